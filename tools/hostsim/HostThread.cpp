/*
 * Hands one piece of work at a time to a single thread, with work_, done_ and error_ passed
 * between the two sides under mutex_.
 */
#include "tools/hostsim/HostThread.h"

#include <utility>

namespace hostsim {

// thread_ is declared last, so the mutex, condition and flags exist before Loop uses them.
HostThread::HostThread() : thread_([this] { Loop(); }) {}

HostThread::~HostThread() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void HostThread::Run(const std::function<void()>& work) {
  std::unique_lock lock(mutex_);
  // Points at the caller's function, which stays alive because Run waits for done_.
  work_ = &work;
  done_ = false;
  error_ = nullptr;
  cv_.notify_all();
  cv_.wait(lock, [this] { return done_; });
  work_ = nullptr;
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void HostThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return quit_ || (work_ && !done_); });
    if (quit_) return;
    const std::function<void()>* work = work_;
    lock.unlock();
    std::exception_ptr error;
    try {
      (*work)();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    done_ = true;
    cv_.notify_all();
  }
}

}  // namespace hostsim
