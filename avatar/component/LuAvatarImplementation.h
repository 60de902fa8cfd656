#pragma once
// One avatar's logic and run-time state, behind its LuAvatar shell (`host`): the state, the
// life cycle (wake, begin, destroy) and the host slot (LuAvatarImplementation.cpp), and the
// wardrobe (Wardrobe.cpp), the face makeup, colours, body mask and presets (Makeup.cpp), and
// the live drive, the adjustment to the face shape, item animations and taps (LiveDrive.cpp).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/DataAssets.h"
#include "avatar/component/ImplementationSupport.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/makeup/FaceMakeup.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/wardrobe/WearableItemConfig.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Cancellation.h"

namespace engine {
class BoxCollider;
}  // namespace engine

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

  // ---- the wardrobe -------------------------------------------------------------------------
  // Puts on the avatar asset under a content key, whatever its kind (a wearable, a makeup, a
  // face preset); true when the asset was handled. The short forms use async true, expiry -1
  // (none), not a default item, no wear animation, and the user's data as it is now. Reports
  // OnAvatarItemUsed unless it is a default item. On the local user's avatar what the use
  // records goes into `user`, the user's data it was started for.
  engine::Task<bool> Use(std::string address) override;
  engine::Task<bool> Use(std::string address, bool async);
  engine::Task<bool> Use(std::string address, bool async, int64_t expiredTimeStamp, bool isDefaultItem,
                         bool playAnimation);
  virtual engine::Task<bool> Use(std::string address, bool async, int64_t expiredTimeStamp, bool isDefaultItem,
                                 bool playAnimation, detail::UserDataRef user);
  // An ItemInfo in its JSON form: used with its expiry and the wear animation. Text that does
  // not parse raises Norbrix::ParseError and changes nothing.
  void UseAvatarItem(const std::string& json) override;
  // Puts a default wearable into its slot when the slot is empty.
  engine::Task<> UseDefault(std::string address);
  // Puts a loaded wearable on; false when its item could not be made (what the slot held then
  // stays). Fails only with engine::OperationCanceledException, when the avatar is gone.
  engine::Task<bool> Wear(std::shared_ptr<const WearableItemConfig> wearableItemConfig, std::string address,
                          DataAssetHandle<WearableItemConfig> handle, int64_t expiredTimeStamp, bool isDefaultItem,
                          bool playAnimation, detail::UserDataRef user);
  // Takes off what was put on under the key; runs on by itself (StripAsync is the same, awaitable).
  void Strip(const std::string& address) override;
  engine::Task<> StripAsync(std::string address);
  // The same for the user's data `user`: on the local user's avatar what it removes goes only
  // there (a strip that a wear begun for that data starts late).
  engine::Task<> StripAsync(std::string address, detail::UserDataRef user);
  // Empties one slot or returns it to its default; runs on by itself.
  void StripWearable(WearableItemType type);
  engine::Task<> StripWearableAsync(WearableItemType type);
  // Shows a whole customisation (the object itself becomes currentAvatarCustomizationData).
  // A show that another one replaces while its items load ends where it is: the newer one
  // sets the colours.
  engine::Task<> SetAvatarCustomizationData(std::shared_ptr<Norbrix::AvatarCustomizationData> data,
                                            bool async) override;
  // Shows the customisation of the avatar's source.
  engine::Task<> ApplyCustomizationData() override;
  engine::Task<> ApplyCustomizationData(bool async);
  // NativeBridge.OnCustomizationDataUpdate: shows the source's data again, not waited for.
  void OnCustomizationDataUpdate();
  // True when the worn shoes are high heels.
  bool IsHighHeel() override;
  // The high-heel state and blend shapes from the worn shoes.
  void AdjustHighHeel();
  void SetHeight(float value) override;
  void MarkCustomizeDirtyFlag() override;
  // Lets go of a cancellation source 3000 ms later.
  static engine::Task<> DisposeCancellationTokenSource(std::shared_ptr<engine::CancellationTokenSource> source);

  // ---- face makeup, colours, body mask and presets ------------------------------------------
  // Puts a loaded makeup into its layer (an expired one, outside preview, is let go); false
  // when it could not be put there (the layer keeps what it showed, the load is let go).
  // Fails only with engine::OperationCanceledException, when the avatar is gone.
  virtual engine::Task<bool> MakeupFace(std::shared_ptr<const FaceMakeup> makeup, std::string address,
                                        DataAssetHandle<FaceMakeup> handle, int64_t expiredTimeStamp,
                                        bool isDefaultItem, detail::UserDataRef user);
  // Returns the layer to the gender's default makeup, or empties it; runs on by itself.
  virtual void StripFaceMakeup(FaceMakeup::FaceMakeupType type);
  engine::Task<> StripFaceMakeupAsync(FaceMakeup::FaceMakeupType type);
  // Applies a FacePresetConfig and releases its load, whatever happens; never throws. False
  // when the preset changed nothing (data that is no customisation, no head to take it).
  // The preset replaces the user's data only while that is still `user`, the data its use
  // began with.
  virtual bool UseFacePreset(std::shared_ptr<const AvatarDataAsset> preset, DataAssetHandle<> handle,
                             detail::UserDataRef user);
  // Hides the body parts the worn items cover and tints the body with the skin colour.
  virtual void UpdateBodyMask();
  // Skin and hair need shown data: without it they throw std::logic_error, changing nothing.
  void SetSkinColor(const glm::vec4& color) override;
  void SetEyeColor(const glm::vec4& color) override;
  void SetHairColor(const glm::vec4& color) override;
  // 32-bit ARGB colours.
  void SetSkinColor(uint32_t color);
  void SetEyeColor(uint32_t color);
  void SetHairColor(uint32_t color);
  // The JSON form of a FaceMakeupColor: text that is not one, or a colour that is not
  // hexadecimal 32-bit, throws before anything changes; a type that names no layer is ignored.
  void SetFaceMakeupColor(const std::string& json) override;
  // The render pipeline's begin-of-rendering notice, while FaceMakeupMaterial is set: draws
  // the bare face and the layers into the face texture when it is out of date.
  void ComposeFaceTexture(engine::ScriptableRenderContext& context, const std::vector<engine::Camera*>& cameras);

  // ---- live drive and animation ----------------------------------------------------------------
  // Places and scales the eyes, the body, the head, the hands and the collider from the face
  // shape and the height.
  virtual void AdjustAvatar();
  // The expressions, eyes and head back at rest.
  void ClearExpression() override;
  // Drives the face, eyes, head and avatar rotation from this frame's live data.
  void UpdateExpression();
  // Each angle reduced into (-180, 180] and kept within the clamp around the start pose.
  glm::vec3 ClampHeadRotation(const glm::vec3& eulerAngles) const;
  engine::Routine PlayAnimation(std::string address) override;
  engine::Routine PlayConver() override;
  void OnPress(const engine::input::PointerEvent& event) override;
  void OnTap(const engine::input::PointerEvent& event) override;

 private:
  void WakeSteps();
  // Use for what a show or a strip puts on: a slot's item of the shown data, or a default.
  // Only wearables and makeups are such items: a face preset under their key is left out,
  // logged, as a failed use (its own show would dress the same keys again, without end).
  engine::Task<bool> UseItem(std::string address, bool async, int64_t expiredTimeStamp, bool isDefaultItem,
                             detail::UserDataRef user);
  engine::Task<bool> UseAsset(std::string address, bool async, int64_t expiredTimeStamp, bool isDefaultItem,
                              bool playAnimation, detail::UserDataRef user, bool presets);
  // The avatar's defaults (of its template's gender), or null.
  const DefaultAvatarConfig::AvatarConfig* AvatarDefaults() const;
  engine::Task<const DefaultAvatarConfig::AvatarConfig*> LoadAvatarDefaults();
  bool IsLocalUser() const;
  // The wardrobe step of Wear that follows placing the item, by its type.
  engine::Task<> ApplyTypeRule(const WearableItemConfig& config, WearableItem* item, bool isDefaultItem,
                               detail::UserDataRef user);
  // Takes the item out of its slot: its Strip, its object destroyed, its handle released.
  void RemoveWorn(WearableItemType type);
  // Places a new item of the configuration under WearableItemRoot, calls its Init and Wear.
  engine::Task<WearableItem*> PlaceItem(const WearableItemConfig& config);
  // Empties a makeup layer: its load released, the face out of date, the local user's data
  // (`user`) without it.
  void RemoveMakeup(FaceMakeup::FaceMakeupType type, Norbrix::AvatarCustomizationData* user);
  // The high-heel raise of BoneRoot, on what this frame's pose left there.
  void RaiseForHighHeels();

  // The show's generation: each show of a customisation begins a new one. A use, wear or strip
  // that began under an older one and comes back from its load after it puts nothing on and
  // takes nothing off: the avatar shows the newer data.
  uint64_t show_ = 0;
  engine::Connection faceCompositing_;
  // Suits whose strip is putting the default cloth on (the strip reports them).
  std::vector<std::string> suitStrips_;
  engine::Connection customizationUpdate_;
  // The box collider's width as the template gave it.
  float boxColliderWidth_ = 0;
  // The avatar's box collider, found at wake (and looked for again while there is none).
  engine::Ref<engine::BoxCollider> boxCollider_;
  // The eye offset that EyeRotationOffsetQuaternion was last made from.
  glm::vec3 eyeRotationOffsetMade_{0.0f};
  bool eyeRotationOffsetKnown_ = false;
  // BoneRoot's place before the high-heel raise, and where the raise put it.
  bool rootRaised_ = false;
  glm::vec3 rootBase_{0.0f};
  glm::vec3 rootRaisedPosition_{0.0f};
};

}  // namespace Lumo
