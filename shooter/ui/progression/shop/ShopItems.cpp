/*
 * Finds the designed parts of the shop's items, turns taps into sounds and callbacks, and carries
 * a gem offer from its price to its gems. The gift and pack items hold a state number set from
 * outside, and their click handlers read it to choose between the error sound and the callback. A
 * gem offer works by itself: Init finds its store product and starts the price poll, Buy hands the
 * purchase to PayPromotion, and OnBuyEnd releases the input and applies the answer. The ad-free
 * item takes its state from the user's end time, compared with the server's clock.
 */
#include "shooter/ui/progression/shop/ShopItems.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/SubscriptionItem.h"
#include "shooter/ui/framework/StorePrice.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/offers/OfferPurchase.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

void SetText(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  if (field) field->SetText(text);
}

}  // namespace

// --- FreeGemItem

void FreeGemItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Component::ConstructFromDesign(design);
  mGemNum = GetChild<ui::TextField>("n8");
  mStateControl = GetController("state");
  if (auto btn = GetChild<ui::Component>("n15")) {
    mBtnTopText = btn->GetChild<ui::TextField>("TopText");
    mBtnBottomText = btn->GetChild<ui::TextField>("BottomText");
    btn->onClick().Set([this] { OnClick(); });
  }
}

// The number is kept beside the controller, so OnClick decides correctly even when the design has
// no "state" controller.
void FreeGemItem::State(std::int32_t state) {
  mState = state;
  if (mStateControl) mStateControl->SetSelectedIndex(state);
}

void FreeGemItem::OnClick() {
  if (mState == 2 || mState == 3) {
    SoundHelper::PlayErrSound();
    return;
  }
  SoundHelper::PlayBtnOnSound();
  if (mOnclickListener) mOnclickListener(mState == 1);
}

// --- ShopGemItem

void ShopGemItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Component::ConstructFromDesign(design);
  mTitle = GetChild<ui::TextField>("title");
  mNum = GetChild<ui::TextField>("num");
  mIcon = GetChild<ui::Loader>("icon");
  mBtn = GetChild<ui::Button>("Btn");
  mHotTag = GetChild("n8");
  if (mBtn) mCostText = mBtn->GetChild<ui::TextField>("title");
}

// Fills the offer from its row and can run again on a reused item: the click handler is replaced
// rather than added, and a poll that is still running is not started twice.
void ShopGemItem::Init(const Config::shop_gem::Record& row) {
  if (mIcon) mIcon->SetUrl(UIUrlHelper::ShopGemIcon(row.id()));
  if (mHotTag) mHotTag->SetVisible(row.show_hot() == 1);
  mId = std::to_string(row.id());
  std::shared_ptr<const Config::iap_config::Record> product;
  // A lookup that throws is logged and leaves `product` null, so it ends in the same disabled
  // offer as a row that is not there.
  try {
    product = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::iap_config>(), row.iap_id());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  mProductId = product ? product->product_id_android() : std::string();
  SetText(mTitle, UIHelper::GetText("shop_gem_title" + mId));
  SetText(mNum, std::to_string(row.num()));
  // Emptied before the check below, which starts a poll only while no price is shown.
  SetText(mCostText, "");
  if (mBtn) {
    mBtn->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      Buy();
    });
  }
  if (!product) {
    // No product to price or buy: the offer stays disabled.
    mPoll.Stop();
    if (mBtn) mBtn->SetEnabled(false);
    return;
  }
  // The price callback writes to mCostText without a check, so no poll starts unless that field
  // exists. The poll gets a weak reference and does not keep the item alive.
  if (!mPoll.IsRunning() && mCostText && mCostText->text().empty()) {
    mPoll = engine::StartRoutine(PollIapPrice(weak_from_this(), mBtn, mProductId, [this](const std::string& price) {
      mCostText->SetText(price);
    }));
  }
}

void ShopGemItem::Buy() {
  PayPromotion(
      *this, mProductId, &ShopGemItem::OnBuyEnd,
      [](const Msg::BuyGemA& answer) {
        // The page went while the purchase ran: the gems still count.
        Gains gains(answer.rlt() == Msg::BuyGemA::Success, "ShopGemItem: the purchase");
        // No node is given to fly from, because the item's icon may be gone along with the page.
        if (ModelHelper::GetUserData()) gains.Total(Msg::GR_Gem, answer.gem());
      },
      "ShopGemItem");
}

