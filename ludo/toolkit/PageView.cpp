/*
 * Makes a horizontal scroll view settle on whole pages. refreshAwake lists the normalized position
 * of each page; ending a drag picks the nearest one as target, and Update glides there until
 * stopMove is set. Dragging pauses the glide, and pageTo moves the view in one step.
 */
#include "ludo/toolkit/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Tessaro::TrevikGame {

void PageView::Awake() {
  rect = gameObject()->GetComponent<engine::CanvasScrollView>();
  if (rect) {
    beginDrag_ = rect->onDragBegin.Connect([this](const engine::PointerData& d) { OnBeginDrag(d); });
    endDrag_ = rect->onDragEnd.Connect([this](const engine::PointerData& d) { OnEndDrag(d); });
  }
  refreshAwake();
}

void PageView::refreshAwake() {
  const bool content = rect && rect->content;
  refreshAwake(content ? static_cast<std::int32_t>(rect->content->gameObject()->children().size()) : 0);
}

void PageView::refreshAwake(std::int32_t pages) {
  posList.clear();
  posList.push_back(0);
  if (rect && rect->content) {
    const float content = rect->content->size().x;
    auto* own = gameObject()->GetComponent<engine::CanvasPlacement>();
    const float view = own ? own->size().x : 0;
    // Scrolling covers content - view, so page i starts at i * view over that. With 4 pages, view
    // 100 and content 400 the list is 0, 0.333, 0.667, 1.
    for (std::int32_t i = 1; i <= pages - 2; ++i) posList.push_back(static_cast<float>(i) * view / (content - view));
  }
  posList.push_back(1);
}

void PageView::OnBeginDrag(const engine::PointerData&) {
  isDrag = true;
  startDragHorizontal = rect ? rect->horizontalNormalizedPosition() : 0;
}

void PageView::OnEndDrag(const engine::PointerData&) {
  const float now = rect ? rect->horizontalNormalizedPosition() : 0;
  // The drag is extended in its own direction: from 0.33 to 0.45 with sensitivity 1 it aims at
  // 0.57, which is nearest to 0.667, index 2 of four such pages.
  const float p = std::clamp(now + (now - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
  std::int32_t index = 0;
  float best = std::abs(posList[0] - p);
  for (std::size_t i = 1; i < posList.size(); ++i) {
    const float d = std::abs(posList[i] - p);
    // A tie keeps the lower page.
    if (d < best) {
      best = d;
      index = static_cast<std::int32_t>(i);
    }
  }
  SetPageIndex(index);
  targethorizontal = posList[static_cast<std::size_t>(index)];
  isDrag = false;
  startTime = 0;
  stopMove = false;
}

void PageView::Update() {
  if (isDrag || stopMove || !rect) return;
  startTime += static_cast<float>(engine::Time::deltaTime());  // local clock
  const float t = startTime * smooting;
  const float from = rect->horizontalNormalizedPosition();
  // Each step starts from the position reached so far, so the steps add up; once t reaches 1,
  // after 1 / smooting seconds, the factor is 1 and the view lands on the target.
  rect->SetHorizontalNormalizedPosition(from + (targethorizontal - from) * std::clamp(t, 0.0f, 1.0f));
  if (t >= 1) stopMove = true;
}

void PageView::pageTo(std::int32_t index) {
  if (index < 0 || index >= getPages()) {
    engine::Log::Warning("页码不存在");
    return;
  }
  if (rect) rect->SetHorizontalNormalizedPosition(posList[static_cast<std::size_t>(index)]);
  SetPageIndex(index);
}

void PageView::SetPageIndex(std::int32_t index) {
  if (index == currentPageIndex) return;
  // Stored before the callback, so a handler that reads currentPageIndex sees the new page.
  currentPageIndex = index;
  if (OnPageChanged) OnPageChanged(index);
}

TREVIK_REGISTER_COMPONENT(PageView, "Tessaro.TrevikGame.PageView",
                          .Field("smooting", &PageView::smooting)
                          .Field("sensitivity", &PageView::sensitivity));

}  // namespace Tessaro::TrevikGame
