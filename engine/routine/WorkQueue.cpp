/*
 * Runs pushed jobs one after another on a single thread: Push adds under the lock and signals,
 * Loop takes the front job and runs it unlocked, Stop ends the thread.
 */
#include "engine/routine/WorkQueue.h"

namespace engine {

WorkQueue::WorkQueue(std::function<std::exception_ptr()> stopped)
    : stopped_(std::move(stopped)), thread_([this] { Loop(); }) {}

WorkQueue::~WorkQueue() { Stop(); }

void WorkQueue::Stop() {
  // Outlives the lock and the join, so what the dropped jobs hold is destroyed without mutex_
  // being held.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WorkQueue::Push(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  cv_.notify_one();
  return true;
}

void WorkQueue::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
