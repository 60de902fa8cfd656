#pragma once
// The lobby's dialogs, each modal and full-screen:
//   MenuWindow        ("Main"/"MenuWindow") the top bar's menu: settings, notices, backdrop.
//   NoticeWindow      ("Main"/"NoticeWindow") the announcements, highest rank first, each
//                     marked new the first time it is listed; links open in the browser
//                     (https and http only).
//   GuanWindow        ("Menu"/"GuanWindow") the chapter intro with the captain model; its
//                     button starts level 1 of the chapter that unlocks the daily quests.
//   UnLockAnimWindow  ("Main"/"SystemUnlockWindow") the unlock animation of a lobby tab; a
//                     new instance each time (data: the tab number), disposed when it hides.
//   ToRateWindow      ("Menu"/"ToRateWindow") five stars or "not now".
//   FailTipsWindow    ("Main"/"FailTipsWindow") what can be improved after a lost battle;
//                     the first time, its hide points the guide overlay at the tab to use.
//   QQWindow          ("Menu"/"QQWindow") the player group; its button does nothing.
//   BindAccountWindow ("Menu"/"BindAccountWindow") the account-binding reward, granted once
//                     the server has granted it.
// NoticeWindow, GuanWindow, UnLockAnimWindow, ToRateWindow and FailTipsWindow send
// ToNextPopEnvent when they hide (FailTipsWindow, the first time, when the guided tab is
// tapped), which moves the lobby's start-up queue on. Main thread only.
//
//   UIHelper::ShowWindow<NoticeWindow>();

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine {
class AnimationMachine;
class GameObject;
class Transform;
}  // namespace engine

namespace XGame {

class MainClient;
class MainGuideWindow;

class MenuWindow : public WindowBase {
 protected:
  void OnInit() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

class NoticeWindow : public WindowBase {
 public:
  // An entry's designed height, and the content height up to which it keeps it; a higher
  // content grows the entry by the difference.
  static constexpr float kEntryHeight = 305;
  static constexpr float kContentHeight = 190;

  engine::ui::Ptr<engine::ui::List> mList;

  // Opens a link of an announcement: only "https:" and "http:" addresses go to the browser;
  // any other scheme is refused with a warning. True when it was handed on.
  static bool OpenLink(const std::string& url);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  std::map<const engine::ui::Node*, float> mDesignedHeights;
};

class GuanWindow : public WindowBase {
 public:
  static constexpr const char* kModel = "3DModels/captain/captain3";

  engine::Ref<engine::GameObject> model3D;

  engine::AnimationMachine* animator() const;
  // Plays the intro transition "t0" of "n2"; its hook "play_captain_anim" sets the captain's
  // trigger "fight"; its end hides the window.
  void ShowAnim();
  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  void OnFight();
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
};

class UnLockAnimWindow : public WindowBase {
 public:
  static constexpr float kMaskSeconds = 0.4f;
  static constexpr float kPauseSeconds = 0.5f;
  static constexpr float kMaskMargin = 20;

  engine::ui::Ptr<engine::ui::MovieClip> mIcon;
  engine::ui::Ptr<engine::ui::Graph> mMask;
  engine::SequencePtr mAnim;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

class ToRateWindow : public WindowBase {
 public:
  static constexpr int kStars = 5;

 protected:
  void OnInit() override;
  void OnHide() override;
};

class FailTipsWindow : public WindowBase {
 public:
  MainGuideWindow* mGuideWindow = nullptr;
  engine::ui::Ptr<engine::ui::List> mList;

  // The guided tab was tapped: the overlay hides, the handler leaves the tab, the queue
  // goes on.
  void BtnCallBack(engine::ui::EventContext& context);
  // The tab to point at, with BtnCallBack on its clicks: "Btn2" when a chick can level up,
  // else "Btn5" when a talent can, else "Btn4"; none (logged) without the lobby's tab.
  engine::ui::Button* GetComponent();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  engine::ui::Ptr<engine::ui::Button> mGuidedTab;
};

class QQWindow : public WindowBase {
 protected:
  void OnInit() override;
  void OnShown() override {}
};

class BindAccountWindow : public WindowBase {
 public:
  engine::ui::Ptr<engine::ui::List> mList;
  engine::ui::Controller* mState = nullptr;
  std::vector<engine::ui::NodePtr> mItems;

  // Claims the rewards from the server (nothing when they were granted before) and grants
  // each one on its success, under the input lock; a refused or unanswered claim grants
  // nothing and shows the data-error tip. Either way the window then hides; no touches reach
  // it from the first tap on.
  void Receive();

 protected:
  void OnInit() override;
  void OnShown() override {}
  void OnHide() override {}

 private:
  engine::Routine ReceiveAsync(MainClient& client);
};

}  // namespace XGame
