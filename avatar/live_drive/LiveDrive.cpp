// The live side of LuAvatarImplementation: each frame's live data from the host drives the
// face's expression shapes, the eyes, the head and the avatar's turn; the face shape and the
// height place the eyes and scale the body; item animations, conversation animations and taps.
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "avatar/component/ImplementationSupport.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/live_drive/AvatarAnimationConfig.h"
#include "avatar/live_drive/EyePlacement.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using detail::NullReference;

constexpr float kHeadFollow = 0.6f;
constexpr double kAnimationLoadLimit = 10.0;  // seconds of real time
constexpr double kTapGap = 0.3;               // seconds
constexpr const char* kHeartAnimation = "anim_heart_001";

// A rotation the host sent: every component finite and not all of them (near) zero, else
// std::invalid_argument. The transform gets it normalised.
glm::quat Rotation(const glm::quat& q, const char* what) {
  // Finite components can still overflow when squared, so the length is tested as well. Its lower
  // bound keeps the division at the end away from zero.
  const float length = glm::length(q);
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
      !std::isfinite(length) || length < 1e-6f) {
    throw std::invalid_argument(std::string("the live ") + what + " is not a rotation");
  }
  return q / length;
}

// Throws instead of substituting a value, so the calling step ends there and the shapes it has not
// reached keep their earlier weights.
float Finite(float value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a live expression value is not finite");
  return value;
}

}  // namespace

// ---- each frame --------------------------------------------------------------------------------

void LuAvatarImplementation::Tick() {
  // Fetches the data that UpdateExpression applies in PostTick. A source without a case below
  // leaves the AvatarLiveInfo already held in place.
  if (!host) return;
  switch (host->customizationSource) {
    case CustomizationSource::LocalUser:
      AvatarLiveInfo = NativeBridge::GetLocalAvatarLiveInfoFromNative();
      break;
    case CustomizationSource::Host:
      AvatarLiveInfo = NativeBridge::GetHostAvatarLiveInfoFromNative(0);
      break;
    case CustomizationSource::Host1:
      AvatarLiveInfo = NativeBridge::GetHostAvatarLiveInfoFromNative(1);
      break;
    case CustomizationSource::Host2:
      AvatarLiveInfo = NativeBridge::GetHostAvatarLiveInfoFromNative(2);
      break;
    case CustomizationSource::Host3:
      AvatarLiveInfo = NativeBridge::GetHostAvatarLiveInfoFromNative(3);
      break;
    default:
      break;
  }
  // UpdateExpression returns early without data and would leave the last pose standing, so the
  // face, eyes and head are put back to rest here.
  if (!AvatarLiveInfo) ClearExpression();
  if (host->animator) host->animator->SetBool("IsLiving", host->IsLiving);
}

void LuAvatarImplementation::PostTick() {
  UpdateExpression();
  // The flag is cleared only after AdjustAvatar returns, so an exception that escapes it leaves
  // the adjustment due for the next frame.
  if (CustomizeDirtyFlag) {
    AdjustAvatar();
    CustomizeDirtyFlag = false;
  }
  RaiseForHighHeels();
}

void LuAvatarImplementation::RaiseForHighHeels() {
  // Adds the heel offset once, however many frames pass. With the root at 0 and an offset of 0.05,
  // the first frame sets 0.05; the next finds exactly that position, keeps 0 as the base and sets
  // 0.05 again, not 0.10. If a clip has moved the root to 0.02 meanwhile, that is the new base and
  // the result is 0.07.
  if (!host || !host->BoneRoot) return;
  engine::Transform& root = host->BoneRoot->transform();
  const glm::vec3 now = root.localPosition();
  // Where the raise left the root last frame it is still there: no clip posed it since, so the
  // raise starts from the place it started from then.
  const glm::vec3 base = rootRaised_ && now == rootRaisedPosition_ ? rootBase_ : now;
  if (!isWearingHighHeel) {
    // Undoes the raise once when the high heels come off. If the root was moved since, base equals
    // its present position and this changes nothing.
    if (rootRaised_) root.SetLocalPosition(base);
    rootRaised_ = false;
    rootBase_ = base;
    return;
  }
  rootBase_ = base;
  rootRaisedPosition_ = base + glm::vec3(0.0f, host->HighHeelOffset, 0.0f);
  root.SetLocalPosition(rootRaisedPosition_);
  rootRaised_ = true;
}

