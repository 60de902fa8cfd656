/*
 * Sells the ad-free time and the subscription, and makes the offer windows reachable by name. Each
 * sale follows one path: the product id comes from a config row, a price poll titles the button,
 * PayPromotion takes the input lock and pays, and the window's OnBuyEnd releases the lock and
 * applies the answer. The two Apply functions write the new end time and announce it; they are
 * also handed to PayPromotion, so a confirmed purchase counts even if its window is gone. The
 * subscription button follows that announcement as well as each show.
 */
#include "shooter/ui/progression/offers/OfferWindows.h"

#include <any>
#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/StorePrice.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/offers/AdPromotionWindow.h"
#include "shooter/ui/progression/offers/GiftWindows.h"
#include "shooter/ui/progression/offers/OfferPurchase.h"
#include "shooter/ui/roster/RosterModels.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// A missing parent or child is passed over silently. Set is used, so the action is the node's one
// handler and not an addition to others.
void OnClick(ui::Component* from, const char* name, std::function<void()> action) {
  if (const auto node = from ? from->GetChild(name) : nullptr) node->onClick().Set(std::move(action));
}

// The store product of an `iap_config` row; empty (the store's line logged) without the row.
std::string ProductOf(int row) {
  const auto product = RowById<Config::iap_config>(row);
  return product ? product->product_id_android() : std::string();
}

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// The ad-free end of a confirmed purchase, and its announcement.
void ApplyAdVip(const Msg::BuyIapPromotionA& answer) {
  // The answer's number is taken as a span from now, not as a point in time. Nothing here touches
  // a window, which is what lets the function run after the window has been disposed.
  if (UserDataModel* user = User()) user->adVipEndTime = ServerTime::FromNow(answer.advipendtime());
  MainContainer::Instance().Bus().Publish<RefreshAdVipState>();
}

void ApplySubscription(const Msg::BuyIapPromotionA& answer) {
  // Works as ApplyAdVip does, for the subscription's end. The event goes out after the write, so
  // its handlers read the new end time.
  if (UserDataModel* user = User()) user->subscriptionEndTime = ServerTime::FromNow(answer.subscriptionendtime());
  MainContainer::Instance().Bus().Publish<RefreshSubscriptionState>();
}

// The button's price poll over `product`: its title "key" with the price once known. No
// poll, the button disabled, without a product.
engine::RoutineHandle PricePoll(const std::shared_ptr<ui::Node>& seller, const ui::Ptr<ui::Button>& button,
                                const std::string& product, const char* key) {
  // Returning an empty handle means IsRunning and Stop can still be used by the callers without a
  // special case.
  if (product.empty()) {
    if (button) button->SetEnabled(false);
    return {};
  }
  // The poll may outlast the button, so it is held weakly. The key is captured as a bare pointer
  // and read only when a price arrives: pass a string literal, never the text of a temporary
  // string.
  std::weak_ptr<ui::Button> weak = button;
  return engine::StartRoutine(PollIapPrice(seller, button, product, [weak, key](const std::string& price) {
    if (const auto btn = weak.lock()) btn->SetTitle(LanguagesTool::GetString(key, {price}));
  }));
}

}  // namespace

// --- AdVipWindow

void AdVipWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Shop", "AdVipWindow");
  if (!content) return;
  OnClick(content, "CloseBtn", [this] { Hide(); });
  mBtn1 = content->GetChild<ui::Button>("Btn1");
  mBtn2 = content->GetChild<ui::Button>("Btn2");
  if (mBtn1) {
    // Clears whatever title the layout carries, so no placeholder is shown as a price before the
    // poll answers.
    mBtn1->SetTitle("");
    mBtn1->onClick().Set([this] { Buy(1); });
  }
  if (mBtn2) {
    mBtn2->SetTitle("");
    mBtn2->onClick().Set([this] { Buy(2); });
  }
  mProductId1 = ProductOf(kProductRow1);
  mProductId2 = ProductOf(kProductRow2);
  // The handles are kept so that OnDisposed can stop both polls. shared_from_this needs the window
  // to be owned by a shared pointer already, which holds here but would not in a constructor.
  mPoll1 = PricePoll(shared_from_this(), mBtn1, mProductId1, "ad_vip_btn1_text");
  mPoll2 = PricePoll(shared_from_this(), mBtn2, mProductId2, "ad_vip_btn2_text");
}

void AdVipWindow::OnDisposed() {
  mPoll1.Stop();
  mPoll2.Stop();
  WindowBase::OnDisposed();
}

void AdVipWindow::Buy(int type) {
  // Any type other than 1 buys the second variant. The result can be ignored: when PayPromotion
  // returns false it has taken no lock, so none is left to release.
  PayPromotion(*this, type == 1 ? mProductId1 : mProductId2, &AdVipWindow::OnBuyEnd, ApplyAdVip);
}

void AdVipWindow::OnBuyEnd(const Msg::BuyIapPromotionA* answer) {
  // Releasing comes before the checks because a null or refused answer ends the purchase too;
  // returning first would leave the input locked.
  UIHelper::UnLock();
  if (!answer || answer->rlt() != Msg::BuyIapPromotionA::Success) return;
  ApplyAdVip(*answer);
  Hide();
}

// --- SubscriptionWindow

void SubscriptionWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Shop", "SubscriptionWindow");
  if (!content) return;
  mBtn = content->GetChild<ui::Button>("n28");
  if (mBtn) mBtn->onClick().Set([this] { Buy(); });
  OnClick(content, "CloseBtn", [this] {
    // The model is destroyed on closing and built again by the next OnShown. OnDisposed does the
    // same for a window that goes away without this button.
    DestroyHeld(mWrapper);
    Hide();
  });
  const auto benefits = RowById<Config::subscription>(1);
  // Without the benefits row the three texts keep what the layout gives them; the button was bound
  // above and still works.
  if (!benefits) return;
  const auto buff = RowById<Config::buffs>(benefits->buff_id());
  std::string value;
  // The first argument is read only after the size check. Without it the value stays empty and the
  // text is still set, with nothing in the value's place.
  if (buff && buff->args_size() > 0) {
    value = std::to_string(buff->args(0));
  } else {
    engine::Log::Warning("SubscriptionWindow: the buff " + std::to_string(benefits->buff_id()) +
                         " has no first argument");
  }
  UIHelper::SetText(content, "Add1", LanguagesTool::GetString("subscription_item1_value", {value}));
  UIHelper::SetText(content, "Add2", "+" + std::to_string(benefits->add_bp_exp()));
  UIHelper::SetText(content, "Add3", "+" + std::to_string(benefits->add_equipment_drop_rate()));
}

void SubscriptionWindow::OnShown() {
  ui::Component* content = contentPane();
  auto graph = content ? content->GetChild<ui::Graph>("n36") : nullptr;
  ShowInGraph(mWrapper, graph.get(), UIHelper::GetChickenModelWithWing(1, 1), {0, 210, 0}, 200);
  // Subscribing comes before the first check, and the old connection is dropped so that a second
  // show does not handle the event twice.
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<RefreshSubscriptionState>(
      [this](RefreshSubscriptionState&) { CheckSubscriptionState(); });
  CheckSubscriptionState();
}

void SubscriptionWindow::OnHide() { mRegistration.Disconnect(); }

void SubscriptionWindow::OnDisposed() {
  mRegistration.Disconnect();
  mPoll.Stop();
  DestroyHeld(mWrapper);
  WindowBase::OnDisposed();
}

engine::GameObject* SubscriptionWindow::model() const { return mWrapper ? mWrapper->target() : nullptr; }

void SubscriptionWindow::CheckSubscriptionState() {
  if (!mBtn) return;
  // An id below 1 means no subscription effect is active. Buy tests the same limit, so the
  // button's text and what a tap does agree.
  if (ModelHelper::SubscriptionBuffId() < 1) {
    mBtn->SetTitle("");
    mProductId = ProductOf(kProductRow);
    CheckPrice();
    return;
  }
  // A poll still running would write the price over the active text.
  mPoll.Stop();
  // The button may still be disabled from the time without a price or product, so it is enabled
  // again for the active text.
  mBtn->SetEnabled(true);
  mBtn->SetTitle(LanguagesTool::GetString("subscription_actived_text"));
}

void SubscriptionWindow::CheckPrice() {
  if (mPoll.IsRunning()) return;  // the running poll ends with the latest price
  mPoll = PricePoll(shared_from_this(), mBtn, mProductId, "subscription_btn_text");
}

void SubscriptionWindow::Buy() {
  // While the subscription runs the button only shows it.
  if (ModelHelper::SubscriptionBuffId() >= 1) return;
  // Stops before PayPromotion, so that an empty product neither takes the lock nor reaches the
  // store.
  if (mProductId.empty()) return;
  PayPromotion(*this, mProductId, &SubscriptionWindow::OnBuyEnd, ApplySubscription);
}

void SubscriptionWindow::OnBuyEnd(const Msg::BuyIapPromotionA* answer) {
  UIHelper::UnLock();
  if (!answer || answer->rlt() != Msg::BuyIapPromotionA::Success) return;
  // The event published in here reaches CheckSubscriptionState while the window is shown, and that
  // is what switches the button to its active text.
  ApplySubscription(*answer);
}

// --- Binding

void BindOfferScreens() {
  UiNeighbours::openAdVipWindow.Bind([] { UIHelper::ShowWindow<AdVipWindow>(); });
  // The earlier binding must be read before Bind replaces it. Read afterwards, it would be this
  // same function, and an unknown name would call itself without end.
  auto windows = UiNeighbours::showWindow.call();
  // Names are compared exactly. The data is moved only inside the branch that is taken, so a name
  // not handled here passes it on intact.
  UiNeighbours::showWindow.Bind([windows](const std::string& window, std::any data) {
    if (window == "AdVipWindow") {
      UIHelper::ShowWindow<AdVipWindow>(std::move(data));
    } else if (window == "SubscriptionWindow") {
      UIHelper::ShowWindow<SubscriptionWindow>(std::move(data));
    } else if (window == "AdPromotionWindow") {
      UIHelper::ShowWindow<AdPromotionWindow>(std::move(data));
    } else if (window == "GiftWindow") {
      UIHelper::ShowWindow<GiftWindow>(std::move(data));
    } else if (window == "GetResPackWindow") {
      UIHelper::ShowWindow<GetResPackWindow>(std::move(data));
    } else if (windows) {
      windows(window, std::move(data));
    } else {
      engine::Log::Warning("UiNeighbours: no window " + window + " is bound; nothing opens");
    }
  });
}

}  // namespace XGame
