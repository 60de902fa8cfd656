#pragma once
// The shared per-gender avatar defaults: the wearable and the makeup worn in a slot that the
// avatar's data leaves empty, default skin, hair and makeup colours, the default backdrop item
// and the default live scene of the multi-host show. One asset in the avatar content catalog,
// under the key "DefaultAvatarConfig":
//
//   { "kind": "DefaultAvatarConfig", "name": "DefaultAvatarConfig",
//     "FemaleConfig": { "DefaultWearables": [["Hair", "hair_f_001"], ["UpperCloth", "top_f_001"]],
//                       "DefaultFaceMakeups": [["Eyebrow", "brow_f_001"]],
//                       "DefaultSkinColor": [1, 0.87, 0.8, 1], "DefaultHairColor": [0.2, 0.1, 0.1, 1],
//                       "DefaultFaceMakeupColor": [["Liploss", [0.8, 0.3, 0.3, 1]]] },
//     "MaleConfig": { ...the same members... },
//     "DefaultAvatarSceneItems": [["AvatarScene", "scene_default"]],
//     "DefaultLiveScene": "live_default" }
//
// Every avatar side reaches it through one shared, lazily loaded instance: the first caller
// starts the load, callers that come while it loads wait for the same load, and Release (at
// the start of an avatar catalog update) lets go of it so that the next caller loads it from
// the new catalog. Main thread only.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/DataAssets.h"
#include "avatar/makeup/FaceMakeup.h"
#include "avatar/wardrobe/WearableItemConfig.h"
#include "engine/routine/Task.h"

namespace Lumo {

class DefaultAvatarConfig : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "DefaultAvatarConfig";
  // The content key of the shared asset.
  static constexpr const char* kAddress = "DefaultAvatarConfig";

  struct AvatarConfig {
    SerializableMap<WearableItemType, std::string> DefaultWearables;
    SerializableMap<FaceMakeup::FaceMakeupType, std::string> DefaultFaceMakeups;
    glm::vec4 DefaultSkinColor{0.0f};
    glm::vec4 DefaultHairColor{0.0f};
    SerializableMap<FaceMakeup::FaceMakeupType, glm::vec4> DefaultFaceMakeupColor;
  };

  AvatarConfig FemaleConfig;
  AvatarConfig MaleConfig;
  // Only AvatarScene is read.
  SerializableMap<AvatarSceneItemType, std::string> DefaultAvatarSceneItems;
  std::string DefaultLiveScene;

  // MaleConfig for Male, FemaleConfig for every other value.
  const AvatarConfig& GetGenderConfig(Gender gender) const;

  // ---- the shared instance ---------------------------------------------------------------
  using Ptr = std::shared_ptr<const DefaultAvatarConfig>;

  // The shared configuration, or null when it cannot be loaded.
  static engine::Task<Ptr> GetInstanceAsync();
  // The same, blocking the calling thread (the main thread) until the load has ended; also
  // from inside a task.
  static Ptr GetInstance();
  // Forgets the instance and releases its load; the next get loads it again.
  static void Release();

  // The loaded asset, or null.
  static const Ptr& Instance();
  // The load of the asset: invalid until the first load and after a release.
  static const DataAssetHandle<DefaultAvatarConfig>& defaultAvatarConfigLoading();

  static std::shared_ptr<DefaultAvatarConfig> FromDocument(const nlohmann::json& document);
};

}  // namespace Lumo
