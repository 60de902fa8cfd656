#pragma once
// The ad promotion ("Menu"/"AdPromotionWindow", modal and full screen): the player's current
// offer (GameData::AdPromotionInfo, a `shouyingli` row), earned with a number of rewarded
// ads or bought in the store, whose reward is a captain or an item, with an optional second
// item, and which may be limited in time. Every element is under "n20".
//
// Each show draws the offer (title, condition line, ads left, reward pictures and
// description, value multiplier, countdown of a time-limited offer updated every frame),
// builds a captain's model in "n37"/"n5" and plays "t1", during which the ad and receive
// buttons ignore taps; once "t1" has played the start-up queue's check is cleared. A
// purchase offer also tells the main server it was shown and asks the store for its price
// (one poll per window, reused by later shows). "AdBtn" runs a rewarded ad, then the main
// server counts it; "Btn" receives the offer and "BuyBtn" buys it: the reward is granted (a
// captain opens the captain window), the offer is gone and the window hides. Hiding moves
// the start-up queue on, unless the captain just granted is the one whose captain-change
// guide follows (that guide's end moves it on).
//
//   UIHelper::ShowWindow<AdPromotionWindow>();
//
// Requests and purchases run under the input lock; nothing is applied from an answer that
// did not arrive. An offer without its row, or a purchase offer without its product, is
// logged and shows what it can. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Transition;
}

namespace XGame {

class AdPromotionWindow : public WindowBase {
 public:
  static constexpr std::int32_t kCaptainReward = 13;  // GrUnlockLeader
  static constexpr float kModelScaleSeconds = 0.13f;
  static constexpr const char* kName = "AdPromotionWindow";

  void Buy();
  void OnBuyEnd(const Msg::BuyIapPromotionA* answer);
  engine::Routine WatchAdAsync();
  engine::Routine ReceiveAsync();
  void RefreshAdTimes();
  bool polling() const { return mPoll.IsRunning(); }
  engine::GameObject* model() const { return mModel3D.get(); }

  engine::ui::Ptr<engine::ui::Component> mPanel;  // "n20"
  engine::ui::Ptr<engine::ui::TextField> mTitle, mCondition, mRemainingTime, mRateText;
  engine::ui::Ptr<engine::ui::Component> mRewardDes;  // "n35"
  engine::ui::Ptr<engine::ui::Button> mBuyBtn;
  engine::ui::Ptr<engine::ui::Component> mReward;  // "n37"
  engine::ui::Ptr<engine::ui::Graph> mHold;        // "n37"/"n5"
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mMainRewardType = nullptr;
  engine::ui::Controller* mSubRewardType = nullptr;
  engine::ui::Controller* mShowRate = nullptr;
  engine::ui::Controller* mType = nullptr;
  bool mAnimationing = false;
  bool mNeedGuide = false;
  std::string mProductId;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
  void OnDisposed() override;

 private:
  using Row = std::shared_ptr<const Config::shouyingli_Record>;
  // The current offer's row; null (logged) without an offer or its row.
  Row OfferRow() const;
  void ShowOffer(const Row& row);
  void ShowCaptain(std::int32_t id);
  void ShowRemainingTime();
  void StopCountdown();
  void DestroyModel();
  // The reward of the row, with the statistics of a purchase.
  void Grant(const Config::shouyingli_Record& row, bool bought);

  engine::Ref<engine::GameObject> mModel3D;
  engine::RoutineHandle mPoll;
  bool mCountdown = false;
};

}  // namespace XGame
