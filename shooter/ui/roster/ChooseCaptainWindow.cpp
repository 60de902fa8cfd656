/*
 * Draws the captain list and sends the requests that change it: buying with gems, unlocking
 * through ads, and equipping. RefreshList fills mList from the roster, the list calls
 * RenderListItem for its items, and the button actions set there start the request routines. A
 * successful purchase or counted ad writes to the roster in GameData and then publishes
 * CaptainChangeEvent, which leads back to RefreshList while the window is shown. Each routine
 * takes the input lock just before its request, so every path after that point must reach UnLock.
 */
#include "shooter/ui/roster/ChooseCaptainWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/roster/LevelLists.h"
#include "shooter/ui/roster/RosterModels.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kWindow = "ChooseCaptainWindow";

void Warn(const std::string& text) { engine::Log::Warning(std::string(kWindow) + ": " + text); }

// The pointer leads into the roster itself, so a write through it shows up in mList only after the
// next RefreshList. It is null for an unknown id, and callers must check it.
ExLeader* Captain(std::int32_t id) {
  auto& leaders = GameData::AllLeader();
  const auto it = leaders.find(id);
  if (it != leaders.end()) return &it->second;
  Warn("captain " + std::to_string(id) + " is not in the roster");
  return nullptr;
}

// The target may be null: OnHide passes none, and EquipAsync passes none once the window is gone.
void Publish(int state, ui::NodePtr target) {
  MainContainer::Instance().Bus().Publish(NetMsgEvent{state, std::move(target)});
}

// The activity quest of the captain's row is running now.
bool QuestRunning(std::int32_t questId) {
  // Both the quest and its end time must be known. The end is exclusive: at the very moment it is
  // reached, the quest no longer counts as running.
  const auto& info = GameData::ActiveQuestInfo();
  const auto& end = GameData::ActiveQuestEndTime();
  if (!info || !end || !(*end > ServerTime::Now())) return false;
  return info->cfgid() == questId;
}

// The click action of a plain button, replaced on every draw.
void OnClick(ui::Component* item, const char* name, std::function<void()> action) {
  // Items are drawn again on each refresh. If the action were added instead of set, an item drawn
  // three times would answer one tap with three requests.
  if (const auto button = item->GetChild(name)) button->onClick().Set(std::move(action));
}

}  // namespace

// --- Show and hide

void ChooseCaptainWindow::OnInit() {
  // Without the component the window keeps no content pane, which DoShowAnimation checks before
  // showing anything.
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("ChooseRole", kWindow));
  if (!content) return;
  SetContentPane(content);
  const ui::Root* root = ui::Root::Instance();
  // The window moves down by the top distance and loses the same height, so its lower edge stays
  // on the root's. With a root 1600 high and a distance of 80, it sits at y 80 and is 1520 high.
  const auto top = static_cast<float>(UIHelper::TopDistance());
  SetSize(root->width(), root->height() - top);
  SetXY(0, top);
  content->SetSize(root->width(), root->height() - top);
  SetModal(true);
  CheckSetLanguage();
  if (const auto back = content->GetChild("ReturnBtn")) back->onClick().Add({this, kWindow}, [this] { Hide(); });
  mListView = content->GetChildByPath<ui::List>("main.List");
  if (mListView) {
    mListView->itemRenderer = [this](int index, ui::Node* item) { RenderListItem(index, item); };
  } else {
    Warn("no main.List; no captain is listed");
  }
  // Comes after the renderer is set, because setting the item count is what makes the list draw.
  // With no list it still fills mList.
  RefreshList();
}

// There is no tween whose end could report the window as shown, so OnShown is called directly.
void ChooseCaptainWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  OnShown();
}

void ChooseCaptainWindow::DoHideAnimation() { HideImmediately(); }

// Old subscriptions are cut before new ones are made, so showing the window twice in a row leaves
// one handler per event. The handlers capture this, and OnHide disconnects them.
void ChooseCaptainWindow::OnShown() {
  UIHelper::ShowFullWindow(true);
  auto& bus = MainContainer::Instance().Bus();
  mCaptainChange.Disconnect();
  mGuideShow.Disconnect();
  mCaptainChange = bus.Subscribe<CaptainChangeEvent>([this](CaptainChangeEvent&) { RefreshList(); });
  mGuideShow = bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    if (ui::ScrollPane* pane = mListView ? mListView->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
  });
  // The scroll comes first, so that the item is in view when its child index is looked up. An
  // unknown guide id gives index 0, which makes the first item's EquipBtn the target. If the child
  // can't be found, the target is null.
  if (NewLeaderGuideMgr::NeedLeaderGuideId > 0 && mListView) {
    const int index = GetIndexById(NewLeaderGuideMgr::NeedLeaderGuideId);
    mListView->ScrollToView(index);
    const auto item = std::dynamic_pointer_cast<ui::Component>(
        mListView->GetChildAt(mListView->ItemIndexToChildIndex(index)));
    Publish(1, item ? item->GetChild("EquipBtn") : nullptr);
  }
}

