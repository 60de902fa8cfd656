#pragma once
// What every loader task uses to wait for the content system: completion as an awaitable
// result, failures folded into plain outcomes, scene loading with a cancellation test, and
// the record of every scene handle so the unload task can release them all.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/routine/Task.h"
#include "host/Logger.h"

namespace Lumo {

struct SceneLoadingResult {
  bool loadSuccess = false;  // the scene is loaded and is the one the module shows
  bool activated = false;    // activation ran to its end (also when the scene was thrown away)
};

class SceneLoaderUtils {
 public:
  static Logger& logger();

  // Loads the scene without activating it (priority 100) and records the handle for release.
  static engine::AsyncOperationHandle<engine::SceneInstance> CreateSceneLoading(const std::string& address,
                                                                                engine::LoadSceneMode mode);
  static void AddSceneHandleForRelease(engine::AsyncOperationHandle<> handle);
  // Releases every recorded handle that is still valid; the record is empty afterwards.
  static void ReleaseSceneHandles();
  static size_t CachedSceneHandleCount();

  // Completes when the operation ends: true, or the operation's exception.
  static engine::Task<bool> HandleAsyncOperation(engine::AsyncOperationHandle<> handle);
  template <class T>
  static engine::Task<T> HandleAsyncOperation(engine::AsyncOperationHandle<T> handle);

  static engine::Task<bool> TryHandleAsyncOperation(engine::AsyncOperationHandle<> handle, std::string context);
  template <class T>
  static engine::Task<std::pair<bool, T>> TryHandleAsyncOperation(engine::AsyncOperationHandle<T> handle,
                                                                   std::string context);

  static engine::Task<SceneLoadingResult> TryHandleSceneLoading(
      engine::AsyncOperationHandle<engine::SceneInstance> handle, std::function<bool()> cancelled,
      std::string context);

 private:
  static void LogException(const std::exception_ptr& error);
};

// ---- typed forms -----------------------------------------------------------------------------

template <class T>
engine::Task<T> SceneLoaderUtils::HandleAsyncOperation(engine::AsyncOperationHandle<T> handle) {
  engine::TaskCompletionSource<T> source;
  try {
    handle.Completed([source](const engine::AsyncOperationHandle<T>& done) mutable {
      if (auto error = done.OperationException()) {
        logger().Log("HandleAsyncOperation loading exception");
        source.TrySetException(error);
      } else {
        logger().Log("HandleAsyncOperation Completed");
        source.TrySetResult(done.Result());
      }
    });
  } catch (const std::exception& e) {
    logger().Log(std::string("HandleAsyncOperation Exception ") + e.what());
    source.TrySetException(std::current_exception());
  }
  engine::Task<T> pending = source.GetTask();
  co_return co_await pending;
}

template <class T>
engine::Task<std::pair<bool, T>> SceneLoaderUtils::TryHandleAsyncOperation(engine::AsyncOperationHandle<T> handle,
                                                                           std::string context) {
  std::exception_ptr error;
  T value{};
  try {
    engine::Task<T> waiting = HandleAsyncOperation(handle);
    value = co_await waiting;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    LogException(error);
    logger().Log(context + " Async operation failed because of exception");
    co_return std::pair<bool, T>{false, T{}};
  }
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    logger().Error(context + " Operation handler load failed!");
    co_return std::pair<bool, T>{false, T{}};
  }
  co_return std::pair<bool, T>{true, value};
}

}  // namespace Lumo
