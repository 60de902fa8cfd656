/*
 * Turns the captain id passed as window data into a model, texts and bars, and runs the server
 * request that raises the captain's level. Drawing and request both price the next level through
 * NextOf, so the shown and the checked cost follow one rule. A successful answer changes the
 * roster entry first and then publishes CaptainChangeEvent; the subscription held between OnShown
 * and OnHide answers it with a redraw. The second window keeps just an id and a model, and its
 * hiding can set off the leader guide.
 */
#include "shooter/ui/roster/CaptainWindows.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/roster/LevelLists.h"
#include "shooter/ui/roster/RosterModels.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr std::int32_t kGuidedCaptain = NewLeaderGuideMgr::kGuidedCaptain;

// A throwing lookup is logged and becomes null, so callers need a single null test before they
// read the row.
std::shared_ptr<const Config::leaders::Record> CaptainRow(std::int32_t id) {
  try {
    return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::leaders>(), id);  // a missing row is the store's line
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

// The pointer leads into GameData's own map, so a write through it changes the roster itself.
// LvUpAsync raises the level that way and looks the captain up again after its wait instead of
// keeping the pointer.
ExLeader* Captain(std::int32_t id) {
  auto& leaders = GameData::AllLeader();
  const auto it = leaders.find(id);
  if (it != leaders.end()) return &it->second;
  engine::Log::Warning("CaptainLvUpWindow: captain " + std::to_string(id) + " is not in the roster");
  return nullptr;
}

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// What the captain's next level costs; `top` when it has none.
struct NextLevel {
  // Starts true, so the early return of NextOf already means "no next level" with both costs 0.
  bool top = true;
  std::int32_t lv = 0;
  std::int32_t gold = 0;
  std::int32_t power = 0;
};
NextLevel NextOf(const Config::leaders::Record& row, std::int32_t lv) {
  NextLevel next;
  next.lv = lv;
  // The last index of the gold list is the top level. With 5 entries maxLv is 4: level 4 returns
  // as top, level 3 goes on and reads index 4 of both lists. An empty list gives -1, so level 0
  // counts as top.
  const std::int64_t maxLv = static_cast<std::int64_t>(row.levelup_gold_size()) - 1;
  if (lv >= maxLv) return next;
  const std::string id = "leaders " + std::to_string(row.id());
  next.top = false;
  // A price stands at the index of the level being reached, not the one being left. The sum is
  // made in 64 bits so that it cannot overflow.
  next.gold = LevelEntry(row.levelup_gold(), std::int64_t{lv} + 1, id + " levelup_gold");
  next.power = LevelEntry(row.levelup_exp(), std::int64_t{lv} + 1, id + " levelup_exp");
  return next;
}

// A whole of 0 gives an empty bar instead of a division by zero. Fill(150, 600) is 0.25.
float Fill(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0f : static_cast<float>(static_cast<double>(part) / static_cast<double>(whole));
}

}  // namespace

// --- The level-up window

void CaptainLvUpWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", "LvUpWindow");
  if (!content) return;
  mCostPower = content->GetChild<ui::TextField>("CostPower");
  mLvText = content->GetChild<ui::TextField>("LvText");
  mHpText = content->GetChild<ui::TextField>("HpText");
  mLvProgress = content->GetChild<ui::ProgressBar>("LvProgress");
  mHpCurProgress = content->GetChild<ui::Image>("HpProgress");
  mHpNextProgress = content->GetChild<ui::Image>("HpAddProgress");
  mLvUpBtn = content->GetChild<CostButton>("LvUpBtn");
  mState = content->GetController("state");
  mLvUpAnim = content->GetTransition("lvup");
  mHold = content->GetChild<ui::Graph>("Hold");
  if (mLvUpBtn) {
    mLvUpBtn->SetOnclickCallBack([this] { engine::StartRoutine(LvUpAsync()); });
  } else {
    engine::Log::Warning("CaptainLvUpWindow: LvUpBtn is not a cost button; it does nothing");
  }
}

void CaptainLvUpWindow::OnShown() {
  // The pointer form of any_cast gives null unless the data is exactly a std::int32_t. A caller
  // passing another integer type therefore ends up with captain 0.
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Warning("CaptainLvUpWindow: opened without a captain id; it shows captain 0");
  mId = id ? *id : 0;
  Refresh(true);
  // The former subscription goes before a new one is taken, so a second showing without a hide
  // still redraws once per event.
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<CaptainChangeEvent>([this](CaptainChangeEvent&) { Refresh(false); });
}

void CaptainLvUpWindow::OnHide() {
  // The callback captures this window, so the subscription must not outlive the showing.
  mRegistration.Disconnect();
  DestroyHeld(mWrapper);
}

