/*
 * Builds chains of timed steps and plays them as coroutines on a node. The makers and chain
 * methods only collect actions; nothing plays until start or runAction starts a coroutine on the
 * node's tween_com. Plain chains and sequences then play their list in turn, a Spawn plays its
 * children side by side, and the animating actions set up a ui_tween component on the node and
 * wait for its finish callback. Easing is stored on the action and read when its step begins, and
 * a running action keeps itself alive through a shared pointer.
 */
#include "ludo/toolkit/cc/Tween.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Unhandled.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/ui_tween.h"

namespace Tessaro::TrevikGame {

tween_com* tween_com::get(const engine::Ref<engine::GameObject>& obj) {
  engine::GameObject& go = engine::RequireObject(obj, "tween_com.get");
  // Reusing the component gives the coroutines started on a node one common owner, so that a
  // single StopAllCoroutines reaches them all.
  if (auto* com = go.GetComponent<tween_com>()) return com;
  return go.AddComponent<tween_com>();
}

void tween_com::stop() {
  StopAllCoroutines();
  if (!gameObject()) return;
  // This takes every ui_tween on the node, including those that no tween action began.
  for (ui_tween* t : gameObject()->GetComponents<ui_tween>()) engine::World::Destroy(t);
}

TREVIK_REGISTER_COMPONENT(tween_com, "Tessaro.TrevikGame.tween_com");

namespace cc {
namespace {

// Runs action on node, logging a failure instead of passing it on, then calls done.
engine::Routine Play(TweenPtr action, NodeRef node, std::function<void()> done) {
  // action and node are held by value because the coroutine frame outlives the caller. Since a
  // failure ends here, done still runs, so a Spawn counts a failed child as finished and a chain
  // goes on to its next step.
  try {
    co_await action->run(node);
  } catch (...) {
    engine::ReportUnhandled(std::current_exception(), "tween step");
  }
  if (done) done();
}

// Waits until the animator reports its end.
engine::Routine Finish(ui_tween& animator) {
  // The flag is shared with the callback because Tween::stop can end this routine while the
  // animator stays on the node and may still report its end.
  auto ended = std::make_shared<bool>(false);
  animator.ftr_finish = [ended](ui_tween&) { *ended = true; };
  // The wait's predicate holds a plain pointer: a co_await operand's temporaries must have
  // trivial destructors (some compilers destroy them twice). The frame keeps the flag alive.
  const bool* flag = ended.get();
  co_await engine::WaitUntil([flag] { return *flag; });
}

// The node's animator of kind T restarted from `from` to `to` over the action's time, in
// local space, replayed when the node is enabled again.
template <class T, class V>
T& Animate(engine::GameObject& node, const Tween& action, V from, V to) {
  T* t = ui_tween::begin_animation<T>(&node);
  t->from = from;
  t->to = to;
  t->delay = 0;
  t->duration = action._time;
  t->restartOnEnable = true;
  t->ease_func = action.easeType;
  // Compiled only for animators that have this member, so one template serves the position kind as
  // well as the plain value kind.
  if constexpr (requires { &T::in_world_space; }) t->in_world_space = false;
  return *t;
}

std::string KindOf(const Boxed& v) {
  if (v.is<bool>()) return "Boolean";
  if (v.is<std::int32_t>()) return "Int32";
  if (v.is<std::int64_t>()) return "Int64";
  if (v.is<float>()) return "Single";
  if (v.is<double>()) return "Double";
  if (v.is<std::string>()) return "String";
  if (v.is<glm::vec2>()) return "Vector2";
  if (v.is<glm::vec3>()) return "Vector3";
  if (v.is<JsonValue>()) return "JSON";
  return "Object";
}

[[noreturn]] void BadCast(const std::string& key, const Boxed& v, const char* wanted) {
  throw InvalidCastError("tween \"" + key + "\": a " + KindOf(v) + " is not a " + wanted);
}

const Boxed& Required(const std::string& key, const Boxed& v) {
  // An absent value is reported as NullReferenceError, which keeps it apart from a value of the
  // wrong type, an InvalidCastError.
  if (v.isEmpty()) throw NullReferenceError("tween \"" + key + "\": no value");
  return v;
}

// "scale": (x, y, 0) for a 2D vector, a 3D vector as it is, (n, n, n) for a number.
glm::vec3 ScaleOf(const std::string& key, const Boxed& v) {
  Required(key, v);
  if (auto* p = v.getIf<glm::vec2>()) return {p->x, p->y, 0};
  if (auto* p = v.getIf<glm::vec3>()) return *p;
  if (auto* p = v.getIf<std::int32_t>()) return glm::vec3(static_cast<float>(*p));
  if (auto* p = v.getIf<float>()) return glm::vec3(*p);
  BadCast(key, v, "scale");
}

float FloatOf(const std::string& key, const Boxed& v) {
  Required(key, v);
  // Only Int32 and float pass: 1 becomes 1.0f, while a boxed double such as 0.5 raises
  // InvalidCastError, so write 0.5f.
  if (auto* p = v.getIf<std::int32_t>()) return static_cast<float>(*p);
  if (auto* p = v.getIf<float>()) return *p;
  BadCast(key, v, "Single");
}

glm::vec2 Vector2Of(const std::string& key, const Boxed& v) {
  Required(key, v);
  if (auto* p = v.getIf<glm::vec2>()) return *p;
  BadCast(key, v, "Vector2");
}

template <class A>
std::shared_ptr<A> Make(float time) {
  auto a = std::make_shared<A>();
  a->_time = time;
  return a;
}

TweenPtr MakeGroup(TweenPtr group, std::vector<TweenPtr> actions) {
  // The list is set even when there are no actions, because run_list and Spawn::run dereference it
  // without a check.
  group->list = std::make_shared<std::vector<TweenPtr>>(std::move(actions));
  return group;
}

}  // namespace

// ---- chains ------------------------------------------------------------------------------

engine::Routine Tween::run_list(NodeRef node) {
  // The list is read as it stands when each step is reached. Each step runs inside this
  // routine, so stopping the node's routines stops the step with it, and the next step begins
  // in the frame in which the last one ended.
  auto children = list;
  for (size_t i = 0; i < children->size(); ++i) {
    // The pointer is copied out because the step may append to this same chain and make the vector
    // reallocate. A step appended that way is still reached, as the size is read anew on each
    // pass.
    TweenPtr child = (*children)[i];
    co_await Play(child, node, nullptr);
  }
}

engine::Routine Tween::run(NodeRef node) {
  if (!list) co_return;
  auto self = shared_from_this();
  co_await run_list(node);
  // Ending a chain stops everything on the node's tween_com, not just this chain: if chains of 0.2
  // s and 1 s run on one node, the end of the first also cuts off the second. Sequence::run leaves
  // this out, so a sequence can be a step within a longer chain.
  if (node) tween_com::get(node)->stop();
}

engine::Routine Sequence::run(NodeRef node) {
  auto self = shared_from_this();
  co_await run_list(node);
}

engine::Routine Spawn::run(NodeRef node) {
  auto self = std::static_pointer_cast<Spawn>(shared_from_this());
  // Reset on each run, since a RepeatForever may play the same Spawn many times.
  finish_cnt = 0;
  auto children = *list;
  if (children.empty()) co_return;
  const auto count = static_cast<std::int32_t>(children.size());
  // Passes the group's easing down one level, replacing what the children had. For to(0.3f,
  // {position, scale}) followed by easing(27), easing reaches only the Spawn, and this line hands
  // 27 to its MoveTo and ScaleTo before they start.
  for (const TweenPtr& child : children) child->easeType = easeType;
  // The copy of self held by each child's routine keeps the group alive until that child has been
  // counted.
  auto counted = [self] { ++self->finish_cnt; };
  // All children start now, the last one inside this routine: children of one length end in
  // one frame, and the group with them.
  for (size_t i = 0; i + 1 < children.size(); ++i) tween_com::get(node)->StartCoroutine(Play(children[i], node, counted));
  co_await Play(children.back(), node, counted);
  Spawn* group = self.get();  // kept alive by self; see Finish
  // The last child may end before the others. With children of 0.2, 0.5 and 0.1 s, the await above
  // returns after about 0.1 s and this one holds the group until the count is 3, at about 0.5 s.
  co_await engine::WaitUntil([group, count] { return group->finish_cnt >= count; });
}

TweenPtr Tween::append(TweenPtr action) {
  if (!list) list = std::make_shared<std::vector<TweenPtr>>();
  list->push_back(std::move(action));
  // shared_from_this needs an object already owned by a shared_ptr, so actions must come from the
  // makers or std::make_shared, never from the stack.
  return shared_from_this();
}

TweenPtr Tween::to(float time, const Hashtable& table) {
  // Each known key becomes an action of the same length, and one Spawn plays them together as a
  // single step; other keys are skipped. Values are converted now, so a bad one throws to the
  // caller building the chain instead of being logged during play.
  std::vector<TweenPtr> actions;
  for (const auto& [key, value] : table) {
    if (key == "position") {
      glm::vec2 p = Vector2Of(key, value);
      auto a = Make<MoveTo>(time);
      a->_value = p;
      actions.push_back(a);
    } else if (key == "scale") {
      auto a = Make<ScaleTo>(time);
      a->_value = ScaleOf(key, value);
      actions.push_back(a);
    } else if (key == "progress") {
      auto a = Make<ProgressTo>(time);
      a->_value = FloatOf(key, value);
      actions.push_back(a);
    } else if (key == "opacity") {
      Required(key, value);
      auto* n = value.getIf<std::int32_t>();
      if (!n) BadCast(key, value, "Int32");
      auto a = Make<AlphaTo>(time);
      // Opacity is given as an Int32 on a 0 to 255 scale and animated as a fraction: 255 gives 1.0
      // and 51 gives 0.2.
      a->_value = static_cast<float>(*n) / 255.0f;
      actions.push_back(a);
    }
  }
  if (actions.empty()) return shared_from_this();
  return append(MakeGroup(std::make_shared<Spawn>(), std::move(actions)));
}

TweenPtr Tween::to(float time, std::function<void()> callback) {
  auto d = Make<Delay>(time);
  d->callFunc = std::move(callback);
  return append(d);
}

TweenPtr Tween::set(std::shared_ptr<const Hashtable> table) {
  std::vector<TweenPtr> actions;
  for (const auto& [key, value] : *table) {
    if (key == "position") {
      auto a = std::make_shared<CallFunc>();
      // The position is looked up when the step plays, so a change made to the shared table in the
      // meantime takes effect. A bad or removed value then fails inside Play, which logs it.
      a->callFunc = [table](engine::GameObject* node) {
        auto it = table->find("position");
        glm::vec2 p = Vector2Of("position", it == table->end() ? Boxed() : it->second);
        SceneNodeExtension::setPosition(node, p.x, p.y);
      };
      actions.push_back(a);
    } else if (key == "scale") {
      auto a = std::make_shared<CallFunc>();
      // Unlike the position, the scale is copied while the chain is built; only its conversion
      // waits until the step plays.
      a->callFunc = [key = key, value = value](engine::GameObject* node) {
        engine::RequireObject(NodeRef(node), "set scale").transform().SetLocalScale(ScaleOf(key, value));
      };
      actions.push_back(a);
    }
  }
  if (actions.empty()) return shared_from_this();
  return append(MakeGroup(std::make_shared<Spawn>(), std::move(actions)));
}

TweenPtr Tween::then(TweenPtr action) { return append(std::move(action)); }

TweenPtr Tween::call(std::function<void()> callback) { return append(callFunc(std::move(callback))); }

TweenPtr Tween::call(NodeCallback callback) { return append(callFunc(std::move(callback))); }

TweenPtr Tween::delay(float time) { return append(delayTime(time)); }

TweenPtr Tween::easing(std::int32_t ease) {
  easeType = ease;
  // Only steps already in the list are changed, so call easing after adding them; steps appended
  // later keep their own value.
  if (list) {
    for (auto& a : *list) a->easeType = ease;
  }
  return shared_from_this();
}

TweenPtr Tween::start() {
  // Without a node, or with an inactive one, nothing is started and no error is raised. runAction
  // differs in that it switches the node on first.
  if (go && go->activeInHierarchy()) runAction(go, shared_from_this());
  return shared_from_this();
}

void Tween::stop() {
  // Ends the coroutines only and leaves the ui_tween components on the node; stopAllByTarget
  // removes those as well.
  if (go) tween_com::get(go)->StopAllCoroutines();
}

void Tween::runAction(const NodeRef& node, const TweenPtr& action) {
  engine::GameObject& go = engine::RequireObject(node, "runAction");
  go.SetActive(true);
  // Checked again after SetActive because an inactive ancestor still keeps the node inactive in
  // the hierarchy, and then nothing is started.
  if (!go.activeInHierarchy() || !action) return;
  tween_com::get(&go)->StartCoroutine(Play(action, node, nullptr));
}

void Tween::stopAllByTarget(const Boxed& obj) {
  engine::GameObject* go = obj.object<engine::GameObject>();
  if (!go) {
    // A boxed component stands for the node it sits on, so either kind of target stops the same
    // routines.
    if (auto* c = obj.object<engine::Component>()) go = c->gameObject();
  }
  if (go) tween_com::get(go)->stop();
}

// ---- actions -----------------------------------------------------------------------------

engine::Routine ScaleTo::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "ScaleTo");
  // The start value is read when the step begins, not when it is built, so a step continues from
  // where the previous one left the node.
  co_await Finish(Animate<ui_tween_scale>(go, *this, go.transform().localScale(), _value));
}

