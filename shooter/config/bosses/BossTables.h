#pragma once
// What the boss set-up takes from the boss tables: the behaviour row of a boss kind, its
// stats in the chapter being played, and the divisor columns that its readers guard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shooter/config/config.pb.h"
#include "shooter/config/monsters/EnemyStats.h"

namespace XGame {

class BossTables {
 public:
  // The behaviour row of configuration id `cfgId` as a `bosses` row: in normal mode the
  // store's own row (shared), in hard mode a new row copied from the `bosses_hard` row, with
  // no fall-back to `bosses`; the copy's id is 0. Null when the table has no row of that id.
  static std::shared_ptr<const Config::bosses::Record> BehaviourRow(std::int32_t cfgId,
                                                                    bool hardMode);

  // The four stats of a boss at a chapter and level, scaled (hit points by `hpParam`, the
  // three damages by `damageParam`). All four are read before any is handed out: a failure
  // (NoConfigTableError, StatRangeError) leaves the caller with none.
  struct Stats {
    std::int64_t maxHp = 0;
    std::int64_t damage1 = 0;
    std::int64_t damage2 = 0;
    std::int64_t touchDamage = 0;
  };
  static Stats StatsFor(std::int32_t chapter, std::int32_t cfgId, std::int32_t chapterLv,
                        std::int32_t hpParam = EnemyStats::kFullPercent,
                        std::int32_t damageParam = EnemyStats::kFullPercent);

  // The columns of `row` that durations are divided by (`charge_speed1`, `charge_speed2`,
  // `bullet_speed1`, `split_dur2`) and that hold 0. Rows with such columns are logged each
  // time a `bosses` or `bosses_hard` table is registered; the readers guard the division.
  static std::vector<std::string> ZeroDivisors(const Config::bosses::Record& row);
  static std::vector<std::string> ZeroDivisors(const Config::bosses_hard::Record& row);
};

}  // namespace XGame
