/*
 * Finds a record's fields by name and turns single JSON values into the C++ types the FromJson
 * template asks for. Each converter gets the value with its path, such as "$.userInfo.uid", and
 * either returns a result or ends in Mismatch, which throws a RecordError naming that path.
 */
#include "betting_a/common/Record.h"

#include <charconv>
#include <cmath>

#include "engine/core/Json.h"

namespace qel::betting_a::detail {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// The exact lookup covers the whole object first, so among the keys "UID" and "uid" the name "uid"
// finds its own value whatever their order. The result points into the object and must not outlive
// it.
const Json* FindField(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto exact = object.find(std::string(name));
  if (exact != object.end()) return &exact.value();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (SameIgnoringCase(it.key(), name)) return &it.value();
  }
  return nullptr;
}

std::string Describe(const Json& j) {
  std::string text = engine::WriteJson(j);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

void Mismatch(const Json& j, const char* wanted, const std::string& path) {
  throw RecordError(path + ": " + Describe(j) + " is not " + wanted);
}

std::string TextOf(const Json& j, const std::string& path) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? "True" : "False";
  if (j.is_number_integer() || j.is_number_unsigned()) return engine::WriteJson(j);
  if (j.is_number_float()) {
    double d = j.get<double>();
    char buf[64];
    // Writes the shortest digits that read back as the same double: 0.5 gives "0.5" and 2.0 gives
    // "2".
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
  }
  Mismatch(j, "a text", path);
}

int64_t IntegerOf(const Json& j, int64_t min, int64_t max, const std::string& path) {
  int64_t v = 0;
  if (j.is_number()) {
    // A float passes only when whole: 3.0 becomes 3, while 3.5 throws instead of being rounded.
    if (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()) Mismatch(j, "a whole number", path);
    std::optional<int64_t> n = engine::JsonInteger<int64_t>(j);
    if (!n) Mismatch(j, "a whole number in range", path);
    v = *n;
  } else if (j.is_string()) {
    std::string s = Trim(j.get<std::string>());
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars accepts a minus but no plus, so the plus is stepped over; the end check below
    // refuses leftovers, as in "12x" or "1.5".
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != e) Mismatch(j, "a whole number", path);
  } else {
    Mismatch(j, "a whole number", path);
  }
  // 3000000000 for an int32_t field throws here, before the caller's cast could change its value.
  if (v < min || v > max) Mismatch(j, "a whole number in range", path);
  return v;
}

double NumberOf(const Json& j, const std::string& path) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    std::string s = Trim(j.get<std::string>());
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) return d;
  }
  Mismatch(j, "a number", path);
}

bool BooleanOf(const Json& j, const std::string& path) {
  if (j.is_boolean()) return j.get<bool>();
  // Whole numbers other than 0 count as true, so 2 is true; the float 1.0 and the text "1" throw.
  if (j.is_number_integer()) return j != 0;
  if (j.is_string()) {
    std::string s = Trim(j.get<std::string>());
    if (SameIgnoringCase(s, "true")) return true;
    if (SameIgnoringCase(s, "false")) return false;
  }
  Mismatch(j, "a boolean", path);
}

}  // namespace qel::betting_a::detail
