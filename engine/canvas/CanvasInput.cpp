/*
 * Turns touches into pointer events on canvas objects. The receiver hands a new touch to the input
 * enabled last, which hit-tests it, fixes the handlers for press, release, click and drag, and
 * follows the pointer by its id until it is released or cancelled. Handlers may change components
 * or end pointers while an event is delivered, so objects are held by Ref and a pointer is looked
 * up again after handlers have run.
 */
#include "engine/canvas/CanvasInput.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchRouting.h"

namespace engine {
namespace {

// The enabled inputs in the order they were enabled; the last one is current.
std::vector<CanvasInput*>& Enabled() {
  static std::vector<CanvasInput*> list;
  return list;
}

// The canvas's place in the touch routing: a touch that begins goes to the current input, and
// its moves and end to the input that took it.
class CanvasTouchReceiver final : public input::TouchReceiver {
 public:
  bool TouchBegan(const input::Touch& touch) override {
    // Drops an entry left under the same finger id, so a touch that is refused now cannot send its
    // moves to an earlier taker.
    takers_.erase(touch.fingerId);
    CanvasInput* in = CanvasInput::current();
    if (!in || !in->PointerDown(touch.fingerId, touch.position)) return false;
    // Held as a Ref: if the input is destroyed during the touch, Taker returns null and the
    // remaining events go nowhere.
    takers_[touch.fingerId] = in;
    return true;
  }
  void TouchMoved(const input::Touch& touch) override {
    if (CanvasInput* in = Taker(touch.fingerId)) in->PointerMove(touch.fingerId, touch.position);
  }
  void TouchEnded(const input::Touch& touch) override {
    CanvasInput* in = Taker(touch.fingerId);
    // Removed before PointerUp runs handlers, so the finger id is already free while they run.
    takers_.erase(touch.fingerId);
    if (in) in->PointerUp(touch.fingerId, touch.position);
  }
  void TouchCancelled(const input::Touch& touch) override {
    CanvasInput* in = Taker(touch.fingerId);
    takers_.erase(touch.fingerId);
    if (in) in->PointerCancel(touch.fingerId);
  }

 private:
  CanvasInput* Taker(int id) const {
    auto it = takers_.find(id);
    return it == takers_.end() ? nullptr : it->second.get();
  }
  std::map<int, Ref<CanvasInput>> takers_;
};

CanvasTouchReceiver& Receiver() {
  static CanvasTouchReceiver receiver;
  return receiver;
}

// ----- hit test

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// The walk carries each object's matrix into canvas space, and takes the point of a graphic's
// plane that is drawn at the touch, seen along the canvas's depth (PlanePointOnRay): the
// same rule as the placements' point conversions, for an object flattened in depth, turned,
// mirrored or under such a parent alike.
struct HitWalk {
  CanvasRoot* canvas;
  CanvasHit* out;
  glm::vec3 origin;  // the touch in canvas space

  // The object's subtree, topmost first: later children before earlier ones, children before
  // the object itself. `toCanvas` is the object's matrix into canvas space.
  bool Visit(GameObject& go, const glm::mat4& toCanvas, const CanvasRect& rect, bool hasRect, CanvasGraphic* graphic) {
    const auto& children = go.children();
    // Counts down without letting the unsigned index pass below zero: the test comes before the
    // decrement, so an empty list ends at once.
    for (size_t i = children.size(); i-- > 0;) {
      if (Child(*children[i], toCanvas, rect)) return true;
    }
    // Only the object itself is ruled out here. Its children were tried above, so they can be hit
    // even when it has no graphic or is no raycast target.
    if (!graphic || !hasRect || !graphic->enabled() || !graphic->raycastTarget) return false;
    std::optional<glm::vec2> p = PlanePointOnRay(toCanvas, origin, glm::vec3(0.0f, 0.0f, 1.0f));
    if (!p || !rect.Contains(*p)) return false;  // drawn edge-on or elsewhere
    *out = CanvasHit{graphic, canvas, *p};
    return true;
  }

