/*
 * Draws the battle-pass page as one list and sends its two requests, buying score and receiving a
 * reward. Refresh reads the pass held in GameData, rebuilds mDatas from that season's battle_pass
 * rows and fills the list through RenderListItem, which sets the tap handlers. A tap leads to a
 * routine that locks the screen, awaits the main server, changes the shared state and publishes
 * RefreshBpStateEvent, which makes a shown page refresh again. The routines can outlive the page,
 * so after an await they touch members only behind the mAlive check. List rows and steps share
 * numbers, since row 0 is the header; mDatas and the claim flags count from 0.
 */
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/progression/battlepass/BpWindows.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPage = "UIFormBattlePass";
// The tint of a reward cell that is no equipment.
constexpr ui::Color kCellTint{48, 46, 158, 255};

// Points into the optional held by GameData, or is null while there is no pass. The routines call
// it again after an await instead of keeping the pointer, because the state may have been replaced
// meanwhile.
MyBpInfo* Pass() {
  auto& pass = GameData::BPInfo();
  return pass ? &*pass : nullptr;
}

std::shared_ptr<const Config::battle_pass_config::Record> PassConfig() {
  return RowById<Config::battle_pass_config>(1);
}

// A missing config row gives 0, which makes FinalState report the final reward as used up and so
// blocks its tap.
int FinalMaxTimes() {
  const auto row = PassConfig();
  return row ? row->bp_final_reward_max_times() : 0;
}

// An index outside the flags reads as not received, so a step for which the pass holds no flag
// counts as unclaimed.
bool Flag(const std::vector<bool>& flags, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)];
}

// The final reward row's "state": 3 used up, 2 receivable, 0 not yet.
int FinalState(const MyBpInfo& pass) {
  // The limit is tested first, so a used-up reward shows 3 even when the score would allow another
  // receive. With a limit of 3, times 3 gives 3; times 2 gives 2 or 0, depending on the score.
  return pass.FinalRewardReceiveTimes >= FinalMaxTimes() ? 3 : pass.CanReceiveFinalReward() ? 2 : 0;
}

ui::Component* Cell(ui::Component* row, const char* name) {
  return row ? row->GetChild<ui::Component>(name).get() : nullptr;
}

void SetVisible(ui::Component* from, const char* name, bool visible) {
  if (const auto node = from ? from->GetChild(name) : nullptr) node->SetVisible(visible);
}

}  // namespace

// Prompts and requests hold weak copies of mAlive and test expired(), which turns true once this
// member is destroyed with the page.
UIFormBattlePass::~UIFormBattlePass() {
  *mAlive = false;
  Detach();
}

// Runs from OnHide, OnDestroy and the destructor, so it may run several times for one page. The
// key must equal the one OnShow adds, or the update callback would go on using a destroyed page.
void UIFormBattlePass::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kPage});
  mRefreshRegistration.Disconnect();
}

// Hangs the page under the lobby's OtherPanel, or under the UI root when that panel is gone.
// Returns null, without showing anything, when the form has no component; callers must expect
// that.
UIFormBattlePass* UIFormBattlePass::Open() {
  const auto parent = MainUIMgr::OtherPanel.lock();
  ui::Component* under = parent ? parent.get() : ui::Root::Instance();
  auto* page = UIFormMgr::Instance().AddUIForm<UIFormBattlePass>(kPackage, kComponent, under, false);
  if (!page->com()) return nullptr;
  page->DoShow();
  return page;
}

void UIFormBattlePass::ShowVipWindow() {
  SoundHelper::PlayBtnOnSound();
  UIHelper::ShowWindow<BpWindow>();
}

// --- Set-up, show, hide

void UIFormBattlePass::OnInit() {
  ui::Component* com = mCom.get();
  mSeason = com->GetChild<ui::TextField>("Season");
  mEndTime = com->GetChild<ui::TextField>("n7");
  mLvCom = com->GetChild<BpLvCom>("n5");
  mList = com->GetChild<ui::List>("n12");
  if (!mList) engine::Log::Error(std::string(kPage) + ": no list n12 in BattlePassUI");
  // The renderer reads mDatas, so mDatas must be complete before the item count is set;
  // RefreshList keeps that order.
  if (mList) mList->itemRenderer = [this](int index, ui::Node* item) { RenderListItem(index, item); };
  if (auto back = com->GetChild("ReturnBtn")) back->onClick().Set([this] { DoHide(); });
  if (auto vip = com->GetChild("n9")) vip->onClick().Set([] { ShowVipWindow(); });
  if (auto help = com->GetChild("Help")) help->onClick().Set([] { UIHelper::ShowWindow<BpHelpPop>(); });
}