void CaptainLvUpWindow::DoShowAnimation() {
  WindowBase::DoShowAnimation();
  if (!contentPane() || !mHold) return;
  // A tween left over from a hide would go on pulling the scale to 0, so it is stopped before the
  // scale is reset.
  ui::UiTweens::Kill(mHold.get());
  mHold->SetScale(0, 0);
  ui::UiTweens::Scale(mHold.get(), {1, 1}, kModelScaleSeconds);
}

void CaptainLvUpWindow::DoHideAnimation() {
  WindowBase::DoHideAnimation();
  if (!mHold) return;
  ui::UiTweens::Kill(mHold.get());
  ui::UiTweens::Scale(mHold.get(), {0, 0}, kModelScaleSeconds);
}

void CaptainLvUpWindow::Refresh(bool show) {
  if (show) {
    // The model is built before the checks below, so it appears even when the row, the roster
    // entry or the user model is missing; the texts then keep what they had.
    engine::GameObject* model = ShowInGraph(mWrapper, mHold.get(), CaptainModel(mId), {0, 150, 0}, 250, {0, 0, 2000});
    SetAnimatorSpeed(model, 0);
  }
  const auto row = CaptainRow(mId);
  const ExLeader* leader = Captain(mId);
  const UserDataModel* user = User();
  if (!row || !leader || !user) return;
  const std::int32_t lv = leader->Lv;
  const std::string id = "leaders " + std::to_string(mId);
  const auto hp = [&](std::int64_t k) { return LevelEntry(row->max_hp(), k, id + " max_hp"); };
  const NextLevel next = NextOf(*row, lv);
  if (next.top) {
    // At the top level there is no price and no next value, so this branch fills the bars and
    // returns before anything reads the index lv + 1.
    if (mState) mState->SetSelectedIndex(1);
    if (mCostPower) mCostPower->SetText(std::to_string(user->power));
    if (mHpText) mHpText->SetText(std::to_string(hp(lv)));
    if (mLvText) mLvText->SetText(std::to_string(lv));
    if (mLvProgress) mLvProgress->SetValue(100);
    if (mHpCurProgress) mHpCurProgress->SetFillAmount(1);
    return;
  }
  const bool shortOfPower = user->power < next.power;
  // The conditional binds looser than ||, so being short of either gold or power selects page 2.
  if (mState) mState->SetSelectedIndex(user->gold < next.gold || shortOfPower ? 2 : 0);
  if (mCostPower) {
    // Only the held amount turns red: 30 held of 50 gives "[color=#ff0000]30[/color]/50".
    mCostPower->SetText(engine::text::Format(shortOfPower ? "[color=#ff0000]{0}[/color]/{1}" : "{0}/{1}", user->power,
                                             next.power));
  }
  if (mLvUpBtn) mLvUpBtn->CostValue(next.gold);
  const std::int64_t now = hp(lv);
  const std::int64_t after = hp(std::int64_t{lv} + 1);
  // The last hit-point entry is the full bar for both fills below, so the gap between them is the
  // gain of one level.
  const std::int64_t last = hp(static_cast<std::int64_t>(row->max_hp_size()) - 1);
  // The top level shown comes from levelup_exp while NextOf takes its cap from levelup_gold. The
  // two lists must be equally long for the text and the price to agree.
  const std::int64_t topLv = static_cast<std::int64_t>(row->levelup_exp_size()) - 1;
  if (mHpText) mHpText->SetText(engine::text::Format("{0}[color=#79FC43][size=24](+{1})[/size][/color]", now, after - now));
  if (mLvText) mLvText->SetText(engine::text::Format("{0}[color=#FFFFFF][size=24]/{1}[/size][/color]", lv, topLv));
  if (topLv <= 0) engine::Log::Warning("CaptainLvUpWindow: " + id + " has no top level in levelup_exp; the bar reads 0");
  // The bar reads 0 to 100, a level below 0 from the server included.
  if (mLvProgress) {
    // Integer division drops the fraction: level 3 of 8 gives 300 / 8 = 37. The clamp also holds a
    // level above topLv at 100.
    mLvProgress->SetValue(topLv <= 0 ? 0 : std::clamp(static_cast<double>(std::int64_t{lv} * 100 / topLv), 0.0, 100.0));
  }
  if (mHpCurProgress) mHpCurProgress->SetFillAmount(Fill(now, last));
  if (mHpNextProgress) mHpNextProgress->SetFillAmount(Fill(after, last));
}

