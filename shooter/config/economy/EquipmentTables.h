#pragma once
// Reader rules of the equipment tables. Quality q selects the column with field number q + 4
// (`add_value<q>`) of `equipment_add_value`, and those with field numbers 2q (`cost_token<q>`)
// and 2q + 1 (`cost_gold<q>`) of `equipment_cost`. Cost lists are cumulative per level,
// entry 0 being level 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class EquipmentTables {
 public:
  static constexpr int kQualities = 7;

  // The quality-q lists of a row (q from 1 to 7); null for a quality out of range.
  static const google::protobuf::RepeatedField<float>* AddValues(
      const Config::equipment_add_value::Record& row, int quality);
  static const google::protobuf::RepeatedField<std::int32_t>* CostTokens(
      const Config::equipment_cost::Record& row, int quality);
  static const google::protobuf::RepeatedField<std::int32_t>* CostGold(
      const Config::equipment_cost::Record& row, int quality);

  // Highest level of a quality-q piece: the entries of row 1's quality-q bonus list minus
  // one, 0 for an empty list (or without a row 1, logged).
  static std::int32_t MaxLevel(const std::shared_ptr<const Config::equipment_add_value>& table,
                               int quality);

  // One cumulative list L of n entries read at `level`: the step to the next level, L[lv + 1]
  // - L[lv], or L[n - 1] - L[n - 2] at or past its end; nothing for fewer than 2 entries or a
  // negative level. The running total up to the level, L[min(lv, n - 1)]; nothing for an
  // empty list or a negative level.
  static std::optional<std::int64_t> Step(const google::protobuf::RepeatedField<std::int32_t>& list,
                                          std::int32_t level);
  static std::optional<std::int64_t> Total(const google::protobuf::RepeatedField<std::int32_t>& list,
                                           std::int32_t level);

  struct Cost {
    std::int64_t gold = 0;
    std::int64_t tokens = 0;
    bool operator==(const Cost&) const = default;
  };
  // Cost of raising a piece of part type `partType`, quality q, from level lv: L[lv + 1] -
  // L[lv] of the cumulative lists, or L[n - 1] - L[n - 2] at or past their end. Nothing,
  // logged, without the part type's row or with a list of fewer than 2 entries.
  static std::optional<Cost> LevelUpCost(const std::shared_ptr<const Config::equipment_cost>& table,
                                         std::int32_t partType, int quality, std::int32_t level);
  // What decomposing such a piece refunds: the entries of its level, L[min(lv, n - 1)].
  static std::optional<Cost> Refund(const std::shared_ptr<const Config::equipment_cost>& table,
                                    std::int32_t partType, int quality, std::int32_t level);

  // The attribute bonuses of a piece: for its main and then its secondary attribute (each
  // when not 0), the attribute kind and entry lv of that kind's quality-q list. Kinds whose
  // row or entry is missing are logged and left out.
  static std::vector<std::pair<std::int32_t, float>> AttributeBonuses(
      const std::shared_ptr<const Config::equipment>& pieces,
      const std::shared_ptr<const Config::equipment_add_value>& kinds, std::int32_t equipmentId,
      int quality, std::int32_t level);
};

}  // namespace XGame
