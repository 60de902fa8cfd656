#pragma once
// Scene objects: name, active flag, layer, tag, flags, parent and ordered children, a
// transform, and components.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// A loaded scene, by handle. A Scene whose handle is gone is not valid.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;
  std::string path() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  size_t rootCount() const;
  bool operator==(const Scene& o) const { return handle_ == o.handle_; }

 private:
  int handle_ = 0;
};

enum HideFlags : unsigned {
  HideNone = 0,
  HideInHierarchy = 1,
  DontSave = 2,
  HideAndDontSave = 3,
};

// The frame an axis is given in: the transform's own, or the world's.
enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : go_(owner) {}

  GameObject* gameObject() const { return go_; }
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform* GetChild(size_t index) const;
  // A path of child names separated by '/', each step among the direct children.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++changes_;
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    ++changes_;
  }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++changes_;
  }
  glm::vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;

  // From own space to the parent's (or the world's, for a root).
  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  // Turns by `degrees` about `axis` (in own or world space), in place. A zero axis turns
  // nothing.
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  // Turns by `degrees` about the world axis through the world point: position and rotation
  // both follow.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);

  // Grows with every change of any transform's local placement or of any object's parent:
  // whoever caches world placements tells by it whether anything may have moved since.
  static uint64_t ChangeCount() { return changes_; }

 private:
  friend class GameObject;
  inline static uint64_t changes_ = 0;
  GameObject* go_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

// Euler angles in degrees, applied in the order Z, X, Y (roll, pitch, yaw).
glm::quat QuaternionFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuaternion(const glm::quat& q);

class GameObject : public Object {
 public:
  // Creates an object under `parent`, or as a root of the active scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Creates an object as a root of the given scene.
  static GameObject* CreateIn(Scene scene, std::string name);

  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer = 0;
  std::string tag = "Untagged";
  unsigned hideFlags = HideNone;
  bool CompareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* root();
  // Moves this object under `parent` (nullptr: a root of its scene). With worldPositionStays
  // the world placement is kept, otherwise the local one.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  Scene scene() const;

  // Depth first, in child order, this object's descendants (not itself).
  GameObject* FindInChildren(std::string_view name, bool includeInactive = true) const;
  // The first active object with this name in the loaded scenes (a '/'-path from a root
  // is taken as a path).
  static GameObject* Find(std::string_view nameOrPath);

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), ComponentPhasesOf<T>());
    return raw;
  }
  // A component made elsewhere. When its class is not exactly T, every phase visits it.
  template <class T>
    requires std::is_base_of_v<Component, T>
  T* AddComponent(std::unique_ptr<T> component) {
    T* raw = component.get();
    const std::uint8_t phases = typeid(*raw) == typeid(T)
                                    ? ComponentPhasesOf<T>()
                                    : static_cast<std::uint8_t>(kAllComponentPhases);
    Attach(std::move(component), phases);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_) {
      if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the handlers that this object's components registered for `method`; false (and a
  // warning) when none did.
  bool SendMessage(const std::string& method,
                   const std::optional<std::string>& argument = std::nullopt);
  // The same without the warning, for callers that report a missing receiver their own way.
  bool CallMessageHandlers(const std::string& method, const std::optional<std::string>& argument);
  // A message with a scene object as its argument, to the object-message handlers; the same
  // warning when none took it.
  bool SendObjectMessage(const std::string& method, GameObject* argument);

 private:
  friend class World;
  friend class Transform;
  struct Key {
    explicit Key() = default;
  };

 public:
  GameObject(Key, std::string name);

 private:

  void Attach(std::unique_ptr<Component> component, std::uint8_t phases);
  void RefreshActive(bool parentActive);
  // OnTransformChildrenChanged on each of this object's components (an exception is logged).
  void NotifyChildrenChanged();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  Transform transform_{this};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  GameObject* parent_ = nullptr;
  int sceneHandle_ = 0;  // for roots
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
