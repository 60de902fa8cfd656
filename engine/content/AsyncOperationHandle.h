#pragma once
// Handles of content operations (loads, downloads, catalog work).
//
//   auto handle = engine::ContentSystem::LoadAssetAsync<nlohmann::json>("Config");
//   co_await handle;                       // from a Task or Routine; never throws
//   if (handle.Status() == engine::AsyncOperationStatus::Succeeded) use(handle.Result());
//   engine::ContentSystem::Release(handle);
//
// A handle is a light value; copies refer to the same operation. Operations are reference
// counted: each call that hands one out (loading a key that is already loaded hands out the
// same operation again) counts once, and each Release counts down. When the count reaches
// zero the operation lets go of what it loaded and every handle to it becomes invalid. An
// operation whose handles were all dropped without a release stays loaded until unused
// assets are unloaded (SceneManager::UnloadUnusedAssets), which drops what no handle holds.
// Handles are for the main thread.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/routine/AsyncOperation.h"

namespace engine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

// Bytes that an operation has to download and has downloaded so far.
struct DownloadStatus {
  int64_t totalBytes = 0;
  int64_t downloadedBytes = 0;
  bool isDone = false;
  // downloadedBytes / totalBytes; with nothing to download 0 while running, 1 once done.
  float percent() const {
    if (totalBytes > 0) return static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes));
    return isDone ? 1.0f : 0.0f;
  }
};

namespace detail {

// Bytes received by one transfer; written by the download thread.
struct TransferProgress {
  explicit TransferProgress(int64_t expectedBytes) : expected(expectedBytes) {}
  const int64_t expected;
  std::atomic<int64_t> received{0};
};

class ContentOperation : public AsyncOperation {
 public:
  ContentOperation(std::string name, std::type_index resultType)
      : name_(std::move(name)), resultType_(resultType) {}

  const std::string& name() const { return name_; }
  std::type_index resultType() const { return resultType_; }
  uint32_t version() const { return version_; }
  bool destroyed() const { return destroyed_; }
  AsyncOperationStatus status() const { return status_; }
  std::exception_ptr exception() const { return exception_; }

  void AddRef() { ++refCount_; }
  int refCount() const { return refCount_; }
  // Counts down; at zero the operation is destroyed (and finished, when it was running).
  void Release();
  // Destroys the operation whatever its count.
  void Discard();

  // Keeps another operation (a bundle, a template) loaded for as long as this one lives; takes
  // over one reference of it.
  void Hold(std::shared_ptr<ContentOperation> op);
  const std::vector<std::shared_ptr<ContentOperation>>& held() const { return held_; }
  // Counts this transfer toward the operation's download status.
  void AddTransfer(std::shared_ptr<const TransferProgress> transfer);

  virtual DownloadStatus downloadStatus() const;
  float percentComplete() const;

  // Ends the operation; ignored once it has ended.
  void Fail(std::exception_ptr error);
  // Makes every handle invalid without ending the operation or releasing what it holds (the
  // content system shutting down).
  void Abandon();

  // Released right after completing (its completion notice and awaiters run first).
  bool autoRelease = false;
  // Runs when the operation is destroyed (registries forget it here).
  std::function<void()> onDestroy;

 protected:
  bool BeginSucceed() const { return !isDone() && !destroyed_; }
  void FinishSucceeded();
  virtual void DropResult() {}

 private:
  void Destroy();
  void AfterFinish();

  std::string name_;
  std::type_index resultType_;
  uint32_t version_ = 1;
  int refCount_ = 1;
  bool destroyed_ = false;
  AsyncOperationStatus status_ = AsyncOperationStatus::None;
  std::exception_ptr exception_;
  std::vector<std::shared_ptr<ContentOperation>> held_;
  std::vector<std::shared_ptr<const TransferProgress>> transfers_;
};

template <class T>
class TypedOperation : public ContentOperation {
 public:
  explicit TypedOperation(std::string name) : ContentOperation(std::move(name), typeid(T)) {}
  void Succeed(T value) {
    if (!BeginSucceed()) return;
    result = std::move(value);
    FinishSucceeded();
  }
  std::optional<T> result;

 protected:
  void DropResult() override { result.reset(); }
};

}  // namespace detail

template <class T = void>
class AsyncOperationHandle;

