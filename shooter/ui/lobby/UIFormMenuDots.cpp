// The menu page's side buttons: their set-up, the windows and pages they open, and their red
// dots. A dot is the button's controller "state" at index 1; no dot but the quality-up
// reward's and the level reward's shows before the player has fought enough battles
// (UIHelper::CanShowDot).
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/lobby/UIFormMenu.h"

namespace XGame {

namespace ui = engine::ui;
using namespace lobby;

namespace {

// The systems whose unlock the page reports at its set-up, in this order (7 and 17 follow
// with their buttons).
constexpr int kReportedSystems[] = {5, 6, 8, 10, 11, 12, 13, 14, 15, 4};

constexpr const char* kTimeColor = "[color=#FFBD30]";
constexpr const char* kColorEnd = "[/color]";

// The returned handle is dropped, so the unlock routine is not kept among the page's mRoutines and
// the page holds nothing with which to stop it.
void Report(int sysId) { (void)engine::StartRoutine(UIHelper::UnlockSystem(sysId)); }

// An open final reward, or a quest whose progress reaches the target of its level, can be
// claimed.
template <class Info>
bool Claimable(const Info& info, int needScore) {
  // The two halves are independent: once the final reward has been received, a completed quest
  // still makes this true. A score equal to needScore is enough.
  return (!info.hasreceived() && info.score() >= needScore) || AnyQuestComplete(info.questinfos());
}

// Row 1 holds the final reward for new quest info, row 2 the one for the rest. Callers test the
// result, since a missing row gives null.
std::shared_ptr<const Config::quest_final_reward::Record> FinalReward(bool isNew) {
  return RowById<Config::quest_final_reward>(isNew ? 1 : 2);
}

// Null both when no promotion is running for the player's data and when its Id has no row, so
// callers need one test for the two cases.
std::shared_ptr<const Config::shouyingli::Record> PromotionRow() {
  const auto& info = GameData::AdPromotionInfo();
  return info ? RowById<Config::shouyingli>(info->Id) : nullptr;
}

std::string TimeLeftColored(const std::optional<Moment>& end) {
  return kTimeColor + TimeHelper::GetRemainingTime(end) + kColorEnd;
}

// Hands `on` back unchanged, so a check can set its controller and return its answer in one
// statement, and the two cannot disagree.
bool Dot(ui::Controller* c, bool on) {
  SetPage(c, on ? 1 : 0);
  return on;
}

}  // namespace

// --- Set-up

void UIFormMenu::InitSideButtons() {
  ui::Component* com = mCom.get();
  const bool gate = UIHelper::CanShowDot();
  const auto levelReward = com->GetChild<ui::Button>("LevelRewardBtn");
  // The page keeps a plain pointer while the button's own reference ends with this method, so the
  // controller is usable just as long as the button stays in the page's component tree. The same
  // holds for the other state controllers fetched below.
  mLevelRewardControl = levelReward ? levelReward->GetController("state") : nullptr;
  mBtnsPanel = com->GetChild<ui::Component>("BtnsPanel");
  ui::Component* panel = mBtnsPanel.get();
  UIHelper::SetPage(levelReward.get(), "canShowDot", gate ? 1 : 0);
  mQuestBtn = panel ? panel->GetChild<ui::Button>("QuestBtn") : nullptr;
  if (levelReward) levelReward->SetVisible(UIHelper::SysHasUnlock(static_cast<int>(SysId::LevelRewards)));
  UIHelper::SetPage(panel, "show_quest", UIHelper::SysHasUnlock(static_cast<int>(SysId::DailyQuests)) ? 1 : 0);
  // Systems that are still locked are skipped, so each is reported at the first set-up that finds
  // it unlocked, and again at later set-ups.
  for (const int id : kReportedSystems) {
    if (UIHelper::SysHasUnlock(id)) Report(id);
  }

  // A button missing from the layout gives a null controller here instead of a crash, and
  // panelButton does the same for a missing panel.
  const auto state = [](const ui::Ptr<ui::Button>& button) {
    return button ? button->GetController("state") : nullptr;
  };
  const auto panelButton = [panel](const char* name) {
    return panel ? panel->GetChild<ui::Button>(name) : nullptr;
  };
  mActiveQuestBtn = panelButton("ActiveQuestBtn");
  mAdPromotionBtn = panelButton("AdPromotionBtn");
  mActiveState = state(panelButton("ActiveBtn"));
  mWorkState = state(panelButton("WorkBtn"));
  mNewSignState = state(panelButton("SignBtn"));
  mQuestState = state(mQuestBtn);
  mActiveQuestState = state(mActiveQuestBtn);
  mBpState = state(com->GetChild<ui::Button>("BpBtn"));
  mQualityRewardState = state(panelButton("QualityUpRewardBtn"));
  mAdPromotionState = state(mAdPromotionBtn);
  mShowQualityBtnState = panel ? panel->GetController("show_quality_up_reward") : nullptr;
  mShowAdPrmotionBtnState = panel ? panel->GetController("show_ad_promotion") : nullptr;
  mShowWorkBtnState = panel ? panel->GetController("show_work") : nullptr;
  mQuestAnim2 = mQuestBtn ? mQuestBtn->GetChild<ui::MovieClip>("n7") : nullptr;
  mActiveQuestAnim = mActiveQuestBtn ? mActiveQuestBtn->GetChild<ui::MovieClip>("n9") : nullptr;
  mLeftBtn = com->GetChild<ui::Button>("LeftBtn");
  mRightBtn = com->GetChild<ui::Button>("RightBtn");

  // The tip is drawn here and not in RefreshQuestTitle, so refreshing the title leaves the tip as
  // it is.
  UIHelper::SetText(mQuestBtn.get(), "n5.n2", LanguagesTool::GetString("guan_tips" + std::to_string(Random::Range(1, 6))));
  RefreshQuestTitle();
}

// Without quest info the button keeps its present look. With info but no final reward row, the
// type page still changes and the old title stays.
void UIFormMenu::RefreshQuestTitle() {
  const auto& info = GameData::DailyQuestInfo();
  if (!info) return;
  UIHelper::SetPage(mQuestBtn.get(), "type", info->isnew() ? 0 : 1);
  if (const auto row = FinalReward(info->isnew())) {
    UIHelper::SetText(mQuestBtn.get(), "n1", LanguagesTool::GetString(row->main_title()));
  }
}

void UIFormMenu::OpenPage(const char* page, const char* package, const char* component) {
  // OtherPanel is a weak reference. Locking it keeps the panel alive until the new page has been
  // added, and once the panel is gone the parent passed on is null.
  const auto parent = MainUIMgr::OtherPanel.lock();
  if (UIFormBase* form = UiNeighbours::addPage(page, package, component, parent.get())) form->DoShow();
}

// Has to run after InitSideButtons, which fills mBtnsPanel and mAdPromotionBtn; with those still
// null the panel's buttons would get no click actions.
void UIFormMenu::InitSideButtonsClicks() {
  ui::Component* com = mCom.get();
  ui::Component* panel = mBtnsPanel.get();
  const auto click = [](ui::Component* from, const char* name, std::function<void()> action) {
    if (const auto button = from ? from->GetChild(name) : nullptr) button->onClick().Set(std::move(action));
  };
  // The returned action stores the bare pointer, not a copy of the text, so it must be given
  // string literals, which outlive every click.
  const auto window = [](const char* name) {
    return [name] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      UiNeighbours::showWindow(name, {});
    };
  };
  click(com, "LevelRewardBtn", window("LevelRewardWindow"));
  click(com, "OnHookBtn", window("OnHookWindow"));
  click(com, "GiftBtn", window("GiftWindow"));
  click(panel, "SignBtn", window("SignWindow"));
  click(panel, "QuestBtn", [] {
    // Until the quest data is there a click does nothing at all, not even the button sound. The
    // active quest button below follows the same rule.
    if (!GameData::DailyQuestInfo()) return;
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    UiNeighbours::showWindow("DailyQuestWindow", false);
  });
  click(panel, "ActiveQuestBtn", [] {
    if (!GameData::ActiveQuestInfo()) return;
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    UiNeighbours::showWindow("ActiveQuestWindow", false);
  });
  click(panel, "WorkBtn", [this] { OpenPage("UIFormWorking", "Working", "WorkingUI"); });