void ChooseCaptainWindow::OnHide() {
  UIHelper::HideFullWindow(true);
  mCaptainChange.Disconnect();
  mGuideShow.Disconnect();
  Publish(1, nullptr);
}

// --- The list

void ChooseCaptainWindow::RefreshList() {
  // One item more than there are captains is requested: three captains give four items, and index
  // 3 is the closing one that RenderListItem draws on page 1 of "c1".
  mList.clear();
  for (const auto& [id, leader] : GameData::AllLeader()) mList.push_back(leader);
  if (mList.empty()) Warn("the player has no captain; only the last item is listed");
  if (mListView) mListView->SetNumItems(static_cast<int>(mList.size()) + 1);
}

// An id that is not listed gives 0, the same answer as for the first captain, so callers can't
// tell the two apart.
int ChooseCaptainWindow::GetIndexById(std::int32_t id) const {
  const auto it = std::find_if(mList.begin(), mList.end(), [id](const Msg::Leader& l) { return l.cfgid() == id; });
  return it == mList.end() ? 0 : static_cast<int>(it - mList.begin());
}

void ChooseCaptainWindow::RenderListItem(int index, ui::Node* node) {
  auto* item = dynamic_cast<ui::Component*>(node);
  if (!item) return;
  UIHelper::RecursiveSetLanguage(item, false);
  const bool last = index < 0 || static_cast<std::size_t>(index) >= mList.size();
  UIHelper::SetPage(item, "c1", last ? 1 : 0);
  if (last) return;
  const Msg::Leader leader = mList[static_cast<std::size_t>(index)];
  // The button actions below capture the id and price by value, not the list entry, since
  // RefreshList clears mList and may run before a tap.
  const std::int32_t id = leader.cfgid();
  const auto row = RowById<Config::leaders>(id);
  if (!row) {
    Warn("captain " + std::to_string(id) + " has no leaders row; its item shows it locked");
    UIHelper::SetPage(item, "state", 0);
    UIHelper::SetPage(item, "can_ad", 0);
    return;
  }
  const UserDataModel& user = lobby::User();

  // The activity gate and the offers.
  bool open = true;
  // A captain without a quest id, or whose quest has no row, is treated as having no gate, and
  // open stays true.
  const auto quest = row->active_quest_id() > 0 ? RowById<Config::active_quest>(row->active_quest_id()) : nullptr;
  if (quest) {
    UIHelper::SetPage(item, "type", 2);
    UIHelper::SetText(item, "n37", LanguagesTool::GetString(quest->des()));
    // The comparison is strict: with unlock_lv 5, the gate opens once curLevelIndex is 6.
    open = quest->unlock_lv() < user.curLevelIndex;
  } else {
    UIHelper::SetPage(item, "type", id == 2 ? 1 : 0);
  }
  const std::int32_t price = row->cost_gem();
  // Gems are offered if there is a price, the gate is open and the captain's own quest is not
  // running at the moment. Remaining ads take precedence: a captain with adtimes 2 and a price of
  // 100 shows the ad page, not the gem page.
  const bool gemOffer = price > 0 && open && !(quest && QuestRunning(row->active_quest_id()));
  if (leader.adtimes() >= 1) {
    UIHelper::SetPage(item, "can_ad", 1);
  } else if (gemOffer) {
    if (const auto gem = item->GetChild<ui::Button>("GemBtn")) gem->SetTitle(std::to_string(price));
    OnClick(item, "GemBtn", [this, id, price] {
      // A failed gem check ends the tap here, before any request or input lock.
      if (!UIHelper::CheckGem(price)) return;
      SoundHelper::PlayBtnOnSound();
      engine::StartRoutine(BuyCaptainAsync(id, price));
    });
    UIHelper::SetPage(item, "can_ad", 2);
  } else {
    UIHelper::SetPage(item, "can_ad", 0);
  }
  if (const auto ad = item->GetChild<ui::Button>("AdBtn")) {
    ad->SetTitle(LanguagesTool::GetString("watch_ad_get_captian", {std::to_string(leader.adtimes())}));
  }
  OnClick(item, "AdBtn", [this, id] {
    SoundHelper::PlayBtnOnSound();
    // The ad can outlast the window, so the callback holds it weakly and starts the reward request
    // only if it is still alive and not disposed. The statistic is sent for every outcome, with or
    // without the window.
    const std::weak_ptr<ui::Node> weak = weak_from_this();
    UIHelper::ShowAd(
        [this, weak, id](UIHelper::EAdCallbackType outcome) {
          if (outcome == UIHelper::EAdCallbackType::Reward) {
            if (const auto self = weak.lock(); self && !self->isDisposed()) engine::StartRoutine(WatchAdAsync(id));
          }
          StatisticalHelper::AdShowEnd(StatisticalHelper::EAdType::GetCaptain, static_cast<int>(outcome), 0);
        },
        StatisticalHelper::EAdType::GetCaptain, false, "", 0);
  });

  // The model, once per captain.
  if (!mWrappers.count(id)) {
    auto& wrapper = mWrappers[id];
    SetAnimatorSpeed(ShowInGraph(wrapper, item->GetChild<ui::Graph>("Hold").get(), CaptainModel(id), {0, 150, 0}, 250,
                                 {0, 0, 2500}),
                     0);
  }

  UIHelper::SetText(item, "Name", LanguagesTool::GetString(row->name()));
  UIHelper::SetText(item, "SkillDes", LanguagesTool::GetString("captain_skill_des" + std::to_string(id)));
  const auto skill = row->leader_skill() > 0 ? RowById<Config::buffs>(row->leader_skill()) : nullptr;
  if (const auto icon = item->GetChild<ui::Loader>("SkillIcon")) {
    icon->SetUrl(skill ? UIUrlHelper::BuffIconUrl(skill->icon_id()) : "");
  }

  // Level, hit points and the state.
  const std::string what = "leaders " + std::to_string(id);
  const std::int64_t lv = leader.lv();
  // Levels count from 0, so a list of 11 entries has top level 10. An empty list gives -1, which
  // sends level 0 to the branch for a finished captain.
  const std::int64_t top = static_cast<std::int64_t>(row->max_hp_size()) - 1;
  if (top < 0) Warn("captain " + std::to_string(id) + " has no max_hp; it reads as level 0 of 0");
  const auto hp = [&](std::int64_t k) { return LevelEntry(row->max_hp(), k, what + " max_hp"); };
  // 0 is not owned, 2 top level, 3 held back by the player's level, 1 short of gold or power, 4
  // ready to level up. The order decides: the cost of the next level is read only once the first
  // two limits are ruled out. With top 10, level 4, player level 6 and a next cost of 300 gold,
  // 250 gold gives 1; at player level 4 it is 3, whatever the gold.
  int state = 0;
  if (leader.owned()) {
    if (lv >= top) {
      state = 2;
    } else if (lv >= user.playerLv) {
      state = 3;
    } else if (user.gold < LevelEntry(row->levelup_gold(), lv + 1, what + " levelup_gold") ||
               user.power < LevelEntry(row->levelup_exp(), lv + 1, what + " levelup_exp")) {
      state = 1;
    } else {
      state = 4;
    }
    if (const auto equip = item->GetChild<CommonButton>("EquipBtn")) {
      equip->SetDisalbelTypeText(true);
      const bool current = id == user.curCaptainId;
      equip->SetEnable(!current, !current);
      // The dot marks captains that a purchase or the last ad added to this list; a successful
      // equip removes them again.
      const auto& fresh = GameData::NewLeader();
      equip->SetDotVisible(std::find(fresh.begin(), fresh.end(), id) != fresh.end());
      equip->SetOnclickCallBack([this, id] { engine::StartRoutine(EquipAsync(id)); });
    }
  }
  UIHelper::SetPage(item, "state", state);
  // A bar reads 0 to 100: a level below 0 or a list out of order shows an empty or a full bar.
  const auto bar = [item](const char* name, double value) {
    if (const auto progress = item->GetChild<ui::ProgressBar>(name)) progress->SetValue(std::clamp(value, 0.0, 100.0));
  };
  // Also runs for captains not yet owned. With max_hp 100, 120, 150, 200 and level 1, the text is
  // 120 (+30), the hit point bar 120 * 100 / 200 = 60 and the level bar 1 * 100 / 3 = 33.
  // Multiplying before the integer division matters, since 120 / 200 alone would be 0.
  if (lv < top) {
    const std::int64_t now = hp(lv);
    const std::int64_t full = hp(top);
    UIHelper::SetText(item, "HpText", engine::text::Format("{0}[color=#79FC43][size=24](+{1})[/size][/color]", now,
                                                           hp(lv + 1) - now));
    bar("HpProgress", full == 0 ? 0.0 : static_cast<double>(engine::SaturatingMul<std::int64_t>(now, 100) / full));
    UIHelper::SetText(item, "LvText", engine::text::Format("{0}[color=#FFFFFF][size=24]/{1}[/size][/color]", lv, top));
    bar("LvProgress", top <= 0 ? 0.0 : static_cast<double>(engine::SaturatingMul<std::int64_t>(lv, 100) / top));
    if (const auto lvUp = item->GetChild<CommonButton>("LvUpBtn")) {
      const std::int32_t shown = index + 1;  // the item's position, as the roster's order gives it
      lvUp->SetOnclickCallBack([shown] { UIHelper::ShowWindow<CaptainLvUpWindow>(shown); });
    }
    OnClick(item, "n31", [] { SoundHelper::PlaySound(SoundHelper::ERROR); });
  } else {
    // At or above the top level there is no next entry to compare with, so the gain is left out
    // and both bars are full.
    UIHelper::SetText(item, "HpText", std::to_string(hp(lv)));
    UIHelper::SetText(item, "LvText", std::to_string(lv));
    bar("HpProgress", 100);
    bar("LvProgress", 100);
  }
  // State 0 means exactly "not owned" here, because the owned branches set 1 to 4.
  if (state == 0 && leader.adtimes() > 0) StatisticalHelper::AdBtnShow(StatisticalHelper::EAdType::GetCaptain, 0);
}

