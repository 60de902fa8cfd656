#pragma once
// The lobby's guide overlay ("Main"/"MainGuideWindow"): a full-screen window that is not
// modal, so the control it points at still takes its press. It announces itself while shown
// (ShowGuideEvent true when it shows, false when it hides), shows and hides without a tween,
// and carries the opener's MainGuideWindowData.
//
//   MainGuideWindowData data;
//   data.des = UIHelper::GetText("fail_guide");
//   data.target = tab;
//   UIHelper::ShowWindow<MainGuideWindow>(data);
//
// What is built so far is the window's frame: its children bound, the hand and the bubble
// hidden, the bubble's text, style and the hole's visibility taken from the data. Placing the
// hole, the hand and the bubble over the target builds on it. Main thread only.

#include <memory>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Node.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Controller;
class Graph;
class TextField;
}  // namespace engine::ui

namespace XGame {

struct MainGuideWindowData {
  // The control to point at; none: no hole, no hand, the bubble centred.
  engine::ui::NodePtr target;
  // The hole shrinks from the full screen onto the target.
  bool anim = true;
  // The bubble's text.
  std::string des;
  bool showHand = true;
  // The page of the bubble's controller "type" (its style).
  int type = 0;
  // The voice clip played when the bubble shows; empty for none.
  std::string sound;
};

class MainGuideWindow : public WindowBase {
 public:
  engine::ui::Ptr<engine::ui::Component> mHand;
  engine::ui::Ptr<engine::ui::Component> mTextWindow;
  engine::ui::Ptr<engine::ui::TextField> mText;
  engine::ui::Ptr<engine::ui::Graph> mMask;
  engine::TweenPtr mAnim;
  bool mShowHand = true;
  std::string mSound;
  engine::ui::Controller* mType = nullptr;

  // The data it shows; none before the first show.
  const MainGuideWindowData* data() const { return std::any_cast<MainGuideWindowData>(&mData); }

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