  const bool activities = UIHelper::SysHasUnlock(static_cast<int>(SysId::Activities));
  // This controller runs the other way round from "show_quest": page 0 is the unlocked case, page
  // 1 the locked one.
  UIHelper::SetPage(panel, "show_active", activities ? 0 : 1);
  if (activities) Report(static_cast<int>(SysId::Activities));
  const auto bp = com->GetChild("BpBtn");
  const bool bpShown = UIHelper::SysHasUnlock(static_cast<int>(SysId::BattlePass));
  if (bp) bp->SetVisible(bpShown);
  if (bpShown) Report(static_cast<int>(SysId::BattlePass));
  // The panel sits lower, at 264, when the battle pass button exists and is shown, and moves up to
  // 16 when there is no such button to make room for.
  if (panel) panel->SetY(bp && bpShown ? kPanelYWithBp : kPanelY);

  click(panel, "ActiveBtn", [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    OpenPage("UIFormActive", "Active", "ActiveUI");
  });
  click(com, "BpBtn", [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    OpenPage("UIFormBattlePass", "BattlePass", "BattlePassUI");
  });
  click(panel, "QualityUpRewardBtn", window("QualityUpRewardWindow"));

  const auto& promotion = GameData::AdPromotionInfo();
  // With no promotion or no row for it, the button gets neither title nor click action here;
  // CheckAdPromotionDot then sets its panel to the page used for no promotion.
  if (const auto row = promotion ? PromotionRow() : nullptr) {
    UIHelper::SetPage(mAdPromotionBtn.get(), "type", row->a_type() == 1 ? 0 : 1);
    // A promotion without a time limit gets a fixed title, "ad_active_title1" for type 1 and
    // "ad_active_title2" for the others. A limited one shows its remaining time, which
    // CheckAdPromotionDot writes anew at each check.
    UIHelper::SetText(mAdPromotionBtn.get(), "title",
                      row->time_limit() < 1
                          ? LanguagesTool::GetString(std::string("ad_active_title") + (row->a_type() == 1 ? "1" : "2"))
                          : TimeLeftColored(promotion->EndTime));
    if (mAdPromotionBtn) mAdPromotionBtn->onClick().Set(window("AdPromotionWindow"));
  }
}

