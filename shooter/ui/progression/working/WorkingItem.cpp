/*
 * Fills one entry of the job list and carries its job through start, countdown and collection.
 * InitInfo ties the item to an id and its table row, and CheckState then picks the controller page
 * from the shared record in GameData, which is looked up by id at each use. Begin and receive run
 * as routines that take the id, so they can finish after the item is gone. A successful start
 * writes the record first and then lets CheckState redraw the item. ChangeProgess moves a working
 * job to done when its end time is reached, and the tip bubbles pass the turn on through
 * transition hooks.
 */
#include "shooter/ui/progression/working/WorkingItem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/working/UIFormWorking.h"
#include "shooter/ui/progression/working/WorkingRewardWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kItem = "WorkingItem";
// The start takes this long while the new-player guide is before its working steps.
constexpr int kGuideWorkingSeconds = 3;
// A guide index of 28 still gets the three-second start; from 29 on, or without user data, the
// length comes from the row.
constexpr int kGuideWorkingEnd = 29;

// Null when the player has no such job. The pointer leads into the shared map, so the routines ask
// again after a wait instead of carrying it across.
ExWorkingInfo* Record(std::int32_t id) {
  auto& all = GameData::AllWorkingInfo();
  const auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

// Without user data this is 0, which leaves a job locked for an unlock_chapter of 0 or more.
std::int32_t CurLevelIndex() {
  const UserDataModel* user = ModelHelper::GetUserData();
  return user ? user->curLevelIndex : 0;
}

void AddReward(ui::List* list, std::int32_t type, std::int32_t id, std::int32_t num) {
  auto entry = std::dynamic_pointer_cast<ui::Component>(list->AddItemFromPool());
  if (!entry) return;
  if (auto icon = entry->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::GetResUrlByType(type, id));
  UIHelper::SetText(entry.get(), "num", std::to_string(num));
}

}  // namespace

// A child missing from the design leaves its member null, and the methods below test for that
// before use.
void WorkingItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Component::ConstructFromDesign(design);
  UIHelper::RecursiveSetLanguage(this, false);
  mDes = GetChild<ui::TextField>("Des");
  mTitle = GetChild<ui::TextField>("Title");
  mList = GetChild<ui::List>("RewardList");
  mState = GetController("state");
  mNeedTime = GetChild<ui::TextField>("NeedTime");
  mRemainingTime = GetChild<ui::TextField>("WorkingTime");
  if (auto lock = GetChild<ui::Component>("LockBtn")) mDisText = lock->GetChild<ui::TextField>("title");
  mWorkingProgress = GetChild<ui::Image>("n8");
  mBg = GetChild<ui::Loader>("Bg");
  mBg2 = GetChild<ui::Loader>("Bg2");
  if (auto begin = GetChild("BeginBtn")) begin->onClick().Set([this] { OnBegin(); });
  if (auto receive = GetChild("ReceiveBtn")) receive->onClick().Set([this] { OnReceive(); });
  for (std::size_t i = 0; i < mTips.size(); ++i) {
    mTips[i] = GetChild<ui::Component>("Tips" + std::to_string(i + 1));
    if (!mTips[i]) engine::Log::Error(std::string(kItem) + ": no Tips" + std::to_string(i + 1));
  }
  // Home x of the second and third bubbles, kept because DoAnim swaps the two and needs the
  // original places.
  mTipsPosX = {mTips[1] ? mTips[1]->x() : 0.0f, mTips[2] ? mTips[2]->x() : 0.0f};
}

void WorkingItem::OnDisposed() {
  StopAnim();
  Component::OnDisposed();
}

