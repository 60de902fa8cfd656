/*
 * Turns a piece's quality and level into costs, refunds, bonuses and a maximum level. The quality
 * picks one list of a row and the level picks the entries in it. LevelUpCost and Refund both run
 * through Costs and differ only in how a list is read, by Step or by Total. Costs past a list's
 * end fall back on its last entries, while a bonus past the end is left out.
 */
#include "shooter/config/economy/EquipmentTables.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"

namespace XGame {
namespace {

bool ValidQuality(int quality) { return quality >= 1 && quality <= EquipmentTables::kQualities; }

std::optional<EquipmentTables::Cost> Costs(const std::shared_ptr<const Config::equipment_cost>& table,
                                           std::int32_t partType, int quality, std::int32_t level,
                                           bool refund) {
  // Has to come before the lists are fetched: CostGold and CostTokens give null for a quality out
  // of range, and the loop dereferences them unchecked. kQualities must therefore stay in step
  // with the cases of their switches.
  if (!ValidQuality(quality)) {
    engine::Log::Error("equipment_cost: no quality " + std::to_string(quality));
    return std::nullopt;
  }
  const auto row = CfgMgr::GetRecordByPartType(table, partType);
  if (!row) return std::nullopt;
  EquipmentTables::Cost cost;
  // Gold is read first, then tokens, and both must succeed: a failure in either gives no cost at
  // all, not one with a part left at 0.
  for (const bool gold : {true, false}) {
    const auto& list = gold ? *EquipmentTables::CostGold(*row, quality)
                            : *EquipmentTables::CostTokens(*row, quality);
    const auto value = refund ? EquipmentTables::Total(list, level) : EquipmentTables::Step(list, level);
    if (!value) {
      engine::Log::Error(refund ? "equipment_cost " + std::to_string(partType) + ": no refund entry for quality " +
                                      std::to_string(quality) + " level " + std::to_string(level)
                                : "equipment_cost " + std::to_string(partType) + ": quality " +
                                      std::to_string(quality) + " needs two entries for level " + std::to_string(level));
      return std::nullopt;
    }
    (gold ? cost.gold : cost.tokens) = *value;
  }
  return cost;
}

}  // namespace

// Quality q: field q + 4 of `equipment_add_value`, fields 2q and 2q + 1 of `equipment_cost`.
const google::protobuf::RepeatedField<float>* EquipmentTables::AddValues(
    const Config::equipment_add_value::Record& row, int quality) {
  // The result points into `row`, so the caller must keep the row alive while it uses the list.
  // Quality 3, for example, is field 7.
  switch (quality) {
    case 1: return &row.add_value1();
    case 2: return &row.add_value2();
    case 3: return &row.add_value3();
    case 4: return &row.add_value4();
    case 5: return &row.add_value5();
    case 6: return &row.add_value6();
    case 7: return &row.add_value7();
    default: return nullptr;
  }
}

const google::protobuf::RepeatedField<std::int32_t>* EquipmentTables::CostTokens(
    const Config::equipment_cost::Record& row, int quality) {
  // Quality 3 reads field 6 here and field 7 in CostGold; the result lives as long as the row.
  switch (quality) {
    case 1: return &row.cost_token1();
    case 2: return &row.cost_token2();
    case 3: return &row.cost_token3();
    case 4: return &row.cost_token4();
    case 5: return &row.cost_token5();
    case 6: return &row.cost_token6();
    case 7: return &row.cost_token7();
    default: return nullptr;
  }
}

const google::protobuf::RepeatedField<std::int32_t>* EquipmentTables::CostGold(
    const Config::equipment_cost::Record& row, int quality) {
  switch (quality) {
    case 1: return &row.cost_gold1();
    case 2: return &row.cost_gold2();
    case 3: return &row.cost_gold3();
    case 4: return &row.cost_gold4();
    case 5: return &row.cost_gold5();
    case 6: return &row.cost_gold6();
    case 7: return &row.cost_gold7();
    default: return nullptr;
  }
}

std::optional<std::int64_t> EquipmentTables::Step(const google::protobuf::RepeatedField<std::int32_t>& list,
                                                  std::int32_t level) {
  const int n = list.size();
  if (n < 2 || level < 0) return std::nullopt;
  // With L = {0, 100, 250}, level 0 gives 100, level 1 gives 150, and level 2 or above repeats
  // 150. Widening before the subtraction keeps the difference of two 32-bit entries from
  // overflowing, and comparing with n - 1 avoids computing level + 1 for a very large level.
  return level < n - 1 ? static_cast<std::int64_t>(list.Get(level + 1)) - list.Get(level)
                       : static_cast<std::int64_t>(list.Get(n - 1)) - list.Get(n - 2);
}

std::optional<std::int64_t> EquipmentTables::Total(const google::protobuf::RepeatedField<std::int32_t>& list,
                                                   std::int32_t level) {
  const int n = list.size();
  // The empty list must leave here, or the index below would be -1. With {0, 100, 250}, level 1
  // gives 100 and level 9 gives 250.
  if (n == 0 || level < 0) return std::nullopt;
  return list.Get(std::min(level, n - 1));
}

std::int32_t EquipmentTables::MaxLevel(const std::shared_ptr<const Config::equipment_add_value>& table,
                                       int quality) {
  // Row 1 stands for all attribute kinds: its list length sets the maximum for the quality, so 11
  // entries (levels 0 to 10) give 10.
  const auto row = CfgMgr::GetRecordById(table, 1);
  const auto* list = row ? AddValues(*row, quality) : nullptr;
  if (list == nullptr) {
    if (row) engine::Log::Error("equipment_add_value: no quality " + std::to_string(quality));
    return 0;
  }
  return list->empty() ? 0 : list->size() - 1;
}

std::optional<EquipmentTables::Cost> EquipmentTables::LevelUpCost(
    const std::shared_ptr<const Config::equipment_cost>& table, std::int32_t partType, int quality,
    std::int32_t level) {
  return Costs(table, partType, quality, level, false);
}

// Within the list a refund equals the steps paid from level 0, provided entry 0 is 0: for {0, 100,
// 250} at level 2, 100 + 150 = 250.
std::optional<EquipmentTables::Cost> EquipmentTables::Refund(
    const std::shared_ptr<const Config::equipment_cost>& table, std::int32_t partType, int quality,
    std::int32_t level) {
  return Costs(table, partType, quality, level, true);
}

std::vector<std::pair<std::int32_t, float>> EquipmentTables::AttributeBonuses(
    const std::shared_ptr<const Config::equipment>& pieces,
    const std::shared_ptr<const Config::equipment_add_value>& kinds, std::int32_t equipmentId,
    int quality, std::int32_t level) {
  std::vector<std::pair<std::int32_t, float>> bonuses;
  const auto piece = CfgMgr::GetRecordById(pieces, equipmentId);
  if (!piece) return bonuses;
  // Main and secondary kinds are handled independently, so one failing does not drop the other,
  // and a piece with the same kind in both yields two entries for the caller to add up.
  for (const std::int32_t kind : {piece->main_id(), piece->sub_id()}) {
    if (kind == 0) continue;
    const auto row = CfgMgr::GetRecordById(kinds, kind);
    const auto* list = row ? AddValues(*row, quality) : nullptr;
    // The level is not clamped as it is in Total: with 11 entries, level 10 is the last that gives
    // a bonus. The null test must stay first, since it guards the size call.
    if (list == nullptr || level < 0 || level >= list->size()) {
      if (row) {
        engine::Log::Error("equipment_add_value " + std::to_string(kind) + ": no bonus for quality " +
                           std::to_string(quality) + " level " + std::to_string(level));
      }
      continue;
    }
    bonuses.emplace_back(kind, list->Get(level));
  }
  return bonuses;
}

}  // namespace XGame
