#pragma once
// Component types by full name, so that scene and template documents can create components
// and set their fields:
//
//   TREVIK_REGISTER_COMPONENT(Lumo::Spinner, "Lumo.Spinner",
//                             .Field("speed", &Lumo::Spinner::speed));
//
// A field is read from and written as JSON with nlohmann's conversions (glm types as arrays).

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/JsonGlm.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Field {
    std::function<void(Component&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const Component&)> get;
  };
  struct Type {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::vector<std::pair<std::string, Field>> fields;
    const Field* FindField(std::string_view field) const {
      for (auto& [n, f] : fields) {
        if (n == field) return &f;
      }
      return nullptr;
    }
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(Type& t) : type_(t) {}
    // A data member of T or of one of its bases.
    template <class M, class B>
      requires std::is_base_of_v<B, T>
    Builder& Field(std::string name, M B::*member) {
      type_.fields.emplace_back(
          std::move(name),
          ComponentRegistry::Field{
              [member](Component& c, const nlohmann::json& j) {
                static_cast<T&>(c).*member = JsonAs<M>(j);
              },
              [member](const Component& c) {
                return nlohmann::json(static_cast<const T&>(c).*member);
              }});
      return *this;
    }
    Builder& Field(std::string name, std::function<void(T&, const nlohmann::json&)> set,
                   std::function<nlohmann::json(const T&)> get) {
      type_.fields.emplace_back(
          std::move(name),
          ComponentRegistry::Field{
              [set](Component& c, const nlohmann::json& j) { set(static_cast<T&>(c), j); },
              [get](const Component& c) { return get(static_cast<const T&>(c)); }});
      return *this;
    }

   private:
    Type& type_;
  };

  template <class T>
  static Builder<T> Register(std::string name) {
    Type& t = Add(std::move(name), typeid(T),
                  [](GameObject& go) -> Component* { return go.AddComponent<T>(); });
    return Builder<T>(t);
  }

  static const Type* Find(std::string_view name);
  static const Type* Find(std::type_index type);

 private:
  static Type& Add(std::string name, std::type_index type, std::function<Component*(GameObject&)> add);
};

}  // namespace engine

#define TREVIK_CONCAT_(a, b) a##b
#define TREVIK_CONCAT(a, b) TREVIK_CONCAT_(a, b)
#define TREVIK_REGISTER_COMPONENT(T, NAME, ...)                                         \
  [[maybe_unused]] static const bool TREVIK_CONCAT(trevik_component_registered_, __LINE__) = \
      ((void)::engine::ComponentRegistry::Register<T>(NAME) __VA_ARGS__, true)
