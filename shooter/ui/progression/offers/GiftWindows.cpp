/*
 * Lets the player watch a rewarded ad from the home gift window and pays out the contents of an
 * opened resource box. The gift window draws its button from the player's data on show and on
 * UpdateGiftUIEvent, while a per-frame handler runs the countdown once the gifts are used up and
 * then restarts the cycle through the command bus. The box window turns its rewards into list rows
 * and per-kind sums when shown, and credits those sums only on the tap. Both hang handlers on the
 * shared stage, so hiding and disposal must take them off again.
 */
#include "shooter/ui/progression/offers/GiftWindows.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

using EAdType = StatisticalHelper::EAdType;

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

}  // namespace

// --- GiftWindow

void GiftWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", kName);
  if (!content) return;
  const auto gifts = TableOf<Config::homegift>();
  // Without a gift table or rows the maximum is 0: Refresh then finds 0 < 0 false and keeps the
  // button disabled, and OnUpdate leaves early.
  mMaxCount = gifts ? gifts->records_size() : 0;
  if (gifts && mMaxCount == 0) engine::Log::Warning(std::string(kName) + ": homegift has no rows; no gift is shown");
  mBtn = content->GetChild<ui::Button>("Btn");
  mGemNum = content->GetChild<ui::TextField>("GemNum");
  mGoldNum = content->GetChild<ui::TextField>("GoldNum");
  mEnergyNum = content->GetChild<ui::TextField>("EnergyNum");
  mGemIcon = content->GetChild<ui::Image>("n18");
  mGoldIcon = content->GetChild<ui::Image>("n17");
  mEnergyIcon = content->GetChild<ui::Image>("n19");
  // Its only other control plays an ad: without this the modal window could not be left.
  if (const auto close = content->GetChild("CloseBtn")) {
    close->onClick().Add({this, "close"}, [this] { Hide(); });
  } else {
    engine::Log::Warning(std::string(kName) + ": no CloseBtn; the window cannot be closed");
  }
  if (!mBtn) return;
  mRemainingTime = mBtn->GetChild<ui::TextField>("remianingTime");
  mBtn->onClick().Set([this] {
    SoundHelper::PlayBtnOnSound();
    // The ad may end after the window is gone, so the callback holds it weakly and does nothing
    // once it has expired or been disposed.
    const std::weak_ptr<ui::Node> weak = weak_from_this();
    UIHelper::ShowAd(
        [weak](XSdkMgr::EAdCallbackType result) {
          const auto self = std::static_pointer_cast<GiftWindow>(weak.lock());
          if (self && !self->isDisposed()) self->AdCallback(result);
        },
        EAdType::Gift, false, "", 0);
  });
}

void GiftWindow::OnShown() {
  StatisticalHelper::AdBtnShow(EAdType::Gift, 0);
  // The stage outlives the window, and this handler captures a bare this. Detach must remove it
  // with the same key, {this, kName}, or a frame could run on a destroyed window.
  ui::Stage::Instance().onUpdate().Add({this, kName}, [this] { OnUpdate(); });
  Refresh();
  // Dropping the earlier subscription first keeps a repeated show from leaving two handlers.
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<UpdateGiftUIEvent>([this](UpdateGiftUIEvent&) { Refresh(); });
}

void GiftWindow::OnHide() { Detach(); }

void GiftWindow::OnDisposed() {
  Detach();
  WindowBase::OnDisposed();
}

void GiftWindow::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kName});
  mRegistration.Disconnect();
}

void GiftWindow::Refresh() {
  const UserDataModel* user = User();
  if (!mBtn || !user) return;
  // The server's count of gifts taken, within the cycle.
  const std::int32_t taken = std::clamp(user->curGiftIndex, 0, mMaxCount);
  // The clamp keeps the title in range whatever count is stored. With 5 rows and 2 taken the title
  // ends in "3/5"; a stored 7 becomes 5, which disables the button and leaves its title as it was.
  mBtn->SetEnabled(taken < mMaxCount);
  if (taken < mMaxCount) {
    mBtn->SetTitle(engine::text::Format("立即领取\n{0}/{1}", std::to_string(mMaxCount - taken), std::to_string(mMaxCount)));
  }
}

