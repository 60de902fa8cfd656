/*
 * Supplies a monster's behaviour row and its scaled chapter stats. BehaviourRow picks the table by
 * mode and kind, and CopiedRow converts rows of the other three tables to the `monsters` type.
 * StatsFor is independent of that choice: it reads the per-chapter tables through EnemyStats and
 * takes no hard-mode flag.
 */
#include "shooter/config/monsters/MonsterTables.h"

#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/TableContract.h"

namespace XGame {
namespace {

template <class Table>
std::shared_ptr<const Config::monsters::Record> CopiedRow(std::int32_t cfgId) {
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Table>(), cfgId);
  if (!row) return nullptr;
  // A separate record is needed because the id is cleared below, and the table's own row must keep
  // its id for lookups.
  auto copy = std::make_shared<Config::monsters::Record>();
  TableContract::CopyColumns(*row, *copy);
  copy->set_id(0);  // a unit's own row, not a row of the table
  return copy;
}

}  // namespace

std::shared_ptr<const Config::monsters::Record> MonsterTables::BehaviourRow(std::int32_t cfgId,
                                                                           bool isMiniBoss,
                                                                           bool hardMode) {
  if (hardMode) {
    return isMiniBoss ? CopiedRow<Config::mini_bosses_hard>(cfgId)
                      : CopiedRow<Config::monsters_hard>(cfgId);
  }
  if (isMiniBoss) return CopiedRow<Config::mini_bosses>(cfgId);
  // This path hands out the table's row itself, id included, so it must stay unmodified.
  auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::monsters>(), cfgId);
  if (!row) engine::Log::Error("Config.monsters = null by " + std::to_string(cfgId));
  return row;
}

MonsterTables::Stats MonsterTables::StatsFor(bool isMiniBoss, std::int32_t chapter,
                                             std::int32_t cfgId, std::int32_t chapterLv,
                                             std::int32_t hpParam, std::int32_t damageParam) {
  const auto table =
      EnemyStats::Table(isMiniBoss ? EnemyStats::kMiniBosses : EnemyStats::kMonsters, chapter);
  Stats stats;
  // A listed 200 at `hpParam` 150 gives 300. If one of the reads throws, no partly filled Stats
  // reaches the caller.
  stats.maxHp = EnemyStats::Scale(EnemyStats::Value(*table, cfgId, "MaxHp", chapterLv), hpParam);
  stats.damage = EnemyStats::Scale(EnemyStats::Value(*table, cfgId, "Damage", chapterLv), damageParam);
  stats.touchDamage =
      EnemyStats::Scale(EnemyStats::Value(*table, cfgId, "TouchDamage", chapterLv), damageParam);
  return stats;
}

}  // namespace XGame
