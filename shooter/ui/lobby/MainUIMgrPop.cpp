// The lobby's start-up pop-up queue: fourteen checks run one at a time, each either opening
// its window (the queue then waits for the window's ToNextPopEnvent) or moving on after one
// more end of frame.
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/economy/NoticeTables.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/GuideMgr.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/lobby/MainUIMgr.h"

namespace XGame {

using lobby::Due;
using lobby::Holds;
using lobby::UnlockCondition;
using lobby::User;

namespace {

// System s counts as open for the queue's guide step when unlock_condition < curLevelIndex.
bool Opened(int sysId) {
  const auto condition = UnlockCondition(sysId);
  // A system without a condition counts as closed. With a condition of 5 the system is still
  // closed at curLevelIndex 5 and opens at 6.
  return condition && UnlockRules::UnlockedAt(*condition, User().curLevelIndex);
}

}  // namespace

engine::Routine MainUIMgr::CheckPopAsync() {
  UIHelper::Lock(false);
  // The count rises with the lock and falls just before the unlock, so it shows how many locks are
  // still to be given back if a run is dropped during the wait. Keep the two pairs together.
  ++mPopLocks;
  co_await engine::EndOfFrame{};
  --mPopLocks;
  UIHelper::UnLock();
  // The next level-up, once the one shown was taken; one the server refused (still pending)
  // is left for the next lobby entry, and the queue goes on.
  if (mCurPopIndex == EPopType::LvUp && User().lvUpNum > 0 && User().lvUpNum < mLvUpShown) {
    // The index stays on LvUp here. With 3 level-ups shown and one taken, 2 < 3 opens the window
    // again and mLvUpShown becomes 2; if the count is still 3, the queue moves on to UnlockByLv.
    CheckShowLvUpPop();
    co_return;
  }
  // The index is read after the wait, not when the run was started, so two runs pending in one
  // frame take different steps: from NewSign (5) the first runs 6 and the second 7.
  mCurPopIndex = static_cast<EPopType>(static_cast<int>(mCurPopIndex) + 1);
  RunPopStep(mCurPopIndex);
}

void MainUIMgr::NextPop() { StartCoroutine(CheckPopAsync()); }

void MainUIMgr::RunPopStep(EPopType step) {
  switch (step) {
    case EPopType::Notice: return CheckNoticePop();
    case EPopType::LvUp: return CheckShowLvUpPop();
    case EPopType::UnlockByLv: return CheckUnlockByLvPop();
    case EPopType::BpNewSeason: return CheckBpNewSeason();
    case EPopType::NewSign: return CheckShowNewSignPop();
    case EPopType::AdPromotion: return CheckAdPromotion();
    case EPopType::NewQuest: return CheckShowNewQuestPop();
    case EPopType::ActiveQuest: return CheckShowActiveQuestPop();
    case EPopType::ContinueBattle: return CheckShowContinueBattlePop();
    case EPopType::CheckShowGuan: return CheckShowGuan();
    case EPopType::CheckUnlock: return CheckShowUnlockAnim();
    case EPopType::CheckGuide: return CheckGuide();
    case EPopType::CheckToRate: return CheckToRate();
    case EPopType::FailTips: return CheckShowFailTipsPop();
    // A skipped FailTips step still starts one more run, which makes the index 15 and lands here.
    default: return;  // the queue has ended
  }
}

void MainUIMgr::CheckNoticePop() {
  if (!ModelHelper::NeedCheckShowNotice) return NextPop();
  // Cleared before the lookup, so the check is spent even when no notice fits the time, level and
  // platform.
  ModelHelper::NeedCheckShowNotice = false;
  NoticeBoard board;
  const auto row = board.PopUpNotice(TableOf<Config::gonggao>(), LocalDateTime::Now(), User().curLevelIndex,
                                     engine::Settings::application().platform);
  if (!row) return NextPop();
  UIHelper::ShowWindow<NoticeWindow>();
}

void MainUIMgr::CheckShowLvUpPop() {
  if (User().lvUpNum < 1) return NextPop();
  // Stored before the window opens, because CheckPopAsync compares the count left afterwards with
  // it to tell a taken level-up from a refused one.
  mLvUpShown = User().lvUpNum;
  UiNeighbours::showWindow("LvUpWindow", {});
}

void MainUIMgr::CheckUnlockByLvPop() {
  const UserDataModel& user = User();
  // Without a pending reward the row stays null, so the one test below covers no reward due, no
  // row for the level and a reward of 0.
  const auto row = user.hasUnlockLvReward ? LevelRow(user.curLevelIndex) : nullptr;
  if (!row || row->unlock_reward() == 0) return NextPop();
  UiNeighbours::showWindow("LvUnLockWindow", {});
}

void MainUIMgr::CheckBpNewSeason() {
  UserDataModel& user = User();
  if (!UIHelper::SysHasUnlock(static_cast<int>(SysId::BattlePass)) || !user.newSeason) return NextPop();
  // Reached only with the battle pass unlocked, so a player without it keeps the flag. Once
  // cleared, the step does not repeat for this flag even if the season data or the row is missing.
  user.newSeason = false;
  const auto& bp = GameData::BPInfo();
  const auto row = bp ? RowById<Config::battle_pass_config>(1) : nullptr;
  if (!row) return NextPop();
  // The season length minus the seconds left is the time already run: a length of 1000 with 900
  // left gives 100. The window opens while this is at most new_season_tips_time.
  const std::int64_t elapsed =
      static_cast<std::int64_t>(row->bp_season_dur()) - TimeHelper::GetNowTimeSpanSec(bp->SeasonEndTime);
  if (row->new_season_tips_time() >= elapsed) {
    UiNeighbours::showWindow("BpNewSeasonWindow", {});
    return;
  }
  // Too late for the window, so the look is reported directly. Without a client nothing is sent
  // and the queue still moves on.
  if (MainClient* client = MainClient::Ins()) client->LookNewSeason();
  NextPop();
}

void MainUIMgr::CheckShowNewSignPop() {
  const UserDataModel& user = User();
  // An index of 0 to 6 can still open the window; 7 or more skips the step.
  if (!Opened(static_cast<int>(SysId::SignIn)) || user.newSignIndex > 6 ||
      !Due(user.nextNewSignTime, ServerTime::Now())) {
    return NextPop();
  }
  UiNeighbours::showWindow("SignWindow", {});
}

void MainUIMgr::CheckAdPromotion() {
  const auto& info = GameData::AdPromotionInfo();
  if (!UIHelper::SysHasUnlock(static_cast<int>(SysId::AdPromotion)) || !info ||
      !ModelHelper::NeedCheckShowAdPromotion || !RowById<Config::shouyingli>(info->Id)) {
    return NextPop();
  }
  UiNeighbours::showWindow("AdPromotionWindow", {});
}

void MainUIMgr::CheckShowNewQuestPop() {
  const auto& info = GameData::DailyQuestInfo();
  // The row is looked up only for a new quest whose reward was not received, so a non-null row
  // also proves that info is set. The score test below relies on this.
  const auto row = info && info->isnew() && !info->hasreceived() ? RowById<Config::quest_final_reward>(1) : nullptr;
  if (!row || info->score() < row->need_score()) return NextPop();
  UiNeighbours::showWindow("DailyQuestWindow", true);
}

void MainUIMgr::CheckShowActiveQuestPop() {
  const auto& info = GameData::ActiveQuestInfo();
  // The goal comes from the row of the quest's own cfgid, where the daily quest uses the fixed row
  // 1. A score equal to need_score is enough.
  const auto row = info && !info->hasreceived() ? RowById<Config::quest_final_reward>(info->cfgid()) : nullptr;
  if (!row || info->score() < row->need_score()) return NextPop();
  UiNeighbours::showWindow("ActiveQuestWindow", true);
}

void MainUIMgr::CheckShowContinueBattlePop() {
  if (!GameData::InBattle() || GameData::LastChapter() <= 0) return NextPop();
  if (User().guideIndex <= 7) {
    // A battle left during the first guide steps is not offered.
    GameData::InBattle(false);
    // With InBattle cleared, the FailTips step at the end of the queue is no longer held back by
    // it.
    return NextPop();
  }
  const int chapter = GameData::LastChapter();
  const int level = GameData::LastChapterLv();
  // Only the chapter name depends on this row; without it the prompt still opens, with an empty
  // name.
  const auto row = LevelRow(chapter);
  if (!row) engine::Log::Warning("MainUIMgr: no level_config row of chapter " + std::to_string(chapter));
  PromptWindowData data;
  data.title = LanguagesTool::GetString("prompt");
  data.content = LanguagesTool::GetString("continue_battle",
                                          {row ? LanguagesTool::GetString(row->name()) : "", std::to_string(level)});
  data.okText = LanguagesTool::GetString("continue");
  // Captures nothing and reaches the queue through the bus, so it does not need this object to be
  // alive when the button is pressed.
  const auto cancel = [] {
    GameData::InBattle(false);
    MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  };
  // A start that does not happen (no scene for the level: "data_err") is the cancel, so the
  // queue goes on and the battle is not offered again.
  data.okCallback = [chapter, level, cancel] {
    if (!lobby::StartBattle(chapter, level, true)) cancel();
  };
  data.cancelCallback = cancel;
  UIHelper::ShowPromptWindow(std::move(data));
}

void MainUIMgr::CheckShowGuan() {
  const auto condition = ModelHelper::NeedCheckShowGuan ? UnlockCondition(static_cast<int>(SysId::DailyQuests))
                                                        : std::nullopt;
  // Only the exact level matches. With a condition of 3 the window shows at curLevelIndex 3, while
  // the system itself opens at 4.
  if (!condition || User().curLevelIndex != *condition) return NextPop();
  UIHelper::ShowWindow<GuanWindow>();
}

int MainUIMgr::UnlockTab(std::int32_t id) {
  switch (static_cast<SysId>(id)) {
    case SysId::ShopPage: return 1;
    case SysId::ChicksPage: return 2;
    case SysId::CaptainsPage: return 4;
    case SysId::TalentsPage: return 5;
    // The 0 also serves as a filter: CheckShowUnlockAnim skips rows that have no tab.
    default: return 0;
  }
}

void MainUIMgr::CheckShowUnlockAnim() {
  const auto table = GameData::IsIosAudit() ? nullptr : TableOf<Config::unlock_sys>();
  const UserDataModel& user = User();
  if (table) {
    for (const auto& row : table->records()) {
      if (UnlockTab(row.id()) == 0 || Holds(user.hasUnlockSys, row.id()) ||
          !UnlockRules::UnlockedAt(row.unlock_condition(), user.curLevelIndex)) {
        continue;
      }
      // At most one page is unlocked per lobby entry.
      engine::StartRoutine(PlayUnlockAnimAsync(row.id()));
      // No NextPop on this path, as the queue waits for the animation window. If two pages are
      // new, the first in table order plays now and the other is found again on a later entry.
      return;
    }
  }
  NextPop();
}

engine::Routine MainUIMgr::PlayUnlockAnimAsync(std::int32_t id) {
  auto window = std::make_shared<UnLockAnimWindow>();
  window->SetDate(UnlockTab(id));
  window->Show();  // the root holds it until it hides
  // Drops the routine's own reference before the wait; otherwise the coroutine frame would keep a
  // hidden window alive until the unlock call returned.
  window.reset();
  co_await UIHelper::UnlockSystem(id);
}

void MainUIMgr::CheckGuide() {
  const auto guide = TableOf<Config::guide>();
  const bool starts = UnlockRules::GuideStarts(User().guideIndex, guide ? guide->records_size() : 0,
                                               GameData::IsIosAudit(),
                                               [](SysId sys) { return Opened(static_cast<int>(sys)); });
  if (!starts) return NextPop();
  GuideMgr::BeginGuide();
}

void MainUIMgr::CheckToRate() { NextPop(); }

void MainUIMgr::CheckShowFailTipsPop() {
  // The chicken check returns -1 for none, so 0 is a valid hit. One possible upgrade among the
  // three kinds is enough.
  const bool improvable = UiNeighbours::checkTalentCanLvUp() || UiNeighbours::hasChickenCanLvUp() != -1 ||
                          ModelHelper::HasCanLvupEquipment();
  if (GameData::InBattle() || GameData::FailedCount() == 0 ||
      !Holds(User().hasUnlockSys, static_cast<int>(SysId::ChicksPage)) || !improvable) {
    return NextPop();
  }
  UIHelper::ShowWindow<FailTipsWindow>();
}

}  // namespace XGame
