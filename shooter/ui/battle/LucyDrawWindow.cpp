/*
 * Runs the lucky wheel of the battle, as a normal draw or as a draw paid for with an ad. The
 * winning index arrives with the window's data, so OnShown already knows the angle and the spin
 * only displays the result. StartDraw turns the panel, ChangeState follows when it stops, and
 * WaitHideAsync hands over the prize, publishes the answer and hides the window. On the way out
 * mToShowAd decides whether OnHide asks for the ad draw or ends the lottery.
 */
#include "shooter/ui/battle/LucyDrawWindow.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

// Prize kinds as they come in the event data. All but kBuff are also sent to the server and cast
// to Msg::GameResType, so the numbers must agree with both.
constexpr int kGold = 1;
constexpr int kGem = 2;
constexpr int kBuff = 3;
constexpr int kEnergy = 11;

bool KnownPrize(int type) { return type == kGold || type == kGem || type == kBuff || type == kEnergy; }

// Without battle data this is 0, and so no ad draw follows.
std::int32_t AdTimes() {
  const BattleDataModel* battle = ModelHelper::GetBattleData();
  return battle ? battle->adTimes : 0;
}

std::shared_ptr<const Config::buffs::Record> BuffRow(std::int32_t id) {
  const auto table = TableOf<Config::buffs>();
  if (!table) return nullptr;
  auto row = CfgMgr::GetRecordById(table, id);
  if (!row) engine::Log::Error("lucky draw: buffs has no row " + std::to_string(id));
  return row;
}

// Takes the event by value to give the bus a named object, so callers can pass temporaries.
template <class E>
void Publish(E event) {
  MainContainer::Instance().Bus().Publish(event);
}

// The stopped wheel: the prize handed over, 1.5 s, then the answer and the hide.
engine::Routine WaitHideAsync(std::shared_ptr<LucyDrawWindow> w) {
  // The routine owns a shared pointer, so the window object outlives the waits below even if it is
  // disposed meanwhile.
  if (w->mState) w->mState->SetSelectedIndex(3);
  UIHelper::Lock(true);
  // The sign is tested before the cast, as -1 would become a huge index. A bad index hands over
  // nothing, but the answer still goes out, because the battle stands still until it gets one.
  const bool inList = w->mTargetIndex >= 0 && static_cast<std::size_t>(w->mTargetIndex) < w->mDatas.size();
  const ChouJiangData prize = inList ? w->mDatas[static_cast<std::size_t>(w->mTargetIndex)] : ChouJiangData{0, 0};
  if (!inList) {
    engine::Log::Error("lucky draw: prize " + std::to_string(w->mTargetIndex) + " is outside the " +
                       std::to_string(w->mDatas.size()) + " prizes; nothing is handed over");
  } else if (!KnownPrize(prize.Type)) {
    engine::Log::Error("lucky draw: prize type " + std::to_string(prize.Type) + " is unknown; nothing is handed over");
  } else if (prize.Type == kBuff) {
    // The answer carries the buff.
  } else if (prize.Type == kGold && !w->mIsAd) {
    // Gold from a normal draw needs no request; the event alone carries it.
    SoundHelper::PlayRewardSound();
    Publish(BattleGetItemAnimEvent{w->mPanel, prize.Value, Msg::GR_Gold});
  } else {
    MainClient* client = MainClient::Ins();
    bool success = false;
    std::int32_t amount = 0;
    if (client) {
      // Gold gets here only from an ad draw and is sent with value 0; the amount shown afterwards
      // is the one the server returns, for gems and energy too.
      auto request = client->ILuckyDrawInBattle(prize.Type, prize.Type == kGold ? 0 : prize.Value, w->mIsAd, false);
      const auto result = co_await request;
      const Gains gains(result, "lucky draw: the prize");
      amount = result.value.rewardnum();
      // An amount below 0 is no prize: nothing is handed over.
      success = gains.Count(amount, "the prize of kind " + std::to_string(prize.Type) + " gave", "");
    }
    if (success) {
      SoundHelper::PlayRewardSound();
      // The ad count changes only after the prize was granted, so a failed request leaves it
      // alone.
      if (w->mIsAd) {
        LucyAdTimesChangeCommand command;
        // Published under the base type, so that it reaches the subscribers of CommandBase.
        MainContainer::Instance().Bus().Publish<CommandBase>(command);
      }
      Publish(BattleGetItemAnimEvent{w->mPanel, amount, static_cast<Msg::GameResType>(prize.Type)});
    } else {
      UIHelper::DataErrTips();
    }
  }
  // Real time, since the battle's time scale is 0 while the window is open and a scaled wait would
  // not end.
  co_await engine::WaitForSecondsRealtime{LucyDrawWindow::kAnswerWaitSeconds};
  if (w->isDisposed()) {
    UIHelper::UnLock();
    co_return;
  }
  UiNeighbours::lotteryDone(true);
  // Set before the answer and Hide, which both depend on it. A normal draw with 2 ad times left
  // gives true, so isOver is false and the ad draw follows; after an ad draw it is false and the
  // lottery ends.
  w->mToShowAd = !w->mIsAd && AdTimes() > 0;
  UIHelper::UnLock();
  BattleUIEvent answer;
  answer.isOver = !w->mToShowAd;
  if (inList && prize.Type == kBuff) {
    answer.eventType = EBattleUIEvent::ChooseLucyBuff;
    answer.chooseId = prize.Value;
  } else {
    answer.eventType = EBattleUIEvent::ChooseLucyItem;
  }
  // The answer must precede Hide, because OnHide may publish the request for the ad draw at once.
  Publish(answer);
  w->Hide();
}

}  // namespace

void LucyDrawWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Battle", "LucyDrawWindow");
  if (!content) return;
  mControl = content->GetController("c1");
  mState = content->GetController("state");
  mPanel = content->GetChild<ui::Component>("Panel");
  mAdRemaining = content->GetChild<ui::TextField>("AdRemaining");
  mAnim1 = content->GetTransition("t0");
  mAnim2 = content->GetTransition("t1");
  mAdTimesListener = MainContainer::Instance().Bus().Subscribe<UpdateLucyAdTimesEvent>(
      [this](UpdateLucyAdTimesEvent&) { RefreshAdRemaining(); });
  mItems.clear();
  // A missing slot is stored as null, so that index i still means the child "n" plus i + 1.
  for (int i = 1; i <= kSlots; ++i) mItems.push_back(mPanel ? mPanel->GetChild<ui::Component>("n" + std::to_string(i)) : nullptr);
  if (auto btn = content->GetChild("Btn")) btn->onClick().Set([this] { StartDraw(); });
  if (auto btn = content->GetChild("AdBtn")) btn->onClick().Set([this] { StartDrawByAd(); });
  if (auto btn = content->GetChild("ReturnBtn")) btn->onClick().Set([this] { Close(); });
}

void LucyDrawWindow::OnShown() {
  // The pointer form of any_cast returns null on a wrong type instead of throwing. The window then
  // opens with no prizes, and a draw ends in the out-of-list case of WaitHideAsync.
  const auto* data = std::any_cast<LucyDrawWindowData>(&mData);
  if (!data) engine::Log::Error("LucyDrawWindow opened without its LucyDrawWindowData");
  mDatas = data ? data->chouJiangEventData.Datas : std::vector<ChouJiangData>{};
  mTargetIndex = data ? data->chouJiangEventData.DrawIndex : 0;
  if (mState) mState->SetSelectedIndex(0);
  mIsAd = data && data->isAd;
  mToShowAd = false;
  if (mIsAd) StatisticalHelper::AdBtnShow(AdType::BattleLucyDraw, 0);
  if (mControl) mControl->SetSelectedIndexSilently(mIsAd ? 1 : 0);
  if (mAnim2) mAnim2->Stop(false);
  if (mAnim1) mAnim1->Play({}, -1);
  if (mIsAd) RefreshAdRemaining();
  // The spin runs to a fixed angle, so a panel still turned from the last draw would travel a
  // different distance.
  if (mPanel) mPanel->SetRotation(0);
  FillSlots();
  mTarget = CalTarget(mTargetIndex);
}

