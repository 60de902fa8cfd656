/*
 * Runs one preload as a coroutine: it loads the game's catalog, lists what the entry scene depends
 * on, then loads those bundles in turn. Aborting is cooperative: Abort only changes the status,
 * and the run acts on it at its next check between steps. The status and the running flag are
 * therefore separate, and both are settled before an end hook is raised, because a handler may ask
 * for them and start other work at once.
 */
#include "host/AssetPreloadingTask.h"

#include "engine/content/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"
#include "host/AddressableFunction.h"
#include "host/SceneLoaderUtils.h"

namespace Lumo {
namespace {

using Status = AssetPreloadingTask::AssetPreloadingTaskStatus;

// Rethrowing is the way to reach the object behind an exception_ptr; types not derived from
// std::exception get the engine's description.
std::string Message(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return engine::DescribeException(error);
  }
}

void ReleaseIfValid(const engine::AsyncOperationHandle<>& handle) {
  if (handle.IsValid()) engine::ContentSystem::Release(handle);
}

}  // namespace

// HookList::Raise passes a handler's exception here, so it is logged and does not reach the run
// that raised the hook.
void ReportHookException(std::exception_ptr error) { engine::Log::Exception(error); }

const char* AssetPreloadingTask::StatusName(AssetPreloadingTaskStatus status) {
  switch (status) {
    case Status::None: return "None";
    case Status::Loading: return "Loading";
    case Status::Complete: return "Complete";
    case Status::Abort: return "Abort";
    case Status::Failed: return "Failed";
  }
  return "None";
}

AssetPreloadingTask::AssetPreloadingTask(std::shared_ptr<const TrevikGameConfig> config) : config_(std::move(config)) {
  // A null config becomes an empty one, so config_ can be dereferenced everywhere without a check.
  if (!config_) config_ = std::make_shared<const TrevikGameConfig>();
  logger_.AddContext(config_->gameName);
}

void AssetPreloadingTask::Start() {
  // The run receives a shared pointer to its task, which keeps the task alive even after the
  // manager drops it. The task must already be owned by a shared_ptr, or shared_from_this throws.
  engine::Task<> run = Run(shared_from_this());
  (void)run;  // goes on by itself; its end is told through the hooks
}

// Starting a second run while the first is still winding down would put two runs on the same
// status and progress, hence the two cases.
bool AssetPreloadingTask::Resume() {
  if (status_ != Status::Abort) {
    logger_.Log(std::string("Try resume non-aborted task (") + StatusName(status_) + "), exit");
    return false;
  }
  if (running_) {
    // The run has not reached its check yet: withdrawing the abort lets it carry on.
    status_ = Status::Loading;
    return true;
  }
  Start();
  return true;
}

void AssetPreloadingTask::Abort() {
  if (status_ != Status::Loading) {
    logger_.Log(std::string("Task not running (") + StatusName(status_) + "), can not be aborted, exit");
    return;
  }
  status_ = Status::Abort;
}

// Both fields are set before the raise: the manager's handler calls Next, which would see a
// running task and exit if running_ were still true.
void AssetPreloadingTask::End(AssetPreloadingTaskStatus status, const HookList<>& hooks) {
  status_ = status;
  running_ = false;
  hooks.Raise();
}

// A true answer means the run must return at once, since the hooks have been raised and a handler
// may already have resumed the task with a new run.
bool AssetPreloadingTask::AssetAbort() {
  if (status_ != Status::Abort) return false;
  logger_.Log("Aborting, exit");
  running_ = false;
  OnAbort.Raise();
  return true;
}

// A progress of 1 or more completes a step and adds its weight for good; a smaller one is only
// reported on top of the finished steps, leaving progress_ unchanged.
void AssetPreloadingTask::MarkProgress(float progress, float weight) {
  if (progress >= 1.0f) {
    progress_ += weight;
    OnReportProgress.Raise(progress_);
  } else {
    OnReportProgress.Raise(progress_ + progress * weight);
  }
}

engine::Task<> AssetPreloadingTask::Run(std::shared_ptr<AssetPreloadingTask> self) {
  self->running_ = true;
  self->progress_ = 0;
  self->status_ = Status::Loading;
  std::exception_ptr error;
  try {
    self->logger_.Log("Step 1: Prepare task");
    engine::Task<> prepare = self->PrepareTask();
    co_await prepare;
    self->MarkProgress(1, 0.1f);
    if (self->AssetAbort()) co_return;

    self->logger_.Log("Step 2: Get asset dependencies");
    engine::Task<std::pair<bool, std::optional<Locations>>> listing =
        self->GetAssetDependencyDetails(self->config_->gameEntryScene);
    std::pair<bool, std::optional<Locations>> details = co_await listing;
    // The first value tells whether the listing worked. When it did, a missing list means that
    // nothing needs downloading, so the run ends as complete.
    if (!details.first) {
      self->logger_.Log("Load dependencies failed, exit");
      self->End(Status::Failed, self->OnFailed);
      co_return;
    }
    if (!details.second) {
      self->logger_.Log("Asset already downloaded, exit");
      self->End(Status::Complete, self->OnComplete);
      co_return;
    }
    self->MarkProgress(1, 0.1f);
    if (self->AssetAbort()) co_return;

    self->logger_.Log("Step 3: Load asset dependencies one by one");
    Locations dependencies;
    // Gathers the dependencies of all locations into one list and keeps repeats: locations with 3
    // and 2 dependencies give a total of 5, even if they share a bundle.
    for (const auto& location : *details.second) {
      dependencies.insert(dependencies.end(), location.dependencies.begin(), location.dependencies.end());
    }
    const size_t total = dependencies.size();
    // With no dependencies the loop is skipped, so nothing is divided by zero and the run
    // completes. An abort requested during the last load meets no further check, and the run still
    // ends as complete.
    for (size_t i = 1; i <= total; ++i) {
      if (self->AssetAbort()) co_return;
      const engine::ResourceLocation& dependency = dependencies[i - 1];
      self->logger_.Log("Loading Dependency " + std::to_string(i) + ": " + dependency.primaryKey);
      engine::Task<bool> load = self->LoadSingleDependency(dependency);
      bool loaded = co_await load;
      // A failed bundle does not fail the run: it is logged, counts towards progress, and the next
      // one follows.
      self->logger_.Log(loaded ? "Dependency loaded, continue" : "Dependency load failed, continue");
      // The first two steps have brought progress_ to 0.2. With 4 dependencies the reports are
      // 0.4, 0.6, 0.8 and 1.0, and only the last one changes progress_.
      self->MarkProgress(static_cast<float>(i) / static_cast<float>(total), 0.8f);
    }
    self->logger_.Log("Task complete");
    self->End(Status::Complete, self->OnComplete);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    // A step broke in a way no step handles: the run still ends, as failed.
    self->logger_.Error(error);
    // Without this end running_ would stay true, and the manager would take the task as loading
    // and start nothing more.
    self->End(Status::Failed, self->OnFailed);
  }
}

