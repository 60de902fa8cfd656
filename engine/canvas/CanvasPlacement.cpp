/*
 * Turns anchors, pivot, size delta and anchored position into rectangles, transform positions and
 * points in canvas and screen space. Rectangles are worked out on demand by climbing the parents;
 * only the position is kept in step with the transform, through anchored_ and written_, which are
 * mutable because const reads sync too. A change of the layout settings runs through ChangeLayout,
 * which syncs, changes, places, carries the result down to the children and then tells the layout
 * groups. Reads such as rect() and localToCanvasMatrix() let pending groups arrange first, while
 * inner steps such as RectNow() and SyncWith() do not.
 */
#include "engine/canvas/CanvasPlacement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ray.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The rectangle an object gives the placements under it.
CanvasRect RectOf(const GameObject& go) {
  // The climb goes on through parentRect(), which calls this again for the next object up, and
  // ends at a driving canvas or an object without a placement. Such an object breaks the chain:
  // unless it is itself an outermost screen-space canvas, the placements under it get an empty
  // parent rectangle, even with a canvas higher up.
  if (auto* placement = go.GetComponent<CanvasPlacement>()) {
    if (CanvasRoot* canvas = placement->drivingCanvas()) return canvas->rect();
    return placement->RectWithin(placement->parentRect());
  }
  if (auto* canvas = go.GetComponent<CanvasRoot>(); canvas && canvas->isScreenSpace() && canvas->isOutermost()) {
    return canvas->rect();
  }
  return {};
}

std::string Describe(glm::vec2 v) {
  std::string text = "(";
  text += std::to_string(v.x);
  text += ", ";
  text += std::to_string(v.y);
  text += ")";
  return text;
}

}  // namespace

// Starts from the first point and not from zero, so the origin is not drawn into the rectangle.
// The points (1, 5) and (4, 2) give the position (1, 2) and the size (3, 3); no points give an
// empty rectangle at the origin.
CanvasRect CanvasRect::Around(const glm::vec2* points, int count) {
  if (count <= 0) return {};
  glm::vec2 lo = points[0], hi = points[0];
  for (int i = 1; i < count; ++i) {
    lo = glm::min(lo, points[i]);
    hi = glm::max(hi, points[i]);
  }
  return {lo, hi - lo};
}

// The setters ask this before they store anything. A NaN that got through would differ from every
// position, itself included, so Place would write the transform at each sync.
bool CanvasPlacement::Accept(const char* what, glm::vec2 value) const {
  if (std::isfinite(value.x) && std::isfinite(value.y)) return true;
  Log::Error("CanvasPlacement '" + objectName() + "': refused the " + what + " " + Describe(value) +
             ", which is not a finite number; the placement keeps its value");
  return false;
}

CanvasRoot* CanvasPlacement::drivingCanvas() const {
  auto* canvas = gameObject()->GetComponent<CanvasRoot>();
  // The placement of a nested or world-space canvas is laid out by its anchors like any other.
  return canvas && canvas->isScreenSpace() && canvas->isOutermost() ? canvas : nullptr;
}

CanvasRect CanvasPlacement::parentRect() const {
  const GameObject* parent = gameObject()->parent();
  return parent ? RectOf(*parent) : CanvasRect{};
}

// The anchored position has no part in this, since the result is relative to the pivot. Example: a
// parent at (-400, -300) of size (800, 600), anchors (0, 0) and (1, 0), size delta (-20, 50) and
// pivot (0.5, 0) make a region of (800, 0), so the size is (780, 50) and the position (-390, 0).
CanvasRect CanvasPlacement::RectWithin(const CanvasRect& parent) const {
  glm::vec2 lo = parent.position + parent.size * anchorMin_;
  glm::vec2 hi = parent.position + parent.size * anchorMax_;
  glm::vec2 size = hi - lo + sizeDelta_;
  return {-pivot_ * size, size};
}

// For use inside a layout step: ChangeLayout needs the rectangle without setting off the groups
// halfway through a change.
CanvasRect CanvasPlacement::RectNow() const {
  if (CanvasRoot* canvas = drivingCanvas()) return canvas->rect();
  return RectWithin(parentRect());
}

CanvasRect CanvasPlacement::rect() const {
  CanvasLayoutGroup::ArrangePending();
  return RectNow();
}

