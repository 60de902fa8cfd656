#pragma once
// The backdrop behind an avatar: an AvatarScene asset (its object template instantiated under
// the manager's object) that the customisation data of the manager's source names under the
// scene-item kind AvatarScene, else the configured default. The data's notices and the host's
// "SetAvatarScene" (a content key) and "SetDefaultAvatarScene" messages change it; a local
// user's choice is written into the user's data. The backdrop on screen (and its load) stays
// until the next one has been made. Changes are last-request-wins: a change overtaken by a
// newer one, while it loads or while its backdrop is made, lets go of what it loaded and made
// and reports nothing; a change that fails (its asset or its template) reports failure once.
//
//   { "kind": "AvatarScene", "name": "scene_beach", "SceneTemplate": "scene_beach_tmpl" }

#include <cstdint>
#include <memory>
#include <string>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/DataAssets.h"
#include "avatar/component/LifeCycle.h"
#include "engine/content/AssetReference.h"
#include "engine/core/Event.h"
#include "engine/routine/Task.h"

namespace Lumo {

class AvatarScene : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "AvatarScene";
  engine::AssetReference SceneTemplate;
  static std::shared_ptr<AvatarScene> FromDocument(const nlohmann::json& document);
};

// The same asset under another kind name.
class AvatarScene3D : public AvatarScene {
 public:
  static std::shared_ptr<AvatarScene3D> FromDocument(const nlohmann::json& document);
};

class IAvatarSceneItemManager : public ILifeCycle {
 public:
  virtual engine::Task<bool> SetAvatarScene(std::string address) = 0;
  virtual engine::Task<> SetDefaultAvatarScene() = 0;
};

class AvatarSceneItemManager : public Shell<IAvatarSceneItemManager> {
 public:
  AvatarSceneItemManager();
  Lumo::CustomizationSource CustomizationSource = Lumo::CustomizationSource::LocalUser;

  engine::Task<bool> SetAvatarScene(std::string address) override { return Impl().SetAvatarScene(std::move(address)); }
  engine::Task<> SetDefaultAvatarScene() override { return Impl().SetDefaultAvatarScene(); }

 protected:
  std::shared_ptr<IAvatarSceneItemManager> CreateImplementation() override;
};

class AvatarSceneItemManagerImplementation : public IAvatarSceneItemManager,
                                             public std::enable_shared_from_this<AvatarSceneItemManagerImplementation> {
 public:
  explicit AvatarSceneItemManagerImplementation(AvatarSceneItemManager* shell) : host(shell) {}
  engine::Ref<AvatarSceneItemManager> host;
  // The load of the backdrop shown now.
  DataAssetHandle<AvatarScene> CurrentAvatarSceneHandle;

  engine::Task<bool> SetAvatarScene(std::string address) override;
  engine::Task<bool> SetAvatarScene(std::string address, bool async);
  engine::Task<> SetDefaultAvatarScene() override;
  // The backdrop the data names, else the default; runs on by itself.
  engine::Task<> ApplyAvatarCustomize(std::shared_ptr<const Norbrix::AvatarCustomizationData> data, bool async);
  void NativeBridge_OnCustomizationDataUpdate();

  void Wake() override {}
  // Shows the source's backdrop and follows the data's notices.
  engine::Routine Begin() override;
  void Destroy() override;
  void Tick() override {}
  void PostTick() override {}

 private:
  // The data of the source; none for the Host1..Host3 sources (`known` false).
  std::shared_ptr<const Norbrix::AvatarCustomizationData> SourceData(bool& known) const;

  uint64_t changes_ = 0;
  engine::Connection customizationUpdate_;
};

}  // namespace Lumo
