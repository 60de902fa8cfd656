#pragma once
// The round state of a family-A game, fed by every poll answer: the phase and when it ends,
// the payload of each phase, the stake totals per bet area (which never go down within a
// round), the queue of other players' chips to show, and the events the table follows:
// UPDATE_POSSTAT (a total grew), PHASE_CHANGE (the phase changed), DATA_UPDATE (always), in
// that order. Roulette also keeps its winning-number history, a top-5 list of its own and the
// wheel's pockets.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

// One pocket of the roulette wheel: colour 0 red, 1 black, 2 green (zero).
struct WheelItem {
  int32_t color = 0;
  int32_t num = 0;
  int32_t index = 0;
};

// One roulette bet area: its payout multiple and its label.
struct BetArea {
  float betMulti = 0;
  std::string text;
};

// Declared records nothing uses.
struct IMyBet {
  std::string target;
  bool sucess = false;
  int32_t cost = 0;
  int32_t area = 0;
};
struct BetParam {
  std::string uid;
  int32_t bet = 0;
};

class Data : public Singleton<Data> {
 public:
  explicit Data(Game& game);

  int32_t phase = -1;
  int64_t phaseNextTS = 0;
  int64_t reqTime = 0;
  std::map<int32_t, PhaseData> phaseData;
  std::map<std::string, PosStat> posStat;
  std::vector<TopRewardInfo> top5UserList;
  std::vector<BetData> betList;  // dice, roulette: the queue of chips to show
  bool showMaintainMsg = false;
  // Roulette.
  std::vector<int32_t> history;
  std::vector<TopRewardInfo> lastTop5UserList;
  std::vector<WheelItem> wheelsArr;

  int totalHistoryCount() const;

  // What the login answer brings: the top-5 list and the stake totals (roulette also its
  // history and the shown top-5 list).
  void TakeLogin(const LoginData& login);

  void handleSeverData(const std::optional<PingResponse>& answer);
  void updatePingBets(PhaseData& payload, std::vector<BetData>& queue);
  void updatePosStat(const std::optional<std::map<std::string, PosStat>>& stats);
  void updateData(int32_t newPhase, int64_t ts);

  // The payload of the current phase; throws when there is none.
  PhaseData& currentPhaseData();
  bool hasPhaseData(int32_t p) const { return phaseData.count(p) != 0; }
  // ms to the end of the phase on the server's clock (negative once passed).
  int64_t leftTime() const;
  // Whole seconds to the end of the phase, rounded up, for the countdowns; 0 once passed.
  int64_t leftSeconds() const;

  // Roulette.
  engine::Task<> HistorySync();
  engine::Task<> Top5Sync();
  void updateHistory();
  // The pocket of a number (none for a number not on the wheel).
  const WheelItem* Pocket(int32_t number) const;
};

}  // namespace qel::betting_a
