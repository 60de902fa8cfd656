#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/input/TouchRouting.h"
#include "engine/render/Camera.h"
#include "engine/ui/Root.h"

namespace engine::input {
namespace {

// A touch down now, as the host has told it, with where it went.
struct Live {
  Touch touch;
  glm::vec2 hostPosition{0.0f};
  unsigned canvasGeneration = 0;   // the canvas receiver it went to
  Ref<GameObject> pressed;         // the scene object it pressed
};

// What arrived for the frame's touches since the last frame.
struct Arrival {
  enum Kind { Begin, Move, End, Cancel } kind;
  Touch touch;
};

struct State {
  std::vector<Live> live;  // in the order they began
  std::vector<Arrival> arrivals;
  std::vector<Touch> frame;
  bool driven = false;
  std::optional<int> uiTouch;  // the touch the UI toolkit's stage is told of
  bool multiTouch = true;
  std::vector<int> ignored;  // touches down that multi-touch off left out
  std::vector<int> cancelled;  // touches cancelled whose end the host has not told yet
  TouchReceiver* canvas = nullptr;
  unsigned canvasGeneration = 1;
  ScenePickFunction pick;
};

State& s() {
  static State st;
  return st;
}

Live* FindLive(int id) {
  for (Live& l : s().live) {
    if (l.touch.fingerId == id) return &l;
  }
  return nullptr;
}

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    Log::Exception(std::current_exception());
  }
}

// ---- the scene -----------------------------------------------------------------------------

std::optional<PickHit> PickAt(glm::vec2 screen) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  auto hit = TouchRouting::PickScene(camera->ScreenPointToRay(screen), camera->cullingMask);
  if (hit && !hit->object) return std::nullopt;
  return hit;
}

