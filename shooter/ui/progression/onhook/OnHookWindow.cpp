/*
 * Shows the rewards gathered while idle and claims them, plainly or multiplied by a rewarded ad.
 * While shown, a per-frame handler updates the idle time and cooldown and asks the server for a
 * new list after each further minute. The list request fills mItems, a map from reward kind to
 * row, which the ad's end uses to raise the shown numbers and the claim uses as origins for the
 * flying gains. The requests are coroutines that hold the window weakly and look it up again after
 * each wait. A claim sets mWait to freeze the display, publishes the new idle start, and hides the
 * window a second later.
 */
#include "shooter/ui/progression/onhook/OnHookWindow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/Root.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = XSdkMgr::EAdCallbackType;

namespace {

constexpr const char* kWindow = "OnHookWindow";
constexpr int kRefreshSeconds = 60;

const UserDataModel* User() { return ModelHelper::GetUserData(); }

std::optional<Moment> Start() {
  // Missing user data and an unset start both come out as no value, so callers have one case to
  // handle.
  const UserDataModel* user = User();
  return user ? user->onHookStartTime : std::nullopt;
}

// The moment from which a claim is allowed; none when the idle start is not known.
std::optional<Moment> ClaimFrom() {
  // With a start at 12:00:00 and a cooldown of 600 seconds, claims open at 12:10:00. Without the
  // config row the cooldown is 0 and the start itself is the limit.
  const auto start = Start();
  if (!start) return std::nullopt;
  const auto rd = UIHelper::GetConfigRd();
  // Saturated: a start the server put at the end of time stays there.
  return ServerTime::After(*start, rd ? rd->onhook_recieve_cd() : 0);
}

}  // namespace

void OnHookWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "OnHookWindow");
  if (!content) return;
  mList = content->GetChild<ui::List>("List");
  mGoldText = content->GetChild<ui::TextField>("GoldText");
  mOnHookeTime = content->GetChild<ui::TextField>("OnHookeTime");
  mState = content->GetController("state");
  mReceiveRemaining = content->GetChild<ui::TextField>("ReceiveRemaining");
  const auto rd = UIHelper::GetConfigRd();
  const float multiplier = rd ? rd->onhook_watch_ad_reward() : 0.0f;
  auto ad = content->GetChild<ui::Component>("AdBtn");
  if (ad) {
    // The multiplier is shown as a whole percentage: 1.5 becomes 150, with any fraction cut off.
    UIHelper::SetText(ad.get(), "title",
                      engine::text::Format("领取{0}%奖励", std::to_string(static_cast<int>(multiplier * 100.0f))));
    ad->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      std::weak_ptr<ui::Node> self = weak_from_this();
      UIHelper::ShowAd(
          [self](AdResult result) {
            // The result is reported either way, by OnAdEnd or directly here. Only a living window
            // goes on to claim.
            if (auto w = std::static_pointer_cast<OnHookWindow>(self.lock()); w && !w->isDisposed()) {
              w->OnAdEnd(result);
            } else {
              StatisticalHelper::AdShowEnd(AdType::OnHook, static_cast<int>(result), 0);
            }
          },
          AdType::OnHook, false, "", 0);
    });
  }
  if (auto receive = content->GetChild("ReceiveBtn")) {
    receive->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      // The routine gets a weak pointer because it may still be waiting for the server when the
      // window is disposed.
      engine::StartRoutine(ReceiveAsync(weak_from_this(), false));
    });
  }
  // Both claim buttons are hidden during the cooldown: without it the window could not be left.
  if (const auto close = content->GetChild("CloseBtn")) {
    close->onClick().Add({this, "close"}, [this] { Hide(); });
  } else {
    engine::Log::Warning(std::string(kWindow) + ": no CloseBtn; the window cannot be closed");
  }
  if (!mList || !mState) engine::Log::Error(std::string(kWindow) + ": List or the controller state is missing");
}

