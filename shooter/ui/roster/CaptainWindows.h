#pragma once
// The captain screens' pop-up windows, each opened with a captain's config id.
//
// CaptainLvUpWindow ("ChooseRole"/"LvUpWindow", full screen and modal): the captain's level,
// hit points and their bars, the power ("CostPower") and gold ("LvUpBtn") of its next level,
// and the captain's model in "Hold" at (0, 0, 2000), scale 250, turned (0, 150, 0), standing
// still. "state" is 0 affordable, 1 at the top level (the last index of `levelup_gold`), 2
// short of gold or power. "LvUpBtn" levels the captain up through the main server under the
// input lock (captain levels stop at the player's level); while shown the window redraws on
// CaptainChangeEvent, keeping its model. The framework's show and hide run with the model's
// holder scaling from 0 to 1 (and back) in 0.13 s; hiding destroys the model.
//
// GetCaptainWindow ("Main"/"GetCaptainWindow", full screen and modal, shown and hidden at
// once): the new captain's model at (0, 0, 500), scale 250, turned (0, 150, 0), standing
// still, and the transitions "t0" and "t1"; "Btn" hides. Hiding destroys the model, and for
// captain 4 while the captain-change guide waits for captain 4 it starts that guide.
//
//   UIHelper::ShowWindow<CaptainLvUpWindow>(std::int32_t{2});
//   UIHelper::ShowWindow<GetCaptainWindow>(std::int32_t{4});
//
// Per-level lists are read with bounds (LevelLists.h); nothing is applied from an answer
// that did not arrive, and the lock is released on every path. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class ProgressBar;
class Transition;
}  // namespace engine::ui

namespace XGame {

class CostButton;

class CaptainLvUpWindow : public WindowBase {
 public:
  static constexpr float kModelScaleSeconds = 0.13f;

  std::int32_t mId = 0;
  std::shared_ptr<engine::ui::TextField> mCostPower, mLvText, mHpText;
  std::shared_ptr<engine::ui::ProgressBar> mLvProgress;
  std::shared_ptr<engine::ui::Image> mHpCurProgress, mHpNextProgress;
  std::shared_ptr<CostButton> mLvUpBtn;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Transition* mLvUpAnim = nullptr;
  std::shared_ptr<engine::ui::Graph> mHold;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

  // The texts and bars; with `show` the model is built first.
  void Refresh(bool show);
  engine::Routine LvUpAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::Connection mRegistration;
};

class GetCaptainWindow : public WindowBase {
 public:
  std::int32_t mId = 0;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
