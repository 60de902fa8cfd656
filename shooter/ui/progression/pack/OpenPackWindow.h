#pragma once
// The pack-opening window ("Shop"/"OpenPackWindow", full screen and modal): shows what a pack
// gave, one card at a time on the built-in 3D card "3DModels/Card" inside the UI with the
// information panel under it, then an overview of every card of the pack.
//
//   OpenPackWindow::Open(data);   // UIHelper::ShowWindow<OpenPackWindow>(data), after the opener stored the answer
//
// An opening: the intro ("n1" "t0", sound "OpenBox"); each card enters with "n1" "t1", whose
// label "card_anim" plays "open_pack_card" and the card's transition ("n1.n5.n2" "t0"); at
// that transition's label "hide_card" the panel of the card before hides, at its end the
// panel shows the new card. Taps anywhere on the stage move on: during the intro, the outro
// and the overview's reveal they do nothing; while a card enters they speed its transition
// and the card's animation machine up from 1.5 to 4.5 (once; the next card starts at 1.5
// again, the model deactivated and activated so that its machine starts over); otherwise
// they show the next card, after the last one the outro ("n1" "t2") and the overview, whose
// cards appear one after another (0.1 s apart: scale 0.9 to 1 and alpha 0 to 1 in 0.15 s,
// "card_over" at each end); taps wait for (n - 1) x 0.1 + 0.15 s, then one closes the window.
// Hiding is at once: the overview's reveals stop without their end, the lobby shows its bars
// again, and NetMsgEvent {1} and ChangeEquipmentEvent (equipment) or ChickenChangeEvent
// (otherwise) go out. An opening without rewards shows nothing and hides at once. The window
// changes no player data: the opener applied the answer first. The rewards shown are the
// first 100 of the opening (a longer list is cut, the first cut logged). The card model and
// its holder live as long as the window object; the overview cards stay until the next
// opening. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Numbers.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/progression/shop/OpenPackWindowData.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Transition;
}

namespace XGame {

class CardInfoPanel;
class CardUIMgr;

class OpenPackWindow : public WindowBase {
 public:
  static constexpr const char* kModel = "3DModels/Card";
  static constexpr float kBaseScale = 1.5f;
  static constexpr float kSpeedUp = 3;
  // The overview: rows of three, a pitch of 422 (379 from seven cards on, when the panel
  // also moves 200 up) and a panel height of rows below the first x pitch + 369.
  static constexpr float kPitch = 422;
  static constexpr float kNarrowPitch = 379;
  static constexpr std::size_t kNarrowFrom = 7;
  static constexpr float kPanelHeight = 369;
  static constexpr float kRaise = 200;
  static constexpr float kColumn = 283;
  static constexpr float kRowX = 108;
  static constexpr float kPairX = 251;
  static constexpr float kSingleX = 391;
  // An overview card's reveal: its delay per place, its length, its first scale.
  static constexpr float kRevealStep = 0.1f;
  static constexpr float kRevealSeconds = 0.15f;
  static constexpr float kRevealScale = 0.9f;

  // Shows the window with an opening (the pack openers' way in).
  static OpenPackWindow* Open(const OpenPackWindowData& data);

  // The taps on the stage while shown.
  void OnClick();
  // The card model and the panel for the reward at mCurIndex.
  void CardUIInit();
  void InfoPanelShow();
  // The card transition and the card's machine back at the base rate.
  void ResetAnimScale();
  // Taps stay ignored for `waitTime` seconds (whole milliseconds) of the main loop.
  engine::Routine WaitAnimAsync(float waitTime);

  void Dispose() override;

  std::vector<PackReward> mRewards;
  engine::RowLimit mRewardRows{"OpenPackWindow: the rewards"};
  // The running reveal of each overview card.
  std::map<const engine::ui::Node*, engine::SequencePtr> mAnims;
  std::vector<std::shared_ptr<engine::ui::Component>> mRewardItems;
  engine::ui::Transition* mCardAnim = nullptr;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::Ref<engine::GameObject> mModel3D;
  engine::Ref<CardUIMgr> mCardUI;
  std::shared_ptr<engine::ui::Component> mCardsPanel;
  std::shared_ptr<CardInfoPanel> mInfoPanel;
  engine::ui::Transition* mShowCardAnim = nullptr;
  std::size_t mCurIndex = 0;
  std::int32_t mType = 0;
  bool mIsAnim = false;
  float mBaseScale = kBaseScale;
  bool mCardAnimPlaying = false;
  float mPosY = 0;
  // A tap sped the current card up.
  bool mSpeedUp = false;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::ui::Component* Stage() const;
  engine::ui::Transition* StageTransition(const char* name) const;
  void SetCardScale(float scale);
  void PlayCard();
  void StartOverview();
  void LayOut();
  void AddOverviewCard(std::size_t index, float x, float y);
  void KillOverview();
  void StopTransitions();

  // Counts the openings, so that a wait of an earlier one changes nothing.
  std::uint64_t mOpening = 0;
  // An opening is shown (its hide has work to do).
  bool mShown = false;
};

}  // namespace XGame
