/*
 * Covers the screen, makes a scene change behind the cover, then uncovers it. OnShown reads the
 * change from mData, locks the screen and plays the cover transition; when that ends,
 * ChangeToNextSceneAsync unlocks, does the work of the change's type and loads the scenes. Hiding
 * disposes the window, so a mask serves one change. The bar runs on a timed animation, not on real
 * load progress, and the routine sets it to 100 itself.
 */
#include "shooter/ui/framework/LoadingMaskWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The values ChangeSceneDate::type is compared with. A plain change shows no bar, tip or moving
// figure; a battle start asks the server first; the way home clears the windows and loads UI
// resources; the battle after login differs in the slot that loads its scene.
constexpr int kPlainChange = 0;
constexpr int kBattleStart = 1;
constexpr int kBackHome = 2;
constexpr int kBattleAfterLogin = 101;

// A load through a scene-manager slot, awaited; a slot that started nothing does not wait.
engine::Routine AwaitLoad(decltype(UiNeighbours::battleAsyncLoadScene)& slot, std::string path,
                          engine::LoadSceneMode mode) {
  // Shared with the callback, so a load that ends after this routine was stopped still writes to
  // live memory.
  auto done = std::make_shared<bool>(false);
  std::function<void()> onDone = [done] { *done = true; };
  const bool started = slot(path, mode, std::move(onDone));
  if (!started) co_return;
  std::function<bool()> ended = [done] { return *done; };
  co_await engine::WaitUntil(std::move(ended));
}

// A loading tip of the `settings` row 1, drawn; empty for none.
std::string LoadingTip() {
  std::shared_ptr<const Config::settings::Record> row;
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!row || row->loading_tips_size() == 0) {
    engine::Log::Warning("LoadingMaskWindow: settings row 1 has no loading_tips");
    return {};
  }
  const int index = Random::Range(0, row->loading_tips_size());
  // The clamp holds the index inside the list whatever was drawn: with 5 tips a 5 would become 4.
  return UIHelper::GetText(row->loading_tips(std::clamp(index, 0, row->loading_tips_size() - 1)));
}

// curLevelIndex = unlock_condition of unlock_sys row 8 - 1.
bool OneChapterBeforeChallenge() {
  const UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  if (!user) return false;
  try {
    const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::unlock_sys>(), 8);
    // With an unlock_condition of 10 this is true at curLevelIndex 9 only; a missing row gives
    // false.
    return row && user->curLevelIndex == row->unlock_condition() - 1;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return false;
  }
}

}  // namespace

// The timers and the bar animation hold bare pointers to the window or its bar, so they must end
// before the memory goes.
LoadingMaskWindow::~LoadingMaskWindow() { StopWork(); }

void LoadingMaskWindow::Dispose() {
  StopWork();
  // A suspended routine holds a shared pointer to the window, and the window holds the routine;
  // stopping it here breaks that ring.
  mRoutine.Stop();
  WindowBase::Dispose();
}

// Can be called repeatedly: OnHide calls it and then Dispose calls it again.
void LoadingMaskWindow::StopWork() {
  if (mProgressAnim) mProgressAnim->Kill();
  mProgressAnim.reset();
  ui::Timers::Instance().Remove({this, "LoadingMaskWindow.Update"});
  ui::Timers::Instance().Remove({this, "LoadingMaskWindow.coverIn"});
}

void LoadingMaskWindow::OnInit() {
  engine::Log::Info(">>>>>>loadingMaskInit");
  UIHelper::StopMusic();
  ui::Component* content =
      ui::Package::GetByName("Common") ? SetFullScreenModalContent("Common", "LoadingMaskWindow") : nullptr;
  if (!content) {
    // Without its package the mask still covers the screen and makes the change.
    engine::Log::Warning("LoadingMaskWindow: no Common/LoadingMaskWindow; a plain cover");
    auto cover = std::make_shared<ui::Component>();
    cover->SetName("LoadingMask");
    SetContentPane(cover);
    MakeFullScreen();
    cover->MakeFullScreen();
    SetModal(true);
  } else if ((mBody = content->GetChild<ui::Component>("n14"))) {
    mProgressBar = mBody->GetChild<ui::ProgressBar>("Progress");
    mTransition = mBody->GetTransition("t0");
    mTransition2 = mBody->GetTransition("t2");
    mTips = mBody->GetChild<ui::TextField>("Tips");
    mAnim = mBody->GetChild<ui::MovieClip>("n13");
  }
  // Update measures from this spot, so it is taken before the figure first moves.
  if (mAnim) mBeginPos = {mAnim->x(), mAnim->y()};
  CheckSetLanguage();
}

