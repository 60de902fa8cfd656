#pragma once
// Rules that the readers of the battle constants tables (`settings`, `lua`, row 1) share:
// the losing-streak damage relief, the battle team's level cap, the level portal's
// schedule, the new-chick priority and the ad stamina shown.

#include <cstdint>
#include <optional>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class BattleConstants {
 public:
  // Damage to the captain after the losing-streak relief: unscaled while `failedCount` is 0
  // or less; otherwise damage × p / 100 (64-bit, truncated), p the `damage_reduce` entry of
  // the last index, walking up from 0, whose `failed_count` entry is below `failedCount`.
  // When no threshold is below it, p is 100.
  static std::int64_t RelieveDamage(std::int64_t damage, std::int32_t failedCount,
                                    const Config::settings::Record& settings);

  // `MaxTeamLv`: entry `chapter` of `MeiZhangZuiDaDengji`, or 2147483647 (no cap) for a
  // chapter at or past the end of the list.
  static std::int32_t MaxTeamLv(const Config::lua::Record& lua, std::int32_t chapter);

  // The level portal, in order: each step waits `wait` seconds and then happens.
  enum class PortalEvent {
    GoldDrop,         // the gold-drop effect
    Transport,        // the transport effect; the stage's gold is credited
    HideChicks,
    GoldDropCredit,   // last stage: the gold-drop effect, and the stage's gold is credited
    Activate,         // the move on
  };
  struct PortalStep {
    float wait = 0;
    PortalEvent event = PortalEvent::Activate;
    bool operator==(const PortalStep&) const = default;
  };
  static std::vector<PortalStep> PortalSchedule(const Config::lua::Record& lua, bool hasNextStage);

  // New-chick priority (`XinJiChuXianGaiLv`). `newChicks` are the newly unlocked chicks in
  // the player data's order with the times each was offered; `r` is a draw from 0 to 99.
  // When r is below entry 0, the first chick offered fewer times than the list is long is
  // taken: its count goes up, and it leaves `newChicks` once the count reaches the length.
  struct NewChick {
    std::int32_t id = 0;
    std::int32_t offered = 0;
    bool operator==(const NewChick&) const = default;
  };
  static std::optional<std::int32_t> TakeNewChick(std::vector<NewChick>& newChicks,
                                                  const Config::lua::Record& lua, int r);

  // Stamina shown for the next ad refill: entry min(`tilicishu` - remaining + 1, 5) of
  // `guanggaotili`; nothing, with an error line, when the list has no such entry.
  static std::optional<std::int32_t> AdRefillStamina(const Config::lua::Record& lua,
                                                     std::int32_t remaining);
};

}  // namespace XGame