void UIFormBattlePass::OnShow() {
  UIHelper::ShowFullWindow(true);
  ui::Stage::Instance().onUpdate().Add({this, kPage}, [this] { OnUpdate(); });
  Refresh();
  // Dropping the former subscription first keeps a repeated show from refreshing twice for one
  // event.
  mRefreshRegistration.Disconnect();
  mRefreshRegistration = MainContainer::Instance().Bus().Subscribe<RefreshBpStateEvent>([this](auto&) { Refresh(); });
}

void UIFormBattlePass::OnHide() {
  UIHelper::HideFullWindow(true);
  Detach();
}

void UIFormBattlePass::OnDestroy() { Detach(); }

// --- Drawing

void UIFormBattlePass::Refresh() {
  // Without a pass the season and time texts keep what they had, but the page state and the list
  // are still redrawn, which leaves the header row alone.
  const MyBpInfo* pass = Pass();
  if (pass) {
    if (mSeason) mSeason->SetText(LanguagesTool::GetString("bp_season_title", {std::to_string(pass->Season)}));
    if (mEndTime) {
      mEndTime->SetText(
          LanguagesTool::GetString("bp_end_time", {TimeHelper::GetCommonRemainingTime(pass->SeasonEndTime)}));
    }
  }
  UIHelper::SetPage(mCom.get(), "state", pass && pass->IsVip ? 1 : 0);
  if (mLvCom) mLvCom->Refresh();
  RefreshList();
}

// Runs on every stage update while the page is shown and keeps the countdown moving between
// refreshes. A season without an end time is shown as ended, like one whose end has passed.
void UIFormBattlePass::OnUpdate() {
  const MyBpInfo* pass = Pass();
  if (!pass || !mEndTime) return;
  if (pass->SeasonEndTime && *pass->SeasonEndTime > ServerTime::Now()) {
    mEndTime->SetText(
        LanguagesTool::GetString("bp_end_time", {TimeHelper::GetCommonRemainingTime(pass->SeasonEndTime)}));
  } else {
    mEndTime->SetText(LanguagesTool::GetString("bp_is_end", {}));
  }
}