// Fills the smaller of slot count and prize count; slots beyond the list keep what they show.
void LucyDrawWindow::FillSlots() {
  const std::size_t count = std::min<std::size_t>(kSlots, mDatas.size());
  for (std::size_t i = 0; i < count; ++i) {
    ui::Component* slot = i < mItems.size() ? mItems[i].get() : nullptr;
    if (!slot) continue;
    auto num = slot->GetChild<ui::TextField>("num");
    auto icon = slot->GetChild<ui::Loader>("icon");
    // In an ad draw the last prize of the list stands out: with 6 prizes that is index 5.
    if (mIsAd && num) num->SetColor(i + 1 == mDatas.size() ? kAdLastColor : ui::Color::White());
    const ChouJiangData& prize = mDatas[i];
    switch (prize.Type) {
      case kGold:
      case kGem:
      case kEnergy:
        if (icon) {
          icon->SetUrl(prize.Type == kGold  ? UIUrlHelper::GoldIconUrl()
                       : prize.Type == kGem ? UIUrlHelper::GemIconUrl()
                                            : UIUrlHelper::PowerIconUrl());
        }
        if (num) num->SetText(std::to_string(prize.Value));
        break;
      case kBuff:
        if (const auto row = BuffRow(prize.Value)) {
          if (icon) icon->SetUrl(UIUrlHelper::BuffLucyItemUrl(row->icon_id()));
          if (num) num->SetText(LanguagesTool::GetString(row->name()));
        }
        break;
      default:
        break;
    }
  }
}

void LucyDrawWindow::RefreshAdRemaining() {
  if (mAdRemaining) mAdRemaining->SetText(LanguagesTool::GetString("today_remaining_times", {std::to_string(AdTimes())}));
}

void LucyDrawWindow::StartDraw() {
  // Input stays locked through the spin until ChangeState releases it.
  UIHelper::Lock(false);
  if (mAnim1) mAnim1->Stop(false);
  if (mAnim2) mAnim2->Play({}, -1);
  // Without a panel there is nothing to turn, but the prize and the answer must still follow.
  if (!mPanel) {
    ChangeState();
    return;
  }
  std::weak_ptr<ui::Node> self = weak_from_this();
  ui::Component* panel = mPanel.get();
  // Unscaled, so the wheel turns while the battle is stopped. The completion holds the window
  // weakly and does nothing once it is disposed.
  engine::Tweens::To<float>([panel] { return panel->rotation(); }, [panel](float r) { panel->SetRotation(r); },
                            mTarget, kSpinSeconds)
      ->SetEase(engine::Ease::OutCirc)
      ->SetUnscaled(true)
      ->SetTarget(panel)
      ->OnComplete([self] {
        if (auto w = std::static_pointer_cast<LucyDrawWindow>(self.lock()); w && !w->isDisposed()) w->ChangeState();
      });
}

void LucyDrawWindow::StartDrawByAd() {
  SoundHelper::PlayBtnOnSound();
  const bool shown = UIHelper::ShowAd(
      [this](AdResult result) {
        // Only a rewarded ad is counted and starts the wheel; other results leave the window open.
        // The result is reported in either case.
        if (result == AdResult::Reward) {
          StatisticalHelper::WheelAdTimes(StatisticalHelper::WheelAdTimes() + 1);
          StartDraw();
        }
        StatisticalHelper::AdShowEnd(AdType::BattleLucyDraw, static_cast<int>(result), 0);
      },
      AdType::BattleLucyDraw, false, "", 0);
  if (shown) Publish(ShowAdEvent{});
}

void LucyDrawWindow::ChangeState() {
  // Releases StartDraw's lock; WaitHideAsync takes its own for the handover.
  UIHelper::UnLock();
  if (mAnim2) mAnim2->Stop(false);
  if (mAnim1) mAnim1->Play({}, -1);
  engine::StartRoutine(WaitHideAsync(std::static_pointer_cast<LucyDrawWindow>(shared_from_this())));
}

void LucyDrawWindow::Close() {
  // Closing gives up the draw, so OnHide must not go on to the ad draw, whatever an earlier step
  // set.
  mToShowAd = false;
  BattleUIEvent answer;
  answer.eventType = EBattleUIEvent::CloseLucy;
  answer.isOver = true;
  Publish(answer);
  Hide();
}

void LucyDrawWindow::OnHide() {
  WindowBase::OnHide();
  // Reached from both WaitHideAsync and Close.
  if (mToShowAd) {
    Publish(ShowAdLucyUIEvent{});
  } else {
    UiNeighbours::stopLeader(false);
  }
}

}  // namespace XGame
