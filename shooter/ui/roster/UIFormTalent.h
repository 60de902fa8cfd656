#pragma once
// The lobby's talent page (page 4, "Talent"/"TalentUI") and the talent values pop-up.
//
// UIFormTalent lays the `constellation` rows out as star maps, one page per constellation
// id: lines "TalentLine" (102 long at scale 1) between consecutive stars and stars
// "TalentItem<size>" at their positions, both with "state" 1 once gained. Stars are gained
// strictly in order, each for gold ("Btn") or by an ad ("n14"); stars that cost nothing
// come with the paid star before them. A purchase runs under the modal wait, then the
// line-fill and star animations run with touches blocked (several stars in a chain, and a
// page turn after a page's last star). The two panels "n9" and "n13" take turns: a page
// turn slides the next page in on the other panel ("t{panel}{direction}" of the page).
// A transition the package lacks is logged and counts as played at once, so touches are
// never left blocked.
//
//   auto* page = UIFormMgr::Instance().AddUIForm<UIFormTalent>("Talent", "TalentUI", item, false);
//   page->DoShow();
//
// TalentAttrPop ("Talent"/"TalentAttrPop", modal) lists the player's current value of every
// talent; it plays its "t0" to show and backwards to hide.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class UIFormTalent : public UIFormBase {
 public:
  using Star = Config::constellation_Record;

  static constexpr float kLineLength = 102;
  static constexpr float kTurnShift = 900;
  static constexpr float kRightPopFrom = 450;  // stars right of this x take "TalentPop1"
  static constexpr float kLineFillSeconds = 0.3f;

  ~UIFormTalent() override;

  // Shows page `page` (nothing when it shows already); with `rebuild` the current panel is
  // laid out again.
  void DrawPage(int page, bool rebuild);
  // Slides page `page` in (wrapping past either end).
  void TurnPage(int page);
  void UpdateBuyBtns();
  // The next star, by ad or for gold.
  void Buy(bool ad);
  engine::Routine BuyAsync(bool ad);

  int mPageNum = 0;
  int mReachPage = 0;
  int mCurPageIndex = -1;
  std::array<engine::ui::Ptr<engine::ui::Component>, 2> mPanels;
  int mCurPanelIndex = 0;
  float mPanelX = 0;
  std::vector<engine::ui::Ptr<engine::ui::Component>> mItems;  // the shown page's stars, in row order
  std::vector<engine::ui::Ptr<engine::ui::Component>> mLines;  // mLines[i] leads to mItems[i + 1]
  int mCurIndex = -1;
  int mAddNum = 0;
  engine::TweenPtr mLvUpAnim;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Ptr<engine::ui::Component> mPop1, mPop2;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  // The rows of a page, in table order.
  static std::vector<const Star*> PageRows(int page);
  void Rebuild(engine::ui::Component* panel, int page);
  void ShowBubble(const Star& row, engine::ui::Component* star);
  void LineAnim();
  void StarAnim();
  void PageCompleted();
  // Plays the page's transition `name`, then `done`; without it `done` runs at once.
  void PlayPage(const char* name, std::function<void()> done);
  // The cost text and red dot of "Btn" for the next star.
  void SetCost();
  // Runs `call` on this page if it still exists.
  std::function<void()> Guarded(std::function<void(UIFormTalent&)> call);

  std::shared_ptr<UIFormTalent*> mSelf = std::make_shared<UIFormTalent*>(this);
};

class TalentAttrPop : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;

 protected:
  void OnInit() override;
  void OnShown() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

// Binds the talent page as lobby page 4 and as the guides' "UIFormTalent", handing the other
// pages on to the bindings made before.
void BindTalentScreens();

}  // namespace XGame
