// The battle HUD manager's questions (which window opens for which moment of the battle, with
// which offer) and the answers the windows send back on the bus.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/economy/RouletteTable.h"
#include "shooter/config/hero/EventTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/BlackBoxWindow.h"
#include "shooter/ui/battle/ChooseWindows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/GuideTipsControl.h"
#include "shooter/ui/battle/LucyDrawWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace {

// Both pauses run in real time, so a slowed or stopped time scale does not stretch them. Together
// they put the question 2.1 seconds after the draw hits.
constexpr double kEventPause = 1.1;   // seconds of real time before the event marker
constexpr double kEventMarker = 1.0;  // seconds the marker shows before the question

// The index comes back from a window and may be out of step with the offer. With three entries 0
// to 2 pass, -1 and 3 do not, and an empty offer admits nothing.
bool InOffer(const std::vector<std::int32_t>& offer, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < offer.size();
}

}  // namespace

// --- Questions

void GamePlayUIMgr::ShowLvUpBuffUIAsync(const std::vector<std::int32_t>& buffIds) {
  engine::StartRoutine(LevelUpRoutine(buffIds));
}

// Takes the list by value, since the routine suspends before it uses the ids and the caller's
// vector may be gone by then.
engine::Routine GamePlayUIMgr::LevelUpRoutine(std::vector<std::int32_t> buffIds) {
  StatisticalHelper::GamePlayLvUp(GameMgr::Ins() ? GameMgr::Ins()->TeamLevel() : 0);
  const auto lua = UIHelper::GetConfigRd();
  // The configured delay is in milliseconds: 500 waits half a second. Without the configuration
  // row the delay is 0.
  co_await engine::WaitForSecondsRealtime{(lua ? lua->delaylevelup() : 0) / 1000.0};
  PreUI();
  // The offer has to be stored before the window opens: the ChooseBuff answer carries only a
  // position, and AnswerRoutine looks the id up in this list.
  mBuffIds = std::move(buffIds);
  UIHelper::ShowWindow<Choose3BuffWindow>(Choose3BuffWindowData{mBuffIds, false});
}

// Chick offers share mBuffIds with buff offers, so only one offer can be pending at a time.
void GamePlayUIMgr::ShowChickUI(const std::vector<std::int32_t>& chickIds) {
  PreUI();
  mBuffIds = chickIds;
  OpenChickWindow(false);
}

// Serves both the first offer and a redraw, and reads mBuffIds, so the caller fills that list
// first.
void GamePlayUIMgr::OpenChickWindow(bool hasRefresh) {
  ChooseChickenWindowData data{mBuffIds, hasRefresh};
  if (ModelHelper::YokeUnLock()) {
    UIHelper::ShowWindow<ChooseChickenWindow>(std::move(data));
  } else {
    UIHelper::ShowWindow<ChooseChickenWindow2>(std::move(data));
  }
}

// Keeping the event in mTsData is what later marks the answer as belonging to this offer:
// FinishBuffOffer and the GetFreeChicken answer then run its Callback instead of raising the
// level-up or chick events.
void GamePlayUIMgr::ShowTsBuffUI(ActiveTianShiEventData& data) {
  PreUI();
  mTsData = data;
  mBuffIds.clear();
  const auto level = LevelRow(GameData::Chapter());
  if (level && level->tianshi_ad_type() == 2 && CurFreeChickenNum() < level->free_chicken_max()) {
    const auto hp = UiNeighbours::leaderHp();
    // The free chick replaces the two buffs only above the threshold. With a condition of 70, a
    // leader at 80 of 100 gets the chick, one at exactly 70 the buffs. The test of the second
    // value keeps the division from a zero maximum.
    if (hp && hp->second > 0) {
      const double percent = static_cast<double>(hp->first) * 100.0 / static_cast<double>(hp->second);
      if (percent > level->tianshi_buff_condition()) {
        ShowFreeChickenUI(1);
        return;
      }
    }
  }
  mBuffIds = data.BuffIds;
  UIHelper::ShowWindow<Choose2BuffWindow>(Choose2BuffWindowData{mBuffIds});
}

