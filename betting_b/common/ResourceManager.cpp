/*
 * Loads a text or audio asset in two asynchronous stages, and downloads pictures through a routine
 * on the game's timer. load looks up the address first, and afterLookup loads the asset only if a
 * location of a fitting type was found. Each stage checks isGameRuning again, because the game can
 * stop while an operation is pending; the callback is then dropped and only a log line remains.
 * Content handles are released before the callback runs, so what the callback receives must be a
 * copy.
 */
#include "betting_b/common/ResourceManager.h"

#include <exception>

#include "betting_b/common/HostBridge.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/Timer.h"
#include "engine/content/ContentSystem.h"
#include "engine/routine/Unhandled.h"

namespace betting_b {
namespace {

// How each asset type is looked up and read.
template <class T>
struct AssetKindOf;

template <>
struct AssetKindOf<std::string> {
  using Loaded = std::string;
  static bool Fits(engine::ResourceType type) {
    return type == engine::ResourceType::Text || type == engine::ResourceType::Json;
  }
  static std::string From(const std::string& url, const std::string& text) {
    (void)url;
    return text;
  }
};

template <>
struct AssetKindOf<engine::AudioClipPtr> {
  using Loaded = engine::Bytes;
  static bool Fits(engine::ResourceType type) { return type == engine::ResourceType::Bytes; }
  // None for bytes that are not a sound file: the load then counts as failed.
  static engine::AudioClipPtr From(const std::string& url, const engine::Bytes& bytes) {
    // The bytes are copied because the handle that owns them is released before the clip reaches
    // the callback.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    if (!engine::AudioClip::LooksLikeAudio(data)) return nullptr;
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{url, std::move(data)});
  }
};

// An empty text asset is still a success; only a null clip turns a finished load into a failure.
bool Empty(const std::string&) { return false; }
bool Empty(const engine::AudioClipPtr& clip) { return !clip; }

}  // namespace

void ResourceManager::logFailure(const std::string& where, std::exception_ptr error) const {
  // With terseLoadErrors on, only the exception's own message is logged, and `where` is left out.
  if (context_.profile().startup.terseLoadErrors) {
    std::string message;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "unknown error";
    }
    context_.log("[SequenceInit]:" + message);
    return;
  }
  context_.log("[ResourceManager] " + where + ": " + engine::DescribeException(error));
}

template <class T>
void ResourceManager::load(const std::string& url, LoadCallback<T> callback) {
  // Shared so that the completion handlers of both stages and `answer` refer to one callback
  // object.
  auto cb = std::make_shared<LoadCallback<T>>(std::move(callback));
  const auto answer = [cb](bool failed, const T& asset) {
    if (*cb) (*cb)(failed, asset);
  };
  try {
    if (!init_) {
      engine::ContentSystem::InitializeAsync(true);
      // Set after the call, so a start that throws leaves init_ false and the next load asks
      // again.
      init_ = true;
    }
    auto lookup = engine::ContentSystem::LoadResourceLocationsAsync(url);
    lookup.Completed([this, url, cb](const engine::AsyncOperationHandle<>& done) {
      bool found = false;
      if (done.Status() == engine::AsyncOperationStatus::Succeeded) {
        for (const auto& location : done.Convert<std::vector<engine::ResourceLocation>>().Result())
          found = found || AssetKindOf<T>::Fits(location.resourceType);
      }
      // Only the flag `found` outlives the lookup, so its handle can go before the second stage
      // starts.
      if (done.IsValid()) engine::ContentSystem::Release(done);
      afterLookup<T>(url, cb, found);
    });
  } catch (...) {
    // With terseLoadErrors on, an exception caught here is reported through the callback alone;
    // one caught after the asset load is logged either way.
    if (!context_.profile().startup.terseLoadErrors) logFailure("load " + url, std::current_exception());
    answer(true, T{});
  }
}

template <class T>
void ResourceManager::afterLookup(const std::string& url, const std::shared_ptr<LoadCallback<T>>& cb, bool found) {
  const auto answer = [cb](bool failed, const T& asset) {
    if (*cb) (*cb)(failed, asset);
  };
  // The lookup handle was released by the caller, so there is nothing to give back here, unlike in
  // the completion below.
  if (!context_.gameCenter().isGameRuning) {
    context_.log("ResourceManager LoadResourceLocationsAsync isGameRuning==false " + url);
    return;
  }
  // Covers a failed lookup, an address with no location, and one whose locations all have another
  // type, such as a Bytes resource requested as text.
  if (!found) {
    answer(true, T{});
    return;
  }
  using Loaded = typename AssetKindOf<T>::Loaded;
  auto asset = engine::ContentSystem::LoadAssetAsync<Loaded>(url);
  asset.Completed([this, url, cb, answer](const engine::AsyncOperationHandle<>& done) {
    if (!context_.gameCenter().isGameRuning) {
      context_.log("ResourceManager LoadAssetAsync isGameRuning==false " + url);
      if (done.IsValid()) engine::ContentSystem::Release(done);
      return;
    }
    try {
      T value{};
      bool ok = done.Status() == engine::AsyncOperationStatus::Succeeded;
      if (ok) {
        value = AssetKindOf<T>::From(url, done.Convert<Loaded>().Result());
        ok = !Empty(value);
      }
      // The asset was copied out: the content system may let go of it.
      if (done.IsValid()) engine::ContentSystem::Release(done);
      answer(!ok, value);
    } catch (...) {
      logFailure("load " + url, std::current_exception());
      answer(true, T{});
    }
  });
}

// The template bodies are visible only here, so another asset type needs its own AssetKindOf and
// Empty, a line here and the matching extern declaration in the header.
template void ResourceManager::load<std::string>(const std::string&, LoadCallback<std::string>);
template void ResourceManager::load<engine::AudioClipPtr>(const std::string&, LoadCallback<engine::AudioClipPtr>);

void ResourceManager::loadRemoteSprite(const std::string& url, SpriteCallback callback) {
  if (!context_.gameCenter().isGameRuning) {
    context_.log("loadRemoteSprite isGameRuning==false");
    return;
  }
  if (!context_.timer().ins) {
    context_.log("loadRemoteSprite timer is null");
    return;
  }
  TimerComponent::StartRoutine(context_.timer(), url_load_sp(url, std::move(callback)));
}

// `url` is taken by value: the coroutine frame then owns it across the co_await, where a reference
// to the caller's string could dangle.
engine::Routine ResourceManager::url_load_sp(std::string url, SpriteCallback callback) {
  auto fetched = std::make_shared<PictureFetch>();
  engine::Routine fetch = FetchPicture(url, fetched);
  co_await std::move(fetch);
  if (fetched->pixels) {
    SpritePtr sprite = engine::Sprite::Whole(url, fetched->pixels, {0.5f, 0.5f});
    // Stored before the callback runs, so the callback already finds the picture in both maps; a
    // failed download leaves an earlier entry for the same URL as it was.
    remoteTex_[url] = fetched->pixels;
    remoteSp_[url] = sprite;
    if (callback) callback(false, sprite);
    co_return;
  }
  if (callback) callback(true, nullptr);
  context_.log("url_load_sp " + fetched->error);
}

// Only this object's references are dropped; a sprite or texture that is still shared elsewhere
// lives on.
void ResourceManager::unloadAll() {
  for (auto& [url, texture] : remoteTex_) texture.reset();
  for (auto& [url, sprite] : remoteSp_) sprite.reset();
}

}  // namespace betting_b
