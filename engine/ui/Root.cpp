/*
 * Runs the live UI: a root component that fills the screen and holds windows and popups, and a
 * stage that turns touches into events and drives the frame step. A touch passes through BeginOn,
 * TouchMove and EndTouch, which share the touch_ record; EndTouch decides whether it was a click,
 * and Bubble carries begin, end and click up the parents and then to the stage's listeners.
 * CanReach enforces the modal rules that AdjustModalLayer and ShowModalWait express through child
 * order. Creating the root also brings up the stage. Toolkit::Reset disposes the root but keeps
 * the stage, emptied of listeners and touch state.
 */
#include "engine/ui/Root.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Window.h"

namespace engine::ui {
namespace {
std::shared_ptr<Root>& RootSlot() {
  static std::shared_ptr<Root> root;
  return root;
}
// Kept outside Root so that contentScaleFactor() answers 1 without creating one; ApplyScreenSize
// and Toolkit::Reset write it.
float g_factor = 1;
// A function-local static exists from its first use, so OnReset can be called from static
// initialisers in other source files.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

// ----- Root

Root::Root() {
  name_ = "Root";
  SetOpaque(false);
}

Root* Root::Instance() {
  auto& slot = RootSlot();
  if (!slot) {
    // The slot is filled before the calls below, so code they run that asks for Instance() gets
    // this root instead of making a second one.
    slot = std::make_shared<Root>();
    Stage::Instance();  // the frame step runs from now on
    slot->NotifyStage(true);
    slot->ApplyScreenSize();
  }
  return slot.get();
}

bool Root::Exists() { return RootSlot() != nullptr; }

float Root::contentScaleFactor() { return g_factor; }

void Root::SetContentScaleFactor(float designWidth, float designHeight, ScreenMatchMode mode) {
  designWidth_ = designWidth;
  designHeight_ = designHeight;
  matchMode_ = mode;
  ApplyScreenSize();
}

// Sets the scale and the logical size together, so that scale times size equals the screen. With a
// 1000 x 600 design on a 2400 x 1200 screen, MatchWidthOrHeight takes min(2.4, 2) = 2, and the
// root becomes 1200 x 600 at scale 2: the design fits whole and the spare width goes to the root.
void Root::ApplyScreenSize() {
  const float sw = static_cast<float>(Settings::screen().width);
  const float sh = static_cast<float>(Settings::screen().height);
  float f = 1;
  if (designWidth_ > 0 && designHeight_ > 0) {
    switch (matchMode_) {
      case ScreenMatchMode::MatchWidthOrHeight: f = std::min(sw / designWidth_, sh / designHeight_); break;
      case ScreenMatchMode::MatchWidth: f = sw / designWidth_; break;
      case ScreenMatchMode::MatchHeight: f = sh / designHeight_; break;
    }
  }
  // Written as a negation so that NaN is caught as well as zero and negative factors; f divides
  // the screen size just below.
  if (!(f > 0)) f = 1;
  g_factor = f;
  SetScale(f, f);
  SetSize(sw / f, sh / f);
  if (modalWait_) modalWait_->SetSize(width(), height());
  if (modalLayer_) modalLayer_->DrawRect(width(), height(), 0, modalLayer_->lineColor(), modalLayer_->fillColor());
}

void Root::ShowWindow(Window* window) {
  if (!window || window->isDisposed() || isDisposed()) return;
  if (window->parent() == this) {
    BringToFront(window);
  } else {
    AddChild(window->shared_from_this());
  }
  AdjustModalLayer();
}

void Root::HideWindow(Window* window) {
  if (window) window->Hide();
}

void Root::HideWindowImmediately(Window* window) {
  if (window && window->parent() == this) RemoveChild(window);
}

void Root::CloseAllWindows() {
  // Walks a copy, because hiding a window removes it from children(); the copied pointers also
  // keep the windows alive during the loop.
  for (auto& c : std::vector<NodePtr>(children())) {
    if (auto* w = c->TryAs<Window>()) HideWindowImmediately(w);
  }
}

void Root::CloseAllExceptModals() {
  for (auto& c : std::vector<NodePtr>(children())) {
    if (auto* w = c->TryAs<Window>(); w && !w->modal()) HideWindowImmediately(w);
  }
}

// Later children lie on top, so the search runs from the back.
Window* Root::GetTopWindow() const {
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    if (auto* w = (*it)->TryAs<Window>()) return w;
  }
  return nullptr;
}

bool Root::hasModalWindow() const {
  for (auto& c : children()) {
    if (auto* w = c->TryAs<Window>(); w && w->modal()) return true;
  }
  return false;
}

// Makes the layer on first use but does not attach it; AdjustModalLayer puts it among the children
// when a modal window is present.
Graph* Root::modalLayer() {
  if (!modalLayer_) {
    modalLayer_ = std::make_shared<Graph>();
    modalLayer_->SetName("ModalLayer");
    Color c = Toolkit::config().modalLayerColor;
    modalLayer_->DrawRect(width(), height(), 0, c, c);
  }
  return modalLayer_.get();
}

// Keeps the layer directly beneath the topmost modal window, or off the root when there is none.
// CanReach relies on this position to block what lies below, so changes to child order have to end
// up here.
void Root::AdjustModalLayer() {
  if (adjusting_ || isDisposed()) return;
  // Moving the layer changes the root's children, which leads back here through OnChildrenChanged;
  // the flag makes that inner call return at once.
  adjusting_ = true;
  Window* top = nullptr;
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    if (auto* w = (*it)->TryAs<Window>(); w && w->modal()) {
      top = w;
      break;
    }
  }
  if (top) {
    Graph* layer = modalLayer();
    Color c = Toolkit::config().modalLayerColor;
    layer->DrawRect(width(), height(), 0, c, c);
    // Taken out first so that the window's index is counted without the layer. From [A, layer, W]
    // removal leaves [A, W]; W is at 1, and inserting there gives [A, layer, W] again.
    if (layer->parent() == this) RemoveChild(layer);
    // The layer shares the window's sorting order, so that ordering by it does not pull the two
    // apart.
    layer->SetSortingOrder(top->sortingOrder());
    AddChildAt(modalLayer_, GetChildIndex(top));
  } else if (modalLayer_ && modalLayer_->parent() == this) {
    RemoveChild(modalLayer_.get());
  }
  adjusting_ = false;
}

