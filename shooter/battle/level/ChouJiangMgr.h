#pragma once
// The merchant's six prizes, built from the prize lines `shangren1` to `shangren6` of a scenes
// row. Each line reads: slots, prize kind (1 gold, 2 gems, 3 a buff, 11 stamina), values.
// Main thread only.

#include <string_view>
#include <vector>

#include "shooter/core/data/EventData.h"

namespace XGame {

class ChouJiangMgr {
 public:
  // At most six prizes of the scenes row `id`, in line order: a line adds its prize once per
  // slot; a buff line draws one of its still addable buffs once for all its slots. Empty for
  // a missing row ("没找到ID为[{0}]的数据"), a first line of fewer than 3 numbers (no log) or
  // lines of 5 slots or fewer in all ("[{0}]奖池总个数不足6"). A later line of fewer than 3
  // numbers, or a buff line with no addable buff, is left out with an error line.
  static std::vector<ChouJiangData> GetChouJiangList(std::string_view id);
};

}  // namespace XGame
