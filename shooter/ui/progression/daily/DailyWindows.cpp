/*
 * Runs two lobby windows over the same pattern: the window draws from UserDataModel, a tap starts
 * a routine that asks the server under the input lock, and the answer is granted and published as
 * a change command. The windows do not write their counters or times themselves; a command carries
 * the new values, and the matching update event makes the shown window redraw. Frame handlers and
 * event subscriptions are made in OnShown and dropped in OnHide, so a hidden window neither counts
 * down nor redraws. Routines hold the window weakly across each wait: what the player gained is
 * applied even when the window is gone, while animations and closing need it alive.
 */
#include "shooter/ui/progression/daily/DailyWindows.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Root.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/RewardGrants.h"
#include "shooter/ui/roster/LevelLists.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = XSdkMgr::EAdCallbackType;

namespace {

// Resolved anew on each call and checked for null by the callers, so a window shown without a user
// model draws nothing from it.
UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// A wait that was never set has not run out (ServerTime::Reached).
bool Due(const std::optional<Moment>& at) { return ServerTime::Reached(at); }

// The template argument is given as CommandBase, so each command goes out under the base type
// whatever its own class is.
void Publish(UserCommand& command) { MainContainer::Instance().Bus().Publish<CommandBase>(command); }

}  // namespace

// --- Sign-in

void SignWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "SignWindow");
  if (!content) return;
  // Days count from 1 like the ids of the Sign rows, while mItems counts from 0: day 3 is row 3
  // and mItems[2].
  for (int day = 1; day <= kDays; ++day) {
    auto cell = content->GetChild<ui::Component>("Item" + std::to_string(day));
    if (!cell) engine::Log::Warning("SignWindow: no cell Item" + std::to_string(day));
    // A missing cell is pushed as null as well. Skipping it would move each later day one place
    // down, and Refresh and IReceiveAsync would then address the wrong cell.
    mItems.push_back(cell);
    const auto row = RowById<Config::Sign>(day);
    if (!row || !cell) continue;
    UIHelper::SetText(cell.get(), "title", LanguagesTool::GetString(row->title()));
    // Day 2 shows a name looked up by parameter12 in place of an amount, and needs neither the
    // number nor the icon below.
    if (day == 2) {
      UIHelper::SetText(cell.get(), "Name", UIHelper::GetChickenName(row->parameter12()));
      continue;
    }
    UIHelper::SetText(cell.get(), "num", std::to_string(row->parameter11()));
    // The cells of the other days keep the icon they already have in the component.
    if (day == 3 || day == 4 || day == 6) {
      if (auto icon = cell->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::GetResUrlByType(row->reward1(), 0));
    }
  }
  mBtn = content->GetChild<CommonButton>("Btn");
  if (mBtn) {
    mBtn->SetOnclickCallBack([this] { engine::StartRoutine(IReceiveAsync()); });
  } else {
    engine::Log::Warning("SignWindow: Btn is not a common button; it does nothing");
  }
  // Without it the modal window, once open, could never be left.
  if (const auto close = content->GetChild("CloseBtn")) {
    close->onClick().Add({this, "close"}, [this] { Hide(); });
  } else {
    engine::Log::Warning("SignWindow: no CloseBtn; the window cannot be closed");
  }
}

void SignWindow::OnShown() {
  // The key made of this window and the name is what OnHide uses to remove the handler; both must
  // stay the same.
  ui::Stage::Instance().onUpdate().Add({this, "SignWindow"}, [this] { OnUpdate(); });
  Refresh();
  // Dropping the old subscription first keeps a repeated show from leaving two handlers.
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<UpdateNewSignUIEvent>([this](UpdateNewSignUIEvent&) { Refresh(); });
}

void SignWindow::OnHide() {
  ui::Stage::Instance().onUpdate().Remove({this, "SignWindow"});
  mRegistration.Disconnect();
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
}