void Root::OnChildrenChanged() { AdjustModalLayer(); }

void Root::BringToFront(Window* window) {
  if (!window || window->parent() != this) return;
  SetChildIndex(window, numChildren() - 1);
  AdjustModalLayer();
}

void Root::ShowModalWait() {
  if (isDisposed()) return;
  // The waiting object is made once and reused, so a later change of the configured address has no
  // effect on it. With no address, or no object for it, an empty component stands in and still
  // blocks input, since CanReach only compares objects.
  if (!modalWait_) {
    const std::string& url = Toolkit::config().globalModalWaiting;
    if (!url.empty()) modalWait_ = Package::CreateObjectFromUrl(url);
    if (!modalWait_) modalWait_ = std::make_shared<Component>();
    modalWait_->SetName("ModalWaiting");
  }
  modalWait_->SetSize(width(), height());
  modalWait_->SetXY(0, 0);
  modalWait_->SetSortingOrder(INT_MAX);
  if (modalWait_->parent() != this) AddChild(modalWait_);
}

void Root::CloseModalWait() {
  if (modalWait_ && modalWait_->parent() == this) RemoveChild(modalWait_.get());
}

bool Root::modalWaiting() const { return modalWait_ && modalWait_->parent() == this; }

// Shows the popup on top and places it by the target, or in the middle of the root without one.
// Only the horizontal position is kept inside the root.
void Root::ShowPopup(Node* popup, Node* target, PopupDirection direction) {
  if (!popup || popup->isDisposed() || isDisposed()) return;
  NodePtr keep = popup->shared_from_this();
  if (popup->parent() != this) {
    AddChild(keep);
  } else {
    SetChildIndex(popup, numChildren() - 1);
  }
  if (target && !target->isDisposed()) {
    glm::vec2 below = target->LocalToRoot({0, target->height()});
    glm::vec2 above = target->LocalToRoot({0, 0}) - glm::vec2{0, popup->height()};
    glm::vec2 pos = below;
    // Auto goes up only if the popup overflows the bottom and fits above. In a root 640 high, a
    // target at y 600 with height 30 and a popup 100 high give 630 + 100 > 640 below and 500
    // above, so y is 500. Up is obeyed even when the popup leaves the top.
    if (direction == PopupDirection::Up ||
        (direction == PopupDirection::Auto && below.y + popup->height() > height() && above.y >= 0)) {
      pos = above;
    }
    // The left edge is checked last, so a popup wider than the root starts at 0 and overflows on
    // the right.
    if (pos.x + popup->width() > width()) pos.x = width() - popup->width();
    if (pos.x < 0) pos.x = 0;
    popup->SetXY(std::round(pos.x), std::round(pos.y));
  } else {
    popup->SetXY(std::round((width() - popup->width()) / 2), std::round((height() - popup->height()) / 2));
  }
  // Drops dead entries and any earlier entry of this popup, so that it is listed once, as the
  // latest.
  std::erase_if(popups_, [&](const std::weak_ptr<Node>& w) { return w.expired() || w.lock().get() == popup; });
  popups_.push_back(keep);
}

