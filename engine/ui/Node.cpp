/*
 * Implements the base UI object: its setters, the mapping of points between local, parent, screen
 * and root space, and the passing of changes to related objects and listeners. A change of
 * position or size stores the new values first, then tells the dependents through
 * NotifyDependents, whose ApplyRelations call the same setters on those objects, and then emits
 * the event. Going on or off the stage reaches an object through NotifyStage, which sets the flag
 * that onStage() reads. After Dispose() the setters and Emit return at once.
 */
#include "engine/ui/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/ui/Component.h"
#include "engine/ui/Root.h"

namespace engine::ui {
namespace {

struct Mat2 {
  float a, b, c, d;  // [a b; c d]
  glm::vec2 operator*(glm::vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
};

// Puts the rotation on the left of m, so m acts first. With 90 degrees and an identity m, (1, 0)
// becomes (0, 1), which is a clockwise turn where y points down.
Mat2 Rotated(float rotationDeg, Mat2 m) {
  const float r = rotationDeg * 3.14159265358979f / 180.0f;
  const float cr = std::cos(r), sr = std::sin(r);
  return {cr * m.a - sr * m.c, cr * m.b - sr * m.d, sr * m.a + cr * m.c, sr * m.b + cr * m.d};
}

// Scale acts first, then skew, then rotation. With no rotation, skewX 45 and scale (2, 3) the
// result is [2 3; 0 3], so (1, 1) maps to (5, 3). Changing the order would skew by unscaled
// lengths and give another shape.
Mat2 LocalMatrix(float rotationDeg, float skewX, float skewY, float sx, float sy) {
  const float r = rotationDeg * 3.14159265358979f / 180.0f;
  const float cr = std::cos(r), sr = std::sin(r);
  const float kx = std::tan(skewX * 3.14159265358979f / 180.0f);
  const float ky = std::tan(skewY * 3.14159265358979f / 180.0f);
  // R * K * S
  const float k00 = 1, k01 = kx, k10 = ky, k11 = 1;
  const float rk00 = cr * k00 - sr * k10, rk01 = cr * k01 - sr * k11;
  const float rk10 = sr * k00 + cr * k10, rk11 = sr * k01 + cr * k11;
  return {rk00 * sx, rk01 * sy, rk10 * sx, rk11 * sy};
}

// The object's local matrix: its combined transform (a, b, c, d maps (x, y) to
// (a x + c y, b x + d y)) when it has one, else skew and scale; then its rotation.
Mat2 MatrixOf(const Node& n) {
  if (const auto& t = n.transform()) return Rotated(n.rotation(), Mat2{t->a, t->c, t->b, t->d});
  return LocalMatrix(n.rotation(), n.skewX(), n.skewY(), n.scaleX(), n.scaleY());
}

// "%g" keeps six significant digits and drops trailing zeros: 100 prints as "100" and 1234567 as
// "1.23457e+06".
std::string FormatNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

Node::Node() = default;
Node::~Node() = default;

void Node::SetName(std::string name) {
  if (disposed_) return;
  name_ = std::move(name);
}

bool Node::onStage() const { return stageNotified_; }

// Root::Exists() is asked first, so the question alone does not go on to Root::Instance() when
// there is no root.
Root* Node::root() const { return onStage() && Root::Exists() ? Root::Instance() : nullptr; }

void Node::Dispose() {
  if (disposed_) return;
  // The parent may hold the only reference: the object lives until its disposal has ended.
  const auto keep = weak_from_this().lock();
  // The detach comes before the flag is set, because Emit does nothing once disposed_ is true and
  // handlers could not hear of the removal.
  if (parent_) parent_->RemoveChild(this);
  disposed_ = true;
  OnDisposed();
  // The lists are emptied but not destroyed, so a reference that Listener() gave out stays valid
  // while the object lives.
  for (auto& [type, list] : listeners_) list->Clear();
  ClearRelations();
  dependents_.clear();
  userData.reset();
}

void Node::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);
}

void Node::SetXY(float x, float y) {
  // The comparison is exact: setting the position it already has tells nobody, which also ends a
  // chain of relations that has nothing left to move.
  if (disposed_ || (x == x_ && y == y_)) return;
  glm::vec2 d{x - x_, y - y_};
  x_ = x;
  y_ = y;
  NotifyDependents(d, {0, 0});
  if (HasListeners(EventType::PositionChanged)) Emit(EventType::PositionChanged);
}

void Node::SetZ(float z) {
  if (disposed_ || z == z_) return;
  z_ = z;
  if (HasListeners(EventType::PositionChanged)) Emit(EventType::PositionChanged);
}

void Node::SetPosition(float x, float y, float z) {
  if (disposed_) return;
  const bool depth = z != z_;
  // The depth is stored before SetXY so that a handler of its event sees the whole new position.
  // One call emits at most one PositionChanged of its own: from SetXY when x or y moved, else from
  // the line below for depth alone.
  z_ = z;
  const bool plane = x != x_ || y != y_;
  SetXY(x, y);  // emits the change when x or y moved
  if (depth && !plane && HasListeners(EventType::PositionChanged)) Emit(EventType::PositionChanged);
}

void Node::SetSize(float w, float h, bool ignorePivot) {
  if (disposed_) return;
  w = std::max(w, 0.0f);
  h = std::max(h, 0.0f);
  if (w == width_ && h == height_) return;
  glm::vec2 d{w - width_, h - height_};
  // Keeps the pivot point where it was in the parent. With pivotX 0.5, growing from 100 to 140
  // wide moves x by -20: the pivot was at x + 50 and is now at (x - 20) + 70. An anchored pivot
  // needs no shift, since x and y already are its place.
  if (!ignorePivot && !pivotAsAnchor_ && (pivotX_ != 0 || pivotY_ != 0)) {
    x_ -= pivotX_ * d.x;
    y_ -= pivotY_ * d.y;
  }
  width_ = w;
  height_ = h;
  OnSizeChanged();
  NotifyDependents({0, 0}, d);
  if (HasListeners(EventType::SizeChanged)) Emit(EventType::SizeChanged);
}

void Node::SetScale(float sx, float sy) {
  if (disposed_) return;
  scaleX_ = sx;
  scaleY_ = sy;
}

void Node::SetPivot(float px, float py, bool asAnchor) {
  if (disposed_) return;
  pivotX_ = px;
  pivotY_ = py;
  pivotAsAnchor_ = asAnchor;
}

void Node::SetRotation(float degrees) {
  if (disposed_) return;
  rotation_ = degrees;
}

void Node::SetSkew(float sx, float sy) {
  if (disposed_) return;
  skewX_ = sx;
  skewY_ = sy;
  // Any call ends the combined transform, even one that sets the skew it already had; scale and
  // skew then count again.
  transform_.reset();
}

void Node::SetTransform(float a, float b, float c, float d) {
  if (disposed_) return;
  transform_ = Transform2D{a, b, c, d};
}

void Node::SetBlendMode(BlendMode mode) {
  if (disposed_) return;
  blendMode_ = mode;
}

void Node::Center() {
  if (disposed_) return;
  Root* r = Root::Instance();
  glm::vec2 c{r->width() / 2, r->height() / 2};
  // Without a parent, or directly under the root, root units serve as they are; deeper down the
  // centre must first be taken into the parent's space.
  if (parent_ && parent_ != r) c = parent_->RootToLocal(c);
  float nx = c.x - width_ / 2, ny = c.y - height_ / 2;
  // With an anchored pivot x and y name the pivot, not the corner. For a width of 100, pivotX 0.5
  // and a centre at 500, the corner is 450 and the x to set is 500.
  if (pivotAsAnchor_) {
    nx += pivotX_ * width_;
    ny += pivotY_ * height_;
  }
  SetXY(nx, ny);
}

void Node::MakeFullScreen() {
  Root* r = Root::Instance();
  SetSize(r->width(), r->height());
}

void Node::SetAlpha(float a) {
  if (disposed_) return;
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

void Node::SetVisible(bool v) {
  if (disposed_) return;
  visible_ = v;
}

void Node::SetTouchable(bool v) {
  if (disposed_) return;
  touchable_ = v;
}

void Node::SetGrayed(bool v) {
  if (disposed_) return;
  grayed_ = v;
}

void Node::SetEnabled(bool v) {
  if (disposed_) return;
  // Both flags are overwritten, so enabling also clears a gray set earlier through SetGrayed.
  grayed_ = !v;
  touchable_ = v;
}

void Node::SetColor(Color c) {
  if (disposed_) return;
  color_ = c;
}

void Node::SetSortingOrder(int order) {
  if (disposed_ || order == sortingOrder_) return;
  if (parent_) parent_->SettleOrder();  // the batch placed by the orders it was added with
  sortingOrder_ = order;
  if (parent_) parent_->ChildOrderChanged();
}

void Node::SetDraggable(bool v) {
  if (disposed_) return;
  draggable_ = v;
}

void Node::SetCustomData(std::string data) {
  if (disposed_) return;
  customData_ = std::move(data);
}

Group* Node::group() const {
  auto g = group_.lock();
  return g ? static_cast<Group*>(g.get()) : nullptr;
}

void Node::SetGroup(Group* group) {
  if (disposed_) return;
  if (!group) {
    group_.reset();
    return;
  }
  group_ = group->weak_from_this();
}

void Node::SetDisplayPages(Controller* controller, std::vector<int> pages) {
  if (disposed_) return;
  displayController_ = controller;
  // The raw controller pointer is used only while this token lives, so a controller may go away
  // before the objects it shows.
  displayControllerAlive_ = controller ? controller->AliveToken() : std::weak_ptr<void>();
  displayPages_ = std::move(pages);
}

namespace {
bool LocallyShown(const Node& n, const std::weak_ptr<Node>& group, Controller* ctrl,
                  const std::weak_ptr<void>& ctrlAlive, const std::vector<int>& pages) {
  if (!n.visible()) return false;
  if (auto g = group.lock(); g && !g->visible()) return false;
  // Once the controller is gone its pages no longer count and the object shows by its other flags.
  // With a live controller an empty page list never matches, so the object stays hidden.
  if (ctrl && !ctrlAlive.expired()) {
    if (std::find(pages.begin(), pages.end(), ctrl->selectedIndex()) == pages.end()) return false;
  }
  return true;
}
}  // namespace

bool Node::IsVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!LocallyShown(*n, n->group_, n->displayController_, n->displayControllerAlive_, n->displayPages_)) {
      return false;
    }
  }
  return true;
}

