/*
 * Runs three offers made during a battle: a revive for gems or an ad, an extra life for an ad, and
 * gems to skip an ad. The first two settle their outcome in OnHide, which reads a flag set earlier
 * (mRebirth, mToAdd), so closing by any route gives the battle an answer. The skip offer passes
 * its result on through the callback it was opened with. Requests to the server run as routines
 * under the UI lock, and the revive can keep that lock across a lost connection and send again.
 */
#include "shooter/ui/battle/ReviveWindows.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

constexpr const char* kPackage = "Battle";

void WatchAd() {
  if (MainClient* client = MainClient::Ins()) client->WatchAd();
}

// Takes the column's getter as a member pointer, so one null check serves every setting; without
// the configuration the value is 0.
std::int32_t Lua(std::int32_t (Config::lua::Record::*column)() const) {
  const auto lua = UIHelper::GetConfigRd();
  return lua ? ((*lua).*column)() : 0;
}

}  // namespace

// --- Revive

RebirthWindow::~RebirthWindow() {
  // Both routines use the window after their waits, so neither may outlive it.
  mCountdown.Stop();
  mRequest.Stop();
}

void RebirthWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "RebirthWindow");
  if (!content) return;
  mRemaning = content->GetChild<ui::TextField>("Remaining");
  mText = content->GetChild<ui::TextField>("Text");
  mBtn = content->GetChild<ui::Button>("GemBtn");
  mAdBtn = content->GetChild<ui::Button>("AdBtn");
  if (auto close = content->GetChild<ui::Button>("n10")) close->onClick().Set([this] { Hide(); });
  if (mBtn) {
    mBtn->SetTitle(std::to_string(Lua(&Config::lua::Record::fuhuozuanshi)));
    mBtn->onClick().Set([this] {
      // One gem revive is allowed: the counter goes up only after the server's success, so a
      // failed try does not use it up.
      if (GamePlayUIMgr::Instance()->RebirthGemTimes() < 1) {
        SoundHelper::PlayBtnOnSound();
        Revive(kGem);
      } else {
        UIHelper::ShowTipsWithErrSound(UIHelper::GetText("not_has_times"));
      }
    });
  }
  if (mAdBtn) {
    mAdBtn->onClick().Set([this] {
      const GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
      // A used ad revive blocks the next one only while the gem revive is unused: 1 ad and 0 gem
      // is refused, 1 ad and 1 gem is let through. The icon in OnShown follows the same rule.
      if (hud->RebirthAdTimes() > 0 && hud->RebirthGemTimes() < 1) {
        UIHelper::ShowTipsWithErrSound(UIHelper::GetText("not_has_times"));
        return;
      }
      SoundHelper::PlayBtnOnSound();
      const bool shown = UIHelper::ShowAd([this](AdResult r) { OnAd(r); }, AdType::Rebirth, false, "", 0);
      if (shown) {
        // The countdown must not close the window behind the ad. It is not started again when the
        // ad ends without a reward, so the window then waits for the player.
        mFlag = false;
        MainContainer::Instance().Bus().Publish(ShowAdEvent{});
      }
    });
  }
}

void RebirthWindow::OnShown() {
  const GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
  if (mBtn) mBtn->SetIcon(hud->RebirthGemTimes() > 0 ? kUsedIcon : kFreeIcon);
  if (mAdBtn) mAdBtn->SetIcon(hud->RebirthAdTimes() >= 1 && hud->RebirthGemTimes() < 1 ? kUsedIcon : kFreeIcon);
  StatisticalHelper::AdBtnShow(AdType::Rebirth, 0);
  const BattleDataModel* battle = ModelHelper::GetBattleData();
  if (mText) {
    mText->SetText(LanguagesTool::GetString("rebirth_text", {std::to_string(battle ? battle->rebirthRemaining : 0)}));
  }
  mCountdown.Stop();
  mCountdown = engine::StartRoutine(RemainingAsync());
}

// Counts down in real seconds, whatever the time scale. From 3 it would show 3, 2, 1 and hide one
// second after the 1. Clearing mFlag ends the loop at its next wake without hiding; running out
// hides with mRebirth still false, which OnHide turns into game over.
engine::Routine RebirthWindow::RemainingAsync() {
  int count = kCountdown;
  mRebirth = false;
  mFlag = true;
  while (count >= 1 && mFlag) {
    if (mRemaning) mRemaning->SetText(std::to_string(count));
    --count;
    co_await engine::WaitForSecondsRealtime{1.0};
  }
  if (mFlag) Hide();
}

void RebirthWindow::OnAd(AdResult result) {
  // Only a reward leads to a revive, but every result is reported.
  if (result == AdResult::Reward) Revive(kAd);
  StatisticalHelper::AdShowEnd(AdType::Rebirth, static_cast<int>(result), 0);
}

