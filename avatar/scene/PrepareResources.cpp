#include "avatar/scene/PrepareResources.h"

#include <exception>
#include <utility>

#include "avatar/scene/AvatarSceneTaskImpl.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/SceneLoaderManager.h"

namespace Lumo {
namespace {

engine::Ref<PrepareResources>& instance() {
  static engine::Ref<PrepareResources> live;
  return live;
}

PrepareResources::Downloader& downloader() {
  static PrepareResources::Downloader download = [](std::vector<std::string> keys) {
    return engine::ContentSystem::DownloadDependenciesAsync(std::move(keys), engine::MergeMode::Union, true);
  };
  return download;
}

// Lets go of what a template reference loaded, in its own guard.
void ReleaseLoadedTemplate(engine::AssetReference& reference) {
  try {
    if (reference.IsDone() && reference.IsValid()) reference.ReleaseAsset();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

std::string Join(const std::vector<std::string>& keys) {
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) text += ",";
    text += keys[i];
  }
  return text;
}

}  // namespace

PrepareResources* PrepareResources::Instance() { return instance().get(); }

engine::AssetReference& PrepareResources::FemaleTemplate() {
  static engine::AssetReference reference(kFemaleTemplateKey);
  return reference;
}

engine::AssetReference& PrepareResources::MaleTemplate() {
  static engine::AssetReference reference(kMaleTemplateKey);
  return reference;
}

PrepareResources::Downloader PrepareResources::SetDownloader(Downloader next) {
  return std::exchange(downloader(), std::move(next));
}

void PrepareResources::Start() {
  if (instance()) {
    engine::World::Destroy(gameObject());
    return;
  }
  instance() = engine::Ref<PrepareResources>(this);
  engine::World::DontDestroyOnLoad(gameObject());
  if (!SceneLoaderManager::Enabled()) return;
  // Kept while this component lives, which is as long as the module runs.
  subscriptions_ += AvatarSceneTaskImpl::UpdateStart().Connect([] { NativeBridge_OnContentCatalogUpdateStart(); });
  subscriptions_ += AvatarSceneTaskImpl::UpdateCompleted().Connect([] { NativeBridge_OnContentCatalogDownloaded(); });
}

void PrepareResources::NativeBridge_OnContentCatalogUpdateStart() {
  ReleaseLoadedTemplate(FemaleTemplate());
  ReleaseLoadedTemplate(MaleTemplate());
  DefaultAvatarConfig::Release();
}

void PrepareResources::NativeBridge_OnContentCatalogDownloaded() {
  // The templates are not loaded here: they reach memory when an avatar is instantiated, so
  // the release at the next update start finds nothing of ours to let go of.
  try {
    // Runs on by itself; nothing waits for it.
    (void)DownloadDefaultResources();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

engine::Task<> PrepareResources::DownloadDefaultResources() {
  DefaultAvatarConfig::Ptr config = co_await DefaultAvatarConfig::GetInstanceAsync();
  // Without a configuration (its load failure is logged where it loads) there is nothing to
  // download.
  if (!config) co_return;
  std::vector<std::string> keys;
  for (const DefaultAvatarConfig::AvatarConfig* gender : {&config->FemaleConfig, &config->MaleConfig}) {
    for (const auto& [type, key] : gender->DefaultWearables) keys.push_back(key);
    for (const auto& [type, key] : gender->DefaultFaceMakeups) keys.push_back(key);
  }
  engine::Log::Info("Start DownloadDefaultResources " + Join(keys));

  std::exception_ptr error;
  engine::AsyncOperationHandle<> download;
  try {
    download = downloader()(std::move(keys));
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    try {
      co_await download;
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (error) {
    engine::Log::Exception(error);
    try {
      LuAvatarBridgeDelegate::loadfailed();
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
  }
  engine::Log::Info("Finish DownloadDefaultResources");
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::PrepareResources, "PrepareResources");
