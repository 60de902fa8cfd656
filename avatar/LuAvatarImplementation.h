#pragma once
// One avatar's logic and run-time state, behind its LuAvatar shell (`host`). This file holds
// the state, the life cycle (wake, begin, destroy) and the host slot; the wardrobe, the face
// makeup and colours, and the live drive fill in the operations that are not built yet (they
// log that they were called and do nothing).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "avatar/AvatarTypes.h"
#include "avatar/DataAssets.h"
#include "avatar/DefaultAvatarConfig.h"
#include "avatar/FaceMakeup.h"
#include "avatar/LuAvatar.h"
#include "avatar/WearableItemConfig.h"
#include "engine/core/Event.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

namespace Lumo {

class WearableItem;

// The clip override set that wake installed on the avatar's animation machine. It lives in the
// machine, so it is reached through the machine and is gone with it.
class InstalledClipOverrides {
 public:
  InstalledClipOverrides() = default;
  explicit InstalledClipOverrides(engine::AnimationMachine* machine) : machine_(machine) {}
  engine::ClipOverrides* get() const { return machine_ ? &machine_->overrides() : nullptr; }
  engine::ClipOverrides* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  engine::Ref<engine::AnimationMachine> machine_;
};

class LuAvatarImplementation : public ILuAvatar, public std::enable_shared_from_this<LuAvatarImplementation> {
 public:
  // Face texture: 2048 x 2048, 8-bit ARGB, sRGB, no mip maps, no depth, one sample.
  static constexpr int kFaceTextureSize = 2048;

  // The item worn in one slot.
  struct WearableEntity {
    std::string address;
    std::shared_ptr<const WearableItemConfig> config;
    engine::Ref<WearableItem> wearableItem;
    DataAssetHandle<WearableItemConfig> handle;
  };
  // The makeup applied for one makeup type.
  struct FaceMakeupEntity {
    std::string address;
    std::shared_ptr<const FaceMakeup> config;
    DataAssetHandle<FaceMakeup> handle;
  };

  explicit LuAvatarImplementation(LuAvatar* host);
  ~LuAvatarImplementation() override;

  // ---- state -----------------------------------------------------------------------------
  engine::Ref<LuAvatar> host;
  // Asks for the body adjustment in the next PostTick.
  bool CustomizeDirtyFlag = false;
  std::unique_ptr<engine::RenderTexture> m_faceRenderTexture;
  engine::RenderTargetIdentifier m_faceRT;
  BodyMask CurrentBodyMask = BodyMask::All;
  // The bare face layer's values.
  engine::PropertySet baseMapMaterialProperty;
  // One slot per material of the body mesh.
  std::vector<std::shared_ptr<engine::Material>> bodyMaterials;
  std::shared_ptr<engine::Material> bodyMaterial;
  std::shared_ptr<engine::Material> invisibleMaterial;
  OrderedMap<WearableItemType, WearableEntity> m_currentWearings;
  // Per makeup layer: its "scale" and "offset" in the face texture.
  std::map<FaceMakeup::FaceMakeupType, engine::PropertySet> m_faceMakeupMaterialProperties;
  // In the order the types were first applied.
  OrderedMap<FaceMakeup::FaceMakeupType, FaceMakeupEntity> m_currentMakeup;
  DefaultAvatarConfig::Ptr defaultAvatarConfig;
  // The face is composited again while set.
  bool facemakeupDirtyFlag = true;
  glm::quat eyeStartRotation{0.0f, 0.0f, 0.0f, 0.0f};
  glm::quat headStartRotation{0.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 headStartRotationEular{0.0f};  // degrees, each within (-180, 180]
  glm::vec3 headStartRotationClamp{0.0f};  // degrees
  glm::vec3 LeftEyeStartPosition{0.0f};
  glm::vec3 RightEyeStartPosition{0.0f};
  glm::quat EyeRotationOffsetQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
  InstalledClipOverrides animatorOverrideController;
  // The data shown (the caller's object itself), or none.
  std::shared_ptr<Norbrix::AvatarCustomizationData> currentAvatarCustomizationData;
  bool isWearingHighHeel = false;
  // Head blend-shape indexes of the eye shapes.
  int eyeShrinkIndex = 0, eyeWideIndex = 0, eyeUpIndex = 0, eyeDownIndex = 0;
  int eyeInIndex = 0, eyeOutIndex = 0, eyeForawardIndex = 0, eyeBackwardIndex = 0;
  // This frame's live data, or none.
  std::shared_ptr<const Norbrix::AvatarLiveInfo> AvatarLiveInfo;
  float pointerDownTime = 0;  // seconds

  // ---- life cycle ------------------------------------------------------------------------
  // The wake steps in order; an exception in one logs "LuAvatarImplementation.AwakeException"
  // and skips the rest.
  void Wake() override;
  // Shows the source's data when none is shown, tells the host the avatar is loaded, then
  // waits for the shared default configuration.
  engine::Routine Begin() override;
  void Destroy() override;
  void Tick() override;
  void PostTick() override;

  // The host slot this avatar reports: 1, 2, 3 for Host1, Host2, Host3; 0 for every other
  // source.
  int GetHostIndex() const;
  // A layer's property block with "scale" (sx, sy, 0, 0) and "offset" (ox, oy, 0, 0).
  static engine::PropertySet FaceMakeupProperty(const glm::vec2& scale, const glm::vec2& offset);

  // ---- operations (not built yet) -----------------------------------------------------------
  engine::Task<bool> Use(std::string address) override;
  void UseAvatarItem(const std::string& json) override;
  void Strip(const std::string& address) override;
  void ClearExpression() override;
  engine::Task<> ApplyCustomizationData() override;
  engine::Task<> SetAvatarCustomizationData(std::shared_ptr<Norbrix::AvatarCustomizationData> data,
                                            bool async) override;
  engine::Routine PlayAnimation(std::string address) override;
  engine::Routine PlayConver() override;
  void SetSkinColor(const glm::vec4& color) override;
  void SetEyeColor(const glm::vec4& color) override;
  void SetHairColor(const glm::vec4& color) override;
  void SetHeight(float value) override;
  void SetFaceMakeupColor(const std::string& json) override;
  void MarkCustomizeDirtyFlag() override;
  bool IsHighHeel() override;
  void OnPress(const engine::input::PointerEvent& event) override;
  void OnTap(const engine::input::PointerEvent& event) override;
  // NativeBridge.OnCustomizationDataUpdate: shows the source's data again.
  void OnCustomizationDataUpdate();
  // The render pipeline's begin-of-rendering notice, while FaceMakeupMaterial is set.
  void ComposeFaceTexture(engine::ScriptableRenderContext& context, const std::vector<engine::Camera*>& cameras);

 private:
  void WakeSteps();

  engine::Connection faceCompositing_;
  engine::Connection customizationUpdate_;
};

}  // namespace Lumo
