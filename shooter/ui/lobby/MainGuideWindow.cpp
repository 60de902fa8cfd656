#include "shooter/ui/lobby/MainGuideWindow.h"

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// A point of the root's space in the space of the parent's children.
glm::vec2 RootToChildSpace(const ui::Component& parent, glm::vec2 p) {
  return parent.RootToLocal(p) - parent.ChildOffset();
}

// The target's centre in root coordinates. The conversion carries the parent's geometry (its
// pivot as anchor too) and the target's: with the pivot as anchor the position is where the
// pivot lies, so the centre is scale x size x (0.5 - pivot) away from it.
glm::vec2 CentreInRoot(const ui::Node& target) {
  return target.LocalToRoot({target.width() * 0.5f, target.height() * 0.5f});
}

// Centres a node on its position, keeping where it shows.
void CentreOnPosition(ui::Node& node) {
  if (node.pivotAsAnchor() && node.pivotX() == 0.5f && node.pivotY() == 0.5f) return;
  const glm::vec2 centre = node.LocalToParent({node.width() * 0.5f, node.height() * 0.5f});
  node.SetPivot(0.5f, 0.5f, true);
  node.SetXY(centre.x, centre.y);
}

void PlayTransition(ui::Component* owner, int times) {
  if (ui::Transition* t = owner ? owner->GetTransition("t0") : nullptr) t->Play({}, times);
}

}  // namespace

void MainGuideWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Main", "MainGuideWindow"));
  if (!content) return;
  SetContentPane(content);
  MakeFullScreen();
  content->MakeFullScreen();
  SetModal(false);
  // Only the mask takes touches, and none inside its hole: a finger on the guided control
  // reaches it; the window, its content, the hand and the bubble take none.
  SetOpaque(false);
  content->SetOpaque(false);
  mHand = content->GetChild<ui::Component>("Hand");
  mTextWindow = content->GetChild<ui::Component>("TextWindow");
  mText = mTextWindow ? mTextWindow->GetChild<ui::TextField>("title") : nullptr;
  mType = mTextWindow ? mTextWindow->GetController("type") : nullptr;
  mMask = std::dynamic_pointer_cast<ui::Graph>(content->GetChildByPath("Mask.n2"));
  if (const auto mask = content->GetChild<ui::Component>("Mask"); mask && mMask) mask->SetHitHole(mMask);
  for (ui::Node* node : {static_cast<ui::Node*>(mHand.get()), static_cast<ui::Node*>(mTextWindow.get())}) {
    if (node) node->SetTouchable(false);
  }
  // The hole, the hand and the bubble are placed by their centres.
  for (ui::Node* node : {static_cast<ui::Node*>(mMask.get()), static_cast<ui::Node*>(mHand.get()),
                         static_cast<ui::Node*>(mTextWindow.get())}) {
    if (node) CentreOnPosition(*node);
  }
  if (!mMask || !mTextWindow || !mHand) {
    engine::Log::Warning("MainGuideWindow: Main/MainGuideWindow lacks Mask.n2, TextWindow or Hand");
  }
}

void MainGuideWindow::DoShowAnimation() { OnShown(); }
void MainGuideWindow::DoHideAnimation() { HideImmediately(); }

void MainGuideWindow::OnShown() {
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  const MainGuideWindowData shown = data() ? *data() : MainGuideWindowData{};
  const ui::NodePtr target = shown.target && !shown.target->isDisposed() ? shown.target : nullptr;
  if (shown.target && !target) engine::Log::Warning("MainGuideWindow: the control to point at is gone; no hole");
  mShowHand = shown.showHand;
  mSound = shown.sound;
  if (mHand) mHand->SetVisible(false);
  if (mTextWindow) mTextWindow->SetVisible(false);
  if (mText) mText->SetText(shown.des);
  if (mMask) mMask->SetVisible(target != nullptr);
  if (mType) mType->SetSelectedIndex(shown.type);
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  if (!target || !mMask || !mMask->parent()) return ShowText();

  const glm::vec2 centre = RootToChildSpace(*mMask->parent(), CentreInRoot(*target));
  mMask->SetXY(centre.x, centre.y);
  const glm::vec2 size{target->width() + kHoleMargin, target->height() + kHoleMargin};
  if (!shown.anim) {
    mMask->SetSize(size.x, size.y);
    return ShowText();
  }
  const ui::Root* root = ui::Root::Instance();
  mMask->SetSize(root->width(), root->height());
  UIHelper::Lock(false);
  std::weak_ptr<ui::Node> self = weak_from_this();
  std::weak_ptr<ui::Graph> mask = mMask;
  mAnim = engine::Tweens::To<glm::vec2>(
              [mask] {
                const auto m = mask.lock();
                return m ? m->size() : glm::vec2{};
              },
              [mask](glm::vec2 s) {
                if (const auto m = mask.lock()) m->SetSize(s.x, s.y);
              },
              size, kHoleSeconds)
              ->SetUnscaled(true)
              ->OnComplete([self] {
                const auto window = std::static_pointer_cast<MainGuideWindow>(self.lock());
                if (!window || !window->isShowing()) return;
                window->mAnim.reset();
                window->ShowText();
              });
}

void MainGuideWindow::ShowText() {
  UIHelper::UnLock();
  const bool hole = mMask && mMask->visible();
  if (mShowHand && hole && mHand) {
    mHand->SetVisible(true);
    const glm::vec2 at = RootToChildSpace(*mHand->parent(), mMask->LocalToRoot(mMask->size() * 0.5f));
    mHand->SetXY(at.x, at.y);
    PlayTransition(mHand.get(), -1);
  }
  if (mTextWindow) {
    mTextWindow->SetVisible(true);
    ui::Component* space = mTextWindow->parent();
    if (hole && space) {
      const glm::vec2 holeCentre = mMask->LocalToRoot(mMask->size() * 0.5f);
      const float offset = mMask->height() * 0.5f + kBubbleGap + mTextWindow->height() * 0.5f;
      const bool lowerHalf = holeCentre.y > ui::Root::Instance()->height() * 0.5f;
      const glm::vec2 at = RootToChildSpace(*space, {holeCentre.x, holeCentre.y + (lowerHalf ? -offset : offset)});
      mTextWindow->SetY(at.y);
    } else if (ui::Component* content = contentPane()) {
      mTextWindow->SetY(content->height() * 0.5f);
    }
    PlayTransition(mTextWindow.get(), 1);
  }
  if (!mSound.empty()) SoundHelper::PlayVoice(mSound);
}

void MainGuideWindow::OnHide() {
  if (mAnim && mAnim->isActive()) {
    // The hole tween took the input lock; its bubble will not show to release it.
    mAnim->Kill();
    UIHelper::UnLock();
  }
  mAnim.reset();
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
}

}  // namespace XGame