// Anchors that meet make hi - lo zero, so the pivot drops out. With anchors at 0 and 1 across a
// parent from -400 to 400, a pivot of 0.25 gives -400 + 800 * 0.25 = -200.
glm::vec2 CanvasPlacement::AnchorReference(const CanvasRect& parent) const {
  glm::vec2 lo = parent.position + parent.size * anchorMin_;
  glm::vec2 hi = parent.position + parent.size * anchorMax_;
  return lo + (hi - lo) * pivot_;
}

void CanvasPlacement::Place(const CanvasRect& parent) const {
  Transform& t = transform();
  glm::vec3 local = t.localPosition();
  glm::vec2 want = AnchorReference(parent) + anchored_;
  // The local z is passed through, as the placement governs x and y alone. written_ is set even
  // when the transform already stood right, because SyncPosition compares against it.
  if (local.x != want.x || local.y != want.y) t.SetLocalPosition({want, local.z});
  written_ = want;
}

void CanvasPlacement::SyncWith(const CanvasRect& parent) const {
  if (!drivingCanvas()) SyncPosition(parent);  // the canvas is not placed by its own rectangle
}

void CanvasPlacement::SyncPosition(const CanvasRect& parent) const {
  glm::vec3 local = transform().localPosition();
  // Once something was written, a local position that differs from it was set by other code and
  // wins. Before the first write, an explicitly set anchored position wins over the transform, and
  // without one the transform's position is taken over. The comparison is exact, so it counts on
  // the transform giving back the floats that Place wrote. Example: with the reference at x = 100,
  // a transform moved to 130 gives an anchored x of 30.
  bool movedElsewhere = written_ ? (local.x != written_->x || local.y != written_->y) : !anchoredSet_;
  if (movedElsewhere) anchored_ = glm::vec2(local) - AnchorReference(parent);
  // Runs after a read-back too, so that written_ catches up and the next sync does not take the
  // same move for a new one.
  Place(parent);
}

void CanvasPlacement::SyncChildrenOf(const GameObject& parent, const CanvasRect& parentRect) {
  for (const auto& child : parent.children()) {
    auto* placement = child->GetComponent<CanvasPlacement>();
    if (!placement) continue;  // what lies under it has an empty parent rectangle either way
    placement->SyncWith(parentRect);
    // Hands the child's rectangle down as the next parent rectangle, which spares each level a
    // climb back to the canvas.
    SyncChildrenOf(*child, placement->RectWithin(parentRect));
  }
}

glm::vec2 CanvasPlacement::anchoredPosition() const {
  CanvasLayoutGroup::ArrangePending();
  if (!drivingCanvas()) SyncWith(parentRect());
  return anchored_;
}

