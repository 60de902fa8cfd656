/*
 * Draws one quest entry and claims its quest, and supplies QuestSet, the common view of the daily
 * and the event set. InitInfo ties an entry to a place in the set and a quest id, and Info checks
 * both again at later uses. A click goes through OnClaim into one of two static routines, which
 * take id and place by value and hold the entry weakly, so that a claim completes even if the
 * entry is refilled or gone. On success they mark the quest claimed and add its points to the set
 * before they publish the score event, because the window rebuilds its list from that data; the
 * entry itself is redrawn last.
 */
#include "shooter/ui/progression/quest/TaskItem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/roster/LevelLists.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kItem = "TaskItem";
// The guide waits for the quest claim up to its step ReceiveQuestReward.
constexpr int kGuideReceiveQuestReward = 25;
constexpr double kGuideWaitSeconds = 0.5;
// The server's own text for a quest claimed before (not a text key).
constexpr const char* kHasReceived = "已经领取过的奖励";

// Colours only the first number: "#A0DF26", 3 and 5 give "[color=#A0DF26]3[/color]/5".
std::string Fraction(const char* color, std::int32_t value, std::int32_t of) {
  return std::string("[color=") + color + "]" + std::to_string(value) + "[/color]/" + std::to_string(of);
}

// Missing user data reads as 0, which is within the guide's range, so a successful daily claim
// then still starts WaitAsync.
int GuideIndex() {
  const UserDataModel* user = ModelHelper::GetUserData();
  return user ? user->guideIndex : 0;
}

}  // namespace

// --- The quest sets

std::unique_ptr<QuestSet> QuestSet::Of(bool active) {
  // A returned view has exactly one of daily_ and active_ set. The accessors below rely on this:
  // they test daily_ and otherwise use active_ untested. The pointers lead into GameData, so a
  // write through the view changes the shared state, and code that waits takes a new view
  // afterwards. Null means that the set is not there.
  auto set = std::make_unique<QuestSet>();
  if (active) {
    auto& info = GameData::ActiveQuestInfo();
    if (!info) return nullptr;
    set->active_ = &*info;
  } else {
    auto& info = GameData::DailyQuestInfo();
    if (!info) return nullptr;
    set->daily_ = &*info;
  }
  return set;
}

google::protobuf::RepeatedPtrField<Msg::QuestInfo>& QuestSet::quests() {
  return daily_ ? *daily_->mutable_questinfos() : *active_->mutable_questinfos();
}
std::int32_t QuestSet::score() const { return daily_ ? daily_->score() : active_->score(); }
void QuestSet::set_score(std::int32_t score) { daily_ ? daily_->set_score(score) : active_->set_score(score); }
bool QuestSet::hasReceived() const { return daily_ ? daily_->hasreceived() : active_->hasreceived(); }
void QuestSet::set_hasReceived(bool received) {
  daily_ ? daily_->set_hasreceived(received) : active_->set_hasreceived(received);
}
std::int32_t QuestSet::rewardType() const { return daily_ ? daily_->rewardtype() : active_->rewardtype(); }
std::int32_t QuestSet::rewardNum() const { return daily_ ? daily_->rewardnum() : active_->rewardnum(); }
std::int32_t QuestSet::rewardId() const { return daily_ ? daily_->rewardid() : active_->rewardid(); }
// The event set is never new, so callers that treat it like the beginner set test for it
// separately.
bool QuestSet::isNew() const { return daily_ && daily_->isnew(); }

void QuestSet::MarkClaimed(std::int32_t cfgId) {
  auto& all = quests();
  // Marks the first quest with this id; an unknown id changes nothing.
  const auto it = std::find_if(all.begin(), all.end(), [cfgId](const Msg::QuestInfo& q) { return q.cfgid() == cfgId; });
  if (it != all.end()) it->set_hasreceived(true);
}

std::shared_ptr<const Config::quest::Record> QuestRow(std::int32_t cfgId) {
  // A lookup that throws and one that finds nothing both end as null, and the second message names
  // the quest in either case. Callers have to accept null.
  std::shared_ptr<const Config::quest::Record> row;
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::quest>(), cfgId);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!row) engine::Log::Error(std::string(kItem) + ": quest " + std::to_string(cfgId) + " has no quest row");
  return row;
}