// Rebuilds mDatas in table order, pairing the free reward (rd1) and the paid one (rd2) of a step.
// The last entry is the final reward, not an ordinary step. mDatas is filled even when the list is
// missing, because the receive routine looks rewards up in it.
void UIFormBattlePass::RefreshList() {
  mDatas.clear();
  const MyBpInfo* pass = Pass();
  if (!pass) {
    if (!mNoPassLogged) {
      engine::Log::Warning(std::string(kPage) + ": no battle-pass state; only the header shows");
      mNoPassLogged = true;
    }
  } else {
    const auto table = TableOf<Config::battle_pass>();
    // One list item per step; steps past the row limit are not listed (the pass keeps as many levels).
    engine::RowLimit steps(std::string(kPage) + ": the season's steps");
    for (int p = 0; table && p < table->records_size(); ++p) {
      // The loaded row itself, or the page's copy of a rewritten one.
      std::shared_ptr<const Config::battle_pass::Record> row(table, &table->records(p));
      if (row->season() != pass->Season) continue;
      // Type 17 is a skin. Type and amount are changed on a copy, so the shared table stays as
      // loaded: a reward of 1 for an owned skin worth 50 gems is listed as 50 of type 2. Receiving
      // reads the same entry, so the reward paid out matches the one shown.
      if (row->type() == 17) {
        const auto owned = GameData::AllSkin().find(row->reward_id());
        if (owned != GameData::AllSkin().end() && owned->second.Owned) {
          const auto skin = RowById<Config::skin>(row->reward_id());
          if (skin) {
            // An owned skin pays gems.
            auto gems = std::make_shared<Config::battle_pass::Record>(*row);
            gems->set_type(2);
            gems->set_num(row->num() * skin->gem());
            row = std::move(gems);
          } else {
            engine::Log::Warning(std::string(kPage) + ": the owned skin " + std::to_string(row->reward_id()) +
                                 " has no skin row; its reward stays a skin");
          }
        }
      }
      const int i = row->index() - 1;
      if (i < 0) {
        engine::Log::Warning(std::string(kPage) + ": battle_pass row " + std::to_string(row->id()) +
                             " has step " + std::to_string(row->index()) + "; it is left out");
        continue;
      }
      const bool paid = row->is_buy() == 1;
      // The step is already listed, so this row fills its free or paid side; a second row for the
      // same side replaces the first.
      if (static_cast<std::size_t>(i) < mDatas.size()) {
        (paid ? mDatas[static_cast<std::size_t>(i)].rd2 : mDatas[static_cast<std::size_t>(i)].rd1) = row;
        continue;
      }
      // At the row limit no new step is added, but the loop goes on, since later rows may still
      // complete steps already listed.
      if (steps.of(mDatas.size() + 1) <= mDatas.size()) continue;
      // With 3 entries held, a row of step 6 has i = 5, is past the end and becomes the fourth
      // entry. Rows are therefore expected in ascending step order without gaps.
      if (static_cast<std::size_t>(i) > mDatas.size()) {
        engine::Log::Warning(std::string(kPage) + ": battle_pass row " + std::to_string(row->id()) + " of step " +
                             std::to_string(row->index()) + " comes before step " + std::to_string(mDatas.size() + 1) +
                             "; it is listed as that step");
      }
      UIFormBattlePassItemData data;
      (paid ? data.rd2 : data.rd1) = row;
      mDatas.push_back(std::move(data));
    }
    if (mDatas.empty()) {
      engine::Log::Warning(std::string(kPage) + ": no battle_pass rows of season " + std::to_string(pass->Season));
    }
  }
  if (!mList) return;
  // One item more than the entries, for the header. With 31 entries there are 32 items: 0 is the
  // header, 1 to 30 are steps and 31 is the final reward. With no entries only the header remains.
  mList->SetNumItems(static_cast<int>(mDatas.size()) + 1);
  ScrollToInit();
}

// Returns the row's "state" page: 0 locked, 1 reached but its score not full, 2 something to
// receive, 3 all received. i counts from 0 and a pass must exist, as it is dereferenced unchecked.
// For i = 2 the step is 3: at CurLv 3 with 40 of 100 score it is 1, at CurLv 4 it is 2 or 3.
int UIFormBattlePass::StepState(int i) {
  const MyBpInfo& pass = *Pass();
  const int n = i + 1;
  if (pass.GetCurBpUnlockIndex() < i) return 0;
  if (pass.CurLv < n || (pass.CurLv == n && pass.CurScore < pass.MaxScore)) return 1;
  const bool free = Flag(pass.ReceiveState, i);
  // A pass owner is done only when both lines are received; for others the free line alone
  // decides, so buying the pass can turn a 3 back into 2.
  if (pass.IsVip) return free && Flag(pass.ReceiveVipState, i) ? 3 : 2;
  return free ? 3 : 2;
}