void Root::TogglePopup(Node* popup, Node* target, PopupDirection direction) {
  if (IsPopupShowing(popup)) {
    HidePopup(popup);
  } else {
    ShowPopup(popup, target, direction);
  }
}

// A null popup hides them all. The loop uses a copy of the list, and the entry goes before
// RemoveChild, so that code run by the removal no longer finds this popup listed.
void Root::HidePopup(Node* popup) {
  auto list = popups_;
  for (auto& w : list) {
    auto p = w.lock();
    if (!p || (popup && p.get() != popup)) continue;
    std::erase_if(popups_, [&](const std::weak_ptr<Node>& x) { return x.lock() == p; });
    if (p->parent() == this) RemoveChild(p.get());
  }
  std::erase_if(popups_, [](const std::weak_ptr<Node>& w) { return w.expired(); });
}

bool Root::hasAnyPopup() const {
  for (auto& w : popups_) {
    if (auto p = w.lock(); p && p->parent() == this) return true;
  }
  return false;
}

bool Root::IsPopupShowing(const Node* popup) const {
  for (auto& w : popups_) {
    if (auto p = w.lock(); p && p.get() == popup && p->parent() == this) return true;
  }
  return false;
}

// Closes the popups that do not contain the touched node; null, a touch on nothing, closes them
// all. Each popup is judged by its own subtree, so touching one closes another that lies beside
// it. Entries already taken off the root by other means are dropped here.
void Root::ClosePopupsOutside(Node* touched) {
  for (auto& w : std::vector<std::weak_ptr<Node>>(popups_)) {
    auto p = w.lock();
    if (!p) continue;
    if (p->parent() != this) {
      std::erase_if(popups_, [&](const std::weak_ptr<Node>& x) { return x.lock() == p; });
      continue;
    }
    bool inside = false;
    if (touched) {
      if (p.get() == touched) inside = true;
      if (auto* c = p->TryAs<Component>(); c && c->IsAncestorOf(touched)) inside = true;
    }
    if (!inside) HidePopup(p.get());
  }
}

void Root::Dispose() {
  if (isDisposed()) return;
  Component::Dispose();
  // The layer and the waiting object may be off the root at this moment, so they are disposed here
  // and not left to the children's disposal.
  if (modalLayer_) modalLayer_->Dispose();
  if (modalWait_) modalWait_->Dispose();
  popups_.clear();
}

// ----- Stage

Stage::Stage() = default;

Stage& Stage::Instance() {
  static std::unique_ptr<Stage> stage;
  if (!stage) {
    stage.reset(new Stage());
    PlayerLoop::stage(PlayerLoop::Stage::AfterUpdate).Connect([] { Stage::Instance().Update(); }).Release();
  }
  return *stage;
}

int Stage::width() const { return Settings::screen().width; }
int Stage::height() const { return Settings::screen().height; }

void Stage::SetSize(int width, int height) {
  Settings::screen().width = width;
  Settings::screen().height = height;
  // The root is resized before the listeners run, so they read the new sizes; a root is not
  // created just for this.
  if (Root::Exists()) Root::Instance()->ApplyScreenSize();
  onResized_.Invoke();
}