engine::Routine MoveBy::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "MoveBy");
  const glm::vec3 p = go.transform().localPosition();
  // The target is relative to the position at the start of the step: from (10, 20, 0), moveBy with
  // (5, -5) ends at (15, 15, 0). Inside a repeat the offsets therefore add up round by round.
  co_await Finish(Animate<ui_tween_position>(go, *this, p, p + glm::vec3(_value, 0)));
}

engine::Routine MoveTo::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "MoveTo");
  // The target z is 0, so a node at another depth is also moved to local z 0.
  co_await Finish(Animate<ui_tween_position>(go, *this, go.transform().localPosition(), glm::vec3(_value, 0)));
}

engine::Routine RotateTo::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "RotateTo");
  // The x and y angles are animated to 0 along with the turn about z.
  co_await Finish(Animate<ui_tween_rotation>(go, *this, go.transform().localEulerAngles(), glm::vec3(0, 0, _value)));
}

engine::Routine AlphaTo::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "AlphaTo");
  co_await Finish(Animate<ui_tween_alpha>(go, *this, SceneNodeExtension::getOpacity(&go), _value));
}

engine::Routine FadeOut::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "FadeOut");
  // Starts from 1 whatever the current opacity is, whereas AlphaTo starts from the present value.
  co_await Finish(Animate<ui_tween_alpha>(go, *this, 1.0f, 0.0f));
}