// Item 0 is the header, item k the final reward, and those between are steps. Tap handlers are put
// on with Set, so drawing a row again replaces its handler instead of adding a second one.
void UIFormBattlePass::RenderListItem(int index, ui::Node* item) {
  auto* row = dynamic_cast<ui::Component*>(item);
  if (!row) return;
  UIHelper::RecursiveSetLanguage(row, false);
  const MyBpInfo* pass = Pass();
  const int k = static_cast<int>(mDatas.size());
  SetVisible(row, "n13", index != 0 && pass);
  UIHelper::SetPage(row, "is_vip", pass && pass->IsVip ? 1 : 0);
  if (index == 0 || !pass) {
    UIHelper::SetPage(row, "index", 0);
    UIHelper::SetPage(row, "state", 3);
    UIHelper::SetPage(row, "is_cur", 1);
    return;
  }
  // Index 0 has already returned, so k is at least 1 here and mDatas.back() exists.
  if (index == k) {
    const UIFormBattlePassItemData& final = mDatas.back();
    const int max = FinalMaxTimes();
    UIHelper::SetPage(row, "index", 2);
    UIHelper::SetText(row, "n19",
                      LanguagesTool::GetString("bp_f_reward_des", {std::to_string(pass->FinalRewardNeedScore),
                                                                  std::to_string(max),
                                                                  std::to_string(pass->FinalRewardReceiveTimes)}));
    UIHelper::SetPage(row, "state", FinalState(*pass));
    const auto pack = row->GetChild<ui::Loader>("FinalPack");
    if (pack) {
      pack->SetUrl(final.rd1 ? UIUrlHelper::ShopPackUrl(final.rd1->type()) : std::string());
      std::weak_ptr<ui::Node> from = pack;
      // Read when tapped: a receive just answered has changed it.
      pack->onClick().Set([this, from] {
        const MyBpInfo* now = Pass();
        if (!now || FinalState(*now) != 2) return;
        SoundHelper::PlayBtnOnSound();
        // Index -1 asks for the final reward, which belongs to neither line; steps are asked for
        // by their number from 1.
        engine::StartRoutine(ReceiveRewardAsync(-1, false, from));
      });
    }
    if (auto vip = row->GetChild("n24")) vip->onClick().Set([] { ShowVipWindow(); });
    return;
  }

  const int i = index - 1;
  const UIFormBattlePassItemData& data = mDatas[static_cast<std::size_t>(i)];
  UIHelper::SetPage(row, "index", 1);
  UIHelper::SetText(row, "Need", std::to_string(pass->GetNeedScore(i)));
  const int s = StepState(i);
  UIHelper::SetPage(row, "state", s);
  // Page 0 marks the current level and page 1 every other row, the reverse of what the name
  // suggests.
  UIHelper::SetPage(row, "is_cur", index == pass->CurLv ? 0 : 1);
  const auto config = PassConfig();
  // The price of the score still missing in this level, widened to 64 bits before multiplying. At
  // 2 gems a point with 40 of 100 score it is 60 * 2 = 120. The tap handler keeps the price of
  // this drawing, and a refresh gives it a new one.
  const std::int64_t needGem =
      static_cast<std::int64_t>(config ? config->bp_score_gem() : 0) * (pass->MaxScore - pass->CurScore);
  if (auto buy = row->GetChild("n14")) buy->onClick().Set([this, needGem] { OpenScorePrompt(needGem); });

  // Draws one reward line of the step and returns its cell, or null when there is no reward. A row
  // carries a plain and a skin cell for each line, and the one not used is hidden so that a
  // redrawn row keeps no old cell visible.
  const auto line = [&](const std::shared_ptr<const Config::battle_pass::Record>& rd, const char* plain, const char* skin,
                        bool vip) -> ui::Component* {
    const bool isSkin = rd && rd->type() == 17;
    SetVisible(row, plain, rd && !isSkin);
    SetVisible(row, skin, isSkin);
    if (!rd) {
      engine::Log::Warning(std::string(kPage) + ": step " + std::to_string(index) + " has no " +
                           (vip ? "pass" : "free") + " reward");
      return nullptr;
    }
    ui::Component* cell = Cell(row, isSkin ? skin : plain);
    if (cell) InitItem(cell, *rd, i, s == 2, vip);
    return cell;
  };
  line(data.rd2, "VipItem1", "VipItem2", true);
  ui::Component* free = line(data.rd1, "CommonItem1", "CommonItem2", false);
  // The guide hand belongs to the free cell of step 1 alone.
  if (index == 1 && free) CheckBpGuide(free, s == 2);
}

