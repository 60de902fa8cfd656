/*
 * Keeps callbacks in state shared by source, tokens and registrations, and runs them when the
 * source is cancelled. The flag is set before the list is emptied, so a callback registered around
 * that moment either joins the list in time or runs at once in Register. Cancelling from another
 * thread posts the emptying to the main thread.
 */
#include "engine/routine/Cancellation.h"

#include "engine/routine/MainThread.h"
#include "engine/routine/Unhandled.h"

namespace engine {

void CancellationRegistration::Dispose() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) {
    std::lock_guard lock(s->mutex);
    std::erase_if(s->callbacks, [&](auto& entry) { return entry.first == id_; });
  }
  id_ = 0;
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->cancelled.load()) {
      uint64_t id = state_->nextId++;
      state_->callbacks.emplace_back(id, std::move(callback));
      return CancellationRegistration(state_, id);
    }
  }
  callback();
  return {};
}

void CancellationTokenSource::Cancel() {
  if (state_->cancelled.exchange(true)) return;
  auto run = [state = state_] {
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(state->mutex);
        if (state->callbacks.empty()) return;
        // Taken out under the lock but run after it is released, so a callback may register or
        // dispose without deadlock.
        next = std::move(state->callbacks.front().second);
        state->callbacks.erase(state->callbacks.begin());
      }
      try {
        next();
      } catch (...) {
        ReportUnhandled(std::current_exception(), "cancellation callback");
      }
    }
  };
  if (MainThread::IsMainThread()) {
    run();
  } else {
    MainThread::Post(run);
  }
}

}  // namespace engine