void LoadingMaskWindow::OnShown() {
  // Null when mData is empty or holds another type. The window is then a bare cover: no change
  // starts, and whoever showed it has to hide it.
  const auto* data = std::any_cast<ChangeSceneDate>(&mData);
  auto show = [this](bool visible) {
    if (mProgressBar) mProgressBar->SetVisible(visible);
    if (mTips) mTips->SetVisible(visible);
    if (mAnim) mAnim->SetVisible(visible);
  };
  if (!data) {
    mChangeSeceneDate.reset();
    show(false);
    return;
  }
  mChangeSeceneDate = *data;
  // Keeps input off while the cover comes in; ChangeToNextSceneAsync gives this lock back as its
  // first step.
  UIHelper::Lock(false);
  show(true);
  StopWork();
  // The transition or timer may call back after the window is gone, so the callback holds it
  // weakly and checks for disposal.
  std::weak_ptr<ui::Node> weak = weak_from_this();
  auto coverIn = [weak] {
    auto self = std::static_pointer_cast<LoadingMaskWindow>(weak.lock());
    if (!self || self->isDisposed()) return;
    UiNeighbours::clearRewardAnims();
    self->mRoutine = engine::StartRoutine(self->ChangeToNextSceneAsync());
  };
  if (mTransition) {
    mTransition->SetTimeScale(1.0f);
    mTransition->Play(coverIn);
  }
  if (mChangeSeceneDate->type == kPlainChange) {
    show(false);
  } else {
    engine::Log::Info(">>>>>type>>>>" + std::to_string(mChangeSeceneDate->type));
    if (mTips) mTips->SetText(LoadingTip());
    if (mProgressBar) {
      mProgressBar->SetValue(0);
      ui::Timers::Instance().AddUpdate({this, "LoadingMaskWindow.Update"}, [this] { Update(); });
      ui::ProgressBar* bar = mProgressBar.get();
      // Moves the bar towards kBarRunTarget over kBarRunSeconds. It uses the bar's bare pointer,
      // which is why StopWork kills it before the window is disposed.
      mProgressAnim = engine::Tweens::To<float>([bar] { return static_cast<float>(bar->value()); },
                                                [bar](float v) { bar->SetValue(v); }, kBarRunTarget, kBarRunSeconds);
      mProgressAnim->SetTarget(this);
    }
  }
  // Without its cover transition the change starts in the next frame step.
  if (!mTransition) ui::Timers::Instance().CallLater({this, "LoadingMaskWindow.coverIn"}, coverIn);
}

void LoadingMaskWindow::Update() {
  if (!mAnim || !mProgressBar) return;
  // The figure follows the bar's filled edge: from x 50, with scale 1, width 400 and value 25, it
  // stands at 50 + 100 = 150.
  const float x = mBeginPos.x + mProgressBar->scaleX() * mProgressBar->width() *
                                    static_cast<float>(mProgressBar->value() / 100.0);
  mAnim->SetXY(x, mBeginPos.y);
}

void LoadingMaskWindow::OnHide() {
  StopWork();
  Dispose();
}

