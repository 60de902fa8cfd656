/*
 * Shows the rewards a player earns by levels and claims them: a scrolling list of achievements, a
 * window for a pending level-up and one for the reward of the current chapter. Showing reads
 * UserDataModel and the config tables and notes what can be granted; the claim routine then asks
 * the main server and credits the noted rewards locally after a success. The achievements hang on
 * one counter, curRewardLvIndex, so they are offered one at a time in the order of their ids.
 * Routines keep weak references across their waits, because an item or window can go meanwhile,
 * and the claim routines release the input lock on each way out. The level-up and chapter windows
 * publish an event when they hide, which lets the next pop-up follow.
 */
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/progression/RewardGrants.h"
#include "shooter/ui/roster/LevelLists.h"
#include "shooter/ui/roster/RosterModels.h"
#include "shooter/ui/roster/YokeWindows.h"

namespace XGame {

namespace ui = engine::ui;
using Activity = StatisticalHelper::EActivetyId;

namespace {

// The reward type of a captain, compared with reward1 of an achievement row and used for names and
// statistics in the chapter window.
constexpr std::int32_t kCaptain = 13;

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

void SetText(const std::shared_ptr<ui::Component>& from, const char* path, const std::string& text) {
  UIHelper::SetText(from.get(), path, text);
}

// Does nothing when the parent is null or has no loader at the path, so callers can pass a form
// that the design lacks.
void SetIcon(ui::Component* from, const char* path, const std::string& url) {
  if (auto loader = from ? from->GetChild<ui::Loader>(path) : nullptr) loader->SetUrl(url);
}

// The rows of `level_achievement` listed, by id, highest first (a gap in the ids is logged).
std::vector<std::shared_ptr<const Config::level_achievement::Record>> AchievementRows() {
  auto rows = ListedRows(TableOf<Config::level_achievement>());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->id() > b->id(); });
  // Position and id must mirror each other: with 20 rows, rows[0] has id 20 and rows[19] id 1.
  // CheckState compares ids with the received count and CalPer counts rows from the top, so a gap
  // would make the list scroll to a different row than the next one to claim. One warning is
  // enough, hence the break.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->id() != static_cast<std::int32_t>(rows.size() - i)) {
      engine::Log::Warning("LevelRewardWindow: level_achievement ids do not run from 1 to " +
                           std::to_string(rows.size()) + "; the rows are listed by id");
      break;
    }
  }
  return rows;
}

// The achievement rewards received, as the server counts them, brought into 0 .. `rows` (a
// count past the table reads as all of them, one below 0 as none), so that the arithmetic
// on it cannot overflow whatever the server sends.
std::int32_t Received(const UserDataModel& user, std::size_t rows) {
  // The row count is capped before the cast because size_t can hold values that int32 cannot. With
  // 20 rows a server count of 25 reads as 20, and -3 reads as 0.
  const auto top = static_cast<std::int32_t>(std::min<std::size_t>(rows, std::numeric_limits<std::int32_t>::max()));
  return std::clamp<std::int32_t>(user.curRewardLvIndex, 0, top);
}

// The rows of `level_achievement`; 0 without the table.
std::size_t AchievementCount() {
  const auto table = TableOf<Config::level_achievement>();
  return table ? static_cast<std::size_t>(table->records_size()) : 0;
}

}  // namespace

// --- An achievement

void LvRewardItem::ConstructFromDesign(const ui::ItemDesign& design) {
  ui::Component::ConstructFromDesign(design);
  UIHelper::RecursiveSetLanguage(this, false);
  mState = GetController("state");
  mRewardType = GetController("reward_type");
  mIsCur = GetController("is_cur");
  mProgress = GetChild<ui::Image>("Progress");
  if (const auto button = GetChild("Btn")) button->onClick().Add({this, "Btn"}, [this] { OnClick(); });
}

// The model shown in the item is held through mWrapper and is let go here, before the component
// itself is disposed.
void LvRewardItem::Dispose() {
  DestroyHeld(mWrapper);
  ui::Component::Dispose();
}

