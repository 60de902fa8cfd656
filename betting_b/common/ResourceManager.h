#pragma once
// The family-B resource manager: an asset of the game's content by address, and a picture
// from a URL as a sprite. One per game, in its context, for the whole process.
//
//   using ResourceManager = betting_b::ResourceManagerOf<betting_b::GreedyGame>;   // qel::greedy::manager
//   ResourceManager::load<std::string>("version.txt", [](bool failed, const std::string& text) { ... });
//   ResourceManager::load<engine::AudioClipPtr>("music/01.mp3", [](bool failed, const engine::AudioClipPtr& clip) { ... });
//   ResourceManager::loadRemoteSprite(url, [](bool failed, const SpritePtr& sprite) { ... });
//
// A load answers (false, asset) or (true, none), failed first, in a later frame; it never
// answers once the game is not running (`GameCenterWrapper::isGameRuning`), and logs that
// instead. The first load of the process asks the content system to start. A text asset is
// a text or JSON document; an audio clip is a bytes asset that looks like a sound file. A
// callback that throws on a success is logged and called again with (true, none).
//
// Pictures follow the download rules of HttpDownload.h (http and https only, 4 MB, PNG or
// JPEG up to 4096 x 4096); each call downloads again, and the last texture and sprite of
// each URL are kept until `unloadAll`. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "betting_b/common/GameContext.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"

namespace betting_b {

template <class T>
using LoadCallback = std::function<void(bool failed, const T& asset)>;
using SpritePtr = std::shared_ptr<const engine::Sprite>;
using SpriteCallback = std::function<void(bool failed, const SpritePtr& sprite)>;

class ResourceManager {
 public:
  explicit ResourceManager(GameContext& context) : context_(context) {}
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // T is std::string (a text asset) or engine::AudioClipPtr.
  template <class T>
  void load(const std::string& url, LoadCallback<T> callback);

  // Starts url_load_sp on the game's frame timer; logs and does nothing when the game is not
  // running or the timer component does not exist.
  void loadRemoteSprite(const std::string& url, SpriteCallback callback);
  // The download routine: the sprite over the whole picture, pivot at its centre; on a
  // failure the callback gets (true, none) and the error is logged after it.
  engine::Routine url_load_sp(std::string url, SpriteCallback callback);
  // Drops the kept textures and sprites (their URLs stay listed, with none).
  void unloadAll();

  // Whether the content system's start was asked for.
  bool init() const { return init_; }
  const std::map<std::string, std::shared_ptr<const engine::Texture2D>>& m_remoteTex() const { return remoteTex_; }
  const std::map<std::string, SpritePtr>& m_remoteSp() const { return remoteSp_; }

 private:
  template <class T>
  void afterLookup(const std::string& url, const std::shared_ptr<LoadCallback<T>>& callback, bool found);
  void logFailure(const std::string& where, std::exception_ptr error) const;

  GameContext& context_;
  bool init_ = false;
  std::map<std::string, std::shared_ptr<const engine::Texture2D>> remoteTex_;
  std::map<std::string, SpritePtr> remoteSp_;
};

extern template void ResourceManager::load<std::string>(const std::string&, LoadCallback<std::string>);
extern template void ResourceManager::load<engine::AudioClipPtr>(const std::string&,
                                                                 LoadCallback<engine::AudioClipPtr>);

// The game's resource manager, in the shape its scripts use (static operations).
template <class Game>
struct ResourceManagerOf {
  template <class T>
  static void load(const std::string& url, LoadCallback<T> callback) {
    ContextOf<Game>().resources().template load<T>(url, std::move(callback));
  }
  static void loadRemoteSprite(const std::string& url, SpriteCallback callback) {
    ContextOf<Game>().resources().loadRemoteSprite(url, std::move(callback));
  }
  static engine::Routine url_load_sp(std::string url, SpriteCallback callback) {
    return ContextOf<Game>().resources().url_load_sp(std::move(url), std::move(callback));
  }
  static void unloadAll() { ContextOf<Game>().resources().unloadAll(); }
};

}  // namespace betting_b
