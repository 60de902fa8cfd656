// The screens' developer aids beside the video panel: the debug overlay's quick win of the
// current chapter, and the hooks through which the overlay reaches it and the video panel.
// In the screens' development library only: a shipped module has neither.

#include <memory>

#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/VideoWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiStartup.h"

namespace XGame {

namespace {

// A stage's scene row, or null with the store's error logged.
std::shared_ptr<const Config::scenes::Record> StageSceneRow(std::int32_t chapter, std::int32_t level) {
  return RowById<Config::scenes>(LevelTables::StageAddress(chapter, level));
}

void InstallDevelopmentHooks() {
  // The debug overlay's quick win, while a battle's HUD runs.
  CoreHooks::quickWin = [] {
    GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
    if (hud->mHasListener) hud->Skip();
  };
  // The debug overlay's video panel, to restore the current effects volume on closing.
  CoreHooks::openVideoPanel = [] { UIHelper::ShowWindow<VideoWindow>(GameData::UIVolume()); };
}

const bool kRegistered = [] {
  SetDevelopmentUiHooks(&InstallDevelopmentHooks);
  return true;
}();

}  // namespace

void GamePlayUIMgr::Skip() {
  (void)kRegistered;
  const std::int32_t chapter = GameData::Chapter();
  const auto row = LevelRow(chapter);
  PassIndex = 0;
  BattleDataModel* battle = ModelHelper::GetBattleData();
  if (const auto first = StageSceneRow(chapter, 1); first && first->shangren1_size() > 2 && battle) {
    battle->gold(first->shangren1(2));
  }
  const std::int32_t levels = row ? row->max_level() : 5;
  for (std::int32_t i = 1; i <= levels; ++i) {
    PassIndex = PassIndex + i;
    const auto scene = StageSceneRow(chapter, i);
    if (battle && scene) battle->gold(battle->gold() + scene->gold());
  }
  ShowOverUIAsync(GameMgr::EGameOverState::Win);
}

}  // namespace XGame