void SignWindow::Refresh() {
  const UserDataModel* user = User();
  if (!user) return;
  // The number of claimed days is also the index of the next cell. With 2 claimed, cells 0 and 1
  // get page 2, cell 2 gets page 1 and the rest page 0; with 7 claimed no cell is marked as next.
  const int signed_ = user->newSignIndex;
  for (int i = 0; i < static_cast<int>(mItems.size()); ++i) {
    UIHelper::SetPage(mItems[i].get(), "c1", i == signed_ ? 1 : i < signed_ ? 2 : 0);
  }
  const bool due = Due(user->nextNewSignTime);
  // Both conditions are needed: after the seventh day the wait may run out again, but there is no
  // eighth row to claim.
  if (mBtn) mBtn->SetEnable(due && signed_ < kDays, true);
  mIsRemaining = !due;
  if (signed_ >= kDays && mBtn) {
    mBtn->SetTime(LanguagesTool::GetString("has_all_received"));
    mBtn->SetTimeColor(ui::Color(1.0f, 1.0f, 1.0f, 1.0f));
  }
}

void SignWindow::OnUpdate() {
  // mIsRemaining is set by Refresh while a wait runs, so this costs nothing per frame once the
  // reward can be claimed.
  if (!mIsRemaining) return;
  const UserDataModel* user = User();
  if (!user) return;
  if (!Due(user->nextNewSignTime)) {
    if (mBtn) mBtn->SetTime(TimeHelper::GetRemainingTime(user->nextNewSignTime));
    return;
  }
  // The wait has just ended. The command reports no new claim (valueChange is false); the flag is
  // cleared by the next Refresh, which the update event triggers, and that also enables the
  // button.
  NewSignChangeCommand command;
  command.valueChange = false;
  Publish(command);
}

// Claims the next day. The lock is taken before the request and each path after it must release
// it, or the interface stays blocked.
engine::Routine SignWindow::IReceiveAsync() {
  MainClient* client = RewardClient("SignWindow");
  UserDataModel* user = User();
  if (!client || !user) co_return;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->IReceiveNewSignReward();
  const auto result = co_await ask;
  const Msg::ReceiveNewSignRewardA& a = result.value;
  if (!result.answered || a.rlt() != Msg::ReceiveNewSignRewardA::Success) {
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  SoundHelper::PlayRewardSound();
  // The index is read before the command below moves it on. With 3 days claimed it is 3, so the
  // row is 4 and the cell is mItems[3].
  const int index = user->newSignIndex;
  const auto row = RowById<Config::Sign>(index + 1);
  const auto self = AliveNode<SignWindow>(weak);
  // The cell only serves as the starting point of the fly-in. When the window is gone or the index
  // lies outside the list it is null, and the reward is still granted.
  const std::shared_ptr<ui::Component> cell =
      self && index >= 0 && index < static_cast<int>(self->mItems.size()) ? self->mItems[index] : nullptr;
  if (!row) {
    engine::Log::Warning("SignWindow: no Sign row of day " + std::to_string(index + 1) + "; nothing is granted here");
  } else if (row->reward1() == kChick) {
    GrantChickPieces(row->parameter12(), row->parameter11(), "SignWindow");
    UiNeighbours::showWindow("GetChickenWindow", std::int32_t{row->parameter12()});
  } else if (row->reward1() == kCaptain) {
    UiNeighbours::showWindow("GetCaptainWindow", std::int32_t{row->parameter12()});
    GrantCaptain(row->parameter12(), "SignWindow");
  } else {
    // One row can give up to three items, each flying from its own icon in the day's cell. The
    // flag says whether the item is also sent to the statistics.
    const struct {
      std::int32_t type, amount;
      const char* icon;
      bool reported;
    } rewards[] = {{row->reward1(), row->parameter11(), "icon", true},
                   {row->reward2(), row->parameter21(), "icon2", true},
                   {row->reward3(), row->parameter31(), "icon3", false}};
    for (const auto& reward : rewards) {
      // Type 0 marks an empty slot of the row.
      if (reward.type == 0) continue;
      UIHelper::AddItemDataWithAnim(reward.type, reward.amount, cell ? cell->GetChild(reward.icon).get() : nullptr);
      if (!reward.reported) continue;
      StatisticalHelper::GetToken(static_cast<Msg::GameResType>(reward.type), "新手签到", reward.amount, -1, 0);
      StatisticalHelper::GetActivityReward(StatisticalHelper::EActivetyId::NewSign, reward.type, reward.amount, 0);
    }
  }
  // Sent after a missing Sign row too, since the server has already counted the day: the local
  // index and the next time must follow it.
  NewSignChangeCommand command;
  command.curNexSignIndex = index + 1;
  command.nextSignTime = a.newsignrefreshtime();
  Publish(command);
  UIHelper::UnLock();
}

// --- Energy

void AddEnergyWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "AddEnergyWindow");
  if (!content) return;
  // Without the config row the texts show 0 instead of leaving the window half filled.
  const auto rd = UIHelper::GetConfigRd();
  UIHelper::SetText(content, "GoldAdd", "+" + std::to_string(rd ? rd->tiligoumai() : 0));
  UIHelper::SetText(content, "GoldBtn.costValue", std::to_string(rd ? rd->tilijiage() : 0));
  if (const auto buy = content->GetChild("GoldBtn")) {
    buy->onClick().Add({this, "GoldBtn"}, [this] { engine::StartRoutine(BuyEnergyAsync()); });
  }
  // Without it the window closed only after a granted purchase or ad.
  if (const auto close = content->GetChild("CloseBtn")) {
    close->onClick().Add({this, "close"}, [this] { Hide(); });
  } else {
    engine::Log::Warning("AddEnergyWindow: no CloseBtn; the window cannot be closed");
  }
  mBuyIcon = content->GetChild("BuyIcon");
  mAdIcon = content->GetChild("AdIcon");
  mAdRemaining = content->GetChild<ui::TextField>("AdRemaining");
  mAdBtn = content->GetChild<CommonButton>("AdBtn");
  if (!mAdBtn) {
    engine::Log::Warning("AddEnergyWindow: AdBtn is not a common button; it does nothing");
    return;
  }
  mAdBtn->SetOnclickCallBack([this] {
    // During the second between a grant and the close another ad would ask for a second grant.
    if (mClosing) return;
    // The ad can end after the window has been disposed, so the callback holds it weakly and asks
    // for the energy only if it still lives. The end of the ad is reported for each result,
    // rewarded or not.
    const std::weak_ptr<ui::Node> weak = weak_from_this();
    UIHelper::ShowAd(
        [weak](AdResult result) {
          if (result == AdResult::Reward) {
            if (const auto self = AliveNode<AddEnergyWindow>(weak)) engine::StartRoutine(self->AdEnergyAsync());
          }
          StatisticalHelper::AdShowEnd(AdType::AddEnergy, static_cast<int>(result), 0);
        },
        AdType::AddEnergy, false, "", 0);
  });
}

