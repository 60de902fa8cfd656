/*
 * Turns content-system assets and downloaded pictures into the game's shared, read-only asset
 * objects. load runs a chain: initialise the content system once, look up the address, load the
 * stored form, then let Kind<T> convert it. Each completion first asks StillWanted whether the
 * result still matters, and Deliver turns exceptions into an error callback. loadRemoteSprite
 * takes another path, a routine that waits for the HTTP response and then for the decoder.
 */
#include "ludo/toolkit/cc/resources.h"

#include <chrono>
#include <exception>
#include <optional>

#include "engine/anim/Skeleton.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/routine/Awaitables.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Secrets.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame::cc {

namespace {

struct State {
  bool init = false;
};
State& s() {
  static State st;
  return st;
}

// What each kind loads from the content system and how it is made from that.
template <class T>
struct Kind;

// Each Kind gives the stored form to load, the resource type that narrows the address lookup, and
// Make, which converts the loaded value. A new asset kind needs a specialisation here and an
// explicit instantiation of load below.
template <>
struct Kind<engine::Sprite> {
  using Stored = engine::Texture;
  static constexpr std::optional<engine::ResourceType> type = engine::ResourceType::Texture;
  static std::shared_ptr<const engine::Sprite> Make(const std::string& address, const Stored& texture) {
    return engine::Sprite::Whole(address, std::make_shared<const engine::Texture>(texture), {0.5f, 0.5f});
  }
};
template <>
struct Kind<engine::AudioClip> {
  using Stored = engine::Bytes;
  static constexpr std::optional<engine::ResourceType> type = engine::ResourceType::Bytes;
  static std::shared_ptr<const engine::AudioClip> Make(const std::string& address, const Stored& bytes) {
    // An exception from Make is caught by Deliver in load, so bad content reaches the caller as
    // (true, empty), while a load the content system failed gives (false, empty).
    if (!engine::AudioClip::LooksLikeAudio(bytes)) throw std::invalid_argument("'" + address + "' is not a sound file");
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{address, bytes});
  }
};
template <>
struct Kind<TextAsset> {
  using Stored = std::string;
  static constexpr std::optional<engine::ResourceType> type = std::nullopt;  // text or JSON
  static std::shared_ptr<const TextAsset> Make(const std::string& address, const Stored& text) {
    return std::make_shared<const TextAsset>(TextAsset{address, text});
  }
};
template <>
struct Kind<Template> {
  using Stored = nlohmann::json;
  static constexpr std::optional<engine::ResourceType> type = engine::ResourceType::Template;
  static std::shared_ptr<const Template> Make(const std::string& address, const Stored& document) {
    if (!document.is_object()) throw std::invalid_argument("the template '" + address + "' is not an object document");
    return std::make_shared<const Template>(Template{address, document});
  }
};
template <>
struct Kind<engine::SkeletonData> {
  using Stored = nlohmann::json;
  static constexpr std::optional<engine::ResourceType> type = engine::ResourceType::Json;
  static std::shared_ptr<const engine::SkeletonData> Make(const std::string&, const Stored& document) {
    return engine::SkeletonData::FromDocument(document);
  }
};
template <>
struct Kind<Font> {
  using Stored = engine::Bytes;
  static constexpr std::optional<engine::ResourceType> type = engine::ResourceType::Bytes;
  static std::shared_ptr<const Font> Make(const std::string& address, const Stored& bytes) {
    return std::make_shared<const Font>(Font{address, bytes});
  }
};

// The two guards of a completion: the scene has not changed since the call, and the game
// still runs. Logs which one failed.
bool StillWanted(const std::string& captured, const char* step) {
  // The name also changes when loadScene takes a preload up. A load started while "LobbyScene" was
  // preloading captured that name; after loadScene("LobbyScene") the current name is empty, so the
  // result is dropped without a callback.
  if (captured != director::CurSceneName()) {
    Logger::info(Boxed(std::string("resource ") + step + " curScene:" + captured +
                       ",cc.director.CurSceneName:" + director::CurSceneName()));
    return false;
  }
  if (!ShellHooks::GameRunning()) {
    Logger::info(Boxed(std::string("resource ") + step + " isGameRuning == false"));
    return false;
  }
  return true;
}

// Calls back; an error raised meanwhile (by the callback too) ends in (true, empty).
template <class T>
void Deliver(const resources::LoadCallback<T>& callback, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error(MaskSecrets(std::string("resource load error: ") + e.what()));
    try {
      if (callback) callback(true, nullptr);
    } catch (const std::exception& again) {
      engine::Log::Error(MaskSecrets(std::string("resource load error: ") + again.what()));
    }
  }
}

}  // namespace

// The engine:: qualifier is needed: inside this member the plain name would find
// Template::Instantiate itself.
engine::GameObject* Template::Instantiate(engine::GameObject* parent) const { return engine::Instantiate(document, parent); }

bool resources::initialised() { return s().init; }