engine::Task<> AssetPreloadingTask::PrepareTask() {
  logger_.Log("setAddressableTransformer " + config_->gameName);
  // A game configured without a version is an unversioned game.
  std::optional<std::string> version;
  if (!config_->gameVersion.empty()) version = config_->gameVersion;
  // Must come before the catalog load, because the catalog's own location passes through the
  // transformer too.
  AddressableFunction::setAddressableTransformer(config_->gameName, version);
  auto handle = engine::ContentSystem::LoadContentCatalogAsync(config_->gameContentCatalog, config_->gameName);
  bool loaded = false;
  try {
    engine::Task<std::shared_ptr<engine::ResourceLocator>> waiting = SceneLoaderUtils::HandleAsyncOperation(handle);
    co_await waiting;
    // Read before the handle is released below. A catalog that did not load is only logged here;
    // the run goes on to the listing, which decides whether it fails.
    loaded = handle.IsValid() && handle.Status() == engine::AsyncOperationStatus::Succeeded;
  } catch (const std::exception& e) {
    logger_.Log(e.what());
  }
  // The loaded catalog stays registered with the content system.
  ReleaseIfValid(handle);
  if (!loaded) logger_.Log("Load catalog failed");
}

// Answers {true, none} when everything is cached, {true, list} when there is something to load,
// and {false, none} when the listing failed or came back empty.
engine::Task<std::pair<bool, std::optional<AssetPreloadingTask::Locations>>>
AssetPreloadingTask::GetAssetDependencyDetails(std::string key) {
  using Result = std::pair<bool, std::optional<Locations>>;
  engine::Task<bool> cached = GetIsAssetLoaded(key);
  if (co_await cached) co_return Result{true, std::nullopt};

  auto handle = engine::ContentSystem::LoadResourceLocationsAsync(key);
  std::exception_ptr error;
  try {
    engine::Task<Locations> waiting = SceneLoaderUtils::HandleAsyncOperation(handle);
    co_await waiting;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logger_.Log(Message(error));
    logger_.Log("Load resource locations failed with exception");
    co_return Result{false, std::nullopt};
  }
  if (!handle.IsValid() || handle.Status() != engine::AsyncOperationStatus::Succeeded) co_return Result{false, std::nullopt};
  // The list is taken out before the handle is released.
  Locations list = handle.Result();
  ReleaseIfValid(handle);
  if (list.empty()) {
    // No registered catalog knows the key (its catalog did not load): nothing was preloaded.
    logger_.Log("No resource locations for " + key);
    co_return Result{false, std::nullopt};
  }
  co_return Result{true, std::move(list)};
}

engine::Task<bool> AssetPreloadingTask::GetIsAssetLoaded(std::string key) {
  auto handle = engine::ContentSystem::GetDownloadSizeAsync(key);
  std::exception_ptr error;
  // Stays -1 unless the query succeeds, so a failed query cannot be mistaken for 0, the size that
  // means fully cached. A size of 5000, a failure and an exception all answer false, and the run
  // goes on to list the dependencies.
  int64_t size = -1;
  try {
    engine::Task<int64_t> waiting = SceneLoaderUtils::HandleAsyncOperation(handle);
    size = co_await waiting;
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) size = -1;
  } catch (...) {
    error = std::current_exception();
  }
  ReleaseIfValid(handle);
  if (error) {
    logger_.Log(Message(error));
    logger_.Log("Asset " + key + " load failed with exception, mark as not loaded");
    co_return false;
  }
  if (size == 0) {
    logger_.Log("Asset " + key + " already in cache, no need to download, exit");
    co_return true;
  }
  co_return false;
}

// Takes the location by value, so the coroutine has its own copy across the wait. Exceptions from
// the wait become false and do not end the run.
engine::Task<bool> AssetPreloadingTask::LoadSingleDependency(engine::ResourceLocation location) {
  // The handle stays open, so the bundle stays loaded.
  auto handle = engine::ContentSystem::LoadBundleAsync(location);
  std::exception_ptr error;
  try {
    engine::Task<engine::ContentBundle> waiting = SceneLoaderUtils::HandleAsyncOperation(handle);
    co_await waiting;
  } catch (...) {
    error = std::current_exception();
  }
  if (!error && handle.Status() == engine::AsyncOperationStatus::Succeeded) co_return true;
  if (error) logger_.Log(Message(error));
  logger_.Log("Asset " + location.primaryKey + " download failed");
  co_return false;
}

}  // namespace Lumo