  // Adds one object's local matrix to the walk and visits its subtree; an inactive object hides
  // all that is below it.
  bool Child(GameObject& go, const glm::mat4& parentToCanvas, const CanvasRect& parentRect) {
    if (!go.activeSelf()) return false;
    CanvasPlacement* placement = nullptr;
    for (const auto& c : go.components()) {
      const Component& component = *c;
      if (typeid(component) == typeid(CanvasPlacement)) {  // a final class: no cast needed
        placement = static_cast<CanvasPlacement*>(c.get());
        break;
      }
    }
    // An object without a placement keeps this default rectangle: it cannot be hit itself, but its
    // children are placed within it.
    CanvasRect rect;
    CanvasGraphic* graphic = nullptr;
    if (placement) {
      // Comes before the local matrix is read below, so the matrix reflects the position within
      // the parent's rectangle.
      placement->SyncPosition(parentRect);  // under an outermost canvas: never a canvas's own
      rect = placement->RectWithin(parentRect);
      graphic = placement->graphic();
    }
    const glm::mat4 toCanvas = parentToCanvas * go.transform().localMatrix();
    if (!Finite(toCanvas)) return false;
    return Visit(go, toCanvas, rect, placement != nullptr, graphic);
  }
};

// Position in the hierarchy of the loaded scenes: the root's index, then sibling indices.
std::vector<int> HierarchyPath(const GameObject* go, const std::vector<GameObject*>& roots) {
  std::vector<int> path;
  for (; go->parent(); go = go->parent()) path.push_back(go->transform().GetSiblingIndex());
  auto it = std::find(roots.begin(), roots.end(), go);
  path.push_back(static_cast<int>(it - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

// The canvases a touch can hit, topmost first.
std::vector<CanvasRoot*> HitCanvases() {
  std::vector<CanvasRoot*> list;
  for (CanvasRoot* c : CanvasRoot::enabledCanvases()) {
    if (c->isActiveAndEnabled() && c->isScreenSpace() && c->isOutermost()) list.push_back(c);
  }
  // The roots and paths are needed only to order canvases among each other, so none or one is
  // returned at once.
  if (list.size() < 2) return list;
  std::vector<GameObject*> roots = World::AllRoots();
  std::vector<std::pair<CanvasRoot*, std::vector<int>>> keyed;
  for (CanvasRoot* c : list) keyed.emplace_back(c, HierarchyPath(c->gameObject(), roots));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // The higher sorting order comes first; the hierarchy decides only between equal orders.
    if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder > b.first->sortingOrder;
    return a.second > b.second;  // later in the hierarchy above
  });
  for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].first;
  return list;
}

// ----- delivery

bool TakesAnyDrag(const CanvasPointerHandler& h) {
  return h.TakesPointer(PointerEventKind::DragBegin) || h.TakesPointer(PointerEventKind::Drag) ||
         h.TakesPointer(PointerEventKind::DragEnd);
}

template <class Takes>
GameObject* FindUp(GameObject* from, Takes takes) {
  for (GameObject* go = from; go; go = go->parent()) {
    for (const auto& c : go->components()) {
      if (!c->isActiveAndEnabled()) continue;
      auto* h = dynamic_cast<CanvasPointerHandler*>(c.get());
      if (h && takes(*h)) return go;
    }
  }
  return nullptr;
}

}  // namespace

GameObject* CanvasHit::object() const { return graphic ? graphic->gameObject() : nullptr; }

void CanvasPointerHandler::OnPointerEvent(const PointerData& data) {
  switch (data.kind) {
    case PointerEventKind::Enter: return OnPointerEnter(data);
    case PointerEventKind::Exit: return OnPointerExit(data);
    case PointerEventKind::Press: return OnPointerPress(data);
    case PointerEventKind::Release: return OnPointerRelease(data);
    case PointerEventKind::Click: return OnPointerClick(data);
    case PointerEventKind::DragBegin: return OnDragBegin(data);
    case PointerEventKind::Drag: return OnDrag(data);
    case PointerEventKind::DragEnd: return OnDragEnd(data);
  }
}

// Lets a child's touch reach a handler on its parent: a label inside a button finds the button.
GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind) {
  return FindUp(from, [kind](const CanvasPointerHandler& h) { return h.TakesPointer(kind); });
}

// Sends the event to the handlers of this one object only; finding the right ancestor is left to
// the caller. A null target is ignored, which lets callers pass a Ref whose object is gone.
void DeliverPointerEvent(GameObject* target, const PointerData& data) {
  if (!target) return;
  // The handlers first: a handler may add or remove components.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    auto* h = dynamic_cast<CanvasPointerHandler*>(c.get());
    if (h && c->isActiveAndEnabled() && h->TakesPointer(data.kind)) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.get();
    // An earlier handler may have destroyed or disabled this one since the list was made.
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      dynamic_cast<CanvasPointerHandler*>(c)->OnPointerEvent(data);
    } catch (...) {
      // Caught for each handler, so one that throws does not keep the event from the others.
      Log::Exception(std::current_exception());
    }
  }
}

