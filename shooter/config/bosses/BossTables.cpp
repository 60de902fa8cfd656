/*
 * Reads boss behaviour and stats from the configuration store and reports divisor columns that
 * hold 0. Load checks added at static initialisation log such rows, using the same column test
 * that ZeroDivisors gives to callers. Hard-mode rows are turned into normal-mode rows, so readers
 * of BehaviourRow deal with one row type.
 */
#include "shooter/config/bosses/BossTables.h"

#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/TableContract.h"

namespace XGame {
namespace {

template <class Row>
std::vector<std::string> Zeros(const Row& row) {
  std::vector<std::string> zero;
  if (row.charge_speed1() == 0.0f) zero.emplace_back("charge_speed1");
  if (row.charge_speed2() == 0.0f) zero.emplace_back("charge_speed2");
  if (row.bullet_speed1() == 0.0f) zero.emplace_back("bullet_speed1");
  if (row.split_dur2() == 0.0f) zero.emplace_back("split_dur2");
  return zero;
}

// The cast is unchecked, so each check has to be added under the name of the table it is
// instantiated for. A row 7 with two zero columns reads "Config.bosses row 7: charge_speed1,
// split_dur2 = 0; ...".
template <class Table>
void LogZeroDivisors(const google::protobuf::Message& message) {
  const auto& table = static_cast<const Table&>(message);
  for (const auto& row : table.records()) {
    const auto zero = Zeros(row);
    if (zero.empty()) continue;
    std::string columns;
    for (const auto& column : zero) columns += (columns.empty() ? "" : ", ") + column;
    engine::Log::Warning(table.GetDescriptor()->full_name() + " row " + std::to_string(row.id()) +
                         ": " + columns + " = 0; what is divided by it is not used");
  }
}

// The variable exists for its initialiser, which adds the checks while globals are being set up;
// AddLoadCheck must therefore work that early.
[[maybe_unused]] const bool kChecksAdded = [] {
  CfgMgr::AddLoadCheck("bosses", LogZeroDivisors<Config::bosses>);
  CfgMgr::AddLoadCheck("bosses_hard", LogZeroDivisors<Config::bosses_hard>);
  return true;
}();

}  // namespace

std::shared_ptr<const Config::bosses::Record> BossTables::BehaviourRow(std::int32_t cfgId,
                                                                      bool hardMode) {
  if (!hardMode) return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::bosses>(), cfgId);
  const auto hard = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::bosses_hard>(), cfgId);
  if (!hard) return nullptr;
  auto row = std::make_shared<Config::bosses::Record>();
  // Relies on both tables giving a column the same field number and type; one that differs stays
  // at its default in the new row.
  TableContract::CopyColumns(*hard, *row);
  row->set_id(0);  // a unit's own row, not a row of the table
  return row;
}

BossTables::Stats BossTables::StatsFor(std::int32_t chapter, std::int32_t cfgId,
                                       std::int32_t chapterLv, std::int32_t hpParam,
                                       std::int32_t damageParam) {
  // Fetched once, so the four stats come from the same copy of the table.
  const auto table = EnemyStats::Table(EnemyStats::kBosses, chapter);
  const auto value = [&](const char* member) {
    return EnemyStats::Value(*table, cfgId, member, chapterLv);
  };
  Stats stats;
  stats.maxHp = EnemyStats::Scale(value("MaxHp"), hpParam);
  stats.damage1 = EnemyStats::Scale(value("Damage1"), damageParam);
  stats.damage2 = EnemyStats::Scale(value("Damage2"), damageParam);
  stats.touchDamage = EnemyStats::Scale(value("TouchDamage"), damageParam);
  return stats;
}

std::vector<std::string> BossTables::ZeroDivisors(const Config::bosses::Record& row) {
  return Zeros(row);
}

std::vector<std::string> BossTables::ZeroDivisors(const Config::bosses_hard::Record& row) {
  return Zeros(row);
}

}  // namespace XGame