void OnHookWindow::OnShown() {
  // A claim leaves this flag set; without the reset a reopened window would stay frozen.
  mWait = false;
  // The baseline for the minute refresh: opened at 125 idle seconds, the list is asked for again
  // once 185 is reached.
  mCurGoneTime = TimeHelper::GetGoneTimeSec(Start());
  ui::Stage::Instance().onUpdate().Add({this, kWindow}, [this] { OnUpdate(); });
  const UserDataModel* user = User();
  if (mGoldText) mGoldText->SetText(engine::text::Format("+{0}/分", std::to_string(user ? user->onHookGoldPerMin : 0)));
  SetOnHookTime();
  CheckBtnState();
  GetItems();
  mUpdateRegistration.Disconnect();
  mUpdateRegistration =
      MainContainer::Instance().Bus().Subscribe<UpdateOnHookUIEvent>([this](UpdateOnHookUIEvent&) { CheckBtnState(); });
}

void OnHookWindow::OnHide() {
  WindowBase::OnHide();
  Detach();
}

void OnHookWindow::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kWindow});
  mUpdateRegistration.Disconnect();
}

void OnHookWindow::SetOnHookTime() {
  const auto rd = UIHelper::GetConfigRd();
  const int cap = rd ? rd->onhook_reward_max() : 0;
  // The displayed time stops at the reward limit: with a limit of 7200 seconds, 7300 gone still
  // shows as 7200. Without the config row the limit is 0.
  const int s = std::min(TimeHelper::GetGoneTimeSec(Start()), cap);
  if (mOnHookeTime) mOnHookeTime->SetText("挂机时间 " + TimeHelper::GetGoneTime(s));
}

void OnHookWindow::CheckBtnState() {
  const auto t = ClaimFrom();
  if (!ServerTime::Reached(t)) {  // an idle start not known: no claim yet
    // State 1 is the cooldown and state 0 the claim.
    if (mReceiveRemaining) mReceiveRemaining->SetText(TimeHelper::GetRemainingTime(t, false));
    if (mState) mState->SetSelectedIndex(1);
    return;
  }
  if (mState) mState->SetSelectedIndex(0);
  // Counts as one showing of the ad button, so this method must not run every frame; OnUpdate
  // calls it only on leaving state 1.
  StatisticalHelper::AdBtnShow(AdType::OnHook, 0);
}

void OnHookWindow::OnUpdate() {
  // After a claim the idle start is new. Going on would reset the time and could reload the list
  // while the gains are still flying.
  if (mWait) return;
  SetOnHookTime();
  const int gone = TimeHelper::GetGoneTimeSec(Start());
  if (gone - mCurGoneTime >= kRefreshSeconds) {
    // The baseline moves to the present value and not by a fixed 60, so a long pause leads to one
    // refresh instead of several in a row.
    mCurGoneTime = gone;
    GetItems();
  }
  const auto t = ClaimFrom();
  if (!ServerTime::Reached(t)) {
    if (mReceiveRemaining) mReceiveRemaining->SetText(TimeHelper::GetRemainingTime(t, false));
  } else if (mState && mState->selectedIndex() == 1) {
    CheckBtnState();
  }
}

// --- The reward list

void OnHookWindow::GetItems() {
  // One request at a time: a refresh due while one runs is left to the running one.
  if (mRefreshing) return;
  engine::StartRoutine(GetItemsAsync(weak_from_this()));
}

engine::Routine OnHookWindow::GetItemsAsync(std::weak_ptr<ui::Node> self) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kWindow) + ": no main client; the idle rewards are not asked for");
    co_return;
  }
  // The flag is raised only once a client exists, so the exit above cannot block later refreshes.
  // The pointer lives only inside this statement and does not keep the window alive during the
  // wait.
  if (auto w = std::static_pointer_cast<OnHookWindow>(self.lock())) w->mRefreshing = true;
  auto ask = client->IGetOnHookRewardInfo();
  const auto result = co_await ask;
  auto w = std::static_pointer_cast<OnHookWindow>(self.lock());
  if (!w || w->isDisposed()) co_return;
  // Cleared before the answer is looked at, so a failed request still lets the next one start.
  w->mRefreshing = false;
  if (!result.answered || !w->mList) co_return;
  // The old rows go only when a new answer is in hand; a failed refresh leaves the last list on
  // screen. The map is cleared with them, since its entries would point at pooled rows.
  w->mList->RemoveChildrenToPool();
  w->mItems.clear();
  const Gains shown(result, kWindow);
  for (const Msg::OnHookReward& reward : shown.Rows(result.value.rewards(), "the idle rewards")) {
    auto entry = std::dynamic_pointer_cast<ui::Component>(w->mList->AddItemFromPool());
    if (!entry) break;
    if (auto icon = entry->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::GetResUrlByType(reward.type(), 0));
    UIHelper::SetText(entry.get(), "num", std::to_string(reward.num()));
    w->mItems[reward.type()] = entry;
  }
}

