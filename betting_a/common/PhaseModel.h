#pragma once
// The phase poller of a family-A game: a ping to the game server once a second (on the
// game's frame timer) whose answer goes to the round state, and, in teen patti and dice, the
// round-result history. A tick is skipped while five pings are still unanswered, so a slow
// server is not flooded.

#include <cstdint>
#include <optional>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class PhaseModel : public Singleton<PhaseModel> {
 public:
  static constexpr int32_t PHASE_BET = 1;
  static constexpr int32_t PHASE_GAME = 2;
  static constexpr int32_t PHASE_REWARD = 3;
  static constexpr int kMaxOutstanding = 5;

  explicit PhaseModel(Game& game) : Singleton(game) {}

  // Teen patti: winning positions; dice: rounds with their dice. None until the first answer.
  std::optional<std::vector<int32_t>> history;
  std::optional<std::vector<HistoryItem>> diceHistory;

  void init() { startPing(); }
  void startPing();
  void update(const std::any& param);
  void RequestPing();
  engine::Task<> HistorySync();

  int outstanding() const { return outstanding_; }

 private:
  engine::Task<> Ping();
  int outstanding_ = 0;
  // Polls by the order they were sent: an answer to a poll sent before the last one taken is
  // late, its round state already replaced.
  uint64_t sent_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace qel::betting_a