void AddEnergyWindow::OnShown() {
  StatisticalHelper::AdBtnShow(AdType::AddEnergy, 0);
  ui::Stage::Instance().onUpdate().Add({this, "AddEnergyWindow"}, [this] { OnUpdate(); });
  // Cleared on each show so that a reopened window accepts taps.
  mClosing = false;
  Refresh();
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<UpdateAdEnergyUIEvent>([this](UpdateAdEnergyUIEvent&) { Refresh(); });
}

void AddEnergyWindow::OnHide() {
  ui::Stage::Instance().onUpdate().Remove({this, "AddEnergyWindow"});
  mRegistration.Disconnect();
}

void AddEnergyWindow::Refresh() {
  const UserDataModel* user = User();
  const auto rd = UIHelper::GetConfigRd();
  if (!user || !rd) return;
  const int left = user->addEnergyRemaining;
  // The number of the grant the next ad gives, counted from 1 and held at the last entry. With
  // tilicishu 5 and 3 left it is 5 - 3 + 1 = 3; with none left it would be 6 and is cut to 5. The
  // sum is done in 64 bits so that it cannot overflow on odd config values.
  const std::int64_t k = std::min<std::int64_t>(std::int64_t{rd->tilicishu()} - left + 1, kLastGrant);
  const std::int32_t grant = LevelEntry(rd->guanggaotili(), k, "lua 1 guanggaotili");
  UIHelper::SetText(contentPane(), "AdAdd", "+" + std::to_string(grant));
  if (mAdRemaining) mAdRemaining->SetText(LanguagesTool::GetString("today_remaining_times", {std::to_string(left)}));
  if (mAdBtn) {
    mAdBtn->SetEnable(left > 0, true);
    mAdBtn->SetTime(TimeHelper::GetRemainingTime(user->nextAdAddEnergyTime));
  }
}