// The old row is dropped first, so after a failed call CheckState, ChangeProgess and DoAnim return
// early instead of working from an earlier job's row.
bool WorkingItem::InitInfo(std::int32_t id) {
  mId = id;
  mRd = nullptr;
  if (!Record(id)) {
    engine::Log::Error(std::string(kItem) + ": job " + std::to_string(id) + " has no record");
    return false;
  }
  // The lookup can throw as well as give null. Both end at the check below, so a bad row costs
  // this item and not the whole page.
  try {
    mRd = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::working>(), id);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!mRd) {
    engine::Log::Error(std::string(kItem) + ": job " + std::to_string(id) + " has no working row");
    return false;
  }
  if (mDes) mDes->SetText(LanguagesTool::GetString(mRd->describe1()));
  if (mTitle) mTitle->SetText(LanguagesTool::GetString(mRd->title()));
  if (mBg) mBg->SetUrl(UIUrlHelper::WorkingBgUrl(id));
  if (mBg2) mBg2->SetUrl(UIUrlHelper::FreeBgUrl(id));
  if (mList) {
    // Emptied first, because a second InitInfo on the same item would otherwise add its rewards to
    // the old ones.
    mList->RemoveChildrenToPool();
    // reward1 is the type, parameter12 the id and parameter1 the amount. A type of 0 or less
    // leaves its slot out.
    if (mRd->reward1() > 0) AddReward(mList.get(), mRd->reward1(), mRd->parameter12(), mRd->parameter1());
    if (mRd->reward2() > 0) AddReward(mList.get(), mRd->reward2(), mRd->parameter22(), mRd->parameter2());
  }
  CheckState();
  return true;
}

int WorkingItem::page() const { return mState ? mState->selectedIndex() : -1; }

void WorkingItem::CheckState() {
  const ExWorkingInfo* record = Record(mId);
  if (!mRd || !record || !mState) return;
  // The player has to be past the chapter: with unlock_chapter 3, index 3 is still locked and
  // index 4 opens the job.
  if (mRd->unlock_chapter() >= CurLevelIndex()) {
    StopAnim();
    mState->SetSelectedIndex(kLocked);
    if (mDisText) mDisText->SetText(LanguagesTool::GetString("unlock_condition", {std::to_string(mRd->unlock_chapter())}));
  } else if (record->LeftTimes <= 0) {
    StopAnim();
    mState->SetSelectedIndex(kNoTimes);
    if (mDisText) mDisText->SetText(LanguagesTool::GetString("working_item_btn_text3"));
  } else if (record->State == 2) {
    StopAnim();
    mState->SetSelectedIndex(kDone);
  } else if (record->State == 1) {
    mState->SetSelectedIndex(kWorking);
    PlayAnim();
    // Comes last because it may find the end already reached; it then switches to the done page
    // and stops the chain just begun.
    ChangeProgess();
  } else {
    StopAnim();
    if (mNeedTime) mNeedTime->SetText(TimeHelper::GetWorkingNeedTime(mRd->time()));
    mState->SetSelectedIndex(kFree);
  }
}

// Finishing is decided here against the server clock, with no request. Until then each call
// refreshes the time text and the bar.
void WorkingItem::ChangeProgess() {
  ExWorkingInfo* record = Record(mId);
  if (!mRd || !record || !mState) return;
  if (ServerTime::Reached(record->EndTime)) {  // an end never set never comes
    // Record and page change before the events go out, so a subscriber that reads them finds a
    // finished job.
    record->State = 2;
    StopAnim();
    mState->SetSelectedIndex(kDone);
    auto& bus = MainContainer::Instance().Bus();
    bus.Publish(WorkingInfoChangeEvent{0});
    bus.Publish(NetMsgEvent{3, nullptr});
    return;
  }
  if (mRemainingTime) mRemainingTime->SetText(TimeHelper::GetRemainingTime(record->EndTime, false));
  if (!mWorkingProgress) return;
  const int total = mRd->time();
  // A job of no configured length shows a full bar.
  if (total <= 0) {
    mWorkingProgress->SetFillAmount(1.0f);
    return;
  }
  const int left = TimeHelper::GetNowTimeSpanSec(record->EndTime);
  // Measured against the row's full time: of 600 seconds with 150 left, the bar stands at 450 /
  // 600 = 0.75. A job shortened to 540 seconds therefore starts at 0.1.
  mWorkingProgress->SetFillAmount(static_cast<float>(total - left) / static_cast<float>(total));
}

// --- The tip bubbles

