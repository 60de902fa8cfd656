#pragma once
// Background preloading of the games the host configures. The host's configuration lists
// the games; while no game load is under way, their content is preloaded one game after the
// other, in the order in which the games were first configured. A configured game that the
// host launches asks for its preloading state through LoadGame.
//
// Configuration text: {"configs": [{"gameName", "gameContentCatalog", "gameEntryScene",
// "appVersion", "gameVersion" (strings), "device", "feature" (integers)}, ...]}; a missing
// member is empty (0), other members are ignored.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/AssetPreloadingTask.h"
#include "host/Logger.h"

namespace Lumo {

class AssetPreloadingManager {
 public:
  using TrevikGameConfig = Lumo::TrevikGameConfig;
  using ConfigPtr = std::shared_ptr<const TrevikGameConfig>;
  using TaskPtr = std::shared_ptr<AssetPreloadingTask>;

  // The configuration document; configs is none when the member is missing.
  struct OriginalConfigs {
    std::optional<std::vector<TrevikGameConfig>> configs;
  };
  // The manager's entry for one game.
  struct CachedGameConfig {
    bool isDirty = true;    // new or configured again, and its preload has not started since
    bool isLoaded = false;  // a preload of this very config record completed
    ConfigPtr config;
  };
  struct LoadGameResult {
    bool isLoaded = false;
    TaskPtr task;
    ConfigPtr config;
  };

  static Logger& logger();

  static void Initialize();
  static void SetupConfigs(const std::string& text);
  static void Start();
  // Starts at most one piece of preloading work.
  static void Next();
  // Some task is loading (or still winding down after an abort).
  static bool IsLoading();
  static bool IsConfigSceneRunning(const TrevikGameConfig& config);
  static LoadGameResult LoadGame(const std::string& gameName);

  // A game load under way blocks background preloading until its scene has loaded.
  static void MarkGameLoading(const std::string& gameName);
  static void MarkGameLoaded(const std::string& gameName);

  static std::vector<TaskPtr> AbortRunningTask();
  // A new task for the config, with the manager's hooks attached.
  static TaskPtr CreateGameLoadingTask(ConfigPtr config);
  // Clears the task's four hook lists.
  static void CleanTask(AssetPreloadingTask& task);

  // Parses the configuration text; none for a JSON null. Throws on text that is not JSON or
  // not of the document's shape.
  static std::optional<OriginalConfigs> ParseConfigs(const std::string& text);

  static const std::vector<TaskPtr>& Tasks();
  static const std::vector<CachedGameConfig>& AllConfigs();
  static const std::vector<std::string>& BlockedLoadings();
  // Forgets every entry, task and block (module quit).
  static void Reset();

 private:
  static void AttachHooks(const TaskPtr& task);
  static void OnTaskComplete();
  static void OnFailed();
  static void OnTaskAbort();
  static void OnReportProgress(float progress);
};

}  // namespace Lumo
