/*
 * Enlarges a panel around a target, then restores it by a delayed call whose name must match the
 * message registered in the constructor.
 */
#include "ludo/toolkit/SceneScale.h"

#include <algorithm>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Tessaro::TrevikGame {

SceneScale::SceneScale() { RegisterMessage("RecoveryCameraScale", [this] { RecoveryCameraScale(); }); }

void SceneScale::RunCameraScale(glm::vec3 target) {
  engine::Transform& t = transform();
  t.SetLocalScale(glm::vec3(3));
  // At scale 3 a local point lies three times as far from the panel's origin, hence 3 * target.
  glm::vec3 p = t.localPosition() - 3.0f * target;
  // Half the panel's size times the zoom gain of 2.
  glm::vec2 size(0);
  if (auto* placement = gameObject()->GetComponent<engine::CanvasPlacement>()) size = placement->rect().size;
  // A panel 750 wide may shift by 750 either way; without a placement both limits are 0.
  p.x = std::clamp(p.x, -size.x, size.x);
  p.y = std::clamp(p.y, -size.y, size.y);
  p.z = 0;
  t.SetLocalPosition(p);
  Invoke("RecoveryCameraScale", 2);
}

void SceneScale::RecoveryCameraScale() {
  transform().SetLocalScale(glm::vec3(1));
  transform().SetLocalPosition(glm::vec3(0));
}

TREVIK_REGISTER_COMPONENT(SceneScale, "Tessaro.TrevikGame.SceneScale");

}  // namespace Tessaro::TrevikGame
