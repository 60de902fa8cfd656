#pragma once
// Composite formatting and value texts in the invariant culture, as the original runtime
// writes them, so that log lines and on-screen texts come out as the system quotes them.
//
//   engine::text::Format("{0}/{1:00} {2,6:F1}", name, minutes, ratio);   // "x/05    3.1"
//   engine::text::ToText(2.5);          // "2.5"        ToText(true) -> "True"
//   engine::text::FormatDate(t, "yyyy/MM/dd HH:mm:ss.fff");
//   auto t = engine::text::ParseDateExact("2024-3-5 07:08:09", "yyyy-M-d HH:mm:ss");
//
// Format items: "{index[,alignment][:format]}"; "{{" and "}}" are literal braces. A format
// that is not sound (a lone brace, an index without argument, a format that does not fit its
// value) is logged and yields the pattern as it stands; nothing throws.
//
// Numbers: standard formats D, X, F, N, G, E, P (with precision digits) and custom formats
// of '0', '#', '.', ',' (grouping), '%' and quoted or escaped literals; a double carries 15
// significant digits and a float 7 before any rounding, and rounding takes halves away from
// zero. The default text of a double is its 15-digit general form (scientific from 1E+15 and
// below 1E-04), of a float its 7-digit one (scientific from 1E+07); booleans are "True" and "False".
// Dates: custom patterns of y, M, d, h, H, m, s, f, F, t, quoted or escaped literals; names of
// months and days are the invariant ones.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::text {

struct DateTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;

  // Milliseconds since 1970-01-01 00:00:00 (UTC when the date is).
  int64_t ToUnixMilliseconds() const;
  static DateTime FromUnixMilliseconds(int64_t ms);
  // The engine's clock (Time::UtcNow).
  static DateTime UtcNow();
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  bool IsValid() const;
  bool operator==(const DateTime&) const = default;
};

class FormatArg {
 public:
  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : v_(v) {}
  FormatArg(int v) : v_(static_cast<int64_t>(v)), bits_(32) {}
  FormatArg(long v) : v_(static_cast<int64_t>(v)), bits_(64) {}
  FormatArg(long long v) : v_(static_cast<int64_t>(v)), bits_(64) {}
  FormatArg(unsigned v) : v_(static_cast<uint64_t>(v)), bits_(32) {}
  FormatArg(unsigned long v) : v_(static_cast<uint64_t>(v)), bits_(64) {}
  FormatArg(unsigned long long v) : v_(static_cast<uint64_t>(v)), bits_(64) {}
  FormatArg(short v) : v_(static_cast<int64_t>(v)), bits_(16) {}
  FormatArg(float v) : v_(static_cast<double>(v)), single_(true) {}
  FormatArg(double v) : v_(v) {}
  FormatArg(const char* v) : v_(std::string(v ? v : "")) {}
  FormatArg(std::string v) : v_(std::move(v)) {}
  FormatArg(std::string_view v) : v_(std::string(v)) {}
  FormatArg(const DateTime& v) : v_(v) {}

  using Value = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, DateTime>;
  const Value& value() const { return v_; }
  int bits() const { return bits_; }
  bool single() const { return single_; }

 private:
  Value v_;
  int bits_ = 64;        // width of an integer (for hexadecimal texts of negatives)
  bool single_ = false;  // a float rather than a double
};

// The text of one value with a format string (empty: its default text). Nothing when the
// format does not fit the value.
std::optional<std::string> TryToText(const FormatArg& value, std::string_view format = {});
// The same; a format that does not fit is logged and the value's default text is given.
std::string ToText(const FormatArg& value, std::string_view format = {});

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args);
// The same, reporting a pattern that is not sound instead of logging it.
std::optional<std::string> TryFormatList(std::string_view pattern, std::initializer_list<FormatArg> args);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
  return FormatList(pattern, {FormatArg(args)...});
}

std::string FormatDate(const DateTime& t, std::string_view pattern);
// Exact parsing: every character of the text must match the pattern. Parts the pattern lacks
// take today's date (by the engine's clock) and midnight.
std::optional<DateTime> ParseDateExact(std::string_view text, std::string_view pattern);

}  // namespace engine::text
