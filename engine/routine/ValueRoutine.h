#pragma once
// ValueRoutine<T>: a routine that ends with a value.
//
//   engine::ValueRoutine<int> Count() { co_await engine::NextFrame{}; co_return 3; }
//   engine::Routine Caller() { auto r = Count(); int n = co_await r; ... }
//   engine::Task<> Later() { int n = co_await Count(); ... }
//
// It is lazy: making one runs nothing (its arguments are only copied into its frame); it runs
// when it is awaited, from a routine or a task, and the await gives its value (or its
// exception). Like a nested Routine, it runs at once inside the awaiting step: when it ends
// without suspending, the awaiter goes on in the same step. Awaiting it a second time, or
// Reset, raises NotSupportedError: a routine runs once. After its end, Result() gives the
// value again. When the awaiting coroutine is destroyed, the routine's frame goes with it.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/routine/Promise.h"
#include "engine/routine/Scheduler.h"

namespace engine {

// An operation a routine does not support (restarting it).
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class ValueRoutine;

namespace detail {

template <class T>
struct ValueRoutineState {
  std::coroutine_handle<> frame;  // valid while the frame lives
  bool started = false;
  bool finished = false;
  std::optional<T> value;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;
};

template <class T>
struct ValueRoutinePromise : AwaitingPromise<ValueRoutinePromise<T>> {
  std::shared_ptr<ValueRoutineState<T>> state = std::make_shared<ValueRoutineState<T>>();

  ValueRoutinePromise() {
    auto h = std::coroutine_handle<ValueRoutinePromise>::from_promise(*this);
    state->frame = h;
    Scheduler::TrackFrame(h.address(), h);
  }
  ~ValueRoutinePromise() {
    Scheduler::UntrackFrame(std::coroutine_handle<ValueRoutinePromise>::from_promise(*this).address());
    state->frame = {};
    state->finished = true;
  }

  ValueRoutine<T> get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<ValueRoutinePromise> h) noexcept {
      auto state = h.promise().state;
      h.destroy();
      auto next = state->continuation;
      state->continuation = {};
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  template <class U>
  void return_value(U&& v) {
    state->value.emplace(std::forward<U>(v));
  }
  void unhandled_exception() { state->error = std::current_exception(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] ValueRoutine {
 public:
  using promise_type = detail::ValueRoutinePromise<T>;
  using State = detail::ValueRoutineState<T>;

  ValueRoutine() = default;
  explicit ValueRoutine(std::shared_ptr<State> s) : state_(std::move(s)) {}
  ValueRoutine(ValueRoutine&&) noexcept = default;
  ValueRoutine& operator=(ValueRoutine&& o) noexcept {
    if (this != &o) {
      Discard();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ValueRoutine(const ValueRoutine&) = delete;
  ~ValueRoutine() { Discard(); }

  bool IsStarted() const { return state_ && state_->started; }
  bool IsFinished() const { return state_ && state_->finished && state_->started; }

  // The value of a routine that has ended (rethrows its exception); std::logic_error before.
  const T& Result() const {
    if (!IsFinished()) throw std::logic_error("the routine has not ended");
    if (state_->error) std::rethrow_exception(state_->error);
    if (!state_->value) throw std::logic_error("the routine was stopped before it ended");
    return *state_->value;
  }

  // A routine runs once.
  [[noreturn]] void Reset() const { throw NotSupportedError("a routine cannot be restarted"); }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() {
      if (!state || state->started) throw NotSupportedError("a routine cannot be restarted");
      return false;
    }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> h) {
      state->started = true;
      state->continuation = h;
      // The routine runs now; its final step resumes the awaiter.
      return state->frame;
    }
    T await_resume() {
      if (state->error) std::rethrow_exception(state->error);
      return *state->value;
    }
    explicit Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
    Awaiter(Awaiter&& o) noexcept : state(std::move(o.state)) {}
    ~Awaiter() {
      // The awaiting frame goes away while the routine is suspended: the routine goes too.
      if (state && state->started && state->frame && !state->finished) {
        state->continuation = {};
        auto f = state->frame;
        f.destroy();
      }
    }
  };
  // Awaiting keeps the routine object usable for Result() afterwards.
  Awaiter operator co_await() & { return Awaiter(state_); }
  Awaiter operator co_await() && { return Awaiter(state_); }

 private:
  void Discard() {
    // A routine that never ran is dropped with its frame; a running one belongs to its awaiter.
    if (state_ && !state_->started && state_->frame) {
      auto f = state_->frame;
      f.destroy();
    }
    state_.reset();
  }
  std::shared_ptr<State> state_;
};

template <class T>
ValueRoutine<T> detail::ValueRoutinePromise<T>::get_return_object() {
  return ValueRoutine<T>(state);
}

}  // namespace engine
