/*
 * Makes a scene change through the hook when it is set, and otherwise by the core itself. A plain
 * change is a single load call, while a battle needs the server's answer first, so Show starts a
 * coroutine on a separate holder object and returns without waiting for it. The holder destroys
 * itself when the change succeeds or is refused.
 */
#include "shooter/core/LoadingMask.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

// Runs one battle change on an object that outlives the scene load, then goes.
class BattleChange : public GameBehaviour {
 public:
  void Begin(CoreHooks::SceneChange data) { StartCoroutine(Run(std::move(data))); }

 private:
  engine::Routine Run(CoreHooks::SceneChange data) {
    MainClient* client = MainClient::Ins();
    if (!client) {
      engine::Log::Error("没有主服客户端，无法进入战斗");
      engine::World::Destroy(gameObject());
      co_return;
    }
    {
      // The braces end the request object's life before the HUD and the scene are set up.
      auto fight = client->IFight(data.isContinue, LoadingMask::ActivityOf(GameData::Chapter()));
      const auto result = co_await fight;
      if (result.value.rlt() != Msg::StartFightA::Success) {
        if (CoreHooks::dataErrTips) {
          CoreHooks::dataErrTips();
        } else {
          CoreHooks::ShowTips(CoreHooks::GetString("data_err"));
        }
        engine::World::Destroy(gameObject());
        co_return;
      }
    }
    // Runs after the server has accepted and before the scene load, so a refused battle leaves the
    // HUD untouched.
    if (CoreHooks::initNewBattle) CoreHooks::initNewBattle(data.isContinue);
    if (CoreHooks::loadBattleScene) {
      co_await CoreHooks::loadBattleScene(data.nextScene, data.isContinue);
    } else {
      (void)XResources::LoadSceneAsync(data.nextScene, engine::LoadSceneMode::Single);
    }
    engine::World::Destroy(gameObject());
  }
};

}  // namespace

std::int32_t LoadingMask::ActivityOf(std::int32_t chapter) {
  if (chapter <= 0) return 0;
  const auto row = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
  // A play_type of 5 gives activity 2; 3 or less gives 0, as does a chapter without a row.
  return row ? std::max(0, row->play_type() - 3) : 0;
}

void LoadingMask::Show(const CoreHooks::SceneChange& data) {
  if (CoreHooks::showLoadingMask) {
    CoreHooks::showLoadingMask(data);
    return;
  }
  switch (data.type) {
    case kPlainChange:
      (void)XResources::LoadSceneAsync(data.homeScene.empty() ? data.nextScene : data.homeScene,
                                       engine::LoadSceneMode::Single);
      return;
    case kBattleAfterLogin: {
      // A single-mode load takes the current scene's objects with it. A coroutine on one of them
      // would stop before its last steps, hence a holder of its own that is kept across loads.
      engine::GameObject* holder = engine::GameObject::Create("LoadingMask");
      ShooterSession::KeepAcrossLoads(holder);
      holder->AddComponent<BattleChange>()->Begin(data);
      return;
    }
    default:
      engine::Log::Error("没有处理的场景切换类型：" + std::to_string(data.type));
  }
}

}  // namespace XGame
