#pragma once
// Tween chains and actions of the script facade.
//
//   cc::tween(card)
//       ->to(0.2f, {{"scale", glm::vec2(1.02f)}, {"opacity", 255}})
//       ->easing(cc::EaseType::BackOut)                 // reaches the step before it
//       ->to(0.1f, {{"scale", glm::vec2(1)}})
//       ->call([] { ... })
//       ->start();
//   SceneNodeExtension::runAction(dice, cc::repeatForever(cc::sequence(
//       cc::moveBy(0.5f, 0, 30), cc::moveBy(0.5f, 0, -30))));
//
// Every step is an action whose `run`(node) is a routine. Property steps start the node's
// animator of their kind (ui_tween.h) and wait for its finish; all routines of a node run on
// its `tween_com`, which stops them (and removes the node's animators) at the end of a chain,
// on `stopAllByTarget`, and when the node is disabled or destroyed. A step that fails while it
// runs is logged by the engine and ends; the chain or group goes on with the next step.
// Building a step from a table with a value of the wrong kind raises cc::InvalidCastError (an
// empty value cc::NullReferenceError) and appends nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

// The host of every tween routine played on its object; at most one per object.
class tween_com : public engine::Component {
 public:
  // The object's tween_com, added when missing.
  static tween_com* get(const engine::Ref<engine::GameObject>& obj);
  // Stops every routine on this component, then destroys every tween component (ui_tween of
  // any kind) on its object at the end of the frame.
  void stop();
  void OnDisable() override { stop(); }
};

namespace cc {

class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using NodeRef = engine::Ref<engine::GameObject>;
using NodeCallback = std::function<void(engine::GameObject*)>;

// A chain (made by cc::tween) and the base of every action.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  float _time = 0;
  NodeRef go;
  // The children: present for chains, sequences and spawns; absent for the other actions.
  std::shared_ptr<std::vector<TweenPtr>> list;
  std::int32_t easeType = 0;

  Tween() = default;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // The steps of this action on node. A chain plays its list in order (the list as it is when
  // each step is reached), then stops everything on the node.
  virtual engine::Routine run(NodeRef node);

  // Chain steps: each appends and returns the chain.
  // One spawn of "position" (2D vector: moveTo), "scale" (2D vector: to (x, y, 0), 3D vector,
  // 32-bit integer or float n: to (n, n, n)), "progress" (fill amount, integer or float) and
  // "opacity" (32-bit integer, 0..255); other keys are ignored, and a table with none of the
  // four appends nothing.
  TweenPtr to(float time, const Hashtable& table);
  // A delay of time that calls callback at its end.
  TweenPtr to(float time, std::function<void()> callback);
  // One spawn of setters for "position" (read from the table when the setter runs) and
  // "scale" (taken now); the other keys are ignored.
  TweenPtr set(std::shared_ptr<const Hashtable> table);
  TweenPtr set(Hashtable table) { return set(std::make_shared<const Hashtable>(std::move(table))); }
  TweenPtr then(TweenPtr action);
  TweenPtr call(std::function<void()> callback);
  TweenPtr call(NodeCallback callback);
  TweenPtr delay(float time);
  // The ease of this action and of the actions already in its list (not their children).
  TweenPtr easing(std::int32_t ease);

  // Plays the chain on its target when that is valid and active in the hierarchy.
  TweenPtr start();
  // Stops every routine on the target's tween_com (adding one when missing); animators already
  // started run to their end.
  void stop();

  // Activates node, and when it is then active in the hierarchy plays action on it.
  // engine::MissingObjectError for a null or destroyed node.
  static void runAction(const NodeRef& node, const TweenPtr& action);
  // tween_com::stop on the object (or the component's object); nothing for anything else.
  static void stopAllByTarget(const Boxed& obj);

 protected:
  TweenPtr append(TweenPtr action);
  // Plays the children one after another on node.
  engine::Routine run_list(NodeRef node);
};

class Sequence : public Tween {
 public:
  engine::Routine run(NodeRef node) override;
};

class Spawn : public Tween {
 public:
  std::int32_t finish_cnt = 0;
  // Every child at once, each with this group's ease; ends when all have ended.
  engine::Routine run(NodeRef node) override;
};

class ScaleTo : public Tween {
 public:
  glm::vec3 _value{1};
  engine::Routine run(NodeRef node) override;
};

class MoveBy : public Tween {
 public:
  glm::vec2 _value{0};
  engine::Routine run(NodeRef node) override;
};

// To (x, y) of the local position, depth 0.
class MoveTo : public Tween {
 public:
  glm::vec2 _value{0};
  engine::Routine run(NodeRef node) override;
};

// To the angle in degrees about the screen axis.
class RotateTo : public Tween {
 public:
  float _value = 0;
  engine::Routine run(NodeRef node) override;
};

class RepeatForever : public Tween {
 public:
  TweenPtr _tw;
  engine::Routine run(NodeRef node) override;
};

// Calls callFunc with the node at once; without one, waits one frame.
class CallFunc : public Tween {
 public:
  NodeCallback callFunc;
  engine::Routine run(NodeRef node) override;
};

// Waits _time seconds of game time (at least one frame), then calls callFunc when set.
class Delay : public Tween {
 public:
  std::function<void()> callFunc;
  engine::Routine run(NodeRef node) override;
};

// Destroys the node; on a node already gone, waits one frame.
class RemoveSelf : public Tween {
 public:
  engine::Routine run(NodeRef node) override;
};

class FadeOut : public Tween {
 public:
  engine::Routine run(NodeRef node) override;
};

// To the opacity 0..1.
class AlphaTo : public Tween {
 public:
  float _value = 1;
  engine::Routine run(NodeRef node) override;
};

// To the fill amount 0..1 of the node's image.
class ProgressTo : public Tween {
 public:
  float _value = 1;
  engine::Routine run(NodeRef node) override;
};

// Makers.
TweenPtr tween();
TweenPtr tween(const NodeRef& node);
TweenPtr tween(const engine::Ref<engine::Component>& component);
TweenPtr sequence(std::vector<TweenPtr> actions);
template <class... A>
TweenPtr sequence(TweenPtr first, A... rest) {
  return sequence(std::vector<TweenPtr>{std::move(first), std::move(rest)...});
}
TweenPtr spawn(std::vector<TweenPtr> actions);
template <class... A>
TweenPtr spawn(TweenPtr first, A... rest) {
  return spawn(std::vector<TweenPtr>{std::move(first), std::move(rest)...});
}
TweenPtr scaleTo(float time, float s);
TweenPtr scaleTo(float time, float x, float y, float z);
TweenPtr moveBy(float time, float x, float y);
TweenPtr moveTo(float time, float x, float y);
TweenPtr rotateTo(float time, float angle);
TweenPtr repeatForever(TweenPtr action);
TweenPtr delayTime(float time);
TweenPtr callFunc(NodeCallback callback);
TweenPtr callFunc(std::function<void()> callback);
TweenPtr removeSelf();
TweenPtr fadeOut(float time);
inline void stopAllByTarget(const Boxed& obj) { Tween::stopAllByTarget(obj); }

}  // namespace cc
}  // namespace Tessaro::TrevikGame
