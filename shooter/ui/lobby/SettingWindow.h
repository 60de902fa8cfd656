#pragma once
// The settings window of the stand-alone lobby ("Menu"/"SettingWindow"), opened from the
// lobby menu without data. It covers the lobby's pages, bottom tabs and top bar while it is
// shown, shows and hides without a tween, and "ReturnBtn" closes it.
//
// It shows the app version and the player id, switches sound effects and music, binds the
// player's progress to a platform account (sign-in of type "google") or a social account
// (sign-in of type "fb"), drops the platform binding again after asking, opens the language
// window and writes the feedback mail to the support address (GameConfig::SupportMail).
//
// A platform binding stores LastLoginID and LastLoginName only once the main server has
// answered the bind; without an answer it ends in "bind_account_fail" and the earlier
// binding stays. The bound id is a credential: it is never logged. Main thread only.

#include <string>

#include "engine/routine/Routine.h"
#include "shooter/core/App.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Controller;
}

namespace XGame {

class SettingWindow : public WindowBase {
 public:
  static constexpr const char* kFeedbackSubject = "[Feedback] Korvant!";

  // Controller "c1" of "SoundBtn" and of "MusicBtn": 1 off, 0 on.
  engine::ui::Controller* mSoundBtnState = nullptr;
  engine::ui::Controller* mMusicBtnState = nullptr;

  // The account button's title: LastLoginName while bound, else "bind_account".
  void CheckAccountState();
  // "unlock_bind_fb" (1 outside store review once system 14 is passed), "account_state" (1
  // with a bound social account) and the title of "FBBtn".
  void CheckFbBtnState();

  // The platform binding: the sign-in, its result, the bind request.
  void BindAccount();
  void BindAccountCallbackAsync(const SdkLoginInfo& info);
  // The social binding: the sign-in, then the bind request with its user id.
  void BindFB();
  // Asks, then drops the platform binding and returns to the login scene.
  void Logout();
  // Writes the feedback mail to the support address.
  void OnSendMailOk();

  // The feedback mail's body for the player, the app version and the system language.
  static std::string FeedbackBody(const std::string& playerName, std::int64_t playerId, const std::string& version,
                                  const std::string& language);

  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::Routine BindAcountAsync(std::string id, std::string name);
  engine::Routine BindFBAsync(std::string id);
  void SwitchMusic();
  void SwitchSound();
  // The binding waits under the waiting indicator; it is closed again when the wait ends or
  // the window goes.
  void Wait(bool on);

  engine::RoutineHandle mBind;
  bool mWaiting = false;
};

}  // namespace XGame
