/*
 * Turns the server's bet and phase pushes into the round's bet table and a queue of bet records,
 * and checks a player's tap before posting it. `BetModel::update` routes each push to a handler;
 * the handlers write the shared `Data` and append to `BET_RECORDS`, which the board drains to fly
 * coins. In the other direction `BetView::onBet` tests status, balance and limit, then calls
 * `BetModel::reqBet` on the model of its own module.
 */
#include "betting_b/horse/bet/Bet.h"

#include <utility>

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Toaster.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/horse/model/Phase.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Root.h"

namespace betting_b::horse {

namespace {

// A member of a push that counts as 0 (amounts, never below 0) or the empty text (ids) when absent.
std::int64_t Amount(const DynValue& record, const char* key) {
  const DynValue value = record.Get(key);
  return value.IsNull() ? 0 : value.AsAmount();
}
std::string Id(const DynValue& record, const char* key) {
  const DynValue value = record.Get(key);
  return value.IsNull() ? std::string() : value.AsText();
}

DynValue Record(const std::string& unit, std::int64_t bet, const std::string& uid) {
  DynValue record = DynValue::Object();
  record.Set("unit", DynValue(unit));
  record.Set("bet", DynValue(bet));
  record.Set("uid", DynValue(uid));
  return record;
}

// The entry of the bet table for a horse: the one there, or a new one.
DynValue EntryOf(const DynValue& bets, const std::string& key) {
  const DynValue entry = bets.Get(key);
  return entry.IsObject() ? entry : DynValue::Object();
}

}  // namespace

void BetModel::init() {
  registerService(ServiceDef::BET);
  registerService(ServiceDef::TOTAL_BET);
  registerService(ServiceDef::PHASE);
}

// A malformed push is logged here and goes no further. Changes made before the throw stay, so the
// handlers read and check their members before writing to `Data`.
void BetModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  try {
    if (service == "onPhaseChange") {
      onPhase(data);
    } else if (service == "onBetChange") {
      onBet(data);
    } else if (service == "onOtherBetChange") {
      onOtherBet(data);
    }
  } catch (const DynValueError& e) {
    context_.log("bet push " + service + " skipped: " + e.what(), engine::LogType::Error);
  }
}

// The records go first, even if the rest of the push is bad, so bets of the old phase start no
// flights in the new one. The game phase only deactivates the module. For the others, every check
// comes before the first write: a "bet" of the wrong kind leaves the winners, the other reward and
// the table as they were.
void BetModel::onPhase(const DynValue& push) {
  BET_RECORDS.clear();
  const DynValue statusValue = push.Get("status");
  const std::int32_t status = statusValue.IsNull() ? 0 : statusValue.AsInt32();
  if (status == PhaseModel::PHASE_GAME) {
    deactive();
    return;
  }
  const DynValue phaseData = push.Get("phaseData");
  const DynValue top = phaseData.Get("topRewardPlayers");
  const DynValue bets = phaseData.Get("bet");
  std::int64_t otherReward = 0;
  if (status == PhaseModel::PHASE_REWARD) {
    otherReward = Amount(phaseData, "otherReward");
    if (!bets.IsNull() && !bets.IsObject()) throw DynValueError("\"bet\" is not a record");
  }
  if (!top.IsNull()) {
    if (!top.IsArray()) throw DynValueError("\"topRewardPlayers\" is not a list");
    data_.topRewardPlayers = FirstRows(top, "phaseData.topRewardPlayers").ShallowCopy();
  }
  if (status == PhaseModel::PHASE_REWARD) {
    data_.otherReward = otherReward;
    // A reward push without "bet" keeps the table gathered from the bet pushes.
    if (!bets.IsNull()) data_.bets = bets;
  }
  active();
}

// Without a profile or its uid, no bet counts as the player's own.
bool BetModel::isMine(const std::string& uid) const {
  return data_.userProfile && data_.userProfile->uid && *data_.userProfile->uid == uid;
}

// The totals in the push replace those in the table, they are not added. If player 7 gets unit
// "2", bet 100, totalBet 300 and unitTotalBet 900, entry "2" becomes my 300 and total 900, and a
// record of 100 is queued. For another bettor "my" stays untouched.
void BetModel::onBet(const DynValue& push) {
  const std::string key = Id(push, "unit");
  const std::string uid = Id(push, "uid");
  const std::int64_t bet = Amount(push, "bet");
  const std::int64_t unitTotal = Amount(push, "unitTotalBet");
  const std::int64_t mine = isMine(uid) ? Amount(push, "totalBet") : 0;
  DynValue entry = EntryOf(data_.bets, key);
  if (isMine(uid)) entry.Set("my", DynValue(mine));
  entry.Set("total", DynValue(unitTotal));
  data_.bets.Set(key, entry);
  BET_RECORDS.push_back(Record(key, bet, uid));
}