void UIFormBattlePass::InitItem(ui::Component* cell, const Config::battle_pass::Record& rd, int index,
                                bool waitReceive, bool isVip) {
  const MyBpInfo* pass = Pass();
  UIHelper::SetText(cell, "num", "×" + std::to_string(rd.num()));
  UIHelper::SetPage(cell, "is_vip", isVip ? 1 : 0);
  const bool received = pass && Flag(isVip ? pass->ReceiveVipState : pass->ReceiveState, index);
  if (const auto tint = cell->GetChild("n0")) {
    tint->SetColor(rd.type() == 16 ? UIHelper::GetEquipmentColorByQ(rd.equipment_q()) : kCellTint);
  }
  // Page 2 is received, 1 can be tapped, 0 is not available. The lines are judged apart: when a
  // pass owner has taken only the free reward of a step, that cell gets 2 and the paid one 1.
  // Without the pass an unreceived paid cell stays 0.
  const int state = received ? 2 : (isVip && !(pass && pass->IsVip)) ? 0 : waitReceive ? 1 : 0;
  UIHelper::SetPage(cell, "state", state);
  const auto icon = cell->GetChild<ui::Loader>("icon");
  if (icon) icon->SetUrl(UIUrlHelper::GetResUrlByType(rd.type(), rd.reward_id()));
  if (cell->GetController("type")) UIHelper::SetPage(cell, "type", rd.type() == 1 || rd.type() == 2 ? 0 : 1);
  std::weak_ptr<ui::Node> from = icon;
  // The handler belongs to the cell it captures, so the raw pointer lasts as long as the handler.
  // The icon is held weakly, because it may be gone when the answer arrives.
  cell->onClick().Set([this, cell, index, isVip, from] {
    const ui::Controller* c = cell->GetController("state");
    if (!c || c->selectedIndex() != 1) return;
    // A step marked received sends nothing, whatever the cell still shows.
    const MyBpInfo* now = Pass();
    if (now && Flag(isVip ? now->ReceiveVipState : now->ReceiveState, index)) return;
    SoundHelper::PlayBtnOnSound();
    engine::StartRoutine(ReceiveRewardAsync(index + 1, isVip, from));
  });
}

// Shows the hand over the cell until the user has received a first reward. Any call where that no
// longer holds, or where the step cannot be received, takes the hand away.
void UIFormBattlePass::CheckBpGuide(ui::Component* cell, bool canReceive) {
  const UserDataModel* user = ModelHelper::GetUserData();
  if (user && !user->hasReceiveBpReward && canReceive) {
    if (mHand) return;
    mHand = ui::Package::GetByName("Common")
                ? std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "HandAnim"))
                : nullptr;
    if (!mHand) {
      engine::Log::Warning(std::string(kPage) + ": no Common/HandAnim; no hand is shown");
      return;
    }
    // The hand becomes a sibling of the cell, so its place is in the parent's coordinates: a cell
    // at x 100 and 80 wide puts it at 140.
    mHand->SetXY(cell->x() + cell->width() * 0.5f, cell->y() + cell->height() * 0.5f);
    if (ui::Component* parent = cell->parent()) parent->AddChild(mHand);
    return;
  }
  RemoveHand();
}

void UIFormBattlePass::RemoveHand() {
  if (!mHand) return;
  mHand->RemoveFromParent();
  mHand->Dispose();
  mHand.reset();
}

// Scrolls to the first step below the current level with something unclaimed, else to the current
// level. At CurLv 5 with only steps 1 and 2 claimed it goes to row 3, with 1 to 4 claimed to row
// 5. Once the final reward has been received it goes to the row numbered by the count of claim
// flags.
void UIFormBattlePass::ScrollToInit() {
  const MyBpInfo* pass = Pass();
  if (!pass || !mList) return;
  const int steps = static_cast<int>(pass->ReceiveState.size());
  int row = -1;
  if (pass->FinalRewardReceiveTimes >= 1) {
    row = steps;
  } else {
    for (int n = 1; n - 1 < steps && n - 1 < pass->CurLv - 1; ++n) {
      if ((pass->IsVip && !Flag(pass->ReceiveVipState, n - 1)) || !Flag(pass->ReceiveState, n - 1)) {
        row = n;
        break;
      }
    }
    if (row < 0) row = pass->CurLv;
  }
  // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs a lower bound
  // no greater than the upper.
  mScrollRow = std::clamp(row, 0, std::max(mList->numItems() - 1, 0));
  mList->ScrollToView(mScrollRow);
}

// --- Requests

