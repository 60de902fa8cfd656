#pragma once
// Steering the squad with one finger on the engine's canvas: a press places the arrow's
// parent under the finger, a drag turns the arrow toward the finger and moves the squad in
// that direction as the main camera sees it, a release stops the squad. No dead zone.
// Main thread only.

#include <glm/vec2.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Mover;

class TouchMove : public GameBehaviour, public engine::CanvasPointerHandler {
 public:
  // The arrow: the second child of the object's first child.
  engine::Ref<engine::CanvasPlacement> arrow;
  // The canvas the component lies on (its scaler).
  engine::Ref<engine::CanvasRoot> cs;
  engine::Ref<Mover> lm;

  // The arrow's rotation about the screen axis for a drag d, in degrees: the angle from up,
  // negative when d points right; 0 for a drag too short to have a direction.
  static float ArrowAngle(glm::vec2 d);

  void Start() override;
  bool TakesPointer(engine::PointerEventKind kind) const override;
  void OnPointerPress(const engine::PointerData& data) override;
  void OnDrag(const engine::PointerData& data) override;
  void OnPointerRelease(const engine::PointerData& data) override;

 private:
  void Find();
  engine::GameObject* ArrowParent() const;
};

}  // namespace XGame
