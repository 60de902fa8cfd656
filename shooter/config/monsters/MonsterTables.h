#pragma once
// What the monster set-up takes from the monster and mini-boss tables: the behaviour row of
// an enemy kind and its stats in the chapter being played.

#include <cstdint>
#include <memory>

#include "shooter/config/config.pb.h"
#include "shooter/config/monsters/EnemyStats.h"

namespace XGame {

class MonsterTables {
 public:
  // The behaviour row of configuration id `cfgId`, always as a `monsters` row:
  // - normal mode, not a mini-boss: the store's own `monsters` row (shared); a missing row
  //   logs "Config.monsters = null by <id>" after the store's line;
  // - normal mode, mini-boss: a new row copied from the `mini_bosses` row;
  // - hard mode: a new row copied from the `mini_bosses_hard` or `monsters_hard` row, with no
  //   fall-back to the normal tables.
  // A new row has every column of its source but the id, which is 0. Null when the table has
  // no row of that id. A new row belongs to its caller alone.
  static std::shared_ptr<const Config::monsters::Record> BehaviourRow(std::int32_t cfgId,
                                                                      bool isMiniBoss,
                                                                      bool hardMode);

  // The stats of a monster or mini-boss at a chapter and level, scaled: maximum hit points by
  // `hpParam`, damage and contact damage by `damageParam`. All three or a failure:
  // NoConfigTableError for a chapter without stat tables, StatRangeError for a row or level
  // outside the table.
  struct Stats {
    std::int64_t maxHp = 0;
    std::int64_t damage = 0;
    std::int64_t touchDamage = 0;
  };
  static Stats StatsFor(bool isMiniBoss, std::int32_t chapter, std::int32_t cfgId,
                        std::int32_t chapterLv, std::int32_t hpParam = EnemyStats::kFullPercent,
                        std::int32_t damageParam = EnemyStats::kFullPercent);
};

}  // namespace XGame