// The components of the object and of its parents that implement the handler, nearest first.
template <class H>
std::vector<Ref<Component>> HandlersOf(GameObject* object) {
  std::vector<Ref<Component>> out;
  for (GameObject* go = object; go; go = go->parent()) {
    for (const auto& c : go->components()) {
      if (dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
    }
  }
  return out;
}

template <class H>
void Deliver(const Live& l, int touchCount, float distance, void (H::*method)(const PointerEvent&)) {
  GameObject* target = l.pressed.get();
  if (!target) return;
  PointerEvent e;
  e.touchId = l.touch.fingerId;
  e.position = l.touch.position;
  e.pressPosition = l.touch.startPosition;
  e.touchCount = touchCount;
  e.target = target;
  e.distance = distance;
  for (const Ref<Component>& ref : HandlersOf<H>(target)) {
    Component* c = ref.get();  // an earlier handler may have destroyed or disabled it
    if (!c || !c->isActiveAndEnabled()) continue;
    Guarded([&] { (dynamic_cast<H*>(c)->*method)(e); });
  }
}

// ---- routing -------------------------------------------------------------------------------

// `count`: the touches down, this one included.
void RouteBegin(Live& l, int count) {
  auto& stage = ui::Stage::Instance();
  if (!stage.touching()) {
    s().uiTouch = l.touch.fingerId;
    if (stage.TouchBeginAt(l.hostPosition)) {
      l.touch.owner = TouchOwner::UiToolkit;
      return;
    }
  } else if (stage.TouchTargetAt(l.hostPosition)) {
    l.touch.owner = TouchOwner::UiToolkit;
    return;
  }
  if (TouchReceiver* canvas = s().canvas) {
    if (canvas->TouchBegan(l.touch)) {
      l.touch.owner = TouchOwner::Canvas;
      l.canvasGeneration = s().canvasGeneration;
      return;
    }
  }
  if (auto hit = PickAt(l.touch.position)) {
    l.touch.owner = TouchOwner::Scene;
    l.pressed = hit->object;
    Deliver<IPressHandler>(l, count, hit->distance, &IPressHandler::OnPress);
  }
}

TouchReceiver* CanvasOf(const Live& l) {
  if (l.touch.owner != TouchOwner::Canvas || l.canvasGeneration != s().canvasGeneration) return nullptr;
  return s().canvas;
}

bool UiFollows(const Live& l) { return s().uiTouch == l.touch.fingerId; }

void RouteMove(const Live& l) {
  if (UiFollows(l)) ui::Stage::Instance().TouchMove(l.hostPosition);
  if (TouchReceiver* canvas = CanvasOf(l)) canvas->TouchMoved(l.touch);
}

void RouteEnd(const Live& l, int count) {
  if (UiFollows(l)) {
    s().uiTouch.reset();
    auto& stage = ui::Stage::Instance();
    stage.TouchMove(l.hostPosition);
    stage.TouchEnd();
  }
  if (TouchReceiver* canvas = CanvasOf(l)) canvas->TouchEnded(l.touch);
  if (l.touch.owner != TouchOwner::Scene || !l.pressed) return;
  if (glm::length(l.touch.position - l.touch.startPosition) > kTapDistance) return;
  auto hit = PickAt(l.touch.position);
  if (hit && hit->object == l.pressed.get()) Deliver<ITapHandler>(l, count, hit->distance, &ITapHandler::OnTap);
}

// The scene's object gets no tap: pressing it was all.
void RouteCancel(const Live& l) {
  if (UiFollows(l)) {
    s().uiTouch.reset();
    ui::Stage::Instance().TouchCancel();
  }
  if (TouchReceiver* canvas = CanvasOf(l)) canvas->TouchCancelled(l.touch);
}

// ---- host steps ----------------------------------------------------------------------------

void Arrive(Arrival::Kind kind, const Touch& touch) { s().arrivals.push_back({kind, touch}); }

// Moves the touch to the point: its movement since its last event.
void MoveTo(Live& l, glm::vec2 host) {
  const glm::vec2 screen = Input::HostToScreen(host);
  l.touch.deltaPosition = screen - l.touch.position;
  l.touch.position = screen;
  l.hostPosition = host;
}

// Ends the touch (moved to the point first) and forgets it; then its receiver hears of it.
void EndLive(Live& live, glm::vec2 host) {
  MoveTo(live, host);
  live.touch.phase = TouchPhase::Ended;
  Arrive(Arrival::End, live.touch);
  const int count = Input::activeTouchCount();
  const Live ending = live;
  std::erase_if(s().live, [&](const Live& x) { return x.touch.fingerId == ending.touch.fingerId; });
  Guarded([&] { RouteEnd(ending, count); });
}

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Remembers a cancelled touch until the host ends it; as many as can be down at once.
void RememberCancelled(int id) {
  auto& ids = s().cancelled;
  std::erase(ids, id);
  if (ids.size() >= static_cast<size_t>(Input::kMaxTouches)) ids.erase(ids.begin());
  ids.push_back(id);
}

// Cancels the touch where it is and forgets it; then its receiver hears of it.
void CancelLive(Live& live) {
  live.touch.phase = TouchPhase::Canceled;
  live.touch.deltaPosition = glm::vec2(0.0f);
  Arrive(Arrival::Cancel, live.touch);
  const Live cancelling = live;
  std::erase_if(s().live, [&](const Live& x) { return x.touch.fingerId == cancelling.touch.fingerId; });
  RememberCancelled(cancelling.touch.fingerId);
  Guarded([&] { RouteCancel(cancelling); });
}

void Begin(int id, glm::vec2 host) {
  Live l;
  l.touch.fingerId = id;
  l.touch.position = l.touch.startPosition = Input::HostToScreen(host);
  l.touch.phase = TouchPhase::Began;
  l.touch.startTime = Time::realtimeSinceStartup();
  l.hostPosition = host;
  s().live.push_back(l);
  const size_t arrival = s().arrivals.size();
  Arrive(Arrival::Begin, l.touch);
  Guarded([&] { RouteBegin(l, Input::activeTouchCount()); });
  if (arrival < s().arrivals.size()) s().arrivals[arrival].touch.owner = l.touch.owner;
  // Handlers may have injected touches of their own meanwhile; find it again.
  if (Live* mine = FindLive(id)) {
    mine->touch.owner = l.touch.owner;
    mine->canvasGeneration = l.canvasGeneration;
    mine->pressed = l.pressed;
  }
}

// ---- the frame -----------------------------------------------------------------------------

Touch* FindFrame(int id) {
  for (Touch& t : s().frame) {
    if (t.fingerId == id) return &t;
  }
  return nullptr;
}

void BuildFrame() {
  auto& frame = s().frame;
  std::erase_if(frame, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  std::vector<glm::vec2> before;
  for (Touch& t : frame) {
    t.phase = TouchPhase::Stationary;
    before.push_back(t.position);
  }
  // A touch shows one change of life per frame: what would show a second waits.
  std::vector<int> blocked;
  std::vector<Arrival> later;
  for (Arrival& a : s().arrivals) {
    const int id = a.touch.fingerId;
    Touch* t = FindFrame(id);
    bool wait = std::find(blocked.begin(), blocked.end(), id) != blocked.end();
    const bool ending = a.kind == Arrival::End || a.kind == Arrival::Cancel;
    wait = wait || (a.kind == Arrival::Begin && t) || (ending && t && t->phase == TouchPhase::Began);
    if (wait) {
      blocked.push_back(id);
      later.push_back(a);
      continue;
    }
    if (a.kind != Arrival::Begin && !t) continue;
    switch (a.kind) {
      case Arrival::Begin:
        frame.push_back(a.touch);
        frame.back().deltaPosition = glm::vec2(0.0f);
        break;
      case Arrival::Move:
        t->position = a.touch.position;
        break;
      case Arrival::End:
        t->position = a.touch.position;
        t->phase = TouchPhase::Ended;
        break;
      case Arrival::Cancel:
        t->position = a.touch.position;
        t->phase = TouchPhase::Canceled;
        break;
    }
  }
  s().arrivals = std::move(later);
  for (size_t i = 0; i < frame.size(); ++i) {
    Touch& t = frame[i];
    if (t.phase == TouchPhase::Began) continue;
    t.deltaPosition = i < before.size() ? t.position - before[i] : glm::vec2(0.0f);
    if (t.phase == TouchPhase::Stationary && t.deltaPosition != glm::vec2(0.0f)) t.phase = TouchPhase::Moved;
  }
}

}  // namespace

namespace detail {
void EnsureInputDriven() {
  if (s().driven) return;
  s().driven = true;
  PlayerLoop::stage(PlayerLoop::Stage::Early).Connect([] { Input::Update(); }).Release();
  PlayerLoop::pauseChanged()
      .Connect([](bool paused) {
        if (paused) Input::CancelAll();
      })
      .Release();
}
}  // namespace detail

const std::vector<Touch>& Input::touches() { return s().frame; }
int Input::touchCount() { return static_cast<int>(s().frame.size()); }

const Touch& Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("no touch " + std::to_string(index) + " in this frame (" + std::to_string(touchCount()) +
                            " touches)");
  }
  return s().frame[static_cast<size_t>(index)];
}