void WorkingItem::PlayAnim() {
  // Ends an earlier chain first; CheckState comes through here on each refresh of a working job,
  // and two chains would compete for the same bubbles.
  StopAnim();
  for (const auto& tip : mTips) {
    if (!tip) continue;
    tip->SetAlpha(0.0f);
    tip->SetScale(0.85f, 0.85f);
  }
  mCurAnimIndex = Random::Range(0, 8);
  mAnimRunning = true;
  DoAnim();
}

void WorkingItem::StopAnim() {
  if (!mAnimRunning) return;
  // Dropped before the transitions stop, so a hook that still fires sees the chain as ended and
  // starts no further step.
  mAnimRunning = false;
  for (const auto& tip : mTips) {
    ui::Transition* t0 = tip ? tip->GetTransition("t0") : nullptr;
    if (!t0) continue;
    t0->ClearHooks();
    if (t0->playing()) t0->Stop(false, false);
  }
}

// Plays one of eight steps, 0 to 7: the step modulo 4 is the bubble, and the step divided by 4
// tells the first round from the second.
void WorkingItem::DoAnim() {
  if (!mAnimRunning || !mRd) return;
  const int k = mCurAnimIndex % 4;
  ui::Component* tip = mTips[static_cast<std::size_t>(k)].get();
  if (!tip) {
    mAnimRunning = false;
    return;
  }
  const auto& ids = mRd->working_tips_id();
  if (ids.empty()) {
    engine::Log::Warning(std::string(kItem) + ": job " + std::to_string(mId) + " has no working_tips_id; its bubble shows no text");
  } else {
    const int t = ids[Random::Range(0, ids.size())];
    UIHelper::SetText(tip, "n1", LanguagesTool::GetString("working_tips" + std::to_string(t)));
  }
  const int half = mCurAnimIndex / 4;
  // In the second round the middle bubbles trade places. Step 5 puts the second bubble at the
  // third's home x, and step 6 puts the third at the second's.
  if (k == 1) tip->SetX(mTipsPosX[static_cast<std::size_t>(half)]);
  if (k == 2) tip->SetX(mTipsPosX[static_cast<std::size_t>(1 - half)]);
  ui::Transition* t0 = tip->GetTransition("t0");
  // The next step starts from this label. Without it the chain could not go on, so the flag is
  // cleared to match.
  if (!t0 || t0->LabelTime("hook") < 0) {
    engine::Log::Warning(std::string(kItem) + ": a tip bubble has no transition t0 with the label hook; the tips stop");
    mAnimRunning = false;
    return;
  }
  // Weak, because the item owns the bubble whose transition keeps this hook; a strong pointer
  // would make a cycle and keep the item alive.
  std::weak_ptr<ui::Node> self = weak_from_this();
  t0->SetHook("hook", [self] {
    auto item = std::static_pointer_cast<WorkingItem>(self.lock());
    if (!item || item->isDisposed() || !item->mAnimRunning) return;
    item->mCurAnimIndex = (item->mCurAnimIndex + 1) % 8;
    item->DoAnim();
  });
  t0->Play();
}

// --- Start and collect

void WorkingItem::OnBegin() {
  engine::StartRoutine(StartAsync(std::static_pointer_cast<WorkingItem>(shared_from_this()), mId));
}

void WorkingItem::OnReceive() { engine::StartRoutine(CollectAsync(mId)); }

