#include "shooter/live/records/Record.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace XGame::records {
namespace detail {

void WrongType(const char* record, const char* member, std::string_view expected, const Value& got) {
  engine::Log::Error(std::string("json member ") + record + "." + member + " is not " + std::string(expected) +
                     " but " + got.type_name() + "; it keeps its value");
}

// The shortest decimal text that reads back as this float, carried as the double of that text,
// which the JSON writer prints in the same shortest form.
Json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no such number
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

bool ReadFloat(float& out, const Value& value) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace detail

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace XGame::records
