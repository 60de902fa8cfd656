#pragma once
// State listeners: behaviour attached to states of a state graph. The graph document names
// them by registered type with field values; every machine that runs the graph makes one
// instance per listed listener of each state, which keeps its own fields for that machine.
//
//   class IdleVariation : public engine::StateListener {
//    public:
//     int count = 3;
//     void OnStateUpdate(engine::AnimationMachine& m, const engine::StateInfo& s, int layer) override;
//   };
//   TREVIK_REGISTER_STATE_LISTENER(IdleVariation, "IdleVariation", .Field("count", &IdleVariation::count));
//
// and in a state of the graph document:
//   "listeners": [ { "type": "IdleVariation", "fields": { "count": 4 } } ]
//
// Notices, during the machine's step: enter when the state becomes the current or the next
// state of its layer, update on every step while it is one of them (the entering step
// included), exit when it is neither any more. Exits come first, then enters, then updates.
// A field is read with nlohmann's conversions (glm types as arrays).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonGlm.h"
#include "engine/core/NamedTable.h"

namespace engine {

class AnimationMachine;
struct StateInfo;

class StateListener {
 public:
  virtual ~StateListener() = default;
  virtual void OnStateEnter(AnimationMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateUpdate(AnimationMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(AnimationMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}
};

class StateListenerTypes {
 public:
  using FieldSetter = std::function<void(StateListener&, const nlohmann::json&)>;
  struct Type {
    std::string name;
    std::function<std::unique_ptr<StateListener>()> make;
    std::vector<std::pair<std::string, FieldSetter>> fields;
    const FieldSetter* FindField(std::string_view field) const { return FindNamed(fields, field); }
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(Type& t) : type_(t) {}
    // A data member of T or of one of its bases.
    template <class M, class B>
      requires std::is_base_of_v<B, T>
    Builder& Field(std::string name, M B::*member) {
      type_.fields.emplace_back(std::move(name), [member](StateListener& l, const nlohmann::json& j) {
        static_cast<T&>(l).*member = j.get<M>();
      });
      return *this;
    }

   private:
    Type& type_;
  };

  template <class T>
    requires std::is_base_of_v<StateListener, T>
  static Builder<T> Register(std::string name) {
    return Builder<T>(Add(std::move(name), [] { return std::unique_ptr<StateListener>(std::make_unique<T>()); }));
  }

  static const Type* Find(std::string_view name);

 private:
  static Type& Add(std::string name, std::function<std::unique_ptr<StateListener>()> make);
};

}  // namespace engine

#define TREVIK_LISTENER_CONCAT_(a, b) a##b
#define TREVIK_LISTENER_CONCAT(a, b) TREVIK_LISTENER_CONCAT_(a, b)
#define TREVIK_REGISTER_STATE_LISTENER(T, NAME, ...)                                                     \
  [[maybe_unused]] static const bool TREVIK_LISTENER_CONCAT(trevik_state_listener_registered_, __LINE__) = \
      ((void)::engine::StateListenerTypes::Register<T>(NAME) __VA_ARGS__, true)
