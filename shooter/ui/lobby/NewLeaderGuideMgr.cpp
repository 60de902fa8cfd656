/*
 * Runs the captain guide as a cycle of wait and press: CheckAsync hides the old overlay, waits
 * until the step may start, finds its control and shows the overlay on it, and the press on that
 * control goes through BtnCallBack to ToNext, which starts CheckAsync again. The two sides meet in
 * mWaitResult and mTarget, which a bus signal fills; the end of a scroll sets only the result. A
 * result of 2 or the fifth press leads to OverGuide, which hands control back to the start-up
 * queue.
 */
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/GuideSteps.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/MainGuideWindow.h"

namespace XGame {

namespace ui = engine::ui;
using Step = NewLeaderGuideMgr::TGuideStep;

namespace {

// Its held nodes go with the other statics; a guide step the world still holds then finds an
// empty runner.
struct CaptainGuide {
  guide::Runner runner{"captain guide"};
};
guide::Runner& Guide() { return engine::StaticRegistry<CaptainGuide>::Instance().runner; }

}  // namespace

void NewLeaderGuideMgr::BeginGuide() {
  engine::Log::Info("NewLeaderGuideMgr BeginGuide " + std::to_string(NeedLeaderGuideId));
  // Stopping the chain and detaching the press first lets a second call start again at step 1
  // without an older run going on beside it.
  Guide().chain.Stop();
  Guide().press.Detach();
  Guide().signals = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([](NetMsgEvent& e) { WaitNetMsg(e); });
  mTarget.reset();
  mCurIndex = 0;
  Guide().chain.Run(CheckAsync());
}

engine::Routine NewLeaderGuideMgr::CheckAsync() {
  const int i = mCurIndex + 1;
  mTarget.reset();
  guide::HideOverlay(mGuideWindow);
  Guide().press.Detach();
  MainGuideWindowData data;
  data.des = LanguagesTool::GetString("new_leader_guide_text" + std::to_string(i));
  // Steps 3 to 5 wait for a page signal without a time limit; step 1 does not wait at all.
  if (i >= static_cast<int>(Step::EquipBtn)) {
    co_await engine::WaitUntil([] { return mWaitResult != 0; });
  } else if (i == static_cast<int>(Step::ChangeCaptainBtn)) {
    co_await guide::SettleAsync(mWaitResult, Guide().scrollKey, [] { WaitScrollEnd(); });
  }
  if (mWaitResult == 2) {
    OverGuide();
    co_return;
  }
  data.target = GetComponentByIndex(static_cast<Step>(i));
  mGuideWindow = guide::ShowOverlay(std::move(data));
}

void NewLeaderGuideMgr::BtnCallBack(ui::EventContext& context) {
  Guide().press.DetachFrom(context.sender);
  ToNext();
}

void NewLeaderGuideMgr::ToNext() {
  ++mCurIndex;
  // Must be set before CheckAsync runs, which tests it. The press on step 2 makes the index 2 and
  // the result 0, so step 3 waits for a new signal.
  mWaitResult = mCurIndex >= 1 && mCurIndex <= 4 ? 0 : 1;
  if (mCurIndex >= static_cast<int>(Step::MainBtn)) {
    OverGuide();
    return;
  }
  Guide().chain.Run(CheckAsync());
}

void NewLeaderGuideMgr::OverGuide() {
  // Cleared before the event goes out, so a handler that reads it finds no guide due.
  NeedLeaderGuideId = -1;
  mTarget.reset();
  guide::HideOverlay(mGuideWindow);
  Guide().press.Detach();
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  Guide().signals.Disconnect();
}

void NewLeaderGuideMgr::WaitScrollEnd() {
  if (ui::List* pageView = lobby::PageView()) pageView->onScrollEnd().Remove(Guide().scrollKey);
  // Set even when there is no page view, so the wait of step 2 still ends.
  mWaitResult = 1;
}

void NewLeaderGuideMgr::WaitNetMsg(NetMsgEvent& e) {
  mWaitResult = e.state;
  mTarget = e.target;
}

ui::NodePtr NewLeaderGuideMgr::GetComponentByIndex(TGuideStep step) {
  ui::NodePtr control;
  switch (step) {
    case Step::ChooseRoleBtn: control = guide::Tab(4); break;
    case Step::ChangeCaptainBtn: {
      const ui::Component* page = UiNeighbours::pageComponent("UIFormChooseCaptain");
      control = page ? page->GetChildByPath("main.ChangeBtn") : nullptr;
      break;
    }
    case Step::EquipBtn:
    case Step::BackBtn:
      control = mTarget && !mTarget->isDisposed() ? mTarget : nullptr;
      break;
    case Step::MainBtn: control = guide::Tab(3); break;
    default: break;
  }
  if (!control) {
    engine::Log::Warning("NewLeaderGuideMgr: step " + std::to_string(static_cast<int>(step)) +
                         " finds no control to point at");
    return nullptr;
  }
  // The lookup also arms the step: this press is what moves the guide on.
  Guide().press.Attach(control, [](ui::EventContext& c) { BtnCallBack(c); });
  return control;
}

void NewLeaderGuideMgr::ResetForTesting() {
  // Unlike OverGuide, this publishes no event, so the start-up queue does not move.
  Guide().chain.Stop();
  Guide().press.Detach();
  Guide().signals.Disconnect();
  NeedLeaderGuideId = -1;
  mGuideWindow = nullptr;
  mWaitResult = 0;
  mCurIndex = 0;
  mTarget.reset();
}

}  // namespace XGame
