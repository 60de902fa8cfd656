#pragma once
// A reference to an asset by its content key, as data assets and components hold them.
// Loading through the reference keeps the handle in the reference until ReleaseAsset.
//
//   engine::AssetReference avatar("ba347c8a9a27ea9489fccdfe22ea7844");
//   auto made = avatar.InstantiateAsync(container);   // does not touch the reference's handle
//   auto config = avatar.LoadAssetAsync<nlohmann::json>();
//   ...
//   avatar.ReleaseAsset();

#include <string>

#include "engine/content/ContentSystem.h"
#include "engine/core/Log.h"

namespace engine {

class AssetReference {
 public:
  AssetReference() = default;
  explicit AssetReference(std::string guid) : guid_(std::move(guid)) {}

  // The asset's content key.
  const std::string& AssetGUID() const { return guid_; }
  const std::string& RuntimeKey() const { return guid_; }
  bool RuntimeKeyIsValid() const { return !guid_.empty(); }

  // Loads the asset and keeps the handle. While a load is held, the held handle is returned
  // again (and an error logged); release it with ReleaseAsset.
  template <class T>
  AsyncOperationHandle<T> LoadAssetAsync() {
    if (handle_.IsValid()) {
      Log::Error("Attempting to load the asset reference " + guid_ + " that has already been loaded; release it first");
      return handle_.Convert<T>();
    }
    auto handle = ContentSystem::LoadAssetAsync<T>(guid_);
    handle_ = handle;
    return handle;
  }

  // Instantiates the template under `parent`; the instance is released with
  // ContentSystem::ReleaseInstance.
  AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(GameObject* parent = nullptr, bool instantiateInWorldSpace = false) const {
    return ContentSystem::InstantiateAsync(guid_, parent, instantiateInWorldSpace);
  }

  // Releases the held load; nothing happens when none is held.
  void ReleaseAsset() {
    if (!handle_.IsValid()) {
      handle_ = {};
      return;
    }
    ContentSystem::Release(handle_);
    handle_ = {};
  }

  // True once the held load ended, and when nothing was loaded through the reference.
  bool IsDone() const { return handle_.IsDone(); }
  // A load through the reference is held.
  bool IsValid() const { return handle_.IsValid(); }
  const AsyncOperationHandle<>& OperationHandle() const { return handle_; }

 private:
  std::string guid_;
  AsyncOperationHandle<> handle_;
};

}  // namespace engine
