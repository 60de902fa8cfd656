/*
 * Loads an avatar scene in a chain of coroutines and tells the host about progress and outcome.
 * Run brings the content catalogs up to date and hands over to OnLoading, which downloads what the
 * avatar data needs, adjusts quality and loads the scene. Beside them OnProgressUpdate keeps
 * re-queueing itself and reads the handles and flags that those steps leave in the task. Aborting
 * is cooperative: the steps ask ShouldTaskAborted between waits, and ask it before they look at
 * success. The static coroutines hold the task by shared_ptr, which also keeps it alive for the
 * member coroutines they await.
 */
#include "avatar/scene/AvatarSceneTaskImpl.h"

#include <algorithm>
#include <cmath>

#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/routine/Awaitables.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Format.h"
#include "host/AddressableFunction.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/LuAvatarResources.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/TrevikThread.h"

namespace Lumo {
namespace {

// Used for log text; a mode other than Additive reads as "Single".
const char* ModeName(engine::LoadSceneMode mode) {
  return mode == engine::LoadSceneMode::Additive ? "Additive" : "Single";
}

// Puts the separator before each item but the first: {"a", "b"} with ", " gives "a, b", and an
// empty list gives an empty string.
std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

bool MainCatalogRegistered() {
  auto locators = engine::ContentSystem::ResourceLocators();
  return std::any_of(locators.begin(), locators.end(), [](const auto& l) {
    return l->LocatorId() == AvatarSceneTaskImpl::MainCatalogName;
  });
}

}  // namespace

// LoadAvatarResources refuses names outside this list. A name added here also needs a branch in
// GetCustomizationData, or its load fails for lack of data.
const std::vector<std::string>& AvatarSceneTaskImpl::AvailableScenes() {
  static const std::vector<std::string> scenes = {"AvatarLiveShow",   "AvatarLiveAudience", "AvatarCustomize",
                                                  "AvatarCustomize_v2", "AvatarSimpleShow", "AvatarOthersShow",
                                                  "AvatarChatGPT",    "AvatarMultiHostLiveShow"};
  return scenes;
}

// One event shared by all tasks, created on first use. It is raised near the start of
// UpdateCatalog, before the content system is initialized.
engine::Event<>& AvatarSceneTaskImpl::UpdateStart() {
  static engine::Event<> event;
  return event;
}

// Raised where UpdateCatalog ends without failure: nothing changed, the main catalog did not
// change, or it was updated.
engine::Event<>& AvatarSceneTaskImpl::UpdateCompleted() {
  static engine::Event<> event;
  return event;
}

AvatarSceneTaskImpl::AvatarSceneTaskImpl(int32_t sequence, std::string sceneName, engine::LoadSceneMode loadMode)
    : SceneLoadTaskBase(sequence), _sceneName(std::move(sceneName)), _loadMode(loadMode) {
  SetContext("AvatarLoaderTaskImpl");
}

void AvatarSceneTaskImpl::Start() {
  SceneLoadTaskBase::Start();
  // shared_from_this needs the task to be owned by a shared_ptr already, as the factory at the end
  // arranges. The pointer passed on keeps the task alive after Start returns.
  engine::Task<> work = Run(std::static_pointer_cast<AvatarSceneTaskImpl>(shared_from_this()));
  (void)work;  // runs on; its ending ends the task
}

engine::Task<> AvatarSceneTaskImpl::Run(std::shared_ptr<AvatarSceneTaskImpl> self) {
  std::exception_ptr error;
  try {
    // Taken before UpdateCatalog, so the choice below rests on the state at the start: a main
    // catalog missing then is loaded even if an update ran in between.
    const bool hadMainCatalog = MainCatalogRegistered();
    // A flag returned by reference. UpdateCatalog clears it only when the check or the update
    // succeeded, so after a failure the next task tries again.
    if (LuAvatarResources::update()) {
      engine::Task<> update = self->UpdateCatalog();
      co_await update;
    }
    if (self->ShouldTaskAborted()) {
      self->logger_.Log("Scene Aborted");
      self->DoneAborted();
      co_return;
    }
    // UpdateCatalog returns no result and has called SetFailed itself, so there is nothing left to
    // do but leave.
    if (self->ShouldTaskFailed()) {
      self->logger_.Log("Catalog Failed");
      co_return;
    }
    if (!hadMainCatalog) {
      engine::Task<bool> main = self->LoadMainCatalog();
      bool loaded = co_await main;
      if (self->ShouldTaskAborted()) {
        self->logger_.Log("Scene Aborted");
        self->DoneAborted();
        co_return;
      }
      if (!loaded) {
        self->SetFailed();
        co_return;
      }
    }
    self->logger_.Log(engine::text::Format("Avatar scene to load {0}, mode: {1}", self->_sceneName,
                                           ModeName(self->_loadMode)));
  } catch (...) {
    error = std::current_exception();
  }
  // Checked outside the handler, so that OnLoading starts only after a catalog stage without
  // exceptions.
  if (error) {
    self->EndOnError(error);
    co_return;
  }
  try {
    // OnLoading catches the exceptions of its own steps; the handler here is for a failure to
    // start it.
    engine::Task<> loading = OnLoading(self);
    (void)loading;  // not waited for
  } catch (...) {
    self->EndOnError(std::current_exception());
  }
}

// Only returns the result; Run decides between aborted and failed. The handle goes to
// AddSceneHandleForRelease and is therefore not released here.
engine::Task<bool> AvatarSceneTaskImpl::LoadMainCatalog() {
  std::string url = LuAvatarResources::ContentCatalogUrl();
  logger_.Log("Avatar catalog load start: " + url);
  auto handle = engine::ContentSystem::LoadMainCatalogAsync(url);
  SceneLoaderUtils::AddSceneHandleForRelease(handle);
  engine::Task<std::pair<bool, std::shared_ptr<engine::ResourceLocator>>> waiting =
      SceneLoaderUtils::TryHandleAsyncOperation(handle, "AvatarCatalogHandle");
  auto result = co_await waiting;
  if (result.first) {
    logger_.Log("Avatar catalog loaded");
  } else {
    logger_.Error("Avatar catalog load failed");
  }
  co_return result.first;
}

engine::Task<> AvatarSceneTaskImpl::OnLoading(std::shared_ptr<AvatarSceneTaskImpl> self) {
  std::exception_ptr error;
  try {
    // Below any real progress, so that the first value is sent even when it is 0: the difference
    // of 0.1 exceeds the 0.001 threshold in OnProgressUpdate.
    self->_previousProgress = -0.1f;
    TrevikThread::executeInUpdate([self] { OnProgressUpdate(self); });

    self->logger_.Log("-- step 1: load avatar resources for scene: " + self->_sceneName);
    engine::Task<bool> resources = self->LoadAvatarResources(self->_sceneName);
    bool loaded = co_await resources;
    // LoadAvatarResources returns false after an abort too, so the abort has to be asked for
    // before `loaded`.
    if (self->ShouldTaskAborted()) {
      // An unregistered scene ends as an abort, which by itself sends no failure from here, so the
      // host is told separately.
      if (self->unregistered_) Report([] { LuAvatarBridgeDelegate::SceneLoadFailed(); });
      self->DoneAborted();
      co_return;
    }
    if (!loaded) {
      self->SetFailed();
      co_return;
    }

    self->logger_.Log("-- step 2: adjust LOD, release game");
    SceneLoaderManager::AdjustAvatarQuality(self->_sceneName);
    if (self->ShouldTaskAborted()) {
      self->DoneAborted();
      co_return;
    }

    self->logger_.Log(engine::text::Format("-- step 3: load avatar scene for scene: {0}, mode: {1}",
                                           self->_sceneName, ModeName(self->_loadMode)));
    engine::Task<bool> scene = self->LoadAvatarScene(self->_sceneName, self->_loadMode);
    bool sceneLoaded = co_await scene;
    if (sceneLoaded) {
      // Taken up in the next frame, after its update pass: the progress reporter sees the
      // load complete and sends the final 1 before the task ends.
      engine::NextFrame settle;
      co_await settle;
    }
    // Asked after the extra frame, so an abort during that frame still wins over a loaded scene.
    if (self->ShouldTaskAborted()) {
      self->DoneAborted();
    } else if (!sceneLoaded) {
      self->SetFailed();
    } else {
      self->logger_.Log("Done");
      self->Done();
      // The task is already done at this point; only the host's completion message comes later.
      engine::Task<> later = DelayedCompleted(self);
      (void)later;  // not waited for
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) self->EndOnError(error);
}

// Sends the host's completion message after a wait, provided this task is still the latest one.
engine::Task<> AvatarSceneTaskImpl::DelayedCompleted(std::shared_ptr<AvatarSceneTaskImpl> self) {
  engine::Delay wait(500);
  co_await wait;
  try {
    // The factory puts each new task into ThisSceneLoadTask. If another scene was requested during
    // the wait, the pointers differ and this task stays silent.
    if (SceneLoadTaskBase::ThisSceneLoadTask().lock().get() == self.get()) {
      self->logger_.Log("-- all step completed");
      LuAvatarBridgeDelegate::SceneLoadCompleted();
    } else {
      self->logger_.Log("ThisSceneLoadTask != last");
    }
  } catch (...) {
    // Only logged: the task has already ended as done, and nothing awaits this coroutine.
    self->logger_.Log("DelayedCompleted exce");
    self->logger_.Log(engine::DescribeException(std::current_exception()));
  }
}

// The common end of the failing steps and of EndOnError. Both host messages are handed to
// FailUnlessAborted instead of being sent directly, so that an abort can take precedence.
void AvatarSceneTaskImpl::SetFailed() {
  FailUnlessAborted([] {
    Report([] { LuAvatarBridgeDelegate::loadfailed(); });
    Report([] { LuAvatarBridgeDelegate::SceneLoadFailed(); });
  });
}

void AvatarSceneTaskImpl::EndOnError(const std::exception_ptr& error) {
  logger_.Error(error);
  SetFailed();
}

// Gives true when the dependencies are downloaded or none are needed. False stands for a failure
// as well as an abort, and the caller tells them apart with ShouldTaskAborted.
engine::Task<bool> AvatarSceneTaskImpl::LoadAvatarResources(std::string sceneName) {
  const auto& scenes = AvailableScenes();
  if (std::find(scenes.begin(), scenes.end(), sceneName) == scenes.end()) {
    logger_.Log("Unregistered scene: " + sceneName + ", fail to start loading");
    // Lets OnLoading tell this abort from one requested elsewhere.
    unregistered_ = true;
    Abort();
    co_return false;
  }
  logger_.Log("Default avatar config load started");
  engine::Task<DefaultAvatarConfig::Ptr> configLoad = DefaultAvatarConfig::GetInstanceAsync();
  DefaultAvatarConfig::Ptr config = co_await configLoad;
  if (!config) {
    logger_.Log("Default avatar config load failed");
    co_return false;
  }
  logger_.Log("Default avatar config loaded");
  if (ShouldTaskAborted()) co_return false;

  NativeBridge::CustomizationPtr data = GetCustomizationData(sceneName);
  if (!data) {
    logger_.Log("Avatar customization data get failed");
    co_return false;
  }
  logger_.Log("Avatar customization data got");
  logger_.Log("Avatar customize dependencies load started");

  std::vector<std::string> keys = Utils::ParseResourcesFromCustomization(data.get(), *config);
  logger_.Log(engine::text::Format("Avatar customize resources to download: {0}", Join(keys, ", ")));
  AddressableFunction::ResourceLocatorsLog();

  logger_.Log("Get avatar customize dependency size started");
  auto sizeHandle = engine::ContentSystem::GetDownloadSizeAsync(keys);
  engine::Task<std::pair<bool, int64_t>> sizing =
      SceneLoaderUtils::TryHandleAsyncOperation(sizeHandle, "AvatarDependenciesDownloadSizeHandle");
  std::pair<bool, int64_t> size = co_await sizing;
  // Released on the spot, as this handle was not given to AddSceneHandleForRelease; the size has
  // already been copied out.
  if (sizeHandle.IsValid()) engine::ContentSystem::Release(sizeHandle);
  if (size.first) {
    logger_.Log(engine::text::Format("Get avatar customize dependency size: {0}", size.second));
  } else {
    logger_.Log("Get avatar customize dependency size failed, continue with direct download");
    // An unknown size must not look like "nothing to load". 1 is the smallest value that gets past
    // the `< 1` test below and on to the download.
    size.second = 1;
  }
  if (ShouldTaskAborted()) co_return false;
  if (size.second < 1) {
    logger_.Log("Nothing to load, Avatar customize dependencies load completed");
    // No download handle exists on this path, so the flag alone makes GetProgress count the full
    // 0.8 for the dependencies.
    _isDependenciesDownloadComplete = true;
    co_return true;
  }

  // Kept in a member so that GetProgress can read its status while the download runs.
  _downloadDependenciesHandle = engine::ContentSystem::DownloadDependenciesAsync(keys, engine::MergeMode::Union, false);
  SceneLoaderUtils::AddSceneHandleForRelease(_downloadDependenciesHandle);
  engine::Task<bool> downloading =
      SceneLoaderUtils::TryHandleAsyncOperation(_downloadDependenciesHandle, "AvatarDependenciesHandle");
  _isDependenciesDownloadComplete = co_await downloading;
  if (_isDependenciesDownloadComplete) {
    logger_.Log("Avatar customize dependencies load completed");
    co_return true;
  }
  logger_.Log("Avatar customize dependencies load failed");
  co_return false;
}

// Chooses whose avatar decides what is downloaded before the scene opens. Where a Load or Read
// call stands apart, it comes before the getter so that the getter sees refreshed data.
NativeBridge::CustomizationPtr AvatarSceneTaskImpl::GetCustomizationData(const std::string& sceneName) {
  if (sceneName == "AvatarLiveShow" || sceneName == "AvatarCustomize" || sceneName == "AvatarCustomize_v2" ||
      sceneName == "AvatarChatGPT") {
    NativeBridge::LoadUserAvatarCustomizationFromNative();
    return NativeBridge::UserCustomizationData();
  }
  if (sceneName == "AvatarOthersShow" || sceneName == "AvatarSimpleShow") {
    return NativeBridge::LoadOthersAvatarCustomizationFromNative();
  }
  if (sceneName == "AvatarLiveAudience") {
    NativeBridge::ReadHostAvatarCustomizationFromNative();
    return NativeBridge::HostCustomizationData(0);
  }
  if (sceneName == "AvatarMultiHostLiveShow") {
    NativeBridge::LoadUserAvatarCustomizationFromNative();
    NativeBridge::ReadHostAvatarCustomizationFromNative();
    // Both user and host data are refreshed, but only slot 0 is returned, so this download covers
    // that host's resources; each AvatarInitializer downloads what its own data needs.
    return NativeBridge::HostCustomizationData(0);
  }
  return nullptr;
}

engine::Task<bool> AvatarSceneTaskImpl::LoadAvatarScene(std::string sceneName, engine::LoadSceneMode loadMode) {
  logger_.Log(engine::text::Format("Load avatar scene start: {0}, mode: {1}", sceneName, ModeName(loadMode)));
  // Kept in a member for GetProgress, like the download handle.
  _sceneHandle = SceneLoaderUtils::CreateSceneLoading(sceneName, loadMode);
  // The loader receives a weak pointer, so its abort check does not keep the task alive. A task
  // that is gone counts as aborted.
  auto weak = weak_from_this();
  engine::Task<SceneLoadingResult> loading = SceneLoaderUtils::TryHandleSceneLoading(
      _sceneHandle,
      [weak] {
        auto task = weak.lock();
        return !task || task->ShouldTaskAborted();
      },
      "AvatarSceneHandle");
  SceneLoadingResult result = co_await loading;
  logger_.Log(engine::text::Format("Load avatar scene result loadSuccess: {0}, activated: {1}, current scene: {2}",
                                   result.loadSuccess, result.activated,
                                   engine::SceneManager::GetActiveScene().name()));
  // Success rests on loadSuccess; `activated` is only logged.
  _isSceneDownloadComplete = result.loadSuccess;
  logger_.Log(result.loadSuccess ? "Avatar scene load completed" : "Avatar scene load failed");
  co_return result.loadSuccess;
}

// Finds a resource base that answers, asks it for changed catalogs and updates the main one if it
// is among them. Failure is recorded through SetFailed, which Run then looks up.
engine::Task<> AvatarSceneTaskImpl::UpdateCatalog() {
  AddressableFunction::ResourceLocatorsLog();
  UpdateStart().Raise();
  logger_.Log("setAddressableTransformer avatar");
  AddressableFunction::setAddressableTransformer("avatar", std::to_string(LuAvatarResources::ResourcesVersionCode()));

  logger_.Log("Catalog update check start");
  logger_.Log("Content system initialization start");
  auto init = engine::ContentSystem::InitializeAsync(false);
  engine::Task<std::pair<bool, std::shared_ptr<engine::ResourceLocator>>> initializing =
      SceneLoaderUtils::TryHandleAsyncOperation(init, "CatalogTask.Initialize");
  auto initialized = co_await initializing;
  // Not fatal: the catalog checks that follow decide the outcome.
  if (!initialized.first) logger_.Error("Content system initialization failed, checking the catalogs anyway");
  if (init.IsValid()) engine::ContentSystem::Release(init);

  const std::vector<std::string> bases = AddressableFunction::ResourcesList();
  bool mainChanged = false;
  // Tries the bases in order and stops at the first that answers. Its domain stays set, so the
  // catalog update after the loop runs with it.
  for (size_t i = 0; i < bases.size() && !mainChanged; ++i) {
    AddressableFunction::SetResourcesDomain(bases[i]);
    logger_.Log("Check for update " + bases[i]);
    auto check = engine::ContentSystem::CheckForCatalogUpdates(false);
    SceneLoaderUtils::AddSceneHandleForRelease(check);
    engine::Task<std::pair<bool, std::vector<std::string>>> checking =
        SceneLoaderUtils::TryHandleAsyncOperation(check, "CheckForUpdateHandler");
    auto changed = co_await checking;
    if (!changed.first) {
      // Only the last base turns a failed check into a failed task. With two bases, a failure at i
      // = 0 moves on to the second, and a failure at i = 1 ends the update.
      if (i + 1 == bases.size()) {
        logger_.Error("Catalog check for update failed");
        SetFailed();
        co_return;
      }
      continue;
    }
    if (changed.second.empty()) {
      LuAvatarResources::update() = false;
      logger_.Log("No catalog to update, completed");
      UpdateCompleted().Raise();
      co_return;
    }
    logger_.Log("Catalog update results: " + Join(changed.second, ","));
    // Changes to other catalogs alone count as nothing to do.
    if (std::find(changed.second.begin(), changed.second.end(), MainCatalogName) == changed.second.end()) {
      LuAvatarResources::update() = false;
      logger_.Log("Main catalog no need to update, completed");
      UpdateCompleted().Raise();
      co_return;
    }
    mainChanged = true;
  }
  if (!mainChanged) {
    // No base to check at all.
    logger_.Error("Catalog check for update failed");
    SetFailed();
    co_return;
  }

  AddressableFunction::ResourceLocatorsLog();
  // Only the main catalog is updated, even when the check listed others as well.
  std::vector<std::string> catalogs = {MainCatalogName};
  logger_.Log("Catalog update start for: [" + Join(catalogs, ",") + "]");
  auto update = engine::ContentSystem::UpdateCatalogs(catalogs, false);
  SceneLoaderUtils::AddSceneHandleForRelease(update);
  engine::Task<std::pair<bool, std::vector<std::shared_ptr<engine::ResourceLocator>>>> updating =
      SceneLoaderUtils::TryHandleAsyncOperation(update, "UpdateCatalogsHandler");
  auto updated = co_await updating;
  if (!updated.first) {
    logger_.Error("Catalog update failed");
    SetFailed();
    co_return;
  }
  LuAvatarResources::update() = false;
  std::vector<std::string> ids;
  // A null locator gives an empty id in the log.
  for (const auto& locator : updated.second) ids.push_back(locator ? locator->LocatorId() : std::string());
  logger_.Log(engine::text::Format("Catalog update success with result: {0}", "[" + Join(ids, ",") + "]"));
  AddressableFunction::ResourceLocatorsLog();
  UpdateCompleted().Raise();
}

// Weighs the dependencies at 0.8 and the scene at 0.2. With the dependencies done and the scene's
// percent() at 0.5, the result is 0.8 + 0.1 = 0.9. The flags are tested first, so a finished part
// counts in full whatever has become of its handle; a part not yet started counts 0.
float AvatarSceneTaskImpl::GetProgress() const {
  float bundle = 0.0f;
  if (_isDependenciesDownloadComplete) {
    bundle = 0.8f;
  } else if (_downloadDependenciesHandle.IsValid()) {
    bundle = 0.8f * _downloadDependenciesHandle.GetDownloadStatus().percent();
  }
  float scene = 0.0f;
  if (_isSceneDownloadComplete) {
    scene = 0.2f;
  } else if (_sceneHandle.IsValid()) {
    scene = 0.2f * _sceneHandle.GetDownloadStatus().percent();
  }
  return bundle + scene;
}

void AvatarSceneTaskImpl::OnProgressUpdate(std::shared_ptr<AvatarSceneTaskImpl> self) {
  // Ends the loop once the task is done, failed or aborted, without a last report. That is why
  // OnLoading waits a frame before calling Done.
  if (self->State() != SceneLoadingState::Loading) {
    self->logger_.Log("State changed, progress report exited");
    return;
  }
  if ((self->_isDependenciesDownloadComplete && self->_isSceneDownloadComplete) || self->_previousProgress >= 1.0f) {
    self->logger_.Log("Download complete, progress report exited");
    // Sent as an exact 1, whatever the last computed value was.
    Report([] { LuAvatarBridgeDelegate::SceneLoadProgress(1.0f); });
    return;
  }
  float progress = self->GetProgress();
  // Spares the host tiny steps: from 0.400 a move to 0.4005 is not sent, one to 0.402 is. The
  // comparison is with the last value sent, so small steps add up until they pass the threshold.
  if (std::fabs(progress - self->_previousProgress) > 0.001f) {
    self->_previousProgress = progress;
    Report([progress] { LuAvatarBridgeDelegate::SceneLoadProgress(progress); });
  }
  // Queues one more pass. The captured shared_ptr keeps the task alive until the loop ends.
  TrevikThread::executeInUpdate([self] { OnProgressUpdate(self); });
}

namespace {
// Runs during static initialization and hands SceneLoaderManager the means to create avatar tasks;
// the constant itself is not read.
[[maybe_unused]] const bool g_registered = [] {
  auto& f = SceneLoaderManager::factory();
  f.avatarScene = [](int32_t seq, const std::string& scene, engine::LoadSceneMode mode) {
    auto task = std::make_shared<AvatarSceneTaskImpl>(seq, scene, mode);
    // Makes the new task the current one as soon as it is created, even before it starts, which
    // silences the delayed completion message of an earlier task. The entry is read through lock()
    // and does not own the task, so the caller must keep the returned pointer.
    SceneLoadTaskBase::ThisSceneLoadTask() = task;
    return task;
  };
  f.avatarSceneType = std::type_index(typeid(AvatarSceneTaskImpl));
  return true;
}();
}  // namespace

}  // namespace Lumo