// Each element has its own try block, so a bad one is logged and skipped while the rest still
// count. The first loop changes only "total" and keeps the player's "my"; the second only queues
// records.
void BetModel::onOtherBet(const DynValue& push) {
  const DynValue totals = push.Get("totalBet");
  for (std::size_t i = 0; i < totals.Size() && totals.IsArray(); ++i) {
    const DynValue element = totals.At(i);
    try {
      const std::string key = element.Get("unit").AsText();
      const std::int64_t total = element.Get("bet").AsAmount();
      DynValue entry = EntryOf(data_.bets, key);
      entry.Set("total", DynValue(total));
      data_.bets.Set(key, entry);
    } catch (const DynValueError& e) {
      context_.log("total bet " + std::to_string(i) + " skipped: " + e.what(), engine::LogType::Error);
    }
  }
  const DynValue bets = push.Get("bets");
  const DynValue myBets = push.Get("myBets");
  for (std::size_t i = 0; i < bets.Size() && bets.IsArray(); ++i) {
    const DynValue element = bets.At(i);
    try {
      const std::string uid = element.Get("uid").AsText();
      // The player's own bets get their records in `onBet`; queuing them here too would fly their
      // coins twice.
      if (isMine(uid)) continue;
      std::int64_t amount = element.Get("bet").AsAmount();
      if (uid == "0") {
        // The server's sum of the bettors it does not list includes the player's own stake.
        const std::int32_t unit = element.Get("unit").AsInt32();
        std::int64_t my = 0;
        // Units count from 1 and the list from 0, so unit 3 reads `myBets` element 2. A unit
        // outside the list leaves `my` at 0.
        if (unit >= 1 && static_cast<std::size_t>(unit) <= myBets.Size() && myBets.IsArray()) {
          const DynValue own = myBets.At(static_cast<std::size_t>(unit - 1)).Get("bet");
          if (!own.IsNull()) my = own.AsAmount();
        }
        context_.log("other bet : " + std::to_string(amount));
        context_.log("my bet : " + std::to_string(my));
        // With a sum of 500 and an own stake of 200, a record of 300 is queued. If the whole sum
        // is the player's, the result is 0 and the check below drops it.
        amount = engine::SaturatingSub(amount, my);
      }
      if (amount <= 0) continue;
      BET_RECORDS.push_back(Record(element.Get("unit").AsText(), amount, uid));
    } catch (const DynValueError& e) {
      context_.log("other bet " + std::to_string(i) + " skipped: " + e.what(), engine::LogType::Error);
    }
  }
}

void BetModel::reqBet(const std::string& unit, std::int64_t bet) {
  DynValue body = DynValue::Object();
  body.Set("unit", DynValue(unit));
  body.Set("bet", DynValue(bet));
  ModServiceBase::getService(context_, ServiceDef::BET)->post(body);
}

// The checks run in a fixed order: status, readable id, balance, limit. The first that fails ends
// the tap, so a player short of balance sees the dialog and not the limit toast.
void BetView::onBet(const DynValue& idValue) {
  context_.log("enter function onBet");
  context_.log("this._status : " + std::to_string(_status));
  if (_status != S_BET) return;
  std::string id;
  std::int64_t mine = 0;
  try {
    id = idValue.AsText();
    const DynValue my = data_.bets.Get(id).Get("my");
    // A horse the player has not bet on has no "my" yet and counts as 0.
    if (!my.IsNull()) mine = my.AsAmount();
  } catch (const DynValueError& e) {
    context_.log(std::string("bet tap skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  const std::int64_t stake = data_.bet;
  const std::int64_t limit = config_.getMaxBet();
  // A missing profile is treated like too small a balance. A balance equal to the stake is enough.
  if (!data_.userProfile || data_.userProfile->diamond < stake) {
    context_.errors().notify(2002);
    return;
  }
  std::int64_t after = 0;
  // An overflowing sum counts as over the limit. With a limit of 1000 and 900 already on the
  // horse, a chip of 100 passes because 1000 is still allowed, while a chip of 200 is refused.
  if (__builtin_add_overflow(mine, stake, &after) || after > limit) {
    const engine::ui::Root* root = context_.uiLayer().rootLayer();
    const float y = (root ? static_cast<float>(root->height()) : 0.0f) / 2 - 40;
    const DynValue limitText[] = {DynValue(std::to_string(limit))};
    Toaster::create(context_, ReplacePercentC(context_.locale().getString("reach_maxbet"), limitText))
        ->setSize(35)
        ->setPosY(y)
        ->show();
    return;
  }
  // The cast yields null when the board has no module or the module carries another kind of model;
  // the tap is then logged and dropped.
  auto* model = _mod ? dynamic_cast<BetModel*>(_mod->model()) : nullptr;
  if (!model) {
    context_.log("bet tap skipped: the board has no bet model", engine::LogType::Error);
    return;
  }
  model->reqBet(id, stake);
}

Bet::Bet(GameContext& context, Data& data, const LocalConfigModel& config, BetRecords& records,
         std::unique_ptr<BetView> view) {
  setModel(std::make_unique<BetModel>(context, data, records));
  setView(view ? std::move(view) : std::make_unique<BetView>(context, data, config));
}

}  // namespace betting_b::horse
