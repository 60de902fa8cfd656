/*
 * Keeps a tree of scene objects, in which a parent owns its children through unique_ptr while
 * World takes ownership of the roots. Local placement is stored, and world placement is recomputed
 * by walking up the parents on each request, so moving a parent needs no update of its children.
 * Changes of placement or parent raise one shared counter that outside caches can compare. The
 * effective active flag, by contrast, is stored per object and pushed down the tree by
 * RefreshActive. Code that calls out to components first copies them into Refs, because a callback
 * may change the lists being walked.
 */
#include "engine/core/GameObject.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// ---- Scene ---------------------------------------------------------------------------

bool Scene::IsValid() const { return handle_ != 0 && World::FindScene(handle_) != nullptr; }
bool Scene::isLoaded() const { return IsValid(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const { return World::SceneRoots(handle_); }
size_t Scene::rootCount() const { return World::SceneRoots(handle_).size(); }

// ---- rotations ---------------------------------------------------------------------------

glm::quat QuaternionFromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  // The rightmost factor acts on a vector first. EulerFromQuaternion extracts with the same Y, X,
  // Z factoring, so the two must change together or angles will not survive a round trip.
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 EulerFromQuaternion(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle can round up to a full turn: -0.00001 + 360 is exactly 360 in float.
    // Snapping the top of the range to 0 keeps results below 360 and stops a zero angle from
    // flickering to 360. An ordinary negative such as -90 becomes 270.
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// ---- Transform ---------------------------------------------------------------------------

Transform* Transform::parent() const {
  return go_->parent_ ? &go_->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  go_->SetParent(parent ? parent->go_ : nullptr, worldPositionStays);
}

size_t Transform::childCount() const { return go_->children_.size(); }

Transform* Transform::GetChild(size_t index) const {
  if (index >= go_->children_.size()) return nullptr;
  return &go_->children_[index]->transform_;
}

// Follows the first child that matches each step and does not backtrack: if two children are named
// "a" and only the second has a "b", "a/b" gives nullptr. Inactive objects are matched too.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* current = go_;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "a//b" and "/a/b/" both mean "a/b".
    if (step.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& child : current->children_) {
      if (child->name() == step) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  // An empty path, or one made only of slashes, never leaves the start and counts as not found.
  // The const_cast is needed only because the walk uses const pointers.
  return current == go_ ? nullptr : const_cast<Transform*>(&current->transform_);
}

int Transform::GetSiblingIndex() const {
  if (!go_->parent_) {
    // A root has no parent list to be counted in, so its index comes from the order World reports
    // for its scene. An object found in neither list gets 0.
    auto roots = World::SceneRoots(go_->sceneHandle_);
    auto it = std::find(roots.begin(), roots.end(), go_);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& siblings = go_->parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == go_) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  // Only an object with a parent is reordered here; for a root the call has no effect.
  if (!go_->parent_) return;
  auto& siblings = go_->parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](auto& c) { return c.get() == go_; });
  if (it == siblings.end()) return;
  // Ownership must leave the slot before the erase, which would otherwise destroy this object and
  // its subtree.
  auto self = std::move(*it);
  siblings.erase(it);
  // The size is taken after the erase, so it is the number of other siblings and also the last
  // valid place. With four children, index 9 is clamped to 3, the end; a negative index becomes 0.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

// Relies on the clamp in SetSiblingIndex to turn a huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = QuaternionFromEuler(degrees);
  // The rotation was assigned directly, not through SetLocalRotation, so the change has to be
  // counted here.
  ++changes_;
}

glm::mat4 Transform::localMatrix() const {
  // Translation × rotation × scale, composed directly.
  glm::mat4 m = glm::mat4_cast(localRotation_);
  // Scaling the columns equals multiplying by the scale matrix on the right, so scale acts in the
  // object's own axes before the rotation. The translation column is set afterwards and stays
  // unscaled.
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1.0f);
  return m;
}

// Recurses to the root without caching, so the cost grows with depth; a caller needing many points
// is better off keeping the matrix.
glm::mat4 Transform::localToWorldMatrix() const {
  if (Transform* p = parent()) return p->localToWorldMatrix() * localMatrix();
  return localMatrix();
}

// An inverse exists only while no scale between this object and its root is zero.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  // Only the parent's matrix is needed, since an object's own rotation and scale do not move its
  // origin.
  if (Transform* p = parent()) return glm::vec3(p->localToWorldMatrix() * glm::vec4(localPosition_, 1));
  return localPosition_;
}

void Transform::SetPosition(const glm::vec3& pos) {
  if (Transform* p = parent()) {
    // Brings the world point into the parent's space, where localPosition_ lives. With an
    // unrotated parent at (10,0,0) scaled by 2, world (14,0,0) is stored as (2,0,0).
    localPosition_ = glm::vec3(p->worldToLocalMatrix() * glm::vec4(pos, 1));
  } else {
    localPosition_ = pos;
  }
  ++changes_;
}