QuestValues ValuesOf(const Config::quest::Record* row, const Msg::QuestInfo& info) {
  QuestValues v;
  // Without a row the values keep their defaults, so callers need no null test of their own.
  if (!row) return v;
  const std::string what = "quest " + std::to_string(row->id()) + " ";
  // The four values are lists in the row, read at the quest's current level, so they have to be
  // worked out again when the level changes. The text passed along names the quest and the list.
  v.target = LevelEntry(row->contition(), info.lv(), what + "contition");
  v.points = LevelEntry(row->reward_score(), info.lv(), what + "reward_score");
  v.rewardType = LevelEntry(row->reward_type(), info.lv(), what + "reward_type");
  v.rewardNum = LevelEntry(row->reward_num(), info.lv(), what + "reward_num");
  return v;
}

// --- The entry

void TaskItem::ConstructFromDesign(const ui::ItemDesign& design) {
  // The base class builds the children first; the lookups below would find nothing before that.
  Component::ConstructFromDesign(design);
  mDes = GetChild<ui::TextField>("n7");
  mProgressText = GetChild<ui::TextField>("n8");
  mProgressBg = GetChild<ui::Image>("n1");
  mState = GetController("state");
  mType = GetController("type");
  mRewardShown = GetController("reward_num");
  if (auto reward = GetChild<ui::Component>("n15")) {
    mRewardIcon = reward->GetChild<ui::Loader>("icon");
    mRewardNum = reward->GetChild<ui::TextField>("num");
  }
  mScoreText = GetChild<ui::TextField>("ScoreNum");
  if (auto claim = GetChild("n5")) {
    // Set once per object, not per quest: the entry is pooled and refilled, and OnClaim reads the
    // id and place that it holds at the time of the click.
    claim->onClick().Set([this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      OnClaim();
    });
  }
}

// Finds the quest by place and then confirms it by id. If the entry was filled with quest 101 at
// place 2 and that place now holds 105, the result is null rather than the wrong quest. The
// pointer leads into the shared set and is meant for immediate use.
Msg::QuestInfo* TaskItem::Info() const {
  auto set = QuestSet::Of(mIsActive);
  if (!set) return nullptr;
  auto& all = set->quests();
  if (mIndex >= static_cast<std::size_t>(all.size())) return nullptr;
  Msg::QuestInfo& info = all[static_cast<int>(mIndex)];
  return info.cfgid() == mCfgId ? &info : nullptr;
}

void TaskItem::InitInfo(std::size_t index, bool isActive) {
  mIsActive = isActive;
  mIndex = index;
  // A pooled entry may still hold the row of the quest it showed before; it is dropped before the
  // early return below can leave it in place.
  mRd = nullptr;
  if (mType) mType->SetSelectedIndex(isActive ? 1 : 0);
  auto set = QuestSet::Of(isActive);
  if (!set || index >= static_cast<std::size_t>(set->quests().size())) {
    engine::Log::Error(std::string(kItem) + ": no quest " + std::to_string(index) + " in the set");
    return;
  }
  const Msg::QuestInfo& info = set->quests()[static_cast<int>(index)];
  mCfgId = info.cfgid();
  mRd = QuestRow(mCfgId);
  const QuestValues v = ValuesOf(mRd.get(), info);
  if (mDes) mDes->SetText(mRd ? LanguagesTool::GetString(mRd->des()) : std::string());
  if (mScoreText) mScoreText->SetText(std::to_string(v.points));
  if (v.rewardType > 0) {
    if (mRewardIcon) mRewardIcon->SetUrl(UIUrlHelper::GetResUrlByType(v.rewardType, 0));
    if (mRewardNum) mRewardNum->SetText(std::to_string(v.rewardNum));
  }
  // Set in both cases: when a quest has no reward type, the icon and number of the entry's
  // previous quest are still in the widgets, and page 0 is what tells the two cases apart.
  if (mRewardShown) mRewardShown->SetSelectedIndex(v.rewardType > 0 ? 1 : 0);
  CheckState();
}

