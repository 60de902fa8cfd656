#include "host/GamePreloadingTaskImpl.h"

#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"
#include "engine/scene/SceneManager.h"
#include "host/GameCenterBridgeDelegate.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/TrevikThread.h"

namespace Lumo {
namespace {

using Status = AssetPreloadingTask::AssetPreloadingTaskStatus;

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

}  // namespace

GamePreloadingTaskImpl::GamePreloadingTaskImpl(int32_t sequence, std::string gameName)
    : SceneLoadTaskBase(sequence), gameName_(std::move(gameName)) {
  SetContext("GamePreloadingTaskImpl");
}

void GamePreloadingTaskImpl::Start() {
  SceneLoadTaskBase::Start();
  AssetPreloadingManager::LoadGameResult state = AssetPreloadingManager::LoadGame(gameName_);
  config_ = state.config;
  task_ = state.task;
  if (state.isLoaded && config_) {
    logger_.Log("Already cached dependencies, load game scene");
    TryLoadGameScene();
    return;
  }
  if (!task_ || !config_) {
    logger_.Log("No available task created by preloading, exit");
    AbortLoading(true);
    return;
  }
  if (task_->Status() == Status::Complete) {
    logger_.Log("Task already completed, load game scene");
    TryLoadGameScene();
    return;
  }
  if (task_->Status() == Status::Failed) {
    // Its end has been raised already; a failed preload is followed by the scene load anyway.
    logger_.Log("Task already failed, load game scene");
    TryLoadGameScene();
    return;
  }
  logger_.Log(std::string("Task status: ") + AssetPreloadingTask::StatusName(task_->Status()) +
              ", wait for complete");
  Wait();
}

void GamePreloadingTaskImpl::Wait() {
  auto self = std::static_pointer_cast<GamePreloadingTaskImpl>(shared_from_this());
  std::weak_ptr<GamePreloadingTaskImpl> weak = self;
  onAbort_ = task_->OnAbort.Add([weak] {
    if (auto t = weak.lock()) t->AbortLoading(false);
  });
  onComplete_ = task_->OnComplete.Add([weak] {
    if (auto t = weak.lock()) t->TryLoadGameScene();
  });
  onFailed_ = task_->OnFailed.Add([weak] {
    if (auto t = weak.lock()) t->TryLoadGameScene();
  });
  onProgress_ = task_->OnReportProgress.Add([weak](float progress) {
    if (auto t = weak.lock()) t->OnReportingProgress(progress);
  });
  waiting_ = true;
  TrevikThread::executeInUpdate([weak] { CheckAbortWhileWaiting(weak); });
}

void GamePreloadingTaskImpl::StopWaiting() {
  waiting_ = false;
  if (!task_) return;
  // Only our own handlers: the preload may still be running and report to the manager.
  task_->OnAbort.Remove(onAbort_);
  task_->OnComplete.Remove(onComplete_);
  task_->OnFailed.Remove(onFailed_);
  task_->OnReportProgress.Remove(onProgress_);
}

void GamePreloadingTaskImpl::CheckAbortWhileWaiting(std::weak_ptr<GamePreloadingTaskImpl> weak) {
  auto self = weak.lock();
  if (!self || !self->waiting_) return;
  if (self->ShouldTaskAborted()) {
    // A preload that never ends must not hold the loader's queue.
    self->logger_.Log("Task aborted while waiting for the preload");
    self->AbortLoading(false);
    return;
  }
  TrevikThread::executeInUpdate([weak] { CheckAbortWhileWaiting(weak); });
}

void GamePreloadingTaskImpl::OnReportingProgress(float progress) {
  Report([progress] { GameCenterBridgeDelegate::GameLoadProgress(progress); });
}

void GamePreloadingTaskImpl::AbortLoading(bool reportFailure) {
  StopWaiting();
  logger_.Log("Task aborted, exit");
  if (reportFailure) Report([] { GameCenterBridgeDelegate::GameLoadFailed(); });
  DoneAborted();
}

void GamePreloadingTaskImpl::TryLoadGameScene() {
  if (sceneLoadStarted_ || IsDisposed()) return;
  sceneLoadStarted_ = true;
  StopWaiting();
  auto self = std::static_pointer_cast<GamePreloadingTaskImpl>(shared_from_this());
  engine::Task<> work = LoadGameScene(self);
  (void)work;  // runs on; its ending ends the task
}

engine::Task<> GamePreloadingTaskImpl::LoadGameScene(std::shared_ptr<GamePreloadingTaskImpl> self) {
  std::exception_ptr error;
  try {
    const std::string& scene = self->config_->gameEntryScene;
    self->logger_.Log("Load preloading scene started for game: " + self->gameName_ + ", scene: " + scene);
    std::weak_ptr<GamePreloadingTaskImpl> weak = self;
    TrevikThread::executeInUpdate([weak] { OnProgress(weak); });
    self->handle_ = SceneLoaderUtils::CreateSceneLoading(scene, engine::LoadSceneMode::Single);
    engine::Task<SceneLoadingResult> loading = SceneLoaderUtils::TryHandleSceneLoading(
        self->handle_,
        [weak] {
          auto task = weak.lock();
          return !task || task->ShouldTaskAborted();
        },
        "GamePreloadScene");
    SceneLoadingResult result = co_await loading;
    self->logger_.Log(std::string("Load preloading scene result loadSuccess: ") + TrueFalse(result.loadSuccess) +
                      ", activated: " + TrueFalse(result.activated) +
                      ", current scene: " + engine::SceneManager::GetActiveScene().name());
    if (result.loadSuccess && !self->ShouldTaskAborted()) {
      self->logger_.Log("Load scene complete");
      Report([] { GameCenterBridgeDelegate::GameLoadCompleted(); });
      self->Done();
    } else {
      self->logger_.Log("Load scene failed");
      self->FailUnlessAborted([] { GameCenterBridgeDelegate::GameLoadFailed(); });
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    // A step broke in a way no step handles: the task still ends, and the host hears of it
    // unless the task was aborted.
    self->logger_.Error(error);
    self->FailUnlessAborted([] { GameCenterBridgeDelegate::GameLoadFailed(); });
  }
}

void GamePreloadingTaskImpl::OnProgress(std::weak_ptr<GamePreloadingTaskImpl> weak) {
  auto self = weak.lock();
  // The passes end with the task.
  if (!self || self->State() != SceneLoadingState::Loading) return;
  if (!self->handle_.IsValid()) return;
  float fraction = self->handle_.GetDownloadStatus().percent();
  if (fraction >= 1.0f) {
    Report([] { GameCenterBridgeDelegate::GameLoadProgress(1.0f); });
    return;
  }
  Report([fraction] { GameCenterBridgeDelegate::GameLoadProgress(fraction); });
  TrevikThread::executeInUpdate([weak] { OnProgress(weak); });
}

void GamePreloadingTaskImpl::Dispose() {
  SceneLoadTaskBase::Dispose();
  StopWaiting();
  task_.reset();
}

namespace {
[[maybe_unused]] const bool g_registered = [] {
  SceneLoaderManager::factory().preloadedGameScene = [](int32_t seq, const std::string& name) {
    return std::make_shared<GamePreloadingTaskImpl>(seq, name);
  };
  return true;
}();
}  // namespace

}  // namespace Lumo