// Fills one of two layouts and rebuilds mRewards, the list that ReceiveAsync grants from. It can
// run again for another row: the old rewards and model are dropped first, so nothing of the
// earlier row is granted or left standing. A null row leaves the item as it was.
void LvRewardItem::InitInfo(const std::shared_ptr<const Config::level_achievement::Record>& row) {
  if (!row) return;
  mRd = row;
  mId = row->id();
  mRewards.clear();
  DestroyHeld(mWrapper);
  UIHelper::SetText(this, "title", LanguagesTool::GetString("lv_reward_item_title", {std::to_string(row->id())}));
  // A non-zero parameter1 marks a row with two counted rewards: 100 and 5 in parameter1 and
  // parameter2 show as "100" and "5", each with the icon of its type. A zero means that the first
  // reward is an unlock named by parameter12, and just the second one is counted.
  if (row->parameter1() != 0) {
    if (mRewardType) mRewardType->SetSelectedIndex(1);
    const auto form = GetChild<ui::Component>("n21");
    SetIcon(form.get(), "icon1", UIUrlHelper::GetResUrlByType(row->reward1(), 0));
    SetIcon(form.get(), "icon2", UIUrlHelper::GetResUrlByType(row->reward2(), 0));
    SetText(form, "num1", std::to_string(row->parameter1()));
    SetText(form, "num2", std::to_string(row->parameter2()));
    mRewards.push_back({form ? form->GetChild("icon1") : nullptr, row->parameter1(), row->reward1()});
    mRewards.push_back({form ? form->GetChild("icon2") : nullptr, row->parameter2(), row->reward2()});
    CheckState();
    return;
  }
  if (mRewardType) mRewardType->SetSelectedIndex(0);
  const auto form = GetChild<ui::Component>("n22");
  ui::Controller* type = form ? form->GetController("type") : nullptr;
  ui::Controller* help = form ? form->GetController("show_help") : nullptr;
  // The id of what is unlocked. Its meaning follows reward1: a skin, a captain, a chick or, for
  // other types, a system.
  const std::int32_t id = row->parameter12();
  const std::string key = std::to_string(id);
  engine::Transform* model = nullptr;
  if (row->reward1() == kSkin) {
    SetText(form, "title", LanguagesTool::GetString("lv_unlock_skin", {UIHelper::GetNameByType(kSkin, id)}));
    if (type) type->SetSelectedIndex(2);
    if (const auto skin = RowById<Config::skin>(id)) model = UIHelper::GetChickenModel(skin->chicken_id(), skin->skin_index());
    // For a skin the num field carries the skin's id, not an amount; ReceiveAsync tells the two
    // apart by the type. The icon is null because a skin is credited without the flying animation.
    // The other unlock types add no entry here.
    mRewards.push_back({nullptr, id, kSkin});
  } else if (row->reward1() == kCaptain) {
    SetText(form, "title",
            LanguagesTool::GetString("lv_unlock_someting", {LanguagesTool::GetString("captain_name" + key)}));
    if (type) type->SetSelectedIndex(1);
    model = CaptainModel(id);
  } else if (row->reward1() == LvUnLockWindow::kChick) {
    SetText(form, "title", LanguagesTool::GetString("lv_unlock_someting", {UIHelper::GetChickenName(id)}));
    if (type) type->SetSelectedIndex(1);
    model = UIHelper::GetChickenModel(id, -1);
  } else {
    SetText(form, "title", LanguagesTool::GetString("lv_unlock_someting", {LanguagesTool::GetString("sys_name" + key)}));
    // Clicks are cleared before the help click is added, so filling the item again with another
    // system row neither doubles the handler nor keeps one for a system without help.
    if (form) form->onClick().Clear();
    if (id == kSystemWithHelp) {
      if (help) help->SetSelectedIndex(1);
      if (form) {
        form->onClick().Add({this, "n22"}, [] {
          SoundHelper::PlayBtnOnSound();
          UIHelper::ShowWindow<YokeRulesWindow>(std::int32_t{0});
        });
      }
    } else if (help) {
      help->SetSelectedIndex(0);
    }
    if (type) type->SetSelectedIndex(0);
    SetIcon(form.get(), "icon", UIUrlHelper::UnLockIconUrl(id));
    SetText(form, "des", LanguagesTool::GetString("unlock_sys_des" + key));
  }
  // System rows have no model, and a skin without a config row has none either; the graph is then
  // left alone. The animator speed of 0 holds the model in a still pose.
  if (model) {
    const auto graph = form ? form->GetChild<ui::Graph>("n9") : nullptr;
    SetAnimatorSpeed(ShowInGraph(mWrapper, graph.get(), model, {0, 210, 0}, 200, {0, 0, 500}), 0);
  }
  const auto second = GetChild<ui::Component>("n20");
  SetIcon(second.get(), "icon", UIUrlHelper::GetResUrlByType(row->reward2(), 0));
  SetText(second, "num", std::to_string(row->parameter2()));
  mRewards.push_back({second ? second->GetChild("icon") : nullptr, row->parameter2(), row->reward2()});
  // Must come after mRd and mId are set, since the state is worked out from both.
  CheckState();
}