void TaskItem::CheckState() {
  Msg::QuestInfo* info = Info();
  if (!info) return;
  const QuestValues v = ValuesOf(mRd.get(), *info);
  // The clamp is written to the shared set, so text and bar agree. With a target of 5, a progress
  // of 7 is stored as 5 and shows 5/5 with a full bar; a progress of 2 fills 0.4. A target of 0 or
  // less counts as full and avoids a division by zero.
  if (info->progress() > v.target) info->set_progress(v.target);
  if (mProgressText) mProgressText->SetText(Fraction("#A0DF26", info->progress(), v.target));
  if (mProgressBg) {
    mProgressBg->SetFillAmount(v.target <= 0 ? 1.0f : static_cast<float>(info->progress()) / static_cast<float>(v.target));
  }
  // Claimable as the menu's dot and the guide read it: not at a level past the row's targets.
  const bool complete = mRd && lobby::QuestComplete(*mRd, *info);
  // Claimed wins over complete, and a quest without a row is never shown as claimable.
  if (mState) mState->SetSelectedIndex(info->hasreceived() ? 2 : complete ? 1 : 0);
}

// --- Claims

void TaskItem::OnClaim() {
  // Stops before any request if the set no longer has this quest at the entry's place.
  if (!Info()) {
    engine::Log::Error(std::string(kItem) + ": quest " + std::to_string(mCfgId) + " is no longer in its set");
    return;
  }
  auto self = std::static_pointer_cast<TaskItem>(shared_from_this());
  // The routines take the entry as a weak pointer, so self does not keep it alive during the
  // request. Id and place are copied, because the entry may show another quest by the time the
  // answer comes.
  engine::StartRoutine(mIsActive ? ReceiveActiveAsync(self, mCfgId, mIndex) : ReceiveAsync(self, mCfgId, mIndex));
}

namespace {

// The claimed quest's values, its own record and its set marked claimed; none of them
// when the set is gone.
QuestValues MarkClaimed(bool active, std::int32_t cfgId, std::size_t index) {
  auto set = QuestSet::Of(active);
  if (!set) return {};
  // Marks by id first, then the record at the claimed place, which matters when an id occurs
  // twice: with ids {7, 7} and place 1, this call marks place 0 and the code below marks place 1.
  // The values come from the record at the place, as its level decides them. If that place now
  // holds another quest, the result is empty and brings neither reward nor points.
  set->MarkClaimed(cfgId);
  auto& all = set->quests();
  if (index >= static_cast<std::size_t>(all.size()) || all[static_cast<int>(index)].cfgid() != cfgId) return {};
  Msg::QuestInfo& own = all[static_cast<int>(index)];
  own.set_hasreceived(true);
  const auto row = QuestRow(cfgId);
  return ValuesOf(row.get(), own);
}

void FlyReward(Gains& gains, const QuestValues& v, const std::weak_ptr<TaskItem>& item) {
  if (v.rewardType <= 0) return;
  const auto it = item.lock();
  // The gain is added even if the entry has gone; it then just has no icon to go with it.
  gains.Add(v.rewardType, v.rewardNum, it ? it->mRewardIcon.get() : nullptr);
}

void AddScore(bool active, std::int32_t points) {
  auto set = QuestSet::Of(active);
  if (!set) return;
  // The sum is kept within kCountTop, not within the final reward's target; that clamp is made in
  // QuestWindow::CheckState.
  set->set_score(static_cast<std::int32_t>(Holdings::CreditWithin(set->score(), points, Holdings::kCountTop,
                                                                  std::string(kItem) + ": the quest's points")));
}

void PassScore(std::int32_t total) {
  // The value is a total that replaces the old score, not an amount to add. A total that is not
  // accepted leaves the old score as it was.
  if (!Holdings::AcceptWithin(total, Holdings::kCountTop, std::string(kItem) + ": the pass score")) return;
  if (auto& pass = GameData::BPInfo()) {
    pass->SetCurScore(total);
  } else {
    engine::Log::Warning(std::string(kItem) + ": no battle-pass state; its score is not written");
  }
}

void Redraw(const std::weak_ptr<TaskItem>& item) {
  // The entry may have been refilled by the score event's rebuild; CheckState then redraws the
  // quest it holds now, which does no harm.
  if (const auto it = item.lock(); it && !it->isDisposed()) it->CheckState();
}

}  // namespace

