#pragma once
// Preloads one configured game in the background: its content catalog, then every content
// bundle its entry scene depends on, one after the other, into the content cache. It reports
// progress and its end through four hook lists that the preloading manager (and a preloaded
// game scene task waiting for it) attach to. It is not a loader task and does not run on the
// loader's queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ResourceLocation.h"
#include "engine/routine/Task.h"
#include "host/Logger.h"

namespace Lumo {

// One game of the host's preloading configuration. appVersion, device and feature are kept
// but not used.
struct TrevikGameConfig {
  std::string gameName;
  std::string gameContentCatalog;
  std::string gameEntryScene;
  std::string appVersion;
  std::string gameVersion;
  int32_t device = 0;
  int32_t feature = 0;
};

// A list of handlers run in the order they were added. A raise runs every handler that was
// in the list when it began, even when one of them empties the list meanwhile; a handler
// that throws is logged and the others still run.
template <class... Args>
class HookList {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler handler) {
    entries_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Remove(Id id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Raise(Args... args) const;

 private:
  std::vector<std::pair<Id, Handler>> entries_;
  Id lastId_ = 0;
};

class AssetPreloadingTask : public std::enable_shared_from_this<AssetPreloadingTask> {
 public:
  enum class AssetPreloadingTaskStatus : int32_t { None = 0, Loading = 1, Complete = 2, Abort = 3, Failed = 4 };
  static const char* StatusName(AssetPreloadingTaskStatus status);

  // Create through std::make_shared: a run keeps its task alive.
  explicit AssetPreloadingTask(std::shared_ptr<const TrevikGameConfig> config);

  HookList<> OnAbort;     // the run stopped at an abort check
  HookList<> OnComplete;  // the preload has finished
  HookList<> OnFailed;    // the dependencies could not be listed
  HookList<float> OnReportProgress;

  const std::shared_ptr<const TrevikGameConfig>& Config() const { return config_; }
  AssetPreloadingTaskStatus Status() const { return status_; }
  void SetStatus(AssetPreloadingTaskStatus status) { status_ = status; }
  float progress() const { return progress_; }
  // A run is under way: loading, or winding down to its next check after an abort.
  bool IsRunning() const { return running_; }

  // Starts the run; it goes on by itself from its first wait.
  void Start();
  // After an abort: runs again from the start (progress from 0) and answers true. A run still
  // winding down to its next check just carries on. Any other status: false.
  bool Resume();
  // While loading: the run stops at its next check. Otherwise nothing changes.
  void Abort();

 private:
  using Locations = std::vector<engine::ResourceLocation>;

  static engine::Task<> Run(std::shared_ptr<AssetPreloadingTask> self);
  engine::Task<> PrepareTask();
  engine::Task<std::pair<bool, std::optional<Locations>>> GetAssetDependencyDetails(std::string key);
  engine::Task<bool> LoadSingleDependency(engine::ResourceLocation location);
  engine::Task<bool> GetIsAssetLoaded(std::string key);
  bool AssetAbort();
  void MarkProgress(float progress, float weight);
  void End(AssetPreloadingTaskStatus status, const HookList<>& hooks);

  Logger logger_{"AssetPreloadingTask"};
  float progress_ = 0;
  std::shared_ptr<const TrevikGameConfig> config_;
  AssetPreloadingTaskStatus status_ = AssetPreloadingTaskStatus::None;
  bool running_ = false;
};

// ---- HookList --------------------------------------------------------------------------------

void ReportHookException(std::exception_ptr error);

template <class... Args>
void HookList<Args...>::Raise(Args... args) const {
  auto snapshot = entries_;
  for (const auto& entry : snapshot) {
    try {
      entry.second(args...);
    } catch (...) {
      ReportHookException(std::current_exception());
    }
  }
}

}  // namespace Lumo
