/*
 * Turns pointer events on a canvas into a ground direction for the squad's mover. Find gathers the
 * arrow, the canvas root and the mover, and the press and drag handlers call it again because the
 * squad's leader may not exist yet at Start. A drag vector then goes two ways: to the arrow as a
 * screen angle, and through the camera's rotation to the mover as x and z.
 */
#include "shooter/battle/ui/TouchMove.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/ui/ScreenMarkers.h"

namespace XGame {

float TouchMove::ArrowAngle(glm::vec2 d) { return AngleFromUp(d); }

// Fills just the references that are still empty. A missing child, canvas or leader leaves its
// reference null, which the handlers test before use.
void TouchMove::Find() {
  if (!arrow && gameObject()->transform().childCount() > 0) {
    engine::Transform* first = gameObject()->transform().GetChild(0);
    if (first->childCount() > 1) arrow = first->GetChild(1)->gameObject()->GetComponent<engine::CanvasPlacement>();
  }
  if (!cs) cs = engine::CanvasRoot::Of(gameObject());
  if (!lm) {
    PVPMgr* pvp = PVPMgr::Ins();
    if (pvp && pvp->Leader) lm = pvp->Leader->GetMover();
  }
}

void TouchMove::Start() { Find(); }

engine::GameObject* TouchMove::ArrowParent() const {
  if (!arrow) return nullptr;
  engine::Transform* parent = arrow->gameObject()->transform().parent();
  return parent ? parent->gameObject() : nullptr;
}

bool TouchMove::TakesPointer(engine::PointerEventKind kind) const {
  return kind == engine::PointerEventKind::Press || kind == engine::PointerEventKind::Drag ||
         kind == engine::PointerEventKind::Release;
}

void TouchMove::OnPointerPress(const engine::PointerData& data) {
  Find();
  glm::vec2 at = data.position;
  // Converts the pointer position to scaled canvas units: at a scale factor of 2, a press at x 600
  // places the parent at 300.
  if (cs && cs->scaleMode == engine::CanvasScaleMode::ScaleWithScreen) {
    const float scale = cs->scaleFactor();
    if (scale > 0.0f) at /= scale;
  }
  if (engine::GameObject* parent = ArrowParent()) {
    if (auto* placement = parent->GetComponent<engine::CanvasPlacement>()) placement->SetAnchoredPosition(at);
  }
}

void TouchMove::OnDrag(const engine::PointerData& data) {
  Find();
  if (engine::GameObject* parent = ArrowParent()) parent->SetActive(true);
  const glm::vec2 d = data.position - data.pressPosition;
  if (arrow) {
    arrow->gameObject()->transform().SetLocalRotation(
        glm::angleAxis(glm::radians(ArrowAngle(d)), glm::vec3(0.0f, 0.0f, 1.0f)));
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !lm) return;
  // The y part of the rotated vector is dropped, which leaves a direction on the ground plane; its
  // length is not normalised here.
  const glm::vec3 dir = camera->transform().rotation() * glm::vec3(d.x, d.y, 0.0f);
  lm->SetMoveDir(dir.x, dir.z);
}

void TouchMove::OnPointerRelease(const engine::PointerData&) {
  if (engine::GameObject* parent = ArrowParent()) parent->SetActive(false);
  if (lm) lm->SetMoveDir(0.0f, 0.0f);
}

TREVIK_REGISTER_COMPONENT(TouchMove, "XGame.TouchMove");

}  // namespace XGame
