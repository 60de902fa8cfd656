#pragma once
// Task<T>: an awaited operation whose continuations run on the main thread.
//
//   engine::Task<int> LoadCount() { co_await engine::NextFrame{}; co_return 3; }
//   engine::Task<> Run() { int n = co_await LoadCount(); ... }
//
// A task starts at once and runs until its first suspension, like the asynchronous methods it
// stands in for. Dropping the Task object does not stop it (it goes on, detached); a task that
// ends in an exception that nobody observed logs it when its last reference goes. Tasks that are
// still suspended when the engine quits are destroyed with it.
//
// TaskCompletionSource<T> completes a task from anywhere; a completion from another thread is
// handed to the main thread first.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/routine/MainThread.h"
#include "engine/routine/Promise.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Unhandled.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  bool done = false;
  std::optional<TaskValue<T>> value;
  std::exception_ptr error;
  bool observed = false;
  std::vector<std::coroutine_handle<>> continuations;
  std::vector<std::function<void()>> callbacks;

  TaskState() = default;
  TaskState(const TaskState&) = delete;
  TaskState& operator=(const TaskState&) = delete;
  ~TaskState() {
    if (error && !observed) ReportUnhandled(error, "task");
  }

  // Marks the task done and returns the continuations to resume; callbacks run here.
  std::vector<std::coroutine_handle<>> Finish() {
    done = true;
    auto cbs = std::move(callbacks);
    for (auto& cb : cbs) {
      try {
        cb();
      } catch (...) {
        ReportUnhandled(std::current_exception(), "task continuation");
      }
    }
    return std::move(continuations);
  }

  decltype(auto) Get() {
    observed = true;
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return (*value);
  }
};

inline void ResumeAll(std::vector<std::coroutine_handle<>>& handles) {
  for (auto h : handles) {
    try {
      h.resume();
    } catch (...) {
      ReportUnhandled(std::current_exception(), "task continuation");
    }
  }
}

template <class T, class Derived>
struct TaskReturn {
  template <class U>
  void return_value(U&& v) {
    static_cast<Derived*>(this)->state->value.emplace(std::forward<U>(v));
  }
};
template <class Derived>
struct TaskReturn<void, Derived> {
  void return_void() { static_cast<Derived*>(this)->state->value.emplace(); }
};

template <class T>
struct TaskPromise : AwaitingPromise<TaskPromise<T>>, TaskReturn<T, TaskPromise<T>> {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  TaskPromise() {
    auto h = std::coroutine_handle<TaskPromise>::from_promise(*this);
    Scheduler::TrackFrame(h.address(), h);
  }
  ~TaskPromise() {
    Scheduler::UntrackFrame(std::coroutine_handle<TaskPromise>::from_promise(*this).address());
  }

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
      auto state = h.promise().state;  // keep it alive past the frame
      h.destroy();
      auto next = state->Finish();
      if (next.size() == 1) return next.front();
      ResumeAll(next);
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() { state->error = std::current_exception(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool Valid() const { return static_cast<bool>(state_); }
  bool IsCompleted() const { return state_ && state_->done; }
  bool IsFaulted() const { return IsCompleted() && state_->error; }
  bool IsCanceled() const {
    if (!IsFaulted()) return false;
    try {
      std::rethrow_exception(state_->error);
    } catch (const OperationCanceledException&) {
      return true;
    } catch (...) {
      return false;
    }
  }
  // The result of a completed task (rethrows its exception). Throws std::logic_error when the
  // task has not completed.
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("task has not completed");
    return state_->Get();
  }
  std::exception_ptr Exception() const {
    if (!state_) return nullptr;
    state_->observed = true;
    return state_->error;
  }
  // Runs `callback` on completion (at once when already complete).
  void ContinueWith(std::function<void()> callback) const {
    if (!state_) return;
    if (state_->done) {
      callback();
    } else {
      state_->callbacks.push_back(std::move(callback));
    }
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    std::coroutine_handle<> waiting;
    bool await_ready() const {
      if (!state) throw std::logic_error("awaiting an empty task");
      return state->done;
    }
    void await_suspend(std::coroutine_handle<> h) {
      waiting = h;
      state->continuations.push_back(h);
    }
    decltype(auto) await_resume() {
      waiting = {};
      return state->Get();
    }
    Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter(Awaiter&& o) noexcept : state(std::move(o.state)), waiting(o.waiting) { o.waiting = {}; }
    ~Awaiter() {
      if (waiting && state && !state->done) std::erase(state->continuations, waiting);
    }
  };
  Awaiter operator co_await() const { return Awaiter(state_); }

  static Task FromResult(detail::TaskValue<T> v = {}) {
    auto s = std::make_shared<State>();
    s->value.emplace(std::move(v));
    s->done = true;
    return Task(std::move(s));
  }
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<State>();
    s->error = e;
    s->done = true;
    return Task(std::move(s));
  }

 private:
  std::shared_ptr<State> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(state);
}

// Completes a task from outside a coroutine. Safe from any thread; the completion itself runs
// on the main thread. Only the first completion counts.
template <class T = void>
class TaskCompletionSource {
 public:
  using State = detail::TaskState<T>;
  TaskCompletionSource() : state_(std::make_shared<State>()), claimed_(std::make_shared<std::atomic<bool>>(false)) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  template <class... U>
  bool TrySetResult(U&&... v) {
    if (claimed_->exchange(true)) return false;
    // Parentheses, not braces: braces would turn a value with list initialisation (a JSON
    // document, say) into a list of one.
    detail::TaskValue<T> value = [&]() -> detail::TaskValue<T> {
      if constexpr (sizeof...(U) == 0) {
        return detail::TaskValue<T>();
      } else {
        return detail::TaskValue<T>(std::forward<U>(v)...);
      }
    }();
    Complete([state = state_, value = std::move(value)]() mutable {
      state->value.emplace(std::move(value));
    });
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (claimed_->exchange(true)) return false;
    Complete([state = state_, e] { state->error = e; });
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  template <class F>
  void Complete(F&& set) {
    auto run = [state = state_, set = std::forward<F>(set)]() mutable {
      set();
      auto next = state->Finish();
      detail::ResumeAll(next);
    };
    if (MainThread::IsMainThread()) {
      run();
    } else {
      MainThread::Post(std::move(run));
    }
  }

  std::shared_ptr<State> state_;
  std::shared_ptr<std::atomic<bool>> claimed_;
};

}  // namespace engine