// Type 0 asks only if the level's row has first_chicken_ad set; other types skip that test.
// Chapter 0 never asks. When no window opens, XiaoJiOkEvent is raised at once in place of an
// answer.
void GamePlayUIMgr::ShowFreeChickenUI(std::int32_t type) {
  const std::int32_t chapter = GameData::Chapter();
  const auto level = LevelRow(chapter);
  if (chapter != 0 && (type != 0 || (level && level->first_chicken_ad() != 0))) {
    PreUI();
    const std::int32_t id = type == 1 ? GameMgr::RandomChick2() : GameMgr::RandomChick1();
    UIHelper::ShowWindow<FreeChickenWindow>(FreeChickenWindowData{type, id});
    return;
  }
  GameMgr::XiaoJiOkEvent.Raise();
}

void GamePlayUIMgr::ShowLucyUI(ChouJiangEventData& data) {
  PreUI();
  // Remembers the merchant for the answers and for a later ad wheel, which takes it from here. An
  // object of another type gives null, and FinishMerchant then has nobody to finish.
  mCurSrNpc = dynamic_cast<NPCShangRen*>(data.ShangRen.get());
  UIHelper::ShowWindow<LucyDrawWindow>(LucyDrawWindowData{data, false});
}

void GamePlayUIMgr::ShowLucyUIAsync(ShowAdLucyUIEvent& /*e*/) { engine::StartRoutine(AdLotteryRoutine()); }

engine::Routine GamePlayUIMgr::AdLotteryRoutine() {
  co_await engine::EndOfFrame{};
  const auto table = TableOf<Config::ad_roulette>();
  // The draw passes a 64-bit bound, but the random source takes 32 bits, so the total it draws
  // from has to fit in an int32. A missing table yields -1 as well, which is why the code after
  // the check below can use the table freely.
  const int drawn = table ? RouletteTable::Draw(*table, [](std::int64_t n) {
    return static_cast<std::int64_t>(Random::Range(0, static_cast<std::int32_t>(n)));
  })
                          : -1;
  if (drawn < 0) {
    // No prize to spin for: the merchant is done, as when its wheel is closed.
    engine::Log::Warning("ad lottery: no prize drawn; no wheel");
    FinishMerchant();
    UiNeighbours::stopLeader(false);
    co_return;
  }
  ChouJiangEventData data;
  data.DrawIndex = drawn;
  data.ShangRen = mCurSrNpc.get();
  // The wheel shows the prizes it draws from: the rows up to the row limit.
  const std::size_t prizes = RouletteTable::Shares(*table).size();
  for (const auto& row : table->records()) {
    if (data.Datas.size() == prizes) break;
    data.Datas.emplace_back(row.reward(), row.parameter());
  }
  UIHelper::ShowWindow<LucyDrawWindow>(LucyDrawWindowData{std::move(data), true});
}

// The NPC is remembered before the switch because the AddLife and BlackBox answers do not name it;
// they finish whichever one was dealt with last. Other types open no window here.
void GamePlayUIMgr::DealNpc(IInteractableObject& npc) {
  mCommonNpc = &npc;
  switch (npc.InteractType()) {
    case InteractableObjectType::NPC_XianDan:
      PreUI();
      UIHelper::ShowWindow<AddLifeWindow>();
      break;
    case InteractableObjectType::NPC_MangHe:
      PreUI();
      UIHelper::ShowWindow<BlackBoxWindow>();
      break;
    default:
      break;
  }
}

void GamePlayUIMgr::ShowSpecialSkillUI(ShowSpecialSkillUIEvent& e) {
  PreUI();
  UIHelper::ShowWindow<SpecialSkillWindow>(e);
}

void GamePlayUIMgr::ShowExtraChicken(std::int32_t chickId) {
  PreUI();
  UIHelper::ShowWindow<ExtraChickenWindow>(chickId);
}

