#pragma once
// A thread of its own that runs jobs in order (the content system's file work: opening
// bundles, reading members, writing the cache; picture decoding). Results come back on the
// main thread.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/routine/MainThread.h"
#include "engine/routine/Task.h"

namespace engine {

class WorkQueue {
 public:
  // `stopped` gives the error of a job that comes after Stop (the owner's own kind of error).
  explicit WorkQueue(std::function<std::exception_ptr()> stopped);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Lets the running job finish and drops the others (their tasks never complete).
  void Stop();

  // Runs `job` on the queue's thread. The task completes on the main thread with the job's
  // value (held by a pointer, so that values such as JSON documents travel unchanged), or
  // fails with what it threw. Main thread.
  template <class T>
  Task<std::shared_ptr<T>> Run(std::function<T()> job) {
    TaskCompletionSource<std::shared_ptr<T>> tcs;
    Task<std::shared_ptr<T>> task = tcs.GetTask();
    bool queued = Push([tcs, job = std::move(job)]() mutable {
      try {
        auto value = std::make_shared<T>(job());
        MainThread::Post([tcs, value]() mutable { tcs.TrySetResult(std::move(value)); });
      } catch (...) {
        MainThread::Post([tcs, error = std::current_exception()]() mutable { tcs.TrySetException(error); });
      }
    });
    if (!queued) tcs.TrySetException(stopped_());
    return task;
  }

 private:
  bool Push(std::function<void()> job);
  void Loop();

  std::function<std::exception_ptr()> stopped_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
