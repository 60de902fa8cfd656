/*
 * Gives a guide one running routine, one press handler and one overlay at a time, each replaced or
 * removed through the helper that set it. SettleAsync is the one wait here: its frame owns the
 * input lock, so finishing or stopping the routine releases it.
 */
#include "shooter/ui/lobby/GuideSteps.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/MainGuideWindow.h"

namespace XGame::guide {

namespace ui = engine::ui;

void Chain::Run(engine::Routine routine) {
  handle_.Stop();
  handle_ = engine::StartRoutine(std::move(routine));
}

void Chain::Stop() {
  handle_.Stop();
  handle_ = {};
}

LockScope::LockScope(bool showWait) { UIHelper::Lock(showWait); }
LockScope::~LockScope() { UIHelper::UnLock(); }

engine::Routine SettleAsync(const int& waitResult, ui::HandlerKey key, std::function<void()> onScrollEnd) {
  LockScope lock(false);
  std::weak_ptr<ui::List> view;
  if (ui::List* pageView = lobby::PageView()) {
    // Held weakly, since the page view may be destroyed while the routine is suspended.
    view = pageView->SharedAs<ui::List>();
    pageView->onScrollEnd().Add(key, std::move(onScrollEnd));
  }
  const double until = engine::Time::unscaledTime() + kSettleSeconds;
  // A result already set before the call ends the wait at once. The reference must outlive the
  // routine, as a static field does.
  co_await engine::WaitUntil([&waitResult, until] { return waitResult != 0 || engine::Time::unscaledTime() >= until; });
  if (const auto pageView = view.lock()) pageView->onScrollEnd().Remove(key);
}

MainGuideWindow* ShowOverlay(MainGuideWindowData data) {
  return UIHelper::ShowWindow<MainGuideWindow>(std::move(data));
}

void HideOverlay(MainGuideWindow*& window) {
  if (window && WindowMgr::Instance().GetWindow<MainGuideWindow>() == window) window->Hide();
  window = nullptr;
}

void Press::Attach(const ui::NodePtr& control, std::function<void(ui::EventContext&)> handler) {
  // Runs even for a null control, so the old control loses its handler either way.
  Detach();
  if (!control) return;
  control_ = control;
  control->onClick().Add(key(), std::move(handler));
}

void Press::Detach() {
  if (const auto control = control_.lock()) control->onClick().Remove(key());
  control_.reset();
}

ui::NodePtr Tab(int tabNumber) {
  ui::Button* tab = lobby::LobbyTab(tabNumber);
  return tab ? tab->shared_from_this() : nullptr;
}

void Press::DetachFrom(ui::Node* sender) {
  if (sender) sender->onClick().Remove(key());
  // A different control attached in the meantime stays remembered and keeps its handler.
  if (control_.lock().get() == sender) control_.reset();
}

}  // namespace XGame::guide