// --- The claim

void OnHookWindow::OnAdEnd(AdResult result) {
  // Any other result claims nothing and is only reported below.
  if (result == AdResult::Reward) {
    const auto rd = UIHelper::GetConfigRd();
    const double multiplier = rd ? rd->onhook_watch_ad_reward() : 1.0;
    for (const auto& [type, entry] : mItems) {
      auto num = entry ? entry->GetChild<ui::TextField>("num") : nullptr;
      if (!num) continue;
      num->SetColor(ui::Color(175, 255, 14));
      const std::string& text = num->text();
      std::int64_t shown = 0;
      // The amount is read back from the row, where GetItemsAsync wrote it as plain digits. Both
      // tests are needed: "12k" parses to 12 without an error, but its end pointer stops before
      // the last character.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shown);
      if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning(std::string(kWindow) + ": the shown amount \"" + text + "\" is no number; it stays");
        continue;
      }
      // Rounded up: 15 shown at a multiplier of 1.5 gives 22.5 and reads 23. This changes the
      // display only; what is granted comes from the server's answer in ReceiveAsync.
      const double multiplied = std::ceil(multiplier * static_cast<double>(shown));
      num->SetText(std::to_string(static_cast<std::int64_t>(multiplied)));
    }
    engine::StartRoutine(ReceiveAsync(weak_from_this(), true));
  }
  StatisticalHelper::AdShowEnd(AdType::OnHook, static_cast<int>(result), 0);
}

engine::Routine OnHookWindow::ReceiveAsync(std::weak_ptr<ui::Node> self, bool ad) {
  MainClient* client = MainClient::Ins();
  // Locked before the request, so no second claim can be tapped while this one waits. Every way
  // out below has to release it.
  UIHelper::Lock(true);
  Msg::ReceiveOnHookRewardA answer;
  bool answered = false;
  if (client) {
    auto ask = client->IReceiveOnHookReward(ad);
    const auto result = co_await ask;
    answered = result.answered;
    answer = result.value;
  } else {
    engine::Log::Warning(std::string(kWindow) + ": no main client; the idle rewards are not claimed");
  }
  // A missing client, no answer and a refusal all end up false here and share one failure path, on
  // which nothing is granted and the window stays open.
  Gains gains(answered && answer.rlt() == Msg::ReceiveOnHookRewardA::Success, kWindow);
  if (!gains) {
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  SoundHelper::PlayRewardSound();
  auto w = std::static_pointer_cast<OnHookWindow>(self.lock());
  for (const Msg::OnHookReward& reward : gains.Rows(answer.rewards(), "the idle rewards")) {
    ui::Node* from = nullptr;
    // The window matters only as the origin of the animation. If it is gone the gains are still
    // added, with a null origin.
    if (w && !w->isDisposed()) {
      if (const auto it = w->mItems.find(reward.type()); it != w->mItems.end() && it->second) {
        from = it->second->GetChild("icon").get();
      }
    }
    // The statistics follow only for a reward that Add accepted.
    if (gains.Add(reward.type(), reward.num(), from)) StatisticalHelper::GetToken(reward.type(), "挂机奖励", reward.num(), -1, 0);
  }
  // Set before the command below, so that OnUpdate does not react to the new idle start.
  if (w) w->mWait = true;
  // Drops the strong reference for the wait; kept, it would hold a disposed window in memory for
  // that second.
  w.reset();
  OnHookChangeCommand command;
  command.onHookStartTime = answer.onhookstarttime();
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
  // Real time, so a changed game time scale does not stretch the wait. The input lock is still
  // held.
  co_await engine::WaitForSecondsRealtime(1.0);
  w = std::static_pointer_cast<OnHookWindow>(self.lock());
  // The window may have been hidden or disposed during the wait, so it is looked up and checked
  // again; the lock is released in either case.
  if (w && !w->isDisposed() && w->isShowing()) w->Hide();
  UIHelper::UnLock();
}

}  // namespace XGame