// Types 3 and 1 redraw the chick or buff offer and reopen its window; type 2 takes the whole buff
// offer at once and opens none.
void GamePlayUIMgr::DealRefreshItem(RefreshChooseItem& e) {
  switch (e.type) {
    case 3: {
      StatisticalHelper::ChickenRefreshTimes(StatisticalHelper::ChickenRefreshTimes() + 1);
      // The present offer is handed to the draw. If the draw gives nothing, the old list stays and
      // the window reopens with it.
      if (auto ids = GameMgr::RandomChick(3, &mBuffIds)) mBuffIds = std::move(*ids);
      OpenChickWindow(true);
      break;
    }
    case 1: {
      StatisticalHelper::BuffRefreshTimes(StatisticalHelper::BuffRefreshTimes() + 1);
      auto ids = GameMgr::GetRandomBuffs(3, &mBuffIds);
      if (ids.empty()) {
        engine::Log::Warning("buff redraw: nothing else to offer; the offer stays");
      } else {
        mBuffIds = std::move(ids);
      }
      UIHelper::ShowWindow<Choose3BuffWindow>(Choose3BuffWindowData{mBuffIds, true});
      break;
    }
    case 2: {
      StatisticalHelper::BuffAdTimes(StatisticalHelper::BuffAdTimes() + 1);
      // This path does not go through AnswerRoutine, so it has to restore the time scale itself.
      engine::Time::SetTimeScale(1.0);
      // Buffs are added from the last to the first: an offer of 11, 12, 13 is added as 13, 12, 11.
      for (auto it = mBuffIds.rbegin(); it != mBuffIds.rend(); ++it) UiNeighbours::addBuff(*it);
      FinishBuffOffer(false);
      break;
    }
    default:
      break;
  }
}

void GamePlayUIMgr::ShowOverTips() {
  if (mOverAnim) mOverAnim->Play();
  if (mGtc) mGtc->ClearEnemy();
  if (mBtuc) mBtuc->RefreshRoundEnd();
}

void GamePlayUIMgr::OnSpecialEventAsync() { engine::StartRoutine(SpecialEventRoutine()); }

// Each way out must report specialDrawDone exactly once. The early exits do it here; once the
// EventWindow is open, the SpecialEvent answer does it instead.
engine::Routine GamePlayUIMgr::SpecialEventRoutine() {
  ShowOverTips();
  const std::int32_t chapter = GameData::Chapter();
  const auto level = LevelRow(chapter);
  if (chapter != 0 && !level) engine::Log::Error("special event: level_config has no row for chapter " + std::to_string(chapter));
  // No draw at the chapter's last level or once the allowed number of events has been asked: with
  // event_max_time 2 and two ids in mHasSpecialEvents the routine ends here.
  if (chapter == 0 || !level || GameData::ChapterLv() >= level->max_level() ||
      static_cast<std::int32_t>(mHasSpecialEvents.size()) >= level->event_max_time()) {
    UiNeighbours::specialDrawDone();
    co_return;
  }
  // Nothing to draw: the rate does not grow and no draw is spent.
  if (mSpecialEvents.empty()) {
    engine::Log::Warning("special event: chapter " + std::to_string(chapter) + " has no event left to draw");
    UiNeighbours::specialDrawDone();
    co_return;
  }
  const auto scene = CurrentSceneRow();
  // The chance builds up over misses. If each stage adds 0.25, the third try in a row hits on a
  // roll of 0.75 or less.
  CurSpecialEventRate(CurSpecialEventRate() + (scene ? scene->special_event_rate() : 0.0f));
  if (Random::Range(0.0f, 1.0f) > CurSpecialEventRate()) {
    UiNeighbours::specialDrawDone();
    co_return;
  }
  UiNeighbours::stopLeader(true);
  co_await engine::WaitForSecondsRealtime{kEventPause};
  UiNeighbours::specialEventFx(true);
  co_await engine::WaitForSecondsRealtime{kEventMarker};
  UiNeighbours::stopLeader(false);
  UiNeighbours::specialEventFx(false);
  // Only a hit starts the build-up again from zero; a miss keeps the grown rate for the next
  // stage.
  CurSpecialEventRate(0.0f);
  const std::int32_t id = GetSpecialEvent();
  PreUI();
  UIHelper::ShowWindow<EventWindow>(id);
}

