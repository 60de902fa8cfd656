#pragma once
// What the shooter's core asks of the libraries above it (progression rules, battle). Those
// libraries set the hooks when they start; until then each hook has the core's own answer.
// Main thread only.

#include <cstdint>
#include <functional>

namespace XGame {

struct CoreHooks {
  // The skin index a chick wears, as the progression rules decide it.
  static inline std::function<std::int32_t(std::int32_t roleId)> skinIndex;

  // skinIndex when set; otherwise from the roster and the `skin` table: 0 when the chick is
  // not owned or wears no skin (or a skin without a row), else the row's `skin_index`.
  static std::int32_t SkinIndex(std::int32_t roleId);
};

}  // namespace XGame
