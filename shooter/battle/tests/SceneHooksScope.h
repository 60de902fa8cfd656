#pragma once
// For the tests that run the scene manager's real hooks into the core, and the live-room game
// model that a room's state fills with the run's scenes.

#include <string>
#include <tuple>
#include <vector>

#include "shooter/battle/live/XGameModel.h"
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

// The live-room game model of a room whose state starts chapter 1 at its first level with
// `paths` as the run's scenes.
struct RoomWithScenes {
  explicit RoomWithScenes(std::vector<std::string> paths) {
    model.Init();
    XServerData::State state;
    state.chapter = 1;
    state.chapterLv = 1;
    state.paths = std::move(paths);
    model.OnState(state);
  }
  XGameModel model;
};

}  // namespace XGame::testing
