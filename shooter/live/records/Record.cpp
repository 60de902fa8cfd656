#include "shooter/live/records/Record.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Json.h"

namespace XGame::records {
namespace detail {

void WrongType(const char* record, const char* member, std::string_view expected, const Value& got) {
  engine::Log::Error(std::string("json member ") + record + "." + member + " is not " + std::string(expected) +
                     " but " + got.type_name() + "; it keeps its value");
}

namespace {

// The shortest decimal text that reads back as this finite float, as the double of that text.
double Shortest(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

// Whether a text goes into JSON as it is: printable ASCII without quote or backslash.
bool Plain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

// The double carries the float's shortest text, which the JSON writer prints in the same form.
Json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no such number
  return Shortest(value);
}

void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The JSON library's own number writer, so that the digits and their layout ("-30.0",
  // "1e-07") are the ones its dump prints.
  char text[64];
  char* end = nlohmann::detail::to_chars(text, text + sizeof text, Shortest(value));
  out.append(text, end);
}

void AppendText(std::string& out, std::string_view text) {
  if (Plain(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  // Escapes, control characters and UTF-8 (replacing what is not valid) as the library writes them.
  out += Dump(Json(std::string(text)));
}

bool ReadFloat(float& out, const Value& value) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace detail

std::string Dump(const Json& value) { return engine::WriteJson(value); }

}  // namespace XGame::records
