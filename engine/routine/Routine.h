#pragma once
// Routines: resumable procedures that a component starts and owns, the engine's stand-in for
// frame-stepped coroutines.
//
//   engine::Routine Blink(GameObject* go) {
//     for (;;) { go->SetActive(!go->activeSelf()); co_await engine::WaitForSeconds{0.5}; }
//   }
//   component->StartCoroutine(Blink(go));
//
// A Routine does nothing until it is started (by StartRoutine, a component's StartCoroutine, or
// by being awaited). Once started it runs until its first await. Stopping it destroys its frame
// at once when it is suspended, or at its next await when it stops itself. A routine that awaits
// another routine waits for it to end; one that ends in an exception logs it, and a routine that
// awaited it gets the exception.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>

#include "engine/routine/Promise.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Unhandled.h"

namespace engine {

class Routine;

namespace detail {

struct RoutinePromise;

struct RoutineState {
  std::coroutine_handle<> frame;  // valid while the frame lives
  RoutinePromise* promise = nullptr;  // the frame's promise, while the frame lives
  bool started = false;
  bool finished = false;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;
  bool errorTaken = false;

  void Stop();
};

struct RoutinePromise : AwaitingPromise<RoutinePromise> {
  static constexpr std::align_val_t kFrameAlignment{64};

  std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
  // Kept in the frame, which every resumption touches anyway, not in the shared state.
  bool running = false;
  bool stopRequested = false;

  RoutinePromise() {
    auto h = std::coroutine_handle<RoutinePromise>::from_promise(*this);
    state->frame = h;
    state->promise = this;
    Scheduler::TrackFrame(h.address(), h);
  }
  ~RoutinePromise() {
    Scheduler::UntrackFrame(std::coroutine_handle<RoutinePromise>::from_promise(*this).address());
    state->frame = {};
    state->promise = nullptr;
    state->finished = true;
  }

  // Frames begin on a cache line, so that a small one, which every resumption reads through,
  // takes as few lines as its size allows.
  static void* operator new(std::size_t size) { return ::operator new(size, kFrameAlignment); }
  static void operator delete(void* frame, std::size_t size) {
    ::operator delete(frame, size, kFrameAlignment);
  }

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
      auto state = h.promise().state;
      h.destroy();
      auto next = state->continuation;
      state->continuation = {};
      if (state->error && !next) {
        state->errorTaken = true;
        ReportUnhandled(state->error, "routine");
      }
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { state->error = std::current_exception(); }

  bool StopRequested() const { return stopRequested; }
  void SetRunning(bool value) { running = value; }
  void StopAtSuspend(std::coroutine_handle<> self);
};

}  // namespace detail

// A handle to a started routine: tells whether it still runs, and stops it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}

  bool IsRunning() const { return state_ && state_->started && !state_->finished; }
  bool IsFinished() const { return state_ && state_->finished; }
  void Stop() const {
    if (state_) state_->Stop();
  }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }
  explicit operator bool() const { return static_cast<bool>(state_); }

  // Awaiting a handle waits until the routine ends (or is stopped).
  struct Awaiter {
    std::shared_ptr<detail::RoutineState> state;
    bool await_ready() const { return !state || state->finished; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {}
    ~Awaiter();
    Awaiter(std::shared_ptr<detail::RoutineState> s) : state(std::move(s)) {}
    Awaiter(Awaiter&& o) noexcept : state(std::move(o.state)), waiting_(o.waiting_), scheduled_(o.scheduled_) { o.waiting_ = {}; o.scheduled_ = 0; }
    std::coroutine_handle<> waiting_;
    Scheduler::Id scheduled_ = 0;
  };
  Awaiter operator co_await() const { return Awaiter(state_); }

  const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  explicit Routine(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Discard();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Discard(); }

  // Starts the routine; it runs until its first await. The handle controls it from then on.
  RoutineHandle Start() &&;

  // Awaiting a routine starts it and waits for its end; its exception reaches the awaiter.
  // If the awaiting coroutine is destroyed first, the routine is stopped with it.
  struct Awaiter {
    std::shared_ptr<detail::RoutineState> state;
    bool await_ready();
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> h);
    void await_resume();
    Awaiter(std::shared_ptr<detail::RoutineState> s) : state(std::move(s)) {}
    Awaiter(Awaiter&& o) noexcept : state(std::move(o.state)) {}
    ~Awaiter();
  };
  Awaiter operator co_await() &&;

 private:
  void Discard();
  std::shared_ptr<detail::RoutineState> state_;
};

inline RoutineHandle StartRoutine(Routine r) { return std::move(r).Start(); }

}  // namespace engine
