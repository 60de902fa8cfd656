#pragma once
// The rows of a configuration table that a window lists, one item each: the one way from a
// table to a list on screen, so that a table the server sends with thousands of rows draws
// at most the row limit of them (engine::RowLimit), whichever window lists it.
//
//   for (const auto& row : ListedRows(table)) list->AddItemFromPool()...;
//   const auto shown = ListedRows(table, [](const Config::buffs::Record& r) { return r.unlock_playerlv() > 0; });

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Numbers.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/config.pb.h"

namespace XGame {

// Every row of a table.
struct EveryRow {
  template <class Record>
  bool operator()(const Record&) const {
    return true;
  }
};

// The rows of `table` that `keep` takes, in the table's order: the first `limit` of them (the
// row limit unless the list has a cap of its own), with one warning naming the table when it
// has more. Each row shares the ownership of the table, so a list may keep its rows after a
// newer copy of the table replaced it. A null table lists none.
template <ConfigTable T, class Keep = EveryRow>
std::vector<std::shared_ptr<const typename T::Record>> ListedRows(const std::shared_ptr<const T>& table, Keep keep = {},
                                                                  std::size_t limit = engine::RowLimit::kListRows) {
  std::vector<std::shared_ptr<const typename T::Record>> rows;
  if (!table) return rows;
  std::size_t kept = 0;
  for (const auto& row : table->records()) {
    if (keep(row)) ++kept;
  }
  const std::size_t shown = engine::RowLimit(std::string(TableTraits<T>::name) + ": the rows listed", limit).of(kept);
  rows.reserve(shown);
  for (const auto& row : table->records()) {
    if (rows.size() == shown) break;
    if (keep(row)) rows.emplace_back(table, &row);
  }
  return rows;
}

}  // namespace XGame