void Stage::Later(std::function<void()> action) { later_.push_back(std::move(action)); }

void Stage::Update() {
  // The queue is moved out first, so an action that calls Later queues for the next frame instead
  // of extending this loop.
  auto due = std::move(later_);
  later_.clear();
  for (auto& a : due) {
    // A throwing action is reported and the rest still run.
    try {
      a();
    } catch (...) {
      detail::ReportHandlerError(std::current_exception());
    }
  }
  // Unscaled time keeps timers, transitions and clips running when the game's time is slowed or
  // paused. Listeners come last and see this frame's results.
  const float dt = static_cast<float>(Time::unscaledDeltaTime());
  Timers::UpdateAll(dt);
  Transition::UpdateAll(dt);
  MovieClip::UpdateAll(dt);
  onUpdate_.Invoke();
}

// Tells whether input may go to the node: on stage, visible and touchable through its parents, and
// not blocked by modality. It does not test whether another node covers it, which is HitTest's
// part.
bool Stage::CanReach(const Node* node) const {
  if (!node || node->isDisposed() || !node->onStage() || !Root::Exists()) return false;
  Root* root = Root::Instance();
  if (node == root) return false;
  if (!node->IsVisibleInTree() || !node->IsTouchableInTree()) return false;
  const Node* top = node;
  while (top->parent() && top->parent() != root) top = top->parent();
  // While the waiting object is up, only it and its descendants can be reached.
  if (root->modalWaiting() && top != root->modalWaitingObject()) return false;
  Graph* layer = root->modalLayer_.get();
  // With root children [A, layer, W, P], A is below the layer and blocked, while W and P stay
  // reachable.
  if (layer && layer->parent() == root && root->GetChildIndex(top) < root->GetChildIndex(layer)) return false;
  return true;
}

namespace {
bool ShownHere(const Node& n) {
  if (!n.visible()) return false;
  if (auto* g = n.group(); g && !g->visible()) return false;
  return true;
}

// Finds the topmost node at the point, depth first and front to back. An untouchable or hidden
// node takes its whole subtree out. Children are tried before the component's own bounds, so
// without a scroll pane a child sticking out of its parent can still be hit.
Node* HitNode(Node* n, glm::vec2 g) {
  if (!ShownHere(*n) || !n->touchable()) return nullptr;
  if (n->kind() == Kind::Group) return nullptr;
  if (auto* c = n->TryAs<Component>()) {
    if (c->scrollPane() && !c->ViewContainsGlobal(g)) return nullptr;  // the view clips its content
    Node* hole = c->hitHole();
    // A point in the hole ends the search of this component, children included, so the touch falls
    // through to what lies behind.
    if (hole && hole->parent() == c && hole->visible() && hole->ContainsGlobal(g)) return nullptr;
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (it->get() == hole || !(*it)->IsVisibleInTree()) continue;
      if (Node* hit = HitNode(it->get(), g)) return hit;
    }
    // A component that is not opaque yields to what is behind it where no child is hit; the root
    // itself is not a target.
    if (n->kind() != Kind::Root && c->opaque() && n->ContainsGlobal(g)) return n;
    return nullptr;
  }
  return n->ContainsGlobal(g) ? n : nullptr;
}
}  // namespace

Node* Stage::HitTest(glm::vec2 global) const {
  if (!Root::Exists()) return nullptr;
  return HitNode(Root::Instance(), global);
}

