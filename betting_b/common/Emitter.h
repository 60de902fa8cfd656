#pragma once
// A string-keyed publish/subscribe object: `on`, `once`, `off` and `emit`.
//
//   struct Hud { void OnPhase(const Value& body); };
//   emitter.on("onPhaseChange", Listener(&hud, &Hud::OnPhase));
//   emitter.emit("onPhaseChange", Value{{"phase", 1}});
//   emitter.off("onPhaseChange", Listener(&hud, &Hud::OnPhase));
//
// Arguments are JSON values (a single Value argument reaches the listeners as it is, other
// arguments as copies). A listener takes 0 to 3 parameters, each a Value or a type that
// a Value converts to; it is identified by its function together with its target object (a
// member function and its object, a plain function, or a caller's key for a lambda), so the
// same listener added twice is kept once. Emitting calls a copy of the listener sets,
// persistent listeners first, then one-shot ones; a listener whose parameter count differs
// from the number of arguments fails, and a failure ends the emission and reaches the caller.
// Not thread-safe: one emitter is used from one thread.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "betting_b/common/Callbacks.h"
#include "engine/core/Json.h"

namespace betting_b {

using Value = nlohmann::ordered_json;

class EmitterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How an emitter's listeners take its arguments: each parameter a Value or a type that a Value
// converts to; they return nothing.
struct EmitterCalls {
  using Arg = Value;
  using Result = void;
  static constexpr std::size_t kMaxArity = 3;
  template <class R>
  static constexpr bool kTakes = std::is_void_v<R>;
  template <class P>
  static decltype(auto) As(const Value& v) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, Value>) {
      return (v);
    } else {
      return engine::JsonAs<D>(v);  // a number that the parameter cannot hold fails the call
    }
  }
  [[noreturn]] static void Mismatch(int arity, std::size_t given);
};

using Listener = ArgListener<EmitterCalls>;

class Emitter {
 public:
  Emitter() = default;
  virtual ~Emitter() = default;
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  virtual void on(const std::string& event, Listener listener);
  void once(const std::string& event, Listener listener);

  // No event: clears every persistent listener (one-shot ones stay). An event without a
  // listener: removes the event from both maps. Both: removes that listener from both sets.
  void off();
  void off(const std::string& event);
  virtual void off(const std::string& event, const Listener& listener);
  void removeListener(const std::string& event, const Listener& listener) { off(event, listener); }
  void removeAllListeners(const std::string& event) { off(event); }
  void removeAllListeners() { off(); }

  template <class... Args>
  Emitter& emit(const std::string& event, Args&&... args) {
    if constexpr (sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, Value> && ...)) {
      // One JSON value (a message body) is passed as it is: no copy of a large tree.
      return emitValues(event, std::span<const Value>(std::addressof(args)..., 1));
    } else {
      const std::array<Value, sizeof...(Args)> values{Value(std::forward<Args>(args))...};
      return emitValues(event, values);
    }
  }
  Emitter& emitValues(const std::string& event, std::span<const Value> args);

  // The event's persistent listeners (none for an event that never had any).
  std::vector<Listener> listeners(const std::string& event) const;
  bool hasListeners(const std::string& event) const;

 private:
  using Map = std::map<std::string, std::vector<Listener>, std::less<>>;
  static void Add(Map& map, const std::string& event, Listener listener);

  Map _callbacks;
  Map _one_callbacks;
};

}  // namespace betting_b
