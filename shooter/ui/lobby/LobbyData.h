#pragma once
// What the lobby's screens read of the player data and the tables (TableOf and RowById of
// BattleRows.h), and their controller shorthands. A missing table or row is logged (by the
// store) and reads as none. Main thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/Component.h"
#include "shooter/core/CoreHooks.h"  // ChangeSceneDate
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/battle/BattleRows.h"

namespace engine::ui {
class Button;
class List;
}  // namespace engine::ui

namespace XGame::lobby {

// The registered player profile (registered empty when there is none yet).
inline UserDataModel& User() {
  auto& container = MainContainer::Instance();
  if (UserDataModel* user = container.Resolve<UserDataModel>()) return *user;
  return container.Register(std::make_unique<UserDataModel>());
}

// The `unlock_condition` of `unlock_sys` row `sysId`.
std::optional<int> UnlockCondition(int sysId);

inline bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The moment is set and has come; a moment that is not set never comes (ServerTime::Reached).
inline bool Due(const std::optional<Moment>& at, Moment now) { return ServerTime::Reached(at, now); }

// The controller shows the page; nothing without it.
inline void SetPage(engine::ui::Controller* c, int page) {
  if (c) c->SetSelectedIndex(page);
}
// The selected page of the component's controller; -1 without either.
inline int ControllerPage(const engine::ui::Component* from, std::string_view controller) {
  const engine::ui::Controller* c = from ? from->GetController(controller) : nullptr;
  return c ? c->selectedIndex() : -1;
}

// --- Defined in LobbyData.cpp

// The experience within account level `lv` of a player with `exp` in all: `need` is the
// `need_exp` of the level's `player` row (of the last row at or beyond the table's end), `done`
// what `exp` has beyond the rows below the level (all rows for a level beyond the table, which
// logs a warning). None, logged, when the table has no rows.
struct LevelExp {
  std::int64_t done = 0;
  std::int64_t need = 0;
};
std::optional<LevelExp> LevelExpOf(std::int64_t exp, std::int32_t lv);

// The change record of a battle at chapter key `chapter`, level `level` (type 1, the scene
// and its environment from the battle's scene manager); none, with the toast "data_err" and
// the error sound, when the level has no scene to play.
std::optional<ChangeSceneDate> BattleChange(std::int32_t chapter, std::int32_t level, bool isContinue);
// Enters the battle: the sound "Attack", GameData's chapter and level, the scene-change mask
// with the record.
void EnterBattle(std::int32_t chapter, std::int32_t level, ChangeSceneDate change);
// Both: the battle of that level starts, or nothing happens (the toast); true when it starts.
bool StartBattle(std::int32_t chapter, std::int32_t level, bool isContinue);

// The lobby's tab "Btn" + n in "Bottom" of the lobby root; none when the lobby or the tab is
// not there.
engine::ui::Button* LobbyTab(int tabNumber);
// The lobby's page view "PageView" of the lobby root; none when the lobby is not there.
engine::ui::List* PageView();

// The quest's progress reaches the target of its level (its `quest` row's `contition` entry
// at `lv`); a quest at a level past its row's targets is not complete (logged). The one
// reading of the quest window's entries, the menu's dot and the guide.
bool QuestComplete(const Config::quest_Record& row, const Msg::QuestInfo& quest);
// Some unreceived quest is complete; a quest without a row does not count.
bool AnyQuestComplete(const google::protobuf::RepeatedPtrField<Msg::QuestInfo>& quests);

}  // namespace XGame::lobby
