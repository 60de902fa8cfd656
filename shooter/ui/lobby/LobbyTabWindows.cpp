// The two lobby dialogs that aim at the lobby's tabs: the unlock animation and the tips after
// a lost battle.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Root.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/lobby/MainGuideWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
// Tells the lobby's start-up queue that this pop-up is done; the queue moves on with this event.
void NextPop() { MainContainer::Instance().Bus().Publish(ToNextPopEnvent{}); }
}  // namespace

// --- UnLockAnimWindow

void UnLockAnimWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "SystemUnlockWindow");
  if (!content) return;
  mIcon = content->GetChild<ui::MovieClip>("n0");
  mMask = std::dynamic_pointer_cast<ui::Graph>(content->GetChildByPath("n3.n2"));
  if (mIcon) {
    mIcon->SetVisible(false);
    mIcon->SetPlaying(false);
  }
}

void UnLockAnimWindow::DoShowAnimation() { OnShown(); }
void UnLockAnimWindow::DoHideAnimation() { HideImmediately(); }

void UnLockAnimWindow::OnShown() {
  // The pointer form of any_cast gives null instead of throwing when the data is not an int; the
  // tab number then falls back to 0.
  const int* data = std::any_cast<int>(&mData);
  const int tabNumber = data ? *data : 0;
  ui::Button* tab = lobby::LobbyTab(tabNumber);
  const auto lock = tab ? tab->GetChild("lock") : nullptr;
  if (!lock || !mMask || !mIcon) {
    engine::Log::Warning("UnLockAnimWindow: no lobby tab Btn" + std::to_string(tabNumber) +
                         " with its lock, or no mask or clip; nothing plays");
    Hide();
    return;
  }
  // The centre of the lock in root coordinates: a corner at (100, 200) and a size of 40 by 60 give
  // (120, 230).
  const glm::vec2 at = tab->LocalToRoot({lock->x(), lock->y()}) + lock->size() * 0.5f;
  mMask->SetXY(at.x, at.y);
  mIcon->SetXY(at.x, at.y);
  const ui::Root* root = ui::Root::Instance();
  const glm::vec2 from = root->size();
  // The mask shrinks from the full root size to the lock plus kMaskMargin: 40 by 60 becomes 60 by
  // 80.
  const glm::vec2 to = lock->size() + glm::vec2(kMaskMargin);
  mMask->SetSize(from.x, from.y);
  ui::Graph* mask = mMask.get();
  std::weak_ptr<ui::Node> self = weak_from_this();
  std::weak_ptr<ui::Node> weakTab = tab->shared_from_this();
  // Shrinks for 0.4 s, then holds for 0.5 s, so the completion handler runs about 0.9 s after the
  // start. Unscaled time keeps it running when the game's time scale is 0.
  mAnim = engine::Tweens::NewSequence();
  mAnim->Append(ui::UiTweens::To(0, 1, kMaskSeconds, [mask, from, to](float t) {
    const glm::vec2 size = from + (to - from) * t;
    mask->SetSize(size.x, size.y);
  }));
  mAnim->AppendInterval(kPauseSeconds);
  mAnim->SetUnscaled(true);
  mAnim->SetTarget(mask);
  // Window and tab are held weakly, since either can be gone when the sequence ends and the
  // sequence must not keep them alive.
  mAnim->OnComplete([self, weakTab] {
    auto window = std::static_pointer_cast<UnLockAnimWindow>(self.lock());
    if (!window || window->isDisposed()) return;
    if (auto tab = std::dynamic_pointer_cast<ui::Component>(weakTab.lock())) UIHelper::SetPage(tab.get(), "hasUnlock", 0);
    ui::MovieClip* icon = window->mIcon.get();
    icon->onPlayEnd().Set({window.get(), "end"}, [self] {
      if (auto w = std::static_pointer_cast<UnLockAnimWindow>(self.lock()); w && !w->isDisposed()) w->Hide();
    });
    icon->SetVisible(true);
    icon->SetPlaySettings(0, -1, 1, -1);
    icon->SetFrame(0);
    icon->SetPlaying(true);
  });
}

void UnLockAnimWindow::OnHide() {
  // The size tween holds a raw pointer to the mask graph, so it is killed before Dispose takes the
  // window down.
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  NextPop();
  Dispose();
}

// --- FailTipsWindow

void FailTipsWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "FailTipsWindow");
  if (!content) return;
  mList = std::dynamic_pointer_cast<ui::List>(content->GetChildByPath("n10.List"));
  if (auto close = content->GetChildByPath("n10.Btn")) close->onClick().Add({this, "close"}, [this] { Hide(); });
}

void FailTipsWindow::OnShown() {
  if (!mList) {
    engine::Log::Warning("FailTipsWindow: no list n10.List; no tips");
    return;
  }
  // Returns the entries of an earlier show to the pool; otherwise the tips would pile up with each
  // show.
  mList->RemoveChildrenToPool();
  const auto entry = [this](const char* icon, const char* key) {
    auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) return;
    if (const auto loader = item->GetChild<ui::Loader>("n0")) loader->SetUrl(icon);
    UIHelper::SetText(item.get(), "n1", UIHelper::GetText(key));
  };
  // The three tests are independent, so up to three tips appear; hasChickenCanLvUp gives -1 when
  // there is none.
  if (UiNeighbours::hasChickenCanLvUp() != -1) entry("ui://Main/choose_role_icon", "fail_tips_title1");
  if (UiNeighbours::checkTalentCanLvUp()) entry("ui://Main/icon2", "fail_tips_title2");
  if (ModelHelper::HasCanLvupEquipment()) entry("ui://Main/icon18", "fail_tips_title3");
}

ui::Button* FailTipsWindow::GetComponent() {
  const int tabNumber = UiNeighbours::hasChickenCanLvUp() != -1 ? 2 : UiNeighbours::checkTalentCanLvUp() ? 5 : 4;
  ui::Button* tab = lobby::LobbyTab(tabNumber);
  if (!tab) {
    engine::Log::Warning("FailTipsWindow: no lobby tab Btn" + std::to_string(tabNumber) + "; no guide");
    return nullptr;
  }
  mGuidedTab = std::static_pointer_cast<ui::Button>(tab->shared_from_this());
  tab->onClick().Add({this, "guided"}, [this](ui::EventContext& c) { BtnCallBack(c); });
  return tab;
}

// Passes the queue on at once when the guide was shown before or has no tab to point at. Otherwise
// that is left to BtnCallBack, which runs on the tap on the guided tab.
void FailTipsWindow::OnHide() {
  if (GameData::HasGuideFailTips()) {
    NextPop();
    return;
  }
  ui::Button* tab = GetComponent();
  if (!tab) {
    NextPop();
    return;
  }
  MainGuideWindowData data;
  data.des = UIHelper::GetText("fail_guide");
  data.target = tab->shared_from_this();
  mGuideWindow = UIHelper::ShowWindow<MainGuideWindow>(std::move(data));
  // Set only after the guide is up, so a hide that found no tab tries again next time.
  GameData::HasGuideFailTips(true);
}

void FailTipsWindow::BtnCallBack(ui::EventContext&) {
  if (mGuideWindow) mGuideWindow->Hide();
  mGuideWindow = nullptr;
  // The key must match the one used in GetComponent. Without the removal, later ordinary taps on
  // the tab would publish the event again.
  if (mGuidedTab) mGuidedTab->onClick().Remove({this, "guided"});
  mGuidedTab.reset();
  NextPop();
}

}  // namespace XGame
