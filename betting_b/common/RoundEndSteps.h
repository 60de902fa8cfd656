#pragma once
// The round-end steps that the greedy wheel's standard board and the horse race's board share:
// the losing stakes fly to the banker, the banker pays onto the winning cell, the winning
// stakes fly to their owners, the rewards show, then the wait for the next bet phase. The
// first step is the one whose remaining steps fit the time left in the reward phase.
//
//   _status = RoundEndSteps::EntryStep(leftTime(), hasNoRewardUser, hasRewardUser);
//   _status = RoundEndSteps::NextStep(_status, hasNoRewardUser, hasRewardUser);

#include <cstdint>

namespace betting_b {

struct RoundEndSteps {
  static constexpr std::int32_t NO_REWARD_BET_TO_BANKER = 10;
  static constexpr std::int32_t BANKER_TO_REWARED_BET = 11;
  static constexpr std::int32_t REWARD_BET_TO_PLAYER = 12;
  static constexpr std::int32_t SHOW_PLAYER_REWARD = 13;
  static constexpr std::int32_t WAIT_BET_PHASE = 14;
  static constexpr std::int32_t FINISH_REWARD = 15;
  static constexpr std::int32_t REWARD_TIME = 1500;  // ms of each step 10 to 13
  static constexpr std::int32_t TIME_GAP = 3000;     // ms that must be left when the rewards show
  static constexpr std::int32_t kRewardLead = 2000;  // ms from the reward phase to the first step

  // The first step for `gap` ms left, by where the stakes lie (on losing cells, on the
  // winning one), and the step after `status`.
  static std::int32_t EntryStep(std::int64_t gap, bool hasNoRewardUser, bool hasRewardUser);
  static std::int32_t NextStep(std::int32_t status, bool hasNoRewardUser, bool hasRewardUser);
};

}  // namespace betting_b
