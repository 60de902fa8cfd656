/*
 * Turns calls on a scene object handle into changes to its transform, canvas components, children
 * or timers. The handle is normally resolved through RequireObject first, with the operation's
 * name for the error, so a dead object stops the call before anything changes. No state is kept
 * here: what must last sits on the object itself, in components added on demand (the value bag,
 * the pointer trigger, the timer), or in the tween and timer code that some operations forward to.
 */
#include "ludo/toolkit/SceneNodeExtension.h"

#include <stdexcept>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/u_hierarchy_helper.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::GameObject;
using engine::RequireObject;

// Both failures raise the same kind of error but with different text: a live object without a
// placement is reported with its name added. RequireObject takes a handle, so the raw component
// pointer is wrapped in a Ref first.
engine::CanvasPlacement& PlacementOf(const NodeRef& obj, const char* what) {
  GameObject& go = RequireObject(obj, what);
  engine::Ref<engine::CanvasPlacement> placement(go.GetComponent<engine::CanvasPlacement>());
  return RequireObject(placement, std::string(what) + " (a canvas placement of '" + go.name() + "')");
}


// Finds or adds the timer on the component's object. Callers that only need it to exist ignore the
// result.
timer& TimerOf(const engine::Ref<engine::Component>& component, const char* what) {
  return *u_hierarchy_helper::getOrAddComponent<timer>(RequireObject(component, what).gameObject());
}

}  // namespace

// Looks the key up with find, so reading a missing key from a const bag adds nothing, while the
// non-const operator[] in the header makes an entry for it.
Boxed SceneNodeVar::operator[](std::string_view key) const {
  auto it = var.find(std::string(key));
  return it == var.end() ? Boxed() : it->second;
}

GameObject* SceneNodeExtension::getChildByName(const NodeRef& obj, std::string_view name) {
  engine::Transform* found = RequireObject(obj, "getChildByName").transform().Find(name);
  return found ? found->gameObject() : nullptr;
}

// Compares whole names of root objects only: a '/' is not a path separator here and children are
// not searched. Of two roots with the same name, the first in the scene's order wins.
GameObject* SceneNodeExtension::getChildByName(engine::Scene scene, std::string_view name) {
  if (!scene.IsValid()) return nullptr;
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name() == name) return root;
  }
  return nullptr;
}

// Takes the short name: "SceneNodeVar" is looked up as "Tessaro.TrevikGame.SceneNodeVar". The
// first component in the object's order that passes the type test is returned, and it still
// belongs to the object.
engine::Component* SceneNodeExtension::getComponent(const NodeRef& obj, std::string_view name) {
  const GameObject& go = RequireObject(obj, "getComponent");
  const auto* type = engine::ComponentRegistry::Find("Tessaro.TrevikGame." + std::string(name));
  if (!type) return nullptr;
  for (const auto& c : go.components()) {
    if (type->is(*c)) return c.get();
  }
  return nullptr;
}

// Reads the size delta while getWidth and getHeight read the rect, so the values are not
// interchangeable.
glm::vec2 SceneNodeExtension::getContentSize(const NodeRef& obj) { return PlacementOf(obj, "getContentSize").sizeDelta(); }
float SceneNodeExtension::getWidth(const NodeRef& obj) { return PlacementOf(obj, "getWidth").rect().width(); }
float SceneNodeExtension::getHeight(const NodeRef& obj) { return PlacementOf(obj, "getHeight").rect().height(); }

void SceneNodeExtension::setPosition(const NodeRef& obj, float x, float y) {
  RequireObject(obj, "setPosition").transform().SetLocalPosition({x, y, 0});
}

glm::vec2 SceneNodeExtension::getPosition(const NodeRef& obj) {
  return glm::vec2(RequireObject(obj, "getPosition").transform().localPosition());
}

// The whole vector is read and written back, so z survives, unlike in setPosition.
void SceneNodeExtension::setX(const NodeRef& obj, float x) {
  engine::Transform& t = RequireObject(obj, "setX").transform();
  glm::vec3 p = t.localPosition();
  p.x = x;
  t.SetLocalPosition(p);
}

void SceneNodeExtension::setY(const NodeRef& obj, float y) {
  engine::Transform& t = RequireObject(obj, "setY").transform();
  glm::vec3 p = t.localPosition();
  p.y = y;
  t.SetLocalPosition(p);
}

void SceneNodeExtension::setScale(const NodeRef& obj, float s) {
  RequireObject(obj, "setScale").transform().SetLocalScale({s, s, s});
}
float SceneNodeExtension::getScale(const NodeRef& obj) { return RequireObject(obj, "getScale").transform().localScale().x; }

void SceneNodeExtension::setAngle(const NodeRef& obj, float degrees) {
  RequireObject(obj, "setAngle").transform().SetEulerAngles({0, 0, degrees});
}
void SceneNodeExtension::setlocalAngle(const NodeRef& obj, float degrees) {
  RequireObject(obj, "setlocalAngle").transform().SetLocalEulerAngles({0, 0, degrees});
}
float SceneNodeExtension::getAngle(const NodeRef& obj) { return RequireObject(obj, "getAngle").transform().eulerAngles().z; }
float SceneNodeExtension::getLocalAngle(const NodeRef& obj) {
  return RequireObject(obj, "getLocalAngle").transform().localEulerAngles().z;
}

void SceneNodeExtension::setZIndex(const NodeRef& obj, std::int32_t index) { ZIndex::SetZIndex(obj, index); }

