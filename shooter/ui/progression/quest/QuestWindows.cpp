/*
 * Draws a quest set's list, score bar and final reward, and claims that reward through the main
 * server. The set is fetched anew through QuestSet::Of wherever it is needed; what the window
 * keeps is the final-reward row mRd, read in OnShown and needed by CheckState for the target. A
 * claim made in a list entry publishes a score event, and the subscription made in OnShown answers
 * it with GetScore, which rebuilds the list and redraws the bar. The final claim runs as a static
 * routine that can outlast the window, so it changes the shared data first and then redraws the
 * window if it is still there.
 */
#include "shooter/ui/progression/quest/QuestWindows.h"

#include <algorithm>
#include <any>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/progression/RewardGrants.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The guide has not passed its step QuestBtn.
constexpr int kGuideQuestBtn = 24;
constexpr double kGuideWaitSeconds = 0.5;
constexpr int kChicken = Msg::GR_ChickPice;
constexpr int kCaptain = Msg::GR_UnlockLeader;

// The kinds need static storage: each window keeps a reference to its kind, and ReceiveAsync a
// pointer that it still reads after the window may have gone.
constexpr QuestWindowKind kDaily{"DailyQuestWindow", false, 4, true, false, false};
constexpr QuestWindowKind kActive{"ActiveQuestWindow", true, 4, false, true, true};

// Copies the needed fields, so the result does not depend on the config record staying alive. A
// lookup that throws is logged and then counts as a missing row, which gives nullopt.
template <class T>
std::optional<FinalRewardRow> RowOf(std::int32_t id) {
  std::shared_ptr<const typename T::Record> row;
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<T>(), id);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!row) return std::nullopt;
  return FinalRewardRow{row->title(), row->des(), row->need_score()};
}

// Without user data the index reads as 0, which is below kGuideQuestBtn, so RefreshList still
// tells the guide.
int GuideIndex() {
  const UserDataModel* user = ModelHelper::GetUserData();
  return user ? user->guideIndex : 0;
}

}  // namespace

DailyQuestWindow::DailyQuestWindow() : QuestWindow(kDaily) {}
ActiveQuestWindow::ActiveQuestWindow() : QuestWindow(kActive) {}

void QuestWindow::OnInit() {
  // Without content the widget members stay null and no click handler is set; the methods below
  // test each widget before they use it.
  ui::Component* content = SetFullScreenModalContent("Menu", mKind.component);
  if (!content) return;
  mList = content->GetChild<ui::List>("n4");
  mTitle = content->GetChild<ui::TextField>("n10");
  mDes = content->GetChild<ui::TextField>("n9");
  mState = content->GetController("state");
  mProgressText = content->GetChild<ui::TextField>("ProgressText");
  mProgress = content->GetChild<ui::Image>("n13");
  mLight = content->GetChild<ui::Image>("Light");
  mTaskConditionText = content->GetChild<ui::TextField>("n6");
  mReward = content->GetChild<ui::Component>("n15");
  if (!mList) engine::Log::Error(std::string(mKind.component) + ": no list n4");
  // The claim waits for the server, so its handler holds the window weakly: a pending claim
  // neither keeps the window alive nor reaches it after its end. &mKind is the address of the
  // static kind, not of a part of the window.
  std::weak_ptr<ui::Node> self = weak_from_this();
  if (auto claim = content->GetChild("n14")) {
    claim->onClick().Set([self, kind = &mKind] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      engine::StartRoutine(ReceiveAsync(self, kind));
    });
  }
  if (auto close = content->GetChild("n8")) close->onClick().Set([this] { Hide(); });
}

