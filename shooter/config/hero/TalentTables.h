#pragma once
// Rules over the talent tables (`tianfu`, `constellation`): the player's talent values from
// the talent chart, and what buying the next node of the chart unlocks. The player's talent
// progress is the number of chart nodes unlocked: nodes 1 to that count.

#include <cstdint>
#include <map>
#include <memory>

#include "shooter/config/config.pb.h"
#include "shooter/config/hero/Talent.h"

namespace XGame {

class TalentTables {
 public:
  // Talent id -> value.
  using Values = std::map<std::int32_t, double>;

  // The value of talent t: `add_value`[`lv`] of the last unlocked node whose `talent_id` is
  // t; 0 without one.
  static double Value(const Values& values, ETalent talent);

  // Unlocks nodes `from` to `to` (ids, both included) in order: each sets the value of its
  // talent to `add_value`[`lv`] of that talent. A node without a row, a talent without a row
  // and a level past the talent's values are skipped (logged), so the talent keeps the value
  // of its earlier node.
  static void Unlock(Values& values, const std::shared_ptr<const Config::constellation>& chart,
                     const std::shared_ptr<const Config::tianfu>& talents, std::int32_t from, std::int32_t to);
  // The values of `progress` unlocked nodes: nodes 1 to progress. A progress past the chart
  // counts as the whole chart (logged).
  static Values Rebuild(const std::shared_ptr<const Config::constellation>& chart,
                        const std::shared_ptr<const Config::tianfu>& talents, std::int32_t progress);

  // The node for sale at `progress`: node progress + 1, or null once the chart is complete
  // (progress at the number of nodes) and for a negative progress (logged).
  static std::shared_ptr<const Config::constellation::Record> NodeForSale(
      const std::shared_ptr<const Config::constellation>& chart, std::int32_t progress);
  // The progress after the purchase of the node for sale is confirmed: that node and the run
  // of `need_gold` 0 nodes after it are unlocked together. `progress` itself when nothing is
  // for sale.
  static std::int32_t ProgressAfterPurchase(const std::shared_ptr<const Config::constellation>& chart,
                                            std::int32_t progress);
};

}  // namespace XGame