engine::Routine ProgressTo::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "ProgressTo");
  engine::Ref<engine::CanvasImage> image(go.GetComponent<engine::CanvasImage>());
  if (!image) throw engine::MissingObjectError("ProgressTo: '" + go.name() + "' has no image");
  auto& value = Animate<ui_tween_value>(go, *this, image->fillAmount(), _value);
  value.ftr_value = [image](float v) {
    // The animator can outlive the image, so the reference is tested on every value.
    if (image) image->SetFillAmount(v);
  };
  co_await Finish(value);
}

engine::Routine Delay::run(NodeRef) {
  auto self = shared_from_this();
  if (_time > 0) {
    co_await engine::WaitForSeconds(_time);
  } else {
    // A zero or negative time still takes one frame, so the callback does not run in the frame
    // that began the step.
    co_await engine::NextFrame{};
  }
  if (callFunc) callFunc();
}

engine::Routine CallFunc::run(NodeRef node) {
  auto self = shared_from_this();
  if (callFunc) {
    callFunc(node.get());
    // With a callback the step ends in the same frame; an empty one takes a frame instead.
    co_return;
  }
  co_await engine::NextFrame{};
}

engine::Routine RemoveSelf::run(NodeRef node) {
  auto self = shared_from_this();
  // A node already marked for destruction is not destroyed a second time.
  if (node && !node->IsDestroyPending()) {
    engine::World::Destroy(node.get());
    co_return;
  }
  co_await engine::NextFrame{};
}