// Returns 0 when the pool is empty or the draw yields no question.
std::int32_t GamePlayUIMgr::GetSpecialEvent() {
  if (mSpecialEvents.empty()) return 0;
  const std::size_t index =
      static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(mSpecialEvents.size())));
  // The draw may add to the asked list. Comparing its length before and after tells whether it
  // did, and the preferences are written only then.
  const std::size_t asked = mHasSpecialEvents.size();
  const std::optional<std::int32_t> id = EventTables::DrawQuestion(mSpecialEvents, mHasSpecialEvents, index);
  if (mHasSpecialEvents.size() != asked) {
    ShooterPrefs::SetString(kSpecialEvents, JoinList(mHasSpecialEvents));
  }
  return id.value_or(0);
}

// --- Answers

void GamePlayUIMgr::BattleEventAsync(BattleUIEvent& e) { engine::StartRoutine(AnswerRoutine(e)); }

// Ends either kind of buff offer. mTsData is emptied before the callback runs, so an offer the
// callback might open is not wiped afterwards. saveBuffs counts only for an offer with a callback;
// a level-up just raises OnLevelUpOk.
void GamePlayUIMgr::FinishBuffOffer(bool saveBuffs) {
  const auto angel = std::exchange(mTsData, std::nullopt);
  if (!angel) {
    GameMgr::OnLevelUpOk.Raise();
  } else if (angel->Callback) {
    angel->Callback(true);
    if (saveBuffs) UiNeighbours::saveBuffs();
  }
}

// Clearing the reference makes a second call harmless: the merchant is finished once.
void GamePlayUIMgr::FinishMerchant() {
  if (NPCShangRen* merchant = mCurSrNpc.get()) NPCShangRen::FinishInteraction(merchant, true);
  mCurSrNpc.reset();
}