// Sends the event to the initiator and its parents, then to the stage's listeners unless a handler
// stops it.
void Stage::Bubble(Node* initiator, EventType type, EventContext& context) {
  context.type = type;
  context.initiator = initiator;
  // The path is fixed and held by shared pointers beforehand, so handlers may move or remove nodes
  // without breaking the walk.
  std::vector<NodePtr> chain;
  for (Node* n = initiator; n; n = n->parent()) chain.push_back(n->shared_from_this());
  Node* previous = nullptr;
  for (auto& n : chain) {
    if (n->isDisposed()) continue;
    if (type == EventType::Click) {
      // Built-in button and list behaviour comes before the node's own handlers, which therefore
      // see its result. The list needs the direct child the click came through, which is what
      // previous holds.
      if (auto* b = n->TryAs<Button>()) b->HandleClick();
      if (auto* l = n->TryAs<List>(); l && previous && previous->parent() == l) {
        l->HandleItemClick(previous, context);
        if (context.isPropagationStopped()) return;
      }
    }
    previous = n.get();
    context.sender = n.get();
    n->Emit(context);
    // The capture request is cleared after each node so that it counts for the node whose handler
    // made it, and it takes effect only during TouchBegin.
    if (context.capture_) {
      context.capture_ = false;
      if (type == EventType::TouchBegin && touch_.active) touch_.captures.push_back(n);
    }
    if (context.isPropagationStopped()) return;
  }
  context.sender = nullptr;
  switch (type) {
    case EventType::Click: onClick_.Invoke(context); break;
    case EventType::TouchBegin: onTouchBegin_.Invoke(context); break;
    case EventType::TouchEnd: onTouchEnd_.Invoke(context); break;
    default: break;
  }
}

void Stage::BeginOn(Node* target, glm::vec2 position) {
  Root* root = Root::Instance();
  root->ClosePopupsOutside(target);
  if (target && Toolkit::config().bringWindowToFrontOnClick) {
    Node* top = target;
    while (top->parent() && top->parent() != root) top = top->parent();
    if (auto* w = top->TryAs<Window>(); w && w->parent() == root) root->BringToFront(w);
  }
  touch_ = Touch{};
  touch_.active = true;
  touch_.position = touch_.begin = position;
  if (target) touch_.target = target->weak_from_this();
  // Lets EndTouch tell a touch on empty space, which still gives a stage click, from one whose
  // target has since gone, which gives none.
  touch_.hadTarget = target != nullptr;
  for (Node* n = target; n && n != root; n = n->parent()) touch_.path.emplace_back(n->weak_from_this(), false);
  for (Node* n = target; n; n = n->parent()) {
    // Only the nearest scroll pane that accepts touch follows the finger.
    if (auto* c = n->TryAs<Component>(); c && c->scrollPane() && c->scrollPane()->touchEffect()) {
      touch_.scroller = std::static_pointer_cast<Component>(c->shared_from_this());
      c->scrollPane()->DragBegin(position);
      break;
    }
  }
  EventContext c;
  c.position = position;
  // The touch_ record is complete by now, as Bubble adds captures to it and handlers may end the
  // touch.
  if (target && !target->isDisposed()) {
    Bubble(target, EventType::TouchBegin, c);
  } else {
    c.type = EventType::TouchBegin;
    onTouchBegin_.Invoke(c);
  }
}

bool Stage::Tap(Node* target) {
  if (!TouchBegin(target)) return false;
  TouchEnd();
  return true;
}

Node* Stage::TapAt(glm::vec2 global) {
  Node* hit = TouchBeginAt(global);
  auto keep = hit ? hit->weak_from_this() : std::weak_ptr<Node>();
  TouchEnd();
  return keep.lock().get();
}

// Touches the node at its centre without a hit test, so a node covered by a sibling can still be
// touched.
bool Stage::TouchBegin(Node* target) {
  if (!CanReach(target)) return false;
  BeginOn(target, target->LocalToGlobal({target->width() / 2, target->height() / 2}));
  return true;
}

// A blocked hit gives null; the search does not go on to something reachable behind it.
Node* Stage::TouchTargetAt(glm::vec2 global) const {
  Node* hit = HitTest(global);
  return hit && CanReach(hit) ? hit : nullptr;
}

Node* Stage::TouchBeginAt(glm::vec2 global) {
  Node* hit = TouchTargetAt(global);
  BeginOn(hit, global);
  return hit;
}

