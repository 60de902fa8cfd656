#pragma once
// What a task or routine can wait for. All of them are driven by the player loop, so tests
// step time by running frames; nothing here sleeps.

#include <coroutine>
#include <functional>

#include "engine/routine/Cancellation.h"
#include "engine/routine/Scheduler.h"

namespace engine {

namespace detail {
class SchedulerWait {
 public:
  SchedulerWait() = default;
  SchedulerWait(SchedulerWait&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  SchedulerWait& operator=(SchedulerWait&&) = delete;
  ~SchedulerWait() {
    if (id_) Scheduler::Remove(id_);
  }
  bool await_ready() const noexcept { return false; }
  void await_resume() noexcept { id_ = 0; }

 protected:
  Scheduler::Id id_ = 0;
};
}  // namespace detail

// Resumes in the next frame, after Update.
struct NextFrame : detail::SchedulerWait {
  void await_suspend(std::coroutine_handle<> h) { id_ = Scheduler::AddNextFrame(h); }
};

// Resumes at the end of the current frame.
struct EndOfFrame : detail::SchedulerWait {
  void await_suspend(std::coroutine_handle<> h) { id_ = Scheduler::AddEndOfFrame(h); }
};

// Resumes in the first frame at or after `seconds` of scaled time (a time scale of 0 holds it).
struct WaitForSeconds : detail::SchedulerWait {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(std::coroutine_handle<> h) {
    id_ = Scheduler::AddTimed(Scheduler::Now(false) + seconds, false, h);
  }
};

// Like WaitForSeconds, in unscaled (real) time.
struct WaitForSecondsRealtime : detail::SchedulerWait {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void await_suspend(std::coroutine_handle<> h) {
    id_ = Scheduler::AddTimed(Scheduler::Now(true) + seconds, true, h);
  }
};

// Resumes in the first frame in which the predicate holds (checked once per frame; when it
// already holds the wait does not suspend).
struct WaitUntil : detail::SchedulerWait {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h) { id_ = Scheduler::AddPredicate(predicate, h); }
};

struct WaitWhile : WaitUntil {
  explicit WaitWhile(std::function<bool()> p)
      : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

// A timed wait in milliseconds of real time. With a token, cancellation ends the wait early
// with OperationCanceledException. Delay(0) still waits for the next frame.
class Delay : public detail::SchedulerWait {
 public:
  explicit Delay(double milliseconds, CancellationToken token = {})
      : ms_(milliseconds), token_(std::move(token)) {}
  Delay(Delay&&) noexcept = default;

  bool await_ready() const { return token_.IsCancellationRequested(); }
  void await_suspend(std::coroutine_handle<> h) {
    id_ = Scheduler::AddTimed(Scheduler::Now(true) + ms_ / 1000.0, true, h);
    if (token_.CanBeCanceled()) {
      registration_ = token_.Register([this, h] {
        if (id_) {
          Scheduler::Remove(id_);
          id_ = Scheduler::AddNow(h);
        }
      });
    }
  }
  void await_resume() {
    id_ = 0;
    registration_.Dispose();
    token_.ThrowIfCancellationRequested();
  }

 private:
  double ms_;
  CancellationToken token_;
  CancellationRegistration registration_;
};

}  // namespace engine