// Derives the state from the received count and the chapter reached: 3 received, 2 claimable now,
// 1 earned but waiting for an earlier claim, 0 not yet earned. With 4 received and chapter 7
// reached, id 4 gets 3, id 5 of chapter 6 gets 2, id 6 of chapter 6 gets 1, and a row of chapter 7
// gets 0 with partial progress.
void LvRewardItem::CheckState() {
  const UserDataModel* user = User();
  if (!user || !mRd) return;
  const std::int32_t received = Received(*user, AchievementCount());
  // A row counts as earned when its chapter lies below this value. The extra 1 lets the final
  // chapter count too: at index 20 with hasMaxLv the value is 21, so a row of chapter 20 is earned
  // instead of staying in progress.
  const std::int32_t chapter = user->curLevelIndex + (user->hasMaxLv ? 1 : 0);
  // Page 1 is the next reward to claim, 0 those already received, 2 those after it. This follows
  // the ids alone, so the next reward has page 1 even while its chapter is unfinished.
  if (mIsCur) mIsCur->SetSelectedIndex(mId == received + 1 ? 1 : mId < received + 1 ? 0 : 2);
  float progress = 1;
  int state = 0;
  if (mId <= received) {
    state = 3;
  } else if (mRd->chapter() >= chapter) {
    progress = 0;
    // Just the chapter being played has partial progress: 3 of 10 levels fill the bar to 0.3.
    // Later chapters stay at 0, as does a chapter with no row or a max_level of 0, which also
    // avoids the division by zero.
    if (mRd->chapter() == chapter) {
      const auto level = LevelRow(chapter);
      if (!level) engine::Log::Warning("LvRewardItem: no level_config row of chapter " + std::to_string(chapter));
      if (level && level->max_level() != 0) {
        progress = static_cast<float>(user->curLevelProgress) / static_cast<float>(level->max_level());
      }
    }
  } else {
    state = mId == received + 1 ? 2 : 1;
  }
  if (mState) mState->SetSelectedIndex(state);
  if (mProgress) mProgress->SetFillAmount(progress);
}

void LvRewardItem::OnClick() {
  // The state is read back from the controller, so a click acts on what the last CheckState drew.
  // Without a controller it counts as 0 and nothing is claimed.
  const int state = mState ? mState->selectedIndex() : 0;
  if (state == 1) {
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("receive_next_err"));
  } else if (state != 2) {
    SoundHelper::PlaySound(SoundHelper::ERROR);  // nothing to claim here
  } else {
    SoundHelper::PlayBtnOnSound();
    engine::StartRoutine(ReceiveAsync());
  }
}

engine::Routine LvRewardItem::ReceiveAsync() {
  MainClient* client = RewardClient("LvRewardItem");
  // Leaves before the lock is taken; a return after Lock without UnLock would keep the input
  // blocked.
  if (!client) co_return;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Copied before the wait because the item may be refilled or destroyed while the server answers.
  // After the co_await the routine touches no member except through the weak reference.
  const std::vector<LvRewardData> rewards = mRewards;
  UIHelper::Lock(true);
  auto ask = client->IReceiveAchievementReward();
  const auto result = co_await ask;
  UIHelper::UnLock();
  if (!result.answered || result.value != Msg::ReceiveAchievementRewardA::Success) {
    UIHelper::DataErrTips();
    co_return;
  }
  SoundHelper::PlayRewardSound();
  for (const LvRewardData& reward : rewards) {
    // The skin's `need` is the number of tokens credited: a skin with need 30 adds 30 to the
    // tokens already held, and the addition stops at the type's limit instead of wrapping. A
    // refused id or count skips this reward, while the remaining ones are still granted.
    if (reward.type == kSkin) {
      const auto skin = RowById<Config::skin>(reward.num);
      const std::int32_t tokens = skin ? skin->need() : 0;
      if (!UIHelper::AcceptId(reward.num, "LvRewardItem: the skin reward names skin") ||
          !UIHelper::AcceptCount(tokens, "LvRewardItem: skin " + std::to_string(reward.num) + " was given", "tokens")) {
        continue;
      }
      ExSkin& record = GameData::AllSkin()[reward.num];
      record.CfgId = reward.num;
      record.Token = engine::SaturatingAdd(record.Token.Value(), tokens);
      MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
    } else {
      UIHelper::AddItemDataWithAnim(reward.type, reward.num, reward.icon.get());
    }
  }
  RewardLvChangeCommand command;
  // The explicit CommandBase publishes the command under its base type; deduction would pick the
  // derived one. The item is redrawn afterwards, so that CheckState reads the player data as it
  // stands once the command has been published.
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
  if (const auto self = AliveNode<LvRewardItem>(weak)) self->CheckState();
}

