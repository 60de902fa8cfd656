/*
 * Shows one limited offer that is earned by watching ads or bought in the store, and grants its
 * rewards. DoShowAnimation fills the panel from the current offer and its config row, plays the
 * entry transition and, for a store offer, starts polling the price. Ads are counted through the
 * server until the offer can be received; receiving and buying both end in GrantOffer, which gives
 * the rewards, clears the offer and announces it. The offer is shared state in GameData and can
 * vanish while the window is open or a request is running, so it is looked up again where it is
 * used. Closing passes the turn to the next start-up window unless a captain guide follows, so
 * mNeedGuide must be set before Hide.
 */
#include "shooter/ui/progression/offers/AdPromotionWindow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/StorePrice.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/progression/offers/OfferPurchase.h"
#include "shooter/ui/roster/RosterModels.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

using EAdType = StatisticalHelper::EAdType;

constexpr const char* kShowCaptainSound = "show_ad_promotion";
// The captain whose appearance in the window is accompanied by the sound above.
constexpr std::int32_t kSoundCaptain = 2;

void Warn(const std::string& text) { engine::Log::Warning(std::string(AdPromotionWindow::kName) + ": " + text); }

// The total count wins when it is at least 1, otherwise the other column counts. A row with total
// 5 and need 3 asks for 5 ads; with total 0 it asks for 3. RefreshAdTimes picks its text by the
// same test, so the two must change together.
std::int32_t NeededAds(const Config::shouyingli::Record& row) {
  return row.total_ad_count() >= 1 ? row.total_ad_count() : row.need_ad_count();
}

// What receiving or buying the offer grants: a captain (owned, its window, a new captain)
// or an item without a fly-in, then a second item flying in from `from`. True when the
// captain-change guide follows: only the guided captain's window starts it, so for any other
// captain no guide is marked due (a later quest window would start it) and the window's hide
// moves the start-up queue on as for any other close.
bool GrantOffer(const Config::shouyingli::Record& row, bool bought, ui::Node* from) {
  // The title of the offer's type, which the statistics below use as the source of the reward.
  const std::string name = LanguagesTool::GetString("ad_active_title" + std::to_string(row.a_type()));
  const bool captain = row.reward1() == AdPromotionWindow::kCaptainReward;
  if (captain) {
    // For a captain reward1_params is an id; for an item it is the amount.
    const std::int32_t id = row.reward1_params();
    auto& leaders = GameData::AllLeader();
    const auto it = leaders.find(id);
    // A captain absent from the roster gets an entry made here, so the window and event below find
    // it owned in either case.
    if (it != leaders.end()) {
      it->second.Owned = true;
    } else {
      Warn("captain " + std::to_string(id) + " is not in the roster; it is added as owned");
      Msg::Leader leader;
      leader.set_cfgid(id);
      leader.set_owned(true);
      leaders[id] = ExLeader(leader);
    }
    // Must come before the captain's window is opened, since that window is what starts the guide.
    if (id == NewLeaderGuideMgr::kGuidedCaptain) NewLeaderGuideMgr::NeedLeaderGuideId = id;
    UiNeighbours::openGetCaptainWindow(id);
    GameData::AddNewLeader(id);
    MainContainer::Instance().Bus().Publish<CaptainChangeEvent>();
    // The reward statistics here and below are sent for a purchase only; an offer earned by ads is
    // granted without them.
    if (bought) {
      StatisticalHelper::CaptainUnLock(id, Msg::GR_Other, 0);
      StatisticalHelper::GetCaptain(id, name, 1);
    }
  } else {
    UIHelper::AddItemDataWithAnim(row.reward1(), row.reward1_params(), nullptr);
    if (bought) StatisticalHelper::GetToken(static_cast<Msg::GameResType>(row.reward1()), name, row.reward1_params(), -1, 0);
  }
  // A second reward type of 0 means the offer has a single reward.
  if (row.reward2() > 0) {
    UIHelper::AddItemDataWithAnim(row.reward2(), row.reward2_num(), from);
    if (bought) StatisticalHelper::GetToken(static_cast<Msg::GameResType>(row.reward2()), name, row.reward2_num(), -1, 0);
  }
  // Cleared before the event goes out, so that whoever redraws on it already finds no offer. From
  // here on OfferRow returns null; callers must use the row they took earlier.
  GameData::AdPromotionInfo().reset();
  MainContainer::Instance().Bus().Publish<RefreshAdPromotionEvent>();
  return captain && row.reward1_params() == NewLeaderGuideMgr::kGuidedCaptain;
}

}  // namespace

void AdPromotionWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", kName);
  if (!content) return;
  CheckSetLanguage();
  mPanel = content->GetChild<ui::Component>("n20");
  // Without the panel mPanel stays null, and DoShowAnimation then falls back to the framework's
  // show.
  if (!mPanel) {
    engine::Log::Error(std::string(kName) + ": n20 is missing; the offer cannot be shown");
    return;
  }
  ui::Component* panel = mPanel.get();
  mTitle = panel->GetChild<ui::TextField>("title");
  mCondition = panel->GetChild<ui::TextField>("condition");
  mRemainingTime = panel->GetChild<ui::TextField>("remainingTime");
  mRateText = panel->GetChild<ui::TextField>("rateText");
  mRewardDes = panel->GetChild<ui::Component>("n35");
  mBuyBtn = panel->GetChild<ui::Button>("BuyBtn");
  mReward = panel->GetChild<ui::Component>("n37");
  // The graph inside the reward component that holds the captain's 3D model.
  if (mReward) mHold = mReward->GetChild<ui::Graph>("n5");
  mState = panel->GetController("state");
  mMainRewardType = panel->GetController("main_reward");
  mSubRewardType = panel->GetController("sub_reward");
  mShowRate = panel->GetController("show_rate");
  mType = panel->GetController("get_type");
  if (mBuyBtn) {
    mBuyBtn->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      Buy();
    });
  }
  if (const auto close = panel->GetChild("n24")) close->onClick().Set([this] { Hide(); });
  if (const auto ad = panel->GetChild("AdBtn")) {
    ad->onClick().Set([this] {
      // Taps on the ad and receive buttons are ignored while the entry transition runs; OnShown
      // lifts this.
      if (mAnimationing) return;
      SoundHelper::PlayBtnOnSound();
      // The ad may outlast the window, so the callback holds it weakly. A reward starts the
      // counting request only on a living window, while the end of the ad is reported in each
      // case.
      const std::weak_ptr<ui::Node> weak = weak_from_this();
      UIHelper::ShowAd(
          [weak](UIHelper::EAdCallbackType result) {
            if (result == UIHelper::EAdCallbackType::Reward) {
              const auto self = std::static_pointer_cast<AdPromotionWindow>(weak.lock());
              if (self && !self->isDisposed()) engine::StartRoutine(self->WatchAdAsync());
            }
            StatisticalHelper::AdShowEnd(EAdType::AdPromotion, static_cast<int>(result), 0);
          },
          EAdType::AdPromotion, false, "", 0);
    });
  }
  if (const auto receive = panel->GetChild("Btn")) {
    receive->onClick().Set([this] {
      if (mAnimationing) return;
      engine::StartRoutine(ReceiveAsync());
    });
  }
}

// Null stands for two cases, no offer and an offer whose row is missing, so a row in hand also
// means that the offer existed at the time of the call.
AdPromotionWindow::Row AdPromotionWindow::OfferRow() const {
  const auto& info = GameData::AdPromotionInfo();
  if (!info) {
    Warn("no offer; nothing is shown");
    return nullptr;
  }
  return RowById<Config::shouyingli>(info->Id);  // a missing row is the store's line
}

