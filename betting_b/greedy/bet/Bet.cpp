/*
 * Keeps the betting state of a round in step with server pushes and wires up the board that shows
 * it. The model sorts pushes by name and writes two things in the shared data: a table by cell
 * with the player's own and the overall total, and a running list of single bets. A phase push
 * empties that list, then bet pushes fill it again. Malformed elements are logged and passed over
 * one by one, so the rest of a push still counts. The view binds the layout of its edition and
 * checks a repeated bet before it is posted.
 */
#include "betting_b/greedy/bet/Bet.h"

#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/model/LocalConfigModel.h"
#include "engine/core/Numbers.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;

// The member `key` of `v` as an amount (DynValue::AsAmount), `otherwise` when it is absent.
std::int64_t AmountOr(const DynValue& v, const char* key, std::int64_t otherwise) {
  // The fallback covers only an absent key; a member that is present is always converted.
  return v.Has(key) ? v.Get(key).AsAmount() : otherwise;
}

}  // namespace

void BetModel::init() {
  registerService(ServiceDef::BET);
  registerService(ServiceDef::TOTAL_BET);
  registerService(ServiceDef::PHASE);
}

void BetModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  // A conversion error that no inner handler takes ends this push only; what it had already
  // written stays.
  try {
    if (service == "onPhaseChange") onPhase(data);
    if (service == "onBetChange") onBet(data);
    if (service == "onOtherBetChange") onOtherBet(data);
  } catch (const DynValueError& e) {
    context_.log(service + " push skipped: " + e.what(), engine::LogType::Error);
  }
}

void BetModel::record(const std::string& unit, std::int64_t bet, const std::string& uid) {
  DynValue r = DynValue::Object();
  r.Set("unit", DynValue(unit));
  r.Set("bet", DynValue(bet));
  r.Set("uid", DynValue(uid));
  data_.BET_RECORDS.Push(r);
}

void BetModel::onPhase(const DynValue& push) {
  // Runs before the status is looked at, so each phase push empties the records, even one that is
  // skipped further down.
  data_.BET_RECORDS = DynValue::Array();
  const std::int32_t status = push.Has("status") ? push.Get("status").AsInt32() : 0;
  const DynValue phaseData = push.Get("phaseData");
  if (data_.edition().carnival) {
    if (status != 3) return;
    if (!phaseData.IsObject()) {
      context_.log("reward phase push without \"phaseData\" skipped", engine::LogType::Error);
      return;
    }
    // Replaces the whole table instead of merging cells; without the key the old table stays.
    if (phaseData.Has("bet")) data_.bets = phaseData.Get("bet");
    const DynValue users = phaseData.Get("maxRewardUsers");
    data_.maxRewardUsers = FirstRows(users, "phaseData.maxRewardUsers");
    return;
  }
  if (status == 2) return;
  if (phaseData.IsObject() && phaseData.Get("topRewardPlayers").IsArray())
    data_.topRewardPlayers = FirstRows(phaseData.Get("topRewardPlayers"), "phaseData.topRewardPlayers");
  if (status == 3) {
    // Falls back to 0 so that the reward of an earlier round does not linger, whereas the bets
    // below are kept when absent.
    data_.otherReward = phaseData.IsObject() ? AmountOr(phaseData, "otherReward", 0) : 0;
    if (phaseData.IsObject() && phaseData.Has("bet")) data_.bets = phaseData.Get("bet");
  }
}

void BetModel::onBet(const DynValue& push) {
  const DynValue bets = push.Get("bets");
  if (!bets.IsArray()) {
    context_.log("onBetChange push without \"bets\" skipped", engine::LogType::Error);
    return;
  }
  const std::string uid = push.Has("uid") ? push.Get("uid").AsText() : "";
  for (std::size_t i = 0; i < bets.Size(); ++i) {
    const DynValue e = bets.At(i);
    try {
      if (!e.Has("unit")) {
        context_.log("bet element without \"unit\" skipped", engine::LogType::Error);
        continue;
      }
      const std::string key = e.Get("unit").AsText();
      // All three amounts are converted before the table is touched, so an element that throws
      // leaves its cell as it was. An absent total is stored as 0.
      const std::int64_t my = AmountOr(e, "totalBet", 0), total = AmountOr(e, "unitTotalBet", 0), bet = AmountOr(e, "bet", 0);
      // Starting from the stored entry keeps its other members; a missing or non-object entry
      // starts empty.
      DynValue entry = data_.bets.Has(key) && data_.bets.Get(key).IsObject() ? data_.bets.Get(key) : DynValue::Object();
      entry.Set("my", DynValue(my));
      entry.Set("total", DynValue(total));
      data_.bets.Set(key, entry);
      record(key, bet, uid);
    } catch (const DynValueError& err) {
      context_.log(std::string("bet element skipped: ") + err.what(), engine::LogType::Error);
    }
  }
}

