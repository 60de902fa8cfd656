#include "host/SceneBridgeDelegate.h"

#include <string>

#include "engine/host/HostExport.h"
#include "engine/routine/ProcessWide.h"
#include "host/AssetPreloadingManager.h"
#include "host/HostBridgeAbi.h"
#include "host/SceneLoaderManager.h"
#include "host/TrevikThread.h"

namespace Lumo {
namespace {

using D = SceneBridgeDelegate;
engine::HostFunction<void(LoadGameSceneListener)> g_loadGame{D::PluginName, "RegisterLoadGameSceneListener"};
engine::HostFunction<void(LoadVersionedGameSceneListener)> g_loadVersioned{D::PluginName,
                                                                          "RegisterLoadVersionedGameSceneListener"};
engine::HostFunction<void(LoadAvatarSceneListener)> g_loadAvatar{D::PluginName, "RegisterLoadAvatarSceneListener"};
engine::HostFunction<void(UnloadSceneListener)> g_unload{D::PluginName, "RegisterUnloadSceneListener"};
engine::HostFunction<void(InitGameConfigsListener)> g_initConfigs{D::PluginName, "RegisterInitGameConfigsListener"};
engine::HostFunction<void(LoadConfigedGameListener)> g_loadConfiged{D::PluginName,
                                                                    "RegisterLoadConfigedGameListener"};

std::string S(const char* s) { return s ? s : ""; }

extern "C" void LoadGameSceneTrampoline(const char* a, const char* b, const char* c) { D::OnLoadGameScene(a, b, c); }
extern "C" void LoadVersionedTrampoline(const char* a, const char* b, const char* c, const char* d, const char* e,
                                        int f, int g) {
  D::OnLoadVersionedGameScene(a, b, c, d, e, f, g);
}
extern "C" void LoadAvatarTrampoline(const char* a) { D::OnLoadAvatarScene(a); }
extern "C" void UnloadTrampoline() { D::OnUnloadScene(); }
extern "C" void InitConfigsTrampoline(const char* a) { D::OnInitGameConfigs(a); }
extern "C" void LoadConfigedTrampoline(const char* a) { D::OnLoadConfigedGame(a); }

}  // namespace

// The host's threads log through it, also while the process ends: never destroyed.
Logger& D::logger() {
  struct Held {
    Logger log{"SceneBridgeDelegate"};
  };
  return engine::ProcessWide<Held>::Instance().log;
}

void D::Initialize() {
  logger().Log("Initializing");
  g_loadGame(&LoadGameSceneTrampoline);
  g_loadVersioned(&LoadVersionedTrampoline);
  g_loadAvatar(&LoadAvatarTrampoline);
  g_unload(&UnloadTrampoline);
  g_initConfigs(&InitConfigsTrampoline);
  g_loadConfiged(&LoadConfigedTrampoline);
}

// The host's thread: log, then hand the request to the main thread.

void D::OnLoadGameScene(const char* gameName, const char* catalogUrl, const char* entryScene) {
  std::string name = S(gameName), catalog = S(catalogUrl), entry = S(entryScene);
  logger().Log("Request load game scene: " + name + ", " + entry + ", " + catalog);
  TrevikThread::executeInUpdate([=] { SceneLoaderManager::LoadGameScene(name, catalog, entry); });
}

void D::OnLoadVersionedGameScene(const char* gameName, const char* catalogUrl, const char* entryScene,
                                 const char* gameVersion, const char* appVersion, int device, int feature) {
  std::string name = S(gameName), catalog = S(catalogUrl), entry = S(entryScene), version = S(gameVersion);
  logger().Log("Request load versioned game scene: " + name + ", " + entry + ", " + catalog +
               ", gameVersion: " + version + ", appVersion: " + S(appVersion) + ", device: " +
               std::to_string(device) + ", feature: " + std::to_string(feature));
  TrevikThread::executeInUpdate(
      [=] { SceneLoaderManager::LoadVersionedGameScene(name, catalog, entry, version); });
}

void D::OnLoadAvatarScene(const char* sceneName) {
  std::string scene = S(sceneName);
  logger().Log("Request load avatar scene: " + scene);
  TrevikThread::executeInUpdate([=] { SceneLoaderManager::LoadAvatarScene(scene, engine::LoadSceneMode::Single); });
}

void D::OnUnloadScene() {
  logger().Log("Request unload scene");
  TrevikThread::executeInUpdate([] { SceneLoaderManager::UnloadCurrentScene(); });
}

void D::OnInitGameConfigs(const char* configs) {
  std::string text = S(configs);
  logger().Log("Init game configs: " + text);
  TrevikThread::executeInUpdate([=] { AssetPreloadingManager::SetupConfigs(text); });
}

void D::OnLoadConfigedGame(const char* gameName) {
  std::string name = S(gameName);
  logger().Log("Load game from config: " + name);
  TrevikThread::executeInUpdate([=] { SceneLoaderManager::LoadConfigedGameScene(name); });
}

}  // namespace Lumo
