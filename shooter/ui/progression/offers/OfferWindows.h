#pragma once
// The store windows of the timed perks, each modal and full screen, of package "Shop":
//   AdVipWindow         ("AdVipWindow") the ad-free time in two variants, the store products
//                       of `iap_config` rows 9 ("Btn1") and 10 ("Btn2"); each button stays
//                       disabled with an empty title until the store gives its price, asked
//                       for once a second, then reads "ad_vip_btn1_text" / "ad_vip_btn2_text"
//                       with it. A confirmed purchase sets the ad-free end, sends
//                       RefreshAdVipState and hides the window.
//   SubscriptionWindow  ("SubscriptionWindow") the subscription, product `iap_config` row 8,
//                       with the benefits of `subscription` row 1 and chick 1 wearing the
//                       wings. While no subscription (and no bought pass) runs, "n28" offers
//                       the purchase with its price ("subscription_btn_text"); otherwise it
//                       reads "subscription_actived_text" and does nothing. A confirmed
//                       purchase sets the subscription end and sends
//                       RefreshSubscriptionState; the window stays.
//
//   UIHelper::ShowWindow<AdVipWindow>();
//
// Each window asks for its prices with one poll per product, made once and stopped when the
// window is disposed. A purchase runs under the input lock, which its payment callback
// releases; an unconfirmed one changes nothing and shows no tip. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class AdVipWindow : public WindowBase {
 public:
  static constexpr int kProductRow1 = 9;
  static constexpr int kProductRow2 = 10;

  // Buys variant 1 or 2.
  void Buy(int type);
  // The purchase's end: the main server's answer, or null.
  void OnBuyEnd(const Msg::BuyIapPromotionA* answer);
  bool polling() const { return mPoll1.IsRunning() || mPoll2.IsRunning(); }

  std::string mProductId1, mProductId2;
  engine::ui::Ptr<engine::ui::Button> mBtn1, mBtn2;

 protected:
  void OnInit() override;
  void OnDisposed() override;

 private:
  engine::RoutineHandle mPoll1, mPoll2;
};

class SubscriptionWindow : public WindowBase {
 public:
  static constexpr int kProductRow = 8;

  // The button for the subscription state (handler of RefreshSubscriptionState).
  void CheckSubscriptionState();
  void OnBuyEnd(const Msg::BuyIapPromotionA* answer);
  bool polling() const { return mPoll.IsRunning(); }
  engine::GameObject* model() const;

  std::string mProductId;
  engine::ui::Ptr<engine::ui::Button> mBtn;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDisposed() override;

 private:
  void Buy();
  void CheckPrice();

  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::RoutineHandle mPoll;
  engine::Connection mRegistration;
};

// Binds the offer windows to their openers: the shop's ad-free entry and the windows opened
// by class name ("AdVipWindow", "SubscriptionWindow", "AdPromotionWindow", "GiftWindow",
// "GetResPackWindow"), handing the other names to the binding already there.
void BindOfferScreens();

}  // namespace XGame