void LuAvatarImplementation::ClearExpression() {
  if (!host) return;
  if (engine::SkinnedModel* head = host->headRenderer.get()) {
    for (int k = 0; k < host->expressionCount; ++k) {
      const int shape = host->expressionStartIndex + k;
      // The expression range may run past the mesh's shapes, or start below zero, so each index is
      // tested before the cast to size_t.
      if (shape >= 0 && static_cast<size_t>(shape) < head->blendShapeCount()) {
        head->SetBlendShapeWeight(static_cast<size_t>(shape), 0);
      }
    }
  }
  for (engine::GameObject* eye : {host->leftEye.get(), host->rightEye.get()}) {
    if (eye) eye->transform().SetLocalRotation(eyeStartRotation);
  }
  if (host->BoneHead) host->BoneHead->transform().SetLocalRotation(headStartRotation);
}

void LuAvatarImplementation::UpdateExpression() {
  // Applies the live data in five steps, each with its own try block, so a standard exception in
  // one does not keep the later ones from running.
  if (!host || !AvatarLiveInfo) return;
  const Norbrix::AvatarLiveInfo& live = *AvatarLiveInfo;
  LuAvatar& shell = *host;
  const auto& expressions = live.faceexpressions();

  // 1. The expression shapes of the head.
  try {
    engine::SkinnedModel* head = shell.headRenderer.get();
    if (!head) throw NullReference("no head mesh");
    // The shapes are set in order up to the first that cannot be: a value that is not finite,
    // or no factor or no shape for it. The bounds are found before the loop, which runs for
    // every expression of every avatar in every frame.
    const int count = std::min(expressions.size(), shell.expressionCount);
    if (count > 0 && shell.expressionStartIndex >= 0) {
      const size_t start = static_cast<size_t>(shell.expressionStartIndex);
      // The comparison comes before the subtraction because size_t would wrap round if the mesh
      // had fewer shapes than the start index. With 60 shapes and a start of 10, 50 remain, so 52
      // expressions with 52 factors set only 50.
      const size_t shapes = head->blendShapeCount() > start ? head->blendShapeCount() - start : 0;
      const size_t n = std::min({static_cast<size_t>(count), shell.ExpressionFactors.size(), shapes});
      const float* values = expressions.data();
      const float* factors = shell.ExpressionFactors.data();
      for (size_t k = 0; k < n && std::isfinite(values[k]); ++k) {
        const float value = std::min(std::max(values[k], 0.0f), 1.0f);  // branch-free clamp
        // The clamp applies to the live value, not to the product: 0.5 with a factor of 1.2 gives
        // 60, while 1.4 is cut to 1 and gives 120.
        head->SetBlendShapeWeight(start + k, value * 100.0f * factors[k]);
      }
    }
  } catch (const std::exception&) {
  }

  // 2. The oval's shapes follow their expressions, unclamped.
  try {
    if (engine::SkinnedModel* oval = shell.ovalRenderer.get()) {
      for (size_t j = 0; j < shell.OvalBSIndices.size(); ++j) {
        // The list holds indices in the head's numbering, and the subtraction turns them into
        // expression numbers: 14 with a start of 10 is expression 4. The oval's own shape is the
        // position j in the list, so a skipped entry still uses up its place.
        const int e = shell.OvalBSIndices[j] - shell.expressionStartIndex;
        if (e < 0) continue;
        const float* value = Norbrix::At(expressions, e);
        if (!value) throw std::out_of_range("no live expression " + std::to_string(e));
        oval->SetBlendShapeWeight(j, Finite(*value) * 100.0f * shell.ExpressionFactors.at(static_cast<size_t>(e)));
      }
    }
  } catch (const std::exception&) {
  }

  // 3. The eyes.
  try {
    // Live data without an eye rotation therefore returns both eyes to their start rotation.
    glm::quat eyes = eyeStartRotation;
    if (live.has_eyerotation()) {
      const glm::quat q = Rotation(Utils::ToQuaternion(live.eyerotation()), "eye rotation");
      // The Euler offset is converted again only when it differs from the one last converted. The
      // known flag forces the first conversion, when there is nothing to compare with.
      if (!eyeRotationOffsetKnown_ || eyeRotationOffsetMade_ != shell.EyeRotationOffset) {
        EyeRotationOffsetQuaternion = engine::QuaternionFromEuler(shell.EyeRotationOffset);
        eyeRotationOffsetMade_ = shell.EyeRotationOffset;
        eyeRotationOffsetKnown_ = true;
      }
      // Read from right to left: the offset turns the eye first, then the start rotation, then the
      // live rotation. Quaternion products do not commute, so the order matters.
      eyes = q * eyeStartRotation * EyeRotationOffsetQuaternion;
    }
    for (engine::GameObject* eye : {shell.leftEye.get(), shell.rightEye.get()}) {
      if (eye) eye->transform().SetLocalRotation(glm::normalize(eyes));
    }
  } catch (const std::exception&) {
  }

  // 4. The head, towards the pose at 0.6 of the way each frame.
  try {
    if (live.has_headpose()) {
      if (!shell.BoneHead) throw NullReference("no head bone");
      const Norbrix::Vector4f& pose = live.headpose();
      // The glm::quat constructor takes w first, so the pose's y, z and x become the quaternion's
      // x, y and z. This changes the axes and is not a plain copy.
      const glm::quat q = Rotation(glm::quat(pose.w(), pose.y(), pose.z(), pose.x()), "head pose");
      glm::vec3 euler = engine::EulerFromQuaternion(q * headStartRotation);
      for (int axis = 0; axis < 3; ++axis) {
        // Angles must be signed before they are scaled: 350 becomes -10, and a scale of 0.5 then
        // gives -5, where the unsigned angle would give 175.
        if (euler[axis] > 180.0f) euler[axis] -= 360.0f;
      }
      euler = ClampHeadRotation(euler * shell.HeadRotationScale);
      engine::Transform& bone = shell.BoneHead->transform();
      // The step covers 0.6 of what remains and counts frames, not seconds. If nothing else moves
      // the bone, a target 10 degrees away is reached as 6, 8.4, 9.36 and so on.
      const glm::quat turned = glm::slerp(bone.localRotation(), engine::QuaternionFromEuler(euler), kHeadFollow);
      bone.SetLocalRotation(Rotation(turned, "head rotation"));
    }
  } catch (const std::exception&) {
  }

  // 5. The avatar's own turn, at once.
  try {
    if (live.has_avatarrotation()) {
      if (!shell.gameObject()) throw NullReference("no avatar object");
      shell.gameObject()->transform().SetRotation(Rotation(Utils::ToQuaternion(live.avatarrotation()), "avatar rotation"));
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

glm::vec3 LuAvatarImplementation::ClampHeadRotation(const glm::vec3& eulerAngles) const {
  glm::vec3 clamped;
  // Limits each axis to a band around the start angle: a start of 10 with a clamp of 30 allows -20
  // to 40. The clamp values must not be negative, since std::clamp needs its lower bound no higher
  // than its upper one.
  for (int axis = 0; axis < 3; ++axis) {
    float angle = eulerAngles[axis];
    if (angle > 180.0f) angle -= 360.0f;
    clamped[axis] = std::clamp(angle, headStartRotationEular[axis] - headStartRotationClamp[axis],
                               headStartRotationEular[axis] + headStartRotationClamp[axis]);
  }
  return clamped;
}

// ---- the adjustment to the face shape ------------------------------------------------------------

void LuAvatarImplementation::AdjustAvatar() {
  // Sets positions, scales and sizes outright from stored start values and settings, so running it
  // again does not add up. The two brace lists given to PlaceEyes are filled by position and must
  // follow the field order of EyeShapes and EyeOffsets.
  if (!host) return;
  LuAvatar& shell = *host;

  // 1-5. The eyes' places and size.
  PlaceEyes(shell.headRenderer.get(),
            {eyeShrinkIndex, eyeWideIndex, eyeUpIndex, eyeDownIndex, eyeInIndex, eyeOutIndex, eyeForawardIndex,
             eyeBackwardIndex},
            {shell.LeftEyeUpPosition, shell.LeftEyeDownPosition, shell.LeftEyeLeftPosition, shell.LeftEyeRightPosition,
             shell.LeftEyeForwardPosition, shell.LeftEyeBackwordPosition, shell.eyeScaleMin, shell.eyeScaleMax},
            shell.leftEye.get(), shell.rightEye.get(), LeftEyeStartPosition, RightEyeStartPosition);

  // 6. The body's height, the head kept at its own size.
  const float height = std::clamp(shell.height, kMinHeight, kMaxHeight);
  // The limited height is written back, so later readers of shell.height see the value in use.
  shell.height = height;
  if (shell.BoneRoot) shell.BoneRoot->transform().SetLocalScale(glm::vec3(height));
  // Dividing by the height cancels the scale the head takes over from the root: at height 0.8 and
  // HeadScale 1 the head gets 1.25, and 0.8 × 1.25 is 1. The lower height limit also rules out a
  // division by zero.
  if (shell.BoneHead) shell.BoneHead->transform().SetLocalScale(glm::vec3(shell.HeadScale / height));

  // 7. The collider that taps hit.
  try {
    // The collider is looked up once and kept; while none has been found, each adjustment looks
    // again.
    if (!boxCollider_ && shell.gameObject()) boxCollider_ = shell.gameObject()->GetComponent<engine::BoxCollider>();
    if (engine::BoxCollider* box = boxCollider_.get()) {
      // The width comes from the stored boxColliderWidth_, not from the box's present size, which
      // would shrink by a quarter at each adjustment. At height 1 the box is 1.62 high and centred
      // at 0.9, so it spans 0.09 to 1.71. Its depth is kept.
      box->SetSize({boxColliderWidth_ * 0.75f, height * 1.8f * 0.9f, box->size().z});
      box->SetCenter({box->center().x, height * 0.9f, box->center().z});
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }

  // 8. The hands.
  for (engine::GameObject* hand : {shell.leftHandBone.get(), shell.rightHandBone.get()}) {
    if (hand) hand->transform().SetLocalScale(glm::vec3(shell.handScale));
  }

  // 9. The oval's face shape.
  try {
    engine::SkinnedModel* oval = shell.ovalRenderer.get();
    if (oval && !shell.OvalFaceCustomizationIndices.empty()) {
      for (size_t i = 0; i < shell.OvalFaceCustomizationIndices.size(); ++i) {
        // Without customisation data the shapes are set to 0, which removes an earlier face shape
        // from the oval.
        float value = 0;
        if (currentAvatarCustomizationData) {
          const float* shown = Norbrix::At(currentAvatarCustomizationData->facecustomization(),
                                           shell.OvalFaceCustomizationIndices[i]);
          if (!shown) throw std::out_of_range("the data holds no face value " +
                                              std::to_string(shell.OvalFaceCustomizationIndices[i]));
          value = *shown;
        }
        // The face value is used directly as the weight, without the factor of 100 that the live
        // expressions get.
        oval->SetBlendShapeWeight(static_cast<size_t>(shell.OvalCustomizeBlendShapeStartIndex) + i, value);
      }
    }
  } catch (const std::exception&) {
  }
}

// ---- animations ----------------------------------------------------------------------------------

engine::Routine LuAvatarImplementation::PlayAnimation(std::string address) {
  // The coroutine holds this reference across the wait, so the object outlives the load even if
  // its other owners let go. It must already be owned by a shared_ptr. The address is taken by
  // value for the same reason.
  auto self = shared_from_this();
  const double started = engine::Time::realtimeSinceStartup();
  auto handle = DataAssets::Load<AvatarAnimationConfig>(address);
  co_await handle;
  // Read after the wait, so the report carries the avatar's slot at that moment and not the one at
  // the request.
  const int slot = GetHostIndex();
  // The limit does not cut the wait short: a load that takes 12 seconds is awaited to its end and
  // then reported as not played.
  const bool late = engine::Time::realtimeSinceStartup() - started > kAnimationLoadLimit;
  if (late || handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    // Nothing plays it: its load is let go.
    DataAssets::Release(handle);
    LuAvatarBridgeDelegate::OnAnimationPlayed(address, false, slot);
    co_return;
  }
  std::shared_ptr<const AvatarAnimationConfig> config = handle.Result();
  // These are tested after the wait because the avatar or its machine may have gone while the clip
  // was loading.
  if (!host || !host->animator || !animatorOverrideController) {
    throw NullReference("PlayAnimation(" + address + "): no avatar or animation machine");
  }
  engine::AnimationMachine& machine = *host->animator;
  if (address == kHeartAnimation) {
    // The clip goes into its slot before the trigger is set, so the state the trigger starts finds
    // the new clip. The config's Speed is passed on only in the other branch.
    animatorOverrideController->Set("Heart", config->AnimClip);
    machine.SetTrigger("HeartStart");
  } else {
    animatorOverrideController->Set("HotAnimation", config->AnimClip);
    machine.SetTrigger("HotAnimStart");
    machine.SetFloat("HotAnimationSpeed", config->Speed);
  }
  LuAvatarBridgeDelegate::OnAnimationPlayed(address, true, slot);
  if (address.find("turnaround") != std::string::npos) MultiHostLiveCameraController::SetAnimCamera();
}

engine::Routine LuAvatarImplementation::PlayConver() {
  // The upper bound is left out, so the addresses run from anim_conver1 to anim_conver6.
  const int n = engine::Random::Shared().Range(1, 7);
  return PlayAnimation("anim_conver" + std::to_string(n));
}

// ---- taps ----------------------------------------------------------------------------------------

void LuAvatarImplementation::OnPress(const engine::input::PointerEvent&) {
  // OnTap measures its time gap from this moment, on the same clock.
  pointerDownTime = static_cast<float>(engine::Time::timeSinceLevelLoad());
}

void LuAvatarImplementation::OnTap(const engine::input::PointerEvent& event) {
  // A press at 12.0 s followed by a tap at 12.2 s is taken; one at 12.4 s is only logged.
  if (engine::Time::timeSinceLevelLoad() - pointerDownTime > kTapGap) {
    engine::Log::Info("LuAvatar tap: the time gap is over 0.3 s");
    return;
  }
  if (event.touchCount > 1) {
    engine::Log::Info("LuAvatar tap: the touch count is over 1");
    return;
  }
  if (!host) return;
  engine::Log::Info("LuAvatar tap taken on " + host->objectName());
  // The first host is reported as 0 and the other three by GetHostIndex. For the local user, as
  // for a source not named here, a tap reports nothing.
  switch (host->customizationSource) {
    case CustomizationSource::Host:
      LuAvatarBridgeDelegate::OnAvatarClicked(0);
      break;
    case CustomizationSource::Host1:
    case CustomizationSource::Host2:
    case CustomizationSource::Host3:
      LuAvatarBridgeDelegate::OnAvatarClicked(GetHostIndex());
      break;
    default:
      break;
  }
}

}  // namespace Lumo

namespace Lumo {
namespace {

// A head blend-shape weight; a shape the mesh lacks weighs 0.
float Weight(const engine::SkinnedModel* head, int index) {
  // The negative test must come before the cast, which would turn -1 into a huge index. A null
  // head weighs 0 too, which leaves the eyes at their start places and size.
  if (!head || index < 0 || static_cast<size_t>(index) >= head->blendShapeCount()) return 0;
  return head->GetBlendShapeWeight(static_cast<size_t>(index));
}

// The offset of the first shape of a pair that has weight, at that weight.
glm::vec3 Offset(const engine::SkinnedModel* head, int first, const glm::vec3& firstOffset, int second,
                 const glm::vec3& secondOffset) {
  // The shapes of a pair are not blended: with the first at 20 and the second at 80, only the
  // first counts. A weight of 50 on an offset of 0.01 moves the eye by 0.005.
  if (float w = Weight(head, first); w > 0) return firstOffset * w / 100.0f;
  if (float w = Weight(head, second); w > 0) return secondOffset * w / 100.0f;
  return glm::vec3(0.0f);
}

}  // namespace

void PlaceEyes(const engine::SkinnedModel* head, const EyeShapes& shapes, const EyeOffsets& offsets,
               engine::GameObject* leftEye, engine::GameObject* rightEye, const glm::vec3& leftStart,
               const glm::vec3& rightStart) {
  const glm::vec3 v = Offset(head, shapes.up, offsets.up, shapes.down, offsets.down);
  // For the left eye, in uses the left offset and out uses the right one.
  const glm::vec3 h = Offset(head, shapes.in, offsets.left, shapes.out, offsets.right);
  const glm::vec3 d = Offset(head, shapes.forward, offsets.forward, shapes.backward, offsets.backward);
  float scale = 1;
  if (float w = Weight(head, shapes.shrink); w > 0) {
    // With a scaleMin of 0.8, a shrink weight of 50 gives a scale of 0.9. Any shrink weight above
    // 0 means that the wide shape is not looked at.
    scale = glm::mix(1.0f, offsets.scaleMin, std::clamp(w / 100.0f, 0.0f, 1.0f));
  } else if (float w2 = Weight(head, shapes.wide); w2 > 0) {
    scale = glm::mix(1.0f, offsets.scaleMax, std::clamp(w2 / 100.0f, 0.0f, 1.0f));
  }
  if (leftEye) {
    leftEye->transform().SetLocalPosition(leftStart + v + h + d);
    leftEye->transform().SetLocalScale(glm::vec3(scale));
  }
  if (rightEye) {
    // Only the horizontal part changes sign, so both eyes move in together or out together, while
    // height and depth shift alike.
    rightEye->transform().SetLocalPosition(rightStart + v - h + d);
    rightEye->transform().SetLocalScale(glm::vec3(scale));
  }
}

}  // namespace Lumo