int Input::activeTouchCount() { return static_cast<int>(s().live.size()); }

glm::vec2 Input::HostToScreen(glm::vec2 p) { return {p.x, static_cast<float>(Settings::screen().height) - p.y}; }
glm::vec2 Input::ScreenToHost(glm::vec2 p) { return HostToScreen(p); }  // the same flip both ways

bool Input::InjectTouch(int id, int phase, glm::vec2 host, std::string_view caller) {
  detail::EnsureInputDriven();
  const std::string who = std::string(caller) + ": ";
  const std::string touch = "touch " + std::to_string(id);
  if (phase != kBegin && phase != kMove && phase != kEnd && phase != kCancel) {
    Log::Error(who + "unknown phase " + std::to_string(phase));
    return false;
  }
  if (phase != kCancel && (!std::isfinite(host.x) || !std::isfinite(host.y))) {
    Log::Error(who + touch + " at a point that is not finite; dropped");
    return false;
  }
  Live* l = FindLive(id);
  if (const auto left = std::find(s().ignored.begin(), s().ignored.end(), id); left != s().ignored.end()) {
    s().ignored.erase(left);
    if (phase != kBegin) return phase == kMove ? (s().ignored.push_back(id), false) : false;
  }
  if (!l && Has(s().cancelled, id)) {
    // What the host still tells of a cancelled touch does nothing; its end forgets it.
    if (phase != kMove) std::erase(s().cancelled, id);
    if (phase != kBegin) return false;
  }
  if (phase == kCancel) {
    if (!l) {
      Log::Warning(who + touch + " is cancelled but is not down; dropped");
      return false;
    }
    CancelLive(*l);
    return true;
  }
  if (phase == kBegin && !l && !s().multiTouch && activeTouchCount() > 0) {
    s().ignored.push_back(id);
    return false;
  }
  if (phase == kBegin) {
    if (l) {
      EndLive(*l, l->hostPosition);
    } else if (activeTouchCount() >= kMaxTouches) {
      Log::Error(who + touch + " begins while " + std::to_string(kMaxTouches) + " touches are down; dropped");
      return false;
    }
    Begin(id, host);
    return true;
  }
  if (!l) {
    Log::Warning(who + touch + (phase == kMove ? " moves" : " ends") + " but is not down; dropped");
    return false;
  }
  if (phase == kEnd) {
    EndLive(*l, host);
    return true;
  }
  MoveTo(*l, host);
  Arrive(Arrival::Move, l->touch);
  Live moving = *l;
  Guarded([&] { RouteMove(moving); });
  return true;
}