void AddEnergyWindow::OnUpdate() {
  const UserDataModel* user = User();
  // With grants left there is no restore to wait for, so the frame handler stops here.
  if (!user || user->addEnergyRemaining > 0) return;
  if (!Due(user->nextAdAddEnergyTime)) {
    if (mAdBtn) mAdBtn->SetTime(TimeHelper::GetRemainingTime(user->nextAdAddEnergyTime));
    return;
  }
  const auto rd = UIHelper::GetConfigRd();
  // The restore time has come: the full daily number is put back locally, without a request. Once
  // it is above 0 the check at the top ends this branch.
  AdEnergyChangeCommand command;
  command.newValue = rd ? rd->tilicishu() : 0;
  command.nextAdTime = 0;
  Publish(command);
}

// Buys energy for gems. The closing flag, the gem check and the client are tested before the lock
// is taken, so these early exits have nothing to release.
engine::Routine AddEnergyWindow::BuyEnergyAsync() {
  if (mClosing) co_return;
  SoundHelper::PlayBtnOnSound();
  const auto rd = UIHelper::GetConfigRd();
  if (!UIHelper::CheckGem(rd ? rd->tilijiage() : 0)) co_return;
  MainClient* client = RewardClient("AddEnergyWindow");
  if (!client) co_return;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->IBuyEnergy();
  const auto result = co_await ask;
  const Msg::BuyPowerA& a = result.value;
  // Only a success counts: a refusal's gems (0 when it leaves them out) are not the player's.
  Gains gains(result, "AddEnergyWindow: the energy purchase");
  const auto self = AliveNode<AddEnergyWindow>(weak);
  if (gains) {
    SoundHelper::PlayRewardSound();
    gains.Total(Msg::GR_Gem, a.curgem());
    // The gem total is applied on its own, so an energy total that is not accepted does not hold
    // back the price already paid.
    if (gains.Accepts(Msg::GR_Power, a.curpower())) {
      if (self) UiNeighbours::flyRewardAnim(Msg::GR_Power, a.curpower(), self->mBuyIcon.get());
      gains.Total(Msg::GR_Power, a.curpower());
    }
    if (self) engine::StartRoutine(self->WaitHideAsync());
  } else {
    // Only the server's own answer about missing gems gets that text; no answer and any other
    // refusal show the general error.
    const bool poor = result.answered && a.rlt() == Msg::BuyPowerA::Err_NotEnoughGem;
    TipsMgr::ShowTips(LanguagesTool::GetString(poor ? "gem_not_enough" : "data_err"));
  }
  UIHelper::UnLock();
}

// Started by the ad callback after a rewarded ad. It follows the purchase path, but also takes
// over the server's count of ads and the time of the next one.
engine::Routine AddEnergyWindow::AdEnergyAsync() {
  MainClient* client = RewardClient("AddEnergyWindow");
  if (!client) co_return;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->IAdEnergy();
  const auto result = co_await ask;
  const Msg::WatchPowerAdA& a = result.value;
  Gains gains(result, "AddEnergyWindow: the ad energy");
  if (gains) {
    SoundHelper::PlayRewardSound();
    const auto self = AliveNode<AddEnergyWindow>(weak);
    if (gains.Accepts(Msg::GR_Power, a.curpower())) {
      if (self) UiNeighbours::flyRewardAnim(Msg::GR_Power, a.curpower(), self->mAdIcon.get());
      gains.Total(Msg::GR_Power, a.curpower());
    }
    if (self) engine::StartRoutine(self->WaitHideAsync());
    // Published whether or not the window still lives, because the counters belong to the player's
    // data.
    AdEnergyChangeCommand command;  // refuses a count of ads below 0 itself
    command.newValue = a.watchpoweradtimes();
    command.nextAdTime = a.nextwatchpoweradtime();
    Publish(command);
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

// Leaves time for the fly-in before the window closes. The flag is raised before the wait and
// lowered just before Hide; the weak pointer covers a window disposed in between.
engine::Routine AddEnergyWindow::WaitHideAsync() {
  mClosing = true;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::Delay(kCloseMs);
  if (const auto self = AliveNode<AddEnergyWindow>(weak)) {
    self->mClosing = false;
    self->Hide();
  }
}

}  // namespace XGame