// Replaces the framework's entry animation with the panel's own transition, and also does the work
// of a refresh, since the offer may have changed since the last show.
void AdPromotionWindow::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content || !mPanel) {
    WindowBase::DoShowAnimation();  // the framework's show, or its line for a missing content
    return;
  }
  content->SetTouchable(true);
  // A hide animation may still be running or have left the content changed. Its tweens are stopped
  // first, as they would otherwise go on altering the scale set here.
  ui::UiTweens::Kill(content);
  content->SetScale(1.0f, 1.0f);
  // Undoes the shrinking done by DoHideAnimation, which leaves the holder at scale 0; a model
  // placed in it would not be seen.
  if (mHold && mWrapper) {
    ui::UiTweens::Kill(mHold.get());
    mHold->SetScale(1.0f, 1.0f);
  }
  const Row row = OfferRow();
  if (row) ShowOffer(row);
  content->SetAlpha(1);
  // Set before the transition starts, because OnShown clears it. Without a transition OnShown is
  // called at once, or the buttons would stay blocked for good.
  mAnimationing = true;
  if (ui::Transition* t1 = mPanel->GetTransition("t1")) {
    const std::weak_ptr<ui::Node> weak = weak_from_this();
    t1->Play([weak] {
      const auto self = std::static_pointer_cast<AdPromotionWindow>(weak.lock());
      if (self && !self->isDisposed()) self->OnShown();
    });
  } else {
    OnShown();
  }
  // An offer earned by ads ends here; what follows concerns the store price.
  if (!row || row->iap_id() < 1) return;
  // Blank until the poll delivers the price, so that a price from an earlier offer is not shown.
  if (mBuyBtn) mBuyBtn->SetTitle("");
  const auto product = RowById<Config::iap_config>(row->iap_id());  // a missing row is the store's line
  // Needs no check: OfferRow gave a row, so there is an offer.
  const auto& info = *GameData::AdPromotionInfo();
  StatisticalHelper::IapShowEvent(info.Id, row->iap_id(), info.ShowTimes);
  if (MainClient* client = MainClient::Ins()) client->ShowAdPromotion(info.Id);
  const std::string productId = product ? product->product_id_android() : std::string();
  // A poll for another product would write the wrong price on the button. One for the same product
  // is left running and fills the title just cleared.
  if (productId != mProductId) mPoll.Stop();
  mProductId = productId;
  // Without a product id there is no price to ask for and nothing to buy, so the button is
  // switched off.
  if (mProductId.empty()) {
    if (mBuyBtn) mBuyBtn->SetEnabled(false);
    return;
  }
  if (mPoll.IsRunning()) return;  // the running poll ends with the price
  std::weak_ptr<ui::Button> button = mBuyBtn;
  mPoll = engine::StartRoutine(PollIapPrice(weak_from_this(), mBuyBtn, mProductId, [button](const std::string& price) {
    if (const auto btn = button.lock()) btn->SetTitle(price);
  }));
}

void AdPromotionWindow::ShowOffer(const Row& row) {
  if (mTitle) mTitle->SetText(LanguagesTool::GetString(row->a_type() == 1 ? "ad_active_title1" : "ad_active_title2"));
  const bool limited = row->time_limit() > 0;
  if (mRemainingTime) mRemainingTime->SetVisible(limited);
  if (mType) mType->SetSelectedIndex(row->iap_id() < 1 ? 1 : 0);
  // Comes before the new registration so that showing again does not leave an old handler, and an
  // offer without a time limit does not inherit a countdown.
  StopCountdown();
  if (limited) {
    // The offer is tested each frame because granting it clears it while the window is still on
    // screen.
    ui::Stage::Instance().onUpdate().Add({this, kName}, [this] {
      if (GameData::AdPromotionInfo()) ShowRemainingTime();
    });
    mCountdown = true;
    // Draws the time at once instead of showing the old text until the next frame.
    ShowRemainingTime();
  }
  // A store offer has a fixed condition text and stays in state 0; for an ad offer both depend on
  // the ads watched so far.
  if (row->iap_id() != 0) {
    if (mState) mState->SetSelectedIndex(0);
    if (mCondition) mCondition->SetText(LanguagesTool::GetString("ad_active_condition3"));
  } else {
    RefreshAdTimes();
  }
  if (mShowRate) mShowRate->SetSelectedIndex(row->values() > 0 ? 1 : 0);
  if (mRateText) mRateText->SetText("x" + std::to_string(row->values()));
  const bool captain = row->reward1() == kCaptainReward;
  // An item offer names both rewards with their amounts, a captain offer uses a fixed sentence.
  if (mRewardDes) {
    UIHelper::SetText(mRewardDes.get(), "title",
                      captain ? LanguagesTool::GetString("ad_active_des1")
                              : LanguagesTool::GetString("ad_active_des2", {UIHelper::GetNameByType(row->reward1(), 0),
                                                                            std::to_string(row->reward1_params()),
                                                                            UIHelper::GetNameByType(row->reward2(), 0),
                                                                            std::to_string(row->reward2_num())}));
  }
  // Reward types not named here leave the controller on the page it had; a new type needs its own
  // page and line.
  if (mMainRewardType) {
    if (captain) mMainRewardType->SetSelectedIndex(0);
    if (row->reward1() == 7) mMainRewardType->SetSelectedIndex(1);
    if (row->reward1() == 6) mMainRewardType->SetSelectedIndex(2);
  }
  if (captain) ShowCaptain(row->reward1_params());
  if (mSubRewardType) {
    if (row->reward2() < 1 || row->reward2() == 1) mSubRewardType->SetSelectedIndex(0);
    if (row->reward2() == 2) mSubRewardType->SetSelectedIndex(1);
  }
}

