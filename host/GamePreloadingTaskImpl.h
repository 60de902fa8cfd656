#pragma once
// Launches a configured game by name: asks the preloading manager for the game's preloading
// state, waits for a preload that is still running, then loads the game's entry scene in
// Single mode, reporting progress, completion and failure to the host. It installs no address
// transform and loads no catalog: the preload did.

#include <memory>
#include <string>

#include "engine/content/ContentSystem.h"
#include "engine/routine/Task.h"
#include "host/AssetPreloadingManager.h"
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class GamePreloadingTaskImpl : public SceneLoadTaskBase {
 public:
  GamePreloadingTaskImpl(int32_t sequence, std::string gameName);
  SceneTaskKind Kind() const override { return SceneTaskKind::GamePreloading; }
  void Start() override;
  void Dispose() override;

  const std::string& gameName() const { return gameName_; }
  // Waiting for the preload of the game.
  bool IsWaitingForPreload() const { return waiting_; }

 private:
  void Wait();
  void StopWaiting();
  void TryLoadGameScene();
  static engine::Task<> LoadGameScene(std::shared_ptr<GamePreloadingTaskImpl> self);
  void AbortLoading(bool reportFailure);
  static void OnProgress(std::weak_ptr<GamePreloadingTaskImpl> weak);
  static void CheckAbortWhileWaiting(std::weak_ptr<GamePreloadingTaskImpl> weak);
  void OnReportingProgress(float progress);

  std::string gameName_;
  AssetPreloadingManager::ConfigPtr config_;
  AssetPreloadingManager::TaskPtr task_;
  engine::AsyncOperationHandle<engine::SceneInstance> handle_;
  // Our handlers on the preloading task's four hook lists.
  HookList<>::Id onAbort_ = 0, onComplete_ = 0, onFailed_ = 0;
  HookList<float>::Id onProgress_ = 0;
  bool waiting_ = false;
  bool sceneLoadStarted_ = false;
};

}  // namespace Lumo
