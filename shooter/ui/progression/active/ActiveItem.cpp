/*
 * Shows one activity from two sources, the player's changing record and the config row, and starts
 * its battle. InitInfo loads the row and fills the texts and rewards, then CheckState picks the
 * controller page, which UpdateCountdown and OnStart read back to choose a text field or decide on
 * the gem check. The record is looked up by id on each use, while the row is kept in mRd, so
 * InitInfo has to run before the other methods. The purchase routine works by id and touches the
 * item only if it still lives.
 */
#include "shooter/ui/progression/active/ActiveItem.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/roster/LevelLists.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kItem = "ActiveItem";

// Points into the player's map, null for an unknown id. Callers look it up again where they need
// it; BuyActiveTimesAsync does so only after its wait, since the map may have changed meanwhile.
ExActiveInfo* Record(std::int32_t id) {
  auto& all = GameData::AllActiveInfo();
  const auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

}  // namespace

void ActiveItem::ConstructFromDesign(const ui::ItemDesign& design) {
  Component::ConstructFromDesign(design);
  UIHelper::RecursiveSetLanguage(this, false);
  mDes = GetChild<ui::TextField>("des");
  mTitle = GetChild<ui::TextField>("title");
  mState = GetController("state");
  mEndTime = GetChild<ui::TextField>("overTime");
  mOpenTime = GetChild<ui::TextField>("openTime");
  mRemainingTimes = GetChild<ui::TextField>("remainingTimes");
  mLvText = GetChild<ui::TextField>("LvText");
  mList = GetChild<ui::List>("n9");
  mCost = GetChild<ui::Component>("Btn");
  if (mCost) mCost->onClick().Set([this] { OnStart(); });
  if (auto rules = GetChild("n24")) {
    rules->onClick().Set([] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      UiNeighbours::openActive1RulesWindow();
    });
  }
}

std::int32_t ActiveItem::Lv() const {
  const ExActiveInfo* record = Record(mId);
  return record ? static_cast<std::int32_t>(record->Lv) : 0;
}

// Items come from a pool and may be filled again for another activity, so the row is cleared
// first: if the table read throws, the item must not keep the previous activity's row. A missing
// record or row is logged and the rest still runs, with level 0 or an empty reward list.
void ActiveItem::InitInfo(std::int32_t id) {
  mId = id;
  mRd = nullptr;
  const ExActiveInfo* record = Record(id);
  if (!record) engine::Log::Error(std::string(kItem) + ": activity " + std::to_string(id) + " has no record");
  try {
    mRd = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::active>(), id);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!mRd) engine::Log::Error(std::string(kItem) + ": activity " + std::to_string(id) + " has no active row");
  const std::string number = std::to_string(id);
  if (mDes) mDes->SetText(LanguagesTool::GetString("active_des" + number));
  if (mTitle) mTitle->SetText(LanguagesTool::GetString("active_title" + number));
  // Both time fields get the text here because the page is chosen only at the end; later
  // UpdateCountdown writes just the field of the current page.
  const std::string countdown = TimeHelper::GetActiveRefreshTime(record ? record->RefreshTime : std::nullopt);
  if (mEndTime) mEndTime->SetText(countdown);
  if (mOpenTime) mOpenTime->SetText(countdown);
  const std::int32_t lv = Lv();
  if (mLvText) mLvText->SetText(LanguagesTool::GetString("active_lv", {std::to_string(lv)}));
  if (mList) {
    mList->RemoveChildrenToPool();
    if (mRd) {
      const std::string what = "active " + number + " ";
      const std::int32_t types[] = {LevelEntry(mRd->reward1(), lv, what + "reward1"),
                                    LevelEntry(mRd->reward2(), lv, what + "reward2")};
      // An amount is read only for a reward that exists, so an absent one does not consult its
      // parameter list. With types 7 and 0 one entry is added: the second amount stays 0 and the
      // loop skips it.
      const std::int32_t amounts[] = {types[0] > 0 ? LevelEntry(mRd->parameter1(), lv, what + "parameter1") : 0,
                                      types[1] > 0 ? LevelEntry(mRd->parameter2(), lv, what + "parameter2") : 0};
      for (int i = 0; i < 2; ++i) {
        if (types[i] <= 0) continue;
        auto entry = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
        if (!entry) continue;
        if (auto icon = entry->GetChild<ui::Loader>("icon")) {
          icon->SetUrl(types[i] == Msg::GR_Equipment ? UIUrlHelper::ActiveEquipmentIcon()
                                                     : UIUrlHelper::GetResUrlByType(types[i], 0));
        }
        UIHelper::SetText(entry.get(), "num", std::to_string(amounts[i]));
      }
    }
  }
  CheckState();
}

