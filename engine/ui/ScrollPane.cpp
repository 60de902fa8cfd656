/*
 * Keeps a scroll position within the scrollable range and moves it by jumps, tweens or a dragging
 * touch. The setters and the scroll-to-view calls end in Move, which clamps the target; Apply is
 * the one place that writes pos_ and raises Scroll. A touch runs through DragBegin, DragMove and
 * DragEnd, with pressed_ and dragging_ telling a resting finger from a scrolling one. Sizes are
 * worked out from the owner on demand, so the range follows its children and view.
 */
#include "engine/ui/ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/ui/Component.h"
#include "engine/ui/Root.h"

namespace engine::ui {

ScrollPane::ScrollPane(Component* owner, ScrollType type) : owner_(owner), type_(type) {}

ScrollPane::~ScrollPane() { Detach(); }

// The tween's callbacks capture this pane, so it must be killed before the pane goes away. With no
// owner, sizes read as 0 and Move and DragBegin do nothing.
void ScrollPane::Detach() {
  if (tween_) tween_->Kill();
  tween_.reset();
  owner_ = nullptr;
  pressed_ = dragging_ = false;
}

float ScrollPane::viewWidth() const { return owner_ ? owner_->viewWidth() : 0; }
float ScrollPane::viewHeight() const { return owner_ ? owner_->viewHeight() : 0; }

// Without a fixed size this walks the owner's children on each call. A child at x 50, 100 wide and
// scaled by 2, reaches 250; in a view of 300 the result is still 300.
float ScrollPane::contentWidth() const {
  if (contentSize_.x >= 0) return std::max(contentSize_.x, viewWidth());
  float w = 0;
  if (owner_) {
    for (auto& c : owner_->children()) w = std::max(w, c->x() + c->width() * c->scaleX());
  }
  return std::max(w, viewWidth());
}

float ScrollPane::contentHeight() const {
  if (contentSize_.y >= 0) return std::max(contentSize_.y, viewHeight());
  float h = 0;
  if (owner_) {
    for (auto& c : owner_->children()) h = std::max(h, c->y() + c->height() * c->scaleY());
  }
  return std::max(h, viewHeight());
}

// An axis the type excludes has range 0, so Clamp pins its coordinate to 0.
float ScrollPane::scrollableWidth() const {
  return type_ == ScrollType::Vertical ? 0 : std::max(contentWidth() - viewWidth(), 0.0f);
}
float ScrollPane::scrollableHeight() const {
  return type_ == ScrollType::Horizontal ? 0 : std::max(contentHeight() - viewHeight(), 0.0f);
}

glm::vec2 ScrollPane::Clamp(glm::vec2 p) const {
  return {std::clamp(p.x, 0.0f, scrollableWidth()), std::clamp(p.y, 0.0f, scrollableHeight())};
}

float ScrollPane::percX() const {
  float s = scrollableWidth();
  return s > 0 ? pos_.x / s : 0;
}
float ScrollPane::percY() const {
  float s = scrollableHeight();
  return s > 0 ? pos_.y / s : 0;
}

void ScrollPane::SetPosX(float x, bool animated) { Move({x, pos_.y}, animated); }
void ScrollPane::SetPosY(float y, bool animated) { Move({pos_.x, y}, animated); }
void ScrollPane::SetPos(glm::vec2 pos, bool animated) { Move(pos, animated); }
void ScrollPane::SetPercX(float p, bool animated) { SetPosX(scrollableWidth() * std::clamp(p, 0.0f, 1.0f), animated); }
void ScrollPane::SetPercY(float p, bool animated) { SetPosY(scrollableHeight() * std::clamp(p, 0.0f, 1.0f), animated); }

// Rounds to the nearest page: with pages of 100, position 149 is page 1 and 150 is page 2.
int ScrollPane::currentPageX() const {
  return pageWidth() > 0 ? SaturatingCast<int>(std::round(pos_.x / pageWidth())) : 0;
}
int ScrollPane::currentPageY() const {
  return pageHeight() > 0 ? SaturatingCast<int>(std::round(pos_.y / pageHeight())) : 0;
}
void ScrollPane::SetCurrentPageX(int page, bool animated) { SetPosX(page * pageWidth(), animated); }
void ScrollPane::SetCurrentPageY(int page, bool animated) { SetPosY(page * pageHeight(), animated); }

void ScrollPane::EmitOnOwner(int type) {
  if (owner_ && !owner_->isDisposed()) owner_->Emit(static_cast<EventType>(type));
}

// Does not clamp; callers pass positions already in range. pos_ is set before the notice, so
// Scroll handlers read the new position.
void ScrollPane::Apply(glm::vec2 pos, bool notify) {
  if (pos == pos_) return;
  pos_ = pos;
  if (notify) EmitOnOwner(static_cast<int>(EventType::Scroll));
}

void ScrollPane::Move(glm::vec2 target, bool animated) {
  if (!owner_ || owner_->isDisposed()) return;
  target = Clamp(target);
  // Even a plain jump has to stop the running tween, which would otherwise go on overwriting pos_.
  if (tween_) tween_->Kill();
  tween_.reset();
  if (!animated) {
    Apply(target, true);
    return;
  }
  // No tween is needed here, but an animated call still reports its end.
  if (target == pos_) {
    EmitOnOwner(static_cast<int>(EventType::ScrollEnd));
    return;
  }
  tween_ = Tweens::To<glm::vec2>([this] { return pos_; }, [this](glm::vec2 p) { Apply(p, true); }, target, kScrollTime);
  tween_->SetEase(Ease::OutCubic)->SetUnscaled(true)->SetTarget(this)->OnComplete(
      [this] { EmitOnOwner(static_cast<int>(EventType::ScrollEnd)); });
}

void ScrollPane::ScrollToView(const Node* child, bool animated, bool setFirst) {
  if (!child || !owner_ || child->parent() != owner_) return;
  ScrollToViewRect(child->xy(), {child->width() * child->scaleX(), child->height() * child->scaleY()}, animated,
                   setFirst);
}

// Moves by the least needed: with a view of 100 at position 0, a span from 150 to 180 gives
// position 80. A rectangle already in view changes nothing unless setFirst is set.
void ScrollPane::ScrollToViewRect(glm::vec2 topLeft, glm::vec2 size, bool animated, bool setFirst) {
  glm::vec2 p = pos_;
  if (type_ != ScrollType::Vertical) {
    if (setFirst || topLeft.x < p.x) {
      p.x = topLeft.x;
    } else if (topLeft.x + size.x > p.x + viewWidth()) {
      p.x = topLeft.x + size.x - viewWidth();
    }
  }
  if (type_ != ScrollType::Horizontal) {
    if (setFirst || topLeft.y < p.y) {
      p.y = topLeft.y;
    } else if (topLeft.y + size.y > p.y + viewHeight()) {
      p.y = topLeft.y + size.y - viewHeight();
    }
  }
  Move(p, animated);
}

void ScrollPane::DragBegin(glm::vec2 global) {
  if (!owner_ || !touchEffect_) return;
  if (tween_) tween_->Kill();
  tween_.reset();
  pressed_ = true;
  dragging_ = false;
  lastTouch_ = beginTouch_ = global;
  beginPos_ = pos_;
  beginTime_ = Time::realtimeSinceStartup();
}

bool ScrollPane::DragMove(glm::vec2 global) {
  if (!pressed_ || !owner_ || !touchEffect_) return false;
  auto axis = [this](glm::vec2 d) {
    if (type_ == ScrollType::Horizontal) d.y = 0;
    if (type_ == ScrollType::Vertical) d.x = 0;
    return d;
  };
  // Both points are converted before subtracting, which gives the step in the owner's own units;
  // the threshold below is measured on the unconverted points.
  const glm::vec2 delta = axis(owner_->GlobalToLocal(global) - owner_->GlobalToLocal(lastTouch_));
  // Updated even below the threshold, so the content does not jump by the skipped distance when
  // the drag starts.
  lastTouch_ = global;
  if (!dragging_) {
    const glm::vec2 moved = axis(global - beginTouch_);
    if (std::hypot(moved.x, moved.y) <= Stage::kDragThreshold) return false;
    dragging_ = true;
    EmitOnOwner(static_cast<int>(EventType::ScrollStart));
  }
  Apply(Clamp(pos_ - delta), true);
  return true;
}

void ScrollPane::DragEnd() {
  if (!pressed_) return;
  pressed_ = false;
  if (!dragging_) return;
  dragging_ = false;
  // The floor of one 60th of a second keeps the divisions by dt finite for a very short touch.
  const double dt = std::max(Time::realtimeSinceStartup() - beginTime_, 1.0 / 60.0);
  if (!pageMode_) {
    // Glides on: the speed of the drag decays by the deceleration rate every 60th of a second.
    const glm::vec2 speed = glm::vec2(pos_ - beginPos_) / static_cast<float>(dt);
    // The upper bound keeps 1 - r and log(r) away from zero in the divisions below.
    const float r = std::clamp(decelerationRate_, 0.0f, 0.999f);
    if (r <= 0 || std::hypot(speed.x, speed.y) < kGlideSpeed) {
      EmitOnOwner(static_cast<int>(EventType::ScrollEnd));
      return;
    }
    // Sum of the decaying steps speed / 60 * r^n: at rate 0.967 a speed of 200 travels about 98.
    const glm::vec2 glide = speed * (r / (60 * (1 - r)));
    // Time until the speed falls to 1%: about 2.3 seconds at rate 0.967, cut to kMaxGlideTime.
    const float seconds = std::clamp(std::log(0.01f) / (60 * std::log(r)), kScrollTime, kMaxGlideTime);
    const glm::vec2 target = Clamp(pos_ + glide);
    if (target == pos_) {
      EmitOnOwner(static_cast<int>(EventType::ScrollEnd));
      return;
    }
    tween_ = Tweens::To<glm::vec2>([this] { return pos_; }, [this](glm::vec2 p) { Apply(p, true); }, target, seconds);
    tween_->SetEase(Ease::OutCubic)->SetUnscaled(true)->SetTarget(this)->OnComplete(
        [this] { EmitOnOwner(static_cast<int>(EventType::ScrollEnd)); });
    return;
  }
  // With pages of 100, a drag from 0 to 30 in 0.2 seconds has speed 1.5 and goes to page 1; done
  // slowly, it returns to page 0.
  auto settle = [&](float pos, float begin, float page, float scrollable) {
    if (page <= 0) return pos;
    // Sizes come from documents: page numbers past int's range stop at its ends.
    const int maxPage = std::max(SaturatingCast<int>(std::ceil(scrollable / page - 1e-4f)), 0);
    int target = SaturatingCast<int>(std::round(pos / page));
    const float speed = static_cast<float>((pos - begin) / page / dt);
    const int from = SaturatingCast<int>(std::round(begin / page));
    if (speed > kFlickSpeed) target = std::max(target, SaturatingAdd(from, 1));
    if (speed < -kFlickSpeed) target = std::min(target, SaturatingSub(from, 1));
    return static_cast<float>(std::clamp(target, 0, maxPage)) * page;
  };
  glm::vec2 target = pos_;
  if (type_ != ScrollType::Vertical) target.x = settle(pos_.x, beginPos_.x, pageWidth(), scrollableWidth());
  if (type_ != ScrollType::Horizontal) target.y = settle(pos_.y, beginPos_.y, pageHeight(), scrollableHeight());
  // A partial last page may lie past the range (range 250, page 3 at 300); Move clamps it to 250.
  Move(target, true);
}

}  // namespace engine::ui
