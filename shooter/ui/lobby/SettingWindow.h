#pragma once
// The settings window of the stand-alone lobby ("Menu"/"SettingWindow"), opened from the
// lobby menu without data. It covers the lobby's pages, bottom tabs and top bar while it is
// shown, shows and hides without a tween, and "ReturnBtn" closes it.
//
// What is built so far is the window's frame; the sound and music switches, the account
// bindings, the language entry and the feedback mail build on it. Main thread only.

#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Controller;
}

namespace XGame {

class SettingWindow : public WindowBase {
 public:
  // Controller "c1" of "SoundBtn" and of "MusicBtn": 1 off, 0 on.
  engine::ui::Controller* mSoundBtnState = nullptr;
  engine::ui::Controller* mMusicBtnState = nullptr;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