void Stage::TouchMove(glm::vec2 global) {
  if (!touch_.active) return;
  const glm::vec2 old = touch_.position;
  touch_.position = global;
  auto target = touch_.target.lock();
  const bool onTarget = target && !target->isDisposed();
  if (onTarget) {
    if (auto sc = touch_.scroller.lock(); sc && sc->scrollPane()) {
      if (sc->scrollPane()->DragMove(global)) touch_.scrolled = true;
    }
    EventContext c;
    c.type = EventType::TouchMove;
    c.position = global;
    target->Emit(c);
  }
  const auto captures = touch_.captures;  // a handler may end the touch
  for (const auto& weak : captures) {
    auto n = weak.lock();
    if (!n || n->isDisposed() || n == target) continue;
    EventContext m;
    m.type = EventType::TouchMove;
    m.position = global;
    m.sender = n.get();
    m.initiator = target.get();
    n->Emit(m);
  }
  if (!onTarget || !touch_.active) return;
  // Recomputed on each move, so a finger that leaves and comes back can still click.
  touch_.rolledOut = !target->ContainsGlobal(global);
  // Each object of the path that the finger left or came back to, the touched one first; a
  // handler may end the touch or take objects away.
  const auto path = touch_.path;
  for (std::size_t i = 0; i < path.size() && touch_.active; ++i) {
    auto n = path[i].first.lock();
    if (!n || n->isDisposed()) continue;
    const bool out = !n->ContainsGlobal(global);
    if (out == path[i].second) continue;
    // A handler may have started another touch with a new path. Comparing ownership both ways
    // shows whether this slot still refers to the same object before its flag is written.
    const bool samePath = i < touch_.path.size() && !touch_.path[i].first.owner_before(path[i].first) &&
                          !path[i].first.owner_before(touch_.path[i].first);
    if (samePath) touch_.path[i].second = out;
    n->Emit(out ? EventType::RollOut : EventType::RollOver);
  }
  if (!touch_.active) return;
  // Scrolling and dragging exclude each other: once the pane has scrolled, no drag starts.
  // Otherwise the nearest draggable node, the target or a parent, is taken.
  if (!touch_.dragging && !touch_.scrolled) {
    Node* d = target.get();
    while (d && !d->draggable()) d = d->parent();
    const glm::vec2 moved = global - touch_.begin;
    if (d && std::hypot(moved.x, moved.y) > kDragThreshold) {
      touch_.dragging = true;
      touch_.dragged = d->weak_from_this();
      EventContext s;
      s.type = EventType::DragStart;
      s.position = global;
      d->Emit(s);
    }
  }
  if (touch_.dragging) {
    auto d = touch_.dragged.lock();
    if (!d || d->isDisposed()) return;
    // Both points are converted to the parent's space, so the node keeps pace with the finger
    // under scaling: in a parent at scale 2, a 20 unit move shifts it by 10.
    glm::vec2 a = d->parent() ? d->parent()->GlobalToLocal(old) : old;
    glm::vec2 b = d->parent() ? d->parent()->GlobalToLocal(global) : global;
    d->SetXY(d->x() + (b.x - a.x), d->y() + (b.y - a.y));
    EventContext m;
    m.type = EventType::DragMove;
    m.position = global;
    d->Emit(m);
  }
}

void Stage::TouchEnd() { EndTouch(false); }

void Stage::TouchCancel() { EndTouch(true); }

