#pragma once
// An asynchronous operation of the engine (a scene load, a content download, ...): progress,
// done flag, completion callbacks, awaitable from a task or routine, and a blocking wait for
// the operations that can finish without frames.

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  const std::string& error() const { return error_; }
  bool failed() const { return done_ && !error_.empty(); }
  int priority = 0;

  // Runs when the operation completes (at once when it already has). Main thread.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  // Blocks the main thread until the operation is done, running the main-thread hand-over
  // meanwhile (no frames run). Returns false, and logs, when the operation cannot complete
  // without frames.
  bool WaitForCompletion();

  struct Awaiter {
    std::shared_ptr<AsyncOperation> op;
    std::coroutine_handle<> waiting;
    uint64_t id = 0;
    bool await_ready() const { return !op || op->isDone(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() { id = 0; }
    Awaiter(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    Awaiter(Awaiter&& o) noexcept : op(std::move(o.op)), waiting(o.waiting), id(o.id) { o.id = 0; }
    ~Awaiter();
  };

 protected:
  void SetProgress(float p) { progress_ = p; }
  // Completes the operation (main thread): runs the callbacks, then resumes the awaiters.
  void Finish(std::string error = {});
  // Asked by WaitForCompletion: do what can be done at once; true when that made it done.
  virtual bool CompleteNow() { return done_; }
  // Whether the operation can finish while the main thread blocks (its work is on other
  // threads, or CompleteNow finishes it).
  virtual bool CanCompleteWithoutFrames() const { return true; }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  uint64_t nextId_ = 1;
  std::vector<std::pair<uint64_t, std::function<void(AsyncOperation&)>>> callbacks_;
  std::vector<std::pair<uint64_t, std::coroutine_handle<>>> awaiters_;
  friend struct Awaiter;
};

// An operation that a producer completes by hand (tests, adapters).
class ManualOperation : public AsyncOperation {
 public:
  using AsyncOperation::Finish;
  using AsyncOperation::SetProgress;
};

inline AsyncOperation::Awaiter operator co_await(const std::shared_ptr<AsyncOperation>& op) {
  return AsyncOperation::Awaiter(op);
}

}  // namespace engine