void QuestWindow::OnShown() {
  // The key of window and component name is the one OnHide removes the handler by; the two must
  // stay the same.
  if (mKind.endTime) ui::Stage::Instance().onUpdate().Add({this, mKind.component}, [this] { UpdateEndTime(); });
  const auto set = QuestSet::Of(mKind.active);
  if (mKind.active) {
    // mRd has to be read before the texts and before CheckState, as they take the title,
    // description and target from it. With no daily set at all the condition is false and row 2 is
    // read.
    mRd = RowOf<Config::active_quest>(1);
  } else {
    mRd = RowOf<Config::quest_final_reward>(set && set->isNew() ? 1 : 2);
  }
  if (!mRd) engine::Log::Error(std::string(mKind.component) + ": no final reward row; the window shows no target");
  const std::int32_t need = mRd ? mRd->need_score : 0;
  if (mTitle) mTitle->SetText(mRd ? LanguagesTool::GetString(mRd->title) : std::string());
  if (mKind.endTime) {
    UpdateEndTime();
  } else if (mDes) {
    mDes->SetText(mRd ? LanguagesTool::GetString(mRd->des) : std::string());
  }
  if (mTaskConditionText) mTaskConditionText->SetText(LanguagesTool::GetString("quest_main_condition", {std::to_string(need)}));
  if (mLight) mLight->SetAlpha(0.0f);
  ShowFinalReward();
  // The kind's guide flag counts only for this first build; GetScore rebuilds with false, so a
  // score change does not tell the guide again.
  RefreshList(mKind.guide);
  CheckState();
  auto& bus = MainContainer::Instance().Bus();
  // The subscriptions last from here to OnHide, and each window listens only to the score event of
  // its own set.
  mShown.clear();
  if (mKind.active) {
    mShown.push_back(bus.Subscribe<ActiveQuestScoreChangedEvent>([this](ActiveQuestScoreChangedEvent&) { GetScore(); }));
  } else {
    mShown.push_back(bus.Subscribe<DailyQuestScoreChangedEvent>([this](DailyQuestScoreChangedEvent&) { GetScore(); }));
  }
  if (mKind.guide) {
    mShown.push_back(bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
      if (ui::ScrollPane* pane = mList ? mList->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
    }));
  }
}

void QuestWindow::OnHide() {
  for (auto& c : mShown) c.Disconnect();
  mShown.clear();
  // ReceiveAsync leaves a won captain's id here, so a value of 1 or more sends control to the
  // guide rather than to the next pop-up.
  if (NewLeaderGuideMgr::NeedLeaderGuideId < 1) {
    // The pointer form of any_cast gives null when the data is empty or holds another type, so a
    // window opened without a bool does not move the queue on.
    const bool* fromQueue = std::any_cast<bool>(&mData);
    if (fromQueue && *fromQueue) MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  } else {
    NewLeaderGuideMgr::BeginGuide();
  }
  ui::Stage::Instance().onUpdate().Remove({this, mKind.component});
}

void QuestWindow::UpdateEndTime() {
  if (mDes) mDes->SetText(TimeHelper::GetActiveQuestEndTime(GameData::ActiveQuestEndTime()));
}

void QuestWindow::ShowFinalReward() {
  // The reward panel has three pages in "type": 0 for a chicken, 1 for an item, 2 for a captain.
  // Chicken and captain draw into the loader "chickenIcon", an item into "icon", so page and
  // loader name have to be chosen together.
  const auto set = QuestSet::Of(mKind.active);
  if (!mReward || !set) return;
  const std::int32_t type = set->rewardType();
  const std::int32_t id = set->rewardId();
  ui::Controller* shape = mReward->GetController("type");
  const char* picture = "icon";
  if (type == kCaptain) {
    if (shape) shape->SetSelectedIndex(2);
    picture = "chickenIcon";
  } else if (type == kChicken) {
    if (shape) shape->SetSelectedIndex(0);
    const auto& all = GameData::AllMember();
    const auto it = all.find(id);
    if (it == all.end()) engine::Log::Warning(std::string(mKind.component) + ": chick " + std::to_string(id) + " has no record");
    // A chicken without a record still gets a card, with background 1 in place of its quality's.
    if (auto bg = mReward->GetChild<ui::Loader>("n4")) bg->SetUrl(UIUrlHelper::CardBg(it == all.end() ? 1 : static_cast<int>(it->second.Quality)));
    if (auto colour = mReward->GetChild("n16")) colour->SetColor(UIHelper::GetChickenColorById(id));
    picture = "chickenIcon";
  } else if (shape) {
    shape->SetSelectedIndex(1);
  }
  if (auto loader = mReward->GetChild<ui::Loader>(picture)) loader->SetUrl(UIUrlHelper::GetResUrlByType(type, id));
  UIHelper::SetText(mReward.get(), "num", "+" + std::to_string(set->rewardNum()));
  UIHelper::SetText(mReward.get(), "title", UIHelper::GetNameByType(type, id));
}

