#pragma once
// The lobby's guide overlay ("Main"/"MainGuideWindow"): a full-screen window that is not
// modal. Its mask ("Mask") takes every touch but those inside the hole, which reach the
// control it points at; the window, its content, the hand and the bubble take none, so
// without a hole the mask takes them all. It announces itself while shown
// (ShowGuideEvent true when it shows, false when it hides), shows and hides without a tween,
// and carries the opener's MainGuideWindowData.
//
//   MainGuideWindowData data;
//   data.des = UIHelper::GetText("fail_guide");
//   data.target = tab;
//   UIHelper::ShowWindow<MainGuideWindow>(data);
//
// Showing: with a target, the hole (the graph "Mask"."n2", centred on its position) is centred
// on the target in root coordinates and sized to the target plus 20 each way; with `anim` it
// first covers the root and shrinks onto that size in kHoleSeconds under the input lock. Then
// the text: the lock released, the hand over the hole (unless `showHand` is false), the bubble
// above the hole when the hole lies in the lower half of the root, else below it (60 units
// clear), or at half the content height without a hole; the voice clip played. Hiding kills a
// running hole tween and releases the lock it took, so the UI never stays dead. Main thread
// only.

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
  static constexpr float kHoleMargin = 20.0f;
  static constexpr float kHoleSeconds = 0.6f;
  static constexpr float kBubbleGap = 60.0f;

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

 private:
  // Step 4 of showing: the lock released, the hand, the bubble and the voice.
  void ShowText();
};

}  // namespace XGame
