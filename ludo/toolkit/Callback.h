#pragma once
// Callbacks that can be compared, for the operations that find "the same callback" again
// (unscheduling a timer by its callback, and the like).
//
//   auto tick = Callback<void(float)>::bind(this, &Clock::tick);   // object + member function
//   tick == Callback<void(float)>::bind(this, &Clock::tick);       // true: same object, same member
//   Callback<void(float)> f = [](float) {};                        // a plain callable
//   f == Callback<void(float)>([](float) {});                      // false: equals only its copies
//
// Copies share one target, so copying is cheap. A callback bound to an engine object (a
// component, a scene object) does nothing once that object has been destroyed; a callback
// bound to any other object must not outlive it. Calling an empty callback raises
// std::bad_function_call.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/Object.h"

namespace Tessaro::TrevikGame {

template <class Signature>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F&, A...>)
  Callback(F f) : impl_(std::make_shared<const Impl>(Impl{std::function<R(A...)>(std::move(f))})) {}

  // The member function `member` of `object`; equal to every other binding of the same pair.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  static Callback bind(T* object, M member) {
    static_assert(sizeof(M) <= sizeof(std::array<unsigned char, 2 * sizeof(void*)>));
    Impl impl;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      std::weak_ptr<void> alive = object ? static_cast<const engine::Object*>(object)->AliveToken()
                                         : std::weak_ptr<void>();
      impl.fn = [object, member, alive](A... args) -> R {
        if (alive.expired()) return R();
        return std::invoke(member, object, std::forward<A>(args)...);
      };
    } else {
      impl.fn = [object, member](A... args) -> R { return std::invoke(member, object, std::forward<A>(args)...); };
    }
    impl.object = object;
    impl.memberType = typeid(M);
    std::memcpy(impl.member.data(), &member, sizeof(M));
    Callback c;
    c.impl_ = std::make_shared<const Impl>(std::move(impl));
    return c;
  }

  R operator()(A... args) const {
    if (!impl_) throw std::bad_function_call();
    return impl_->fn(std::forward<A>(args)...);
  }
  explicit operator bool() const { return impl_ && impl_->fn; }

  friend bool operator==(const Callback& a, const Callback& b) {
    if (a.impl_ == b.impl_) return true;
    if (!a.impl_ || !b.impl_ || !a.impl_->object || !b.impl_->object) return false;
    return a.impl_->object == b.impl_->object && a.impl_->memberType == b.impl_->memberType &&
           a.impl_->member == b.impl_->member;
  }

 private:
  struct Impl {
    std::function<R(A...)> fn;
    const void* object = nullptr;  // set for bindings of a member function
    std::type_index memberType = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> member{};
  };
  std::shared_ptr<const Impl> impl_;
};

}  // namespace Tessaro::TrevikGame
