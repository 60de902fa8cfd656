#pragma once
// Pictures by URL into UI-toolkit textures, kept in memory by URL and shared by every
// requester (the avatars of a round's top winners).
//
//   HttpDownloadOf<GreedyGame>::ins().DownloadNTexture(url, [loader](const engine::ui::TexturePtr& t) {
//     loader->SetTexture(t);
//   });
//
// Each URL is fetched at most once while it is kept: later requests wait for that download,
// or get the texture at once once it is there. The pictures kept take at most 64 MB of
// decoded pixels; past that the least recently requested go (and are fetched again when
// asked for). A failed download answers its waiting callbacks once with no texture, and every
// later request for that URL at once the same way; it is not fetched again. Only http and
// https URLs are fetched, bodies of at most 4 MB, and only PNG or JPEG pictures of at most
// 4096 x 4096 are taken. The instance lives on the scene that was active when it was made;
// when that scene goes, so do its table and its unfinished downloads (their callbacks never
// run), and the next `ins` makes a fresh one. Main thread only.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Types.h"

namespace betting_b {

using TextureCallback = std::function<void(const engine::ui::TexturePtr& texture)>;

// What one picture download gave: the decoded pixels, or why there are none.
struct PictureFetch {
  std::shared_ptr<const engine::Texture2D> pixels;
  std::string error;  // empty once it succeeded
};
// Downloads and decodes the picture at `url` by the rules above into `out`; ends when done.
engine::Routine FetchPicture(std::string url, std::shared_ptr<PictureFetch> out);

template <class T>
struct HttpCache {
  std::string url;
  T obj{};                                               // none until downloaded
  std::optional<std::vector<std::function<void(const T&)>>> _task;  // waiting requesters
  bool failed = false;                                   // the download gave nothing
  std::size_t bytes = 0;                                 // what `obj` holds in memory
  std::list<std::string>::iterator recent{};             // its place in the order of use, once downloaded
};

class HttpDownload final : public engine::Component {
 public:
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;
  static constexpr std::size_t kMaxCachedBytes = 64 * 1024 * 1024;

  // The callback gets the texture, or none when the picture cannot be had.
  void DownloadNTexture(const std::string& url, TextureCallback callback);
  // The entry of `url`, or null when it is not kept (never requested, or let go).
  const HttpCache<engine::ui::TexturePtr>* entry(const std::string& url) const;
  // The decoded bytes of the pictures kept.
  std::size_t cachedBytes() const { return _cachedBytes; }

  // The live instance of a game's copy, made on a new scene object when there is none.
  static HttpDownload& Ins(engine::Ref<HttpDownload>& live);

 private:
  using Entry = HttpCache<engine::ui::TexturePtr>;

  engine::Routine download(std::shared_ptr<Entry> cache);
  // A finished download: kept (letting the least recently used go past the limit) and handed
  // to the waiting requesters; or its failure told to them.
  void deliver(const std::shared_ptr<Entry>& cache, engine::ui::TexturePtr texture);
  void fail(const std::shared_ptr<Entry>& cache);

  std::map<std::string, std::shared_ptr<Entry>> _cacheNTexture;
  std::list<std::string> _recent;  // the URLs of the kept pictures, most recently used first
  std::size_t _cachedBytes = 0;
};

// Web pictures on every UI loader of the module (the toolkit's web-picture resolver), served
// through an HttpDownload of their own. Installed before the first scene loads; a test that
// shows web pictures installs it itself.
void InstallWebPictures();

template <class Game>
struct HttpDownloadOf {
  static HttpDownload& ins() {
    static engine::Ref<HttpDownload> live;
    return HttpDownload::Ins(live);
  }
};

}  // namespace betting_b