void QuestWindow::RefreshList(bool isInit) {
  if (!mList) return;
  // The entries go back to the list's pool and are filled again below, so a TaskItem can show a
  // different quest after each rebuild.
  mList->RemoveChildrenToPool();
  const auto set = QuestSet::Of(mKind.active);
  if (!set) {
    engine::Log::Warning(std::string(mKind.component) + ": no quest set; the list is empty");
    return;
  }
  // The quests' places in the set, in their groups: claimable, in progress, claimed.
  std::vector<std::size_t> order;
  std::vector<int> group;
  const auto& all = set->quests();
  // The row limit cuts the set in its own order, before the sort.
  engine::RowLimit rows(std::string(mKind.component) + ": the quests");
  const int listed = static_cast<int>(rows.of(all.size()));
  for (int i = 0; i < listed; ++i) {
    const Msg::QuestInfo& q = all[i];
    const auto row = QuestRow(q.cfgid());
    order.push_back(static_cast<std::size_t>(i));
    // A claimed quest is in group 2 whether complete or not. A quest without a config row can't be
    // judged complete and counts as in progress.
    group.push_back(q.hasreceived() ? 2 : row && lobby::QuestComplete(*row, q) ? 0 : 1);
  }
  // Only the places are sorted; group stays indexed by place, so group[index] holds after the
  // sort. Groups {1, 0, 2, 0} give the order {1, 3, 0, 2}: the claimable quests 1 and 3 keep their
  // order, then 0, then 2.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return group[a] < group[b]; });
  // 0 turns the limit off. As the cut follows the sort, claimed quests are the first to fall out
  // of a list of four.
  const int limit = (mKind.active || set->isNew()) ? mKind.maxEntries : 0;
  std::shared_ptr<TaskItem> guideEntry;
  int shown = 0;
  for (const std::size_t index : order) {
    if (limit > 0 && shown >= limit) break;
    auto item = std::dynamic_pointer_cast<TaskItem>(mList->AddItemFromPool());
    if (!item) {
      engine::Log::Error(std::string(mKind.component) + ": the n4 item is not a TaskItem");
      return;
    }
    ++shown;
    // The entry gets the quest's place in the set, not its position in the list, because it looks
    // the quest up in the set again later.
    item->InitInfo(index, mKind.active);
    // Claimable quests sort first, so if there is one, this is the top entry.
    if (isInit && !guideEntry && group[index] == 0) guideEntry = item;
  }
  // The guide is told even when nothing is claimable; the target is then empty and the event
  // carries a null node.
  if (isInit && mKind.guide && GuideIndex() <= kGuideQuestBtn) {
    std::weak_ptr<ui::Node> target;
    if (guideEntry) target = guideEntry->GetChild("n5");
    engine::StartRoutine(WaitAsync(std::move(target)));
  }
}

engine::Routine QuestWindow::WaitAsync(std::weak_ptr<ui::Node> target) {
  // Taken before the wait to tell apart a list that had no claimable entry from an entry that
  // vanished during the wait; only the latter is worth a warning. The event goes out in both
  // cases.
  const bool hadTarget = !target.expired();
  co_await engine::WaitForSeconds(kGuideWaitSeconds);
  ui::NodePtr node = target.lock();
  if (hadTarget && !node) engine::Log::Warning("DailyQuestWindow: the guide's entry went before the guide was told");
  MainContainer::Instance().Bus().Publish(NetMsgEvent{1, node});
}

void QuestWindow::CheckState() {
  const auto set = QuestSet::Of(mKind.active);
  if (!set) return;
  const std::int32_t need = mRd ? mRd->need_score : 0;
  // The score is clamped in the shared set first, so that text, bar and state agree. With a target
  // of 100, a score of 120 is stored as 100 and gives a full bar and state 1; a score of 40 gives
  // 0.4 and state 0. Once the reward is received the state is 2 whatever the score.
  if (set->score() > need) set->set_score(need);
  const std::int32_t score = set->score();
  // A target of 0 or less shows a full bar and avoids a division by zero.
  if (mProgress) mProgress->SetFillAmount(need <= 0 ? 1.0f : static_cast<float>(score) / static_cast<float>(need));
  if (mProgressText) {
    mProgressText->SetText("[color=#FFAD28]" + std::to_string(score) + "[/color]/" + std::to_string(need));
  }
  if (mState) mState->SetSelectedIndex(set->hasReceived() ? 2 : score >= need ? 1 : 0);
}

