/*
 * Answers which systems are open to the player and how the guides proceed. SysHasUnlock compares a
 * system's table row with the level index, while GuideStarts asks its caller's `unlocked` function
 * about the pages tied to the guide's segments. NextGuideStep and OfferedHint read the guide
 * tables by id. No state is kept here: progress, level and armed hints are passed in.
 */
#include "shooter/config/economy/UnlockRules.h"

#include <algorithm>
#include <cstdint>

#include "shooter/config/CfgMgr.h"

namespace XGame {
namespace {

// A stretch of the guide: the last guide index it covers and the system whose unlocking lets it
// start.
struct Segment {
  std::int32_t last;
  SysId sys;
};
// Must stay sorted by `last`, because GuideStarts takes the first segment that reaches the index.
// The final 33 is one below `kGuideSteps`, so no index within the guide is left uncovered.
constexpr std::array<Segment, 6> kGuideSegments{{{12, SysId::ShopPage},
                                                 {17, SysId::CaptainsPage},
                                                 {22, SysId::TalentsPage},
                                                 {25, SysId::DailyQuests},
                                                 {31, SysId::Working},
                                                 {33, SysId::Activities}}};
constexpr std::int32_t kGuideStartsAtOnceBelow = 9;
constexpr std::int32_t kGuideSteps = 34;
// The first step of each segment: 9, then the step after each earlier segment's end.
constexpr std::array<std::int32_t, 6> kGuidePauses{9, 13, 18, 23, 26, 32};

}  // namespace

bool UnlockRules::SysHasUnlock(const std::shared_ptr<const Config::unlock_sys>& table, std::int32_t sys,
                               std::int32_t curLevelIndex, bool reviewMode) {
  // In review mode the table is not read, and every id except HardMode's counts as unlocked.
  if (reviewMode) return sys != static_cast<std::int32_t>(SysId::HardMode);
  const auto row = CfgMgr::GetRecordById(table, sys);
  return row && UnlockedAt(row->unlock_condition(), curLevelIndex);
}

bool UnlockRules::GuideStarts(std::int32_t guideIndex, std::int32_t guideSteps, bool reviewMode,
                              const std::function<bool(SysId)>& unlocked) {
  if (reviewMode || guideIndex >= guideSteps || guideIndex >= kGuideSteps) return false;
  if (guideIndex < kGuideStartsAtOnceBelow) return true;
  for (std::size_t i = 0; i < kGuideSegments.size(); ++i) {
    if (guideIndex > kGuideSegments[i].last) continue;
    // Later pages count too: at index 15 the segment ending at 17 applies, and the guide starts if
    // CaptainsPage or any page after it is unlocked.
    for (std::size_t j = i; j < kGuideSegments.size(); ++j) {
      if (unlocked(kGuideSegments[j].sys)) return true;
    }
    return false;
  }
  return false;
}

bool UnlockRules::GuidePausesAfter(std::int32_t step) {
  return std::find(kGuidePauses.begin(), kGuidePauses.end(), step) != kGuidePauses.end();
}

// Steps with `active` 0 are skipped, but a missing id ends the search. From index 4, with row 5
// inactive and row 6 active, the result is 6.
std::optional<std::int32_t> UnlockRules::NextGuideStep(const std::shared_ptr<const Config::guide>& table,
                                                       std::int32_t guideIndex) {
  // Counted in 64 bits: the guide index is a player value from the server and may be the
  // largest 32-bit integer, past which there is no step.
  const std::int64_t last = std::int64_t{guideIndex} + 1 + table->records_size();
  for (std::int64_t step = std::int64_t{guideIndex} + 1; step <= last && step <= INT32_MAX; ++step) {
    const auto row = CfgMgr::GetRecordById(table, static_cast<std::int32_t>(step));
    if (!row) return std::nullopt;
    if (row->active() != 0) return static_cast<std::int32_t>(step);
  }
  return std::nullopt;
}

// The kind is both the row id and, less one, the slot in `armed`. The lowest kind that fits wins;
// an armed kind whose row does not list the level gives way to the next.
std::optional<std::int32_t> UnlockRules::OfferedHint(const std::shared_ptr<const Config::weak_guide>& table,
                                                     const std::array<bool, 3>& armed,
                                                     std::int32_t curLevelIndex) {
  for (std::int32_t kind = 1; kind <= 3; ++kind) {
    if (!armed[static_cast<std::size_t>(kind - 1)]) continue;
    const auto row = CfgMgr::GetRecordById(table, kind);
    if (row && std::find(row->chapter().begin(), row->chapter().end(), curLevelIndex) != row->chapter().end()) {
      return kind;
    }
  }
  return std::nullopt;
}

}  // namespace XGame
