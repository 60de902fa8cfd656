#pragma once
// What differs between the two editions of the greedy wheel: the standard one ("qel.greedy")
// and the carnival one ("lu.casino.greedy"). One implementation serves both.

#include <cstdint>
#include <string_view>
#include <vector>

#include "betting_b/common/GameProfile.h"

namespace betting_b::greedy {

struct Edition {
  bool carnival = false;
  std::int32_t totalHistoryCount = 12;
  std::vector<std::int64_t> bets;           // the chips offered
  std::vector<const char*> modules;         // the feature modules, in the order they are made
  const char* oldVersionKey = "greedy_old_version";
  bool logsMinVersion = false;              // "Data.Ins.minForceUpdateVersion: " before the check
};

// The edition of a game profile (the carnival edition by its name, else the standard one).
const Edition& EditionOf(const GameProfile& profile);

}  // namespace betting_b::greedy