void ShopGemItem::OnBuyEnd(const Msg::BuyGemA* answer) {
  // Released before any return, so a purchase that ends without an answer also gives the input
  // back.
  UIHelper::UnLock();
  if (!answer) return;
  // An unknown result is only logged here; it differs from Success, so the Gains below is built as
  // failed.
  if (!Msg::BuyGemA::Rlt_IsValid(answer->rlt())) {
    engine::Log::Warning("ShopGemItem: a gem purchase answered with the unknown result " +
                         std::to_string(static_cast<int>(answer->rlt())));
  }
  if (!ModelHelper::GetUserData()) return;
  Gains gains(answer->rlt() == Msg::BuyGemA::Success, "ShopGemItem: the purchase");
  gains.Total(Msg::GR_Gem, answer->gem(), mIcon.get());
}

void ShopGemItem::OnDisposed() {
  // Stopped before the base class disposes the item, since the price callback writes through
  // `this`.
  mPoll.Stop();
  Component::OnDisposed();
}

// --- ShopPackItem

void ShopPackItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Component::ConstructFromDesign(design);
  mRemainingTime = GetChild<ui::TextField>("des");
  mBtn = GetChild<ui::Button>("Btn");
  // Without the button its cost fields and controller stay null; the setters check each of them,
  // so the page can still call them.
  if (!mBtn) return;
  mCostText = mBtn->GetChild<ui::TextField>("costValue");
  mCostIcon = mBtn->GetChild<ui::Loader>("costIcon");
  mBtnState = mBtn->GetController("state");
  mBtn->onClick().Set([this] { OnClick(); });
}

void ShopPackItem::State(std::int32_t state) {
  mState = state;
  if (mBtnState) mBtnState->SetSelectedIndex(state);
  if (mRemainingTime) mRemainingTime->SetVisible(state != 0 && state != 4);
}

void ShopPackItem::SetCost(const std::string& cost) { SetText(mCostText, cost); }

void ShopPackItem::SetCostIcon(const std::string& url) {
  if (mCostIcon) mCostIcon->SetUrl(url);
}

void ShopPackItem::SetRemainigTime(const std::string& time) { SetText(mRemainingTime, time); }

void ShopPackItem::OnClick() {
  if (mState == 3) {
    SoundHelper::PlayErrSound();
    return;
  }
  SoundHelper::PlayBtnOnSound();
  // States 0, 1 and 2 give methods 3, 2 and 1. State 4 is named separately because 3 - 4 would
  // give -1, while it is a free opening like state 0.
  if (mOnclickListener) mOnclickListener(mState == 4 ? 3 : 3 - mState);
}

// --- AdVipItem

void AdVipItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  mState = GetController("state");
  mTime = GetChild<ui::TextField>("Time");
  onClick().Add({this, "ad vip"}, [this] { OnClick(); });
}

// The state lives in the controller alone. A design without one reads as 0, so a tap then opens
// the window.
std::int32_t AdVipItem::State() const { return mState ? mState->selectedIndex() : 0; }

void AdVipItem::State(std::int32_t state) {
  if (mState) mState->SetSelectedIndex(state);
}

namespace {
// The order matters: the user, then the optional end time, are checked before the time is read. An
// end time equal to now counts as over.
bool AdVipRunning(const UserDataModel* user) {
  return user && user->adVipEndTime && *user->adVipEndTime > ServerTime::Now();
}
}  // namespace

void AdVipItem::CheckState() { State(AdVipRunning(ModelHelper::GetUserData()) ? 1 : 0); }

void AdVipItem::SetTime() {
  const UserDataModel* user = ModelHelper::GetUserData();
  if (!AdVipRunning(user)) {
    State(0);
    // No running countdown shows -1, so the text is written at once when a new ad-free time
    // starts, even at the second last shown.
    mShownSeconds = -1;
    return;
  }
  const std::int32_t seconds = TimeHelper::GetNowTimeSpanSec(user->adVipEndTime);
  // Cheap enough to call every frame: from 59.9 s down to 59.1 s the whole seconds stay the same,
  // and the text is not formatted again.
  if (seconds == mShownSeconds) return;
  mShownSeconds = seconds;
  SetText(mTime, TimeHelper::GetVipEndTime(user->adVipEndTime));
}

void AdVipItem::OnClick() {
  if (State() == 1) return;
  SoundHelper::PlayBtnOnSound();
  UiNeighbours::openAdVipWindow();
}

// --- Binding

void BindShopItems() {
  ui::ObjectFactory::SetExtension<FreeGemItem>("ui://Shop/FreeGemItem");
  ui::ObjectFactory::SetExtension<ShopGemItem>("ui://Shop/ShopGemItem");
  ui::ObjectFactory::SetExtension<ShopPackItem>("ui://Shop/ShopPackItem");
  ui::ObjectFactory::SetExtension<AdVipItem>("ui://Shop/AdVipItem");
  ui::ObjectFactory::SetExtension<SubscriptionItem>("ui://Shop/SubscriptionItem");
}

}  // namespace XGame
