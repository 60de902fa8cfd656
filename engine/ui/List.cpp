/*
 * Lays out list items, recycles them through a pool and steps frame animations. A plain list keeps
 * one child per item and places them in Relayout, while a virtual list keeps children only for the
 * indices in view and places them in RefreshVirtual, which scrolling and view changes trigger.
 * Both draw items from the same pool, and in a virtual list first_ ties child positions to item
 * indices. Movie clips register themselves in a shared set, which UpdateAll walks to advance those
 * on the stage.
 */
#include "engine/ui/List.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/StaticRegistry.h"
#include "engine/ui/Package.h"

namespace engine::ui {

// ----- List

void List::SetLayout(ListLayout layout) {
  if (isDisposed()) return;
  layout_ = layout;
  Relayout();
}

void List::SetGaps(float lineGap, float columnGap) {
  if (isDisposed()) return;
  lineGap_ = lineGap;
  columnGap_ = columnGap;
  Relayout();
}

// The pool is keyed by the normalized address, or by the address as given when it cannot be
// normalized. The item returned longest ago is handed out first. The result is null when no item
// can be created, so callers must check it.
NodePtr List::GetFromPool(const std::string& url) {
  const std::string& key = url.empty() ? defaultItem_ : url;
  std::string normal = Package::NormalizeUrl(key);
  if (normal.empty()) normal = key;
  auto& bucket = pool_[normal];
  if (!bucket.empty()) {
    NodePtr item = bucket.front();
    bucket.erase(bucket.begin());
    return item;
  }
  if (key.empty()) {
    Log::Warning("ui: list \"" + name() + "\" has no default item");
    return nullptr;
  }
  NodePtr item = Package::CreateObjectFromUrl(key);
  // ReturnToPool files an item under its resource address, so an item without one gets the key it
  // was looked up by and can be found again.
  if (item && item->resourceUrl().empty()) item->SetResourceUrl(normal);
  return item;
}

// Taking the item by value keeps it alive when its parent lets go of it. The search keeps an item
// returned twice from being handed out to two places.
void List::ReturnToPool(NodePtr item) {
  if (!item || item->isDisposed()) return;
  if (item->parent()) item->RemoveFromParent();
  auto& bucket = pool_[item->resourceUrl()];
  if (std::find(bucket.begin(), bucket.end(), item) == bucket.end()) bucket.push_back(std::move(item));
}

NodePtr List::AddItemFromPool(const std::string& url) {
  if (isDisposed()) return nullptr;
  NodePtr item = GetFromPool(url);
  if (!item) return nullptr;
  AddChild(item);
  Relayout();
  return item;
}

void List::RemoveChildToPoolAt(int index) {
  NodePtr item = GetChildAt(index);
  if (!item) return;
  if (selected_ == index) selected_ = -1;
  ReturnToPool(item);
  Relayout();
}

void List::RemoveChildToPool(Node* item) { RemoveChildToPoolAt(GetChildIndex(item)); }

void List::RemoveChildrenToPool(int begin, int end) {
  if (end < 0 || end > numChildren()) end = numChildren();
  // Runs from the back so that a removal does not shift the indices still to come: with 4 children
  // and begin 1, it takes 3, 2, then 1.
  for (int i = end - 1; i >= std::max(begin, 0); --i) {
    if (NodePtr item = GetChildAt(i)) ReturnToPool(item);
  }
  if (selected_ >= numChildren()) selected_ = -1;
  Relayout();
}

size_t List::poolSize() const {
  size_t n = 0;
  for (auto& [url, bucket] : pool_) n += bucket.size();
  return n;
}

// Existing children become the first items, and their number becomes the item count. Layouts other
// than a single row scroll vertically. A second call does nothing.
void List::SetVirtual() {
  if (isDisposed() || virtual_) return;
  virtual_ = true;
  numItems_ = numChildren();
  SetupScroll(layout_ == ListLayout::SingleRow ? ScrollType::Horizontal : ScrollType::Vertical);
  onScroll().Add({this, "virtual"}, [this] { RefreshVirtual(false); });
  RefreshVirtual(true);
}

// Shows the items of the indices in the view: the first shown index from the scroll
// position, items moved to their places, the renderer run for every item whose index changed
// (for all with renderAll).
void List::RefreshVirtual(bool renderAll) {
  if (isDisposed()) return;
  const bool row = layout_ == ListLayout::SingleRow;
  // The item size is measured once, from the first child or a pooled item, and then used for every
  // index. A probe that is not a child goes back to the pool for the fill below to use.
  if (itemSize_.x <= 0 && itemSize_.y <= 0) {
    NodePtr probe = numChildren() > 0 ? GetChildAt(0) : GetFromPool();
    if (!probe) return;
    itemSize_ = {probe->width() * probe->scaleX(), probe->height() * probe->scaleY()};
    if (probe->parent() != this) ReturnToPool(probe);
  }
  const float step = (row ? itemSize_.x + columnGap_ : itemSize_.y + lineGap_);
  if (step <= 0) return;
  ScrollPane* pane = scrollPane();
  // There is no gap after the last item: 10 items of 50 with a gap of 10 give a step of 60 and a
  // length of 590.
  const float length = numItems_ > 0 ? numItems_ * step - (row ? columnGap_ : lineGap_) : 0;
  if (pane) pane->SetContentSize(row ? length : -1, row ? -1 : length);
  const float pos = pane ? (row ? pane->posX() : pane->posY()) : 0;
  const float view = row ? viewWidth() : viewHeight();
  // Sizes come from documents: a quotient past int's range stops at its end before the clamp.
  const int first = std::clamp(SaturatingCast<int>(pos / step), 0, std::max(numItems_ - 1, 0));
  // The extra item covers the partly visible ones at both ends. With step 60, position 130 and
  // view 200, first is 2 and shown is 4 + 1, so items 2 to 6 are held, fewer near the end of the
  // list.
  const int shown =
      std::clamp(SaturatingAdd(SaturatingCast<int>(std::ceil(view / step)), 1), 0, numItems_ - first);
  const int oldFirst = first_;
  // Items keep their index where they can: an item whose index stays shown is not rendered
  // again, and items stay children while they move, so nothing leaves the stage.
  std::vector<NodePtr> current(children().begin(), children().end());
  first_ = first;
  std::vector<NodePtr> placed(static_cast<size_t>(std::max(shown, 0)));
  std::vector<NodePtr> spare;
  for (int i = 0; i < static_cast<int>(current.size()); ++i) {
    // This relies on child i showing item oldFirst + i, an order the placing loop below restores
    // on each refresh. When first goes from 2 to 4 with 5 shown, items 4 to 6 stay, and the
    // children of 2 and 3 are reused for 7 and 8.
    const int index = oldFirst + i;
    if (!renderAll && index >= first && index < first + shown) {
      placed[static_cast<size_t>(index - first)] = current[static_cast<size_t>(i)];
    } else {
      spare.push_back(current[static_cast<size_t>(i)]);
    }
  }
  std::vector<bool> fresh(placed.size(), false);
  for (size_t i = 0; i < placed.size(); ++i) {
    if (placed[i]) continue;
    fresh[i] = true;
    if (!spare.empty()) {
      placed[i] = spare.front();
      spare.erase(spare.begin());
    } else {
      placed[i] = GetFromPool();
      if (!placed[i]) {
        placed.resize(i);
        break;
      }
      AddChild(placed[i]);
    }
  }
  for (auto& item : spare) ReturnToPool(item);
  for (size_t i = 0; i < placed.size(); ++i) {
    // Going up through the slots puts the children in index order, which ChildIndexToItemIndex and
    // the next refresh depend on. Selection is set again here because a reused button still
    // carries the state of its former index.
    SetChildIndex(placed[i].get(), static_cast<int>(i));
    const float at = static_cast<float>(first + static_cast<int>(i)) * step;
    placed[i]->SetXY(row ? at : 0, row ? 0 : at);
    if (auto* b = placed[i]->TryAs<Button>()) b->SetSelected(first + static_cast<int>(i) == selected_);
  }
  // Renderers run after all items are placed, so index conversions made inside them already match
  // the new view.
  if (itemRenderer) {
    for (size_t i = 0; i < placed.size(); ++i) {
      if (fresh[i]) itemRenderer(first + static_cast<int>(i), placed[i].get());
    }
  }
}

void List::SetNumItems(int count) {
  if (isDisposed()) return;
  count = std::max(count, 0);
  if (virtual_) {
    numItems_ = count;
    if (selected_ >= count) selected_ = -1;
    RefreshVirtual(true);
    return;
  }
  while (numChildren() > count) ReturnToPool(GetChildAt(numChildren() - 1));
  while (numChildren() < count) {
    NodePtr item = GetFromPool();
    // Without this exit the loop would never end when no item can be created; the list then stays
    // shorter than count.
    if (!item) break;
    AddChild(item);
  }
  if (selected_ >= numChildren()) selected_ = -1;
  if (itemRenderer) {
    for (int i = 0; i < numChildren(); ++i) {
      if (NodePtr item = GetChildAt(i)) itemRenderer(i, item.get());
    }
  }
  Relayout();
}

// An index out of range clears the selection. In a virtual list the index may lie outside the
// view; it is remembered, and RefreshVirtual marks its button once it scrolls in.
void List::SetSelectedIndex(int index) {
  if (isDisposed()) return;
  if (index < -1 || index >= numItems()) index = -1;
  selected_ = index;
  for (int i = 0; i < numChildren(); ++i) {
    if (auto* b = GetChildAt(i)->TryAs<Button>()) b->SetSelected(ChildIndexToItemIndex(i) == selected_);
  }
}

void List::HandleItemClick(Node* item, EventContext& context) {
  int child = GetChildIndex(item);
  if (child < 0 || isDisposed()) return;
  int index = ChildIndexToItemIndex(child);
  // Selection comes before the event, so click handlers read the new selectedIndex().
  if (selectionMode_ == ListSelectionMode::Single) SetSelectedIndex(index);
  // The event goes out on a copy, leaving the sender and type of the bubbling click as they were;
  // only a stop is carried back to it.
  EventContext c = context;
  c.type = EventType::ClickItem;
  c.sender = this;
  c.item = item;
  Emit(c);
  if (c.isPropagationStopped()) context.StopPropagation();
}

void List::ScrollToView(int index, bool animated, bool setFirst) {
  if (virtual_) {
    ScrollPane* pane = scrollPane();
    if (!pane || index < 0 || index >= numItems_) return;
    const bool row = layout_ == ListLayout::SingleRow;
    const float step = row ? itemSize_.x + columnGap_ : itemSize_.y + lineGap_;
    // The target may have no child at the moment, so its place is computed from the index: item 8
    // at step 60 starts at 480.
    pane->ScrollToViewRect(row ? glm::vec2{index * step, 0} : glm::vec2{0, index * step}, itemSize_, animated,
                           setFirst);
    return;
  }
  NodePtr item = GetChildAt(index);
  if (!item) return;
  if (ScrollPane* pane = scrollPane()) pane->ScrollToView(item.get(), animated, setFirst);
}

void List::OnViewChanged() {
  if (virtual_)
    RefreshVirtual(false);
  else
    Relayout();
}

void List::Relayout() {
  if (virtual_) return;  // a virtual list places its items itself
  float x = 0, y = 0, lineExtent = 0;
  for (auto& c : children()) {
    const float w = c->width() * c->scaleX(), h = c->height() * c->scaleY();
    switch (layout_) {
      case ListLayout::SingleColumn:
        c->SetXY(0, y);
        y += h + lineGap_;
        break;
      case ListLayout::SingleRow:
        c->SetXY(x, 0);
        x += w + columnGap_;
        break;
      case ListLayout::FlowHorizontal:
        // An item wraps only when it is not first in its line, so one wider than the view still
        // gets a line of its own. With view 100, width 40 and gap 10, items sit at 0 and 50, and
        // the third would end at 140 and wraps.
        if (x > 0 && x + w > viewWidth()) {
          x = 0;
          y += lineExtent + lineGap_;
          lineExtent = 0;
        }
        c->SetXY(x, y);
        x += w + columnGap_;
        lineExtent = std::max(lineExtent, h);
        break;
      case ListLayout::FlowVertical:
        if (y > 0 && y + h > viewHeight()) {
          y = 0;
          x += lineExtent + columnGap_;
          lineExtent = 0;
        }
        c->SetXY(x, y);
        y += h + lineGap_;
        lineExtent = std::max(lineExtent, w);
        break;
    }
  }
}

void List::Dispose() {
  if (isDisposed()) return;
  // Pooled items have no parent, so they are disposed here separately. Working on a local map
  // keeps the loop undisturbed if disposal touches pool_.
  auto pool = std::move(pool_);
  pool_.clear();
  Component::Dispose();
  for (auto& [url, bucket] : pool) {
    for (auto& item : bucket) item->Dispose();
  }
}

// ----- MovieClip

namespace {
// The clips that exist. A clip kept by a static object made before the first clip goes only
// after this set, at the end of the process: it then has nothing to leave.
struct ClipSet {
  std::set<MovieClip*> clips;
};
std::set<MovieClip*>& Clips() { return StaticRegistry<ClipSet>::Get()->clips; }
}  // namespace

MovieClip::MovieClip() {
  if (ClipSet* set = StaticRegistry<ClipSet>::Get()) set->clips.insert(this);
}
MovieClip::~MovieClip() {
  if (ClipSet* set = StaticRegistry<ClipSet>::Get()) set->clips.erase(this);
}

void MovieClip::SetFrameCount(int n) {
  if (isDisposed()) return;
  // At least one frame is kept, so frameCount_ - 1 is a valid upper bound for the clamps in this
  // class.
  frameCount_ = std::max(n, 1);
  frame_ = std::clamp(frame_, 0, frameCount_ - 1);
}

void MovieClip::SetFrame(int frame) {
  if (isDisposed()) return;
  frame_ = std::clamp(frame, 0, frameCount_ - 1);
  clock_.Reset();
}

// Restarts the clip from start, even after it has finished. With 8 frames, (2, 20, 2) plays 2 to 7
// twice and rests on 7: end is clamped first, and a negative endAt then takes its value.
void MovieClip::SetPlaySettings(int start, int end, int times, int endAt) {
  if (isDisposed()) return;
  start_ = std::clamp(start, 0, frameCount_ - 1);
  end_ = end < 0 ? frameCount_ - 1 : std::clamp(end, 0, frameCount_ - 1);
  times_ = std::max(times, 0);
  endAt_ = endAt < 0 ? end_ : std::clamp(endAt, 0, frameCount_ - 1);
  loopsLeft_ = times_;
  finished_ = false;
  frame_ = start_;
  clock_.Reset();
  playing_ = true;
}

void MovieClip::Stop() {
  if (isDisposed()) return;
  playing_ = false;
  frame_ = 0;
  clock_.Reset();
}

void MovieClip::Advance(float dt) {
  if (isDisposed() || !playing_ || finished_ || interval_ <= 0 || frameCount_ <= 1) return;
  const int last = end_ < 0 ? frameCount_ - 1 : end_;
  for (int n = clock_.Advance(dt, interval_, kMaxFramesPerAdvance); n > 0 && !finished_; --n) {
    if (frame_ < last) {
      ++frame_;
      continue;
    }
    // The pass is counted when the last frame's time is over, so that frame is shown in full
    // before the end. With times 2, loopsLeft_ drops to 1 and the clip returns to start_, then to
    // 0 and it finishes; times 0 skips the count and loops on.
    if (times_ > 0 && --loopsLeft_ <= 0) {
      finished_ = true;
      frame_ = endAt_ < 0 ? last : endAt_;
      Emit(EventType::PlayEnd);
      // A PlayEnd handler may start a new play, and leaving here keeps the remaining steps of this
      // advance out of it.
      return;
    }
    frame_ = start_;
  }
}

void MovieClip::UpdateAll(float dt) {
  // Handlers run by Advance may create or destroy clips, so the loop walks a copy and looks each
  // pointer up in the live set before using it. Clips created meanwhile wait for the next update.
  std::vector<MovieClip*> clips(Clips().begin(), Clips().end());
  for (MovieClip* c : clips) {
    if (Clips().count(c) && c->onStage()) c->Advance(dt);
  }
}

std::string MovieClip::Describe() const {
  return Node::Describe() + " frame=" + std::to_string(frame_) + "/" + std::to_string(frameCount_);
}

}  // namespace engine::ui
