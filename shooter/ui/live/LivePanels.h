#pragma once
// The live room's small panels: XSettingPanel (the music and sound switches, which the host
// is told about; a volume changes only when the host answers), XTipsPanel (the one- and
// two-button message dialogs of the live-room session, up to MAX_COUNT on screen, a further
// one reusing the oldest), XNoticePanel (the room's announcement) and XLoadingPanel (a
// progress bar that nothing opens yet). Main thread only.
//
//   XTipsPanel::ShowTips(text, TipsType::TwoBtn, onConfirm, onCancel, false);
//   UIFormMgr::Instance().AddUIForm<XNoticePanel>("Main", "NoticeWindow", root, false)->DoShow();

#include <deque>
#include <functional>
#include <string>

#include "engine/ui/Component.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace engine::ui {
class Animation;
class ProgressBar;
class TextField;
class MovieClip;
}  // namespace engine::ui

namespace XGame {

class XSettingPanel : public UIFormBase {
 public:
  // The controller of a switch row (1: off).
  static constexpr const char* kSwitchController = "声音控制";

 protected:
  void OnInit() override;

 private:
  void Switch(bool music, bool on);
};

class XTipsPanel {
 public:
  static constexpr int MAX_COUNT = 5;
  static constexpr int kSortingOrder = 100;
  static constexpr const char* kPackage = "Common";
  static constexpr const char* kComponent = "UseCardTips";

  static void ShowTips(const std::string& str, TipsType type, std::function<void()> confirm,
                       std::function<void()> cancel, bool hideCloseBtn);

  static std::deque<engine::ui::Ptr<engine::ui::Component>>& mHideTipsStack();
  static std::deque<engine::ui::Ptr<engine::ui::Component>>& mShowTipsStack();
  // Both queues emptied (tests: a new toolkit).
  static void ResetForTesting();

 private:
  static void Close(const engine::ui::Ptr<engine::ui::Component>& tips);
};

class XNoticePanel : public UIFormBase {
 public:
  void DoData(const std::string& str);
  engine::ui::Ptr<engine::ui::TextField> m_contentTxt;

 protected:
  void OnInit() override;
};

class XLoadingPanel : public UIFormBase {
 public:
  void UpdateSliderValue(float value);
  engine::ui::Ptr<engine::ui::ProgressBar> mProgressBar;
  engine::ui::Ptr<engine::ui::TextField> mTips;
  engine::ui::Ptr<engine::ui::MovieClip> mAnim;

 protected:
  void OnInit() override;
};

// The room's announcement in a new notice panel on the UI root.
void ShowRoomNotice(const std::string& content);

}  // namespace XGame
