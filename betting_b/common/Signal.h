#pragma once
// The family-B signal: one named event that any number of listeners subscribe to, each
// through a binding with a priority.
//
//   Signal changed;
//   auto binding = changed.add(SignalListener(&hud, &Hud::onChange), 5, hud.life.token());
//   changed.addOnce(SignalListener::Keyed(&key, [](std::int32_t cell) { ... }));
//   changed.dispatch(3);        // the priority-5 listener, then the one-shot one
//   changed.remove(SignalListener(&hud, &Hud::onChange));
//
// Listeners of higher priority run first, equal priorities in the order they were added. A
// listener takes the dispatched arguments in order (none to three: DynValue, bool,
// std::int32_t, std::int64_t, float, double or std::string, read by the DynValue rules) and
// may return a bool or a DynValue; returning the boolean false stops the dispatch, as `halt`
// does. The same listener (the same function on the same object, or the same key) is bound
// once. With `memorize` on, the arguments of the last dispatch are replayed to every listener
// added later, inside `add`. A dispatch walks the bindings it started with: one added
// meanwhile first runs in the next dispatch, one removed meanwhile still runs (unless
// `removeAll` took its listener away).
//
// A binding made with an owner's lifetime token is skipped and dropped once the owner has
// gone, so an object that was destroyed is never called; binding the listeners of an object
// with its token is the rule. Programming errors (a null listener, add after addOnce of the
// same listener and the reverse) throw SignalError and change nothing. A listener's failure,
// a wrong argument count included, leaves the dispatch (or the replaying add) at once and
// reaches the caller; the signal stays usable. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"

namespace betting_b {

class SignalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a signal listener gave back: nothing, a flag, or a value.
class SignalResult {
 public:
  SignalResult() = default;
  SignalResult(bool flag) : kind_(flag ? Kind::True : Kind::False) {}
  SignalResult(DynValue value) : kind_(Kind::Value), value_(std::move(value)) {}

  // Whether it is the boolean false, which stops a dispatch.
  bool isFalse() const { return kind_ == Kind::False || (kind_ == Kind::Value && value_->Kind() == DynKind::Bool && !value_->AsBool()); }
  // Null for nothing.
  DynValue value() const;

 private:
  enum class Kind : std::uint8_t { Nothing, True, False, Value };
  Kind kind_ = Kind::Nothing;
  std::optional<DynValue> value_;  // only for a value: a dispatch of flag listeners builds no DynValue
};

// How a signal's listeners take its arguments and what they give back.
struct SignalCalls {
  using Arg = DynValue;
  using Result = SignalResult;
  static constexpr std::size_t kMaxArity = 3;
  template <class R>
  static constexpr bool kTakes = std::is_void_v<R> || std::is_same_v<std::remove_cvref_t<R>, bool> ||
                                 std::is_same_v<std::remove_cvref_t<R>, DynValue>;
  template <class P>
  static decltype(auto) As(const DynValue& v) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, DynValue>) {
      return (v);
    } else if constexpr (std::is_same_v<D, bool>) {
      return v.AsBool();
    } else if constexpr (std::is_same_v<D, std::int32_t>) {
      return v.AsInt32();
    } else if constexpr (std::is_same_v<D, std::int64_t>) {
      return v.AsInt64();
    } else if constexpr (std::is_same_v<D, float>) {
      return AsFloat(v);
    } else if constexpr (std::is_same_v<D, double>) {
      return v.AsReal();
    } else {
      static_assert(std::is_same_v<D, std::string>, "a signal listener's parameter type is not supported");
      return v.AsText();
    }
  }
  [[noreturn]] static void Mismatch(int arity, std::size_t given);
  // A number within the range of float; DynValueError for one beyond it.
  static float AsFloat(const DynValue& v);
};

using SignalListener = ArgListener<SignalCalls>;

class Signal;

class SignalBinding {
 public:
  SignalBinding(Signal* signal, SignalListener listener, bool isOnce, std::int32_t priority, LifeToken owner);
  SignalBinding(const SignalBinding&) = delete;
  SignalBinding& operator=(const SignalBinding&) = delete;

  std::int32_t priority;
  bool active = true;  // when false, `execute` skips the listener

