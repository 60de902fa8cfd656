#pragma once
// Pictures by URL into UI-toolkit textures, kept in memory by URL and shared by every
// requester (the avatars of a round's top winners).
//
//   HttpDownloadOf<GreedyGame>::ins().DownloadNTexture(url, [loader](const engine::ui::TexturePtr& t) {
//     loader->SetTexture(t);
//   });
//
// Each URL is fetched at most once per instance: later requests wait for that download, or
// get the texture at once once it is there. A failed download keeps its entry without a
// texture: the URL is not fetched again and its callbacks never run. Only http and https
// URLs are fetched, bodies of at most 4 MB, and only PNG or JPEG pictures of at most
// 4096 x 4096 are taken. The instance lives on the scene that was active when it was made;
// when that scene goes, so do its table and its unfinished downloads (their callbacks never
// run), and the next `ins` makes a fresh one. Main thread only.

#include <cstddef>
#include <functional>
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
};

class HttpDownload final : public engine::Component {
 public:
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;

  void DownloadNTexture(const std::string& url, TextureCallback callback);
  // The entry of `url`, or null when it was never requested from this instance.
  const HttpCache<engine::ui::TexturePtr>* entry(const std::string& url) const;

  // The live instance of a game's copy, made on a new scene object when there is none.
  static HttpDownload& Ins(engine::Ref<HttpDownload>& live);

 private:
  engine::Routine download(std::shared_ptr<HttpCache<engine::ui::TexturePtr>> cache);

  std::map<std::string, std::shared_ptr<HttpCache<engine::ui::TexturePtr>>> _cacheNTexture;
};

template <class Game>
struct HttpDownloadOf {
  static HttpDownload& ins() {
    static engine::Ref<HttpDownload> live;
    return HttpDownload::Ins(live);
  }
};

}  // namespace betting_b
