#pragma once
// Two small windows, each modal and full screen:
//   GiftWindow        ("Menu"/"GiftWindow") the home gift: while gifts of the cycle are left
//                     (the player's `curGiftIndex` below the rows of `homegift`) "Btn" is
//                     enabled and reads "立即领取\n{left}/{all}"; once all are taken it is
//                     disabled and "remianingTime" counts down to `nextGiftTime`, when the
//                     cycle starts again. The button plays a rewarded ad and grants nothing:
//                     the gift is received on the shop page. "CloseBtn" hides the window.
//   GetResPackWindow  ("Shop"/"GetResPackWindow") the resources of an opened resource box
//                     (data: Msg::OpenResBoxA): one list row per reward; a tap anywhere
//                     adds them to the player's data, gold, gems and energy flying from
//                     their rows, and hides the window.
//
//   UIHelper::ShowWindow<GetResPackWindow>(answer);   // a Msg::OpenResBoxA
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class GiftWindow : public WindowBase {
 public:
  static constexpr const char* kName = "GiftWindow";

  // The button for the player's gift state (handler of UpdateGiftUIEvent).
  void Refresh();
  void AdCallback(XSdkMgr::EAdCallbackType result);

  engine::ui::Ptr<engine::ui::Button> mBtn;
  engine::ui::Ptr<engine::ui::TextField> mGemNum, mGoldNum, mEnergyNum, mRemainingTime;
  engine::ui::Ptr<engine::ui::Image> mGemIcon, mGoldIcon, mEnergyIcon;
  std::int32_t mMaxCount = 0;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDisposed() override;

 private:
  void OnUpdate();
  void Detach();

  engine::Connection mRegistration;
};

// One kind of an opened box: the row's icon (where its fly-in starts) and the amount.
struct GetResPackWindowItem {
  std::weak_ptr<engine::ui::Node> com;
  std::int32_t num = 0;
};

class GetResPackWindow : public WindowBase {
 public:
  static constexpr const char* kName = "GetResPackWindow";

  void OnClick();

  // Per resource kind (Msg::GameResType) the sum of its rewards.
  std::map<std::int32_t, GetResPackWindowItem> mDatas;
  engine::ui::Ptr<engine::ui::List> mList;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDisposed() override;
};

}  // namespace XGame