  // Calls the listener with the arguments (nothing when inactive, unbound or its owner has
  // gone, in which case the binding is dropped); a one-shot binding then removes itself.
  // The listener's result, null for none.
  DynValue execute(std::span<const DynValue> paramsArr) { return run(paramsArr).value(); }
  // Removes the listener from its signal and gives it back; none when not bound.
  SignalListener detach();
  bool isBound() const { return _signal && _listener; }
  bool isOnce() const { return _isOnce; }
  const SignalListener& getListener() const { return _listener; }
  Signal* getSignal() const { return _signal; }
  // Forgets the signal and the listener.
  void _destroy();
  // "[SignalBinding isOnce:False, isBound:True, active:True]"
  std::string ToString() const;

 private:
  friend class Signal;
  SignalResult run(std::span<const DynValue> paramsArr);
  // Forgets the listener and leaves the signal, once the owner has gone.
  [[gnu::noinline, gnu::cold]] void dropEnded();

  // What a dispatch reads first.
  bool _isOnce;
  int executing_ = 0;  // calls of the listener under way
  SignalListener _listener;
  LifeToken owner_;
  Signal* _signal;
  SignalListener retiring_;  // a listener forgotten during its own call, kept until it returns
};

using SignalBindingPtr = std::shared_ptr<SignalBinding>;

class Signal {
 public:
  static constexpr const char* VERSION = "1.0.0";

  bool memorize = false;  // keep the last dispatch's arguments and replay them on every add
  bool active = true;     // when false, a dispatch does nothing and remembers nothing

  Signal() = default;
  // Bindings still held elsewhere are left unbound.
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // A lasting binding (the existing one when the listener is bound already; its priority
  // stays). `owner`: the lifetime of the object the listener calls.
  SignalBindingPtr add(SignalListener listener, std::int32_t priority = 0, LifeToken owner = {});
  // A one-shot binding, taken out after its listener has returned.
  SignalBindingPtr addOnce(SignalListener listener, std::int32_t priority = 0, LifeToken owner = {});
  // Takes the listener's binding out, when there is one; the binding keeps its signal and
  // listener. Gives the listener back.
  SignalListener remove(const SignalListener& listener);
  // Unbinds every binding (signal and listener forgotten) and empties the list.
  void removeAll();
  bool has(const SignalListener& listener) const;
  std::int32_t getNumListeners() const;
  // No further listener of the running dispatch is called.
  void halt() { _shouldPropagate = false; }

  void dispatch(std::span<const DynValue> paramsArr);
  template <class... A>
    requires(std::is_constructible_v<DynValue, A> && ...)
  void dispatch(A&&... args) {
    const std::array<DynValue, sizeof...(A)> params{DynValue(std::forward<A>(args))...};
    dispatch(std::span<const DynValue>(params));
  }

  void forget() { _prevParams.reset(); }
  // removeAll and forget; the signal stays usable.
  void dispose();
  // "[Signal active:True numListeners:0]"
  std::string ToString() const;

 private:
  friend class SignalBinding;

  static void validateListener(const SignalListener& listener, const char* fnName);
  SignalBindingPtr _registerListener(SignalListener listener, bool isOnce, std::int32_t priority, LifeToken owner);
  void _addBinding(SignalBindingPtr binding);
  // Position of the live binding of an equal listener, searched from the last; -1 for none.
  int _indexOfListener(const SignalListener& listener) const;
  // Drops the bindings whose owner has gone.
  void dropEnded();
  void drop(const SignalBinding* binding);
  // Takes the bindings in [first, last) out of the list; while a dispatch runs they are kept
  // until it ends, since its snapshot still points at them.
  void erase(std::vector<SignalBindingPtr>::iterator first, std::vector<SignalBindingPtr>::iterator last);

  std::vector<SignalBindingPtr> _bindings;  // ascending priority; the last runs first
  std::optional<std::vector<DynValue>> _prevParams;
  bool _shouldPropagate = true;
  int dispatching_ = 0;                     // dispatches under way, nested ones included
  std::vector<SignalBindingPtr> retired_;   // taken out during a dispatch
};

}  // namespace betting_b
