/*
 * Turns a count of unlocked chart nodes into talent values, and moves that count forward on a
 * purchase. Rebuild caps the count and runs Unlock from node 1 on an empty map, which Value then
 * reads. ProgressAfterPurchase asks NodeForSale whether anything can be bought before it looks
 * further. Nothing is stored here: the caller keeps the map and the count.
 */
#include "shooter/config/hero/TalentTables.h"

#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/ListEntry.h"

namespace XGame {

double TalentTables::Value(const Values& values, ETalent talent) {
  const auto it = values.find(static_cast<std::int32_t>(talent));
  return it == values.end() ? 0.0 : it->second;
}

void TalentTables::Unlock(Values& values, const std::shared_ptr<const Config::constellation>& chart,
                          const std::shared_ptr<const Config::tianfu>& talents, std::int32_t from,
                          std::int32_t to) {
  // The 64-bit counter lets the loop end when `to` is the largest 32-bit id. A `from` above `to`,
  // as with progress 0, unlocks nothing.
  for (std::int64_t id = from; id <= to; ++id) {
    const auto node = CfgMgr::GetRecordById(chart, static_cast<std::int32_t>(id));
    if (!node) continue;
    const auto talent = CfgMgr::GetRecordById(talents, node->talent_id());
    if (!talent) continue;
    if (const auto value = ListEntry(talent->add_value(), node->lv(), "tianfu", talent->id(), "add_value")) {
      // Replaces the value instead of adding to it, so id order matters: 10 from node 1, then 20
      // from node 3, leaves 20.
      values[node->talent_id()] = *value;
    }
  }
}

TalentTables::Values TalentTables::Rebuild(const std::shared_ptr<const Config::constellation>& chart,
                                           const std::shared_ptr<const Config::tianfu>& talents,
                                           std::int32_t progress) {
  if (progress > chart->records_size()) {
    engine::Log::Error("constellation: talent progress " + std::to_string(progress) + " is past the last node " +
                       std::to_string(chart->records_size()));
    progress = chart->records_size();
  }
  Values values;
  Unlock(values, chart, talents, 1, progress);
  return values;
}

std::shared_ptr<const Config::constellation::Record> TalentTables::NodeForSale(
    const std::shared_ptr<const Config::constellation>& chart, std::int32_t progress) {
  if (progress < 0) {
    engine::Log::Error("constellation: no node after talent progress " + std::to_string(progress));
    return nullptr;
  }
  if (progress >= chart->records_size()) return nullptr;
  return CfgMgr::GetRecordById(chart, progress + 1);
}

std::int32_t TalentTables::ProgressAfterPurchase(const std::shared_ptr<const Config::constellation>& chart,
                                                 std::int32_t progress) {
  if (!NodeForSale(chart, progress)) return progress;
  std::int32_t last = progress + 1;
  while (last < chart->records_size()) {
    // Only nodes after the bought one are tested for price; a missing row ends the run as a priced
    // node does.
    const auto next = CfgMgr::GetRecordById(chart, last + 1);
    if (!next || next->need_gold() != 0) break;
    ++last;
  }
  return last;
}

}  // namespace XGame
