#include "shooter/ui/lobby/MainGuideWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"

namespace XGame {

namespace ui = engine::ui;

void MainGuideWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Main", "MainGuideWindow"));
  if (!content) return;
  SetContentPane(content);
  MakeFullScreen();
  content->MakeFullScreen();
  SetModal(false);
  mHand = content->GetChild<ui::Component>("Hand");
  mTextWindow = content->GetChild<ui::Component>("TextWindow");
  mText = mTextWindow ? mTextWindow->GetChild<ui::TextField>("title") : nullptr;
  mType = mTextWindow ? mTextWindow->GetController("type") : nullptr;
  mMask = std::dynamic_pointer_cast<ui::Graph>(content->GetChildByPath("Mask.n2"));
}

void MainGuideWindow::DoShowAnimation() { OnShown(); }
void MainGuideWindow::DoHideAnimation() { HideImmediately(); }

void MainGuideWindow::OnShown() {
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  const MainGuideWindowData shown = data() ? *data() : MainGuideWindowData{};
  mShowHand = shown.showHand;
  mSound = shown.sound;
  if (mHand) mHand->SetVisible(false);
  if (mTextWindow) mTextWindow->SetVisible(false);
  if (mText) mText->SetText(shown.des);
  if (mMask) mMask->SetVisible(shown.target != nullptr);
  if (mType) mType->SetSelectedIndex(shown.type);
}

void MainGuideWindow::OnHide() {
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
}

}  // namespace XGame
