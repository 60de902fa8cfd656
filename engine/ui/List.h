#pragma once
// Lists with an item pool, and movie clips.
//
// A list lays its items out (one column, one row, or rows or columns that wrap at its size)
// and keeps removed items in a pool by item address, so an item taken again keeps the state
// it had. Setting numItems takes items from or returns them to the pool and then calls the
// item renderer for every item, each time it is set. A click on an item selects it (single
// selection) and raises onClickItem with the item.
//
// A virtual list (one column or one row, items of the default item's size, with a scroll
// pane) holds only the items that show: numItems is the whole count, the children are the
// shown items, and scrolling hands items that leave the view to the indices that come into it,
// calling the renderer for each index an item takes. Item indices and child indices convert
// with ChildIndexToItemIndex and ItemIndexToChildIndex.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Component.h"

namespace engine::ui {

enum class ListLayout { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };
enum class ListSelectionMode { Single, None };

class List : public Component {
 public:
  Kind kind() const override { return Kind::List; }

  const std::string& defaultItem() const { return defaultItem_; }
  void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
  ListLayout layout() const { return layout_; }
  void SetLayout(ListLayout layout);
  float lineGap() const { return lineGap_; }
  float columnGap() const { return columnGap_; }
  void SetGaps(float lineGap, float columnGap);
  ListSelectionMode selectionMode() const { return selectionMode_; }
  void SetSelectionMode(ListSelectionMode m) { selectionMode_ = m; }

  // ----- pool
  // An item of the address (the default item when empty): from the pool, or newly created.
  NodePtr GetFromPool(const std::string& url = {});
  void ReturnToPool(NodePtr item);
  NodePtr AddItemFromPool(const std::string& url = {});
  void RemoveChildToPoolAt(int index);
  void RemoveChildToPool(Node* item);
  void RemoveChildrenToPool(int begin = 0, int end = -1);
  size_t poolSize() const;

  // ----- items
  using ItemRenderer = std::function<void(int index, Node* item)>;
  ItemRenderer itemRenderer;
  int numItems() const { return virtual_ ? numItems_ : numChildren(); }
  void SetNumItems(int count);
  // Makes the list virtual (it gets a scroll pane along its layout when it has none).
  void SetVirtual();
  bool isVirtual() const { return virtual_; }
  int ChildIndexToItemIndex(int index) const { return virtual_ ? first_ + index : index; }
  int ItemIndexToChildIndex(int index) const { return virtual_ ? index - first_ : index; }

  int selectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);
  void ClearSelection() { SetSelectedIndex(-1); }
  EventListener& onClickItem() { return Listener(EventType::ClickItem); }

  void ScrollToView(int index, bool animated = false, bool setFirst = false);
  // Places the items by the layout (done by SetNumItems and the pool calls).
  void Relayout();

  // The stage calls this while a click bubbles through the list.
  void HandleItemClick(Node* item, EventContext& context);

  void Dispose() override;

 protected:
  void OnViewChanged() override;

 private:
  std::string defaultItem_;
  ListLayout layout_ = ListLayout::SingleColumn;
  float lineGap_ = 0, columnGap_ = 0;
  ListSelectionMode selectionMode_ = ListSelectionMode::Single;
  void RefreshVirtual(bool renderAll);
  bool virtual_ = false;
  int numItems_ = 0;
  int first_ = 0;
  glm::vec2 itemSize_{0, 0};
  int selected_ = -1;
  std::map<std::string, std::vector<NodePtr>> pool_;
};

// A frame animation: frameCount frames shown interval seconds each (real time, on the stage).
class MovieClip : public Node {
 public:
  // The most frames one advance steps (a frame of the stage steps one or two at a real
  // interval); the time past them is dropped, but for the part of a frame.
  static constexpr int kMaxFramesPerAdvance = 1000;

  MovieClip();
  ~MovieClip() override;
  Kind kind() const override { return Kind::MovieClip; }

  int frameCount() const { return frameCount_; }
  void SetFrameCount(int n);
  float interval() const { return interval_; }
  void SetInterval(float seconds) { interval_ = seconds; }
  int frame() const { return frame_; }
  void SetFrame(int frame);
  bool playing() const { return playing_; }
  void SetPlaying(bool v) { playing_ = v; }
  // Plays frames start..end (end -1: the last) `times` times (0: for ever), then stops on
  // endAt (-1: the end frame) and raises onPlayEnd.
  void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
  // Stops on frame 0.
  void Stop();
  EventListener& onPlayEnd() { return Listener(EventType::PlayEnd); }

  void Advance(float dt);
  static void UpdateAll(float dt);

  std::string Describe() const override;

 private:
  int frameCount_ = 1;
  float interval_ = 0.1f;
  int frame_ = 0;
  bool playing_ = true;
  int start_ = 0, end_ = -1, times_ = 0, endAt_ = -1;
  int loopsLeft_ = 0;
  bool finished_ = false;
  IntervalClock clock_;
};

}  // namespace engine::ui
