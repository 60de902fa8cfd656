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

class Listener {
 public:
  template <class T, class... A>
  Listener(T* target, void (T::*method)(A...)) : Listener(CallIdentity::Of(target, method), Bind<A...>([target, method](auto&&... a) { (target->*method)(std::forward<decltype(a)>(a)...); })) {}
  template <class T, class... A>
  Listener(const T* target, void (T::*method)(A...) const) : Listener(CallIdentity::Of(target, method), Bind<A...>([target, method](auto&&... a) { (target->*method)(std::forward<decltype(a)>(a)...); })) {}
  template <class... A>
  Listener(void (*function)(A...)) : Listener(CallIdentity::Of(nullptr, function), Bind<A...>([function](auto&&... a) { function(std::forward<decltype(a)>(a)...); })) {}

  // A lambda or other callable, identified by `key` (listeners with equal keys are one).
  template <class F>
  static Listener Keyed(const void* key, F callable) {
    return KeyedImpl(key, std::move(callable), &F::operator());
  }

  int arity() const { return arity_; }
  // Calls the listener; throws EmitterError when the argument count differs from its arity.
  void operator()(std::span<const Value> args) const;
  bool operator==(const Listener& other) const { return id_ == other.id_; }

 private:
  using Call = std::function<void(std::span<const Value>)>;
  struct Bound {
    int arity;
    Call call;
  };

  Listener(CallIdentity id, Bound bound) : id_(id), arity_(bound.arity), call_(std::move(bound.call)) {}

  template <class A>
  static decltype(auto) As(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Value>) {
      return (v);
    } else {
      return engine::JsonAs<D>(v);  // a number that the parameter cannot hold fails the call
    }
  }

  template <class... A, class F>
  static Bound Bind(F f) {
    static_assert(sizeof...(A) <= 3, "a listener takes at most 3 arguments");
    return {static_cast<int>(sizeof...(A)), [f = std::move(f)](std::span<const Value> args) {
              [&]<std::size_t... I>(std::index_sequence<I...>) {
                f(As<A>(args[I])...);
              }(std::index_sequence_for<A...>{});
            }};
  }

  template <class F, class C, class... A>
  static Listener KeyedImpl(const void* key, F f, void (C::*)(A...) const) {
    return Listener(CallIdentity::Of(key, static_cast<void*>(nullptr)), Bind<A...>(std::move(f)));
  }
  template <class F, class C, class... A>
  static Listener KeyedImpl(const void* key, F f, void (C::*)(A...)) {
    return Listener(CallIdentity::Of(key, static_cast<void*>(nullptr)), Bind<A...>(std::move(f)));
  }

  CallIdentity id_;
  int arity_ = 0;
  Call call_;
};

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
