#include "shooter/ui/lobby/NewLeaderGuideMgr.h"

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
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

guide::Chain& Chain() {
  static guide::Chain chain;
  return chain;
}
guide::Press& Pressed() {
  static guide::Press press("captain guide");
  return press;
}
engine::Connection& Subscription() {
  static engine::Connection connection;
  return connection;
}
const ui::HandlerKey& ScrollKey() {
  static const ui::HandlerKey key(&NewLeaderGuideMgr::mCurIndex, "captain guide scroll");
  return key;
}

ui::NodePtr Tab(int tabNumber) {
  ui::Button* tab = lobby::LobbyTab(tabNumber);
  return tab ? tab->shared_from_this() : nullptr;
}

}  // namespace

void NewLeaderGuideMgr::BeginGuide() {
  engine::Log::Info("NewLeaderGuideMgr BeginGuide " + std::to_string(NeedLeaderGuideId));
  Chain().Stop();
  Pressed().Detach();
  Subscription() = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([](NetMsgEvent& e) { WaitNetMsg(e); });
  mTarget.reset();
  mCurIndex = 0;
  Chain().Run(CheckAsync());
}

engine::Routine NewLeaderGuideMgr::CheckAsync() {
  const int i = mCurIndex + 1;
  mTarget.reset();
  guide::HideOverlay(mGuideWindow);
  Pressed().Detach();
  MainGuideWindowData data;
  data.des = LanguagesTool::GetString("new_leader_guide_text" + std::to_string(i));
  if (i >= static_cast<int>(Step::EquipBtn)) {
    co_await engine::WaitUntil([] { return mWaitResult != 0; });
  } else if (i == static_cast<int>(Step::ChangeCaptainBtn)) {
    co_await guide::SettleAsync(mWaitResult, ScrollKey(), [] { WaitScrollEnd(); });
  }
  if (mWaitResult == 2) {
    OverGuide();
    co_return;
  }
  data.target = GetComponentByIndex(static_cast<Step>(i));
  mGuideWindow = guide::ShowOverlay(std::move(data));
}

void NewLeaderGuideMgr::BtnCallBack(ui::EventContext& context) {
  Pressed().DetachFrom(context.sender);
  ToNext();
}

void NewLeaderGuideMgr::ToNext() {
  ++mCurIndex;
  mWaitResult = mCurIndex >= 1 && mCurIndex <= 4 ? 0 : 1;
  if (mCurIndex >= static_cast<int>(Step::MainBtn)) {
    OverGuide();
    return;
  }
  Chain().Run(CheckAsync());
}

void NewLeaderGuideMgr::OverGuide() {
  NeedLeaderGuideId = -1;
  mTarget.reset();
  guide::HideOverlay(mGuideWindow);
  Pressed().Detach();
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  Subscription().Disconnect();
}

void NewLeaderGuideMgr::WaitScrollEnd() {
  if (ui::List* pageView = lobby::PageView()) pageView->onScrollEnd().Remove(ScrollKey());
  mWaitResult = 1;
}

void NewLeaderGuideMgr::WaitNetMsg(NetMsgEvent& e) {
  mWaitResult = e.state;
  mTarget = e.target;
}

ui::NodePtr NewLeaderGuideMgr::GetComponentByIndex(TGuideStep step) {
  ui::NodePtr control;
  switch (step) {
    case Step::ChooseRoleBtn: control = Tab(4); break;
    case Step::ChangeCaptainBtn: {
      const ui::Component* page = UiNeighbours::pageComponent("UIFormChooseCaptain");
      control = page ? page->GetChildByPath("main.ChangeBtn") : nullptr;
      break;
    }
    case Step::EquipBtn:
    case Step::BackBtn:
      control = mTarget && !mTarget->isDisposed() ? mTarget : nullptr;
      break;
    case Step::MainBtn: control = Tab(3); break;
    default: break;
  }
  if (!control) {
    engine::Log::Warning("NewLeaderGuideMgr: step " + std::to_string(static_cast<int>(step)) +
                         " finds no control to point at");
    return nullptr;
  }
  Pressed().Attach(control, [](ui::EventContext& c) { BtnCallBack(c); });
  return control;
}

void NewLeaderGuideMgr::ResetForTesting() {
  Chain().Stop();
  Pressed().Detach();
  Subscription().Disconnect();
  NeedLeaderGuideId = -1;
  mGuideWindow = nullptr;
  mWaitResult = 0;
  mCurIndex = 0;
  mTarget.reset();
}

}  // namespace XGame