// --- The requests

engine::Routine ChooseCaptainWindow::BuyCaptainAsync(std::int32_t id, std::int32_t price) {
  // After the wait this uses only its by-value arguments and shared objects, no window members, so
  // the answer is still applied if the window has closed. WatchAdAsync works the same way.
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the purchase is not asked for");
    co_return;
  }
  UIHelper::Lock(true);
  auto ask = client->IBuyCaptain(id);
  const auto result = co_await ask;
  const Msg::BuyCaptianA& a = result.value;
  // A refusal changes nothing: its gems (0 when it leaves them out) are not the player's.
  Gains gains(result, "ChooseCaptainWindow: the captain purchase");
  if (gains) {
    // Ownership and the new-captain mark are set before CaptainChangeEvent goes out, since the
    // redraw it causes reads both.
    if (ExLeader* bought = Captain(id)) bought->Owned = true;
    UIHelper::ShowWindow<GetCaptainWindow>(id);
    GameData::AddNewLeader(id);
    StatisticalHelper::CaptainUnLock(id, Msg::GR_Gem, price);
    StatisticalHelper::GetCaptain(id, "钻石购买队长", 1);
    StatisticalHelper::CostToken(Msg::GR_Gem, "钻石购买队长" + std::to_string(id), price, StatisticalHelper::Amount(a.curgem()), 0);
    MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
    gains.Total(Msg::GR_Gem, a.curgem());
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

engine::Routine ChooseCaptainWindow::WatchAdAsync(std::int32_t id) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the ad unlock is not asked for");
    co_return;
  }
  UIHelper::Lock(true);
  auto ask = client->IWatchLeaderAd(id);
  const auto result = co_await ask;
  if (result.answered && result.value) {
    if (ExLeader* leader = Captain(id)) {
      // Each confirmed ad takes one off the count, and the one that brings it below 1 unlocks the
      // captain: from 3 it goes to 2, 1, then 0 with Owned set. The event follows every confirmed
      // ad, because the button title shows the number left.
      leader->AdTimes = leader->AdTimes - 1;
      if (leader->AdTimes < 1) {
        leader->Owned = true;
        UIHelper::ShowWindow<GetCaptainWindow>(id);
        GameData::AddNewLeader(id);
        StatisticalHelper::CaptainUnLock(id, Msg::GR_Other, 0);
        StatisticalHelper::GetCaptain(id, "队长列表看广告", 1);
      }
    }
    MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

engine::Routine ChooseCaptainWindow::EquipAsync(std::int32_t id) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the equip is not asked for");
    co_return;
  }
  // Taken before the wait, because the window may be gone when the answer arrives. Only the
  // ReturnBtn target depends on it; the equip itself is applied either way.
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->ICaptainEquip(id);
  const auto result = co_await ask;
  const bool ok = result.answered && result.value.rlt() == Msg::ChangeLeaderA::Success;
  const auto self = std::static_pointer_cast<ChooseCaptainWindow>(weak.lock());
  const bool here = self && !self->isDisposed() && self->contentPane();
  Publish(ok ? 1 : 2, here ? self->contentPane()->GetChild("ReturnBtn") : nullptr);
  if (ok) {
    GameData::RemoveNewLeader(id);
    CaptainChangeCommand command;
    command.curId = id;
    // The explicit type publishes the command as CommandBase, not under its own type, so it
    // reaches subscribers of the base.
    MainContainer::Instance().Bus().Publish<CommandBase>(command);
    SoundHelper::PlayCaptainEquipSound(id);
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

}  // namespace XGame