engine::Routine CaptainLvUpWindow::LvUpAsync() {
  // Copied before the wait, because mId changes if the window is shown for another captain
  // meanwhile.
  const std::int32_t captain = mId;
  const auto row = CaptainRow(captain);
  const ExLeader* leader = Captain(captain);
  UserDataModel* user = User();
  if (!row || !leader || !user) co_return;
  const NextLevel next = NextOf(*row, leader->Lv);
  if (next.top) co_return;
  // The order of these checks decides what the player is told first: gold, then power, then the
  // player's level.
  if (!UIHelper::CheckGold(next.gold)) co_return;
  if (user->power < next.power) {
    UIHelper::ShowTipsWithErrSound("能量石不足");
    co_return;
  }
  // A captain may reach the player's level but not pass it. With the player at 5, a captain at 4
  // may rise and one at 5 is refused.
  if (next.lv >= user->playerLv) {
    UIHelper::ShowTipsWithErrSound("达到当前最大等级");
    co_return;
  }
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("CaptainLvUpWindow: no main client; the level-up is not asked for");
    co_return;
  }
  // The window may be gone when the answer comes, so after the wait it is reached through this
  // pointer alone.
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // The lock is taken after the last early return. A co_return added between here and UnLock would
  // leave the input locked.
  UIHelper::Lock(true);
  auto ask = client->ICaptainLvUp(captain);
  const auto result = co_await ask;
  const Msg::UpgradeLeaderA& a = result.value;
  Gains gains(result, "CaptainLvUpWindow: the level-up");
  if (gains) {
    const auto self = std::static_pointer_cast<CaptainLvUpWindow>(weak.lock());
    if (self && !self->isDisposed() && self->mLvUpAnim) self->mLvUpAnim->Play();
    // The level is raised locally by one, and the limit test keeps the addition from overflowing.
    if (ExLeader* raised = Captain(captain); raised && raised->Lv < std::numeric_limits<std::int32_t>::max()) {
      raised->Lv = raised->Lv + 1;
    }
    StatisticalHelper::CaptainLvUp(captain);
    // Both totals go together: neither is applied unless both can be held.
    if (gains.Accepts(Msg::GR_Energy, a.curenergy()) && gains.Accepts(Msg::GR_Gold, a.curgold())) {
      // The amounts spent are differences from the totals still held, so they are reported before
      // Total replaces those. Holding 100 with an answer of 70 reports 30 spent.
      StatisticalHelper::CostToken(Msg::GR_Power, "队长升级", StatisticalHelper::Amount(user->power - a.curenergy()),
                                   StatisticalHelper::Amount(a.curenergy()), 0);
      StatisticalHelper::CostToken(Msg::GR_Gold, "队长升级", StatisticalHelper::Amount(user->gold - a.curgold()),
                                   StatisticalHelper::Amount(a.curgold()), 0);
      gains.Total(Msg::GR_Gold, a.curgold());
      gains.Total(Msg::GR_Energy, a.curenergy());
    }
    // Published after the writes, so that a redraw reads the new level. It also goes out when the
    // totals were not accepted, as the level has risen by then.
    MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
    SoundHelper::PlaySound(SoundHelper::CAPTAIN_LV_UP);
  } else if (result.answered && a.rlt() == Msg::UpgradeLeaderA::Err_NotEnoughGold) {
    // Only an answered refusal over gold gets its own text; a missing answer and the other
    // refusals share the data error below.
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("gold_not_enough"));
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

// --- The new-captain window

void GetCaptainWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "GetCaptainWindow");
  if (!content) return;
  CheckSetLanguage();
  if (const auto close = content->GetChild("Btn")) close->onClick().Add({this, "GetCaptainWindow"}, [this] { Hide(); });
}

void GetCaptainWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  // The base animation is bypassed here, so OnShown is called directly to build the model and
  // start the transitions.
  OnShown();
}

void GetCaptainWindow::DoHideAnimation() { HideImmediately(); }

void GetCaptainWindow::OnShown() {
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Warning("GetCaptainWindow: opened without a captain id; it shows captain 0");
  mId = id ? *id : 0;
  // DoShowAnimation has already ruled out a missing content pane, so it is used here without a
  // test.
  const auto graph = contentPane()->GetChild<ui::Graph>("Hold");
  SetAnimatorSpeed(ShowInGraph(mWrapper, graph.get(), CaptainModel(mId), {0, 150, 0}, 250, {0, 0, 500}), 0);
  for (const char* name : {"t0", "t1"}) {
    if (ui::Transition* t = contentPane()->GetTransition(name)) t->Play();
  }
}

void GetCaptainWindow::OnHide() {
  DestroyHeld(mWrapper);
  // Both ids must match, so closing the window of another captain leaves a waiting guide alone.
  if (mId == kGuidedCaptain && NewLeaderGuideMgr::NeedLeaderGuideId == kGuidedCaptain) NewLeaderGuideMgr::BeginGuide();
}

}  // namespace XGame
