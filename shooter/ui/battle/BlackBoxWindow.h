#pragma once
// The blind box of a level: one closed card per `black_box` row, each holding a reward drawn
// when the box is shown. The first card opens for free, every further one after a rewarded ad;
// an opening draws one of the rewards still in the box by weight (whatever card was tapped),
// takes it out, claims it from the main server and turns the card. Hiding answers the HUD
// manager with BattleUIEvent{BlackBox}, also when nothing was opened. Opened without data.
// The rewards are drawn on this client: the server must check what it is asked to grant.
// Main thread only.
//
//   UIHelper::ShowWindow<BlackBoxWindow>();

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/List.h"
#include "shooter/config/economy/MysteryBox.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Transition;
}

namespace XGame {

class BlackBoxWindow : public WindowBase {
 public:
  engine::ui::Ptr<engine::ui::List> mList;
  engine::ui::Transition* mAnim = nullptr;
  engine::ui::Controller* mMainCardState = nullptr;
  engine::ui::Controller* mMainCardQuality = nullptr;
  engine::ui::Ptr<engine::ui::Component> mMainCard;
  std::vector<BlackBoxRewardData> mDatas;  // the rewards still in the box
  std::vector<std::int32_t> mMemberIds;    // the owned chicks, when the window was made
  std::vector<engine::ui::Ptr<engine::ui::Component>> mItems;

  // The position in mDatas of the reward an opening takes: the only one left, else drawn by
  // `rate`; none for an empty box or one whose rates are all 0 (logged).
  std::optional<std::size_t> RandomD() const;
  // Reward d on card `index` and on the large card.
  void PlayAnim(const BlackBoxRewardData& d, bool isAd, int index);
  // Card `index` opened for free (ad false) or after an ad.
  void Open(int index, bool ad);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override { HideImmediately(); }

 private:
  void Deal();
};

}  // namespace XGame
