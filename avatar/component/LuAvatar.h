#pragma once
// The avatar component on the root of every avatar template: what the template's authors
// wired up (meshes, bones, materials, the blend-shape layout, limits and gains) and whose
// avatar it shows. A shell (LifeCycle.h): all behaviour is its LuAvatarImplementation's.
//
// Head blend-shape layout of the defaults: live expression k drives shape
// expressionStartIndex + k (1 to 56), face-customisation value i drives shape
// CustomizeBlendShapeStartIndex + i (57 to 211). Oval mesh: shapes 0 .. OvalBSIndices.size() - 1
// follow head expression shapes; shape OvalCustomizeBlendShapeStartIndex + i carries
// face-customisation value OvalFaceCustomizationIndices[i].
//
// Host messages to the avatar's object reach the operations that take one text: "Use",
// "UseAvatarItem", "Strip", "PlayAnimation", "SetSkinColor", "SetEyeColor", "SetHairColor",
// "SetHeight" and "SetFaceMakeupColor".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/LifeCycle.h"
#include "engine/anim/AnimationMachine.h"
#include "engine/content/AsyncOperationHandle.h"
#include "engine/core/Assets.h"
#include "engine/input/TouchRouting.h"
#include "engine/render/Material.h"
#include "engine/render/MeshModel.h"
#include "engine/render/SpringBone.h"
#include "engine/routine/Task.h"
#include "host/avatar_messages/messages.h"

namespace Lumo {

// The avatar's operations, in slot order after the life cycle and the press and tap handlers.
class ILuAvatar : public ILifeCycle, public engine::input::IPressHandler, public engine::input::ITapHandler {
 public:
  // Puts on the item (any avatar asset) under a content key; true when the asset was handled.
  virtual engine::Task<bool> Use(std::string address) = 0;
  // Uses an item given as the JSON form of an ItemInfo.
  virtual void UseAvatarItem(const std::string& json) = 0;
  virtual void Strip(const std::string& address) = 0;
  virtual void ClearExpression() = 0;
  // Shows the customisation of the avatar's source.
  virtual engine::Task<> ApplyCustomizationData() = 0;
  virtual engine::Task<> SetAvatarCustomizationData(std::shared_ptr<Norbrix::AvatarCustomizationData> data,
                                                    bool async) = 0;
  // Run as fire-and-forget routines of the avatar.
  virtual engine::Routine PlayAnimation(std::string address) = 0;
  virtual engine::Routine PlayConver() = 0;
  // Colours are r, g, b, a in 0..1.
  virtual void SetSkinColor(const glm::vec4& color) = 0;
  virtual void SetEyeColor(const glm::vec4& color) = 0;
  virtual void SetHairColor(const glm::vec4& color) = 0;
  virtual void SetHeight(float value) = 0;
  // The JSON form of a FaceMakeupColor.
  virtual void SetFaceMakeupColor(const std::string& json) = 0;
  virtual void MarkCustomizeDirtyFlag() = 0;
  virtual bool IsHighHeel() = 0;
};

class LuAvatar : public Shell<ILuAvatar> {
 public:
  LuAvatar();

