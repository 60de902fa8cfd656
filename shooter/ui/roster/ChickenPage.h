#pragma once
// The lobby's chick page (page 1, "ChooseRole"/"ChooseChickenUI") and the new-chick window.
//
// UIFormChooseChicken shows every chick of the roster as a card of the grid "List" (in the
// order of the roster store, then empty cards up to the next multiple of 4 plus 4, 5 to 8 of
// them) and, for the selected chick, its model in "Hold", name, description, attack, attack
// rate, level, bond texts and the cost of its next level. "LvUpBtn" and "UnLockBtn" raise or
// unlock the chick through the main server under the input lock; "SkinBtn" opens the skin
// window, "TagBtn1"/"TagBtn2" switch between the attribute and bond tabs, "HelpBtn" shows the
// bond help pop-up ("ChooseRole"/"YokePop") or the bond rules. The quality-button
// animation ("t1" to "t4" on "LvUpBtn"'s "n10" and on each drawn card's "n26", each step
// starting the next at its label "play_next") runs for the life of the page. It redraws on
// ChickenChangeEvent, takes no list drags while a guide shows (ShowGuideEvent) and rebuilds
// the model on RefreshSubscriptionState.
//
//   auto* page = UIFormMgr::Instance().AddUIForm<UIFormChooseChicken>("ChooseRole", "ChooseChickenUI", item, false);
//   page->Show();
//
// Per-level lists are read with bounds (LevelLists.h). A page built over an empty roster
// shows no info panel (logged once). Nothing is applied from a level-up answer that did not
// arrive, and the input lock is released on every path. Main thread only.
//
// GetChickenWindow ("Main"/"GetChickenWindow", full screen and modal, shown and hidden
// without tweens), opened with a chick's config id: its model in "Hold" at (0, 0, 500),
// scale 250, turned (0, 210, 0), standing still; the transitions "t0" and "t1"; "Btn" hides,
// and hiding destroys the model.
//
//   UIHelper::ShowWindow<GetChickenWindow>(std::int32_t{3});

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class List;
class ProgressBar;
class Transition;
}  // namespace engine::ui

namespace XGame {

class UIFormChooseChicken : public UIFormBase {
 public:
  static constexpr const char* kPackage = "ChooseRole";
  static constexpr const char* kComponent = "ChooseChickenUI";

  ~UIFormChooseChicken() override;

  // The chick of the info panel; -1 until one is shown.
  std::int32_t mCurChickId = -1;
  // The skin id of the chick whose model is shown.
  std::int32_t mCurChickQ = -1;
  // What the level-up button spends (gold 0 for an unlock); set on the panel's states 1 and 4.
  std::int32_t mNeedCardNum = 0;
  std::int32_t mNeedGoldNum = 0;
  std::vector<Msg::Member> mList;
  // Card to chick config id, filled as cards are drawn.
  std::map<const engine::ui::Node*, std::int32_t> mItemIds;
  // 1 to 4: the step of the quality-button animation.
  std::int32_t mCurQAnimIndex = 1;
  std::shared_ptr<engine::ui::ObjectWrapper> mModel3D;
  engine::ui::Ptr<engine::ui::Component> mPop;

  // The info panel for chick `id`.
  void ShowChicken(std::int32_t id);
  // mList from the roster, and the cards.
  void RefreshList();
  // The level-up (or unlock) of the shown chick.
  engine::Routine LvUpAsync();

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  void RenderItem(int index, engine::ui::Node* item);
  void BuildModel(std::int32_t id);
  void DestroyModel();
  void PlayQualityAnim();
  void OnTag(int tab);
  void OnHelp();

  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mLookedYoke = nullptr;
  engine::ui::Controller* mShowState = nullptr;
  engine::ui::Transition* mLvUpAnim = nullptr;
  std::shared_ptr<engine::ui::List> mChickList;
  std::shared_ptr<engine::ui::Graph> mHold;
  std::shared_ptr<engine::ui::ProgressBar> mActProgress;
  std::shared_ptr<engine::ui::Component> mLvUpBtn, mUnLockBtn, mSkinBtn;
  bool mYokeUnlocked = false;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

class GetChickenWindow : public WindowBase {
 public:
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
