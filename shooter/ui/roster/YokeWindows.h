#pragma once
// The two bond pop-ups, each opened with an int as its data.
//
// YokeRulesWindow ("Common"/"YokeRulesWindow", full screen and modal) explains bonds: data 0
// the rules, 1 the unlock announcement (which also reports system 9 as unlocked to the main
// server, once: UIHelper::UnlockSystem asks only while 9 is not in hasUnlockSys). Its
// "unlock" page and "n5" text show whether bonds were unlocked when it was first shown.
// Every show marks the rules as seen ("has_looked_yoke"); every hide sets the game's time
// scale back to 1 (the battle HUD stops time before it opens the announcement).
//
// UnLockYokeWindow ("ChooseRole"/"UnLockYokeWindow", full screen and modal) shows every
// chick (the roster's keys 1 up to its count; a missing key reads as not collected) with its
// collected state and the collected count. Data 0 is the static view with its close button;
// data n >= 1 plays the n-th chick's collection, hides 1.5 s after the animation panel's
// "t1" reaches its label "end" and then points the player at the chick page's "TagBtn2"
// with the guide pop-up.
//
//   UIHelper::ShowWindow<YokeRulesWindow>(1);
//   UIHelper::ShowWindow<UnLockYokeWindow>(3);
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class MainGuideWindow;

class YokeRulesWindow : public WindowBase {
 public:
  static constexpr std::int32_t kBondsSystem = 9;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

class UnLockYokeWindow : public WindowBase {
 public:
  static constexpr const char* kGuideText = "了解一下鸡伴的强大吧";
  static constexpr double kCloseDelayMs = 1500;
  // The chick page as its page registry keys it, and its bond tab.
  static constexpr const char* kChickPage = "XGame.UIFormChooseChicken";
  static constexpr const char* kBondTab = "TagBtn2";

  std::shared_ptr<engine::ui::Component> mPanel;
  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<engine::ui::Component>> mItems;
  std::shared_ptr<engine::ui::TextField> mProgressText;
  std::shared_ptr<engine::ui::Component> mAnimPanel;
  bool mIsDoAnim = false;
  MainGuideWindow* mGuideWindow = nullptr;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void PlayCollection(std::int32_t n);
  engine::Routine CloseLater(std::uint64_t showing);
  void GuideToBondTab();

  // Counts the shows, so that a wait of an earlier one changes nothing.
  std::uint64_t mShowing = 0;
  std::shared_ptr<engine::ui::Node> mGuidedTab;
};

}  // namespace XGame
