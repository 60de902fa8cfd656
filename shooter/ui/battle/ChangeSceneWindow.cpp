/*
 * Covers the screen while the next level's scene is loaded. OnShown records progress, locks input
 * and plays the covering transition, whose callback starts ChangeToNextSceneAsync. That routine
 * loads one or two scenes in order, starts the delayed unlock and plays the transition backwards,
 * after which the window hides. OnHide also disposes it, so a window serves a single scene change.
 */
#include "shooter/ui/battle/ChangeSceneWindow.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPackage = "Battle";

// One scene load through the battle's scene manager; true once it has ended, false when it
// could not be started.
engine::Routine Load(const std::string& path, engine::LoadSceneMode mode, std::shared_ptr<bool> started) {
  // The flag is shared with the load callback, which may run after this call has suspended. The
  // path is a reference, so the caller must keep the string alive until the routine ends;
  // ChangeToNextSceneAsync does so with its local copy of the data.
  auto done = std::make_shared<bool>(false);
  *started = UiNeighbours::battleAsyncLoadScene(path, mode, [done] { *done = true; });
  if (!*started) {
    engine::Log::Warning("ChangeSceneWindow: the load of " + path + " did not start");
    co_return;
  }
  // A named awaitable: the predicate (and its flag) live in this frame, not in a temporary.
  engine::WaitUntil ended([done] { return *done; });
  co_await ended;
}

}  // namespace

void ChangeSceneWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "ChangeSceneWindow"));
  if (!content) {
    engine::Log::Error(std::string("ChangeSceneWindow: no ") + kPackage + "/ChangeSceneWindow");
    return;
  }
  SetContentPane(content);
  MakeFullScreen();
  content->MakeFullScreen();
  SetModal(false);
  SetSortingOrder(1100);
  mLvText = content->GetChild<ui::TextField>("n8");
  mTransition = content->GetTransition("t0");
  // On wide content the images n0 to n7 are stretched to the root's width.
  if (content->width() > kWideContent) {
    const float width = ui::Root::Instance()->width();
    for (int i = 0; i < 8; ++i) {
      if (auto image = content->GetChild("n" + std::to_string(i))) image->SetWidth(width);
    }
  }
}

void ChangeSceneWindow::DoShowAnimation() { OnShown(); }
void ChangeSceneWindow::DoHideAnimation() { HideImmediately(); }

void ChangeSceneWindow::OnShown() {
  const std::int32_t chapter = GameData::Chapter();
  const std::int32_t level = GameData::ChapterLv();
  const auto row = chapter > 0 ? LevelRow(chapter) : nullptr;
  // Rows with a play_type above 3 have their own level record. Other levels count when the chapter
  // equals the recorded highest one. Both records can just rise: playing level 3 after reaching
  // level 7 leaves 7.
  if (chapter > 0 && row && row->play_type() > 3) {
    if (StatisticalHelper::StaMaxActiveLv() < level) StatisticalHelper::StaMaxActiveLv(level);
  } else if (chapter == StatisticalHelper::StaMaxChapter()) {
    if (StatisticalHelper::StaMaxChapterLv() < level) StatisticalHelper::StaMaxChapterLv(level);
  }

  // The pointer form of any_cast gives null for missing or different data instead of throwing, and
  // the default value is used then.
  if (const auto* data = std::any_cast<ChangeSceneDate>(&mData)) {
    mChangeSeceneDate = *data;
  } else {
    mChangeSeceneDate = {};
  }
  if (mLvText) mLvText->SetText(LanguagesTool::GetString("chapter_lv_num", {std::to_string(level)}));
  UIHelper::Lock(false);

  // The window owns the transition that keeps this callback, so the callback holds it weakly.
  std::weak_ptr<ChangeSceneWindow> self = SharedAs<ChangeSceneWindow>();
  auto startLoading = [self] {
    if (auto window = self.lock()) window->loading_ = engine::StartRoutine(window->ChangeToNextSceneAsync());
  };
  if (mTransition) {
    mTransition->Play(startLoading);
  } else {
    startLoading();
  }
}

engine::Routine ChangeSceneWindow::ChangeToNextSceneAsync() {
  // The routine keeps its window until it has ended.
  auto self = SharedAs<ChangeSceneWindow>();
  MainContainer::Instance().Bus().Publish(ChangeTopUILvEvent{});
  auto started = std::make_shared<bool>(false);
  // A copy, so the scene names stay valid and unchanged across the waits below.
  const ChangeSceneDate data = mChangeSeceneDate;
  if (!data.nextScene_Env.empty()) {
    // The environment goes first because a Single load replaces the scenes that are open. The
    // level scene is then added on top; in the reverse order it would be unloaded again.
    co_await Load(data.nextScene_Env, engine::LoadSceneMode::Single, started);
    if (!*started) co_return;
    co_await Load(data.nextScene, engine::LoadSceneMode::Additive, started);
  } else {
    co_await Load(data.nextScene, engine::LoadSceneMode::Single, started);
  }
  if (!*started) co_return;
  StatisticalHelper::Fight(data.isContinue);
  // Started before the disposed check, so input is also released when the window was cleared
  // during the load.
  engine::StartRoutine(UnlockLater());
  if (isDisposed()) {
    // Cleared with the screen while it loaded: nothing left to open, the battle goes on.
    UiNeighbours::setPlayNewSceneAnim(false);
    co_return;
  }

  std::weak_ptr<ChangeSceneWindow> weak = self;
  auto opened = [weak] {
    UiNeighbours::setPlayNewSceneAnim(false);
    if (auto window = weak.lock()) window->Hide();
  };
  if (mTransition) {
    mTransition->PlayReverse(opened);
  } else {
    opened();
  }
}

// A separate routine, so the opening transition does not wait for the delay. It touches no window
// state after the wait.
engine::Routine ChangeSceneWindow::UnlockLater() {
  co_await engine::WaitForSecondsRealtime{kUnlockSeconds};
  UIHelper::UnLock();
}

void ChangeSceneWindow::OnHide() {
  WindowBase::OnHide();
  Dispose();
}

}  // namespace XGame