engine::Routine LoadingMaskWindow::ChangeToNextSceneAsync() {
  // The window holds this routine; the routine holds the window until it ends.
  auto self = std::static_pointer_cast<LoadingMaskWindow>(shared_from_this());
  // A copy, so the awaits below keep working on the same change even if mChangeSeceneDate is set
  // anew. OnShown has filled it before coverIn can run.
  const ChangeSceneDate d = *mChangeSeceneDate;
  UIHelper::UnLock();
  switch (d.type) {
    case kBattleStart: {
      const std::int32_t activeId = LoadingMask::ActivityOf(GameData::Chapter());
      MainClient* client = MainClient::Ins();
      bool success = false;
      if (!client) {
        engine::Log::Error("LoadingMaskWindow: no main client for the fight request");
      } else {
        auto fight = client->IFight(d.isContinue, activeId);
        const auto result = co_await fight;
        success = result.value.rlt() == Msg::StartFightA::Success;
      }
      // The window may have been disposed during the wait for the server; nothing more is done for
      // it then.
      if (isDisposed()) co_return;
      ModelHelper::NeedCheckShowGuan = OneChapterBeforeChallenge();
      if (activeId >= 1) {
        StatisticalHelper::JoinSystem(StatisticalHelper::ESystemType::Active, success, activeId);
      }
      // No window or scene has been touched yet, so the mask can simply run its cover backwards
      // and uncover the screen the player came from.
      if (!success) {
        UiNeighbours::showToast(UIHelper::GetText("data_err"));
        std::weak_ptr<ui::Node> weak = weak_from_this();
        auto hide = [weak] {
          if (auto window = std::static_pointer_cast<LoadingMaskWindow>(weak.lock());
              window && !window->isDisposed()) {
            window->Hide();
          }
        };
        if (mTransition) {
          mTransition->SetTimeScale(kRewindTimeScale);
          mTransition->PlayReverse(hide);
        } else {
          hide();
        }
        co_return;
      }
      // The power cost is reported only for a new fight in a chapter outside an activity; a
      // continued fight reports none.
      if (!d.isContinue && GameData::Chapter() >= 1 && activeId == 0) {
        const auto rd = UIHelper::GetConfigRd();
        const UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
        if (rd && user) {
          // The balance is worked out here: energy 30 and a need of 5 report a cost of 5 and 25
          // left. This only reports; the energy itself is not changed.
          StatisticalHelper::CostToken(Msg::GR_Power, "战斗", rd->battle_need_power(),
                                       user->energy - rd->battle_need_power(), 0);
        }
      }
      // Cleared only after the server accepted the fight, and before InitNewBattle sets up the new
      // one.
      WindowMgr::Instance().ClearAll();
      UIFormMgr::Instance().ClearAll();
      engine::Log::Info("---------loading---InitNewBattle---");
      GamePlayUIMgr::Instance()->InitNewBattle(d.isContinue);
      break;
    }
    case kBackHome:
      WindowMgr::Instance().ClearAll();
      UIFormMgr::Instance().ClearAll();
      UiNeighbours::clearFramePropIds();
      break;
    default:
      // Reached by the plain change and by the battle after login, which leave the open windows
      // alone.
      MainContainer::Instance().Bus().Publish(ChangeTopUILvEvent{});
      break;
  }
  if (isDisposed()) co_return;
  if (d.type != kPlainChange) {
    // The bar animation must end before 100 is written, or its next step would pull the bar back.
    // This removes the Update timer too, so Update is called by hand to move the figure to the
    // end.
    StopWork();
    if (mProgressBar) mProgressBar->SetValue(100);
    Update();
    if (d.type == kBackHome) co_await UIHelper::LoadUIRes(false);
  }
  // The first filled field decides: homeScene, then nextScene_Env, and only then the type. The
  // home load is started but not awaited, so the uncovering begins at once.
  if (!d.homeScene.empty()) {
    UiNeighbours::startSceneLoad(d.homeScene, engine::LoadSceneMode::Single);
  } else if (!d.nextScene_Env.empty()) {
    // The environment goes first because a Single load replaces the loaded scenes; the battle
    // scene is then added to it. In the other order the environment would throw the battle scene
    // out.
    co_await AwaitLoad(UiNeighbours::battleAsyncLoadScene, d.nextScene_Env, engine::LoadSceneMode::Single);
    co_await AwaitLoad(UiNeighbours::battleAsyncLoadScene, d.nextScene, engine::LoadSceneMode::Additive);
  } else if (d.type == kPlainChange) {
    engine::Log::Info("加载下一场景：" + d.nextScene);
    // With no scene named, a plain change just covers and uncovers the screen.
    if (!d.nextScene.empty()) UiNeighbours::startSceneLoad(d.nextScene, engine::LoadSceneMode::Single);
  } else if (d.type == kBattleAfterLogin) {
    co_await AwaitLoad(UiNeighbours::battleLoadSceneAsync, d.nextScene, engine::LoadSceneMode::Single);
  } else {
    co_await AwaitLoad(UiNeighbours::battleAsyncLoadScene, d.nextScene, engine::LoadSceneMode::Single);
  }
  if (isDisposed()) co_return;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  auto hide = [weak] {
    if (auto window = std::static_pointer_cast<LoadingMaskWindow>(weak.lock()); window && !window->isDisposed()) {
      window->Hide();
    }
  };
  if (mTransition2) {
    // The window is hidden only when the uncovering has played, since hiding disposes it together
    // with the transition.
    mTransition2->Play(hide);
  } else {
    hide();
  }
}

}  // namespace XGame
