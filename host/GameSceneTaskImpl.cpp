#include "host/GameSceneTaskImpl.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"
#include "engine/scene/SceneManager.h"
#include "host/AddressableFunction.h"
#include "host/AssetPreloadingManager.h"
#include "host/GameCenterBridgeDelegate.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/TrevikThread.h"

namespace Lumo {
namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

const char* StatusName(engine::AsyncOperationStatus s) {
  switch (s) {
    case engine::AsyncOperationStatus::Succeeded: return "Succeeded";
    case engine::AsyncOperationStatus::Failed: return "Failed";
    default: return "None";
  }
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

}  // namespace

GameSceneTaskImpl::GameSceneTaskImpl(int32_t sequence, std::string gameName, std::string catalogUrl,
                                     std::string sceneName, std::optional<std::string> gameVersion)
    : SceneLoadTaskBase(sequence),
      gameName_(std::move(gameName)),
      catalogUrl_(std::move(catalogUrl)),
      sceneName_(std::move(sceneName)),
      gameVersion_(std::move(gameVersion)) {
  SetContext("GameSceneTaskImpl");
}

void GameSceneTaskImpl::Start() {
  SceneLoadTaskBase::Start();
  AssetPreloadingManager::MarkGameLoading(gameName_);
  auto self = std::static_pointer_cast<GameSceneTaskImpl>(shared_from_this());
  engine::Task<> work = OnLoading(self);
  (void)work;  // runs on; its ending ends the task
}

void GameSceneTaskImpl::Dispose() {
  SceneLoadTaskBase::Dispose();
  logger_.Log("Dispose");
  AddressableFunction::ResourceLocatorsLog();
  // Every ending lifts this game's block on background preloading.
  if (!markedLoaded_) {
    markedLoaded_ = true;
    AssetPreloadingManager::MarkGameLoaded(gameName_);
  }
}

engine::Task<> GameSceneTaskImpl::OnLoading(std::shared_ptr<GameSceneTaskImpl> self) {
  std::exception_ptr error;
  try {
    self->previousProgress_ = -0.1f;
    self->isDownloadComplete_ = false;
    TrevikThread::executeInUpdate([self] { OnProgressUpdate(self); });

    self->logger_.Log("setAddressableTransformer " + self->gameName_);
    AddressableFunction::setAddressableTransformer(self->gameName_, self->gameVersion_);
    AddressableFunction::ResourceLocatorsLog();

    self->logger_.Log("-- step 1: load or update game catalog");
    engine::Task<bool> catalog = self->LoadOrUpdateCatalog();
    bool catalogLoaded = co_await catalog;
    if (self->ShouldTaskAborted() || !catalogLoaded) {
      self->FailUnlessAborted([] { GameCenterBridgeDelegate::GameLoadFailed(); });
      co_return;
    }

    self->logger_.Log("-- step 2: prepare scene change(adjustLOD)");
    SceneLoaderManager::AdjustGameQuality(self->gameName_);
    if (self->ShouldTaskAborted()) {
      self->DoneAborted();
      co_return;
    }

    self->logger_.Log("-- step 3: load game scene");
    engine::Task<bool> scene = self->LoadScene();
    bool sceneLoaded = co_await scene;
    if (self->ShouldTaskAborted() || !sceneLoaded) {
      self->FailUnlessAborted([] { GameCenterBridgeDelegate::GameLoadFailed(); });
      co_return;
    }
    self->logger_.Log("-- all steps complete");
    Report([] { GameCenterBridgeDelegate::GameLoadCompleted(); });
    self->Done();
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

engine::Task<bool> GameSceneTaskImpl::LoadOrUpdateCatalog() {
  const auto bases = AddressableFunction::ResourcesList();
  const std::string first = bases.empty() ? std::string() : bases.front();
  for (const std::string& base : bases) {
    std::string url = catalogUrl_.find(base) != std::string::npos ? catalogUrl_ : ReplaceAll(catalogUrl_, first, base);
    logger_.Log("Load or update catalog started for game: " + gameName_ + ", catalog: " + url);
    engine::Task<bool> attempt = LoadCatalog(url);
    bool loaded = co_await attempt;
    if (loaded) {
      AddressableFunction::SetResourcesDomain(base);
      co_return true;
    }
  }
  co_return false;
}

engine::Task<bool> GameSceneTaskImpl::LoadCatalog(std::string url) {
  logger_.Log("Catalog start loading");
  auto handle = engine::ContentSystem::LoadContentCatalogAsync(url, gameName_);
  engine::Task<std::pair<bool, std::shared_ptr<engine::ResourceLocator>>> waiting =
      SceneLoaderUtils::TryHandleAsyncOperation(handle, "LoadGameCatalog");
  auto result = co_await waiting;
  if (result.first) {
    logger_.Log("Catalog load complete");
    co_return true;
  }
  logger_.Log("Catalog load failed");
  co_return false;
}

engine::Task<bool> GameSceneTaskImpl::LoadScene() {
  std::exception_ptr remoteError;
  try {
    logger_.Log("Load scene started for game: " + gameName_ + ", scene: " + sceneName_);
    sceneLoadHandle_ = SceneLoaderUtils::CreateSceneLoading(sceneName_, engine::LoadSceneMode::Single);
    auto weak = weak_from_this();
    engine::Task<SceneLoadingResult> loading = SceneLoaderUtils::TryHandleSceneLoading(
        sceneLoadHandle_,
        [weak] {
          auto task = weak.lock();
          return !task || static_cast<SceneLoadTaskBase*>(task.get())->ShouldTaskAborted();
        },
        "GameSceneLoad");
    SceneLoadingResult result = co_await loading;
    logger_.Log(std::string("Load scene result loadSuccess: ") + TrueFalse(result.loadSuccess) +
                ", activated: " + TrueFalse(result.activated) +
                ", current scene: " + engine::SceneManager::GetActiveScene().name());
    if (result.loadSuccess) {
      markedLoaded_ = true;
      AssetPreloadingManager::MarkGameLoaded(gameName_);
      logger_.Log("Load scene complete");
      co_return true;
    }
    logger_.Log("Load scene failed");
    co_return false;
  } catch (const engine::RemoteProviderException&) {
    remoteError = std::current_exception();
  }
  logger_.Log("Load scene failed on a remote provider exception");
  logger_.Log(engine::DescribeException(remoteError));
  co_return false;
}

float GameSceneTaskImpl::GetProgress() const {
  if (isDownloadComplete_) return 1.0f;
  if (!sceneLoadHandle_.IsValid()) return -0.1f;
  return sceneLoadHandle_.GetDownloadStatus().percent();
}

void GameSceneTaskImpl::OnProgressUpdate(std::shared_ptr<GameSceneTaskImpl> self) {
  if (self->State() != SceneLoadingState::Loading) return;
  if (self->isDownloadComplete_) {
    self->logger_.Log("Reporting progress for download complete: 1");
    Report([] { GameCenterBridgeDelegate::GameLoadProgress(1.0f); });
    return;
  }
  float progress = self->GetProgress();
  if (progress >= 1.0f) {
    self->isDownloadComplete_ = true;
    const auto& h = self->sceneLoadHandle_;
    std::string scene = h.IsValid() && h.IsDone() ? h.Result().name() : std::string();
    self->logger_.Log(std::string("Load progress complete, ") + StatusName(h.Status()) + ", " +
                      TrueFalse(h.IsDone()) + ", " + scene);
  }
  if (std::fabs(progress - self->previousProgress_) > 0.001f) {
    self->previousProgress_ = progress;
    Report([progress] { GameCenterBridgeDelegate::GameLoadProgress(progress); });
  }
  TrevikThread::executeInUpdate([self] { OnProgressUpdate(self); });
}

namespace {
[[maybe_unused]] const bool g_registered = [] {
  auto& f = SceneLoaderManager::factory();
  f.gameScene = [](int32_t seq, const std::string& name, const std::string& catalog, const std::string& entry,
                   const std::optional<std::string>& version) {
    auto task = std::make_shared<GameSceneTaskImpl>(seq, name, catalog, entry, version);
    SceneLoadTaskBase::ThisSceneLoadTask() = task;
    return task;
  };
  f.gameSceneType = std::type_index(typeid(GameSceneTaskImpl));
  return true;
}();
}  // namespace

}  // namespace Lumo