bool Node::IsTouchableInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->touchable_) return false;
  }
  return true;
}

// ----- coordinates

glm::vec2 Node::LocalToParent(glm::vec2 p) const {
  // Points are taken relative to the pivot, turned and scaled, then set down at the pivot's place
  // in the parent. With width 100, pivotX 0.5, x 10 and scale 2, the pivot lies at 60 and local 0
  // maps to 60 + 2 * (0 - 50) = -40.
  const glm::vec2 pivot{pivotX_ * width_, pivotY_ * height_};
  const glm::vec2 origin = pivotAsAnchor_ ? glm::vec2{x_, y_} : glm::vec2{x_, y_} + pivot;
  const Mat2 m = MatrixOf(*this);
  return origin + m * (p - pivot);
}

glm::vec2 Node::ParentToLocal(glm::vec2 q) const {
  const glm::vec2 pivot{pivotX_ * width_, pivotY_ * height_};
  const glm::vec2 origin = pivotAsAnchor_ ? glm::vec2{x_, y_} : glm::vec2{x_, y_} + pivot;
  const Mat2 m = MatrixOf(*this);
  const float det = m.a * m.d - m.b * m.c;
  // A zero scale squeezes the object flat, so no inverse exists; the pivot stands for every point,
  // which avoids a division by zero.
  if (det == 0) return pivot;
  const Mat2 inv{m.d / det, -m.b / det, -m.c / det, m.a / det};
  return pivot + inv * (q - origin);
}

