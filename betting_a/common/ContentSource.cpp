/*
 * Runs loads on the engine's content system and hands each one back as an AssetHandle. LoadAsync
 * picks the engine type for the kind; Load then waits for the operation and copies its result into
 * the handle's asset. The handle keeps the operation as well, so a caller must pass it to Release
 * when done with it, after a failed load too. LoadLocationsAsync instead releases its own
 * operation before it returns or throws.
 */
#include "betting_a/common/ContentSource.h"

#include "engine/routine/Unhandled.h"

namespace qel::betting_a {
namespace {

// A handle of the engine's content system.
class EngineHandle : public AssetHandle {
 public:
  engine::AsyncOperationHandle<> handle;
  // Set by the first Release, so that a second one for the same handle does not give the operation
  // back twice.
  bool released = false;
  std::string Describe() const override { return handle.DebugName(); }
};

// The key is taken by value so that the coroutine's frame owns it: it is still read after the
// wait, when the caller's string may be gone.
template <class T>
engine::Task<AssetHandlePtr> Load(std::string key, AssetKind kind) {
  auto result = std::make_shared<EngineHandle>();
  result->key = key;
  engine::AsyncOperationHandle<T> op = engine::ContentSystem::LoadAssetAsync<T>(key);
  result->handle = op;
  co_await op;
  if (op.Status() == engine::AsyncOperationStatus::Succeeded) {
    result->succeeded = true;
    if constexpr (std::is_same_v<T, std::string>) {
      result->asset = op.Result();
    } else if constexpr (std::is_same_v<T, engine::Texture>) {
      result->asset = std::make_shared<const engine::Texture>(op.Result());
    } else {
      // Bytes become an asset only for an AudioClip whose data looks like audio. Otherwise the
      // handle ends with succeeded true and asset still monostate, so a caller must check both.
      const engine::Bytes& bytes = op.Result();
      std::vector<uint8_t> data(bytes.begin(), bytes.end());
      if (kind == AssetKind::AudioClip && engine::AudioClip::LooksLikeAudio(data)) {
        result->asset = std::make_shared<const engine::AudioClip>(engine::AudioClip{key, std::move(data)});
      }
    }
  } else {
    result->error = op.OperationException() ? engine::DescribeException(op.OperationException()) : "load failed";
  }
  co_return result;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return "TextAsset";
    case AssetKind::Texture: return "Texture";
    case AssetKind::AudioClip: return "AudioClip";
    case AssetKind::Other: return "Object";
  }
  return "Object";
}

engine::Task<AssetHandlePtr> EngineContentSource::LoadAsync(const std::string& key, AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return Load<std::string>(key, kind);
    case AssetKind::Texture: return Load<engine::Texture>(key, kind);
    default: return Load<engine::Bytes>(key, kind);
  }
}

engine::Task<std::vector<AssetLocation>> EngineContentSource::LoadLocationsAsync(const std::string& label) {
  auto op = engine::ContentSystem::LoadResourceLocationsAsync(label);
  co_await op;
  if (op.Status() != engine::AsyncOperationStatus::Succeeded) {
    // The exception is taken out first, because the operation is not read again once released.
    std::exception_ptr error = op.OperationException();
    engine::ContentSystem::Release(op);
    if (error) std::rethrow_exception(error);
    throw std::runtime_error("the locations of " + label + " could not be read");
  }
  std::vector<AssetLocation> out;
  for (const auto& loc : op.Result()) {
    AssetKind kind = AssetKind::Other;
    switch (loc.resourceType) {
      case engine::ResourceType::Text:
      case engine::ResourceType::Json: kind = AssetKind::Text; break;
      case engine::ResourceType::Texture: kind = AssetKind::Texture; break;
      default: break;
    }
    out.push_back({loc.primaryKey, kind});
  }
  engine::ContentSystem::Release(op);
  co_return out;
}

void EngineContentSource::Release(const AssetHandlePtr& handle) {
  // The cast gives null for a null handle and for one made by another source; both are ignored.
  auto* h = dynamic_cast<EngineHandle*>(handle.get());
  if (!h || h->released) return;
  h->released = true;
  if (h->handle.IsValid()) engine::ContentSystem::Release(h->handle);
}

}  // namespace qel::betting_a
