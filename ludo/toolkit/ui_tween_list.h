#pragma once
// Staggered list animation and pressed-button swell, over the tween components (ui_tween.h).
//
// ui_tween_list: the tween components on the list object are templates (disabled while the
// list is active). When the children change, each active child gets a copy of every template
// with the template's settings and callbacks, its delay replaced by the row's: children on one
// row (the same local y as the active child before) share a delay, each new row adds
// `rowInterval`. The object's layout group is off while the copies play and on again after
// the last row's delay plus the longest template duration (unscaled time).
//
// button_tween: on a button, a press scales the object to its remembered scale times
// `zoomScale` over `duration`, a release back. Without a button it does nothing.
// Main thread only.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class ui_tween_list : public engine::Component {
 public:
  bool dirty = false;
  float rowInterval = 0;
  float layoutRestoreTimeout = 0;

  // Copies the templates onto the active children (see above); nothing without templates.
  void applyTween();

  void OnEnable() override;
  void OnTransformChildrenChanged() override { dirty = true; }
  void LateUpdate() override;
};

class button_tween : public engine::Component {
 public:
  float duration = 0.1f;
  float zoomScale = 1.2f;
  glm::vec3 localScale{1, 1, 1};

  void Awake() override;
};

}  // namespace Tessaro::TrevikGame