template <>
class AsyncOperationHandle<void> {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::ContentOperation> op)
      : op_(std::move(op)), version_(op_ ? op_->version() : 0) {}

  // The handle refers to an operation that has not been released.
  bool IsValid() const { return op_ && !op_->destroyed() && op_->version() == version_; }
  // True once the operation ended, and for a handle that refers to nothing (never started
  // or released).
  bool IsDone() const { return !IsValid() || op_->isDone(); }
  // None while running (and for an invalid handle), then Succeeded or Failed.
  AsyncOperationStatus Status() const { return IsValid() ? op_->status() : AsyncOperationStatus::None; }
  // What made the operation fail: a ContentException (RemoteProviderException for downloads,
  // InvalidKeyException for unknown keys) or another error.
  std::exception_ptr OperationException() const { return IsValid() ? op_->exception() : nullptr; }
  // The whole operation, 0 to 1.
  float PercentComplete() const { return IsValid() ? op_->percentComplete() : 0.0f; }
  DownloadStatus GetDownloadStatus() const { return IsValid() ? op_->downloadStatus() : DownloadStatus{}; }
  std::string DebugName() const { return IsValid() ? op_->name() : std::string("(invalid handle)"); }

  // Runs once, on the main thread, when the operation ends (at once when it has ended). Throws
  // std::logic_error for an invalid handle.
  void Completed(std::function<void(const AsyncOperationHandle<>&)> handler) const {
    Require();
    // The operation keeps its callbacks; holding it weakly here keeps it from owning itself
    // (an operation that never completes would otherwise never be freed).
    std::weak_ptr<detail::ContentOperation> weak = op_;
    uint32_t version = version_;
    op_->OnCompleted([weak, version, handler = std::move(handler)](AsyncOperation&) {
      AsyncOperationHandle<> self;
      self.op_ = weak.lock();
      self.version_ = version;
      handler(self);
    });
  }

  // Blocks until the operation ends, without running frames (work handed to the main thread
  // runs meanwhile). False for an invalid handle.
  bool WaitForCompletion() const { return IsValid() && op_->WaitForCompletion(); }

  // Awaitable from tasks and routines; resumes when the operation ends. Never throws: look at
  // Status() and OperationException() afterwards.
  AsyncOperation::Awaiter operator co_await() const { return AsyncOperation::Awaiter(op_); }

  // The typed handle of the same operation. Throws std::logic_error when the operation's
  // result is of another type.
  template <class T>
  AsyncOperationHandle<T> Convert() const {
    if (op_ && op_->resultType() != std::type_index(typeid(T))) {
      throw std::logic_error("handle " + DebugName() + " does not hold a result of the asked type");
    }
    AsyncOperationHandle<T> typed;
    typed.op_ = op_;
    typed.version_ = version_;
    return typed;
  }

  bool operator==(const AsyncOperationHandle<>& o) const { return op_ == o.op_ && version_ == o.version_; }

  // The operation behind the handle (content system internals).
  const std::shared_ptr<detail::ContentOperation>& InternalOp() const { return op_; }

 protected:
  void Require() const {
    if (!IsValid()) throw std::logic_error("Attempting to use an invalid operation handle");
  }
  std::shared_ptr<detail::ContentOperation> op_;
  uint32_t version_ = 0;

  template <class U>
  friend class AsyncOperationHandle;
};

template <class T>
class AsyncOperationHandle : public AsyncOperationHandle<void> {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::TypedOperation<T>> op)
      : AsyncOperationHandle<void>(std::move(op)) {}

  // The result: the loaded value once succeeded, the type's default value while running or
  // after a failure. Throws std::logic_error for an invalid handle.
  const T& Result() const {
    Require();
    auto* typed = static_cast<const detail::TypedOperation<T>*>(op_.get());
    if (typed->result) return *typed->result;
    static const T empty{};
    return empty;
  }

  void Completed(std::function<void(const AsyncOperationHandle<T>&)> handler) const {
    Require();
    std::weak_ptr<detail::ContentOperation> weak = this->op_;
    uint32_t version = this->version_;
    this->op_->OnCompleted([weak, version, handler = std::move(handler)](AsyncOperation&) {
      AsyncOperationHandle<T> self;
      self.op_ = weak.lock();
      self.version_ = version;
      handler(self);
    });
  }
};

}  // namespace engine
