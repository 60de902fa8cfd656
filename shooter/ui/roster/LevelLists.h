#pragma once
// Reading the per-level lists of the roster tables on the roster screens: an index past the
// end reads the last entry and one before 0 the first, each with a warning naming the list;
// an empty list reads 0 (warned likewise). Percentages of a divisor of 0 are 0.
//
//   const std::int64_t hp = LevelEntry(row.max_hp(), lv, "leaders 2 max_hp");

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"

namespace XGame {

template <class List>
auto LevelEntry(const List& list, std::int64_t index, const std::string& what)
    -> std::remove_cv_t<std::remove_reference_t<decltype(list[0])>> {
  using Value = std::remove_cv_t<std::remove_reference_t<decltype(list[0])>>;
  const std::int64_t size = list.size();
  if (size == 0) {
    engine::Log::Warning(what + " is empty; it reads 0");
    return Value{};
  }
  if (index < 0 || index >= size) {
    const std::int64_t used = index < 0 ? 0 : size - 1;
    engine::Log::Warning(what + " has no entry " + std::to_string(index) + "; entry " + std::to_string(used) +
                         " is used");
    return list[static_cast<int>(used)];
  }
  return list[static_cast<int>(index)];
}

// part × 100 / whole; 0 for a whole of 0.
inline double Percent(double part, double whole) { return whole == 0 ? 0.0 : part * 100.0 / whole; }

}  // namespace XGame
