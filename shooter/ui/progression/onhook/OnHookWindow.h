#pragma once
// The idle rewards ("Menu"/"OnHookWindow"), opened by the lobby without data: what the main
// server has gathered since the idle start, the gold rate per minute and the idle time so far
// (capped by `onhook_reward_max`). The rewards are asked for at each showing and again every
// 60 idle seconds (one request at a time, none after a successful claim until the next
// showing); a request that got no answer leaves the list as it was. A claim is allowed
// `onhook_recieve_cd` seconds after the idle start ("state" 0, else 1 with the cooldown
// left), plainly ("ReceiveBtn") or after a rewarded ad ("AdBtn") for the multiplied amount.
// "CloseBtn" hides the window in either state. Main thread only.
//
//   UIHelper::ShowWindow<OnHookWindow>();

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class OnHookWindow : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;
  std::shared_ptr<engine::ui::TextField> mGoldText;
  std::shared_ptr<engine::ui::TextField> mOnHookeTime;
  engine::ui::Controller* mState = nullptr;
  int mCurGoneTime = 0;
  std::shared_ptr<engine::ui::TextField> mReceiveRemaining;
  std::map<std::int32_t, std::shared_ptr<engine::ui::Component>> mItems;
  bool mWait = false;

  // The per-frame step while shown.
  void OnUpdate();
  // The ad's outcome.
  void OnAdEnd(XSdkMgr::EAdCallbackType result);
  bool refreshing() const { return mRefreshing; }

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void SetOnHookTime();
  void CheckBtnState();
  void GetItems();
  static engine::Routine GetItemsAsync(std::weak_ptr<engine::ui::Node> self);
  static engine::Routine ReceiveAsync(std::weak_ptr<engine::ui::Node> self, bool ad);
  void Detach();

  engine::Connection mUpdateRegistration;
  bool mRefreshing = false;
};

}  // namespace XGame