// --- The achievements window

void LevelRewardWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "LevelRewardWindow");
  if (!content) return;
  CheckSetLanguage();
  mList = content->GetChild<ui::List>("List");
  // Falls back to a plain click handler when the node exists but is not bound to the ReturnButton
  // class, so the window can still be left.
  if (const auto back = content->GetChild<ReturnButton>("ReturnBtn")) {
    back->SetOnclickCallBack([this] { Hide(); });
  } else if (const auto plain = content->GetChild("ReturnBtn")) {
    plain->onClick().Add({this, "ReturnBtn"}, [this] { Hide(); });
  }
  if (!mList) {
    engine::Log::Error("LevelRewardWindow: the List is missing");
    return;
  }
  // The list is filled once, highest id at the top, so mItems[i] has the id size - i when the ids
  // have no gap. Later showings redraw the states and do not rebuild the items.
  for (const auto& row : AchievementRows()) {
    auto item = ui::Component::Cast<LvRewardItem>(mList->AddItemFromPool());
    if (!item) {
      engine::Log::Error("LevelRewardWindow: the list's item is not an LvRewardItem");
      return;
    }
    item->InitInfo(row);
    mItems.push_back(std::move(item));
  }
}

void LevelRewardWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  OnShown();
}

void LevelRewardWindow::DoHideAnimation() { HideImmediately(); }

void LevelRewardWindow::OnShown() {
  UIHelper::ShowFullWindow(false);
  // Starts at the bottom, where the lowest ids are; WaitAsync then scrolls up from there to the
  // wanted row.
  if (mList && mList->scrollPane()) mList->scrollPane()->SetPercY(1);
  for (const auto& item : mItems) item->CheckState();
  // Dropping the old registration first keeps one subscription at a time, even if the window is
  // shown twice without hiding. The handler captures a raw `this`, which is why OnHide disconnects
  // it as well.
  mRegistration.Disconnect();
  mRegistration = MainContainer::Instance().Bus().Subscribe<UpdateRewardLvUIEvent>(
      [this](UpdateRewardLvUIEvent&) { engine::StartRoutine(OnReceiveLvRewardAsync()); });
  engine::StartRoutine(WaitAsync());
}

void LevelRewardWindow::OnHide() {
  mRegistration.Disconnect();
  UIHelper::HideFullWindow(false);
}

// The scroll position at which the bottom edge of the k-th row from the top meets the bottom of
// the view. With no margin, rows of 100, a view of 500 and 20 rows, k = 12 gives (1200 - 500) /
// (2000 - 500), about 0.47. It returns 0 when the first k rows, or the whole list, fit in the
// view.
float LevelRewardWindow::CalPer(int k) const {
  if (!mList) return 0;
  const float top = mList->margin().top;
  const float height = mList->height();
  const float part = top + static_cast<float>(k) * kItemHeight - height;
  const float whole = top + static_cast<float>(mItems.size()) * kItemHeight - height;
  if (part <= 0 || whole <= 0) return 0;
  return part / whole;
}