// --- Dots

bool UIFormMenu::CheckLvRewardIndex() {
  ui::Component* com = mCom.get();
  const auto button = com ? com->GetChild<ui::Component>("LevelRewardBtn") : nullptr;
  const auto table = TableOf<Config::level_achievement>();
  const UserDataModel& user = User();
  const int i = user.curRewardLvIndex;
  // A position at or past the end of the table means no reward is left: with 40 rows, position 40
  // lands here. State page 2 is neither dot on nor dot off, so CheckRefreshByTimeDot does not
  // count it.
  if (!table || i >= table->records_size()) {
    SetPage(mLevelRewardControl, 2);
    UIHelper::SetPage(button.get(), "type", 1);
    return false;
  }
  // Must come before the row is read, since a negative index is outside the table. The button
  // keeps whatever it showed last.
  if (i < 0) {
    engine::Log::Warning("UIFormMenu: level reward position " + std::to_string(i) + " lies before the first reward");
    return false;
  }
  const Config::level_achievement::Record& r = table->records(i);
  // What this id refers to depends on reward1: a chick, a captain, a skin, or for system unlocks
  // the number used in "sys_name" and as the page of "unlockIcon".
  const int id = r.parameter12();
  int type = 0;
  int rewardType = 0;
  // Type 0 is an item shown by its rewardType page, type 2 a reward with its own icon loaded by
  // URL, and type 1 a system unlock. A reward kind added to the enum falls into type 1 unless it
  // gets a case here, and it may need one in the text switch below too.
  switch (r.reward1()) {
    case Msg::GR_Gem: rewardType = 1; break;
    case Msg::GR_OrdinaryChickBoxKey: rewardType = 2; break;
    case Msg::GR_SeniorChickBoxKey: rewardType = 3; break;
    case Msg::GR_OrdinaryResBoxKey: rewardType = 4; break;
    case Msg::GR_SeniorResBoxKey: rewardType = 5; break;
    case Msg::GR_SkinBoxKey: rewardType = 6; break;
    case Msg::GR_ChickPice:
    case Msg::GR_UnlockLeader:
    case Msg::GR_Skin: type = 2; break;
    default: type = 1; break;
  }
  // An unknown value is logged but not refused: the default branches of both switches carry it
  // through, so the button is still filled in.
  if (!Msg::GameResType_IsValid(r.reward1())) {
    engine::Log::Warning(engine::text::Format("level reward {0}: no reward type {1}; shown as a system unlock", r.id(),
                                              r.reward1()));
  }
  UIHelper::SetPage(button.get(), "type", type);
  UIHelper::SetPage(button.get(), "rewardType", rewardType);
  if (type == 2) {
    std::string icon;
    if (r.reward1() == Msg::GR_ChickPice) icon = UIUrlHelper::ChickenIconUrl(id, 0);
    if (r.reward1() == Msg::GR_UnlockLeader) icon = UIUrlHelper::CaptainItemUrl(id);
    if (r.reward1() == Msg::GR_Skin) icon = UIUrlHelper::GetResUrlByType(Msg::GR_Skin, id);
    if (const auto loader = button ? button->GetChildByPath<ui::Loader>("n18.icon") : nullptr) loader->SetUrl(icon);
  } else if (type == 1) {
    UIHelper::SetPage(button.get(), "unlockIcon", id);
  }
  UIHelper::SetText(button.get(), "n2", LanguagesTool::GetString("lv_unlock_condition_des", {std::to_string(r.chapter())}));
  std::string text;
  switch (r.reward1()) {
    case Msg::GR_Other:
      text = LanguagesTool::GetString(
          "lv_unlock_someting", {LanguagesTool::GetString(engine::text::Format("sys_name{0}", id))});
      break;
    case Msg::GR_ChickPice:
      text = LanguagesTool::GetString(
          "lv_unlock_someting", {LanguagesTool::GetString(engine::text::Format("chicken_name{0}_1", id))});
      break;
    case Msg::GR_UnlockLeader:
      text = LanguagesTool::GetString("lv_unlock_someting", {UIHelper::GetNameByType(Msg::GR_UnlockLeader, id)});
      break;
    case Msg::GR_Skin: text = LanguagesTool::GetString("lv_unlock_skin", {UIHelper::GetNameByType(Msg::GR_Skin, id)}); break;
    // Gems and box keys end up here; their name follows from the reward type alone, so no id is
    // passed.
    default: text = LanguagesTool::GetString("lv_unlock_item", {UIHelper::GetNameByType(r.reward1(), 0)}); break;
  }
  UIHelper::SetText(button.get(), "RewardLvText", text);
  // The current chapter counts as passed just when hasMaxLv is set. For a reward at chapter 5 and
  // curLevelIndex 5, 5 < 5 keeps the dot off, while hasMaxLv makes it 5 < 6 and turns it on.
  // CheckRefreshByTimeDot later reads the page set here.
  return Dot(mLevelRewardControl, r.chapter() < user.curLevelIndex + (user.hasMaxLv ? 1 : 0));
}

