#pragma once
// The lobby's daily windows of package "Menu".
//
// SignWindow ("SignWindow"): the seven days of the `Sign` table in cells "Item1" to "Item7"
// ("c1": 0 later, 1 next, 2 claimed). "Btn" claims the next day while `nextNewSignTime` has
// come and fewer than seven are claimed; while a wait runs its time text counts down each
// frame, and when it ends the window redraws. "CloseBtn" hides the window; hiding sends
// ToNextPopEnvent.
//
// AddEnergyWindow ("AddEnergyWindow"): buys `tiligoumai` energy for `tilijiage` gems
// ("GoldBtn") or grants energy for a rewarded ad ("AdBtn", `guanggaotili` by the grants used
// today, read within the list); with no grants left the ad button counts down to the daily
// restore, which the open window applies itself. After a grant the energy flies in and the
// window closes a second later, ignoring taps meanwhile. "CloseBtn" hides it.
//
// Requests run under the input lock, released on every path; nothing but the gem total of
// an answer that arrived is applied from a refused answer. Main thread only.

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class CommonButton;

class SignWindow : public WindowBase {
 public:
  static constexpr int kDays = 7;
  static constexpr int kChick = 10;
  static constexpr int kCaptain = 13;

  std::vector<std::shared_ptr<engine::ui::Component>> mItems;
  std::shared_ptr<CommonButton> mBtn;
  bool mIsRemaining = false;

  void Refresh();
  engine::Routine IReceiveAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void OnUpdate();
  engine::Connection mRegistration;
};

class AddEnergyWindow : public WindowBase {
 public:
  static constexpr int kCloseMs = 1000;
  static constexpr int kLastGrant = 5;

  std::shared_ptr<engine::ui::TextField> mAdRemaining;
  std::shared_ptr<engine::ui::Node> mBuyIcon, mAdIcon;
  std::shared_ptr<CommonButton> mAdBtn;
  bool mClosing = false;

  void Refresh();
  engine::Routine BuyEnergyAsync();
  engine::Routine AdEnergyAsync();
  engine::Routine WaitHideAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void OnUpdate();
  engine::Connection mRegistration;
};

}  // namespace XGame
