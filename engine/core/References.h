#pragma once
// Component fields that refer to things rather than hold values: a node of the template
// (Ref<GameObject>), a component on such a node (Ref<T>), a shared asset
// (std::shared_ptr<T>), and lists of these (std::vector). In a template document they read
//   {"node": "Armature/Hips/Head"}                        a node, by child names from the
//                                                         template's root ("" the root)
//   {"node": "Armature", "component": "SpringBoneCollider"}  that node's component
//   {"asset": "avatar/head.mesh"} or the document inline  an asset (Assets.h)
//   [ ...any of these... ]                                a list
// and null for nothing. They are resolved once the whole template is built, before any of
// it wakes; a live copy of a subtree re-points what refers into the subtree to the copies.
// A reference that names nothing is reported and leaves the field (or the list entry) empty.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"

namespace engine {

// What the references of a template resolve against.
class ReferenceScope {
 public:
  virtual ~ReferenceScope() = default;
  // The node at `path` (child names from the template's root, '/' between them; "" is the
  // root); nullptr when none.
  virtual GameObject* FindNode(std::string_view path) const = 0;
  // The first component on the node at `path` whose type is registered as `typeName`;
  // reports and gives nullptr when there is none.
  virtual Component* FindComponent(std::string_view path, std::string_view typeName) const = 0;
  // Logs a problem of the field being resolved.
  virtual void Report(const std::string& problem) const = 0;
};

// Originals of a copied subtree to their copies.
class ObjectMapping {
 public:
  void Add(const Object* original, Object* copy) { copies_[original] = copy; }
  // The copy of an object of the subtree; any other object is itself.
  template <class T>
  T* Map(T* object) const {
    if (!object) return nullptr;
    auto it = copies_.find(static_cast<const Object*>(object));
    return it == copies_.end() ? object : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

namespace detail {
// The node of a {"node": path} value; nullptr (reported) when it names none.
GameObject* ResolveNodeReference(const nlohmann::json& value, const ReferenceScope& scope);
// The component of a {"node": path, "component": type} value; nullptr (reported) when none.
Component* ResolveComponentReference(const nlohmann::json& value, const ReferenceScope& scope);
}  // namespace detail

// How a field type is resolved and copied; kIsReference is false for value fields.
template <class M>
struct ReferenceTraits {
  static constexpr bool kIsReference = false;
};

template <>
struct ReferenceTraits<Ref<GameObject>> {
  static constexpr bool kIsReference = true;
  static Ref<GameObject> Resolve(const nlohmann::json& value, const ReferenceScope& scope) {
    if (value.is_null()) return {};
    return Ref<GameObject>(detail::ResolveNodeReference(value, scope));
  }
  static Ref<GameObject> Copy(const Ref<GameObject>& original, const ObjectMapping& map) {
    return Ref<GameObject>(map.Map(original.get()));
  }
};

template <class T>
  requires std::is_base_of_v<Component, T>
struct ReferenceTraits<Ref<T>> {
  static constexpr bool kIsReference = true;
  static Ref<T> Resolve(const nlohmann::json& value, const ReferenceScope& scope) {
    if (value.is_null()) return {};
    Component* found = detail::ResolveComponentReference(value, scope);
    if (!found) return {};
    T* typed = dynamic_cast<T*>(found);
    if (!typed) {
      scope.Report("the component " + value.value("component", std::string()) + " at '" +
                   value.value("node", std::string()) + "' is not of the field's type");
    }
    return Ref<T>(typed);
  }
  static Ref<T> Copy(const Ref<T>& original, const ObjectMapping& map) { return Ref<T>(map.Map(original.get())); }
};

template <class T>
struct ReferenceTraits<std::shared_ptr<T>> {
  static constexpr bool kIsReference = true;
  static std::shared_ptr<T> Resolve(const nlohmann::json& value, const ReferenceScope& scope) {
    if (value.is_null()) return {};
    try {
      return Assets::FromField<T>(value);
    } catch (const std::exception& e) {
      scope.Report(e.what());
      return {};
    }
  }
  // Assets are shared, not copied.
  static std::shared_ptr<T> Copy(const std::shared_ptr<T>& original, const ObjectMapping&) { return original; }
};

template <class E>
  requires ReferenceTraits<E>::kIsReference
struct ReferenceTraits<std::vector<E>> {
  static constexpr bool kIsReference = true;
  static std::vector<E> Resolve(const nlohmann::json& value, const ReferenceScope& scope) {
    std::vector<E> out;
    if (value.is_null()) return out;
    if (!value.is_array()) {
      scope.Report("expected a list of references");
      return out;
    }
    out.reserve(value.size());
    for (const auto& entry : value) out.push_back(ReferenceTraits<E>::Resolve(entry, scope));
    return out;
  }
  static std::vector<E> Copy(const std::vector<E>& original, const ObjectMapping& map) {
    std::vector<E> out;
    out.reserve(original.size());
    for (const auto& entry : original) out.push_back(ReferenceTraits<E>::Copy(entry, map));
    return out;
  }
};

}  // namespace engine
