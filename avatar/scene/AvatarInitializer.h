#pragma once
// Puts one avatar into an avatar scene. Set in the scene to a customisation source (the local
// user, the main host, another user, or a co-host slot), it takes that source's data when it
// starts, has the content system download what the data needs, instantiates the avatar
// template of the data's gender under its container and hands the data to the new avatar,
// which dresses itself. Later host data for its slot re-dresses the avatar it shows, or
// replaces it when the gender changed; at most one run is in progress, and the newest data
// that arrives meanwhile waits for the first frame after the run. Each run that gets as far
// as loading reports its outcome to the host (OnAvatarCustomizationDataUpdate).
//
// Template fields: "customizationSource" (a source name or number), "Container", "IsLiving",
// "IsLiveScene", "AvatarLoadingFX" (particle emitters), "AlignBodyTopHeight".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/LuAvatar.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/routine/Task.h"
#include "host/avatar_messages/messages.h"

namespace Lumo {

class AvatarInitializer : public engine::Component {
 public:
  using DataPtr = std::shared_ptr<Norbrix::AvatarCustomizationData>;

  std::string ImplementationTypeName = "LuAvatarHotfix.AvatarInitializerImplementation";
  CustomizationSource customizationSource = CustomizationSource::LocalUser;
  // Where the template is instantiated.
  engine::Ref<engine::GameObject> Container;
  bool IsLiving = false;
  // The avatar's box collider (its pick volume) is switched on.
  bool IsLiveScene = false;
  bool isDestroyed = false;
  engine::Ref<LuAvatar> CurrentAvatar;
  // Host data waiting for the run in progress to end; at most one entry (null: no data).
  std::vector<DataPtr> cachedDatas;
  // The run in progress, or the last one.
  std::optional<engine::Task<>> loadingTask;
  // Played while a new avatar is being instantiated.
  std::vector<engine::Ref<engine::ParticleEmitter>> AvatarLoadingFX;
  // Above 0: the height at which the top of the avatar's body is placed.
  float AlignBodyTopHeight = -1;
  glm::vec3 startPosition{0.0f};

  // "Avatar" for the local user, another user and unknown sources, "Avatar_Host0" to
  // "Avatar_Host3" for the host slots.
  static std::string AvatarObjectName(CustomizationSource source);
  // The host slot whose updates a source takes: 0 to 3, none for the others.
  static std::optional<int> HostSlotOf(CustomizationSource source);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // One run: from the data to a dressed avatar (or none, for absent data).
  static engine::Task<> InstantiateAvatar(engine::Ref<AvatarInitializer> self, DataPtr data,
                                          CustomizationSource source);
  bool Loading() const { return loadingTask && !loadingTask->IsCompleted(); }

 private:
  // The data of the source when the initializer starts.
  DataPtr TakeSourceData() const;
  void OnHostCustomizationDataUpdate(const std::shared_ptr<const Norbrix::AvatarCustomizationData>& data, int slot);

  engine::Connection subscription_;
};

}  // namespace Lumo
