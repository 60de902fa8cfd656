#pragma once
// What every coroutine of the engine (tasks and routines) shares: each co_await goes through
// the promise, which
//  - raises OperationCanceledException at the await when the bound cancellation token has
//    been cancelled (bind one with `co_await BindCancellation(token)`);
//  - ends a routine whose stop was asked for while it was running, at its next await.

#include <coroutine>
#include <type_traits>
#include <utility>

#include "engine/routine/Cancellation.h"

namespace engine {

// Holds only a pointer: temporaries with non-trivial destructors in a co_await operand are
// destroyed twice by some compilers.
struct BindCancellation {
  explicit BindCancellation(const CancellationToken& t) : token(&t) {}
  const CancellationToken* token;
};

namespace detail {

template <class A>
decltype(auto) GetAwaiter(A&& a) {
  if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
    return std::forward<A>(a).operator co_await();
  } else if constexpr (requires { operator co_await(std::forward<A>(a)); }) {
    return operator co_await(std::forward<A>(a));
  } else {
    return std::forward<A>(a);
  }
}

class PromiseBase {
 public:
  const CancellationToken& token() const { return token_; }
  void BindToken(CancellationToken t) { token_ = std::move(t); }

  // The hooks of every await. A promise type that needs its own declares them again (they are
  // called on the coroutine's own promise type, never through this base).
  // True when the coroutine must end instead of suspending (routines).
  bool StopRequested() const { return false; }
  void StopAtSuspend(std::coroutine_handle<> self) { self.destroy(); }
  // Told when the coroutine suspends at an await and when it goes on after it.
  void SetRunning(bool) {}

 protected:
  ~PromiseBase() = default;

 private:
  CancellationToken token_;
};

// `Promise` is the coroutine's own promise type, so its hooks are called directly.
template <class Inner, class Promise>
class GuardedAwaiter {
 public:
  GuardedAwaiter(Inner&& inner, Promise* promise)
      : inner_(std::forward<Inner>(inner)), promise_(promise) {}

  bool await_ready() {
    if (promise_->token().IsCancellationRequested()) return true;
    return inner_.await_ready();
  }

  template <class P>
  auto await_suspend(std::coroutine_handle<P> h) {
    using R = decltype(inner_.await_suspend(h));
    if (promise_->Promise::StopRequested()) {
      // Nothing may touch this awaiter after the frame is gone.
      auto* promise = promise_;
      promise->Promise::StopAtSuspend(h);
      if constexpr (std::is_same_v<R, void>) {
        return;
      } else if constexpr (std::is_same_v<R, bool>) {
        return true;
      } else {
        return R(std::noop_coroutine());
      }
    } else {
      promise_->Promise::SetRunning(false);
      if constexpr (std::is_same_v<R, bool>) {
        bool suspended = inner_.await_suspend(h);
        if (!suspended) promise_->Promise::SetRunning(true);
        return suspended;
      } else {
        return inner_.await_suspend(h);
      }
    }
  }

  decltype(auto) await_resume() {
    promise_->Promise::SetRunning(true);
    promise_->token().ThrowIfCancellationRequested();
    return inner_.await_resume();
  }

 private:
  Inner inner_;
  Promise* promise_;
};

struct BindAwaiter {
  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

template <class Derived>
class AwaitingPromise : public PromiseBase {
 public:
  // By reference: a by-value parameter here is destroyed twice by some compilers.
  BindAwaiter await_transform(const BindCancellation& bind) {
    BindToken(*bind.token);
    return {};
  }

  template <class A>
    requires(!std::is_same_v<std::remove_cvref_t<A>, BindCancellation>)
  auto await_transform(A&& a) {
    using Inner = decltype(GetAwaiter(std::forward<A>(a)));
    return GuardedAwaiter<Inner, Derived>(GetAwaiter(std::forward<A>(a)), static_cast<Derived*>(this));
  }

 protected:
  ~AwaitingPromise() = default;
};

}  // namespace detail
}  // namespace engine
