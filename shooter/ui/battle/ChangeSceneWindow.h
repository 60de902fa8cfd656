#pragma once
// The curtain between two levels of a battle: it closes over the screen with the level
// caption, loads the next level's scene (after its environment scene, when it has one)
// behind it, opens again and disposes itself. The HUD manager makes a new one per level change
// with the ChangeSceneDate of the next level; each window keeps itself alive until its own
// disposal, so a second change in a row has a window of its own. Input stays locked from the
// closing until 300 ms of real time after the opening starts. Main thread only.

#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "engine/routine/Routine.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class ChangeSceneWindow : public WindowBase {
 public:
  static constexpr float kWideContent = 1440.0f;
  static constexpr double kUnlockSeconds = 0.3;

  engine::ui::Transition* mTransition = nullptr;
  // The window data, read when the window shows.
  ChangeSceneDate mChangeSeceneDate;
  engine::ui::Ptr<engine::ui::TextField> mLvText;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::Routine ChangeToNextSceneAsync();
  engine::Routine UnlockLater();
  engine::RoutineHandle loading_;
};

}  // namespace XGame
