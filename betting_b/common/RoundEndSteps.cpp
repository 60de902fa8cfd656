/*
 * Picks the round-end step to start from and the one that follows, as pure functions of their
 * arguments.
 */
#include "betting_b/common/RoundEndSteps.h"

namespace betting_b {

std::int32_t RoundEndSteps::EntryStep(std::int64_t gap, bool hasNoRewardUser, bool hasRewardUser) {
  constexpr std::int64_t R = REWARD_TIME, G = TIME_GAP;
  // The limits are 7500, 6000, 4500 and 3000 ms, all strict: a gap of 5000 starts at
  // REWARD_BET_TO_PLAYER, and exactly 7500 at BANKER_TO_REWARED_BET.
  if (hasNoRewardUser && hasRewardUser) {
    if (gap > G + 3 * R) return NO_REWARD_BET_TO_BANKER;
    if (gap > G + 2 * R) return BANKER_TO_REWARED_BET;
    if (gap > G + R) return REWARD_BET_TO_PLAYER;
    if (gap > G) return SHOW_PLAYER_REWARD;
  } else if (hasNoRewardUser) {
    if (gap > G) return NO_REWARD_BET_TO_BANKER;
  } else if (hasRewardUser) {
    if (gap > G + 2 * R) return BANKER_TO_REWARED_BET;
    if (gap > G + R) return REWARD_BET_TO_PLAYER;
    if (gap > G) return SHOW_PLAYER_REWARD;
  }
  return gap < 1 ? FINISH_REWARD : WAIT_BET_PHASE;
}

std::int32_t RoundEndSteps::NextStep(std::int32_t status, bool hasNoRewardUser, bool hasRewardUser) {
  if (hasRewardUser) return status + 1;
  // Without winning stakes, 10 jumps to 14, skipping the payout steps.
  if (hasNoRewardUser) return status == NO_REWARD_BET_TO_BANKER ? WAIT_BET_PHASE : FINISH_REWARD;
  return FINISH_REWARD;
}

}  // namespace betting_b
