/*
 * Fills the account level window when it is built, then shows one description bubble at a time for
 * its rows. A click on a row reaches OnPress, which picks one of two ready-made bubbles and stores
 * it with the row in mPop and mTarget; the routine WaitShowAsync reads that pair at least a frame
 * later and opens the popup. mWaiting keeps the pair unchanged between the two steps, and
 * mScrolling, driven by the list's scroll events, holds the routine back. DropPops ends the cycle
 * on show, hide and dispose.
 */
#include "shooter/ui/lobby/LvDetailWindow.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LobbyData.h"

namespace XGame {

namespace ui = engine::ui;
using lobby::User;

namespace {

// The text of a language key; empty for no key.
std::string TextOf(const std::string& key) { return key.empty() ? std::string() : LanguagesTool::GetString(key); }

// Gives null when the object cannot be made or is no component; OnPress checks for that.
ui::Ptr<ui::Component> MakePop(const char* name) {
  auto pop = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Main", name));
  if (pop) pop->SetTouchable(false);
  return pop;
}

}  // namespace

void LvDetailWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "LvDetailWindow");
  if (!content) return;
  CheckSetLanguage();
  const auto panel = content->GetChild<ui::Component>("n0");
  if (!panel) {
    engine::Log::Warning("LvDetailWindow: no panel n0; nothing is shown");
  } else {
    panel->SetY(panel->y() + static_cast<float>(UIHelper::TopDistance()));
    mLv = panel->GetChild<ui::TextField>("Lv");
    mExp = panel->GetChild<ui::TextField>("Exp");
    mExpProgress = panel->GetChild<ui::Image>("ExpProgress");
    mList = panel->GetChild<ui::List>("List");
  }
  // Looked up outside the panel branch, so the window can still be closed when n0 is missing.
  if (auto backdrop = content->GetChild("n1")) {
    backdrop->onClick().Add({this, "close"}, [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
      Hide();
    });
  }

  const UserDataModel& user = User();
  if (mLv) mLv->SetText("Lv." + std::to_string(user.playerLv));
  const auto level = lobby::LevelExpOf(user.playerExp, user.playerLv);
  const lobby::LevelExp exp = level.value_or(lobby::LevelExp{});
  if (mExp) mExp->SetText("[color=#FFAD28]" + std::to_string(exp.done) + "[/color]/" + std::to_string(exp.need));
  if (mExpProgress) {
    // A need of 0 would divide by zero. 50 of 200 gives 0.25 and a bar of 175.75 units; the clamp
    // stops a larger share from overrunning the full width.
    const double share = exp.need == 0 ? 0.0 : static_cast<double>(exp.done) / static_cast<double>(exp.need);
    mExpProgress->SetSize(static_cast<float>(kExpBarWidth * std::clamp(share, 0.0, 1.0)), mExpProgress->height());
  }

  if (!mList) return;
  auto rows = ListedRows(TableOf<Config::buffs>(), [](const Config::buffs::Record& row) { return row.unlock_playerlv() > 0; });
  // std::sort is not stable, so the id settles the order of buffs with the same unlock level.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a->unlock_playerlv() != b->unlock_playerlv() ? a->unlock_playerlv() < b->unlock_playerlv() : a->id() < b->id();
  });
  mList->RemoveChildrenToPool();
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const Config::buffs::Record& row = *rows[j];
    auto item = std::dynamic_pointer_cast<ui::Button>(mList->AddItemFromPool());
    if (!item) continue;
    if (row.name().empty() || row.buff_des().empty()) {
      engine::Log::Warning("LvDetailWindow: buff " + std::to_string(row.id()) + " has no name or description text");
    }
    UIHelper::SetPage(item.get(), "state", user.playerLv < row.unlock_playerlv() ? 1 : 0);
    item->SetTitle(TextOf(row.name()));
    UIHelper::SetText(item.get(), "unlockTitle",
                      LanguagesTool::GetString("lv_unlock", {std::to_string(row.unlock_playerlv())}));
    item->SetIcon(UIUrlHelper::BuffLucyItemUrl(row.icon_id()));
    const int index = static_cast<int>(j);
    // The row is captured as a raw pointer because a shared one inside the row's own handler would
    // keep the row alive in a cycle.
    item->onClick().Add({this, "press"}, [this, index, row = item.get(), description = row.buff_des()] {
      OnPress(index, row, description);
    });
  }
}

void LvDetailWindow::DoShowAnimation() { OnShown(); }
void LvDetailWindow::DoHideAnimation() { HideImmediately(); }

void LvDetailWindow::OnShown() {
  DropPops();
  mPop1 = MakePop("LvDetailPop1");
  mPop2 = MakePop("LvDetailPop2");
  mPop = nullptr;
  mTarget = nullptr;
  mWaiting = false;
  mScrolling = false;
  if (mList) {
    mList->onScrollStart().Set({this, "scroll"}, [this] { mScrolling = true; });
    mList->onScrollEnd().Set({this, "scroll"}, [this] { mScrolling = false; });
  }
}

void LvDetailWindow::OnHide() { DropPops(); }

void LvDetailWindow::Dispose() {
  DropPops();
  WindowBase::Dispose();
}

void LvDetailWindow::OnPress(int index, ui::Node* row, const std::string& description) {
  if (mWaiting) return;
  SoundHelper::PlayBtnOnSound();
  // Bit 1 of the index decides: 0 and 1 take mPop2, 2 and 3 take mPop1, 4 and 5 take mPop2 again.
  ui::Component* pop = (index & 2) != 0 ? mPop1.get() : mPop2.get();
  if (!pop) return;
  UIHelper::SetText(pop, "bubble.text", TextOf(description));
  mPop = pop;
  mTarget = row;
  mShow = engine::StartRoutine(WaitShowAsync());
}

engine::Routine LvDetailWindow::WaitShowAsync() {
  if (mWaiting) co_return;
  mWaiting = true;
  // Waiting a frame before the first look at mScrolling lets a scroll that begins right after the
  // press still delay the bubble.
  co_await engine::NextFrame{};
  while (mScrolling) co_await engine::NextFrame{};
  if (mPop && mTarget) ui::Root::Instance()->ShowPopup(mPop, mTarget);
  mPop = nullptr;
  mTarget = nullptr;
  mWaiting = false;
}

void LvDetailWindow::DropPops() {
  // Stopped first, because the routine works on raw pointers to the bubbles disposed below.
  mShow.Stop();
  mPop = nullptr;
  mTarget = nullptr;
  // A stopped routine does not reach its own reset; left true, this flag would block later
  // presses.
  mWaiting = false;
  for (ui::Ptr<ui::Component>* pop : {&mPop1, &mPop2}) {
    if (!*pop) continue;
    if (!(*pop)->isDisposed()) {
      // The popup is taken off the root before disposal, so the root is not left showing a
      // disposed bubble.
      if (ui::Root* root = ui::Root::Instance(); root && root->IsPopupShowing(pop->get())) root->HidePopup(pop->get());
      (*pop)->Dispose();
    }
    pop->reset();
  }
}

}  // namespace XGame