glm::vec2 Node::LocalToGlobal(glm::vec2 p) const {
  for (const Node* n = this; n; n = n->parent_) {
    p = n->LocalToParent(p);
    // The parent's offset for its children is added between the two spaces, before the parent's
    // own matrix applies in the next round.
    if (n->parent_) p += n->parent_->ChildOffset();
  }
  return p;
}

glm::vec2 Node::GlobalToLocal(glm::vec2 p) const {
  // The steps of LocalToGlobal must be undone in the opposite order, outermost object first, so
  // the chain is collected upward and then walked backward.
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->parent_) p -= (*it)->parent_->ChildOffset();
    p = (*it)->ParentToLocal(p);
  }
  return p;
}

glm::vec2 Node::LocalToRoot(glm::vec2 p) const {
  return Root::Instance()->GlobalToLocal(LocalToGlobal(p));
}

glm::vec2 Node::RootToLocal(glm::vec2 p) const {
  return GlobalToLocal(Root::Instance()->LocalToGlobal(p));
}

bool Node::ContainsGlobal(glm::vec2 global) const {
  glm::vec2 l = GlobalToLocal(global);
  // The right and bottom edges are outside, so a point on the border of two touching rectangles
  // belongs to one of them only; a zero width or height contains nothing.
  return l.x >= 0 && l.y >= 0 && l.x < width_ && l.y < height_;
}

