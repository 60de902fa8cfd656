/*
 * Waits for content handles and carries a loaded scene through its activation.
 * HandleAsyncOperation turns a handle's completion callback into an awaitable task, and the two
 * Try functions await it and translate the outcome into a result. Handles from CreateSceneLoading
 * are also kept in one static list, whatever the outcome, until ReleaseSceneHandles or the
 * module's quit empties it. A scene that was cancelled, or whose load reported an exception, is
 * handed to the manager for a forced unload.
 */
#include "host/SceneLoaderUtils.h"

#include "engine/core/RuntimeHooks.h"
#include "engine/routine/Unhandled.h"
#include "engine/scene/SceneManager.h"
#include "host/SceneLoaderManager.h"

namespace Lumo {
namespace {
std::vector<engine::AsyncOperationHandle<>>& cached() {
  static std::vector<engine::AsyncOperationHandle<>> list;
  return list;
}
}  // namespace

Logger& SceneLoaderUtils::logger() {
  static Logger log("SceneLoaderUtils");
  return log;
}

void SceneLoaderUtils::LogException(const std::exception_ptr& error) {
  logger().Log(engine::DescribeException(error));
}

engine::AsyncOperationHandle<engine::SceneInstance> SceneLoaderUtils::CreateSceneLoading(const std::string& address,
                                                                                         engine::LoadSceneMode mode) {
  auto handle = engine::ContentSystem::LoadSceneAsync(address, mode, false, 100);
  // Filed at once, before the outcome is known, so a load that fails or is cancelled is released
  // along with the others.
  AddSceneHandleForRelease(handle);
  return handle;
}

void SceneLoaderUtils::AddSceneHandleForRelease(engine::AsyncOperationHandle<> handle) {
  cached().push_back(std::move(handle));
}

void SceneLoaderUtils::ReleaseSceneHandles() {
  // The list is emptied before the first release, so a handle filed during a release lands in the
  // new list and does not disturb this loop.
  auto copy = std::move(cached());
  cached().clear();
  for (auto& handle : copy) {
    if (handle.IsValid()) engine::ContentSystem::Release(handle);
  }
}

size_t SceneLoaderUtils::CachedSceneHandleCount() { return cached().size(); }

// True says only that the operation reported no exception. It may still have ended without
// success, which is why the callers check Status afterwards.
engine::Task<bool> SceneLoaderUtils::HandleAsyncOperation(engine::AsyncOperationHandle<> handle) {
  engine::TaskCompletionSource<bool> source;
  try {
    // The callback outlives this block, so it holds its own copy of the source; completing that
    // copy completes the task awaited below.
    handle.Completed([source](const engine::AsyncOperationHandle<>& done) mutable {
      if (auto error = done.OperationException()) {
        logger().Log("handle.Completed exception");
        source.TrySetException(error);
      } else {
        logger().Log("handle.Completed 1");
        source.TrySetResult(true);
      }
    });
  } catch (const std::exception& e) {
    logger().Log(std::string("HandleAsyncOperation Exception ") + e.what());
    // A failure to subscribe travels the same way as a failed operation: the await below throws
    // it.
    source.TrySetException(std::current_exception());
  }
  engine::Task<bool> pending = source.GetTask();
  co_return co_await pending;
}

// An exception or a status other than Succeeded is logged and becomes false, so the caller needs
// no try block for a failed load.
engine::Task<bool> SceneLoaderUtils::TryHandleAsyncOperation(engine::AsyncOperationHandle<> handle,
                                                             std::string context) {
  std::exception_ptr error;
  try {
    engine::Task<bool> waiting = HandleAsyncOperation(handle);
    co_await waiting;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    LogException(error);
    logger().Log(context + " Async operation failed because of exception");
    co_return false;
  }
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    logger().Error(context + " load failed!");
    co_return false;
  }
  co_return true;
}

namespace {
// Activates a loaded scene and waits until it is active; the activation's failure becomes
// an exception, as an activation that throws.
engine::Task<> Activate(const engine::SceneInstance& scene) {
  std::shared_ptr<engine::AsyncOperation> activation = scene.ActivateAsync();
  co_await activation;
  if (activation->failed()) throw std::runtime_error(activation->error());
}
}  // namespace

// The first value of the result is true when activation succeeded, or when it threw but the scene
// is active all the same. The combination false, true marks the two paths that ask for a forced
// unload.
engine::Task<SceneLoadingResult> SceneLoaderUtils::TryHandleSceneLoading(
    engine::AsyncOperationHandle<engine::SceneInstance> handle, std::function<bool()> cancelled, std::string context) {
  logger().Log(context + " Start scene loading handle");
  // Kept for use after the catch block, because C++ does not allow co_await inside a handler and
  // the failure path has to await an activation.
  std::exception_ptr error;
  try {
    engine::Task<engine::SceneInstance> waiting = HandleAsyncOperation(handle);
    co_await waiting;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    LogException(error);
    logger().Log(context + " Scene loaded with exception, mark as failed");
    if (handle.IsValid() && handle.Result().IsValid()) {
      engine::Task<> activation = Activate(handle.Result());
      co_await activation;
    }
    // This only queues the unload. While the task that awaits this load is current, the unload
    // waits for it to end.
    SceneLoaderManager::ForceUnloadCurrentScene();
    co_return SceneLoadingResult{false, true};
  }
  logger().Log("HandleAsyncOperation Finish");
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    logger().Log(context + " Scene failed to load, releasing");
    co_return SceneLoadingResult{false, false};
  }
  // Asked once, between load and activation; a cancellation that comes later is not noticed here.
  // An empty function means that the load cannot be cancelled.
  if (cancelled && cancelled()) {
    logger().Log(context + " Scene activation cancelled, releasing");
    engine::Task<> activation = Activate(handle.Result());
    co_await activation;
    SceneLoaderManager::ForceUnloadCurrentScene();
    co_return SceneLoadingResult{false, true};
  }
  if (handle.IsValid() && handle.Result().IsValid()) {
    engine::SceneInstance scene = handle.Result();
    logger().Log(context + " Scene [" + scene.name() + "] activating");
    std::string activationError;
    try {
      engine::Task<> activation = Activate(scene);
      co_await activation;
    } catch (const std::exception& e) {
      activationError = e.what();
      // An empty string stands for success below, so an exception without a message needs a text
      // of its own.
      if (activationError.empty()) activationError = "activation failed";
    }
    if (activationError.empty()) co_return SceneLoadingResult{true, true};
    // Compares names: if the active scene bears this scene's name, the load counts as done in
    // spite of the exception.
    if (engine::SceneManager::GetActiveScene().name() == scene.name()) {
      logger().Log(context + " Scene activating success with exception: " + activationError);
      co_return SceneLoadingResult{true, false};
    }
    logger().Log(context + " Scene activating failed with exception: " + activationError);
    co_return SceneLoadingResult{false, false};
  }
  logger().Log(context + " Invalid handle scene skip activation");
  co_return SceneLoadingResult{false, false};
}

}  // namespace Lumo

// The handles of a run belong to its content runtime, which the quit stops: the next run
// starts without them, so its first unload releases only what it loaded itself.
TREVIK_ON_QUIT(LumoSceneHandlesForget, 1) { Lumo::cached().clear(); }