engine::Routine TaskItem::ReceiveAsync(std::weak_ptr<TaskItem> item, std::int32_t cfgId, std::size_t index) {
  auto& bus = MainContainer::Instance().Bus();
  bus.Publish(NetMsgEvent{3, nullptr});
  UIHelper::Lock(true);
  Msg::ReceiveQuestRewardA answer;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IReceiveQuestReward(cfgId);
    answer = (co_await ask).value;
  } else {
    engine::Log::Warning(std::string(kItem) + ": no main client; the quest is not claimed");
  }
  // Reported for refused claims too, with the outcome as a flag.
  StatisticalHelper::JoinSystem(StatisticalHelper::ESystemType::Quest, answer.rlt() == Msg::ReceiveQuestRewardA::Success,
                                cfgId);
  // Released before the answer is handled; WaitAsync below takes a lock of its own.
  UIHelper::UnLock();
  Gains gains(answer.rlt() == Msg::ReceiveQuestRewardA::Success, std::string(kItem) + ": the quest reward");
  if (gains) {
    if (GuideIndex() <= kGuideReceiveQuestReward) engine::StartRoutine(WaitAsync());
    // Mark, pass score and points all come before the events, whose handlers read them. The reward
    // is added while the entry still shows the claimed quest, as the score event makes the window
    // refill its entries.
    const QuestValues v = MarkClaimed(false, cfgId, index);
    FlyReward(gains, v, item);
    PassScore(answer.curbpscore());
    AddScore(false, v.points);
    bus.Publish(DailyQuestScoreChangedEvent{});
    bus.Publish(RefreshBpStateEvent{});
  } else {
    bus.Publish(NetMsgEvent{2, nullptr});
    if (answer.rlt() == Msg::ReceiveQuestRewardA::Err_HasReceived) {
      UIHelper::ShowTipsWithErrSound(kHasReceived);
      // Brings the local set in line with the server. The returned values are ignored, so no
      // reward or points are given a second time.
      MarkClaimed(false, cfgId, index);
    } else {
      UIHelper::DataErrTips();
    }
  }
  bus.Publish(UpdateQuestInfoEvent{});
  Redraw(item);
}

engine::Routine TaskItem::ReceiveActiveAsync(std::weak_ptr<TaskItem> item, std::int32_t cfgId, std::size_t index) {
  // The event claim takes the same steps without the guide's events. Its answer is a separate
  // message type with its own result codes, so the two routines can't share the checks.
  UIHelper::Lock(true);
  Msg::ReceiveActiveQuestRewardA answer;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IReceiveActiveQuestReward(cfgId);
    answer = (co_await ask).value;
  } else {
    engine::Log::Warning(std::string(kItem) + ": no main client; the event quest is not claimed");
  }
  StatisticalHelper::JoinSystem(StatisticalHelper::ESystemType::ActiveQuest,
                                answer.rlt() == Msg::ReceiveActiveQuestRewardA::Success, cfgId);
  UIHelper::UnLock();
  auto& bus = MainContainer::Instance().Bus();
  if (answer.rlt() == Msg::ReceiveActiveQuestRewardA::Err_HasReceived) {
    UIHelper::ShowTipsWithErrSound(kHasReceived);
    MarkClaimed(true, cfgId, index);
  } else if (answer.rlt() == Msg::ReceiveActiveQuestRewardA::Success) {
    Gains gains(true, std::string(kItem) + ": the event quest reward");
    const QuestValues v = MarkClaimed(true, cfgId, index);
    FlyReward(gains, v, item);
    AddScore(true, v.points);
    bus.Publish(ActiveQuestScoreChangedEvent{});
    // The answer's pass score is the pass's total, as the daily claim's; a refusal's is not
    // taken (one that leaves it out would read as 0).
    PassScore(answer.bpscore());
  } else {
    UIHelper::DataErrTips();
  }
  // These go out after a refusal as well, so listeners also see a quest that was only now marked
  // as claimed.
  bus.Publish(RefreshBpStateEvent{});
  bus.Publish(UpdateActiveQuestInfoEvent{});
  Redraw(item);
}

engine::Routine TaskItem::WaitAsync() {
  // Holds the lock through the pause and releases it only after the guide has its event.
  UIHelper::Lock(false);
  co_await engine::WaitForSeconds(kGuideWaitSeconds);
  MainContainer::Instance().Bus().Publish(NetMsgEvent{1, nullptr});
  UIHelper::UnLock();
}

// Has to run before a quest list creates its items: the extension decides which class an item
// gets, and QuestWindow::RefreshList stops at an item that is not a TaskItem.
void BindTaskItems() { ui::ObjectFactory::SetExtension<TaskItem>("ui://Menu/TaskItem"); }

}  // namespace XGame