// The result's z is dropped, so for an object turned about x or y, converting there and back need
// not return the same point: the way back lacks the depth.
glm::vec2 SceneNodeExtension::convertToWorldSpaceAR(const NodeRef& obj, glm::vec2 point) {
  return glm::vec2(RequireObject(obj, "convertToWorldSpaceAR").transform().TransformPoint({point, 0}));
}
glm::vec2 SceneNodeExtension::convertToNodeSpaceAR(const NodeRef& obj, glm::vec2 point) {
  return glm::vec2(RequireObject(obj, "convertToNodeSpaceAR").transform().InverseTransformPoint({point, 0}));
}

void SceneNodeExtension::addChild(const NodeRef& obj, const Boxed& child) {
  GameObject& parent = RequireObject(obj, "addChild");
  if (GameObject* node = child.object<GameObject>()) node->SetParent(&parent, false);
}

void SceneNodeExtension::setParent(const NodeRef& obj, const NodeRef& parent) {
  GameObject& go = RequireObject(obj, "setParent");
  if (GameObject* p = parent.get()) go.SetParent(p, false);
}

void SceneNodeExtension::removeFromParent(const NodeRef& obj) { RequireObject(obj, "removeFromParent").SetParent(nullptr, true); }

void SceneNodeExtension::destroy(const NodeRef& obj) { engine::World::Destroy(&RequireObject(obj, "destroy")); }

void SceneNodeExtension::destroyAllChildren(const NodeRef& obj) {
  // Destruction waits for the end of the frame, so the children stay in place meanwhile.
  const GameObject& go = RequireObject(obj, "destroyAllChildren");
  for (const auto& child : go.children()) engine::World::Destroy(child.get());
}

// The bag is made even by a first call that only wants to read. The reference points into the
// object's component and must not be kept past the object's life.
SceneNodeVar& SceneNodeExtension::Var(const NodeRef& obj) {
  return *u_hierarchy_helper::getOrAddComponent<SceneNodeVar>(&RequireObject(obj, "Var"));
}

// Takes a whole number on a 255 scale but stores a fraction: 128 becomes about 0.502. getOpacity
// returns that fraction, so its result must be multiplied by 255 before it is passed back here.
void SceneNodeExtension::opacity(const NodeRef& obj, std::int32_t value) {
  const GameObject& go = RequireObject(obj, "opacity");
  const float alpha = static_cast<float>(value) / 255.0f;
  if (auto* image = go.GetComponent<engine::CanvasImage>()) image->color.a = alpha;
  if (auto* text = go.GetComponent<engine::CanvasText>()) text->color.a = alpha;
}

// The image wins when both exist, so a text alpha that was set on its own goes unseen here.
float SceneNodeExtension::getOpacity(const NodeRef& obj) {
  const GameObject& go = RequireObject(obj, "getOpacity");
  if (auto* image = go.GetComponent<engine::CanvasImage>()) return image->color.a;
  if (auto* text = go.GetComponent<engine::CanvasText>()) return text->color.a;
  return 1.0f;
}

// The range test comes before the trigger is added, so a bad number leaves the object untouched,
// and the cast to the event kind below relies on it. Each call adds an entry and replaces none.
void SceneNodeExtension::on(const NodeRef& obj, std::int32_t event, PointerCallback callback) {
  GameObject& go = RequireObject(obj, "on");
  if (event < 0 || event >= engine::kPointerEventKinds) {
    throw std::invalid_argument("on: " + std::to_string(event) + " is no pointer event");
  }
  auto* trigger = u_hierarchy_helper::getOrAddComponent<engine::CanvasPointerTrigger>(&go);
  trigger->AddEntry(static_cast<engine::PointerEventKind>(event), [callback = std::move(callback)](const engine::PointerData& data) {
    // An empty callback may be registered: it still takes an entry, but does nothing when the
    // event arrives.
    if (callback) callback(data);
  });
}

// One call removes one entry, so after two on calls for the same event a single off leaves the
// other listener in place.
void SceneNodeExtension::off(const NodeRef& obj, std::int32_t event, const PointerCallback&) {
  const GameObject& go = RequireObject(obj, "off");
  auto* trigger = go.GetComponent<engine::CanvasPointerTrigger>();
  // A number that names no pointer event has no entry to remove.
  if (trigger && event >= 0 && event < engine::kPointerEventKinds) {
    trigger->RemoveFirstEntry(static_cast<engine::PointerEventKind>(event));
  }
}

void SceneNodeExtension::scheduleOnce(const engine::Ref<engine::Component>& component, TimerCallback callback,
                                      float seconds) {
  TimerOf(component, "scheduleOnce").scheduleOnce(std::move(callback), seconds);
}

// The component is only made sure of here; the registration itself goes to the static scheduler,
// which also supplies the returned number.
std::int64_t SceneNodeExtension::schedule(const engine::Ref<engine::Component>& component, TimerCallback callback,
                                          float seconds) {
  TimerOf(component, "schedule");
  return timer::schedule(std::move(callback), seconds);
}

// The scheduler is given the callback alone, so the component plays no part in choosing what is
// cancelled.
void SceneNodeExtension::unschedule(const engine::Ref<engine::Component>& component, const TimerCallback& callback) {
  TimerOf(component, "unschedule");
  timer::unschedule(callback);
}

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::SceneNodeVar, "Tessaro.TrevikGame.SceneNodeVar");

// The object is checked here first, so a dead handle raises the error instead of reaching the
// tween code.
void SceneNodeExtension::stopAllActions(const NodeRef& obj) {
  cc::stopAllByTarget(&engine::RequireObject(obj, "stopAllActions"));
}

void SceneNodeExtension::runAction(const NodeRef& obj, const cc::TweenPtr& tween) { cc::Tween::runAction(obj, tween); }

}  // namespace Tessaro::TrevikGame
