/*
 * Keeps a normalised position and turns it into the content's horizontal offset. The setter clamps
 * the position, stores it, moves the content through Place and only then raises the change notice,
 * so a listener reads the new state. Drags go through that same setter, while the late update
 * calls Place alone to correct the offset after a size change, leaving the position as it is and
 * raising nothing.
 */
#include "engine/canvas/CanvasScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

float CanvasScrollView::scrollableWidth() const {
  // The view's own size comes from the placement on this same object and is looked up on each
  // call, so a resized view or content counts at once.
  auto* view = gameObject()->GetComponent<CanvasPlacement>();
  if (!view || !content) return 0.0f;
  return std::max(0.0f, content->size().x - view->size().x);
}

void CanvasScrollView::SetHorizontalNormalizedPosition(float position) {
  if (std::isnan(position)) {
    Log::Error("CanvasScrollView '" + objectName() + "': refused a position that is not a number");
    return;
  }
  position = std::clamp(position, 0.0f, 1.0f);
  if (position == position_) return;
  position_ = position;
  Place();
  onValueChanged.Raise(position_);
}

void CanvasScrollView::Place() {
  if (!content) return;
  // The content is a child anchored and pivoted at the view's left edge: its x is how far it
  // has moved.
  content->SetAnchoredPosition({-scrollableWidth() * position_, content->anchoredPosition().y});
}

bool CanvasScrollView::TakesPointer(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Press:
    case PointerEventKind::Release:
    case PointerEventKind::DragBegin:
    case PointerEventKind::Drag:
    case PointerEventKind::DragEnd: return true;
    default: return false;
  }
}

void CanvasScrollView::OnDragBegin(const PointerData& data) {
  Place();
  onDragBegin.Raise(data);
}

void CanvasScrollView::LateUpdate() {
  // The exact comparison works from the same expression that Place uses, so the content is written
  // only when its offset differs from the wanted one.
  if (content && content->anchoredPosition().x != -scrollableWidth() * position_) Place();
}

void CanvasScrollView::OnDrag(const PointerData& data) {
  const float width = scrollableWidth();
  // The delta is subtracted because content moved left has a higher position: with content 500
  // wide in a view of 300, a delta of -50 adds 50 / 200 = 0.25. The width test also prevents a
  // division by zero.
  if (width > 0) SetHorizontalNormalizedPosition(position_ - data.canvasDelta.x / width);
}

void CanvasScrollView::OnDragEnd(const PointerData& data) { onDragEnd.Raise(data); }

TREVIK_REGISTER_COMPONENT(
    CanvasScrollView, "engine.CanvasScrollView",
    .Reference<Ref<CanvasPlacement>>(
        "content", [](CanvasScrollView& s, Ref<CanvasPlacement> c) { s.content = std::move(c); },
        [](const CanvasScrollView& s) { return s.content; })
    .Field("horizontalNormalizedPosition",
           [](CanvasScrollView& s, const nlohmann::json& j) { s.SetHorizontalNormalizedPosition(j.get<float>()); },
           [](const CanvasScrollView& s) { return nlohmann::json(s.horizontalNormalizedPosition()); }));

}  // namespace engine
