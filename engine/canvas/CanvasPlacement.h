#pragma once
// The placement of a canvas element: a rectangle laid out inside its parent's rectangle.
//
// The anchors (min, max) are points of the parent's rectangle in parts of its size (0 its
// left or bottom edge, 1 its right or top edge). Anchors that meet make a point: the element
// keeps its size (the size delta) and moves with that point. Anchors that lie apart make a
// region of the parent: the element's size is the region's plus the size delta, so it
// stretches with the parent. The pivot is the element's own point (in parts of its size)
// that the anchored position places: at the anchored position from the anchors' reference
// point (the point between the anchors that the pivot picks out).
//
// The transform's local x and y follow: setting the anchored position moves the transform,
// and a transform moved by other code gives the anchored position it now stands at. A resize
// moves and stretches the elements under it at once.
//
// A layout group on the parent (CanvasLayoutGroup.h) may set the anchored position and size;
// the rectangles, points and the anchored position read here are those after it arranged.
//
// Canvas space is the space of the canvas root's object (CanvasRoot.h): origin at the
// canvas centre, y up, in canvas units. Screen points are pixels from the bottom-left corner
// of the screen; those of a world-space canvas's elements are seen through the main camera
// (without one, an element's screen point is its world x and y, and a screen point meets no
// point of it).

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class CanvasGraphic;
class CanvasRoot;
class GameObject;

// An axis-aligned rectangle: its lower-left corner and its size.
struct CanvasRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  float x() const { return position.x; }
  float y() const { return position.y; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  glm::vec2 min() const { return glm::min(position, position + size); }
  glm::vec2 max() const { return glm::max(position, position + size); }
  glm::vec2 center() const { return position + size * 0.5f; }
  // Edges included.
  bool Contains(glm::vec2 p) const {
    glm::vec2 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  bool operator==(const CanvasRect&) const = default;
  // The smallest rectangle around the points.
  static CanvasRect Around(const glm::vec2* points, int count);
};

// Where something smaller lies inside a rectangle (a text's lines, a layout group's children).
enum class CanvasAlignment {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class CanvasPlacement final : public Component {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 anchoredPosition() const;
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  // Each setter refuses a value that is not finite (logged; the placement keeps its value).
  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 pivot);
  void SetAnchoredPosition(glm::vec2 position);
  void SetSizeDelta(glm::vec2 size);

  // The rectangle in the element's own space (the pivot at the origin). The placement on the
  // object of a screen-space canvas is the canvas: its rectangle is the canvas's, centred.
  CanvasRect rect() const;
  glm::vec2 size() const { return rect().size; }
  // The rectangle around the element's corners in canvas units, and in screen pixels (the
  // rectangle around its corners' screen points).
  CanvasRect canvasRect() const;
  CanvasRect screenRect() const;

  // The canvas the element lies on (the outermost canvas root above it, or on its own
  // object), or none.
  CanvasRoot* canvas() const;
  // From the element's space to canvas space (identity for the canvas itself).
  glm::mat4 localToCanvasMatrix() const;

  glm::vec2 LocalToCanvas(glm::vec2 local) const;
  // The point of the element's plane that is drawn at the canvas or screen point (see
  // PlanePointOnRay below); none when the element is drawn edge-on or scaled to nothing.
  std::optional<glm::vec2> CanvasToLocal(glm::vec2 canvasPoint) const;
  glm::vec2 LocalToScreen(glm::vec2 local) const;
  std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;

  // Sets the size delta that gives the rectangle this size inside its parent.
  void SetSize(glm::vec2 size);
  // Sets the anchored position that puts the rectangle's lower-left corner at the point of
  // the parent's space (the transform's scale and rotation aside).
  void MoveRectTo(glm::vec2 lowerLeft);

  // ----- layout steps (used by the canvas itself and its input)
  // The rectangle of the parent (a placement's, the canvas's, or an empty one).
  CanvasRect parentRect() const;
  // The rectangle this element has inside a parent rectangle.
  CanvasRect RectWithin(const CanvasRect& parent) const;
  // Brings the anchored position and the transform's local position in step, for the given
  // parent rectangle: a transform moved by other code sets the anchored position, otherwise
  // the anchored position places the transform.
  void SyncWith(const CanvasRect& parent) const;
  // The same for every placement under `parent`, whose rectangle is `parentRect`.
  static void SyncChildrenOf(const GameObject& parent, const CanvasRect& parentRect);
  // The same without asking whether the placement is a screen-space canvas's own (the hit
  // test knows it is not).
  void SyncPosition(const CanvasRect& parent) const;
  // Whether this placement is a screen-space canvas's own (its rectangle is the canvas).
  CanvasRoot* drivingCanvas() const;
  // The graphic of its object, once either has woken.
  CanvasGraphic* graphic() const { return graphic_.get(); }

  void Awake() override;
  // Shown or hidden, it takes or leaves its place in a layout group of its parent.
  void OnEnable() override;
  void OnDisable() override;

 private:
  CanvasRect RectNow() const;
  glm::mat4 MatrixNow() const;
  bool Accept(const char* what, glm::vec2 value) const;
  glm::vec2 AnchorReference(const CanvasRect& parent) const;
  // Writes the local position that the anchored position gives.
  void Place(const CanvasRect& parent) const;
  // Runs a change of the layout settings: the position in step first, then the change, then
  // this element and the ones under it placed again.
  template <class F>
  void ChangeLayout(F&& change);

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  mutable glm::vec2 anchored_{0.0f};
  bool anchoredSet_ = false;                 // set explicitly (else taken from the transform)
  mutable std::optional<glm::vec2> written_;  // the local x, y last written to the transform
  Ref<CanvasGraphic> graphic_;
  friend class CanvasGraphic;
  friend struct CanvasPlacementFields;
};

// The point (x, y) of a plane (the z = 0 plane of the space `planeToSpace` leads out of) that
// the matrix carries onto the ray (origin, direction) of that space: the point drawn there, seen
// along the ray. It needs no inverse of the matrix, so it holds for a plane flattened in depth
// (a depth scale of 0) as for any other; none when the plane is drawn edge-on to the ray or
// scaled to nothing across it.
std::optional<glm::vec2> PlanePointOnRay(const glm::mat4& planeToSpace, const glm::vec3& origin, const glm::vec3& direction);

}  // namespace engine
