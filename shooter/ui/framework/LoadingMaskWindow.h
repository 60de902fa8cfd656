#pragma once
// The scene-change mask: one full-screen modal cover (sorting order 1000) per scene change.
// Opened by UIHelper::ShowLoadingMask with a ChangeSceneDate, it blocks input while its cover
// comes in ("t0"), a loading tip and a bar running to 90 in 1 s, then does the change:
//   type 1    the fight request (IFight); a refusal shows "data_err", rewinds the cover and
//             leaves the lobby as it was; otherwise windows and pages go and the battle HUD
//             starts;
//   type 2    windows and pages go, the frame model's synced props are cleared;
//   other     the HUD is asked to refresh its level (ChangeTopUILvEvent);
// then the bar shows 100 (not for type 0), the scenes load (the home scene, or the
// environment then the battle scene additively, or the scene of the type) and the cover goes
// out ("t2"); the mask hides and is disposed. Shown without data it is only a cover that
// stays until its opener hides it. No show or hide animation. Main thread only.

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class ProgressBar;
class TextField;
class MovieClip;
class Transition;
}  // namespace engine::ui

namespace XGame {

class LoadingMaskWindow : public WindowBase {
 public:
  static constexpr int kSortingOrder = 1000;
  static constexpr float kBarRunTarget = 90.0f;
  static constexpr float kBarRunSeconds = 1.0f;
  static constexpr float kRewindTimeScale = 2.0f;

  ~LoadingMaskWindow() override;
  void Dispose() override;

  engine::ui::ProgressBar* progressBar() const { return mProgressBar.get(); }
  engine::ui::TextField* tips() const { return mTips.get(); }
  engine::ui::MovieClip* figure() const { return mAnim.get(); }
  glm::vec2 beginPos() const { return mBeginPos; }
  // The change being carried out; none for a plain cover.
  const std::optional<ChangeSceneDate>& change() const { return mChangeSeceneDate; }

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override { OnShown(); }
  void DoHideAnimation() override { HideImmediately(); }

 private:
  void Update();
  void StopWork();
  engine::Routine ChangeToNextSceneAsync();

  engine::ui::Transition* mTransition = nullptr;
  engine::ui::Transition* mTransition2 = nullptr;
  engine::ui::Ptr<engine::ui::Component> mBody;
  engine::ui::Ptr<engine::ui::ProgressBar> mProgressBar;
  engine::ui::Ptr<engine::ui::TextField> mTips;
  engine::ui::Ptr<engine::ui::MovieClip> mAnim;
  glm::vec2 mBeginPos{0, 0};
  engine::TweenPtr mProgressAnim;
  std::optional<ChangeSceneDate> mChangeSeceneDate;
  engine::RoutineHandle mRoutine;
};

}  // namespace XGame
