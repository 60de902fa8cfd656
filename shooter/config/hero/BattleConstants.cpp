/*
 * Answers battle questions from one row of `settings` or `lua`. The functions keep no state and do
 * not call each other; only TakeNewChick changes an argument, the caller's list. List lengths are
 * checked before an entry is read, and a missing entry ends in a fallback: the last percent found,
 * no cap, or nothing.
 */
#include "shooter/config/hero/BattleConstants.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace XGame {

std::int64_t BattleConstants::RelieveDamage(std::int64_t damage, std::int32_t failedCount,
                                            const Config::settings::Record& settings) {
  if (failedCount <= 0) return damage;
  std::int64_t percent = 100;
  for (int i = 0; i < settings.failed_count_size(); ++i) {
    // The walk stops at the first threshold not below `failedCount`, so the thresholds have to
    // ascend. With thresholds [2, 5] and percents [90, 70], 4 losses keep 90 and 250 damage
    // becomes 225; exactly 2 losses still give 100.
    if (settings.failed_count(i) >= failedCount) break;
    if (i >= settings.damage_reduce_size()) {
      engine::Log::Error("settings: damage_reduce has no entry " + std::to_string(i) +
                         " for failed_count " + std::to_string(settings.failed_count(i)));
      break;
    }
    percent = settings.damage_reduce(i);
  }
  // 128 bits hold the product of any damage and percent; the clamps below matter once a percent
  // above 100 pushes the result out of 64 bits.
  const __int128 scaled = static_cast<__int128>(damage) * percent / 100;
  if (scaled > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (scaled < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

std::int32_t BattleConstants::MaxTeamLv(const Config::lua::Record& lua, std::int32_t chapter) {
  if (chapter >= 0 && chapter < lua.meizhangzuidadengji_size()) {
    return lua.meizhangzuidadengji(chapter);
  }
  return std::numeric_limits<std::int32_t>::max();
}

std::vector<BattleConstants::PortalStep> BattleConstants::PortalSchedule(
    const Config::lua::Record& lua, bool hasNextStage) {
  const auto seconds = [](std::int32_t ms) { return static_cast<float>(ms) / 1000.0f; };
  std::vector<PortalStep> steps;
  if (!hasNextStage) {
    steps.push_back({seconds(lua.goldtime()), PortalEvent::GoldDropCredit});
    steps.push_back({2.0f, PortalEvent::Activate});
    return steps;
  }
  // A negative delay leaves this step out, while 0 keeps it with no wait.
  if (lua.delaydropgoldtime() >= 0) {
    steps.push_back({seconds(lua.delaydropgoldtime()), PortalEvent::GoldDrop});
  }
  steps.push_back({seconds(lua.goldtime()), PortalEvent::Transport});
  steps.push_back({seconds(lua.invisibletime()), PortalEvent::HideChicks});
  steps.push_back({seconds(lua.nextscenetime()), PortalEvent::Activate});
  return steps;
}

std::optional<std::int32_t> BattleConstants::TakeNewChick(std::vector<NewChick>& newChicks,
                                                          const Config::lua::Record& lua, int r) {
  const int boosts = lua.xinjichuxiangailv_size();
  if (boosts == 0 || r >= lua.xinjichuxiangailv(0)) return std::nullopt;
  for (auto it = newChicks.begin(); it != newChicks.end(); ++it) {
    if (it->offered >= boosts) continue;
    // The id is copied before the erase, which invalidates `it`. With a list of 2 entries, a chick
    // at 0 is taken twice and leaves on the second take.
    const std::int32_t id = it->id;
    if (++it->offered >= boosts) newChicks.erase(it);
    return id;
  }
  return std::nullopt;
}

std::optional<std::int32_t> BattleConstants::AdRefillStamina(const Config::lua::Record& lua,
                                                             std::int32_t remaining) {
  // With `tilicishu` 5, 3 remaining reads entry 3, and 0 remaining reads min(6, 5) = 5.
  const std::int64_t index =
      std::min<std::int64_t>(static_cast<std::int64_t>(lua.tilicishu()) - remaining + 1, 5);
  if (index < 0 || index >= lua.guanggaotili_size()) {
    engine::Log::Error("lua: guanggaotili has no entry " + std::to_string(index));
    return std::nullopt;
  }
  return lua.guanggaotili(static_cast<int>(index));
}

}  // namespace XGame