int Input::CancelAll() {
  int n = 0;
  std::vector<int> down;
  for (const Live& l : s().live) down.push_back(l.touch.fingerId);
  for (int id : down) {
    if (Live* l = FindLive(id)) {  // a receiver may have ended others meanwhile
      CancelLive(*l);
      ++n;
    }
  }
  // Touches multi-touch off left out are cancelled too: what the host tells of them stays quiet.
  for (int id : std::vector<int>(s().ignored)) RememberCancelled(id);
  s().ignored.clear();
  return n;
}

void Input::Update() {
  BuildFrame();
  GestureService::Step(s().frame);
}

bool Input::multiTouchEnabled() { return s().multiTouch; }

void Input::SetMultiTouchEnabled(bool enabled) { s().multiTouch = enabled; }

void Input::Reset() {
  s().multiTouch = true;
  s().ignored.clear();
  s().cancelled.clear();
  s().uiTouch.reset();
  s().live.clear();
  s().arrivals.clear();
  s().frame.clear();
}

// ---- routing hooks ---------------------------------------------------------------------------

void TouchRouting::SetCanvasReceiver(TouchReceiver* receiver) {
  if (receiver == s().canvas) return;
  s().canvas = receiver;
  ++s().canvasGeneration;
}

TouchReceiver* TouchRouting::canvasReceiver() { return s().canvas; }

void TouchRouting::SetScenePick(ScenePickFunction pick) { s().pick = std::move(pick); }

std::optional<PickHit> TouchRouting::PickScene(const Ray& ray, uint32_t layerMask) {
  if (!s().pick) return std::nullopt;
  return s().pick(ray, layerMask);
}

}  // namespace engine::input

// At quit the touches go with the scenes; the recognisers are gone with their components.
TREVIK_ON_QUIT(ForgetTouches, 0) {
  engine::input::Input::Reset();
  engine::input::GestureService::Reset();
}
