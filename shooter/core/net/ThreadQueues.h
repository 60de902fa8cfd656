#pragma once
// The hand-over between the shooter's socket threads and the main loop: a FIFO queue safe
// from any thread, and an auto-reset event (a Set wakes one Wait and is used up by it; a Set
// with nobody waiting stays until the next Wait).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace XGame {

template <class T>
class ConcurrentQueue {
 public:
  void Push(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  std::optional<T> TryPop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  void Clear() {
    std::deque<T> gone;
    std::lock_guard lock(mutex_);
    gone.swap(items_);
  }
  // A copy of what waits, oldest first.
  std::deque<T> Snapshot() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

class AutoResetEvent {
 public:
  void Set() {
    {
      std::lock_guard lock(mutex_);
      set_ = true;
    }
    cv_.notify_one();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
    set_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

}  // namespace XGame
