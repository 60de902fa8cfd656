#pragma once
// The table store: JSON table files exported from spreadsheets, optionally Base64-coded, kept
// by table name.
//
//   XlsxDataManager::getInstance()->addFile(text, "");          // a file of several tables
//   XlsxData* t = XlsxDataManager::getInstance()->get("dating_data");
//   JsonValue cell = t->getValue("1001", 0);                      // row "1001", cell 0
//
// File format: the root (or its "json" member) holds "data" and, when "isEncode" is truthy,
// "data" is Base64 of the UTF-8 JSON text of the table object. A table object has "type"
// (0 rows, 1 a set of named tables, 2 a key-to-text map), "data", and for rows "key" (row id
// to row number) and "index". A name is filled once: a later table of the same name is
// ignored until `clear`. Malformed files raise the JSON reader's error (or
// engine::text::Base64Error) to the caller, and nothing of them is added. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

enum class XlsxType : std::int32_t { DATA = 0, TEMPLATE = 1, LANG = 2 };

class XlsxData {
 public:
  XlsxData() = default;
  // From a table object (nothing is read from the empty reference).
  explicit XlsxData(const JsonValue& table);

  JsonValue data;
  JsonValue keys;
  JsonValue index;
  XlsxType type = XlsxType::DATA;

  // Without an index, or for a table that is not a row table: the member of `data` named by
  // id. With an index on a row table: the cell of the row `keys`[id]; the empty reference when
  // the row or the cell is not there.
  JsonValue getValue(std::string_view id, std::optional<std::size_t> cell = std::nullopt) const;
};

class XlsxDataManager {
 public:
  static XlsxDataManager* getInstance();
  static void delInstance();

  // Adds the tables of one file (see above); a file of one table needs its name.
  void addFile(const std::optional<std::string>& text, const std::string& fileName);
  // The table of that name, or none (logged). A name with "/" raises std::invalid_argument.
  XlsxData* get(const std::string& fileName);
  // The JSON value of a Base64-coded JSON text.
  static JsonValue decode(std::string_view text);
  void clear();

  std::map<std::string, XlsxData, std::less<>> dataMap;
};

}  // namespace Tessaro::TrevikGame