void UIFormBattlePass::OpenScorePrompt(std::int64_t needGem) {
  PromptWindowData data;
  data.content = LanguagesTool::GetString("bp_buy_score_tips", {std::to_string(needGem)});
  const std::weak_ptr<bool> alive = mAlive;
  // The prompt can stay open after the page is gone, so the page is touched only while the weak
  // pointer holds.
  data.okCallback = [this, alive, needGem] {
    if (!alive.expired()) engine::StartRoutine(BuyScoreAsync(needGem));
  };
  UIHelper::ShowPromptWindow(std::move(data));
}

// Uses no member after the await, so an answer that comes after the page closed is still applied
// to the shared state.
engine::Routine UIFormBattlePass::BuyScoreAsync(std::int64_t needGem) {
  if (!UIHelper::CheckGem(needGem)) co_return;
  MainClient* client = MainClient::Ins();
  const MyBpInfo* pass = Pass();
  if (!client || !pass) {
    engine::Log::Warning(std::string(kPage) + ": no main client or battle-pass state; no score is bought");
    co_return;
  }
  // No return may be placed between Lock and UnLock, or the screen would stay locked.
  UIHelper::Lock(true);
  auto ask = client->IBuyBPScore(pass->CurLv);
  const auto result = co_await ask;
  UIHelper::UnLock();
  const Msg::BuyBPScoreA& a = result.value;
  MyBpInfo* now = Pass();
  const UserDataModel* user = ModelHelper::GetUserData();
  // The answer's score is the new total: only one above the total held is a purchase.
  Gains gains(result.answered && now && user && a.curscore() > now->TotalScore, std::string(kPage) + ": the score purchase");
  if (!gains) {
    UIHelper::DataErrTips();
    co_return;
  }
  // The score and the gems go together: neither is applied unless the gems can be held.
  if (!gains.Accepts(Msg::GR_Gem, a.curgem())) co_return;
  now->SetCurScore(a.curscore());
  // The cost is the gems held minus the gems left, so it is worked out before the new total is
  // filed: 500 held and 380 answered gives 120.
  StatisticalHelper::CostToken(Msg::GR_Gem, "购买战令积分", StatisticalHelper::Amount(user->gem - a.curgem()),
                               StatisticalHelper::Amount(a.curgem()), 0);
  gains.Total(Msg::GR_Gem, a.curgem());
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
}

