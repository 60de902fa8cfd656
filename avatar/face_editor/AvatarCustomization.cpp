/*
 * Applies an avatar's face and body settings to its bones. Start records where the scene put the
 * eyes, turns the eye offsets into the head's axes and shifts the eye shape numbers by the face
 * editor's start index. LateUpdate then relies on these prepared values each time it runs: it
 * places the eyes from the face mesh and scales the root, head and hand bones. Since Start
 * rewrites the fields in place, it must run exactly once, and before the first LateUpdate.
 */
#include "avatar/face_editor/AvatarCustomization.h"

#include <algorithm>

#include "avatar/face_editor/FaceCustomizeManager.h"
#include "avatar/live_drive/EyePlacement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace Lumo {
namespace {

// From the authoring axes to the head's.
glm::vec3 HeadAxes(const glm::vec3& v) { return {-v.y, v.z, -v.x}; }

}  // namespace

void AvatarCustomization::Start() {
  // The eyes' places are kept whatever follows, so that they stay where the scene put them.
  if (LeftEye) LeftEyeStartPosition = LeftEye->transform().localPosition();
  if (RightEye) RightEyeStartPosition = RightEye->transform().localPosition();
  // Each offset is overwritten with its converted form: (1, 2, 3) becomes (-2, 3, -1). This stands
  // ahead of the editor check, so it also happens when there is no editor.
  for (glm::vec3* offset : {&LeftEyeUpPosition, &LeftEyeDownPosition, &LeftEyeLeftPosition, &LeftEyeRightPosition,
                            &LeftEyeForwardPosition, &LeftEyeBackwordPosition}) {
    *offset = HeadAxes(*offset);
  }
  FaceCustomizeManager* editor = FaceCustomizeManager::Instance();
  if (!editor) {
    engine::Log::Error("AvatarCustomization: there is no face editor; the eye shape numbers stay unshifted");
    return;
  }
  // The template counts the eye shapes from the editor's first customisation shape. With a start
  // of 50, a field of 3 becomes 53, the number within the whole mesh.
  const int start = editor->CustomizeBlendShapeStartIndex;
  for (int* index : {&eyeShrinkIndex, &eyeWideIndex, &eyeUpIndex, &eyeDownIndex, &eyeInIndex, &eyeOutIndex,
                     &eyeForawardIndex, &eyeBackwardIndex}) {
    *index += start;
  }
}

void AvatarCustomization::LateUpdate() {
  // The offsets are named for the left eye, but the one set serves the call that places both eyes.
  // Each eye brings its own start position.
  PlaceEyes(SMR.get(),
            {eyeShrinkIndex, eyeWideIndex, eyeUpIndex, eyeDownIndex, eyeInIndex, eyeOutIndex, eyeForawardIndex,
             eyeBackwardIndex},
            {LeftEyeUpPosition, LeftEyeDownPosition, LeftEyeLeftPosition, LeftEyeRightPosition, LeftEyeForwardPosition,
             LeftEyeBackwordPosition, eyeScaleMin, eyeScaleMax},
            LeftEye.get(), RightEye.get(), LeftEyeStartPosition, RightEyeStartPosition);
  // The limited value is written back to the field, so a height out of range does not survive the
  // call. It has to come before the two scales, which must use the same height to cancel out.
  height = std::clamp(height, kMinHeight, kMaxHeight);
  if (rootBone) rootBone->transform().SetLocalScale(glm::vec3(height));
  // The inverse keeps the head at its size while the body grows, for a head bone below the root:
  // at a height of 1.25 the head gets 0.8, and 1.25 * 0.8 = 1.
  if (headBone) headBone->transform().SetLocalScale(glm::vec3(1 / height));
  for (engine::GameObject* hand : {leftHandBone.get(), rightHandBone.get()}) {
    // The hands get no such inverse, so below the root they grow with the body: a handScale of 1.2
    // at a height of 1.25 gives 1.5 overall.
    if (hand) hand->transform().SetLocalScale(glm::vec3(handScale));
  }
}

}  // namespace Lumo

// The field names repeat the members' spelling, "Foraward" and "Backword" included, and templates
// must use the same. The eyes' start positions are not registered, because Start takes them from
// the scene.
TREVIK_REGISTER_COMPONENT(Lumo::AvatarCustomization, "Lumo.AvatarCustomization",
                          .Field("SMR", &Lumo::AvatarCustomization::SMR)
                              .Field("LeftEye", &Lumo::AvatarCustomization::LeftEye)
                              .Field("RightEye", &Lumo::AvatarCustomization::RightEye)
                              .Field("eyeShrinkIndex", &Lumo::AvatarCustomization::eyeShrinkIndex)
                              .Field("eyeWideIndex", &Lumo::AvatarCustomization::eyeWideIndex)
                              .Field("eyeUpIndex", &Lumo::AvatarCustomization::eyeUpIndex)
                              .Field("eyeDownIndex", &Lumo::AvatarCustomization::eyeDownIndex)
                              .Field("eyeInIndex", &Lumo::AvatarCustomization::eyeInIndex)
                              .Field("eyeOutIndex", &Lumo::AvatarCustomization::eyeOutIndex)
                              .Field("eyeForawardIndex", &Lumo::AvatarCustomization::eyeForawardIndex)
                              .Field("eyeBackwardIndex", &Lumo::AvatarCustomization::eyeBackwardIndex)
                              .Field("LeftEyeUpPosition", &Lumo::AvatarCustomization::LeftEyeUpPosition)
                              .Field("LeftEyeDownPosition", &Lumo::AvatarCustomization::LeftEyeDownPosition)
                              .Field("LeftEyeLeftPosition", &Lumo::AvatarCustomization::LeftEyeLeftPosition)
                              .Field("LeftEyeRightPosition", &Lumo::AvatarCustomization::LeftEyeRightPosition)
                              .Field("LeftEyeForwardPosition", &Lumo::AvatarCustomization::LeftEyeForwardPosition)
                              .Field("LeftEyeBackwordPosition", &Lumo::AvatarCustomization::LeftEyeBackwordPosition)
                              .Field("eyeScaleMin", &Lumo::AvatarCustomization::eyeScaleMin)
                              .Field("eyeScaleMax", &Lumo::AvatarCustomization::eyeScaleMax)
                              .Field("height", &Lumo::AvatarCustomization::height)
                              .Field("handScale", &Lumo::AvatarCustomization::handScale)
                              .Field("rootBone", &Lumo::AvatarCustomization::rootBone)
                              .Field("headBone", &Lumo::AvatarCustomization::headBone)
                              .Field("leftHandBone", &Lumo::AvatarCustomization::leftHandBone)
                              .Field("rightHandBone", &Lumo::AvatarCustomization::rightHandBone));