void RebirthWindow::Revive(std::int32_t type, bool resend) {
  // A new send replaces the one before, so two routines never work on the lock and the counters
  // together.
  mRequest.Stop();
  mRequest = engine::StartRoutine(RebirthAsync(type, resend));
}

// The server may have charged the first request before the link went: the local gems no
// longer say whether the revive can be paid, so the server's answer decides.
void RebirthWindow::OnReconnnect() { Revive(mTmpType, true); }

engine::Routine RebirthWindow::RebirthAsync(std::int32_t type, bool resend) {
  const std::int32_t cost = Lua(&Config::lua::Record::fuhuozuanshi);
  // Nothing has changed yet at this point, so with too few gems the countdown simply goes on.
  if (type == kGem && !resend && !UIHelper::CheckGem(cost)) co_return;
  // From here the server's answer decides, so the countdown may no longer close the window.
  mFlag = false;
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Error("RebirthWindow: no main-server client; no revive");
    co_return;
  }
  // The lock counts: the one kept since the link took the first request gives way to this
  // send's (the reconnection may have released it already).
  if (mLockKept) UIHelper::UnLock();
  mLockKept = false;
  UIHelper::Lock(true);
  // Connected before the request goes out, so a reconnection during the wait is not missed.
  // mTmpType tells that handler which kind of revive to repeat.
  mReconnected = client->OnReconnected.Connect([this] { OnReconnnect(); });
  mTmpType = type;
  // Connected() alone cannot show a link that dropped and came back during the wait: a count of 2
  // before and 3 after reveals it.
  const std::int32_t lostBefore = client->LostRequestCnt;
  auto request = client->IRebirth(type);
  const auto result = co_await request;
  // An answer that arrived is applied whatever the link did after it: the server may have
  // charged, and a re-send would be refused. Without one: locked until the link is back, then
  // sent again; a request the link took waits for that too when the link is back already by
  // the time it ends.
  if (!result.answered && (!client->Connected() || client->LostRequestCnt != lostBefore)) {
    // Leaves with the lock held and the reconnection handler still connected. Either the resend or
    // OnHide releases that lock, and the flag tells them it is theirs to release.
    mLockKept = true;
    co_return;
  }
  // The outcome is settled on this path, so a later reconnection must not send the revive again.
  mReconnected.Disconnect();
  if (!result.answered) {
    // No answer on a live link: nothing is applied.
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  const Msg::RebornA& answer = result.value;
  // Only a success counts: a refusal's gems (0 when it leaves them out) are not the player's.
  Gains gains(result, "RebirthWindow: the revive");
  if (gains) {
    gains.Total(Msg::GR_Gem, answer.curgem());
    StatisticalHelper::RebirthTimes(StatisticalHelper::RebirthTimes() + 1);
    GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
    if (type == kGem) {
      hud->RebirthGemTimes(hud->RebirthGemTimes() + 1);
    } else {
      hud->RebirthAdTimes(hud->RebirthAdTimes() + 1);
    }
    // Must be set before Hide, because OnHide chooses between resuming and game over by it.
    mRebirth = true;
    if (BattleDataModel* battle = ModelHelper::GetBattleData()) --battle->rebirthRemaining;
    if (type == kGem) StatisticalHelper::CostToken(Msg::GR_Gem, "复活", cost, StatisticalHelper::Amount(answer.curgem()), 0);
    StatisticalHelper::Rebirth(type);
    UiNeighbours::reBirth(1.0f);
    // OnHide leaves mRequest running, so this routine still reaches the UnLock at its end.
    Hide();
  } else if (answer.rlt() == Msg::RebornA::Err_NotEnoughGem) {
    // A refusal keeps the window open, with the countdown already ended, so the player can choose
    // another way or close it.
    UIHelper::ShowTipsWithErrSound(UIHelper::GetText("gem_not_enough"));
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

void RebirthWindow::OnHide() {
  WindowBase::OnHide();
  mCountdown.Stop();
  engine::Time::SetTimeScale(1.0);
  // Every close without a successful revive, by button or by timeout, ends the game here.
  if (mRebirth) {
    UiNeighbours::stopLeader(false);
    GameData::LeaderDie(false);
  } else {
    MainContainer::Instance().Bus().Publish(GameOverEvnet{});
  }
  // Once hidden, a reconnection must not start a revive for a game that is already over.
  mReconnected.Disconnect();
  if (mLockKept) UIHelper::UnLock();  // no resend follows
  mLockKept = false;
}

// --- Extra life

void AddLifeWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "AddLifeWindow");
  if (!content) return;
  mText = content->GetChild<ui::TextField>("Text");
  if (mText) {
    mText->SetText(LanguagesTool::GetString("add_life_des", {std::to_string(Lua(&Config::lua::Record::add_life_hp))}));
  }
  if (auto close = content->GetChild<ui::Button>("CloseBtn")) {
    close->SetTitle(LanguagesTool::GetString("add_life_btn1_text"));
    close->onClick().Set([this] { Hide(); });
  }
  if (auto ad = content->GetChild<ui::Button>("AdBtn")) {
    ad->SetTitle(LanguagesTool::GetString("add_life_btn2_text"));
    ad->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      UIHelper::ShowAd([this](AdResult r) { OnAd(r); }, AdType::AddLife, true, "", 0);
    });
  }
}

