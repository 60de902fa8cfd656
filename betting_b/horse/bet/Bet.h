#pragma once
// The Bet module of the horse race: `BetModel` keeps the round's bet table (`Data.bets`) in
// step with the bet and phase pushes, queues one record per incoming bet for the board's coin
// flights (`BET_RECORDS`) and sends the player's bets; `BetView` is the board's base, with the
// rule a tap on a horse's bet cell follows.
//
//   auto bet = std::make_unique<Bet>(ctx, data, config, BetRecordsOf<HorseGame>(), std::make_unique<Board>(...));
//
// Nothing changes on the client when a bet is sent: the table, the totals and the coins all
// follow the server's "onBetChange" push. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"

namespace betting_b::horse {

// A bet record: {"unit": horse id as text, "bet": the amount, "uid": the bettor as text}.
using BetRecords = std::vector<DynValue>;

class BetModel final : public ModModelBase {
 public:
  // The last part of the bet phase, in ms, in which the board is closed.
  static constexpr std::int32_t TIME_AFTER_ANIM = 1500;

  BetModel(GameContext& context, Data& data, BetRecords& records)
      : ModModelBase(context), BET_RECORDS(records), data_(data) {}

  // Subscribes to "bet", "total_bet" and "phase", in this order.
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;
  // Posts {"unit", "bet"} on the bet route, without an answer callback.
  void reqBet(const std::string& unit, std::int64_t bet);

  // The records waiting for their coin flights; every phase push empties it.
  BetRecords& BET_RECORDS;

 private:
  void onPhase(const DynValue& push);
  void onBet(const DynValue& push);
  void onOtherBet(const DynValue& push);
  bool isMine(const std::string& uid) const;

  Data& data_;
};

// The board's base. The board sets `_status` (S_BET while bets are taken) and calls `onBet`
// for a tap on a cell.
class BetView : public ModViewBase {
 public:
  static constexpr std::int32_t S_BET = 1;

  BetView(GameContext& context, Data& data, const LocalConfigModel& config)
      : context_(context), data_(data), config_(config) {}

  // A tap on the cell of the horse `id`: with bets open, not more than the balance and within
  // the limit per horse, the bet of the selected chip (`Data.bet`) goes to the server; not
  // enough balance opens the dialog of code 2002, the limit shows the "reach_maxbet" toast.
  void onBet(const DynValue& id);

  std::int32_t _status = 0;

 protected:
  GameContext& context_;
  Data& data_;
  const LocalConfigModel& config_;
};

class Bet final : public ModBase {
 public:
  // `view` null: a board that draws nothing.
  Bet(GameContext& context, Data& data, const LocalConfigModel& config, BetRecords& records,
      std::unique_ptr<BetView> view = nullptr);
};

// The game's one list of bet records, for the process.
template <class Game>
BetRecords& BetRecordsOf() {
  static BetRecords& records = *std::make_unique<BetRecords>().release();
  return records;
}

}  // namespace betting_b::horse