// ----- relations

void Node::AddRelation(Node* target, RelationType type) {
  if (disposed_ || !target || target == this) return;
  for (auto& r : relations_) {
    if (r.target.lock().get() == target && r.type == type) return;
  }
  relations_.push_back({target->weak_from_this(), type});
  auto self = weak_from_this();
  // An object that no shared_ptr owns yet, as in its own constructor, has no weak reference to
  // give and is not listed for notices.
  if (self.expired()) return;
  // One entry per dependent is enough however many relation types it has, since ApplyRelations
  // goes through all of them at each notice; a second entry would apply every change twice.
  for (auto& d : target->dependents_) {
    if (d.lock().get() == this) return;
  }
  target->dependents_.push_back(self);
}

void Node::RemoveRelation(Node* target, RelationType type) {
  // Relations to dead targets go along with the named one. The target's dependents_ entry stays; a
  // later notice then finds no matching relation and changes nothing.
  std::erase_if(relations_, [&](const Relation& r) {
    auto t = r.target.lock();
    return !t || (t.get() == target && r.type == type);
  });
}

void Node::ClearRelations() { relations_.clear(); }

void Node::ApplyRelations(Node* target, glm::vec2 dPos, glm::vec2 dSize) {
  if (disposed_) return;
  // A child's coordinates are in its parent's space and move with it, so the parent's own move
  // must not be added. If the parent grows by 40 in width, a centred child moves by 20.
  const bool targetIsParent = target == parent_;
  // Walks a copy, because the setters below can run handlers that add or remove relations.
  for (auto& r : std::vector<Relation>(relations_)) {
    if (r.target.lock().get() != target) continue;
    switch (r.type) {
      case RelationType::Width: SetSize(width_ + dSize.x, height_, true); break;
      case RelationType::Height: SetSize(width_, height_ + dSize.y, true); break;
      case RelationType::Size: SetSize(width_ + dSize.x, height_ + dSize.y, true); break;
      case RelationType::CenterCenter:
        SetXY(x_ + dSize.x / 2 + (targetIsParent ? 0 : dPos.x), y_);
        break;
      case RelationType::MiddleMiddle:
        SetXY(x_, y_ + dSize.y / 2 + (targetIsParent ? 0 : dPos.y));
        break;
      case RelationType::Center:
        SetXY(x_ + dSize.x / 2 + (targetIsParent ? 0 : dPos.x),
              y_ + dSize.y / 2 + (targetIsParent ? 0 : dPos.y));
        break;
    }
  }
}