int ActiveItem::page() const { return mState ? mState->selectedIndex() : -1; }

// Entries left win over entries that can be bought: LeftTimes 0 and CanBuyTimes 2 give kGem with
// the need_gem price of the record's level, while LeftTimes 1 gives kPower whatever CanBuyTimes
// is. The kNoTimes page keeps the stamina price set at the start. Without a record or controller
// nothing changes.
void ActiveItem::CheckState() {
  const ExActiveInfo* record = Record(mId);
  if (!record || !mState) return;
  const std::int32_t power = mRd ? mRd->need_power() : 0;
  std::int32_t price = power;
  if (record->LeftTimes >= 1) {
    mState->SetSelectedIndex(kPower);
    if (mRemainingTimes) {
      mRemainingTimes->SetText(LanguagesTool::GetString("active_remaininng_times", {std::to_string(record->LeftTimes)}));
    }
  } else if (record->CanBuyTimes >= 1) {
    mState->SetSelectedIndex(kGem);
    price = mRd ? LevelEntry(mRd->need_gem(), record->Lv, "active " + std::to_string(mId) + " need_gem") : 0;
    if (mRemainingTimes) {
      mRemainingTimes->SetText(
          LanguagesTool::GetString("active_remaininng_times", {std::to_string(record->CanBuyTimes)}));
    }
  } else {
    mState->SetSelectedIndex(kNoTimes);
    if (mRemainingTimes) mRemainingTimes->SetText(LanguagesTool::GetString("active_no_times"));
  }
  if (mCost) UIHelper::SetText(mCost.get(), "title", std::to_string(price));
}

bool ActiveItem::NeedRefresh() const {
  const ExActiveInfo* record = Record(mId);
  // A record without a refresh time is never due; that check has to come before the dereference.
  return record && record->RefreshTime && *record->RefreshTime <= ServerTime::Now();
}

void ActiveItem::UpdateCountdown() {
  const ExActiveInfo* record = Record(mId);
  if (!record) return;
  const std::shared_ptr<ui::TextField>& text = page() == kNoTimes ? mOpenTime : mEndTime;
  if (text) text->SetText(TimeHelper::GetActiveRefreshTime(record->RefreshTime));
}

void ActiveItem::OnStart() {
  if (!mRd) {
    engine::Log::Error(std::string(kItem) + ": activity " + std::to_string(mId) + " has no active row; nothing starts");
    return;
  }
  const std::int32_t lv = Lv();
  const std::string what = "active " + std::to_string(mId) + " ";
  // page() is -1 without a controller, so that case goes through the gem check as well.
  if (page() != kPower && !UIHelper::CheckGem(LevelEntry(mRd->need_gem(), lv, what + "need_gem"))) return;
  lobby::StartBattle(LevelEntry(mRd->chapter_id(), lv, what + "chapter_id"), 1, false);
}

// The id is passed on its own and the item only weakly, so the purchase is recorded even if the
// item is gone when the answer comes. Lock and UnLock bracket the whole routine; a branch that
// returned early would leave the interface locked.
engine::Routine ActiveItem::BuyActiveTimesAsync(std::weak_ptr<ActiveItem> item, std::int32_t id) {
  UIHelper::Lock(true);
  Msg::BuyActiveTimesA answer;
  bool answered = false;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IBuyAcitveTimes(id);
    const auto result = co_await ask;
    answered = result.answered;
    answer = result.value;
  } else {
    engine::Log::Warning(std::string(kItem) + ": no main client; no entry is bought");
  }
  // Only a success counts: a refusal's gems (0 when it leaves them out) are not the player's.
  Gains gains(answered && answer.rlt() == Msg::BuyActiveTimesA::Success, std::string(kItem) + ": the entry purchase");
  if (gains) {
    gains.Total(Msg::GR_Gem, answer.curgem());
    ExActiveInfo* record = Record(id);
    std::shared_ptr<const Config::active::Record> row;
    try {
      row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::active>(), id);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    const int price = row && record ? LevelEntry(row->need_gem(), record->Lv, "active " + std::to_string(id) + " need_gem") : 0;
    StatisticalHelper::CostToken(Msg::GR_Gem, "购买活动副本次数", price, StatisticalHelper::Amount(answer.curgem()), 0);
    if (record) record->LeftTimes = engine::SaturatingAdd<int>(record->LeftTimes, 1);
    // Follows the added entry because CheckState reads LeftTimes: going from 0 to 1 moves the item
    // from kGem to kPower.
    if (auto it = item.lock(); it && !it->isDisposed()) it->CheckState();
  } else if (answer.rlt() == Msg::BuyActiveTimesA::Err_GemNotEnough) {
    UiNeighbours::showToast(LanguagesTool::GetString("gem_not_enough"));
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

}  // namespace XGame
