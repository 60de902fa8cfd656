#pragma once
// A scroll view: a content rectangle moved inside the view's own rectangle, horizontally.
// The normalised horizontal position runs from 0 (the content's left edge at the view's left
// edge) to 1 (its right edge at the view's right edge); it is kept in 0..1, and a content
// no wider than the view stays at 0. A content whose width or the view's changes is placed
// again for the position late in the frame and when a drag begins (so that a list refilled
// shorter never lies out of reach). A drag moves the content with the finger; the view
// raises its drag-begin and drag-end notices with the pointer's data, and the other
// components of its object that take drags hear them too (CanvasInput.h).

#include <glm/glm.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class CanvasScrollView : public Component, public CanvasPointerHandler {
 public:
  // The content; its placement's left edge is moved (none: the position is kept alone).
  Ref<CanvasPlacement> content;

  float horizontalNormalizedPosition() const { return position_; }
  // Clamped to 0..1; a value that is not a number is refused (logged).
  void SetHorizontalNormalizedPosition(float position);
  // Content width minus view width, in canvas units (0 without a content or placement).
  float scrollableWidth() const;

  Event<const PointerData&> onDragBegin;
  Event<const PointerData&> onDragEnd;
  Event<float> onValueChanged;

  bool TakesPointer(PointerEventKind kind) const override;
  void OnDragBegin(const PointerData& data) override;
  void OnDrag(const PointerData& data) override;
  void OnDragEnd(const PointerData& data) override;
  void LateUpdate() override;

 private:
  void Place();
  float position_ = 0.0f;
};

}  // namespace engine
