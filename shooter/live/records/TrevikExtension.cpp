/*
 * Converts points to and from the "x:y:z" text in thousandths. Writing scales each axis with
 * Thousandths and prints it into a stack buffer; reading cuts the text at ":" and hands each part
 * to Whole. Fractions below a thousandth are lost on the way out.
 */
#include "shooter/live/records/TrevikExtension.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Log.h"

namespace XGame::TrevikExtension {
namespace {

std::int32_t Thousandths(float coordinate) {
  const float scaled = coordinate * static_cast<float>(kPos);  // in float, as the battle computes it
  if (std::isnan(scaled)) return 0;
  constexpr float kTop = 2147483648.0f;  // 2^31, the first float past the range
  // Casting a float outside the int32 range is undefined, so both ends are clamped first. -2^31
  // itself fits, hence the strict comparison below.
  if (scaled >= kTop) return std::numeric_limits<std::int32_t>::max();
  if (scaled < -kTop) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);  // truncates toward zero
}

std::optional<std::int32_t> Whole(std::string_view part) {
  // std::from_chars does not accept a leading "+", so it is dropped here. Trailing characters fail
  // the end check: "12a" gives nothing.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string ToSyncPos(const glm::vec3& point) {
  std::string out;
  ToSyncPos(point, out);
  return out;
}

void ToSyncPos(const glm::vec3& point, std::string& out) {
  char text[3 * 11 + 2];  // three of "-2147483648" and two ":"
  char* at = text;
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) *at++ = ':';
    at = std::to_chars(at, text + sizeof text, Thousandths(point[axis])).ptr;
  }
  out.assign(text, at);
}

std::optional<glm::vec3> TryConvertPos(std::string_view text) {
  if (text.empty()) return glm::vec3(0.0f);
  glm::vec3 point(0.0f);
  std::size_t from = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The third number ends at a further ":" or at the end of the text, so "1:2:3:9" reads as
    // 1:2:3, while "1:2" fails at the second axis for want of a separator.
    const std::size_t to = axis < 2 ? text.find(':', from) : std::min(text.find(':', from), text.size());
    const auto value = to == std::string_view::npos ? std::nullopt : Whole(text.substr(from, to - from));
    if (!value) return std::nullopt;
    point[axis] = static_cast<float>(*value) / static_cast<float>(kPos);
    from = to + 1;
  }
  return point;
}

glm::vec3 ConvertPos(std::string_view text) {
  if (const auto point = TryConvertPos(text)) return *point;
  engine::Log::Error("the position text \"" + std::string(text) +
                     "\" does not start with three whole 32-bit numbers joined by \":\"; it reads as 0:0:0");
  return glm::vec3(0.0f);
}

}  // namespace XGame::TrevikExtension
