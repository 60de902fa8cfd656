#pragma once
// Zooms the board's root panel onto a point for two seconds: scale 3, the point brought
// towards the centre (clamped to the panel's width and height, depth 0), then back to scale 1
// at the origin. Each call schedules its own restore (a delayed call by name on game time).
// Main thread only.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class SceneScale : public engine::Component {
 public:
  SceneScale();
  void RunCameraScale(glm::vec3 target);
  void RecoveryCameraScale();
};

}  // namespace Tessaro::TrevikGame
