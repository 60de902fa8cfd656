#pragma once
// The shop page's designed items, bound to their components of the "Shop" package by class
// (BindShopItems): the free gem gift (FreeGemItem), a gem offer of the store (ShopGemItem),
// a pack (ShopPackItem) and the ad-free offer (AdVipItem). The page sets what they show and
// their click callbacks; the items play their own click sounds. Main thread only.
//
//   auto pack = page->GetChild<XGame::ShopPackItem>("ChickenItem");
//   pack->SetBtnOnClick([](int method) { ... });   // 3 free, 2 key, 1 gems
//   pack->State(3);                                // waiting: a tap only plays "Error"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

// The free gem gift. States: 0 claimable without an ad, 1 claimable after an ad, 2 the next
// gift's time has not come, 3 every gift of the cycle is taken. A tap in state 2 or 3 plays
// "Error"; in 0 or 1 it plays "Button_on" and calls the callback with whether an ad comes
// first.
class FreeGemItem : public engine::ui::Component {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::int32_t State() const { return mState; }
  void State(std::int32_t state);

  std::shared_ptr<engine::ui::TextField> mGemNum;         // "n8"
  std::shared_ptr<engine::ui::TextField> mBtnTopText;     // "n15"/"TopText"
  std::shared_ptr<engine::ui::TextField> mBtnBottomText;  // "n15"/"BottomText"
  engine::ui::Controller* mStateControl = nullptr;        // "state"
  std::int32_t mState = 0;
  std::function<void(bool ad)> mOnclickListener;

 private:
  void OnClick();
};

// A gem offer sold through the platform's store. Its buy button stays disabled until the
// store gives the product's price, which the item asks for once a second (one poll per item,
// ended when the item is disposed); an offer whose product has no `iap_config` row stays
// disabled and asks nothing. A purchase runs under the input lock and adds the gems of a
// successful answer, flying from "icon".
class ShopGemItem : public engine::ui::Component {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  // Shows the `shop_gem` row and starts asking for its price.
  void Init(const Config::shop_gem_Record& row);
  void Buy();
  // The end of a purchase: the main server's answer, or null.
  void OnBuyEnd(const Msg::BuyGemA* answer);
  bool polling() const { return mPoll.IsRunning(); }

  std::shared_ptr<engine::ui::TextField> mTitle;     // "title"
  std::shared_ptr<engine::ui::TextField> mNum;       // "num"
  std::shared_ptr<engine::ui::TextField> mCostText;  // the "title" of "Btn": the price
  std::shared_ptr<engine::ui::Loader> mIcon;         // "icon"
  std::shared_ptr<engine::ui::Button> mBtn;          // "Btn"
  engine::ui::NodePtr mHotTag;                       // "n8"
  std::string mProductId;
  std::string mId;

 protected:
  void OnDisposed() override;

 private:
  engine::RoutineHandle mPoll;
};

// A pack. States: 0 free after an ad, 1 opened with a key, 2 bought with gems, 3 waiting for
// the free time, 4 free without an ad. "des" (the countdown) shows in states 1 to 3. A tap
// in state 3 plays "Error"; otherwise "Button_on" and the callback with the method sent to
// the server: 3 in state 4, else 3 - state.
class ShopPackItem : public engine::ui::Component {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::int32_t State() const { return mState; }
  void State(std::int32_t state);
  void SetCost(const std::string& cost);
  void SetCostIcon(const std::string& url);
  void SetRemainigTime(const std::string& time);
  void SetBtnOnClick(std::function<void(std::int32_t method)> callback) { mOnclickListener = std::move(callback); }

  std::shared_ptr<engine::ui::TextField> mRemainingTime;  // "des"
  std::shared_ptr<engine::ui::TextField> mCostText;       // "Btn"/"costValue"
  std::shared_ptr<engine::ui::Loader> mCostIcon;          // "Btn"/"costIcon"
  engine::ui::Controller* mBtnState = nullptr;            // "state" of "Btn"
  std::shared_ptr<engine::ui::Button> mBtn;               // "Btn"
  std::int32_t mState = 0;
  std::function<void(std::int32_t method)> mOnclickListener;

 private:
  void OnClick();
};

// The ad-free offer: "state" 1 while the ad-free time runs (a tap does nothing), else 0 (a
// tap plays "Button_on" and opens AdVipWindow); "Time" the time left.
class AdVipItem : public engine::ui::Button {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::int32_t State() const;
  void State(std::int32_t state);
  // "state" from the ad-free end time.
  void CheckState();
  // The time left, rewritten when its whole seconds change; "state" 0 once the time is over.
  void SetTime();

  engine::ui::Controller* mState = nullptr;       // "state"
  std::shared_ptr<engine::ui::TextField> mTime;   // "Time"

 private:
  void OnClick();
  std::int32_t mShownSeconds = -1;
};

// Binds the item components of the "Shop" package (and its subscription entry) to their
// classes.
void BindShopItems();

}  // namespace XGame