// The old model goes first, so showing the offer again does not stack a second one in the holder.
// The animator speed of 0 makes the captain stand still.
void AdPromotionWindow::ShowCaptain(std::int32_t id) {
  DestroyModel();
  engine::GameObject* model = ShowInGraph(mWrapper, mHold.get(), CaptainModel(id), {0, 150, 0}, 250);
  mModel3D = model;
  if (id == kSoundCaptain) SoundHelper::PlaySound(kShowCaptainSound);
  SetAnimatorSpeed(model, 0);
}

void AdPromotionWindow::ShowRemainingTime() {
  const auto& info = GameData::AdPromotionInfo();
  if (!mRemainingTime || !info) return;
  mRemainingTime->SetText(
      LanguagesTool::GetString("ad_promotion_remaining_time", {TimeHelper::GetRemainingTime(info->EndTime)}));
}

// Also runs after each counted ad, so it reads the offer and its row anew and does nothing when
// either is missing.
void AdPromotionWindow::RefreshAdTimes() {
  const auto& info = GameData::AdPromotionInfo();
  const auto row = info ? RowById<Config::shouyingli>(info->Id) : nullptr;
  if (!row) return;
  const std::int32_t needed = NeededAds(*row);
  // Held at 0 for a count beyond the goal: of 5 needed, 2 watched leave 3, and 6 watched leave 0,
  // not -1.
  const std::int32_t left = std::max(needed - info->AdTimes, 0);
  if (mCondition) {
    mCondition->SetText(LanguagesTool::GetString(
        row->total_ad_count() >= 1 ? "ad_active_condition1" : "ad_active_condition2", {std::to_string(left)}));
  }
  // Page 1 once the goal is reached: with 5 needed, 4 watched give state 0 and 5 give state 1. The
  // ad button is reported as shown only in state 0.
  const int state = info->AdTimes >= needed ? 1 : 0;
  if (mState) mState->SetSelectedIndex(state);
  if (state == 0) StatisticalHelper::AdBtnShow(EAdType::AdPromotion, 0);
}

// Called by DoShowAnimation when the transition ends. Clearing mNeedGuide keeps a guide from an
// earlier show from holding back the start-up queue at the next close.
void AdPromotionWindow::OnShown() {
  ModelHelper::NeedCheckShowAdPromotion = false;
  mAnimationing = false;
  mNeedGuide = false;
}

void AdPromotionWindow::DoHideAnimation() {
  WindowBase::DoHideAnimation();
  // The model's holder is shrunk by a tween of its own besides the framework's animation; with no
  // holder or model wrapper there is nothing to shrink.
  if (!mHold || !mWrapper) return;
  ui::UiTweens::Kill(mHold.get());
  ui::UiTweens::Scale(mHold.get(), {0, 0}, kModelScaleSeconds);
}

// The price poll is left running on purpose of reuse: DoShowAnimation keeps it for the same
// product, and OnDisposed stops it.
void AdPromotionWindow::OnHide() {
  DestroyModel();
  StopCountdown();
  // When the guide follows, the queue is not moved on, so that the next window does not open over
  // it.
  if (!mNeedGuide) MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
}

