#pragma once
// The eyes and proportions of the avatar in the customisation scene. When it starts it turns
// its eight eye shape numbers into head blend-shape indices by the face editor's start index
// (FaceCustomizeManager.h), keeps the eyes' places and turns its six eye offsets into the
// head's axes ((x, y, z) to (-y, z, -x)). Each frame after the updates it places and scales
// the eyes by the head's shapes as the avatar does, and scales the root by the height, the
// head back by its inverse and the hands by handScale.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"

namespace Lumo {

class AvatarCustomization : public engine::Component {
 public:
  engine::Ref<engine::SkinnedModel> SMR;
  engine::Ref<engine::GameObject> LeftEye, RightEye;
  int eyeShrinkIndex = 0, eyeWideIndex = 0, eyeUpIndex = 0, eyeDownIndex = 0;
  int eyeInIndex = 0, eyeOutIndex = 0, eyeForawardIndex = 0, eyeBackwardIndex = 0;
  glm::vec3 LeftEyeUpPosition{0.0f}, LeftEyeDownPosition{0.0f}, LeftEyeLeftPosition{0.0f};
  glm::vec3 LeftEyeRightPosition{0.0f}, LeftEyeForwardPosition{0.0f}, LeftEyeBackwordPosition{0.0f};
  float eyeScaleMin = 0, eyeScaleMax = 0;
  // Set when it starts.
  glm::vec3 LeftEyeStartPosition{0.0f}, RightEyeStartPosition{0.0f};
  float height = 1;
  float handScale = 1;
  engine::Ref<engine::GameObject> rootBone, headBone, leftHandBone, rightHandBone;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace Lumo