engine::Routine RepeatForever::run(NodeRef node) {
  auto self = shared_from_this();
  engine::GameObject& go = engine::RequireObject(node, "RepeatForever");
  // The node's value animator is taken (restarted) as the repeat's own: removing the node's
  // animators ends the repeat after the round that runs.
  auto* host = ui_tween::begin_animation<ui_tween_value>(&go);
  host->ease_func = easeType;
  engine::Ref<ui_tween_value> hostRef(host);
  // Checked between rounds only, so a round under way is played out. The repeated action should be
  // a sequence, a spawn or a single action: a plain Tween stops the node's tween_com at its end,
  // and this routine with it, after one round.
  while (node && hostRef && !hostRef->IsDestroyPending() && _tw) {
    const auto began = engine::Time::frameCount();
    co_await Play(_tw, node, nullptr);
    // A round that takes no time gives the frame back before the next one.
    if (engine::Time::frameCount() == began) co_await engine::NextFrame{};
  }
}

// ---- makers ------------------------------------------------------------------------------

TweenPtr tween() {
  auto t = std::make_shared<Tween>();
  // With a list present, even a chain without steps runs through to the stop at the end of
  // Tween::run.
  t->list = std::make_shared<std::vector<TweenPtr>>();
  return t;
}

TweenPtr tween(const NodeRef& node) {
  auto t = tween();
  t->go = node;
  return t;
}

