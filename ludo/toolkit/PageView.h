#pragma once
// Swipeable pages over a horizontal scroll view on the same object: each child of the content
// is a page at a normalised scroll position (0, W / (C - W), 2W / (C - W), ..., 1 for a view
// W wide and a content C wide). A drag that ends glides to the page nearest to where it was
// released (pushed further by `sensitivity` times the drag's own length), easing in over
// 1 / `smooting` seconds. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Tessaro::TrevikGame {

class PageView : public engine::Component {
 public:
  std::function<void(std::int32_t page)> OnPageChanged;
  float smooting = 4;
  float sensitivity = 0;
  // For templates; not used by the page view itself.
  engine::Ref<engine::GameObject> tabBar, curTab, otherTab;

  // Jumps to the page; an index outside the pages is a warning.
  void pageTo(std::int32_t index);
  // The page positions again, from the content as it is now: one page per child of the
  // content, or the given number of pages (whose children may not all be made yet).
  void refreshAwake();
  void refreshAwake(std::int32_t pages);
  std::int32_t getPages() const { return static_cast<std::int32_t>(posList.size()); }
  std::int32_t getCurrentPageIndex() const { return currentPageIndex; }
  const std::vector<float>& pagePositions() const { return posList; }

  void OnBeginDrag(const engine::PointerData& data);
  void OnEndDrag(const engine::PointerData& data);

  void Awake() override;
  void Update() override;

 private:
  void SetPageIndex(std::int32_t index);

  engine::Ref<engine::CanvasScrollView> rect;
  float targethorizontal = 0;
  bool isDrag = false;
  std::vector<float> posList;
  std::int32_t currentPageIndex = -1;
  bool stopMove = true;
  float startTime = 0;
  float startDragHorizontal = 0;
  engine::Connection beginDrag_, endDrag_;
};

}  // namespace Tessaro::TrevikGame
