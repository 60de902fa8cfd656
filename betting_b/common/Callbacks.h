#pragma once
// Callbacks of the family-B frame that are kept and compared: a call's identity (its function
// together with its target object), `Delegate` (a callable with that identity), `ArgListener`
// (one with that identity over a list of dynamic arguments), and the lifetime token that tells a list of callbacks whether the owner of one is still there.
//
//   struct Model { Lifetime life; void handle(const DynValue& e, const DynValue& d, const std::string& r); };
//   Delegate<void(const DynValue&, const DynValue&, const std::string&)> cb(&model, &Model::handle);
//   list.push_back({cb, model.life.token()});
//   WalkLive(list, [&](auto& entry) { entry.callback(error, data, route); });
//
// Two delegates are equal when they call the same function on the same object (a lambda is
// identified by a key its maker gives). A list entry whose owner has gone is never called
// again and is dropped at the next walk of its list. Main thread only.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <utility>

namespace betting_b {

// What a kept callback calls: the target object and the function, compared bytewise.
struct CallIdentity {
  const void* target = nullptr;
  std::type_index type = typeid(void);
  std::array<unsigned char, 16> bytes{};

  template <class P>
  static CallIdentity Of(const void* target, P pointer) {
    static_assert(sizeof(P) <= 16);
    CallIdentity id{target, typeid(P), {}};
    std::memcpy(id.bytes.data(), &pointer, sizeof(P));
    return id;
  }
  bool operator==(const CallIdentity&) const = default;
};

// The readable name of a type (of a callback's target, for trace lines).
std::string TypeName(const std::type_info& type);

template <class Sig>
class Delegate;

template <class... A>
class Delegate<void(A...)> {
 public:
  Delegate() = default;
  template <class T>
  Delegate(T* target, void (T::*method)(A...))
      : id_(CallIdentity::Of(target, method)),
        call_([target, method](A... a) { (target->*method)(std::forward<A>(a)...); }) {}
  template <class T>
  Delegate(const T* target, void (T::*method)(A...) const)
      : id_(CallIdentity::Of(target, method)),
        call_([target, method](A... a) { (target->*method)(std::forward<A>(a)...); }) {}
  Delegate(void (*function)(A...))
      : id_(CallIdentity::Of(nullptr, function)), call_(function) {}

  // A lambda or other callable, identified by `key` (delegates with equal keys are one).
  template <class F>
  static Delegate Keyed(const void* key, F callable) {
    Delegate d;
    d.id_ = CallIdentity::Of(key, static_cast<void*>(nullptr));
    d.call_ = std::move(callable);
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(A... a) const { call_(std::forward<A>(a)...); }
  bool operator==(const Delegate& other) const {
    return static_cast<bool>(call_) == static_cast<bool>(other.call_) && id_ == other.id_;
  }
 private:
  CallIdentity id_;
  std::function<void(A...)> call_;
};

// The text of a call with the wrong number of arguments.
std::string ArityMismatchText(int arity, std::size_t given);

// A kept callback over an argument list of one value type, identified like a Delegate: a
// member function on its object, a plain function, or a callable with its maker's key. It
// takes as many parameters as the call has arguments; `Traits` says how:
//   Arg          the argument type; a call passes std::span<const Arg>
//   Result       what a call gives back (void, or a type made from the listener's result)
//   kMaxArity    the most parameters a listener may take
//   kTakes<R>    whether a listener may return R (a void listener gives Result{})
//   As<P>(arg)   the argument read as parameter type P (may throw)
//   Mismatch     throws for a call whose argument count differs from the listener's
// A default-made listener is none: false, equal only to another none, and a call to it does
// nothing. Copies share the callable.
template <class Traits>
class ArgListener {
 public:
  using Arg = typename Traits::Arg;
  using Result = typename Traits::Result;

  ArgListener() = default;
  template <class T, class R, class... A>
  ArgListener(T* target, R (T::*method)(A...))
      : ArgListener(CallIdentity::Of(target, method), Bind<R, A...>([target, method](auto&&... a) -> R {
          return (target->*method)(std::forward<decltype(a)>(a)...);
        })) {}
  template <class T, class R, class... A>
  ArgListener(const T* target, R (T::*method)(A...) const)
      : ArgListener(CallIdentity::Of(target, method), Bind<R, A...>([target, method](auto&&... a) -> R {
          return (target->*method)(std::forward<decltype(a)>(a)...);
        })) {}
  template <class R, class... A>
  ArgListener(R (*function)(A...))
      : ArgListener(CallIdentity::Of(nullptr, function), Bind<R, A...>([function](auto&&... a) -> R {
          return function(std::forward<decltype(a)>(a)...);
        })) {}

