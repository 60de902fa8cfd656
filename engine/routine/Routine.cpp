#include "engine/routine/Routine.h"

namespace engine {
namespace detail {

Routine RoutinePromise::get_return_object() { return Routine(state); }

void RoutineState::Stop() {
  if (finished || !frame) return;
  if (promise->running) {
    promise->stopRequested = true;  // ends at its next await
    return;
  }
  auto next = continuation;
  continuation = {};
  auto f = frame;
  f.destroy();  // the promise destructor marks the state finished
  if (next) Scheduler::AddNow(next);
}

void RoutinePromise::StopAtSuspend(std::coroutine_handle<> self) {
  auto s = state;
  auto next = s->continuation;
  s->continuation = {};
  self.destroy();
  if (next) Scheduler::AddNow(next);
}

}  // namespace detail

namespace {
// Resumes a routine frame, keeping its state alive across the resume.
void ResumeRoutine(const std::shared_ptr<detail::RoutineState>& state) {
  auto keep = state;
  keep->promise->running = true;
  keep->frame.resume();
}
}  // namespace

RoutineHandle Routine::Start() && {
  auto s = std::move(state_);
  if (!s || s->started || !s->frame) return RoutineHandle(s);
  s->started = true;
  ResumeRoutine(s);
  return RoutineHandle(s);
}

void Routine::Discard() {
  if (state_ && !state_->started && state_->frame) {
    auto f = state_->frame;
    f.destroy();
  }
  state_.reset();
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter(std::move(state_)); }

bool Routine::Awaiter::await_ready() { return !state || !state->frame || state->started; }

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> h) {
  state->started = true;
  state->continuation = h;
  state->promise->running = true;
  // The child runs now; when it ends its final step resumes us.
  return state->frame;
}

void Routine::Awaiter::await_resume() {
  if (state && state->error && !state->errorTaken) {
    state->errorTaken = true;
    std::rethrow_exception(state->error);
  }
}

Routine::Awaiter::~Awaiter() {
  // The awaiting frame is going away while the child still runs: the child goes with it.
  if (state && state->frame && !state->finished) {
    state->continuation = {};
    state->Stop();
  }
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) {
  waiting_ = h;
  // A started routine reports its end to one continuation; for a handle we poll each frame
  // instead, so any number of waiters can wait on the same routine.
  auto s = state;
  scheduled_ = Scheduler::AddPredicate([s] { return s->finished; }, h);
}

RoutineHandle::Awaiter::~Awaiter() {
  if (scheduled_) Scheduler::Remove(scheduled_);
}

}  // namespace engine