void AddLifeWindow::OnAd(AdResult result) {
  // The flag lets a repeated reward count once: one WatchAd to the server and one Hide. It is set
  // before Hide because OnHide reads it.
  if (result == AdResult::Reward && !mToAdd) {
    mToAdd = true;
    WatchAd();
    Hide();
  }
  StatisticalHelper::AdShowEnd(AdType::AddLife, static_cast<int>(result), 0);
}

void AddLifeWindow::OnShown() {
  mToAdd = false;
  StatisticalHelper::AdBtnShow(AdType::AddLife, 0);
}

void AddLifeWindow::OnHide() {
  WindowBase::OnHide();
  BattleUIEvent e;
  e.eventType = EBattleUIEvent::AddLife;
  // Published on every close, so the battle gets its answer, 1 for the extra life or 0 for none,
  // even when the player just closes the window.
  e.chooseId = mToAdd ? 1 : 0;
  MainContainer::Instance().Bus().Publish(e);
}

// --- Skip an ad

SkipAdWindow::~SkipAdWindow() { mSkip.Stop(); }

void SkipAdWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "SkipAdWindow");
  if (!content) return;
  if (auto skip = content->GetChild<ui::Button>("n9")) {
    const std::int32_t cost = Lua(&Config::lua::Record::ad_cost_gem);
    if (auto value = skip->GetChild<ui::TextField>("costValue")) value->SetText(std::to_string(cost));
    skip->onClick().Set([this] {
      // The price is read again at the tap, and a tap during a running request is ignored, so one
      // offer is not paid for twice.
      if (mSkipping || !UIHelper::CheckGem(Lua(&Config::lua::Record::ad_cost_gem))) return;
      SoundHelper::PlayBtnOnSound();
      mSkip = engine::StartRoutine(SkipAdInBattle());
    });
  }
  if (auto cancel = content->GetChild<ui::Button>("CancelBtn")) {
    cancel->onClick().Set([this] {
      // While the paid skip is under way the ad may not start as well, or the same callback could
      // be rewarded twice.
      if (mSkipping) return;
      // Declining to pay means watching the ad: it gets the callback, type and reward name that
      // came with the offer.
      const bool shown =
          UIHelper::ShowAd(mSkipData.callback, mSkipData.type, false, mSkipData.rewardName, mSkipData.workId);
      if (shown) MainContainer::Instance().Bus().Publish(ShowAdEvent{});
      // Handed over to the ad (or rewarded at once): the offer is over either way.
      Hide();
    });
  }
}

void SkipAdWindow::OnShown() {
  const auto* data = std::any_cast<SkipAdWindowData>(&mData);
  if (!data) engine::Log::Error("SkipAdWindow opened without its ad");
  // Without data an empty offer replaces that of the previous showing, so an old callback cannot
  // be rewarded.
  mSkipData = data ? *data : SkipAdWindowData{};
  mSkipping = false;
}

engine::Routine SkipAdWindow::SkipAdInBattle() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Error("SkipAdWindow: no main-server client; no skip");
    co_return;
  }
  mSkipping = true;
  UIHelper::Lock(true);
  auto request = client->ISkipAdInBattle(1);
  const auto result = co_await request;
  // Released straight after the wait, ahead of the checks, so no early return below can leave the
  // screen locked.
  UIHelper::UnLock();
  mSkipping = false;
  // The answer has no result code: one that came is the skip, once its gems can be held.
  Gains gains(result, "SkipAdWindow: the skip");
  // Without a completed skip the window stays open and the callback is not run, so the player can
  // try again or take the ad.
  if (!gains || !gains.Total(Msg::GR_Gem, result.value.curgem())) {
    if (!result.answered) UIHelper::DataErrTips();
    co_return;
  }
  // The payer gets the same result as someone who watched the ad to its reward, so the opener
  // needs no separate case for a skip.
  if (mSkipData.callback) mSkipData.callback(AdResult::Reward);
  Hide();
}

void SkipAdWindow::OnHide() {
  WindowBase::OnHide();
  mSkip.Stop();
  mSkipping = false;
}

}  // namespace XGame
