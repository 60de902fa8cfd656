/*
 * Runs one endless routine that picks the target cage each frame, projects it into the viewport,
 * and either hides the marker's children or places and turns the marker at the canvas edge. Start
 * finds the canvas parts and launches that routine.
 */
#include "shooter/battle/ui/RoleIdxUI.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/ui/ScreenMarkers.h"

namespace XGame {

void RoleIdxUI::Start() {
  if (!ct) ct = gameObject()->GetComponent<engine::CanvasPlacement>();
  if (!cs) cs = engine::CanvasRoot::Of(gameObject());
  // Comes after cs, through which it is found; references that are already set stay.
  if (!crt && cs) crt = cs->gameObject()->GetComponent<engine::CanvasPlacement>();
  StartCoroutine(IUpdate());
}

void RoleIdxUI::ShowChildren(bool shown) {
  auto& t = gameObject()->transform();
  // This object itself stays active, because IUpdate runs on it and has to show the children again
  // later.
  for (std::size_t i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject()->SetActive(shown);
}

engine::Routine RoleIdxUI::IUpdate() {
  // The wait sits in the loop header so that each `continue` still gives up the frame; without it
  // the loop would spin forever.
  for (;; co_await engine::NextFrame{}) {
    if (!enabled()) continue;
    PVPMgr* pvp = PVPMgr::Ins();
    PropRole* next = nullptr;
    if (pvp) {
      for (const auto& cage : pvp->PRS) {
        if (cage && (!next || cage->FindIdx < next->FindIdx)) next = cage.get();
      }
    }
    engine::Camera* camera = engine::Camera::main();
    if (!next || !camera) {
      ShowChildren(false);
      continue;
    }
    const glm::vec3 vp = camera->WorldToViewportPoint(next->gameObject()->transform().position());
    if (vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1) {
      ShowChildren(false);
      continue;
    }
    ShowChildren(true);
    const glm::vec2 v = glm::clamp(glm::vec2(vp.x, vp.y), glm::vec2(0.0f), glm::vec2(1.0f));
    const glm::vec2 size = crt ? crt->size() : (cs ? cs->size() : glm::vec2(0.0f));
    if (ct) {
      ct->SetAnchoredPosition(v * size);
      // On a 1000 x 500 canvas, viewport (1.5, 0.5) clamps to (1, 0.5): position (1000, 250), dir
      // (500, 0), angle -90.
      const glm::vec2 dir(v.x * size.x - size.x / 2, v.y * size.y - size.y / 2);
      ct->gameObject()->transform().SetLocalRotation(
          glm::angleAxis(glm::radians(AngleFromUp(dir)), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    // A world rotation, set after the marker's turn so that the turn does not carry over.
    if (Long) Long->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

TREVIK_REGISTER_COMPONENT(RoleIdxUI, "XGame.RoleIdxUI", .Field("Long", &RoleIdxUI::Long));

}  // namespace XGame
