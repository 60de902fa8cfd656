#pragma once
// The loader's front: every request to change what the module shows comes here, is turned
// into tasks with sequence numbers and queued on the one scheduler.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "host/Logger.h"
#include "host/SceneLoaderTaskScheduler.h"

namespace Lumo {

// How the manager makes its tasks; each task library installs its own kind.
struct SceneTaskFactory {
  using TaskPtr = std::shared_ptr<ISceneLoaderTask>;
  std::function<TaskPtr(int32_t sequence, bool forced)> unload;
  std::function<TaskPtr(int32_t sequence, const std::string& gameName, const std::string& catalogUrl,
                        const std::string& entryScene, const std::optional<std::string>& gameVersion)>
      gameScene;
  std::function<TaskPtr(int32_t sequence, const std::string& gameName)> preloadedGameScene;
  std::function<TaskPtr(int32_t sequence, const std::string& sceneName, engine::LoadSceneMode mode)> avatarScene;
  std::function<TaskPtr(int32_t sequence, const std::string& catalog)> avatarCatalog;
  // The exact classes of the game and avatar scene tasks, for aborting them.
  std::optional<std::type_index> gameSceneType;
  std::optional<std::type_index> avatarSceneType;
};

class SceneLoaderManager {
 public:
  static constexpr const char* BootstrapSceneName = "Bootstrap";

  static void Initialize();
  // Whether the loader takes requests: from Initialize to Reset. Safe from any thread.
  static bool Enabled();
  // This run of the loader: 0 while it is off, a new number at each Initialize. A request
  // handed over from another thread checks on the main thread that it still belongs to the
  // run it was made in. Safe from any thread.
  static uint64_t Session();

  static void LoadGameScene(const std::string& gameName, const std::string& catalogUrl, const std::string& entryScene);
  static void LoadVersionedGameScene(const std::string& gameName, const std::string& catalogUrl,
                                     const std::string& entryScene, const std::string& gameVersion);
  static void LoadConfigedGameScene(const std::string& gameName);
  static void LoadAvatarScene(const std::string& sceneName, engine::LoadSceneMode mode);
  static void UnloadCurrentScene();
  static void ForceUnloadCurrentScene();
  static void UpdateAvatarCatalog(const std::string& catalog);

  static void AdjustGameQuality(const std::string& gameName);
  static void AdjustAvatarQuality(const std::string& sceneName);

  static SceneLoaderTaskScheduler* scheduler();
  static Logger& logger();

  // Task kinds: set by the task libraries; replaced by tests with their own.
  static SceneTaskFactory& factory();
  // Forgets the scheduler, the counters and the subscriptions (module quit).
  static void Reset();

 private:
  static void CleanBeforeSceneChange();
  static void PrepareForSceneChange();
  static void SetupTasks();
  static void ReadyToRock();
  static void Queue(SceneTaskFactory::TaskPtr task);
  static void QueueGameLoad(const std::string& gameName, const std::string& catalogUrl, const std::string& entryScene,
                            const std::optional<std::string>& version);
};

}  // namespace Lumo