glm::quat Transform::rotation() const {
  // Composed from quaternions and not taken from the world matrix, so scale cannot distort it.
  // Normalizing stops rounding error from growing along the chain.
  if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
  return localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  if (Transform* p = parent()) {
    // Solves parent * local = q for local: under a parent yawed 90 degrees, a world yaw of 120 is
    // stored as 30.
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
  } else {
    localRotation_ = glm::normalize(q);
  }
  ++changes_;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuaternion(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }

// Multiplies scales axis by axis and ignores rotation, so it is exact only when the axes line up.
// Under a parent scaled (2,1,1), a child turned 90 degrees about Z still reports (2,1,1), though
// its own Y axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
// Uses rotation alone, so the length of the vector is kept and neither scale nor position affects
// it.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // With the target at the object's own position there is no direction to normalize, so the
  // rotation is left as it was.
  if (glm::length(dir) < 1e-6f) return;
  // The left-handed form turns +Z towards the target, which is the axis forward() reports.
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

namespace {
// The turn about an axis; nullopt for a zero (or not finite) axis.
std::optional<glm::quat> Turn(const glm::vec3& axis, float degrees) {
  float length = glm::length(axis);
  // Written as a negated comparison so that a NaN length, for which every ordering test is false,
  // is rejected as well; isfinite then catches infinity.
  if (!(length > 1e-12f) || !std::isfinite(length)) return std::nullopt;
  return glm::angleAxis(glm::radians(degrees), axis / length);
}
}  // namespace

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  auto turn = Turn(axis, degrees);
  if (!turn) return;
  if (space == Space::Self) {
    // The side of the product selects the frame: on the right the turn is about the object's own
    // axes, and on the left, as below, about the world's.
    SetLocalRotation(localRotation_ * *turn);
  } else {
    SetRotation(*turn * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  auto turn = Turn(axis, degrees);
  if (!turn) return;
  // Turns the offset from the pivot, then adds the pivot back. About the origin, 90 degrees around
  // Y takes (1,0,0) to (0,0,-1).
  SetPosition(point + *turn * (position() - point));
  SetRotation(*turn * rotation());
}

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject(Key, std::string name) { name_ = std::move(name); }

GameObject::~GameObject() {
  // Components go before children, each unregistering itself from the player loop. Each
  // leaves the list before it is destroyed, so that what its destructor asks of the object
  // (its other components: a body looks for the next body of its object) finds only the ones
  // still there, never one destroyed before it.
  for (auto& c : components_) delete c.release();
  // Only emptied slots remain. While the loop ran, GetComponent passed over them, because
  // dynamic_cast of a null pointer gives null.
  components_.clear();
  children_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(Key{}, std::move(name));
  GameObject* raw = go.get();
  if (parent) {
    raw->parent_ = parent;
    // A new object has activeSelf_ true, so its effective state is simply the parent's. It has no
    // components yet, so nothing needs to be told.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(go));
    parent->NotifyChildrenChanged();
  } else {
    raw->activeInHierarchy_ = true;
    World::AddRoot(World::ActiveScene(), std::move(go));
  }
  return raw;
}

GameObject* GameObject::CreateIn(Scene scene, std::string name) {
  // The DontDestroyOnLoad scene is accepted by comparison, whether or not IsValid holds for it.
  // Any other invalid scene falls back to the active one.
  if (!scene.IsValid() && scene != World::DontDestroyOnLoadScene()) scene = World::ActiveScene();
  auto go = std::make_unique<GameObject>(Key{}, std::move(name));
  GameObject* raw = go.get();
  raw->activeInHierarchy_ = true;
  World::AddRoot(scene, std::move(go));
  return raw;
}

GameObject* GameObject::root() {
  GameObject* go = this;
  while (go->parent_) go = go->parent_;
  return go;
}

Scene GameObject::scene() const {
  const GameObject* go = this;
  while (go->parent_) go = go->parent_;
  // Only a root's handle counts; SetParent sets it to 0 when an object becomes a child.
  return Scene(go->sceneHandle_);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes now; it takes effect when the parent is
  // activated and its RefreshActive reaches this object. A root is treated as having an active
  // parent.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // If the effective flag is unchanged, nothing below can change either, so the walk stops. A
  // child switched off by itself thus stays untouched when its parent is toggled.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World::ObjectActiveChanged(this);
  if (World::Constructing()) {
    // Lifecycle waits for the end of construction; only the flags follow.
    for (auto& child : children_) child->RefreshActive(now);
    return;
  }
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    // A callback may remove a component or toggle this object again. In the latter case the nested
    // call has already dealt with the components, so the rest of this pass is dropped.
    if (!c || activeInHierarchy_ != now) continue;
    if (now) {
      World::ComponentBecameActive(c);
    } else {
      World::ComponentBecameInactive(c);
    }
  }
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children_.size());
  for (auto& child : children_) kids.emplace_back(child.get());
  for (auto& ref : kids) {
    // A child that a callback moved elsewhere is skipped, as SetParent refreshed it under its new
    // parent. The current flag is passed on, not `now`, since it may have changed meanwhile.
    if (GameObject* child = ref.get(); child && child->parent_ == this) {
      child->RefreshActive(activeInHierarchy_);
    }
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walk starts at newParent itself, so making an object its own parent is refused too. A
  // cycle would make the upward loops endless.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  }
  // World values and the scene depend on the parent chain, so they must be read before any link
  // changes.
  glm::vec3 worldPos = transform_.position();
  glm::quat worldRot = transform_.rotation();
  glm::vec3 worldScale = transform_.lossyScale();
  Scene oldScene = scene();

  // Holds ownership between the two lists, so the object survives while it belongs to neither.
  std::unique_ptr<GameObject> self;
  Ref<GameObject> oldParent(parent_);
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](auto& c) { return c.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = World::TakeRoot(this);
  }
  if (newParent) {
    parent_ = newParent;
    sceneHandle_ = 0;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    World::AddRoot(oldScene, std::move(self));
  }
  // Counted even when the local values stay as they are, because a new parent alone moves the
  // object in the world.
  ++Transform::changes_;
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
    // Undoes the new parent's scale per axis: a world scale of 6 under a parent scale of 2 gives
    // 3. Where the parent's scale is almost zero, the world value is kept instead of dividing.
    auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    transform_.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                              safeDiv(worldScale.z, parentScale.z)});
  }
  // Active flags are settled before either parent is notified, so the handlers see the final
  // state. Activation callbacks may run here, which is why the old parent is held by a Ref and
  // checked afterwards.
  RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
  if (GameObject* p = oldParent.get()) p->NotifyChildrenChanged();
  if (newParent) newParent->NotifyChildrenChanged();
}

