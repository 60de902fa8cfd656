#pragma once
// The progression reward windows of package "Menu".
//
// LevelRewardWindow ("LevelRewardWindow", modal, shown and hidden at once): one LvRewardItem
// per `level_achievement` row, highest id on top, built once; while shown the lobby's pages
// and tabs are hidden. At the end of the showing frame the list scrolls (animated) so that
// the next reward to receive, or with a skin id as data the first row giving that skin,
// meets the view's lower edge (CalPer). After a claim the next item is checked again and
// the list scrolls there 0.6 s later when it is not there already.
//
// LvRewardItem (bound to "ui://Menu/LvRewardItem"): a row's two resources ("n21") or what it
// unlocks ("n22", "n20"), its state (0 chapter not done, 1 an earlier reward unreceived, 2
// receivable, 3 received) and progress. Only a receivable item claims; the others answer
// with the error sound ("receive_next_err" in state 1).
//
// LvUpWindow ("LvUpWindow"): the oldest level-up not yet shown, its buffs and rewards; "Btn"
// reports it as seen and, once the server has accepted the report, flies the rewards in and
// hides half a second later; a report refused or unanswered leaves the level-up pending,
// shows the data-error tip and hides.
//
// LvUnLockWindow ("LvUnlockWindow", hidden at once): the chick or captain the current
// chapter unlocks; "Btn" claims it and hides.
//
// The level-up and unlock windows send ToNextPopEnvent when they hide. Every request runs
// under the input lock, released on every path; nothing is applied from a refused or
// missing answer. Main thread only.
//
//   UIHelper::ShowWindow<LevelRewardWindow>(std::int32_t{31});   // scrolled to skin 31's row

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

// One reward of an achievement: where it flies from (none), its amount and its GameResType
// (17: a skin whose id is `num`).
struct LvRewardData {
  std::shared_ptr<engine::ui::Node> icon;
  std::int32_t num = 0;
  std::int32_t type = 0;
};

class LvRewardItem : public engine::ui::Component {
 public:
  static constexpr std::int32_t kSkin = 17;
  static constexpr std::int32_t kSystemWithHelp = 9;

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  void Dispose() override;
  void InitInfo(const std::shared_ptr<const Config::level_achievement_Record>& row);
  void CheckState();
  engine::Routine ReceiveAsync();

  std::int32_t mId = 0;
  std::shared_ptr<const Config::level_achievement_Record> mRd;
  std::vector<LvRewardData> mRewards;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mRewardType = nullptr;
  engine::ui::Controller* mIsCur = nullptr;
  std::shared_ptr<engine::ui::Image> mProgress;

 private:
  void OnClick();
};

class LevelRewardWindow : public WindowBase {
 public:
  static constexpr float kItemHeight = 643;
  static constexpr float kScrollDelay = 0.6f;

  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<LvRewardItem>> mItems;

  // The scroll fraction at which k items from the top end at the view's lower edge; 0 when
  // that is not below the view's start or the content does not exceed the view.
  float CalPer(int k) const;
  engine::Routine WaitAsync();
  engine::Routine OnReceiveLvRewardAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::Connection mRegistration;
};

class LvUpWindow : public WindowBase {
 public:
  static constexpr float kHideDelay = 0.5f;

  std::int32_t mLv = 0;
  std::int32_t mRewardGold = 0, mRewardGem = 0, mRewardEnergy = 0;
  // The reward icons by GameResType (1 gold, 2 gems, 5 energy), in that order.
  std::map<std::int32_t, std::shared_ptr<engine::ui::Node>> mIcons;

  engine::Routine OkAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  std::shared_ptr<engine::ui::List> mBuffs, mRewardList;
};

class LvUnLockWindow : public WindowBase {
 public:
  static constexpr std::int32_t kChick = 10;

  std::shared_ptr<const Config::level_config_Record> mRd;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

  engine::Routine ReceiveAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