// Repeats the clean-up of OnHide for a window disposed while still shown; both helpers may be
// called twice without effect.
void AdPromotionWindow::OnDisposed() {
  mPoll.Stop();
  StopCountdown();
  DestroyModel();
  WindowBase::OnDisposed();
}

void AdPromotionWindow::StopCountdown() {
  // The flag records whether the frame handler is registered, which makes a second call do
  // nothing.
  if (!mCountdown) return;
  ui::Stage::Instance().onUpdate().Remove({this, kName});
  mCountdown = false;
}

void AdPromotionWindow::DestroyModel() {
  DestroyHeld(mWrapper);
  // A plain pointer to the model the wrapper held; it must not outlive that model.
  mModel3D = nullptr;
}

engine::Routine AdPromotionWindow::WatchAdAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the ad is not counted");
    co_return;
  }
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Taken after the early exit and released at the end, whether the answer was used or not.
  UIHelper::Lock(true);
  auto ask = client->IWatchAdPromotion();
  const auto result = co_await ask;
  // Looked up after the wait, since the offer may have been cleared in the meantime; the answer is
  // then dropped.
  auto& info = GameData::AdPromotionInfo();
  // The ads left to watch are a count: one below 0 leaves the offer as it was.
  if (result.answered && info &&
      Holdings::AcceptWithin(result.value, Holdings::kCountTop, std::string(kName) + ": the ads to watch")) {
    // The server's number replaces the local one and is not added to it, so a repeated answer
    // cannot count an ad twice.
    info->AdTimes = result.value;
    const auto self = std::static_pointer_cast<AdPromotionWindow>(weak.lock());
    if (self && !self->isDisposed()) self->RefreshAdTimes();
  }
  UIHelper::UnLock();
}

// Claims an offer earned by ads. The row is taken before the request, so the rewards granted are
// those of the offer that was asked for.
engine::Routine AdPromotionWindow::ReceiveAsync() {
  const Row row = OfferRow();
  if (!row) co_return;
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the offer is not received");
    co_return;
  }
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->IReceiveAdPromotion(GameData::AdPromotionInfo()->Id);
  const auto result = co_await ask;
  const auto self = std::static_pointer_cast<AdPromotionWindow>(weak.lock());
  const bool alive = self && !self->isDisposed();
  if (!result.value) {
    UIHelper::DataErrTips();
  } else {
    // The grant does not depend on the window. If it is gone, the second item has no starting
    // point for its fly-in and there is nothing to hide.
    const bool guide = GrantOffer(*row, false, alive ? mReward.get() : nullptr);
    if (alive) {
      // Set before Hide, because OnHide reads it to decide whether the start-up queue moves on.
      if (guide) mNeedGuide = true;
      Hide();
    }
  }
  UIHelper::UnLock();
}

void AdPromotionWindow::Buy() {
  // The offer was granted or cleared while the window stood open, so there is nothing left to buy.
  if (!GameData::AdPromotionInfo()) {
    Hide();
    return;
  }
  if (mProductId.empty()) {
    Warn("the offer has no store product; nothing is bought");
    return;
  }
  // The offer the purchase is for, should the window be gone when it ends.
  const Row row = OfferRow();
  // The result of GrantOffer is not needed in this handler: it tells a window how to close, and
  // here no window is left.
  PayPromotion(*this, mProductId, &AdPromotionWindow::OnBuyEnd, [row](const Msg::BuyIapPromotionA&) {
    if (row) GrantOffer(*row, true, nullptr);
  });
}

// The input lock is released first, for each outcome. A missing answer or a refusal leaves the
// offer and the window as they are, so the player can try again.
void AdPromotionWindow::OnBuyEnd(const Msg::BuyIapPromotionA* answer) {
  UIHelper::UnLock();
  if (!answer || answer->rlt() != Msg::BuyIapPromotionA::Success) return;
  if (const Row row = OfferRow()) {
    if (GrantOffer(*row, true, mReward.get())) mNeedGuide = true;
  } else {
    // With no row there are no rewards to read; the offer is still cleared and announced, in the
    // same order as in GrantOffer.
    GameData::AdPromotionInfo().reset();
    MainContainer::Instance().Bus().Publish<RefreshAdPromotionEvent>();
  }
  Hide();
}

}  // namespace XGame