bool UIFormMenu::CheckQuestDot() {
  const auto& info = GameData::DailyQuestInfo();
  const auto condition = UnlockCondition(static_cast<int>(SysId::DailyQuests));
  bool dot = false;
  // The comparison is strict: with a condition of 3 the dot can first show at curLevelIndex 4. A
  // system without a condition keeps its dot off.
  if (info && condition && *condition < User().curLevelIndex) {
    const auto row = FinalReward(info->isnew());
    dot = row && Claimable(*info, row->need_score()) && UIHelper::CanShowDot();
  }
  return Dot(mQuestState, dot);
}

bool UIFormMenu::CheckActiveQuestDot() {
  const auto& info = GameData::ActiveQuestInfo();
  const auto row = info ? RowById<Config::active_quest>(info->cfgid()) : nullptr;
  const auto& end = GameData::ActiveQuestEndTime();
  // A row exists only when the info does, so passing this test also allows the use of *info below.
  // An end time equal to now still counts as running.
  if (!row || row->unlock_lv() >= User().curLevelIndex || !end || *end < ServerTime::Now()) {
    // Hiding the button is enough here; its "state" page is left alone and is set again by the
    // first check that shows the button.
    if (mActiveQuestBtn) mActiveQuestBtn->SetVisible(false);
    return false;
  }
  if (mActiveQuestBtn) mActiveQuestBtn->SetVisible(true);
  UIHelper::SetText(mActiveQuestBtn.get(), "n1", TimeHelper::GetRemainingTime(end, true));
  return Dot(mActiveQuestState, UIHelper::CanShowDot() && Claimable(*info, row->need_score()));
}

bool UIFormMenu::CheckNewSignDot() {
  const UserDataModel& user = User();
  const auto condition = UnlockCondition(static_cast<int>(SysId::SignIn));
  const auto sign = mBtnsPanel ? mBtnsPanel->GetChild("SignBtn") : nullptr;
  // The sign-in index runs from 0 to 6 while the button is in use; at 7 the button disappears for
  // good, as it does while the system is still locked.
  if (user.newSignIndex > 6 || !condition || *condition >= user.curLevelIndex) {
    if (sign) sign->SetVisible(false);
    return false;
  }
  if (sign) sign->SetVisible(true);
  return Dot(mNewSignState, UIHelper::CanShowDot() && user.newSignIndex < 7 &&
                                Due(user.nextNewSignTime, ServerTime::Now()));
}