void Node::NotifyDependents(glm::vec2 dPos, glm::vec2 dSize) {
  if (dependents_.empty()) return;
  std::erase_if(dependents_, [](const std::weak_ptr<Node>& w) { return w.expired(); });
  // Also a copy: a dependent's handlers may change the list during the walk, and lock() keeps each
  // dependent alive while it is being updated.
  for (auto& w : std::vector<std::weak_ptr<Node>>(dependents_)) {
    if (auto d = w.lock()) d->ApplyRelations(this, dPos, dSize);
  }
}

// ----- events

EventListener& Node::Listener(EventType type) {
  for (auto& [t, l] : listeners_) {
    if (t == type) return *l;
  }
  // The listener sits behind a unique_ptr, so references given out earlier survive the growth of
  // the vector. Merely asking creates an entry, which is why HasListeners tests for handlers and
  // not for the entry.
  listeners_.emplace_back(type, std::make_unique<EventListener>());
  return *listeners_.back().second;
}

bool Node::HasListeners(EventType type) const {
  for (auto& [t, l] : listeners_) {
    if (t == type) return !l->empty();
  }
  return false;
}

void Node::Emit(EventContext& context) {
  if (disposed_) return;
  for (auto& [t, l] : listeners_) {
    if (t == context.type) {
      // Filled in only when unset, so a context already given a sender or initiator keeps it.
      if (!context.sender) context.sender = this;
      if (!context.initiator) context.initiator = this;
      l->Invoke(context);
      // Leaves right after the handlers ran: one of them may have asked for a new event type and
      // moved the vector's storage, so the loop must not go on.
      return;
    }
  }
}

void Node::Emit(EventType type) {
  EventContext c;
  c.type = type;
  Emit(c);
}

void Node::NotifyStage(bool added) {
  if (added) {
    if (stageNotified_) return;
    // The flag changes before the hook runs, so onStage() already gives the new answer in
    // handlers; the test above makes a repeated notice harmless.
    stageNotified_ = true;
    OnAddedToStage();
  } else {
    if (!stageNotified_) return;
    stageNotified_ = false;
    OnRemovedFromStage();
  }
}

void Node::OnAddedToStage() {
  if (HasListeners(EventType::AddedToStage)) Emit(EventType::AddedToStage);
}

void Node::OnRemovedFromStage() {
  if (HasListeners(EventType::RemovedFromStage)) Emit(EventType::RemovedFromStage);
}

std::string Node::CastMessage(const char* typeName) const {
  return std::string("cannot cast ") + KindName(kind()) + " \"" + name_ + "\" to " + typeName;
}

std::string Node::Describe() const {
  std::string s = KindName(kind());
  s += " \"" + name_ + "\"";
  s += " (" + FormatNumber(x_) + "," + FormatNumber(y_) + " " + FormatNumber(width_) + "x" +
       FormatNumber(height_) + ")";
  // Only what differs from the defaults is added, as in "a" (0,0 100x50) alpha=0.5 after the
  // kind's name.
  if (!visible_) s += " hidden";
  if (!touchable_) s += " untouchable";
  if (grayed_) s += " grayed";
  if (alpha_ != 1) s += " alpha=" + FormatNumber(alpha_);
  if (disposed_) s += " disposed";
  return s;
}

namespace {
void DumpInto(const Node& n, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += n.Describe();
  out += '\n';
  if (auto* c = dynamic_cast<const Component*>(&n)) {
    for (auto& child : c->children()) DumpInto(*child, depth + 1, out);
  }
}
}  // namespace

std::string Dump(const Node& node) {
  std::string out;
  DumpInto(node, 0, out);
  return out;
}

}  // namespace engine::ui