void GameObject::NotifyChildrenChanged() {
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->awoken() || c->IsDestroyPending()) continue;
    // Caught per component, so one failing handler does not keep the others from being told.
    try {
      c->OnTransformChildrenChanged();
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
}

GameObject* GameObject::FindInChildren(std::string_view name, bool includeInactive) const {
  for (auto& child : children_) {
    // Skipping an inactive child skips its whole subtree, whose effective flags are off as well.
    if (!includeInactive && !child->activeInHierarchy_) continue;
    if (child->name() == name) return child.get();
    if (auto* found = child->FindInChildren(name, includeInactive)) return found;
  }
  return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* root : World::AllRoots()) {
      if (root->name() != first) continue;
      GameObject* found = root;
      if (!rest.empty()) {
        Transform* t = root->transform().Find(rest);
        found = t ? t->gameObject() : nullptr;
      }
      // Transform::Find ignores active flags, so the result is tested here; activeInHierarchy
      // already covers its ancestors. On failure the next root of the same name is tried.
      if (found && found->activeInHierarchy()) return found;
    }
    return nullptr;
  }
  for (GameObject* root : World::AllRoots()) {
    if (!root->activeInHierarchy()) continue;
    if (root->name() == nameOrPath) return root;
    if (auto* found = root->FindInChildren(nameOrPath, false)) return found;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t phases) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->phases_ = phases;
  components_.push_back(std::move(component));
  World::RegisterComponent(c);
  // Comes last, so the component is listed, registered and knows its object before it is
  // activated. During construction, or on an inactive object, activation is left for later.
  if (!World::Constructing() && activeInHierarchy_) World::ComponentBecameActive(c);
}

bool GameObject::SendMessage(const std::string& method, const std::optional<std::string>& argument) {
  bool handled = CallMessageHandlers(method, argument);
  if (!handled) Log::Warning("SendMessage " + method + " has no receiver!");
  return handled;
}

bool GameObject::CallMessageHandlers(const std::string& method, const std::optional<std::string>& argument) {
  std::vector<Ref<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  bool handled = false;
  for (auto& ref : comps) {
    // The call stands left of ||, so each component still present gets the message even after one
    // has handled it; the other order would stop at the first.
    if (Component* c = ref.get()) handled = c->ReceiveMessage(method, argument) || handled;
  }
  return handled;
}

bool GameObject::SendObjectMessage(const std::string& method, GameObject* argument) {
  std::vector<Ref<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  bool handled = false;
  for (auto& ref : comps) {
    if (Component* c = ref.get()) handled = c->ReceiveObjectMessage(method, argument) || handled;
  }
  if (!handled) Log::Warning("SendMessage " + method + " has no receiver!");
  return handled;
}

}  // namespace engine