bool UIFormMenu::CheckActiveDot() {
  const auto condition = UnlockCondition(static_cast<int>(SysId::Activities));
  bool dot = false;
  if (UIHelper::CanShowDot() && condition && *condition < User().curLevelIndex) {
    const Moment now = ServerTime::Now();
    for (const auto& [id, activity] : GameData::AllActiveInfo()) {
      // One activity with a try left, or whose refresh time is due, settles the answer, so the
      // loop stops there.
      if (activity.LeftTimes >= 1 || Due(activity.RefreshTime, now)) {
        dot = true;
        break;
      }
    }
  }
  return Dot(mActiveState, dot);
}

bool UIFormMenu::CheckWorkDot() {
  const UserDataModel& user = User();
  if (!Holds(user.hasUnlockSys, static_cast<int>(SysId::Working))) {
    SetPage(mShowWorkBtnState, 0);
    return false;
  }
  // Set before the battle-count gate, so an unlocked button is visible even while dots are still
  // held back.
  SetPage(mShowWorkBtnState, 1);
  if (!UIHelper::CanShowDot()) return Dot(mWorkState, false);
  const auto table = TableOf<Config::working>();
  const Moment now = ServerTime::Now();
  bool dot = false;
  for (const auto& [key, slot] : GameData::AllWorkingInfo()) {
    const auto row = table ? CfgMgr::GetRecordById(table, slot.Id) : nullptr;
    // Slots the player has not reached do not count: a row with unlock_chapter 4 is looked at from
    // curLevelIndex 5 on.
    if (!row || row->unlock_chapter() >= user.curLevelIndex) continue;
    const int state = slot.State;
    // States 0 and 2 light the dot at once; in any other state the slot does so when its end time
    // is due.
    if (state == 0 || state == 2 || Due(slot.EndTime, now)) {
      dot = true;
      break;
    }
  }
  return Dot(mWorkState, dot);
}

bool UIFormMenu::CheckQualityRewardDot() {
  if (!UIHelper::SysHasUnlock(static_cast<int>(SysId::QualityRewards))) {
    SetPage(mShowQualityBtnState, 0);
    return false;
  }
  SetPage(mShowQualityBtnState, 1);
  const auto skins = TableOf<Config::skin>();
  // The base skins as the reward window lists them.
  std::vector<int> baseSkins;
  // The order matters as much as the content: entry i of qualityUpRewardStates belongs to the i-th
  // skin of this list, so a different filter or order would pair states with the wrong skins.
  for (const auto& row : ListedRows(skins, [](const Config::skin::Record& r) { return r.skin_index() == 1; })) {
    baseSkins.push_back(row->id());
  }
  const auto& states = User().qualityUpRewardStates;
  const auto& owned = GameData::AllSkin();
  bool dot = false;
  // Stops at the shorter of the two lists, so neither is read past its end, and also as soon as
  // one claimable reward is found.
  for (std::size_t i = 0; i < states.size() && i < baseSkins.size() && !dot; ++i) {
    if (states[i] >= 1) continue;
    const auto it = owned.find(baseSkins[i]);
    if (it == owned.end()) continue;
    const ExSkin& skin = it->second;
    const auto row = skins ? CfgMgr::GetRecordById(skins, skin.CfgId) : nullptr;
    // An owned skin qualifies by itself. Otherwise the tokens must reach the need of the row that
    // the player's skin entry names: with a need of 20, 20 tokens are enough and 19 are not.
    dot = skin.Owned || (row && skin.Token >= row->need());
  }
  return Dot(mQualityRewardState, dot);
}

