#pragma once
// For the tests that run the scene manager's real hooks into the core.

#include <tuple>

#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/core/CoreHooks.h"

namespace XGame::testing {

// The scene manager's hooks into the core (the scene of a level, the scene-setting answers and
// loads) as the game installs them, while it lives; the hooks of before come back after.
class SceneHooksScope {
 public:
  SceneHooksScope()
      : kept_(CoreHooks::updateSceneSetting, CoreHooks::scenePath, CoreHooks::getSceneSetting, CoreHooks::loadBattleScene,
              CoreHooks::setOtherAccountInfo) {
    SceneMgr::InstallHooks();
  }
  ~SceneHooksScope() {
    std::tie(CoreHooks::updateSceneSetting, CoreHooks::scenePath, CoreHooks::getSceneSetting, CoreHooks::loadBattleScene,
             CoreHooks::setOtherAccountInfo) = kept_;
  }
  SceneHooksScope(const SceneHooksScope&) = delete;
  SceneHooksScope& operator=(const SceneHooksScope&) = delete;

 private:
  std::tuple<decltype(CoreHooks::updateSceneSetting), decltype(CoreHooks::scenePath), decltype(CoreHooks::getSceneSetting),
             decltype(CoreHooks::loadBattleScene), decltype(CoreHooks::setOtherAccountInfo)>
      kept_;
};

}  // namespace XGame::testing