CanvasInput* CanvasInput::current() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.back();
}

void CanvasInput::OnEnable() {
  input::TouchRouting::SetCanvasReceiver(&Receiver());
  auto& list = Enabled();
  // Removed before it is added, so an input stands in the list once and enabling it again makes it
  // current.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

void CanvasInput::OnDisable() {
  // The ids are copied first, because PointerCancel erases from pointers_ and would upset a loop
  // over the map itself.
  std::vector<int> ids;
  for (auto& [id, p] : pointers_) ids.push_back(id);
  for (int id : ids) PointerCancel(id);
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

CanvasHit CanvasInput::HitTest(glm::vec2 screen) {
  // Pending layouts are settled first, so the walk tests elements where they now belong.
  CanvasLayoutGroup::ArrangePending();
  CanvasHit hit;
  for (CanvasRoot* canvas : HitCanvases()) {
    HitWalk walk{canvas, &hit, glm::vec3(canvas->ScreenToCanvas(screen), 0.0f)};
    GameObject& root = *canvas->gameObject();
    CanvasGraphic* graphic = root.GetComponent<CanvasGraphic>();
    // The walk starts in the canvas's own space, so the root's matrix is the identity and its
    // transform is not applied. The first canvas with a hit wins, and those below it are not
    // tried.
    if (walk.Visit(root, glm::mat4(1.0f), canvas->rect(), true, graphic)) return hit;
  }
  return hit;
}

namespace {
// Copies the pointer's running data and fills in what differs for each event, so handlers get a
// snapshot that stays the same if the pointer changes or ends meanwhile.
PointerData DataOf(const PointerData& base, PointerEventKind kind, GameObject* hovered, GameObject* pressed,
                   CanvasRoot* canvas) {
  PointerData d = base;
  d.kind = kind;
  d.hit = hovered;
  d.pressed = pressed;
  d.canvas = canvas;
  return d;
}
}  // namespace

bool CanvasInput::PointerDown(int id, glm::vec2 screen) {
  // A second press under an id still in use ends the first one as cancelled, so its handlers get
  // their release and exit.
  if (HasPointer(id)) PointerCancel(id);
  CanvasHit hit = HitTest(screen);
  // Returning false leaves the touch untaken by the canvas. A hit on a graphic takes it even when
  // no handler is found.
  if (!hit) return false;
  GameObject* object = hit.object();
  Pointer p;
  p.data.pointerId = id;
  p.data.position = p.data.pressPosition = p.last = screen;
  p.canvas = hit.canvas;
  // The targets are chosen once, at the press, and kept to the end: a drag goes on with the same
  // object after the finger has left it.
  p.pressed = FindPointerHandler(object, PointerEventKind::Press);
  p.releaseTarget = FindPointerHandler(object, PointerEventKind::Release);
  p.clickTarget = FindPointerHandler(object, PointerEventKind::Click);
  p.dragTarget = FindUp(object, TakesAnyDrag);
  GameObject* pressed = p.pressed.get();
  // Stored before any event is sent, since Hover looks the pointer up by its id.
  pointers_[id] = std::move(p);

  Hover(id, object);
  // With no press handler, the object that was hit becomes the selected one.
  selected_ = pressed ? pressed : object;
  // An enter handler may have ended the pointer, in which case no press is sent.
  auto it = pointers_.find(id);
  if (it != pointers_.end() && pressed) {
    const Pointer& now = it->second;
    DeliverPointerEvent(pressed, DataOf(now.data, PointerEventKind::Press, now.hovered.get(), pressed, now.canvas.get()));
  }
  return true;
}

void CanvasInput::Hover(int id, GameObject* now) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  GameObject* before = p.hovered.get();
  if (before == now) return;
  // Updated before the events go out, so a handler that causes another Hover starts from the new
  // object.
  p.hovered = now;
  // The handlers are compared rather than the objects: moving between two children of one panel
  // that handles enter and exit sends it nothing.
  GameObject* exitBefore = FindPointerHandler(before, PointerEventKind::Exit);
  GameObject* exitNow = FindPointerHandler(now, PointerEventKind::Exit);
  GameObject* enterBefore = FindPointerHandler(before, PointerEventKind::Enter);
  GameObject* enterNow = FindPointerHandler(now, PointerEventKind::Enter);
  PointerData exit = DataOf(p.data, PointerEventKind::Exit, now, p.pressed.get(), p.canvas.get());
  PointerData enter = DataOf(p.data, PointerEventKind::Enter, now, p.pressed.get(), p.canvas.get());
  // The exit handler runs first and may destroy the object to be entered; the Ref then turns null
  // and the enter is skipped.
  Ref<GameObject> enterTarget(enterNow);
  if (exitBefore && exitBefore != exitNow) DeliverPointerEvent(exitBefore, exit);
  if (enterTarget && enterTarget.get() != enterBefore) DeliverPointerEvent(enterTarget.get(), enter);
}

void CanvasInput::PointerMove(int id, glm::vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  {
    Pointer& p = it->second;
    glm::vec2 delta = screen - p.last;
    float factor = p.canvas ? p.canvas->scaleFactor() : 1.0f;
    p.data.position = screen;
    p.data.delta = delta;
    // Converts the delta into canvas units: 30 screen pixels at a scale factor of 2 are 15. A
    // pointer whose canvas is gone uses a factor of 1.
    p.data.canvasDelta = delta / factor;
    p.last = screen;
  }
  Hover(id, HitTest(screen).object());

  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Measured from the press point, and beyondTap is never reset: a finger that strays and comes
  // back no longer clicks. With tapDistance 10, a move of exactly 10 is still a tap.
  if (!p.beyondTap && glm::distance(screen, p.data.pressPosition) > tapDistance) {
    p.beyondTap = true;
    if (p.dragTarget) {
      // Set before DragBegin is delivered, so a pointer cancelled by that handler still gets its
      // DragEnd.
      p.data.dragging = true;
      DeliverPointerEvent(p.dragTarget.get(), DataOf(p.data, PointerEventKind::DragBegin, p.hovered.get(),
                                                     p.pressed.get(), p.canvas.get()));
    }
  }
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const Pointer& q = it->second;
  // The move that begins a drag also sends this first Drag, with that move's delta. A move without
  // any change sends none.
  if (q.data.dragging && q.data.delta != glm::vec2(0.0f)) {
    DeliverPointerEvent(q.dragTarget.get(),
                        DataOf(q.data, PointerEventKind::Drag, q.hovered.get(), q.pressed.get(), q.canvas.get()));
  }
}

void CanvasInput::PointerUp(int id, glm::vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // A touch may end at a place no move reported; this brings hover and drag up to date before the
  // release. If a handler ends the pointer here, Finish finds nothing and returns.
  if (screen != it->second.last) PointerMove(id, screen);
  Finish(id, true);
}

void CanvasInput::PointerCancel(int id) { Finish(id, false); }

// Ends a pointer with Release, Click, DragEnd and Exit, in that order, leaving out those that do
// not apply. A cancelled pointer gets all but the click, with `cancelled` set in the data.
void CanvasInput::Finish(int id, bool released) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Taken out of the map before any handler runs, so a handler that cancels the same id finds
  // nothing and the closing events are sent once.
  Pointer p = std::move(it->second);
  pointers_.erase(it);
  p.data.cancelled = !released;
  auto data = [&](PointerEventKind kind) { return DataOf(p.data, kind, p.hovered.get(), p.pressed.get(), p.canvas.get()); };
  DeliverPointerEvent(p.releaseTarget.get(), data(PointerEventKind::Release));
  GameObject* click = p.clickTarget.get();
  // A click needs the finger to lift over the same click handler it went down on; going down on a
  // button's icon and up on its label counts, if both lead to the button.
  if (released && click && !p.beyondTap && FindPointerHandler(p.hovered.get(), PointerEventKind::Click) == click) {
    DeliverPointerEvent(click, data(PointerEventKind::Click));
  }
  if (p.data.dragging) DeliverPointerEvent(p.dragTarget.get(), data(PointerEventKind::DragEnd));
  if (p.hovered) {
    DeliverPointerEvent(FindPointerHandler(p.hovered.get(), PointerEventKind::Exit), data(PointerEventKind::Exit));
  }
}

TREVIK_REGISTER_COMPONENT(CanvasInput, "engine.CanvasInput", .Field("tapDistance", &CanvasInput::tapDistance));

}  // namespace engine