TweenPtr tween(const engine::Ref<engine::Component>& component) {
  // A null component gives a chain without a node; it can still be filled, but start does nothing.
  return tween(NodeRef(component ? component->gameObject() : nullptr));
}

TweenPtr sequence(std::vector<TweenPtr> actions) { return MakeGroup(std::make_shared<Sequence>(), std::move(actions)); }

TweenPtr spawn(std::vector<TweenPtr> actions) { return MakeGroup(std::make_shared<Spawn>(), std::move(actions)); }

TweenPtr scaleTo(float time, float s) { return scaleTo(time, s, s, s); }

TweenPtr scaleTo(float time, float x, float y, float z) {
  auto a = Make<ScaleTo>(time);
  a->_value = {x, y, z};
  return a;
}

TweenPtr moveBy(float time, float x, float y) {
  auto a = Make<MoveBy>(time);
  a->_value = {x, y};
  return a;
}

TweenPtr moveTo(float time, float x, float y) {
  auto a = Make<MoveTo>(time);
  a->_value = {x, y};
  return a;
}

TweenPtr rotateTo(float time, float angle) {
  auto a = Make<RotateTo>(time);
  a->_value = angle;
  return a;
}

TweenPtr repeatForever(TweenPtr action) {
  auto a = std::make_shared<RepeatForever>();
  a->_tw = std::move(action);
  return a;
}

TweenPtr delayTime(float time) { return Make<Delay>(time); }

TweenPtr callFunc(NodeCallback callback) {
  auto a = std::make_shared<CallFunc>();
  a->callFunc = std::move(callback);
  return a;
}

TweenPtr callFunc(std::function<void()> callback) {
  // An empty callback must stay empty. Wrapped in the lambda below it would look callable to
  // CallFunc::run and throw std::bad_function_call when called, instead of waiting one frame.
  if (!callback) return callFunc(NodeCallback());
  return callFunc(NodeCallback([callback = std::move(callback)](engine::GameObject*) { callback(); }));
}

TweenPtr removeSelf() { return std::make_shared<RemoveSelf>(); }

TweenPtr fadeOut(float time) { return Make<FadeOut>(time); }

}  // namespace cc
}  // namespace Tessaro::TrevikGame
