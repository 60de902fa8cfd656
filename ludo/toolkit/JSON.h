#pragma once
// Thin functions over the JSON value layer (JsonValue.h): text to value and back, and the
// one-line form of a value for log lines.

#include <optional>
#include <string>
#include <string_view>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class JSON {
 public:
  // The JSON text of obj; nothing for the empty reference.
  static std::optional<std::string> stringify(const JsonValue& obj);
  // The value of the text; malformed text raises JsonParseError.
  static JsonValue parse(std::string_view json);
  // The JSON text with every "\n", then "\t", then "\r", then each run of four blanks (left to
  // right, without overlap) removed; nothing for the empty reference.
  static std::optional<std::string> formatLine(const JsonValue& obj);
  // A new table of the object's members, each value the member's JSON value (not converted).
  static Hashtable toHashtable(const JsonValue& obj);
  static JsonValue toJsonData(std::string_view jsonstr) { return parse(jsonstr); }
};

}  // namespace Tessaro::TrevikGame
