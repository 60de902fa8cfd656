#pragma once
// Component types by full name, so that scene and template documents can create components
// and set their fields:
//
//   TREVIK_REGISTER_COMPONENT(Lumo::Spinner, "Lumo.Spinner",
//                             .Field("speed", &Lumo::Spinner::speed));
//
// A field is read from and written as JSON with nlohmann's conversions (glm types as arrays).
// A field of a reference type (References.h: nodes, components, assets, lists of them) is a
// reference field instead: a template resolves it once the whole tree is built, and a live
// copy re-points it into the copied subtree.
//
// Each registration also keeps its name, as a NUL-ended text, in the object file's section
// "trevik_components" (kComponentNamesSection), so that a library's registered names can be
// read from the library itself (readelf -p trevik_components lib.a): what must stay out of a
// module is found from what the libraries that hold it register.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/JsonGlm.h"
#include "engine/core/NamedTable.h"
#include "engine/core/References.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Field {
    // Value fields.
    std::function<void(Component&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const Component&)> get;
    // Reference fields: set from a document's value, and set on a copy from the original.
    std::function<void(Component&, const nlohmann::json&, const ReferenceScope&)> resolve;
    std::function<void(Component& copy, const Component& original, const ObjectMapping&)> copyReference;
    bool isReference() const { return static_cast<bool>(resolve); }
  };
  struct Type {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    // True for a component of this type or of a type derived from it.
    std::function<bool(const Component&)> is;
    std::vector<std::pair<std::string, Field>> fields;
    const Field* FindField(std::string_view field) const { return FindNamed(fields, field); }
  };

  template <class T>
  using Builder = ComponentBuilder<T>;

  template <class T>
  static Builder<T> Register(std::string name) {
    Type& t = Add(
        std::move(name), typeid(T), [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    return Builder<T>(t);
  }

  static const Type* Find(std::string_view name);
  static const Type* Find(std::type_index type);

 private:
  static Type& Add(std::string name, std::type_index type, std::function<Component*(GameObject&)> add,
                   std::function<bool(const Component&)> is);
};

// Registers the fields of component type T (ComponentRegistry::Register).
template <class T>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentRegistry::Type& t) : type_(t) {}
  // A data member of T or of one of its bases.
  template <class M, class B>
    requires std::is_base_of_v<B, T>
  ComponentBuilder& Field(std::string name, M B::*member) {
    if constexpr (ReferenceTraits<M>::kIsReference) {
      return Reference<M>(
          std::move(name), [member](T& c, M value) { c.*member = std::move(value); },
          [member](const T& c) -> M { return c.*member; });
    } else {
      ComponentRegistry::Field f;
      f.set = [member](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = JsonAs<M>(j); };
      f.get = [member](const Component& c) { return nlohmann::json(static_cast<const T&>(c).*member); };
      type_.fields.emplace_back(std::move(name), std::move(f));
      return *this;
    }
  }
  ComponentBuilder& Field(std::string name, std::function<void(T&, const nlohmann::json&)> set,
                          std::function<nlohmann::json(const T&)> get) {
    ComponentRegistry::Field f;
    f.set = [set](Component& c, const nlohmann::json& j) { set(static_cast<T&>(c), j); };
    f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
    type_.fields.emplace_back(std::move(name), std::move(f));
    return *this;
  }

  // A reference field (References.h) read and written through the component's own
  // operations: set(T&, M), get(const T&) -> M.
  template <class M, class Set, class Get>
    requires ReferenceTraits<M>::kIsReference
  ComponentBuilder& Reference(std::string name, Set set, Get get) {
    ComponentRegistry::Field f;
    f.resolve = [set](Component& c, const nlohmann::json& j, const ReferenceScope& scope) {
      set(static_cast<T&>(c), ReferenceTraits<M>::Resolve(j, scope));
    };
    f.copyReference = [set, get](Component& copy, const Component& original, const ObjectMapping& map) {
      set(static_cast<T&>(copy), ReferenceTraits<M>::Copy(get(static_cast<const T&>(original)), map));
    };
    type_.fields.emplace_back(std::move(name), std::move(f));
    return *this;
  }
  // Runs `add(builder)`: fields that several types share, registered in one place.
  template <class F>
  ComponentBuilder& With(F&& add) {
    add(*this);
    return *this;
  }

 private:
  ComponentRegistry::Type& type_;
};

}  // namespace engine

namespace engine {
inline constexpr const char* kComponentNamesSection = "trevik_components";
}  // namespace engine

#define TREVIK_CONCAT_(a, b) a##b
#define TREVIK_CONCAT(a, b) TREVIK_CONCAT_(a, b)
#define TREVIK_REGISTER_COMPONENT(T, NAME, ...)                                                   \
  [[gnu::used, gnu::section("trevik_components")]] static const char TREVIK_CONCAT(               \
      trevik_component_name_, __LINE__)[] = NAME;                                                 \
  [[maybe_unused]] static const bool TREVIK_CONCAT(trevik_component_registered_, __LINE__) =      \
      ((void)::engine::ComponentRegistry::Register<T>(TREVIK_CONCAT(trevik_component_name_, __LINE__)) __VA_ARGS__, true)
