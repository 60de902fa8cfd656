// ModelHelper's lobby checks: the red dots of chicks and talents, the free home gift, the
// guide tips, quest progress and the ad-free perk.

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/config/hero/RosterTables.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"

namespace XGame {
namespace {

// Answers the lobby's questions about what to highlight or allow, using the player's model, the
// roster and the config tables. The chick checks price the next level in NextLevelCost and compare
// it with the player's cards and gold in Affordable, while the talent and daily quest checks first
// compare curLevelIndex with an unlock condition. Table turns a throwing lookup into null, so
// callers test pointers. FreeGemState may rewind the gift index and UpdateTask changes quest
// progress and publishes events; the other checks only read.
constexpr std::int32_t kChickSystem = 1;
constexpr std::int32_t kTalentSystem = 2;
constexpr std::int32_t kDailyQuestSystem = 8;

void Error(const std::string& text) { engine::Log::Error("ModelHelper: " + text); }

UserDataModel* User(const char* operation) {
  UserDataModel* user = ModelHelper::GetUserData();
  if (!user) Error(std::string(operation) + ": no user data model is registered");
  return user;
}

// The table, or null after one error line when the store has none.
template <class T>
std::shared_ptr<const T> Table() {
  try {
    return CfgMgr::GetTable<T>();
  } catch (const std::exception& e) {
    Error(e.what());
    return nullptr;
  }
}

bool Holds(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The `unlock_condition` of `unlock_sys` row `id`; none when the row is missing (logged by the
// store).
std::optional<std::int32_t> UnlockCondition(std::int32_t id) {
  // An empty optional keeps a missing row apart from a condition of 0, which callers compare as a
  // real threshold.
  const auto table = Table<Config::unlock_sys>();
  if (!table) return std::nullopt;
  const auto row = CfgMgr::GetRecordById(table, id);
  if (!row) return std::nullopt;
  return row->unlock_condition();
}

// What the chick's next level costs: cards and gold, -1 each without a next level.
struct ChickCost {
  // Since -1 compares as payable against any balance of 0 or more, a caller that must leave out
  // top-level chicks tests cards for -1 itself.
  std::int32_t cards = -1;
  std::int32_t gold = -1;
};

// Costs depend on quality and current level: with need_card [0, 5, 10] and need_gold [0, 100,
// 200], level 1 costs 10 cards and 200 gold. A missing quality row gives the same -1 pair as the
// top level.
ChickCost NextLevelCost(const ExMember& chick) {
  const auto grades = Table<Config::roles_quality>();
  const auto grade = grades ? CfgMgr::GetRecordByQuality(grades, chick.Quality.Value()) : nullptr;
  if (!grade) return {};
  return {RosterTables::NextLevelCards(*grade, chick.Lv.Value()), RosterTables::NextLevelGold(*grade, chick.Lv.Value())};
}

bool Affordable(const ExMember& chick, const ChickCost& cost, const UserDataModel& user) {
  return chick.PiceCnt.Value() >= cost.cards && user.gold >= cost.gold;
}

enum class LevelRule { Any, Zero, AtLeastOne };

// The first owned, affordable chick of the level rule in roster order; a chick without a next
// level is skipped when `skipTop`.
std::int32_t FirstChick(LevelRule rule, bool skipTop, const char* operation) {
  const UserDataModel* user = User(operation);
  if (!user) return -1;
  for (const auto& [id, chick] : GameData::AllMember()) {
    if (!chick.Owned.Value()) continue;
    const std::int32_t lv = chick.Lv.Value();
    if (rule == LevelRule::Zero && lv != 0) continue;
    if (rule == LevelRule::AtLeastOne && lv < 1) continue;
    const ChickCost cost = NextLevelCost(chick);
    // Has to come before Affordable: 99 cards at the top level would pass as 99 >= -1.
    if (skipTop && cost.cards == -1) continue;
    if (Affordable(chick, cost, *user)) return id;
  }
  return -1;
}

// The first unreceived quest of config id `id`; true when one advanced.
template <class Quests>
bool Advance(Quests& quests, std::int32_t id, std::int32_t num) {
  // Stops at the first match, so a second unreceived entry with the same id keeps its progress
  // until the first is received. Progress is not capped here.
  for (auto& quest : *quests.mutable_questinfos()) {
    if (quest.hasreceived() || quest.cfgid() != id) continue;
    quest.set_progress(quest.progress() + num);
    return true;
  }
  return false;
}

}  // namespace

// With a model present, 0 means the gift is due and its row has type 1, 1 that it is due with
// another type, 2 that the player waits with rows left, and 3 that none is left or the table is
// empty.
std::int32_t ModelHelper::FreeGemState() {
  UserDataModel* user = GetUserData();
  if (!user) return 0;
  const auto gifts = Table<Config::homegift>();
  const int rows = gifts ? gifts->records_size() : 0;
  if (!ServerTime::Reached(user->nextGiftTime)) {  // a next gift time never set never comes
    return user->curGiftIndex < rows ? 2 : 3;
  }
  // Checked before the index is used, because resetting it to 0 would still point past an empty
  // table.
  if (rows == 0) {
    Error("FreeGemState: the homegift table has no rows");
    return 3;
  }
  // The round restarts only once the time has come: with two rows, index 2 reads as 3 while
  // waiting, then becomes 0. The reset is kept in the model and keeps the records call in range.
  if (user->curGiftIndex >= rows || user->curGiftIndex < 0) user->curGiftIndex = 0;
  return gifts->records(user->curGiftIndex).type() == 1 ? 0 : 1;
}

bool ModelHelper::ShowChickenDot() { return FirstChick(LevelRule::Any, true, "ShowChickenDot") != -1; }

std::int32_t ModelHelper::HasChickenCanUnLock() { return FirstChick(LevelRule::Zero, false, "HasChickenCanUnLock"); }

std::int32_t ModelHelper::HasChickenCanLvUp() { return FirstChick(LevelRule::AtLeastOne, true, "HasChickenCanLvUp"); }

bool ModelHelper::CheckChickenCanLvUp(std::int32_t id) {
  const UserDataModel* user = User("CheckChickenCanLvUp");
  if (!user) return false;
  // A system already listed as unlocked skips the level rule and its table read.
  if (!Holds(user->hasUnlockSys, kChickSystem)) {
    const auto table = Table<Config::unlock_sys>();
    if (!table || !UnlockRules::SysHasUnlock(table, kChickSystem, user->curLevelIndex, GameData::IsIosAudit())) {
      return false;
    }
  }
  const auto& members = GameData::AllMember();
  const auto it = members.find(id);
  if (it == members.end()) {
    Error("CheckChickenCanLvUp: chick " + std::to_string(id) + " is not in the roster");
    return false;
  }
  const ExMember& chick = it->second;
  // Level 0 is left to HasChickenCanUnLock; this check covers upgrades from level 1 on.
  if (!chick.Owned.Value() || chick.Lv.Value() < 1) return false;
  const ChickCost cost = NextLevelCost(chick);
  return cost.cards != -1 && Affordable(chick, cost, *user);
}

bool ModelHelper::CheckTalentCanLvUp() {
  const UserDataModel* user = User("CheckTalentCanLvUp");
  if (!user) return false;
  if (!Holds(user->hasUnlockSys, kTalentSystem)) {
    const auto condition = UnlockCondition(kTalentSystem);
    // The comparison is strict: condition 2 opens talents at level index 3, not at 2.
    if (!condition || *condition >= user->curLevelIndex) return false;
  }
  const auto talents = Table<Config::constellation>();
  // The row count serves as the highest talent level, and row talentLv + 1 holds the price of the
  // next one.
  if (!talents || user->talentLv >= talents->records_size()) return false;
  const auto next = CfgMgr::GetRecordById(talents, user->talentLv + 1);
  return next && user->gold >= next->need_gold();
}

std::int32_t ModelHelper::NeedShowWeekGuideTips() {
  const UserDataModel* user = User("NeedShowWeekGuideTips");
  if (!user) return 0;
  // The order must match the weak_guide row ids 1 to 3, as kind - 1 indexes this array. The lowest
  // matching kind wins.
  const bool armed[] = {NeedChickenWeekGuide, NeedTalentWeekGuide, NeedEquipmentGuide};
  const auto hints = Table<Config::weak_guide>();
  if (!hints) return 0;
  for (std::int32_t kind = 1; kind <= 3; ++kind) {
    if (!armed[kind - 1]) continue;
    const auto row = CfgMgr::GetRecordById(hints, kind);
    if (!row) continue;
    const auto& levels = row->chapter();
    if (std::find(levels.begin(), levels.end(), user->curLevelIndex) != levels.end()) return kind;
  }
  return 0;
}

bool ModelHelper::NeedShowGuideTips() {
  if (NeedShowWeekGuideTips() > 0 || HardMode) return false;
  const UserDataModel* user = User("NeedShowGuideTips");
  if (!user) return false;
  const auto lua = Table<Config::lua>();
  const auto settings = lua ? CfgMgr::GetRecordById(lua, 1) : nullptr;
  if (!settings || user->fightTimes >= settings->battle_tip_hide()) return false;
  const auto guide = Table<Config::guide>();
  // A guide index at the row count shows the tip at any level; the two later rules apply to a
  // guide still under way, each up to its own level.
  if (guide && user->guideIndex >= guide->records_size()) return true;
  if (user->guideIndex > 8 && user->curLevelIndex < 4) return true;
  return user->guideIndex > 22 && user->curLevelIndex < 7;
}

void ModelHelper::UpdateTask(std::int32_t id, std::int32_t num) {
  EventBus& bus = MainContainer::Instance().Bus();
  if (auto& active = GameData::ActiveQuestInfo()) {
    if (Advance(*active, id, num)) bus.Publish<UpdateActiveQuestInfoEvent>();
  }
  // Tested after the active quests, so those advance even without a model; only the daily list
  // depends on the player's level.
  const UserDataModel* user = User("UpdateTask");
  if (!user) return;
  const auto condition = UnlockCondition(kDailyQuestSystem);
  if (!condition || user->curLevelIndex <= *condition) return;
  if (auto& daily = GameData::DailyQuestInfo()) {
    if (Advance(*daily, id, num)) bus.Publish<UpdateQuestInfoEvent>();
  }
}

bool ModelHelper::SkipAd() {
  if (!engine::ui::Package::IsLoaded("UI/Battle") && !engine::ui::Package::IsLoaded("Battle")) return false;
  const UserDataModel* user = User("SkipAd");
  // The perk ends at the exact end time, and an unset time counts as no perk.
  return user && user->adVipEndTime && *user->adVipEndTime > ServerTime::Now();
}

}  // namespace XGame
