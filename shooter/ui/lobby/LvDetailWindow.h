#pragma once
// The account level's details ("Main"/"LvDetailWindow"), opened from the lobby top bar's
// "ExpItem" without data: the level, the experience earned within it against what the level
// needs with a bar of 703 units at full, and the battle buffs that account levels unlock
// (by unlock level, then id), each locked or open with its unlock level. Pressing a buff
// shows its description in a bubble above it ("LvDetailPop1" for rows 2 and 3 of every
// four, "LvDetailPop2" for the others) once the list has stopped scrolling; a press while a
// bubble waits is ignored. The backdrop "n1" closes the window.
//
// The level, the experience and the rows are filled when the window is first built, so the
// instance (kept until the next scene change) shows the values of its first opening; the
// bubbles are made at every opening and disposed at every close. A level beyond the
// `player` table shows the last row's need after all rows; a need of 0 an empty bar. Main
// thread only.

#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class LvDetailWindow : public WindowBase {
 public:
  static constexpr float kExpBarWidth = 703;

  engine::ui::Ptr<engine::ui::TextField> mLv;
  engine::ui::Ptr<engine::ui::TextField> mExp;
  engine::ui::Ptr<engine::ui::Image> mExpProgress;
  engine::ui::Ptr<engine::ui::List> mList;
  engine::ui::Ptr<engine::ui::Component> mPop1;
  engine::ui::Ptr<engine::ui::Component> mPop2;
  bool mScrolling = false;
  // The bubble waiting to be shown and the row it points at.
  engine::ui::Component* mPop = nullptr;
  engine::ui::Node* mTarget = nullptr;
  bool mWaiting = false;

  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  // A press on row `index` with the description key.
  void OnPress(int index, engine::ui::Node* row, const std::string& description);
  engine::Routine WaitShowAsync();
  void DropPops();

  engine::RoutineHandle mShow;
};

}  // namespace XGame