// The event is taken by value because the routine reads it after suspending. The meaning of its
// fields, chooseId above all, changes with eventType.
engine::Routine GamePlayUIMgr::AnswerRoutine(BattleUIEvent e) {
  engine::Time::SetTimeScale(1.0);
  co_await engine::EndOfFrame{};
  switch (e.eventType) {
    case EBattleUIEvent::ChooseBuff: {
      if (!InOffer(mBuffIds, e.chooseId)) {
        engine::Log::Error("buff choice " + std::to_string(e.chooseId) + " is outside the offer of " +
                           std::to_string(mBuffIds.size()));
        // A bad position adds no buff but still ends the offer, otherwise whoever waits for its
        // end would never hear of it.
        FinishBuffOffer(false);
        break;
      }
      // Here chooseId is a position in the offer, unlike ChooseLucyBuff, where it is the buff id
      // itself.
      const std::int32_t chosen = mBuffIds[static_cast<std::size_t>(e.chooseId)];
      StatisticalHelper::SelcetBuff(chosen, mBuffIds, e.tipId);
      UiNeighbours::addBuff(chosen);
      FinishBuffOffer(true);
      break;
    }
    // The merchant stays remembered until an answer comes with isOver, so several answers can
    // belong to one visit.
    case EBattleUIEvent::ChooseLucyItem:
    case EBattleUIEvent::CloseLucy:
      if (e.isOver) FinishMerchant();
      break;
    case EBattleUIEvent::ChooseLucyBuff:
      UiNeighbours::addBuff(e.chooseId);
      if (e.isOver) FinishMerchant();
      break;
    case EBattleUIEvent::ChooseChicken: {
      if (!InOffer(mBuffIds, e.chooseId)) {
        engine::Log::Error("chick choice " + std::to_string(e.chooseId) + " is outside the offer of " +
                           std::to_string(mBuffIds.size()));
        GameMgr::XiaoJiOkEvent.Raise();
        break;
      }
      const std::int32_t chosen = mBuffIds[static_cast<std::size_t>(e.chooseId)];
      StatisticalHelper::SelcetChicken(chosen, mBuffIds, e.tipId);
      const auto scene = CurrentSceneRow();
      const std::int32_t extra = scene ? scene->jiuxiaoji() : 0;
      // 2 and 3 open the extra-chick window each time, 4 only while ExtraChickenNum is at least 1,
      // spending one. In these cases OnChooseXiaoJiOk is not raised yet; the ExtraChicken answer
      // raises it.
      if (extra == 2 || extra == 3) {
        ShowExtraChicken(chosen);
      } else if (extra == 4 && ExtraChickenNum() >= 1) {
        ExtraChickenNum(ExtraChickenNum() - 1);
        ShowExtraChicken(chosen);
      } else {
        GameMgr::OnChooseXiaoJiOk.Raise(chosen, 1);
      }
      break;
    }
    case EBattleUIEvent::GetFreeChicken: {
      if (e.chooseId != 0) StatisticalHelper::ExChickenTimes(StatisticalHelper::ExChickenTimes() + 1);
      // A pending mTsData means the chick was offered in place of two buffs. Its callback ends
      // that offer, and the anchor client adds the role directly rather than through
      // OnChooseXiaoJiOk.
      if (const auto angel = std::exchange(mTsData, std::nullopt)) {
        if (angel->Callback) angel->Callback(true);
        if (e.chooseId != 0 && XUserModel::IsAnchorClient()) {
          UiNeighbours::pickRole(e.chooseId, 1);
          GameData::AddRole(e.chooseId, 1);
          // Runs after AddRole so that the new role is among those cached.
          GameMgr::CacheRoles();
        }
      } else {
        GameMgr::OnChooseXiaoJiOk.Raise(e.chooseId, 1);
      }
      // Counts towards free_chicken_max, which ShowTsBuffUI checks before offering another one.
      if (e.chooseId != 0) CurFreeChickenNum(CurFreeChickenNum() + 1);
      break;
    }
    case EBattleUIEvent::SpecialEvent:
      // With -1 the answer sets the leader's HP, and lucyItemType carries the HP value. 0 changes
      // nothing, and other values are buff ids.
      if (e.chooseId == -1) {
        UiNeighbours::setLeaderHp(e.lucyItemType);
      } else if (e.chooseId != 0) {
        UiNeighbours::addBuff(e.chooseId);
      }
      UiNeighbours::specialDrawDone();
      break;
    case EBattleUIEvent::AddLife:
      if (e.chooseId == 1) StatisticalHelper::AddLifeAdTimes(StatisticalHelper::AddLifeAdTimes() + 1);
      if (mCommonNpc) mCommonNpc->FinishInteract(e.chooseId);
      break;
    case EBattleUIEvent::BlackBox:
      if (mCommonNpc) mCommonNpc->FinishInteract(1);
      break;
    case EBattleUIEvent::SpecialSkill:
      if (e.chooseId == 1) {
        StatisticalHelper::AddSpecialSkill1Times(e.tipId);
      } else {
        StatisticalHelper::AddSpecialSkill2Times(e.tipId);
      }
      // tipId carries the skill's amount here, not a tip.
      UiNeighbours::addSpecialSkill(e.chooseId, static_cast<float>(e.tipId), e.isOver);
      break;
    case EBattleUIEvent::ExtraChicken:
      if (e.isOver) StatisticalHelper::DoubleChickenTimes(StatisticalHelper::DoubleChickenTimes() + 1);
      // isOver stands for the doubled choice: the chick is reported with 2 instead of 1.
      GameMgr::OnChooseXiaoJiOk.Raise(e.chooseId, e.isOver ? 2 : 1);
      break;
    default:
      break;
  }
}

}  // namespace XGame