void BetModel::onOtherBet(const DynValue& push) {
  const DynValue totals = push.Get("totalBet"), bets = push.Get("bets"), mine = push.Get("myBets");
  // The own bets are optional: without them the elements with uid "0" below are counted in full.
  if (!totals.IsArray() || !bets.IsArray()) {
    context_.log("onOtherBetChange push without \"totalBet\" or \"bets\" skipped", engine::LogType::Error);
    return;
  }
  for (std::size_t i = 0; i < totals.Size(); ++i) {
    const DynValue e = totals.At(i);
    try {
      if (!e.Has("unit") || !e.Has("bet")) {
        context_.log("total bet element without \"unit\" or \"bet\" skipped", engine::LogType::Error);
        continue;
      }
      const std::string key = e.Get("unit").AsText();
      const std::int64_t total = e.Get("bet").AsAmount();
      DynValue entry = data_.bets.Has(key) && data_.bets.Get(key).IsObject() ? data_.bets.Get(key) : DynValue::Object();
      // Sets the overall total alone, leaving the player's own amount in the cell to onBet.
      entry.Set("total", DynValue(total));
      data_.bets.Set(key, entry);
    } catch (const DynValueError& err) {
      context_.log(std::string("total bet element skipped: ") + err.what(), engine::LogType::Error);
    }
  }
  const std::string self = data_.userProfile ? data_.userProfile->uid.value_or("") : "";
  for (std::size_t i = 0; i < bets.Size(); ++i) {
    const DynValue e = bets.At(i);
    try {
      if (!e.Has("unit") || !e.Has("bet")) {
        context_.log("other bet element without \"unit\" or \"bet\" skipped", engine::LogType::Error);
        continue;
      }
      const std::string uid = e.Has("uid") ? e.Get("uid").AsText() : "";
      // Leaves out elements under the player's own uid. While that uid is unknown, nothing is left
      // out here.
      if (!self.empty() && uid == self) continue;
      const std::string unit = e.Get("unit").AsText();
      std::int64_t amount = e.Get("bet").AsAmount();
      // An amount under uid "0" has the player's own bet on that cell taken off before it is
      // recorded. With unit 3, an amount of 500 and 200 in the third element of the own bets, 300
      // is recorded.
      if (uid == "0") {
        std::int64_t my = 0;
        // Units count from 1 and the array from 0. Widening before the subtraction keeps the
        // smallest 32-bit unit from overflowing, and unit 0 gives -1, which the range check turns
        // into no own bet.
        const std::int64_t index = std::int64_t{e.Get("unit").AsInt32()} - 1;
        const DynValue entry = mine.IsArray() && index >= 0 && static_cast<std::size_t>(index) < mine.Size()
                                   ? mine.At(static_cast<std::size_t>(index))
                                   : DynValue();
        if (entry.IsObject() && entry.Has("bet")) {
          my = entry.Get("bet").AsAmount();
        } else {
          context_.log("no own bet for cell " + unit + ": counted as 0", engine::LogType::Warning);
        }
        context_.log("other bet : " + std::to_string(amount));
        context_.log("my bet : " + std::to_string(my));
        amount = engine::SaturatingSub(amount, my);
      }
      // An own bet equal to or above the amount leaves nothing to record.
      if (amount <= 0) continue;
      record(unit, amount, uid);
    } catch (const DynValueError& err) {
      context_.log(std::string("other bet element skipped: ") + err.what(), engine::LogType::Error);
    }
  }
}

void BetView::setView(const ui::NodePtr& view) {
  // A null view leaves the one bound earlier in place.
  if (!view) return;
  view_ = view;
  if (carnival()) {
    bindCarnival(view->As<ui::Component>());
  } else {
    bindBoard(view->As<ui::Component>());
  }
}

void BetView::onBtnRebetClick() {
  if (carnival()) {
    // This edition hands the click straight to the data; the checks below apply to the standard
    // one only.
    data_.onBtnRebetClick();
    return;
  }
  const std::int64_t sum = calcRebetSilver();
  // A sum of 49 or less ends the click without a notice; 50 goes on.
  if (sum <= 49) return;
  // An unknown profile counts as too little balance, while a balance equal to the sum is enough.
  if (!data_.userProfile || data_.userProfile->diamond < sum) {
    context_.errors().notify(-2002);
    return;
  }
  data_.postRebet();
}

Bet::Bet(GameContext& context, Data& data, SoundManager* (*sound)(), HttpDownload& (*download)()) {
  setModel(std::make_unique<BetModel>(context, data));
  std::unique_ptr<BetView> view;
  // The layout is chosen once, at construction, so a later change of layout does not swap this
  // view.
  if (FullScreenLayout(context, data)) {
    view = std::make_unique<BetViewFullScreen>(context, data);
  } else {
    view = std::make_unique<BetView>(context, data);
  }
  view->download = download;
  if (sound) {
    view->playSound = [sound](const std::string& name) {
      // The manager is fetched for each sound, and a null one just means silence.
      if (SoundManager* manager = sound()) manager->playSound(name, "", false);
    };
  }
  // Gives up ownership, so the download and sound hooks have to be set before this line.
  setView(std::move(view));
}

}  // namespace betting_b::greedy