void GiftWindow::OnUpdate() {
  // Runs every frame while the window is shown, but goes on only when no gift of the cycle is
  // left.
  const UserDataModel* user = User();
  // Without gift rows there is no cycle to restart.
  if (!user || mMaxCount == 0 || user->curGiftIndex < mMaxCount) return;
  if (mRemainingTime) mRemainingTime->SetText(TimeHelper::GetRemainingTime(user->nextGiftTime));
  if (!ServerTime::Reached(user->nextGiftTime)) return;  // a restart never set never comes
  // The restart is sent as a command and not written to the user data here. As long as
  // curGiftIndex stays at the maximum with the time reached, the next frame publishes it again.
  GiftRemainingChangeCommand command;
  command.curGiftIndex = 0;
  command.nextGiftTime = 0;
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
}

// Reports how the ad ended, for any result; the player's data is not touched.
void GiftWindow::AdCallback(XSdkMgr::EAdCallbackType result) {
  StatisticalHelper::AdShowEnd(EAdType::Gift, static_cast<int>(result), 0);
}

// --- GetResPackWindow

void GetResPackWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Shop", kName);
  if (!content) return;
  mList = content->GetChild<ui::List>("List");
  if (!mList) engine::Log::Error(std::string(kName) + ": List is missing; no reward is shown");
}

void GetResPackWindow::OnShown() {
  mDatas.clear();
  if (mList) mList->RemoveChildrenToPool();
  // This form of any_cast gives null for empty or differently typed data instead of throwing, so a
  // wrong opener leads to the warning and an empty list.
  const auto* box = std::any_cast<Msg::OpenResBoxA>(&mData);
  if (!box) engine::Log::Warning(std::string(kName) + ": opened without an opened box; nothing is shown");
  engine::RowLimit rows(std::string(kName) + ": the rewards");
  const int listed = box ? static_cast<int>(rows.of(box->rewards_size())) : 0;
  for (int i = 0; mList && i < listed; ++i) {
    const Msg::OnHookReward& reward = box->rewards(i);
    // The kind is checked before a row is taken from the pool, so an unknown one leaves neither a
    // blank row nor an entry to credit.
    if (!Msg::GameResType_IsValid(reward.type())) {
      engine::Log::Warning(std::string(kName) + ": the reward kind " + std::to_string(static_cast<int>(reward.type())) +
                           " is unknown; its " + std::to_string(reward.num()) + " are not added");
      continue;
    }
    auto row = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!row) continue;
    UIHelper::SetText(row.get(), "num", "+" + std::to_string(reward.num()));
    const auto icon = row->GetChild<ui::Loader>("icon");
    if (icon) icon->SetUrl(UIUrlHelper::GetResUrlByType(reward.type(), 0));
    // Two rewards of one kind both show; their amounts add up (one below 0 adds nothing).
    GetResPackWindowItem& item = mDatas[reward.type()];
    // The icon is overwritten while the amount grows: gold rewards of 10 and 5 show two rows, yet
    // leave one entry of 15 that flies from the second row.
    item.com = icon;
    item.num = static_cast<std::int32_t>(Holdings::CreditWithin(item.num, reward.num(), Holdings::kCountTop,
                                                                std::string(kName) + ": a reward"));
  }
  // Listening on the stage instead of a button lets a tap anywhere collect. The sums are complete
  // by now, so the handler never sees a half-filled map.
  ui::Stage::Instance().onClick().Add({this, kName}, [this] { OnClick(); });
  if (ui::Component* content = contentPane()) {
    if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
    if (ui::Transition* t1 = content->GetTransition("t1")) t1->Play();
  }
}

void GetResPackWindow::OnClick() {
  ui::Stage::Instance().onClick().Remove({this, kName});  // one tap credits once
  SoundHelper::PlayBtnOnSound();
  // Each kind is credited once with its sum. The icon is held weakly because the list owns the
  // rows; if it has gone, a null origin is passed.
  for (const auto& [kind, item] : mDatas) {
    const auto from = item.com.lock();
    UIHelper::AddItemDataWithAnim(kind, item.num, from.get());
  }
  mDatas.clear();
  Hide();
}

// Covers a hide that did not come from a tap, after which the stage must no longer call this
// window.
void GetResPackWindow::OnHide() { ui::Stage::Instance().onClick().Remove({this, kName}); }

void GetResPackWindow::OnDisposed() {
  ui::Stage::Instance().onClick().Remove({this, kName});
  WindowBase::OnDisposed();
}

}  // namespace XGame
