/*
 * Takes the module back to the bootstrap scene in two stages. Start subscribes to active-scene
 * changes and requests the switch; OnSceneChange does the teardown once bootstrap is active and
 * ends the task with Done. A static initialiser puts the task's creator into the loader manager's
 * factory.
 */
#include "host/UnloadSceneTaskImpl.h"

#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"
#include "engine/scene/SceneManager.h"
#include "host/AddressableFunction.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace Lumo {

UnloadSceneTaskImpl::UnloadSceneTaskImpl(int32_t sequence, bool forced) : SceneLoadTaskBase(sequence, forced) {
  SetContext("UnloadSceneTaskImpl");
}

void UnloadSceneTaskImpl::Start() {
  SceneLoadTaskBase::Start();
  std::string names;
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    if (i) names += ",";
    names += engine::SceneManager::GetSceneAt(i).name();
  }
  logger_.Log("Unloading current scene(s): " + names + ", try switching to Bootstrap");
  // With bootstrap already active the task ends here: no handles are released and SceneUnloaded is
  // not called.
  if (engine::SceneManager::GetActiveScene().name() == SceneLoaderManager::BootstrapSceneName) {
    logger_.Log("Already in bootstrap scene, complete and exit");
    Done();
    return;
  }
  AddressableFunction::ResourceLocatorsLog();
  // Connected before LoadScene, so the change is caught however early it is raised.
  sceneChanged_ = engine::SceneManager::activeSceneChanged().Connect(
      [this](engine::Scene previous, engine::Scene next) { OnSceneChange(previous, next); });
  logger_.Log("Scene swapping to bootstrap");
  engine::SceneManager::LoadScene(SceneLoaderManager::BootstrapSceneName, engine::LoadSceneMode::Single);
}

void UnloadSceneTaskImpl::OnSceneChange(engine::Scene, engine::Scene next) {
  // A change to another scene is ignored and the subscription stays, so the task keeps waiting for
  // bootstrap.
  if (next.name() != SceneLoaderManager::BootstrapSceneName) return;
  logger_.Log("Scene change success, start release resources");
  try {
    Norbrix::GameCenterBridge::OnGameRelease();
  } catch (...) {
    // A game that fails its own teardown, whatever it throws, must not block the next load:
    // log and go on.
    logger_.Log("Game release error: " + engine::DescribeException(std::current_exception()));
  }
  // Handles go first, so that what they alone kept loaded can count as unused in the next call.
  SceneLoaderUtils::ReleaseSceneHandles();
  engine::SceneManager::UnloadUnusedAssets();
  sceneChanged_.Disconnect();
  AddressableFunction::ResourceLocatorsLog();
  // A throwing bridge call is only logged, so Done is still reached.
  try {
    LuAvatarBridgeDelegate::SceneUnloaded();
  } catch (...) {
    engine::Log::Exception(std::current_exception());
  }
  Done();
}

void UnloadSceneTaskImpl::Dispose() {
  SceneLoadTaskBase::Dispose();
  // The handler captures this, so the connection must not outlive the task.
  sceneChanged_.Disconnect();
}

namespace {
[[maybe_unused]] const bool g_registered = [] {
  SceneLoaderManager::factory().unload = [](int32_t seq, bool forced) {
    return std::make_shared<UnloadSceneTaskImpl>(seq, forced);
  };
  return true;
}();
}  // namespace

}  // namespace Lumo