void QuestWindow::GetScore() {
  if (ui::Component* content = contentPane()) {
    if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
  }
  RefreshList(false);
  CheckState();
}

engine::Routine QuestWindow::ReceiveAsync(std::weak_ptr<ui::Node> self, const QuestWindowKind* kind) {
  // The lock is held until the last line; an early return added in between would have to release
  // it.
  UIHelper::Lock(true);
  int rlt = 0;
  if (MainClient* client = MainClient::Ins()) {
    if (kind->active) {
      auto ask = client->IReceiveActiveFinalQuestReward();
      rlt = (co_await ask).value;
    } else {
      auto ask = client->IReceiveFinalQuestReward();
      rlt = (co_await ask).value;
    }
  } else {
    engine::Log::Warning(std::string(kind->component) + ": no main client; the final reward is not claimed");
  }
  auto& bus = MainContainer::Instance().Bus();
  // Set and window are looked up only after the wait, since either may have gone while the request
  // ran.
  auto set = QuestSet::Of(kind->active);
  auto window = std::dynamic_pointer_cast<QuestWindow>(self.lock());
  // Both the server's success and a present set are needed, as the reward is read from the set. A
  // success without a set ends in the last branch, with the error tip.
  Gains gains(rlt == Msg::ReceiveFinalQuestRewardA::Success && set, std::string(kind->component) + ": the final reward");
  if (gains) {
    SoundHelper::PlayRewardSound();
    const std::int32_t type = set->rewardType();
    const std::int32_t id = set->rewardId();
    const std::int32_t num = set->rewardNum();
    if (type == kChicken) {
      GrantChickPieces(id, num, kind->component);
      UiNeighbours::showWindow("GetChickenWindow", std::any(id));
    } else if (type == kCaptain) {
      UiNeighbours::openGetCaptainWindow(id);
      GrantCaptain(id, kind->component);
      // OnHide reads this id and starts the captain guide once the window closes. The daily window
      // sets it for the beginner set only.
      if (kind->captainGuideAlways || set->isNew()) NewLeaderGuideMgr::NeedLeaderGuideId = id;
    } else {
      gains.Add(type, num, window ? window->mReward.get() : nullptr);
    }
    set->set_hasReceived(true);
  } else if (rlt == Msg::ReceiveFinalQuestRewardA::Err_HasReceived && set) {
    // The server knows of an earlier claim that the local set lacks; marking it lets CheckState
    // show state 2, and nothing is granted.
    set->set_hasReceived(true);
  } else {
    UIHelper::DataErrTips();
  }
  if (kind->active) {
    bus.Publish(UpdateActiveQuestInfoEvent{});
  } else {
    bus.Publish(UpdateQuestInfoEvent{});
  }
  // A window can still be referenced after it was disposed, so both are tested; the data is
  // already up to date without this redraw.
  if (window && !window->isDisposed()) window->CheckState();
  UIHelper::UnLock();
}

// --- Binding

void BindQuestScreens() {
  // Registers the entry class first, because RefreshList expects the list's items to be TaskItems.
  BindTaskItems();
  // The earlier binding is read before Bind replaces it, and the lambda keeps its own copy to pass
  // unknown names on. If there was none, such a name only logs a warning.
  auto windows = UiNeighbours::showWindow.call();
  UiNeighbours::showWindow.Bind([windows](const std::string& window, std::any data) {
    if (window == "DailyQuestWindow") {
      UIHelper::ShowWindow<DailyQuestWindow>(std::move(data));
    } else if (window == "ActiveQuestWindow") {
      UIHelper::ShowWindow<ActiveQuestWindow>(std::move(data));
    } else if (windows) {
      windows(window, std::move(data));
    } else {
      engine::Log::Warning("UiNeighbours: no window " + window + " is bound; nothing opens");
    }
  });
}

}  // namespace XGame