bool UIFormMenu::CheckBpDot() {
  const auto bpButton = mCom ? mCom->GetChild<ui::Component>("BpBtn") : nullptr;
  // The level widget and season title are refreshed ahead of the dot's gate, so they stay current
  // for players who see no dots yet.
  if (const auto widget = bpButton ? bpButton->GetChild<BpLvCom>("n14") : nullptr) widget->Refresh();
  const auto& pass = GameData::BPInfo();
  if (pass) {
    UIHelper::SetText(bpButton.get(), "n6", LanguagesTool::GetString("bp_season_title", {std::to_string(pass->Season)}));
  }
  if (!pass || !UIHelper::CanShowDot()) return Dot(mBpState, false);
  if (pass->IsVip && pass->ReceiveVipState.size() < pass->ReceiveState.size()) {
    engine::Log::Warning(engine::text::Format("battle pass: {0} vip claim marks for {1} levels; the missing ones count as taken",
                                              pass->ReceiveVipState.size(), pass->ReceiveState.size()));
  }
  bool dot = false;
  // Just the levels below the current one count: at CurLv 3 the entries 0 and 1 are checked. The
  // cast keeps the comparison signed, so a CurLv of 0 gives a bound of -1 and no pass through the
  // loop, not a huge unsigned bound.
  for (std::size_t i = 0; i < pass->ReceiveState.size() && static_cast<int>(i) < pass->CurLv - 1; ++i) {
    // The size test has to stand before the index, as the vip list can be shorter than the list of
    // levels.
    const bool vipOpen = pass->IsVip && i < pass->ReceiveVipState.size() && !pass->ReceiveVipState[i];
    if (!pass->ReceiveState[i] || vipOpen) {
      dot = true;
      break;
    }
  }
  if (!dot) dot = pass->CanReceiveFinalReward();
  // The order is needed: CheckBpGuide reads the page of mBpState, so the dot must be set first or
  // the guide hand would follow the previous result.
  Dot(mBpState, dot);
  CheckBpGuide();
  return dot;
}

void UIFormMenu::CheckBpGuide() {
  if (UIHelper::SysHasUnlock(static_cast<int>(SysId::BattlePass)) && !User().hasReceiveBpReward && mBpState &&
      mBpState->selectedIndex() == 1) {
    // Made once and kept while the conditions hold, so repeated checks do not stack hands over the
    // button. The first check that fails them drops it.
    if (!mBpHand) mBpHand = NewHand(mCom ? mCom->GetChild("BpBtn").get() : nullptr);
    return;
  }
  DropHand(mBpHand);
}

bool UIFormMenu::CheckAdPromotionDot() {
  const auto& info = GameData::AdPromotionInfo();
  const auto row = info ? PromotionRow() : nullptr;
  if (!row || !UIHelper::SysHasUnlock(static_cast<int>(SysId::AdPromotion))) {
    SetPage(mShowAdPrmotionBtnState, 1);
    return false;
  }
  // Promotions without a time limit skip this test, so their end time plays no part. On this
  // controller page 1 is used when there is nothing to offer and page 2 when there is.
  if (row->time_limit() > 0 && Due(info->EndTime, ServerTime::Now())) {
    SetPage(mShowAdPrmotionBtnState, 1);
    return false;
  }
  SetPage(mShowAdPrmotionBtnState, 2);
  // total_ad_count takes precedence when it is at least 1: a total of 10 with need_ad_count 3 asks
  // for 10 ads, a total of 0 asks for 3.
  const int need = row->total_ad_count() < 1 ? row->need_ad_count() : row->total_ad_count();
  const bool dot = Dot(mAdPromotionState, UIHelper::CanShowDot() && info->AdTimes >= need);
  if (row->time_limit() > 0) UIHelper::SetText(mAdPromotionBtn.get(), "title", TimeLeftColored(info->EndTime));
  return dot;
}

// Run for the effects on the buttons; the answers are dropped. The level reward check here also
// renews the page that CheckRefreshByTimeDot relies on.
void UIFormMenu::CheckDots() {
  CheckQualityRewardDot();
  CheckQuestDot();
  CheckActiveDot();
  CheckBpDot();
  CheckActiveQuestDot();
  CheckAdPromotionDot();
  CheckWorkDot();
  CheckNewSignDot();
  CheckLvRewardIndex();
}

bool UIFormMenu::CheckRefreshByTimeDot() {
  bool any = CheckActiveDot();
  // Each check stands to the left of ||, so it runs even when an earlier dot is already on.
  // Written as any || CheckQuestDot(), the first lit dot would leave the later buttons, and the
  // time texts they show, without a refresh.
  any = CheckQuestDot() || any;
  any = CheckNewSignDot() || any;
  const auto condition = UnlockCondition(static_cast<int>(SysId::LevelRewards));
  // Reads the controller instead of calling CheckLvRewardIndex, so the answer is as old as that
  // method's last run. The unlock condition is tested as well, because that method sets the page
  // without looking at it.
  any = (condition && *condition < User().curLevelIndex && mLevelRewardControl &&
         mLevelRewardControl->selectedIndex() == 1) ||
        any;
  any = CheckQualityRewardDot() || any;
  any = CheckAdPromotionDot() || any;
  any = CheckActiveQuestDot() || any;
  any = CheckWorkDot() || any;
  return any;
}

}  // namespace XGame
