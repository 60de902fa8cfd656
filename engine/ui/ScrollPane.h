#pragma once
// A scroll pane: the view of a component over its children. The children move by the scroll
// position (the content container's offset is minus the position), touches outside the view
// do not reach them, and dragging a touch over the view scrolls it.
//
// Notices on the owner: ScrollStart when a drag begins to scroll, Scroll on every move,
// ScrollEnd when it comes to rest. A released drag without page mode glides on when it was
// faster than kGlideSpeed pixels per second: its speed decays by the deceleration rate every
// 60th of a second (rate 0: it stops at once). With page mode it settles on the nearest page,
// or on the next one in the drag's direction when the drag was fast (more than kFlickSpeed
// view sizes per second). Animations run on unscaled time (kScrollTime for scrolls to a
// place, up to kMaxGlideTime for glides).

#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"

namespace engine::ui {

class Component;
class Node;

enum class ScrollType { Horizontal, Vertical, Both };

class ScrollPane {
 public:
  static constexpr float kScrollTime = 0.3f;
  static constexpr float kFlickSpeed = 1.0f;
  static constexpr float kGlideSpeed = 100.0f;
  static constexpr float kMaxGlideTime = 1.5f;

  ScrollPane(Component* owner, ScrollType type);
  ~ScrollPane();
  ScrollPane(const ScrollPane&) = delete;
  ScrollPane& operator=(const ScrollPane&) = delete;

  Component* owner() const { return owner_; }
  ScrollType type() const { return type_; }

  float posX() const { return pos_.x; }
  float posY() const { return pos_.y; }
  void SetPosX(float x, bool animated = false);
  void SetPosY(float y, bool animated = false);
  void SetPos(glm::vec2 pos, bool animated = false);
  // Share of the scrollable range, 0 to 1.
  float percX() const;
  float percY() const;
  void SetPercX(float p, bool animated = false);
  void SetPercY(float p, bool animated = false);

  float viewWidth() const;
  float viewHeight() const;
  // The extent of the owner's children (at least the view).
  float contentWidth() const;
  float contentHeight() const;
  // Fixes the content size (a virtual list's whole length); a negative size goes back to the
  // children's extent.
  void SetContentSize(float w, float h) { contentSize_ = {w, h}; }
  float scrollableWidth() const;
  float scrollableHeight() const;

  bool pageMode() const { return pageMode_; }
  void SetPageMode(bool v) { pageMode_ = v; }
  float pageWidth() const { return viewWidth(); }
  float pageHeight() const { return viewHeight(); }
  int currentPageX() const;
  int currentPageY() const;
  void SetCurrentPageX(int page, bool animated = false);
  void SetCurrentPageY(int page, bool animated = false);

  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float v) { decelerationRate_ = v; }
  // Drag scrolling on or off.
  bool touchEffect() const { return touchEffect_; }
  void SetTouchEffect(bool v) { touchEffect_ = v; }
  bool isDragging() const { return dragging_; }
  bool isAnimating() const { return tween_ && tween_->isActive(); }

  // The container's offset: minus the position.
  glm::vec2 containerOffset() const { return -pos_; }
  void SetContainerOffset(glm::vec2 offset) { SetPos(-offset); }

  // Scrolls so that the child's rectangle lies in the view (at its start with setFirst).
  void ScrollToView(const Node* child, bool animated = false, bool setFirst = false);
  void ScrollToViewRect(glm::vec2 topLeft, glm::vec2 size, bool animated = false, bool setFirst = false);

  // Touch handling (the stage calls these for a touch that began inside the view).
  void DragBegin(glm::vec2 global);
  // Returns true while the touch scrolls this pane.
  bool DragMove(glm::vec2 global);
  void DragEnd();

  void Detach();

 private:
  void Move(glm::vec2 target, bool animated);
  void Apply(glm::vec2 pos, bool notify);
  glm::vec2 Clamp(glm::vec2 p) const;
  void EmitOnOwner(int type);

  Component* owner_;
  ScrollType type_;
  glm::vec2 pos_{0, 0};
  glm::vec2 contentSize_{-1, -1};
  bool pageMode_ = false;
  float decelerationRate_ = 0.967f;
  bool touchEffect_ = true;
  bool dragging_ = false;
  bool pressed_ = false;
  glm::vec2 lastTouch_{0, 0};
  glm::vec2 beginTouch_{0, 0};
  glm::vec2 beginPos_{0, 0};
  double beginTime_ = 0;
  std::shared_ptr<ValueTween<glm::vec2>> tween_;
};

}  // namespace engine::ui