  // ---- settings ------------------------------------------------------------------------
  // Height of the body at scale 1.
  float BodyHeight = 0;
  // Where worn items are placed.
  engine::Ref<engine::GameObject> WearableItemRoot;
  // The skeleton root: scaled by the height, shared by the head and oval meshes, searched for
  // spring-bone colliders, raised by the high-heel offset.
  engine::Ref<engine::GameObject> BoneRoot;
  Lumo::Gender Gender = Norbrix::Gender::Female;
  engine::Ref<engine::SkinnedModel> headRenderer;
  engine::Ref<engine::SkinnedModel> bodyRenderer;
  engine::Ref<engine::SkinnedModel> ovalRenderer;  // optional
  std::shared_ptr<const engine::Texture> faceDefaultTexture;
  // Composites the face texture; without it the face is not composited.
  std::shared_ptr<engine::Material> FaceMakeupMaterial;  // optional
  engine::Ref<engine::GameObject> leftEye, rightEye;       // optional
  engine::Ref<engine::GameObject> leftHandBone, rightHandBone;
  int expressionStartIndex = 1;
  int expressionCount = 56;
  engine::Ref<engine::GameObject> BoneHead;
  // Found on the avatar's own object at wake.
  engine::Ref<engine::AnimationMachine> animator;
  // Face-customisation value numbers whose weights scale and move the eyes.
  int eyeShrinkIndex = 0, eyeWideIndex = 0, eyeUpIndex = 0, eyeDownIndex = 0;
  int eyeInIndex = 0, eyeOutIndex = 0, eyeForawardIndex = 0, eyeBackwardIndex = 0;
  // Offsets of the left eye at full weight of the matching eye shape (the right eye mirrors
  // the horizontal one).
  glm::vec3 LeftEyeUpPosition{0.0f}, LeftEyeDownPosition{0.0f}, LeftEyeLeftPosition{0.0f};
  glm::vec3 LeftEyeRightPosition{0.0f}, LeftEyeForwardPosition{0.0f}, LeftEyeBackwordPosition{0.0f};
  float eyeScaleMin = 0, eyeScaleMax = 0;
  int CustomizeBlendShapeStartIndex = 57;
  float height = 1;
  float handScale = 1;
  CustomizationSource customizationSource = CustomizationSource::LocalUser;
  bool FaceMakeupDebug = false;
  // Apply items even when their expiry has passed.
  bool PreviewMode = false;
  // The load of this avatar instance (set by its creator); released when it is destroyed.
  engine::AsyncOperationHandle<> Handle;
  // Set once the implementation has been woken.
  bool isInited = false;
  std::shared_ptr<engine::Material> InvisibleMaterial;
  float HighHeelOffset = 0;
  // The spring-bone colliders of the body, gathered at wake.
  std::vector<engine::Ref<engine::SpringBoneCollider>> Colliders;
  std::shared_ptr<engine::Material> BodyMaterial;
  int OvalCustomizeBlendShapeStartIndex = 13;
  std::vector<int> OvalBSIndices;
  std::vector<int> OvalFaceCustomizationIndices;
  float HeadScale = 1;
  int FaceMaterialIndex = 0;
  int EyelashMaterialIndex = 0;
  // Per body part of BodyMask in bit order, the body mesh's material slot; negative: none.
  std::vector<int> BodyMaskIndices;
  // Gain per live expression; at least expressionCount values.
  std::vector<float> ExpressionFactors;
  bool IsLiving = false;
  glm::vec3 EyeRotationOffset{0.0f};  // degrees
  glm::vec3 HeadRotationScale{1.0f};

  // ---- life cycle --------------------------------------------------------------------------
  // Also called by the avatar's creators right after instantiating the template: whichever
  // call comes first creates and wakes the implementation, once. An exception from its wake is
  // logged and leaves isInited clear.
  void Wake() override;

  // ---- operations ----------------------------------------------------------------------------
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
  // A 32-bit ARGB value: logs "SetSkinColor {value}" (decimal) and sets its colour.
  void SetSkinColor(uint32_t color);
  void SetEyeColor(uint32_t color);
  void SetHairColor(uint32_t color);
  // A hexadecimal ARGB text, 1 to 8 digits after an optional "0x"; any other text throws
  // std::invalid_argument before anything changes.
  void SetSkinColor(const std::string& text);
  void SetEyeColor(const std::string& text);
  void SetHairColor(const std::string& text);
  void SetHeight(float value) override;
  // Logs "SetHeight {text}"; a number is stored in `height` and set; other text changes nothing.
  void SetHeight(const std::string& text);
  void SetFaceMakeupColor(const std::string& json) override;
  void MarkCustomizeDirtyFlag() override;
  bool IsHighHeel() override;
  void OnPress(const engine::input::PointerEvent& event) override;
  void OnTap(const engine::input::PointerEvent& event) override;

  // The text of a host colour: a 32-bit ARGB value; std::invalid_argument for other text.
  static uint32_t ParseHexColor(const std::string& text);

 protected:
  std::shared_ptr<ILuAvatar> CreateImplementation() override;
};

}  // namespace Lumo