template <class F>
void CanvasPlacement::ChangeLayout(F&& change) {
  CanvasRect parent = parentRect();
  // Must come before the change: a move made by other code has to be measured from the reference
  // point of the old anchors and pivot. Measured from the new one, the same local position would
  // give another anchored position.
  SyncWith(parent);
  const glm::vec2 before[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  change();
  if (!drivingCanvas()) Place(parent);
  SyncChildrenOf(*gameObject(), RectNow());
  const glm::vec2 after[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  // Setting the value that is already there still places the elements but leaves the groups alone.
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) {
    CanvasLayoutGroup::Changed(gameObject());           // its own children
    CanvasLayoutGroup::Changed(gameObject()->parent());  // its place among its siblings
    CanvasLayoutGroup::SizesChanged();                  // groups under it, stretched with it
  }
}

void CanvasPlacement::SetAnchorMin(glm::vec2 anchor) {
  if (Accept("anchor", anchor)) ChangeLayout([&] { anchorMin_ = anchor; });
}

void CanvasPlacement::SetAnchorMax(glm::vec2 anchor) {
  if (Accept("anchor", anchor)) ChangeLayout([&] { anchorMax_ = anchor; });
}

void CanvasPlacement::SetAnchors(glm::vec2 min, glm::vec2 max) {
  // Both anchors are checked before either is stored, and one ChangeLayout covers the pair, so no
  // layout is made with one new and one old anchor.
  if (Accept("anchor", min) && Accept("anchor", max)) {
    ChangeLayout([&] {
      anchorMin_ = min;
      anchorMax_ = max;
    });
  }
}

void CanvasPlacement::SetPivot(glm::vec2 pivot) {
  if (Accept("pivot", pivot)) ChangeLayout([&] { pivot_ = pivot; });
}

void CanvasPlacement::SetSizeDelta(glm::vec2 size) {
  if (Accept("size", size)) ChangeLayout([&] { sizeDelta_ = size; });
}

void CanvasPlacement::SetAnchoredPosition(glm::vec2 position) {
  if (!Accept("anchored position", position)) return;
  anchored_ = position;
  // From here on a first sync places the transform and does not read it back. On a driving canvas
  // the value is kept but moves nothing.
  anchoredSet_ = true;
  if (drivingCanvas()) return;
  CanvasRect parent = parentRect();
  Place(parent);
  SyncChildrenOf(*gameObject(), RectWithin(parent));
}

void CanvasPlacement::SetSize(glm::vec2 size) {
  if (!Accept("size", size)) return;
  // The size is the anchors' region plus the delta, so the missing difference goes onto the delta.
  // In a region 800 wide with a delta of -20 the width is 780; asking for 500 gives -20 + (500 -
  // 780) = -300, and 800 - 300 = 500.
  SetSizeDelta(sizeDelta_ + (size - RectWithin(parentRect()).size));
}

void CanvasPlacement::MoveRectTo(glm::vec2 lowerLeft) {
  if (!Accept("place", lowerLeft) || drivingCanvas()) return;
  const CanvasRect parent = parentRect();
  SyncWith(parent);
  // The lower-left corner lies pivot * size before the pivot, so the pivot belongs that far beyond
  // the wanted corner. For a corner at x = 10, a width of 100, a pivot of 0.5 and a reference of
  // 0, the anchored x is 60.
  const glm::vec2 want = lowerLeft + pivot_ * RectWithin(parent).size - AnchorReference(parent);
  // anchoredSet_ is asked as well, because a position merely read from the transform still has to
  // be marked as set.
  if (anchoredSet_ && want == anchored_) return;
  SetAnchoredPosition(want);
}

void CanvasPlacement::Awake() {
  if (!graphic_) graphic_ = gameObject()->GetComponent<CanvasGraphic>();
}

void CanvasPlacement::OnEnable() { CanvasLayoutGroup::Changed(gameObject()->parent()); }
void CanvasPlacement::OnDisable() { CanvasLayoutGroup::Changed(gameObject()->parent()); }

CanvasRoot* CanvasPlacement::canvas() const { return CanvasRoot::Of(gameObject()); }

glm::mat4 CanvasPlacement::localToCanvasMatrix() const {
  CanvasLayoutGroup::ArrangePending();
  return MatrixNow();
}

glm::mat4 CanvasPlacement::MatrixNow() const {
  CanvasRoot* root = canvas();
  const GameObject* top = root ? root->gameObject() : nullptr;
  glm::mat4 m(1.0f);
  // The walk stops below the canvas object, whose own transform stays out of canvas space. Without
  // a canvas it runs up to the topmost object.
  for (const GameObject* go = gameObject(); go && go != top; go = go->parent()) {
    // The sync comes before localMatrix() is read, since it may move the transform.
    if (auto* placement = go->GetComponent<CanvasPlacement>()) placement->SyncWith(placement->parentRect());
    m = go->transform().localMatrix() * m;
  }
  return m;
}

glm::vec2 CanvasPlacement::LocalToCanvas(glm::vec2 local) const {
  return glm::vec2(localToCanvasMatrix() * glm::vec4(local, 0.0f, 1.0f));
}

std::optional<glm::vec2> PlanePointOnRay(const glm::mat4& planeToSpace, const glm::vec3& origin, const glm::vec3& direction) {
  // The point (x, y, 0) is carried to at + along x + up y; the ray holds origin + direction t.
  // The three unknowns x, y, t solve [along up -direction] (x, y, t) = origin - at.
  const glm::vec3 along = glm::vec3(planeToSpace[0]), up = glm::vec3(planeToSpace[1]), at = glm::vec3(planeToSpace[3]);
  const glm::mat3 system(along, up, -direction);
  const float det = glm::determinant(system);
  // The determinant grows with the three lengths, so the limit is scaled by them and a tiny plane
  // passes as a large one does. The negated test also turns away NaN, for which every comparison
  // is false.
  const float size = glm::length(along) * glm::length(up) * glm::length(direction);
  if (!(std::abs(det) > 1e-6f * size)) return std::nullopt;  // edge-on, scaled to nothing, or not a number
  const glm::vec3 p = glm::inverse(system) * (origin - at);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  // Drops t without asking its sign. CanvasToLocal relies on that: its ray starts at z = 0, and
  // the element may lie on either side of it.
  return glm::vec2(p);
}

namespace {
bool InWorld(const CanvasRoot* root) { return root && !root->isScreenSpace(); }
}  // namespace

std::optional<glm::vec2> CanvasPlacement::CanvasToLocal(glm::vec2 canvasPoint) const {
  // Seen along the canvas's depth axis.
  return PlanePointOnRay(localToCanvasMatrix(), glm::vec3(canvasPoint, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::vec2 CanvasPlacement::LocalToScreen(glm::vec2 local) const {
  // The world branch reads the transform directly, so the groups have to arrange before it; the
  // other branch would get there through localToCanvasMatrix().
  CanvasLayoutGroup::ArrangePending();
  CanvasRoot* root = canvas();
  if (InWorld(root)) {
    glm::vec3 world = transform().TransformPoint(glm::vec3(local, 0.0f));
    Camera* camera = Camera::main();
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
  }
  glm::vec2 c = LocalToCanvas(local);
  return root ? root->CanvasToScreen(c) : c;
}

std::optional<glm::vec2> CanvasPlacement::ScreenToLocal(glm::vec2 screen) const {
  CanvasRoot* root = canvas();
  if (InWorld(root)) {
    Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    CanvasLayoutGroup::ArrangePending();
    Ray ray = camera->ScreenPointToRay(screen);
    return PlanePointOnRay(transform().localToWorldMatrix(), ray.origin, ray.direction);
  }
  // Without a canvas, screen and canvas points count as the same, as in LocalToScreen.
  return CanvasToLocal(root ? root->ScreenToCanvas(screen) : screen);
}

namespace {
void CornersOf(const CanvasRect& r, glm::vec2 (&out)[4]) {
  out[0] = r.position;
  out[1] = r.position + glm::vec2(r.size.x, 0);
  out[2] = r.position + r.size;
  out[3] = r.position + glm::vec2(0, r.size.y);
}
}  // namespace

CanvasRect CanvasPlacement::canvasRect() const {
  glm::vec2 corners[4];
  CornersOf(rect(), corners);
  glm::mat4 m = localToCanvasMatrix();
  // All four corners are needed because the element may be turned: a square of 100 by 100 turned
  // by 45 degrees fills about 141 by 141.
  for (glm::vec2& c : corners) c = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
  return CanvasRect::Around(corners, 4);
}

CanvasRect CanvasPlacement::screenRect() const {
  glm::vec2 corners[4];
  CornersOf(rect(), corners);
  for (glm::vec2& c : corners) c = LocalToScreen(c);
  return CanvasRect::Around(corners, 4);
}

// A document's copy takes the anchored position as it stands: the copy is placed by its own
// parent, and reading a template (in a loop that makes a list's entries) arranges nothing.
struct CanvasPlacementFields {
  static glm::vec2 AnchoredPosition(const CanvasPlacement& p) {
    if (!p.drivingCanvas()) p.SyncWith(p.parentRect());
    return p.anchored_;
  }
};

// Loading runs through the setters, so document values meet the same finite check and layout steps
// as values set in code.
TREVIK_REGISTER_COMPONENT(
    CanvasPlacement, "engine.CanvasPlacement",
    .Field("anchorMin", [](CanvasPlacement& p, const nlohmann::json& j) { p.SetAnchorMin(j.get<glm::vec2>()); },
           [](const CanvasPlacement& p) { return nlohmann::json(p.anchorMin()); })
    .Field("anchorMax", [](CanvasPlacement& p, const nlohmann::json& j) { p.SetAnchorMax(j.get<glm::vec2>()); },
           [](const CanvasPlacement& p) { return nlohmann::json(p.anchorMax()); })
    .Field("pivot", [](CanvasPlacement& p, const nlohmann::json& j) { p.SetPivot(j.get<glm::vec2>()); },
           [](const CanvasPlacement& p) { return nlohmann::json(p.pivot()); })
    .Field("sizeDelta", [](CanvasPlacement& p, const nlohmann::json& j) { p.SetSizeDelta(j.get<glm::vec2>()); },
           [](const CanvasPlacement& p) { return nlohmann::json(p.sizeDelta()); })
    .Field("anchoredPosition", [](CanvasPlacement& p, const nlohmann::json& j) { p.SetAnchoredPosition(j.get<glm::vec2>()); },
           [](const CanvasPlacement& p) { return nlohmann::json(CanvasPlacementFields::AnchoredPosition(p)); }));

}  // namespace engine
