/*
 * Turns player data and config tables into answers for the lobby's screens, and starts battles.
 * StartBattle builds the scene record with BattleChange and passes it to EnterBattle only when
 * there is one, so a level without a scene leaves GameData as it was. The quest checks are layered
 * too: AnyQuestComplete finds the row and leaves the decision to QuestComplete. Nothing is cached
 * here; tables and widgets are looked up again on every call.
 */
#include "shooter/ui/lobby/LobbyData.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame::lobby {

namespace ui = engine::ui;

std::optional<ChangeSceneDate> BattleChange(std::int32_t chapter, std::int32_t level, bool isContinue) {
  ChangeSceneDate change;
  // GetScenePath fills both path strings through its reference parameters; an empty nextScene is
  // the sign that there is nothing to load.
  SceneMgr::GetScenePath(chapter, level, change.nextScene, change.nextScene_Env, isContinue);
  if (change.nextScene.empty()) {
    // No battle in an empty scene: the level has no scene to play.
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("data_err"));
    return std::nullopt;
  }
  change.type = 1;
  change.isContinue = isContinue;
  return change;
}

void EnterBattle(std::int32_t chapter, std::int32_t level, ChangeSceneDate change) {
  SoundHelper::PlaySound(SoundHelper::START_FIGHT);
  // Chapter and level are assigned before the mask receives the record, so both already name the
  // new battle when the scene change begins.
  GameData::Chapter() = chapter;
  GameData::ChapterLv() = level;
  UIHelper::ShowLoadingMask(std::move(change));
}

bool StartBattle(std::int32_t chapter, std::int32_t level, bool isContinue) {
  auto change = BattleChange(chapter, level, isContinue);
  if (!change) return false;
  EnterBattle(chapter, level, std::move(*change));
  return true;
}

// With needs of 100, 200 and 300, exp 350 at level 2 gives done 350 - 100 - 200 = 50 and need 300,
// the third row. At level 3 all three rows are subtracted and need stays 300.
std::optional<LevelExp> LevelExpOf(std::int64_t exp, std::int32_t lv) {
  std::vector<std::int64_t> needs;
  try {
    for (const auto& row : CfgMgr::GetTable<Config::player>()->records()) needs.push_back(row.need_exp());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return std::nullopt;
  }
  if (needs.empty()) {
    engine::Log::Warning("the player table has no rows");
    return std::nullopt;
  }
  const auto count = static_cast<std::int32_t>(needs.size());
  if (lv > count) engine::Log::Warning("the player table has no row for level " + std::to_string(lv));
  // The clamp keeps both the index and the loop inside the table; a negative level counts as 0, so
  // nothing is subtracted.
  const std::int32_t below = std::clamp(lv, 0, count);
  LevelExp level;
  level.need = needs[static_cast<std::size_t>(std::min(below, count - 1))];
  level.done = exp;
  for (std::int32_t i = 0; i < below; ++i) level.done -= needs[static_cast<std::size_t>(i)];
  return level;
}

ui::Button* LobbyTab(int tabNumber) {
  ui::Component* main = UIFormMgr::Instance().MainUI();
  const auto bottom = main ? main->GetChild<ui::Component>("Bottom") : nullptr;
  return bottom ? bottom->GetChild<ui::Button>("Btn" + std::to_string(tabNumber)).get() : nullptr;
}

std::optional<int> UnlockCondition(int sysId) {
  const auto row = RowById<Config::unlock_sys>(sysId);
  if (!row) return std::nullopt;
  return row->unlock_condition();
}

ui::List* PageView() {
  ui::Component* main = UIFormMgr::Instance().MainUI();
  return main ? main->GetChild<ui::List>("PageView").get() : nullptr;
}

bool QuestComplete(const Config::quest_Record& row, const Msg::QuestInfo& q) {
  // Checked before contition() is indexed: with three targets, levels 0 to 2 pass and 3 is
  // refused.
  if (q.lv() < 0 || q.lv() >= row.contition_size()) {
    engine::Log::Warning(engine::text::Format("quest {0} at level {1} lies past its {2} targets", q.cfgid(), q.lv(),
                                              row.contition_size()));
    return false;
  }
  return q.progress() >= row.contition(q.lv());
}

bool AnyQuestComplete(const google::protobuf::RepeatedPtrField<Msg::QuestInfo>& quests) {
  const auto table = TableOf<Config::quest>();
  if (!table) return false;
  for (const Msg::QuestInfo& q : quests) {
    if (q.hasreceived()) continue;
    const auto row = CfgMgr::GetRecordById(table, q.cfgid());
    if (row && QuestComplete(*row, q)) return true;
  }
  return false;
}

}  // namespace XGame::lobby