template <class T>
void resources::load(const std::string& address, LoadCallback<T> callback) {
  using K = Kind<T>;
  // This Deliver covers only the start of the load. A completion may run after it has returned, so
  // the completions below wrap their work in a Deliver of their own.
  Deliver<T>(callback, [&] {
    if (!s().init) {
      // Set before the call, so initialisation is requested once per process. Its result is not
      // awaited; the lookup follows at once.
      s().init = true;
      engine::ContentSystem::InitializeAsync(true);
    }
    // Copied by value, because CurSceneName returns a reference to the live string and comparing
    // that with itself would never show a change.
    std::string captured = director::CurSceneName();
    auto locations = engine::ContentSystem::LoadResourceLocationsAsync(address, K::type);
    locations.Completed([address, callback, captured](const auto& found) {
      Deliver<T>(callback, [&] {
        if (!StillWanted(captured, "LoadResourceLocationsAsync")) return;
        // A successful lookup with an empty list means that the address has no location; it is
        // reported as an error before any asset is requested.
        if (!found.IsDone() || found.Status() != engine::AsyncOperationStatus::Succeeded || found.Result().empty()) {
          if (callback) callback(true, nullptr);
          return;
        }
        auto asset = engine::ContentSystem::LoadAssetAsync<typename K::Stored>(address);
        asset.Completed([address, callback, captured](const auto& loaded) {
          if (!StillWanted(captured, "LoadAssetAsync")) return;
          Deliver<T>(callback, [&] {
            if (!loaded.IsDone()) {
              if (callback) callback(true, nullptr);
              return;
            }
            std::shared_ptr<const T> made;
            // made stays empty when the load failed, and the callback still gets false as its
            // error flag. Callers must therefore test the pointer too.
            if (loaded.Status() == engine::AsyncOperationStatus::Succeeded) made = K::Make(address, loaded.Result());
            if (callback) callback(false, made);
          });
        });
      });
    });
  });
}

// The body of load is visible only in this source file, so these instantiations are what other
// files link against. Any other T fails at link time.
template void resources::load<engine::Sprite>(const std::string&, LoadCallback<engine::Sprite>);
template void resources::load<engine::AudioClip>(const std::string&, LoadCallback<engine::AudioClip>);
template void resources::load<TextAsset>(const std::string&, LoadCallback<TextAsset>);
template void resources::load<Template>(const std::string&, LoadCallback<Template>);
template void resources::load<Font>(const std::string&, LoadCallback<Font>);
template void resources::load<engine::SkeletonData>(const std::string&, LoadCallback<engine::SkeletonData>);

namespace {

// The picture at url as a readable texture, or the error text.
engine::Routine DownloadSprite(std::string url, resources::SpriteCallback callback) {
  struct Pending {
    engine::HttpHandle handle;
    std::optional<engine::HttpResponse> response;
    // Runs when the routine's frame is destroyed, at its normal end or while it still waits. Only
    // an unfinished request is cancelled.
    ~Pending() {
      if (!handle.Done()) handle.Cancel();  // the routine was stopped early
    }
  };
  auto pending = std::make_shared<Pending>();
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.timeout = std::chrono::seconds(15);
  std::weak_ptr<Pending> weak = pending;
  // The response callback holds a weak pointer. An owning one could keep Pending alive after the
  // routine is stopped, and the cancelling destructor would then not run. A response that arrives
  // after that is ignored.
  pending->handle = engine::HttpClient::Send(std::move(request), [weak](const engine::HttpResponse& response) {
    if (auto p = weak.lock()) p->response = response;
  });
  // The wait holds no owning copy: the compiler may destroy an awaited temporary twice.
  Pending* waiting = pending.get();
  co_await engine::WaitUntil([waiting] { return waiting->response.has_value(); });

  const engine::HttpResponse& response = *pending->response;
  std::string error = response.error;
  // A transport error takes precedence over the status. A request that completed with status 404
  // gives "HTTP/1.1 404".
  if (error.empty() && !response.Succeeded()) error = "HTTP/1.1 " + std::to_string(response.status);
  std::shared_ptr<const engine::Sprite> sprite;
  if (error.empty()) {
    // The decoder gets its own copy of the body, and the task is a local that stays in the
    // routine's frame during the wait.
    engine::Task<engine::DecodedImage> decode =
        engine::DecodeImageAsync(engine::Bytes(response.body.begin(), response.body.end()));
    engine::DecodedImage decoded = co_await decode;
    if (decoded.picture) {
      sprite = engine::Sprite::Whole(url, std::move(decoded.picture), {0.5f, 0.5f});
    } else {
      error = std::move(decoded.error);
    }
  }
  if (!error.empty()) {
    Logger::info(Boxed("url_load_sp " + error));
    if (callback) callback(true, nullptr);
  } else if (callback) {
    callback(false, sprite);
  }
}

}  // namespace

void resources::loadRemoteSprite(const std::string& url, SpriteCallback callback) {
  // Neither early return calls the callback, so a caller that waits for an answer gets none, not
  // even (true, empty).
  if (!ShellHooks::GameRunning()) {
    Logger::info(Boxed("loadRemoteSprite isGameRuning==false"));
    return;
  }
  if (!timer::getInstance()) {
    Logger::info(Boxed("loadRemoteSprite timer is null"));
    return;
  }
  timer::startCoroutine(DownloadSprite(url, std::move(callback)));
}

void resources::unloadAll() {}

}  // namespace Tessaro::TrevikGame::cc
