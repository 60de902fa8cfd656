#pragma once
// A layout group: the canvas element that places the children of its object in a row, a
// column or a grid inside its own rectangle.
//
// The children it places are those that are active, have a placement and are not about to be
// destroyed, in sibling order; the others take no place. Each keeps its anchors and pivot: the
// group sets its anchored position so that its rectangle lies where the group puts it (its
// scale and rotation are left alone, as in the drawing they turn about the pivot).
//
//   row      the children left to right, each at its own size, `spacing.x` apart
//   column   the children from the top down, each at its own size, `spacing.y` apart
//   grid     cells of `cellSize` (every child is made that size), `spacing` apart: as many
//            columns as fit the width, a fixed number of columns (rows added below as needed)
//            or a fixed number of rows (columns added to the right); filled along a row first
//            (left to right, rows from the top down) or down a column first (columns from
//            the left)
//
// The padding keeps the children off the rectangle's edges; what they fill together (the
// block) lies in the rest by the child alignment (upper left ... lower right; in a row or a
// column each child also lies across the line by it). Where `fitWidth` or `fitHeight` is set,
// the group's own rectangle takes the block's size plus the padding in that direction, so that
// a scroll view over it scrolls over every child.
//
// It arranges whenever that is due (a child added, removed, shown, hidden or resized, its own
// size or settings changed, or switched on) before anything of the canvas reads a place: the
// hit test, a placement's rectangles, points and anchored position, and late in each frame.
// Switched off (its enabled flag), it holds the places it gave: what was due when it was
// switched off is given first, and nothing after until it is switched on again. Main thread
// only.

#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Component.h"

namespace engine {

enum class CanvasLayoutDirection { Row = 0, Column = 1, Grid = 2 };
enum class CanvasGridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
enum class CanvasGridStartAxis { Horizontal = 0, Vertical = 1 };
using CanvasChildAlignment = CanvasAlignment;

// Canvas units kept free inside each edge.
struct CanvasPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const CanvasPadding&) const = default;
};

class CanvasLayoutGroup : public Component {
 public:
  ~CanvasLayoutGroup() override;

  // Settings. A setter refuses (and logs) a value it cannot use: sizes, spacing and padding
  // that are negative or not finite, a count below 1.
  CanvasLayoutDirection direction() const { return direction_; }
  void SetDirection(CanvasLayoutDirection direction);
  const CanvasPadding& padding() const { return padding_; }
  void SetPadding(const CanvasPadding& padding);
  glm::vec2 spacing() const { return spacing_; }
  void SetSpacing(glm::vec2 spacing);
  glm::vec2 cellSize() const { return cellSize_; }
  void SetCellSize(glm::vec2 size);
  CanvasGridConstraint constraint() const { return constraint_; }
  int constraintCount() const { return constraintCount_; }
  void SetConstraint(CanvasGridConstraint constraint, int count);
  CanvasGridStartAxis startAxis() const { return startAxis_; }
  void SetStartAxis(CanvasGridStartAxis axis);
  CanvasChildAlignment childAlignment() const { return alignment_; }
  void SetChildAlignment(CanvasChildAlignment alignment);
  bool fitWidth() const { return fitWidth_; }
  bool fitHeight() const { return fitHeight_; }
  void SetFit(bool width, bool height);

  // Places the children now, whether or not it is due or the group is on.
  void Arrange();
  // The groups that are on and due arrange, parents before the groups under them (the canvas
  // calls this before it reads a place). A group that keeps making itself due (a child that
  // fits itself to other sizes than its cell) arranges a bounded number of times and is logged.
  static void ArrangePending();
  // The group on the object, when there is one, is due to arrange.
  static void Changed(const GameObject* object);
  // Some rectangle changed its size (the placements and the canvas call this): each group that
  // is on looks at its own size before it next arranges.
  static void SizesChanged();

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChildrenChanged() override { MarkDue(); }
  // Whatever is due arranges.
  void LateUpdate() override;

 private:
  void MarkDue();

  CanvasLayoutDirection direction_ = CanvasLayoutDirection::Row;
  CanvasPadding padding_;
  glm::vec2 spacing_{0.0f};
  glm::vec2 cellSize_{100.0f, 100.0f};
  CanvasGridConstraint constraint_ = CanvasGridConstraint::Flexible;
  int constraintCount_ = 1;
  CanvasGridStartAxis startAxis_ = CanvasGridStartAxis::Horizontal;
  CanvasChildAlignment alignment_ = CanvasChildAlignment::UpperLeft;
  bool fitWidth_ = false, fitHeight_ = false;
  bool due_ = false;
  bool arranging_ = false;
  glm::vec2 arrangedFor_{-1.0f};  // the size of its rectangle when it last arranged
};

}  // namespace engine