// Holds the item weakly and takes the id by value, so the page may close during the request and
// the record is still updated. The input lock spans the wait and is released once, after both
// outcomes.
engine::Routine WorkingItem::StartAsync(std::weak_ptr<WorkingItem> item, std::int32_t id) {
  UIHelper::Lock(true);
  bool success = false;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IStartWorking(id);
    const auto result = co_await ask;
    success = result.answered && result.value == Msg::StartWorkingA::Success;
  } else {
    engine::Log::Warning(std::string(kItem) + ": no main client; the job is not started");
  }
  auto& bus = MainContainer::Instance().Bus();
  // Looked up after the wait, since the map may have changed meanwhile. A success without a record
  // is treated as a failure.
  ExWorkingInfo* record = Record(id);
  if (success && record) {
    SoundHelper::PlaySound("begin_working");
    // Saturating keeps the count from wrapping at the bottom of int; it does not stop at zero.
    record->LeftTimes = engine::SaturatingSub<int>(record->LeftTimes, 1);
    record->State = 1;
    const UserDataModel* user = ModelHelper::GetUserData();
    double seconds = kGuideWorkingSeconds;
    if (!user || user->guideIndex >= kGuideWorkingEnd) {
      std::shared_ptr<const Config::working::Record> row;
      try {
        row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::working>(), id);
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
      }
      const double v = ModelHelper::GetTalentValue(ETalent::ReduceWorkingTime);
      // The talent value is a percentage: 600 seconds with a value of 10 become 540. A missing row
      // gives zero, an end at the present moment.
      seconds = (row ? row->time() : 0) * (1.0 - v / 100.0);
    }
    // The length comes from the tables: past what the clock counts it ends at the clock's end.
    const std::int64_t length = engine::SaturatingCast<std::int64_t>(std::round(seconds * 1000));
    record->EndTime =
        Moment(std::chrono::milliseconds(engine::SaturatingAdd<std::int64_t>(ServerTime::Now().time_since_epoch().count(), length)));
    // EndTime has to be set by now: CheckState goes on to ChangeProgess, which would take a past
    // end from an earlier run as this job being done.
    if (auto it = item.lock(); it && !it->isDisposed()) it->CheckState();
    bus.Publish(WorkingInfoChangeEvent{0});
    bus.Publish(NetMsgEvent{1, nullptr});
  } else {
    if (success) engine::Log::Warning(std::string(kItem) + ": job " + std::to_string(id) + " has no record left");
    success = false;
    bus.Publish(NetMsgEvent{2, nullptr});
    UIHelper::DataErrTips();
  }
  StatisticalHelper::JoinSystem(StatisticalHelper::ESystemType::Working, success, id);
  UIHelper::UnLock();
}

// Fetches the rewards for display and leaves the record as it is. The claim in the reward window
// is what sets State back to 0.
engine::Routine WorkingItem::CollectAsync(std::int32_t id) {
  UIHelper::Lock(true);
  Msg::GetWorkingRewardA answer;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IGetWorkingReward(id);
    answer = (co_await ask).value;
  } else {
    engine::Log::Warning(std::string(kItem) + ": no main client; the job's rewards are not asked for");
  }
  // An empty list covers both the missing client and an answer without rewards; no window opens
  // then.
  if (answer.rewards().empty()) {
    MainContainer::Instance().Bus().Publish(NetMsgEvent{2, nullptr});
  } else {
    WorkingRewardWindowData data;
    data.Id = id;
    const Gains shown(true, std::string(kItem) + ": job " + std::to_string(id));
    const auto rewards = shown.Rows(answer.rewards(), "the rewards");
    data.Rewards.assign(rewards.begin(), rewards.end());
    UIHelper::ShowWindow<WorkingRewardWindow>(std::move(data));
  }
  UIHelper::UnLock();
}

// --- Binding

void BindWorkingItems() {
  // The page's cast to WorkingItem relies on this binding, so it has to be in place before a list
  // builds its entries.
  ui::ObjectFactory::SetExtension<WorkingItem>("ui://Working/WorkingItem");
  // The page is looked up at each call and not captured, because every opening builds a new one.
  // The guide gets null while there is none.
  UiNeighbours::workingBtn.Bind([](bool begin) -> ui::NodePtr {
    const UIFormWorking* page = UIFormMgr::Instance().GetUIForm<UIFormWorking>();
    return page ? page->GetWorkingBtn(begin) : nullptr;
  });
  UiNeighbours::workingProgress.Bind([]() -> ui::NodePtr {
    const UIFormWorking* page = UIFormMgr::Instance().GetUIForm<UIFormWorking>();
    return page ? page->GetWorkingProgress() : nullptr;
  });
}

}  // namespace XGame