engine::Routine LevelRewardWindow::WaitAsync() {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::EndOfFrame{};
  const auto self = AliveNode<LevelRewardWindow>(weak);
  const UserDataModel* user = User();
  if (!self || !user || !self->mList || !self->mList->scrollPane()) co_return;
  int index = Received(*user, self->mItems.size());
  // The window's data may carry a skin id, which sends the scroll to the achievement that gives
  // this skin. The pointer form of any_cast yields null for empty data or another type instead of
  // throwing, and the next reward to claim is then the target.
  if (const auto* skin = std::any_cast<std::int32_t>(&self->mData)) {
    if (const auto table = TableOf<Config::level_achievement>()) {
      const auto& rows = table->records();
      const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row.reward1() == LvRewardItem::kSkin && row.parameter12() == *skin;
      });
      // The zero-based table position stands in for a received count, which is right while the
      // table is ordered by id from 1. The skin of id 7 sits at position 6; with 20 items k
      // becomes 14, and the 14th row from the top is id 7.
      if (it != rows.end()) index = static_cast<int>(it - rows.begin());
    }
  }
  self->mList->scrollPane()->SetPercY(self->CalPer(static_cast<int>(self->mItems.size()) - index), true);
}

// Runs on UpdateRewardLvUIEvent. It redraws just the item that has become next, as the claimed
// item redraws itself in ReceiveAsync, and then scrolls to it.
engine::Routine LevelRewardWindow::OnReceiveLvRewardAsync() {
  const UserDataModel* user = User();
  if (!user || !mList || !mList->scrollPane()) co_return;
  const float p = mList->scrollPane()->percY();
  const std::int32_t received = Received(*user, mItems.size());
  for (const auto& item : mItems) {
    if (item->mId == received + 1) item->CheckState();
  }
  const float target = std::clamp(CalPer(static_cast<int>(mItems.size()) - received), 0.0f, 1.0f);
  // Nothing to scroll, for instance when old and new position are both 0 because the remaining
  // rows fit in the view.
  if (p == target) co_return;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::WaitForSecondsRealtime(kScrollDelay);
  const auto self = AliveNode<LevelRewardWindow>(weak);
  // The window may have been hidden or destroyed during the delay, so both are checked before the
  // list is touched.
  if (self && self->isShowing() && self->mList->scrollPane()) self->mList->scrollPane()->SetPercY(target, true);
}

// --- The level-up window

void LvUpWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "LvUpWindow");
  if (!content) return;
  mBuffs = content->GetChild<ui::List>("List");
  mRewardList = content->GetChild<ui::List>("RewardList");
  if (const auto ok = content->GetChild("Btn")) {
    ok->onClick().Add({this, "Btn"}, [this] { engine::StartRoutine(OkAsync()); });
  }
}

void LvUpWindow::OnShown() {
  SoundHelper::PlaySound(SoundHelper::PLAYER_LV_UP);
  const UserDataModel* user = User();
  // Pending level-ups are shown oldest first: at player level 10 with lvUpNum 3 the window shows
  // 8. OkAsync lowers lvUpNum by one, so the next showing gives 9, then 10.
  mLv = user ? user->playerLv - user->lvUpNum + 1 : 0;
  ui::Component* content = contentPane();
  UIHelper::SetText(content, "Lv", std::to_string(mLv));
  UIHelper::SetText(content, "Des", LanguagesTool::GetString("player_lvup_des", {std::to_string(mLv)}));
  // The window is reused for the next level, and OkAsync grants whatever these fields hold;
  // leftovers would grant the previous level's rewards again.
  mIcons.clear();
  mRewardGold = mRewardGem = mRewardEnergy = 0;
  if (mRewardList) mRewardList->RemoveChildrenToPool();
  const auto row = RowById<Config::player>(mLv);
  // A list with the single entry 0 stands for no buff: [0] selects page 0, while [3, 5] selects
  // page 1 and lists two icons.
  const bool noBuff = row && row->unlock_buff_size() == 1 && row->unlock_buff(0) == 0;
  UIHelper::SetPage(content, "unlockBuff", noBuff ? 0 : 1);
  if (mBuffs) {
    mBuffs->RemoveChildrenToPool();
    if (row && !noBuff) {
      for (const std::int32_t buff : row->unlock_buff()) {
        auto entry = ui::Component::Cast<ui::Component>(mBuffs->AddItemFromPool());
        if (auto icon = entry ? entry->GetChild<ui::Loader>("icon") : nullptr) icon->SetUrl(UIUrlHelper::BuffLucyItemUrl(buff));
      }
    }
  }
  if (!mRewardList) return;
  // Returns the entry's icon, from which the reward animation starts. If the pool gives no usable
  // entry, a null icon is still stored under the reward's type, and OkAsync, which looks for the
  // key, still passes the amount on.
  const auto add = [this](const std::string& url, const std::string& num, bool heart) {
    auto entry = ui::Component::Cast<ui::Component>(mRewardList->AddItemFromPool());
    if (!entry) return std::shared_ptr<ui::Node>();
    SetIcon(entry.get(), "icon", url);
    UIHelper::SetText(entry.get(), "num", num);
    UIHelper::SetPage(entry.get(), "is_heart", heart ? 1 : 0);
    return entry->GetChild("icon");
  };
  if (row && row->gold() > 0) {
    mRewardGold = row->gold();
    mIcons[Msg::GR_Gold] = add(UIUrlHelper::GoldIconUrl(), "+" + std::to_string(row->gold()), false);
  }
  if (row && row->gem() > 0) {
    mRewardGem = row->gem();
    mIcons[Msg::GR_Gem] = add(UIUrlHelper::GemIconUrl(), "+" + std::to_string(row->gem()), false);
  }
  if (row && row->power() > 0) {
    mRewardEnergy = row->power();
    mIcons[Msg::GR_Power] = add(UIUrlHelper::EnergyIconUrl(), "+" + std::to_string(row->power()), false);
  }
  std::int64_t heart = 0;
  // The gain is the difference between two neighbouring levels of max_hp in leaders row 1: 1200
  // after 1100 shows "+100". Near the end of the list, where the condition fails, it stays 0. This
  // line is for display: it enters no icon into mIcons, so OkAsync grants nothing for it.
  if (const auto captain = RowById<Config::leaders>(1); captain && mLv < captain->max_hp_size() - 1) {
    heart = LevelEntry(captain->max_hp(), mLv, "leaders 1 max_hp") - LevelEntry(captain->max_hp(), mLv - 1, "leaders 1 max_hp");
  }
  add(UIUrlHelper::HeartIconUrl(), "+" + std::to_string(heart), true);
}

