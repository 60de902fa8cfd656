#pragma once
// The battle-pass page ("BattlePass"/"BattlePassUI"): the season's steps, each with a free
// and a pass reward, between a header row and the final reward's row; receiving a reward and
// buying the rest of the current level's score are main-server requests under the input lock.
//
//   UIFormBattlePass::Open();   // made under the lobby's OtherPanel and shown
//
// The page draws from GameData::BPInfo and the `battle_pass` rows of its season and redraws
// on every RefreshBpStateEvent while shown; the season countdown is rewritten each frame.
// Nothing is changed locally before the server said so. A reward whose skin the player owns
// is shown and paid as gems: the row's amount times the skin's `gem` (the page's copy of the
// row is rewritten; the loaded table stays as it was). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/List.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/core/data/EventData.h"  // UIFormBattlePassItemData
#include "shooter/ui/framework/UIFormBase.h"

namespace XGame {

class BpLvCom;

class UIFormBattlePass : public UIFormBase {
 public:
  static constexpr const char* kPackage = "BattlePass";
  static constexpr const char* kComponent = "BattlePassUI";

  ~UIFormBattlePass() override;

  // Makes the page under the lobby's OtherPanel (the UI root without a lobby) and shows it;
  // the page, or none when its component is missing.
  static UIFormBattlePass* Open();

  // Button sound, then the pass offer.
  static void ShowVipWindow();
  void Refresh();
  void RefreshList();
  void RenderListItem(int index, engine::ui::Node* item);
  void InitItem(engine::ui::Component* cell, const Config::battle_pass_Record& rd, int index, bool waitReceive,
                bool isVip);
  void CheckBpGuide(engine::ui::Component* cell, bool canReceive);
  void ScrollToInit();
  engine::Routine BuyScoreAsync(std::int64_t needGem);
  // `index` the step from 1, or -1 for the final reward; `from` where the reward flies from.
  engine::Routine ReceiveRewardAsync(std::int32_t index, bool isVip, std::weak_ptr<engine::ui::Node> from);
  // The per-frame countdown.
  void OnUpdate();

  std::vector<UIFormBattlePassItemData> mDatas;
  engine::ui::Ptr<engine::ui::Component> mHand;
  std::shared_ptr<BpLvCom> mLvCom;
  engine::ui::Ptr<engine::ui::List> mList;
  // The row the list was last scrolled to.
  int mScrollRow = -1;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  // The row state of step i (from 0), 0 to 3.
  static int StepState(int i);
  void OpenScorePrompt(std::int64_t needGem);
  void RemoveHand();
  void Detach();

  std::shared_ptr<engine::ui::TextField> mSeason;
  std::shared_ptr<engine::ui::TextField> mEndTime;
  engine::Connection mRefreshRegistration;
  bool mNoPassLogged = false;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace XGame