// Asks for one reward and applies it: index -1 is the final reward, 1 and up a step, with isVip
// choosing the line. The parameters are taken by value because they must live across the awaits.
engine::Routine UIFormBattlePass::ReceiveRewardAsync(std::int32_t index, bool isVip, std::weak_ptr<ui::Node> from) {
  const std::weak_ptr<bool> alive = mAlive;
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; the reward is not asked for");
    co_return;
  }
  UIHelper::Lock(true);
  auto ask = client->IReceiveBpReward(index, isVip);
  const auto result = co_await ask;
  UIHelper::UnLock();
  const Msg::ReceiveBPRewardA& a = result.value;
  Gains gains(result, std::string(kPage) + ": the pass reward");
  if (!gains) {
    UIHelper::DataErrTips();
    co_return;
  }
  SoundHelper::PlaySound("ReceiveBP");
  // Set before the closing refresh, so that CheckBpGuide does not put the hand back.
  if (UserDataModel* user = ModelHelper::GetUserData()) user->hasReceiveBpReward = true;
  const bool page = !alive.expired();
  if (page) RemoveHand();
  const auto source = from.lock();
  // source owns the icon for the rest of the routine, so the raw pointer stays valid; without an
  // icon the gain is passed a null node.
  ui::Node* fly = source && !source->isDisposed() ? source.get() : nullptr;
  MyBpInfo* pass = Pass();
  auto& bus = MainContainer::Instance().Bus();

  if (index == -1) {
    UiNeighbours::showToast("领取成功");
    if (page && !mDatas.empty() && mDatas.back().rd1) {
      gains.Add(mDatas.back().rd1->type(), mDatas.back().rd1->num(), fly);
    } else {
      engine::Log::Warning(std::string(kPage) + ": no final reward row to add");
    }
    // Counted before FinalState is read, so the row shows the new state: with a limit of 3, the
    // third receive turns it to 3.
    if (pass) ++pass->FinalRewardReceiveTimes;
    // The row is redrawn at once, before the refresh that follows.
    if (pass && source && source->parent()) UIHelper::SetPage(source->parent(), "state", FinalState(*pass));
    UiNeighbours::showToast(UIHelper::GetText("receive_success"));
  } else if (!page || index < 1 || static_cast<std::size_t>(index) > mDatas.size()) {
    engine::Log::Warning(std::string(kPage) + ": no step " + std::to_string(index) + " to receive");
  } else {
    const UIFormBattlePassItemData& data = mDatas[static_cast<std::size_t>(index - 1)];
    // A shared copy of the entry, so the reward stays readable below even if a listener of the
    // events published here rebuilds mDatas.
    const auto rd = isVip ? data.rd2 : data.rd1;
    bool shown = rd != nullptr;
    if (!rd) {
      engine::Log::Warning(std::string(kPage) + ": step " + std::to_string(index) + " has no reward of that line");
    } else if (rd->type() == 16) {
      const std::string reward = std::string(kPage) + ": the equipment reward of step " + std::to_string(index);
      if (!a.has_newequipment()) {
        engine::Log::Warning(reward + " came without newEquipment; nothing is filed");
        shown = false;
      } else if (!UIHelper::AcceptId(a.newequipment().id(), reward + " came with id") ||
                 !gains.Record(a.newequipment())) {
        shown = false;
      } else {
        // The equipment is filed before the event goes out, so listeners find it in the map.
        GameData::AllEquipment()[a.newequipment().id()] = ExEquipment(a.newequipment());
        GameData::EquipmentChanged();
        bus.Publish<ChangeEquipmentEvent>();
      }
    } else if (rd->type() == 17) {
      const std::string reward = std::string(kPage) + ": the skin reward of step " + std::to_string(index);
      if (!UIHelper::AcceptId(rd->reward_id(), reward + " names skin") ||
          !UIHelper::AcceptCount(rd->num(), reward + " gives skin " + std::to_string(rd->reward_id()), "tokens")) {
        shown = false;
      } else {
        auto& skins = GameData::AllSkin();
        auto it = skins.find(rd->reward_id());
        if (it == skins.end()) {
          engine::Log::Warning(std::string(kPage) + ": skin " + std::to_string(rd->reward_id()) +
                               " is not in the roster; its tokens are filed under a new entry");
          it = skins.emplace(rd->reward_id(), ExSkin{}).first;
          it->second.CfgId = rd->reward_id();
        }
        // A skin reward adds tokens and leaves Owned as it was. The sum stops at the type's limit
        // instead of wrapping round.
        it->second.Token = engine::SaturatingAdd(it->second.Token.Value(), rd->num());
        bus.Publish<ChickenChangeEvent>();
      }
    } else if (!gains.Add(rd->type(), rd->num(), fly)) {
      shown = false;
    }
    // Gold and gems (types 1 and 2) open no window, and so neither does an owned skin that was
    // rewritten to gems. For equipment, shown is still true only if newEquipment came and was
    // accepted, so its id can be read.
    if (shown && rd->type() != 1 && rd->type() != 2) {
      GetBpRewardWindowData window;
      window.Type = rd->type();
      window.Num = rd->num();
      window.Id = rd->type() == 16 ? a.newequipment().id() : rd->reward_id();
      UIHelper::ShowWindow<GetBpRewardWindow>(window);
    }
    // The mark follows the server's answer, not the filing: a step whose reward could not be filed
    // is still marked received. Index is at least 1 in this branch, and step 5 uses slot 4.
    std::vector<bool>* flags = pass ? (isVip ? &pass->ReceiveVipState : &pass->ReceiveState) : nullptr;
    if (flags && static_cast<std::size_t>(index) <= flags->size()) {
      (*flags)[static_cast<std::size_t>(index - 1)] = true;
      // The cell (the icon's parent) is redrawn received at once, before the refresh that follows.
      if (source && source->parent()) UIHelper::SetPage(source->parent(), "state", 2);
    } else {
      engine::Log::Warning(std::string(kPage) + ": no claim mark for step " + std::to_string(index));
    }
  }
  StatisticalHelper::ReceiveBpReward();
  co_await engine::WaitForSeconds{0.5};
  // Goes over the bus and uses no member, since the page may have closed during the wait; a page
  // still shown redraws from the marks set above.
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
}

}  // namespace XGame
