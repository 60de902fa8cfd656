/*
 * Keeps one constant settings record per edition and picks between them by profile name, handing
 * out references that stay valid for the rest of the run.
 */
#include "betting_b/greedy/Edition.h"

#include <string_view>

namespace betting_b::greedy {

const Edition& EditionOf(const GameProfile& profile) {
  static const Edition standard{false, 12, {50, 200, 1000, 10000, 100000, 1000000},
                                {"History", "Hud", "LastReward", "Phase", "Bet", "SysNotice"},
                                "greedy_old_version", false};
  static const Edition carnival{true, 6, {1, 10, 50, 200, 1000},
                                {"History", "Hud", "LastReward", "Phase", "Bet", "SysNotice", "Rank"},
                                "carnival_old_version", true};
  // Compares the text, not the pointers; any other name gets the standard record.
  return std::string_view(profile.name) == "lu.casino.greedy" ? carnival : standard;
}

}  // namespace betting_b::greedy
