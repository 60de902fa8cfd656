#pragma once
// The 2D node vocabulary of the Ludo screens over the engine's scene objects and canvas: free
// operations whose first argument is the scene object, its bag of named values, and the
// pointer events of its canvas element.
//
//   SceneNodeExtension::setPosition(token, 120, -40);           // local (120, -40, 0)
//   SceneNodeExtension::opacity(badge, 128);                     // its image and text at 128/255
//   SceneNodeExtension::on(dice, 3, [](const engine::PointerData&) { ... });   // pointer up
//   SceneNodeExtension::Var(seat)["idx"] = 2;
//
// "Local" is relative to the parent, "world" is scene space. Pointer events are numbered as the
// canvas numbers them (0 enter, 1 exit, 2 down, 3 up, 4 click; CanvasInput.h). An operation on
// an object that is null or destroyed raises engine::MissingObjectError; callers that keep an
// object across frames pass it as a safe handle (engine::Ref). Lookups report absence by null.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/Callback.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

using NodeRef = engine::Ref<engine::GameObject>;
using PointerCallback = Callback<void(const engine::PointerData&)>;

// A scene object's named values (of any kind the value layer holds), created empty. Reading a
// key that is not there gives the empty value; values are stored as given (a JSON value stays
// the same shared value).
class SceneNodeVar : public engine::Component {
 public:
  Hashtable var;

  Boxed operator[](std::string_view key) const;
  Boxed& operator[](const std::string& key) { return var[key]; }
};

class SceneNodeExtension {
 public:
  // The descendant at the path (names joined by '/', each step among the direct children; a
  // plain name looks among the direct children only), or null.
  static engine::GameObject* getChildByName(const NodeRef& obj, std::string_view name);
  // The root object of the scene of exactly that name; null when the scene is not valid or
  // has none.
  static engine::GameObject* getChildByName(engine::Scene scene, std::string_view name);
  // obj's component of the type registered as "Tessaro.TrevikGame." + name; null when there is
  // no such type or obj has none.
  static engine::Component* getComponent(const NodeRef& obj, std::string_view name);

  // The size delta, width and height of obj's canvas placement (a missing placement is a
  // missing object).
  static glm::vec2 getContentSize(const NodeRef& obj);
  static float getWidth(const NodeRef& obj);
  static float getHeight(const NodeRef& obj);

  // Local position (x, y, 0): z becomes 0.
  static void setPosition(const NodeRef& obj, float x, float y);
  static glm::vec2 getPosition(const NodeRef& obj);
  // Replace one local coordinate, keeping the other two.
  static void setX(const NodeRef& obj, float x);
  static void setY(const NodeRef& obj, float y);
  // Local scale (s, s, s); getScale reads its x.
  static void setScale(const NodeRef& obj, float s);
  static float getScale(const NodeRef& obj);
  // The world (setAngle) or local (setlocalAngle) rotation becomes the Euler angles
  // (0, 0, degrees); the getters read the z angle.
  static void setAngle(const NodeRef& obj, float degrees);
  static void setlocalAngle(const NodeRef& obj, float degrees);
  static float getAngle(const NodeRef& obj);
  static float getLocalAngle(const NodeRef& obj);
  // ZIndex::SetZIndex.
  static void setZIndex(const NodeRef& obj, std::int32_t index);
  // The world point of obj's local point (x, y, 0), and obj's local point of the world point
  // (x, y, 0), as (x, y).
  static glm::vec2 convertToWorldSpaceAR(const NodeRef& obj, glm::vec2 point);
  static glm::vec2 convertToNodeSpaceAR(const NodeRef& obj, glm::vec2 point);

  // Puts a boxed scene object under obj keeping its local placement; any other value, a null
  // one and a destroyed object are ignored.
  static void addChild(const NodeRef& obj, const Boxed& child);
  // Puts obj under parent keeping its local placement; a null parent is ignored.
  static void setParent(const NodeRef& obj, const NodeRef& parent);
  // Makes obj a root, keeping its world placement.
  static void removeFromParent(const NodeRef& obj);
  // Destroys obj, or every direct child of obj, at the end of the frame.
  static void destroy(const NodeRef& obj);
  static void destroyAllChildren(const NodeRef& obj);
  static void removeAllChildren(const NodeRef& obj) { destroyAllChildren(obj); }

  // Stops every tween played on obj and removes its animators (cc::stopAllByTarget).
  static void stopAllActions(const NodeRef& obj);
  // Plays the tween on obj, activating it first (cc::Tween::runAction).
  static void runAction(const NodeRef& obj, const cc::TweenPtr& tween);

  // obj's named values, added on first use.
  static SceneNodeVar& Var(const NodeRef& obj);

  // The alpha of obj's own image and own text (each when there is one) becomes value / 255;
  // red, green and blue stay, children are not touched, the value is not clamped.
  static void opacity(const NodeRef& obj, std::int32_t value);
  // The alpha (0..1) of obj's image, else of its text, else 1.
  static float getOpacity(const NodeRef& obj);

  // Adds a pointer trigger to obj when it has none, and an entry for the event whose listener
  // calls callback with the pointer data. std::invalid_argument for a number that names no
  // pointer event.
  static void on(const NodeRef& obj, std::int32_t event, PointerCallback callback);
  // Removes the first entry of the event from obj's trigger, whatever its listener (the
  // callback is not compared); nothing when obj has no trigger.
  static void off(const NodeRef& obj, std::int32_t event, const PointerCallback& callback);

  // Through the scheduler (timer.h), after adding a `timer` component to the component's
  // object when it has none. The registrations live in the scheduler's process-wide lists:
  // destroying the object does not cancel them.
  static void scheduleOnce(const engine::Ref<engine::Component>& component, TimerCallback callback, float seconds);
  static std::int64_t schedule(const engine::Ref<engine::Component>& component, TimerCallback callback, float seconds);
  static void unschedule(const engine::Ref<engine::Component>& component, const TimerCallback& callback);
};

}  // namespace Tessaro::TrevikGame
