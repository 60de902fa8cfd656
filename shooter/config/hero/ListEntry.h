#pragma once
// Positional reads of list columns. Rows come from the server, so no read relies on a list
// being long enough: an index outside the list is logged ("<table> <key>: <column> has no
// entry <index> (<size> entries)") and reads nothing.

#include <google/protobuf/repeated_field.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace XGame {

void LogMissingEntry(std::string_view table, std::int64_t key, std::string_view column,
                     std::int64_t index, int size);

template <class T>
std::optional<T> ListEntry(const google::protobuf::RepeatedField<T>& list, std::int64_t index,
                           std::string_view table, std::int64_t key, std::string_view column) {
  if (index < 0 || index >= list.size()) {
    LogMissingEntry(table, key, column, index, list.size());
    return std::nullopt;
  }
  return list.Get(static_cast<int>(index));
}

}  // namespace XGame
