/*
 * Plays template tweens down a list row by row and scales a button on press and release. Child
 * changes only raise a flag; LateUpdate turns however many came since its last run into one
 * applyTween, which switches the layout off and sets a countdown. LateUpdate then runs that
 * countdown down and switches the layout back on.
 */
#include "ludo/toolkit/ui_tween_list.h"

#include <algorithm>

#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/ui_tween.h"

namespace Tessaro::TrevikGame {

void ui_tween_list::OnEnable() {
  if (auto* layout = gameObject()->GetComponent<engine::CanvasLayoutGroup>(); layout && !layout->enabled()) {
    layout->SetEnabled(true);
  }
  for (ui_tween* t : gameObject()->GetComponents<ui_tween>()) t->SetEnabled(false);
}

void ui_tween_list::LateUpdate() {
  if (dirty) {
    // Cleared before the run, so a child change raised while applyTween works is kept for the next
    // LateUpdate.
    dirty = false;
    applyTween();
  }
  if (layoutRestoreTimeout > 0) {
    layoutRestoreTimeout -= static_cast<float>(engine::Time::unscaledDeltaTime());
    if (layoutRestoreTimeout <= 0) {
      if (auto* layout = gameObject()->GetComponent<engine::CanvasLayoutGroup>()) layout->SetEnabled(true);
    }
  }
}

void ui_tween_list::applyTween() {
  engine::GameObject& go = *gameObject();
  const std::vector<ui_tween*> templates = go.GetComponents<ui_tween>();
  if (templates.empty()) return;
  if (auto* layout = go.GetComponent<engine::CanvasLayoutGroup>()) layout->SetEnabled(false);
  float sum = 0;
  bool first = true;
  float lastY = 0;
  std::vector<engine::Ref<engine::GameObject>> children;
  // A separate list of Refs, so the loop below does not walk go.children() while copy_to works on
  // the children.
  for (const auto& c : go.children()) children.emplace_back(c.get());
  for (const auto& ref : children) {
    engine::GameObject* child = ref.get();
    if (!child || !child->activeSelf()) continue;
    const float y = child->transform().localPosition().y;
    // With rowInterval 0.1 and local y of 0, 0, -50, -50, -100 the delays are 0, 0, 0.1, 0.1, 0.2.
    // Skipped children leave lastY alone, so they start no row.
    if (!first && y != lastY) sum += rowInterval;
    first = false;
    lastY = y;
    for (const ui_tween* t : templates) {
      ui_tween* copy = t->copy_to(*child);
      copy->delay = sum;
      if (auto* moveby = dynamic_cast<ui_tween_moveby*>(copy)) moveby->autoSetParams();
    }
  }
  float longest = 0;
  for (const ui_tween* t : templates) longest = std::max(longest, t->duration);
  layoutRestoreTimeout = sum + longest;
}

void button_tween::Awake() {
  engine::GameObject* go = gameObject();
  if (!go->GetComponent<engine::CanvasButton>()) return;
  // Both handlers scale from this value and not from the current scale, so quick repeated presses
  // do not compound.
  localScale = go->transform().localScale();
  // The handlers hold a Ref and test it first, as they may be called once the component is gone.
  engine::Ref<button_tween> self(this);
  SceneNodeExtension::on(go, 2, [self](const engine::PointerData&) {
    if (!self) return;
    const glm::vec3 s = self->localScale * self->zoomScale;
    SceneNodeExtension::runAction(self->gameObject(), cc::sequence(cc::scaleTo(self->duration, s.x, s.y, s.z)));
  });
  SceneNodeExtension::on(go, 3, [self](const engine::PointerData&) {
    if (!self) return;
    const glm::vec3 s = self->localScale;
    SceneNodeExtension::runAction(self->gameObject(), cc::sequence(cc::scaleTo(self->duration, s.x, s.y, s.z)));
  });
}

TREVIK_REGISTER_COMPONENT(ui_tween_list, "Tessaro.TrevikGame.ui_tween_list",
                          .Field("rowInterval", &ui_tween_list::rowInterval));
TREVIK_REGISTER_COMPONENT(button_tween, "Tessaro.TrevikGame.button_tween",
                          .Field("duration", &button_tween::duration)
                          .Field("zoomScale", &button_tween::zoomScale));

}  // namespace Tessaro::TrevikGame
