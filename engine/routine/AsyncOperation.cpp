/*
 * Takes an operation from pending to done once, telling callbacks first and suspended coroutines
 * after them. Both lists draw their ids from one counter, so an awaiter destroyed before
 * completion can remove its own entry. A blocking wait drains the main-thread queue until done_ is
 * set.
 */
#include "engine/routine/AsyncOperation.h"

#include <chrono>

#include "engine/routine/MainThread.h"
#include "engine/routine/Unhandled.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  callbacks_.emplace_back(nextId_++, std::move(callback));
}

void AsyncOperation::Finish(std::string error) {
  if (done_) return;
  // A callback may drop the last outside reference; this keeps the members alive until the end.
  auto keep = shared_from_this();
  done_ = true;
  progress_ = 1.0f;
  error_ = std::move(error);
  // Moved out so that the loop does not walk a member. With done_ already set, a callback added
  // meanwhile runs at once.
  auto callbacks = std::move(callbacks_);
  for (auto& [id, cb] : callbacks) {
    try {
      cb(*this);
    } catch (...) {
      ReportUnhandled(std::current_exception(), "async operation callback");
    }
  }
  auto awaiters = std::move(awaiters_);
  for (auto& [id, h] : awaiters) {
    try {
      h.resume();
    } catch (...) {
      ReportUnhandled(std::current_exception(), "async operation continuation");
    }
  }
}

bool AsyncOperation::WaitForCompletion() {
  if (done_) return true;
  if (CompleteNow()) return true;
  if (!CanCompleteWithoutFrames()) {
    ReportUnhandled(std::make_exception_ptr(std::logic_error(
                        "WaitForCompletion: this operation needs frames to complete")),
                    "WaitForCompletion");
    return false;
  }
  auto keep = shared_from_this();
  while (!done_) {
    MainThread::WaitForWork(std::chrono::milliseconds(20));
    MainThread::Drain();
    if (!done_) CompleteNow();
  }
  return true;
}

void AsyncOperation::Awaiter::await_suspend(std::coroutine_handle<> h) {
  waiting = h;
  id = op->nextId_++;
  op->awaiters_.emplace_back(id, h);
}

AsyncOperation::Awaiter::~Awaiter() {
  if (id && op && !op->done_) {
    std::erase_if(op->awaiters_, [&](auto& entry) { return entry.first == id; });
  }
}

}  // namespace engine