engine::Routine LvUpWindow::OkAsync() {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // The lock is held until the window has been told to hide, so the button cannot start a second
  // claim during the wait or the closing delay. Each of the three ways out has to release it.
  UIHelper::Lock(true);
  bool accepted = false;
  if (MainClient* client = RewardClient("LvUpWindow")) {
    auto ask = client->IPlayLvUpAnim();
    const auto result = co_await ask;
    accepted = result.answered && result.value;
  }
  auto self = AliveNode<LvUpWindow>(weak);
  if (!self) {
    UIHelper::UnLock();
    co_return;
  }
  if (!accepted) {
    // The level-up stays pending and its rewards are not added; the window goes, the queue
    // moves on, and the level-up is offered again at the next lobby entry.
    UIHelper::DataErrTips();
    self->Hide();
    UIHelper::UnLock();
    co_return;
  }
  // Moves the next showing on to the following level; the check keeps the counter from going below
  // 0.
  if (UserDataModel* user = User(); user && user->lvUpNum > 0) user->lvUpNum -= 1;
  const std::pair<std::int32_t, std::int32_t> rewards[] = {
      {Msg::GR_Gold, self->mRewardGold}, {Msg::GR_Gem, self->mRewardGem}, {Msg::GR_Power, self->mRewardEnergy}};
  for (const auto& [type, amount] : rewards) {
    const auto icon = self->mIcons.find(type);
    // A type without an entry had an amount of 0 or less in OnShown, so it is neither credited nor
    // reported.
    if (icon == self->mIcons.end()) continue;
    UIHelper::AddItemDataWithAnim(type, amount, icon->second.get());
    StatisticalHelper::GetActivityReward(Activity::LvUp, type, amount, 0);
    StatisticalHelper::GetToken(static_cast<Msg::GameResType>(type), "玩家升级奖励", amount, -1, 0);
  }
  // Gives up the strong reference for the length of the delay, so the routine does not keep a
  // closed window alive; the weak one is resolved again afterwards.
  self.reset();
  co_await engine::WaitForSecondsRealtime(kHideDelay);
  if (const auto alive = AliveNode<LvUpWindow>(weak)) alive->Hide();
  UIHelper::UnLock();
}

// Published on each hide, so a refused level-up also lets the next pop-up come.
void LvUpWindow::OnHide() { MainContainer::Instance().Bus().Publish(ToNextPopEnvent{}); }

// --- The chapter unlock window

void LvUnLockWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "LvUnlockWindow");
  if (!content) return;
  if (const auto receive = content->GetChild("Btn")) {
    receive->onClick().Add({this, "Btn"}, [this] { engine::StartRoutine(ReceiveAsync()); });
  }
}

void LvUnLockWindow::DoHideAnimation() { HideImmediately(); }

void LvUnLockWindow::OnShown() {
  const UserDataModel* user = User();
  const std::int32_t chapter = user ? user->curLevelIndex : 0;
  // Kept for ReceiveAsync, so the claim uses the row that was shown. Without a row the button just
  // closes the window.
  mRd = LevelRow(chapter);
  ui::Component* content = contentPane();
  UIHelper::SetText(content, "Lv", LanguagesTool::GetString("chapter_num", {std::to_string(chapter)}));
  if (!mRd) {
    engine::Log::Warning("LvUnLockWindow: no level_config row of chapter " + std::to_string(chapter) +
                         "; nothing is shown or claimed");
    return;
  }
  const std::int32_t id = mRd->unlock_reward_id();
  const auto graph = content->GetChild<ui::Graph>("n21");
  engine::GameObject* model = nullptr;
  // Two kinds of reward are told apart: kChick, and anything else, which is treated as a captain.
  // ReceiveAsync splits them in the same way, so a new kind has to be added in both places.
  if (mRd->unlock_reward() == kChick) {
    model = ShowInGraph(mWrapper, graph.get(), UIHelper::GetChickenModel(id, 0), {0, 210, 0}, 250);
    UIHelper::SetText(content, "Des", LanguagesTool::GetString("unlock_new_chicken"));
    UIHelper::SetText(content, "Name", UIHelper::GetChickenName(id));
    const auto role = RowById<Config::roles>(id);
    UIHelper::SetText(content, "ChickenDes", role ? LanguagesTool::GetString(role->special()) : "");
  } else {
    model = ShowInGraph(mWrapper, graph.get(), CaptainModel(id), {0, 150, 0}, 250);
    UIHelper::SetText(content, "Des", LanguagesTool::GetString("unlock_new_captain"));
    UIHelper::SetText(content, "Name", UIHelper::GetNameByType(kCaptain, id));
    UIHelper::SetText(content, "ChickenDes", "");
  }
  SetAnimatorSpeed(model, 0);
}

engine::Routine LvUnLockWindow::ReceiveAsync() {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // A copy of the pointer keeps the row alive and unchanged across the wait, even if the window is
  // shown again or destroyed.
  const auto row = mRd;
  MainClient* client = row ? RewardClient("LvUnLockWindow") : nullptr;
  UIHelper::Lock(true);
  if (client) {
    auto ask = client->IReceiveChapterReward();
    const auto result = co_await ask;
    if (result.answered && result.value == Msg::ReceiveChapterRewardA::Success) {
      SoundHelper::PlayRewardSound();
      const std::int32_t id = row->unlock_reward_id();
      // A chick is credited as unlock_reward_num pieces, a captain as a whole. Both are written
      // even when the window has gone meanwhile, since the server has already confirmed the claim.
      if (row->unlock_reward() == kChick) {
        GrantChickPieces(id, row->unlock_reward_num(), "LvUnLockWindow");
        StatisticalHelper::GetToken(Msg::GR_ChickPice, "关卡解锁奖励", 1, -1, id);
        StatisticalHelper::GetActivityReward(Activity::LvReward, kChick, 1, id);
      } else {
        GrantCaptain(id, "LvUnLockWindow");
        StatisticalHelper::CaptainUnLock(id, Msg::GR_Other, 0);
        StatisticalHelper::GetCaptain(id, "关卡解锁奖励", 1);
        StatisticalHelper::GetActivityReward(Activity::LvReward, kCaptain, 1, id);
      }
    } else {
      UIHelper::DataErrTips();
    }
  }
  // The window closes whatever the outcome, also with no client or after a refusal. Hiding before
  // the unlock leaves no moment in which the button could be pressed again.
  if (const auto self = AliveNode<LvUnLockWindow>(weak)) self->Hide();
  UIHelper::UnLock();
}

void LvUnLockWindow::OnHide() {
  // The model is released before the event goes out, so a pop-up opened in response does not find
  // it still held.
  DestroyHeld(mWrapper);
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
}

}  // namespace XGame