  // A lambda or other callable, identified by `key` (listeners with equal keys are one).
  template <class F>
  static ArgListener Keyed(const void* key, F callable) {
    return KeyedImpl(key, std::move(callable), &F::operator());
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  int arity() const { return arity_; }
  // Calls the listener with `args`; Traits::Mismatch when their count differs from its arity.
  // The caller keeps the callable alive while it runs (holding a copy of the listener will
  // do), since the call may drop the listener it was reached through.
  Result operator()(std::span<const Arg> args) const {
    if (static_cast<int>(args.size()) != arity_) Traits::Mismatch(arity_, args.size());
    if (!call_) return Result();
    return (*call_)(args);
  }
  bool operator==(const ArgListener& other) const {
    return static_cast<bool>(call_) == static_cast<bool>(other.call_) && id_ == other.id_;
  }

 private:
  // The callable, shared by the copies of a listener.
  struct Call {
    virtual ~Call() = default;
    virtual Result operator()(std::span<const Arg> args) const = 0;
  };
  template <class R, class F, class... A>
  struct CallOf final : Call {
    explicit CallOf(F callable) : f(std::move(callable)) {}
    Result operator()(std::span<const Arg> args) const override {
      return [&]<std::size_t... I>(std::index_sequence<I...>) -> Result {
        if constexpr (std::is_void_v<R>) {
          f(Traits::template As<A>(args[I])...);
          return Result();
        } else {
          return Result(f(Traits::template As<A>(args[I])...));
        }
      }(std::index_sequence_for<A...>{});
    }
    F f;
  };
  struct Bound {
    int arity;
    std::shared_ptr<const Call> call;
  };

  ArgListener(CallIdentity id, Bound bound) : call_(std::move(bound.call)), arity_(bound.arity), id_(id) {}

  template <class R, class... A, class F>
  static Bound Bind(F f) {
    static_assert(sizeof...(A) <= Traits::kMaxArity, "the listener takes too many parameters");
    static_assert(Traits::template kTakes<R>, "the listener's result type is not taken here");
    return {static_cast<int>(sizeof...(A)), std::make_shared<const CallOf<R, F, A...>>(std::move(f))};
  }

  template <class F, class C, class R, class... A>
  static ArgListener KeyedImpl(const void* key, F f, R (C::*)(A...) const) {
    return ArgListener(CallIdentity::Of(key, static_cast<void*>(nullptr)), Bind<R, A...>(std::move(f)));
  }
  template <class F, class C, class R, class... A>
  static ArgListener KeyedImpl(const void* key, F f, R (C::*)(A...)) {
    return ArgListener(CallIdentity::Of(key, static_cast<void*>(nullptr)), Bind<R, A...>(std::move(f)));
  }

  // What a call reads first.
  std::shared_ptr<const Call> call_;
  int arity_ = 0;
  CallIdentity id_;
};

// Tells whether the owner of a kept callback is still there. A default token belongs to no
// owner and never ends: for callbacks that call nothing that can go away.
class LifeToken {
 public:
  LifeToken() = default;
  static LifeToken Unowned() { return {}; }
  bool alive() const { return !flag_ || *flag_; }

 private:
  friend class Lifetime;
  explicit LifeToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<const bool> flag_;
};

// Held by an owner; its tokens end when the owner goes (or when it calls `end`).
class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifeToken token() const { return LifeToken(flag_); }
  void end() { *flag_ = false; }

 private:
  std::shared_ptr<bool> flag_ = std::make_shared<bool>(true);
};

// Visits the entries of `list` by position over the live list, reading its length again
// before each step, so that an entry added meanwhile is reached and one removed meanwhile is
// not. An entry whose `owner` token has ended is erased instead of visited. `visit` gets a
// copy of the entry, so the list may change while it runs.
template <class List, class Visit>
void WalkLive(List& list, Visit visit) {
  for (std::size_t i = 0; i < list.size();) {
    if (!list[i].owner.alive()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    auto entry = list[i];
    visit(entry);
    ++i;
  }
}

}  // namespace betting_b