// Finishes the touch in a fixed order: scroll end, TouchEnd, then either DragEnd or a click. A
// drag, scroll, roll-out or cancel gives no click.
void Stage::EndTouch(bool cancelled) {
  if (!touch_.active) return;
  // Works from a copy with the touch already inactive, so a handler can call TouchEnd harmlessly
  // or begin a new touch that this one does not overwrite.
  Touch t = touch_;
  touch_.active = false;
  if (auto sc = t.scroller.lock(); sc && sc->scrollPane()) sc->scrollPane()->DragEnd();
  auto target = t.target.lock();
  EventContext c;
  c.position = t.position;
  c.cancelled = cancelled;
  if (target && !target->isDisposed()) {
    Bubble(target.get(), EventType::TouchEnd, c);
  } else {
    c.type = EventType::TouchEnd;
    onTouchEnd_.Invoke(c);
  }
  // The capturing objects that the end did not bubble through get it too.
  for (const auto& weak : t.captures) {
    auto n = weak.lock();
    if (!n || n->isDisposed()) continue;
    bool reached = false;
    if (target && !target->isDisposed()) {
      for (Node* up = target.get(); up && !reached; up = up->parent()) reached = up == n.get();
    }
    if (reached) continue;
    EventContext e;
    e.type = EventType::TouchEnd;
    e.position = t.position;
    e.cancelled = cancelled;
    e.sender = n.get();
    e.initiator = target.get();
    n->Emit(e);
  }
  if (t.dragging) {
    if (auto d = t.dragged.lock(); d && !d->isDisposed()) {
      EventContext e;
      e.type = EventType::DragEnd;
      e.position = t.position;
      e.cancelled = cancelled;
      d->Emit(e);
    }
    return;
  }
  if (cancelled || t.rolledOut || t.scrolled) return;
  EventContext k;
  k.position = t.position;
  if (!t.hadTarget) {
    k.type = EventType::Click;
    onClick_.Invoke(k);
    return;
  }
  if (!target || target->isDisposed()) return;
  const double now = Time::realtimeSinceStartup();
  // The gap is measured from the previous click, not the first, so three quick clicks on one node
  // give tapCount 1, 2 and 3; another node or a longer pause starts again at 1.
  if (lastClick_.lock() == target && lastClickTime_ >= 0 && now - lastClickTime_ <= kDoubleTapSeconds) {
    ++lastTapCount_;
  } else {
    lastTapCount_ = 1;
  }
  lastClick_ = target;
  lastClickTime_ = now;
  k.tapCount = lastTapCount_;
  Bubble(target.get(), EventType::Click, k);
}

bool Stage::ClickLink(RichTextField* field, const std::string& target) {
  if (!CanReach(field)) return false;
  bool found = false;
  for (auto& l : field->links()) found = found || l.target == target;
  if (!found) return false;
  EventContext c;
  c.type = EventType::ClickLink;
  c.data = target;
  c.position = field->LocalToGlobal({field->width() / 2, field->height() / 2});
  field->Emit(c);
  return true;
}

// Replaces the field's whole text instead of appending. The limit counts decoded characters, so a
// multi-byte one is not cut in half: with a limit of 3, "añbc" becomes "añb".
bool Stage::TypeText(InputTextField* field, std::string text) {
  if (!CanReach(field) || !field->editable()) return false;
  if (field->maxLength() > 0) {
    auto chars = text::DecodeUtf8(text);
    if (chars.size() > static_cast<size_t>(field->maxLength())) {
      chars.resize(static_cast<size_t>(field->maxLength()));
      text = text::EncodeUtf8(chars);
    }
  }
  field->SetText(std::move(text));
  field->Emit(EventType::Changed);
  return true;
}

bool Stage::Submit(InputTextField* field) {
  if (!CanReach(field)) return false;
  field->Emit(EventType::Submit);
  return true;
}

// ----- Toolkit

UIConfig& Toolkit::config() {
  static UIConfig config;
  return config;
}

void Toolkit::Reset() {
  if (auto& slot = RootSlot()) {
    // Disposed while still in the slot, so code run by the disposal that asks for the root gets
    // this one and does not create another. Objects go before the packages they were built from.
    slot->Dispose();
    slot.reset();
  }
  g_factor = 1;
  Package::RemoveAll();
  ObjectFactory::Clear();
  Loader::SetBuiltInImageResolver({});
  Loader::SetWebPictureResolver({});
  config() = UIConfig{};
  TextMetrics::Reset();
  Stage& s = Stage::Instance();
  s.onResized_.Clear();
  s.onUpdate_.Clear();
  s.onClick_.Clear();
  s.onTouchBegin_.Clear();
  s.onTouchEnd_.Clear();
  s.later_.clear();
  s.touch_ = Stage::Touch{};
  s.lastClick_.reset();
  s.lastClickTime_ = -1;
  s.lastTapCount_ = 0;
  Timers::Instance().RemoveAll();
  // Hooks run last, on the cleared state, and stay registered for later resets.
  for (auto& h : ResetHooks()) h();
}

void Toolkit::OnReset(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

}  // namespace engine::ui

// At quit the UI goes with the scenes: objects, packages and bindings are released.
TREVIK_ON_QUIT(ReleaseUiToolkit, 0) { engine::ui::Toolkit::Reset(); }
