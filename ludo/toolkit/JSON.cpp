/*
 * Forwards text and values to JsonValue, adding optional results for the empty reference and a
 * line filter.
 */
#include "ludo/toolkit/JSON.h"

namespace Tessaro::TrevikGame {
namespace {

void RemoveAll(std::string& text, std::string_view piece) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The search resumes after each hit, so text joined by a removal is not matched again.
  for (std::size_t hit; (hit = text.find(piece, pos)) != std::string::npos; pos = hit + piece.size()) {
    out.append(text, pos, hit - pos);
  }
  out.append(text, pos);
  text = std::move(out);
}

}  // namespace

std::optional<std::string> JSON::stringify(const JsonValue& obj) {
  if (obj.isEmpty()) return std::nullopt;
  return obj.toJson();
}

JsonValue JSON::parse(std::string_view json) { return JsonValue::parse(json); }

std::optional<std::string> JSON::formatLine(const JsonValue& obj) {
  auto text = stringify(obj);
  if (!text) return text;
  // toJson already escapes control characters, so this acts on blanks within strings: six in a row
  // become two.
  for (std::string_view piece : {"\n", "\t", "\r", "    "}) RemoveAll(*text, piece);
  return text;
}

Hashtable JSON::toHashtable(const JsonValue& obj) {
  Hashtable table;
  for (auto& [key, value] : obj.members()) table[key] = Boxed(value);
  return table;
}

}  // namespace Tessaro::TrevikGame
