#pragma once
// Assets by address from the content system, and pictures downloaded over HTTP(S).
//
//   cc::resources::load<engine::Sprite>("ui/coin", [](bool error, auto sprite) { ... });
//   cc::resources::load<cc::TextAsset>("lang/en", ...);
//   cc::resources::loadRemoteSprite(avatarUrl, [](bool error, auto sprite) { ... });
//
// A callback gets (false, asset) when the load is done (the asset empty when the content
// system failed it), and (true, empty) when the address has no location or an error was
// raised, including one raised by the callback itself on a success, which is logged and
// followed by a second call with (true, empty). Nothing is called back once the host has
// released the game, or when the director's CurSceneName has changed since the call (logged).
// The kinds: engine::Sprite over a whole texture asset (pivot at the centre), engine::AudioClip
// from a sound file's bytes, TextAsset, Template (a JSON object document, made into objects
// with engine::Instantiate), Font (its file's bytes) and engine::SkeletonData (a JSON
// document, engine/anim/Skeleton.h).
//
// Remote pictures are PNG or JPEG under the decoder's pixel cap, fetched with a 15 s time-out
// within the engine's body size limit, on a routine of the scheduler's object; (true, empty)
// and the log line "url_load_sp " + the error when the request or the picture fails. Main
// thread only.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace Tessaro::TrevikGame::cc {

struct TextAsset {
  std::string name;
  std::string text;
};

struct Template {
  std::string name;
  nlohmann::json document;
  // A new copy of the template's objects under parent (none: a root of the active scene).
  engine::GameObject* Instantiate(engine::GameObject* parent = nullptr) const;
};

struct Font {
  std::string name;
  engine::Bytes data;
};

class resources {
 public:
  template <class T>
  using LoadCallback = std::function<void(bool error, std::shared_ptr<const T> asset)>;
  using SpriteCallback = LoadCallback<engine::Sprite>;

  // T: engine::Sprite, engine::AudioClip, TextAsset, Template, Font, engine::SkeletonData.
  template <class T>
  static void load(const std::string& address, LoadCallback<T> callback);
  static void loadRemoteSprite(const std::string& url, SpriteCallback callback);
  // Forgets the recorded remote textures and sprites (this system records none).
  static void unloadAll();

  static bool initialised();
};

}  // namespace Tessaro::TrevikGame::cc
