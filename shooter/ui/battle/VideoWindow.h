#pragma once
// The developers' panel for staging a battle scene (for filming it), built only into
// development builds ("Battle"/"VideoWindow"): it edits the squad's chicks and their ranks
// and the chicks in the level's cages through the battle's debug tool (BattleGMTool), and
// has buttons for invincibility, the two special-skill effects, damage numbers, a level jump
// and the camera angle. Its labels are fixed texts of the developers, not language keys.
// A sound button sets music and effects on or off for good, then plays the music at half
// volume and mutes the effects while the panel is open.
//
// The window data is the effects and interface volume (a float) to restore on closing.
// Closing sets the time scale back to 1, plays music at full volume (none when it is off),
// restores the effects and has the tool rebuild the captain's chicks from the edited squad.
// The debug overlay's "视频面板" opens it with the current volume. Main thread only.

#include <string>

#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
class Group;
}  // namespace engine::ui

namespace XGame {

class VideoWindow : public WindowBase {
 public:
  // Who asks for the choice panel.
  enum OpenBy { kSquad = 0, kCage = 1, kAdd = 2 };
  // The choice panel's kinds.
  enum ChooseType { kChick = 1, kRank = 2, kLevel = 3, kAngle = 4 };

  engine::ui::Ptr<engine::ui::List> mList1;  // the squad's chicks
  engine::ui::Ptr<engine::ui::List> mList2;  // the caged chicks
  engine::ui::Ptr<engine::ui::List> mList3;  // the six function buttons
  engine::ui::Ptr<engine::ui::List> mList4;  // the choice panel's entries
  float mCurSoundVolume = 0;
  engine::ui::Ptr<engine::ui::Group> mChoosePanel;

  // Fills and shows the choice panel of `type`; `btn` (may be none) takes the title of the
  // choice, `index` is the list position edited, `openBy` who asked (OpenBy; 3 and 4 the
  // function buttons).
  void ShowChoosePanel(int type, engine::ui::Button* btn, int index, int openBy);
  void RefreshMemberList();
  void BtnOnclick(int index);
  void ResetChickenId(int index, int value);
  void ResetChickenQuality(int index, int value);
  void ResetPropChickenId(int index, int value);
  void ResetPropChickenQuality(int index, int value);
  void AddMember(int id);
  void RemoveMember();
  void SwitchCamera(int index);
  void SwitchLv(int index);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  void SwitchSound();
  // A row of the squad or cage list: "n1" its label, "n0" the chick, "n2" the rank.
  void FillRow(engine::ui::Component* row, const std::string& label, int chick, int index, int openBy);
};

}  // namespace XGame
