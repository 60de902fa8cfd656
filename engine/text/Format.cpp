/*
 * Turns numbers and dates into text, fills composite patterns with them, and parses dates back
 * from text. A number first becomes a Dec, a string of decimal digits with a movable point, so
 * rounding, percent scaling and grouping work on decimal digits instead of binary fractions.
 * TryFormatList reads the pattern and hands each item to TryToText, which picks a route by the
 * kind of value; Number then chooses between the standard formats and Custom. Dates go through day
 * counts from 1970-01-01, and formatting and parsing share the same pattern letters and name
 * tables. A format that does not fit travels up as an empty optional, and only ToText and
 * FormatList log it.
 */
#include "engine/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::text {
namespace {

// ----- decimal digits

// value = 0.d1 d2 d3 ... x 10^point, digits without leading zeros; zero has no digits.
struct Dec {
  // Kept apart from the digits, so rounding works on the magnitude alone. It may stay set on a
  // zero, as for -0.0 or for -0.001 rounded to two decimals; Sign then writes no minus.
  bool negative = false;
  std::string digits;
  // 1200 is held as "12" with point 4, and 0.05 as "5" with point -1.
  int point = 0;

  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
  void Trim() {
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, first);
    // Each leading zero dropped moves the point one place left: "05" with point 1 becomes "5" with
    // point 0, still 0.5. Trailing zeros carry no weight in 0.d1d2 form, so dropping them leaves
    // the point alone.
    point -= static_cast<int>(first);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  // Keeps n leading digits, the rest rounded half away from zero.
  void RoundDigits(int n) {
    if (static_cast<int>(digits.size()) <= n) return;
    // RoundDecimals gets here when the value is too small to reach even the rounding place: 0.004
    // at one decimal has point -2, so n is -1 and the result is zero.
    if (n < 0) {
      digits.clear();
      point = 0;
      return;
    }
    // The first dropped digit alone decides. With n of 0 it is the leading digit, so 0.6 at no
    // decimals rounds up to 1 through the insert below.
    bool up = digits[static_cast<size_t>(n)] >= '5';
    digits.resize(static_cast<size_t>(n));
    if (up) {
      int i = n - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        // The carry ran off the front, so the number gains a digit: 9.96 at one decimal turns
        // "996" into "00", then "100" with point 2, which Trim shortens to "1", that is 10.
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
    Trim();
  }
  // Keeps d digits after the decimal point.
  void RoundDecimals(int d) { RoundDigits(point + d); }
};

Dec FromUnsigned(uint64_t v, bool negative) {
  Dec d;
  d.negative = negative;
  // to_string gives "0" for zero, which Trim turns into the empty form that the other functions
  // test for.
  d.digits = std::to_string(v);
  d.point = static_cast<int>(d.digits.size());
  d.Trim();
  return d;
}

// A double carries `precision` significant digits (15, or 7 for a float).
Dec FromDouble(double v, int precision) {
  Dec d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) return d;
  char buf[64];
  // Rounding in two steps hides binary noise. 2.675 is stored slightly below that value and prints
  // as 2.6749999999999998 with 17 digits; cut to 15 it becomes 2675 with point 1, so F2 gives 2.68
  // and not 2.67.
  std::snprintf(buf, sizeof buf, "%.*e", precision + 1, v);  // two guard digits, correctly rounded
  std::string s(buf);
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (s[i] != '.') d.digits.push_back(s[i]);
  }
  // The printed form has one digit before its point and Dec has none, hence the extra one: 1.5e+00
  // becomes "15" with point 1.
  d.point = std::atoi(s.c_str() + e + 1) + 1;
  d.RoundDigits(precision);
  d.Trim();
  return d;
}

std::string Group(const std::string& intDigits) {
  std::string out;
  int n = static_cast<int>(intDigits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(intDigits[static_cast<size_t>(i)]);
    // Digits still to come decide the comma, so groups count from the right: in 1234567 six digits
    // remain after the 1, which gives 1,234,567. The input must hold digits only; the sign is
    // added by the callers.
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

std::string IntegerPart(const Dec& d) {
  if (d.point <= 0 || d.digits.empty()) return "0";
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.point)));
  // Puts back the zeros that Trim removed: "12" with point 4 gives "1200".
  s.append(static_cast<size_t>(std::max(0, d.point - static_cast<int>(d.digits.size()))), '0');
  return s;
}

std::string FractionPart(const Dec& d, int decimals) {
  std::string s;
  for (int i = 0; i < decimals; ++i) {
    // A negative index stands for a zero between the decimal point and the first digit: "5" with
    // point -1 at two decimals reads indexes -1 and 0 and gives "05". Indexes past the last digit
    // give padding zeros.
    int idx = d.point + i;
    s.push_back(idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(idx)] : '0');
  }
  return s;
}

std::string Sign(const Dec& d) { return d.negative && !d.IsZero() ? "-" : ""; }

std::string Fixed(Dec d, int decimals, bool group) {
  // Rounding comes before the integer part is taken, since a carry can change it, and before Sign,
  // so that a value rounded to zero shows no minus.
  d.RoundDecimals(decimals);
  std::string ip = IntegerPart(d);
  std::string out = Sign(d) + (group ? Group(ip) : ip);
  if (decimals > 0) {
    out.push_back('.');
    out += FractionPart(d, decimals);
  }
  return out;
}

std::string Exponent(int e, int minDigits, bool upper) {
  std::string digits = std::to_string(std::abs(e));
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(upper ? "E" : "e") + (e < 0 ? "-" : "+") + digits;
}

std::string Scientific(Dec d, int decimals, bool upper, int expDigits, bool trimZeros) {
  d.RoundDigits(decimals + 1);
  // The point sits before the first digit in Dec but after it in this notation, so the exponent is
  // one less: 1234.5 with two decimals is "123" with point 4 and gives 1.23E+003 when three
  // exponent digits are asked for.
  int e = d.digits.empty() ? 0 : d.point - 1;
  std::string mant = d.digits.empty() ? "0" : d.digits;
  mant.resize(static_cast<size_t>(decimals + 1), '0');
  std::string frac = mant.substr(1);
  if (trimZeros) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  }
  std::string out = Sign(d);
  out.push_back(mant[0]);
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  out += Exponent(e, expDigits, upper);
  return out;
}

std::string General(Dec d, int precision, bool upper) {
  d.RoundDigits(precision);
  if (d.digits.empty()) return "0";
  int e = d.point - 1;
  // The exponent is taken after rounding, so a carry can push a value into scientific form.
  // 0.00012 has exponent -4 and stays as it is, while 0.000012 has -5 and becomes 1.2E-05.
  if (e >= precision || e < -4) return Scientific(d, static_cast<int>(d.digits.size()) - 1, upper, 2, true);
  std::string ip = IntegerPart(d);
  int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
  std::string out = Sign(d) + ip;
  if (decimals > 0) {
    out.push_back('.');
    out += FractionPart(d, decimals);
  }
  return out;
}

// A custom numeric format ('0', '#', '.', ',', '%', literals, sections by ';').
std::optional<std::string> Custom(Dec d, std::string_view format) {
  // Sections: positive;negative;zero.
  std::vector<std::string_view> sections;
  {
    // A semicolon inside quotes or after a backslash is a literal and does not split. The two
    // passes below skip quotes and escapes in the same way, so all three loops must change
    // together.
    size_t start = 0;
    bool quote = false;
    char q = 0;
    for (size_t i = 0; i < format.size(); ++i) {
      char c = format[i];
      if (quote) {
        if (c == q) quote = false;
        continue;
      }
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = true;
        q = c;
      } else if (c == ';') {
        sections.push_back(format.substr(start, i - start));
        start = i + 1;
      }
    }
    sections.push_back(format.substr(start));
  }
  std::string_view section = sections[0];
  bool useSign = true;
  // The choice rests on the value before rounding. A separate negative section supplies its own
  // marks, such as parentheses, so the automatic minus is turned off; an empty one falls back to
  // the first section and keeps the minus.
  if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    useSign = false;
  }
  if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) section = sections[2];

  // The first pass only measures the section, because the digits must be rounded and padded before
  // anything is written. firstZero is the place of the first '0' before the point and lastDecZero
  // that of the last '0' after it; -1 means there is none.
  int intPlaces = 0, firstZero = -1, decPlaces = 0, lastDecZero = -1;
  bool inFraction = false, grouping = false, percent = false;
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      size_t end = section.find(c, i + 1);
      i = end == std::string_view::npos ? section.size() : end;
      continue;
    }
    if (c == '0' || c == '#') {
      if (inFraction) {
        if (c == '0') lastDecZero = decPlaces;
        ++decPlaces;
      } else {
        if (c == '0' && firstZero < 0) firstZero = intPlaces;
        ++intPlaces;
      }
    } else if (c == '.') {
      inFraction = true;
    } else if (c == ',' && !inFraction && intPlaces > 0) {
      grouping = true;
    } else if (c == '%') {
      percent = true;
    }
  }
  // A section made of literals alone has no place for the number and is refused.
  if (intPlaces == 0 && decPlaces == 0) return std::nullopt;
  // Multiplies by 100 by moving the point, before rounding, so that the decimals apply to the
  // percentage: 0.1234 with "0.0%" becomes 12.34 and then 12.3%.
  if (percent && !d.digits.empty()) d.point += 2;
  d.RoundDecimals(decPlaces);
  // Places from the first '0' onward must be filled: "#,##0" has four places with firstZero at 3,
  // so at least one digit; "0,000" needs four and shows 12 as 0,012.
  const int minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
  std::string ip = IntegerPart(d);
  // A lone zero is dropped and comes back only through the padding, so "#.##" shows 0.5 as .5
  // while "0.##" shows 0.5.
  if (ip == "0") ip.clear();
  while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
  if (grouping) ip = Group(ip);
  std::string frac = FractionPart(d, decPlaces);
  while (static_cast<int>(frac.size()) > lastDecZero + 1 && !frac.empty() && frac.back() == '0') frac.pop_back();

  std::string out;
  if (useSign) out += Sign(d);
  bool intDone = false, pointDone = false;
  size_t fracIndex = 0;
  inFraction = false;
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '\\') {
      if (i + 1 < section.size()) out.push_back(section[++i]);
      continue;
    }
    if (c == '\'' || c == '"') {
      size_t end = section.find(c, i + 1);
      if (end == std::string_view::npos) end = section.size();
      out.append(section.substr(i + 1, end - i - 1));
      i = end;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!inFraction) {
        if (!intDone) {
          // The whole integer part goes out at the first placeholder, so a number with more digits
          // than places loses none: "0" shows 123 in full.
          out += ip;
          intDone = true;
        }
      } else {
        // The point waits for a fraction digit that is really written, so "0.##" shows 2 as "2"
        // without a trailing point.
        if (!pointDone && !frac.empty()) {
          out.push_back('.');
          pointDone = true;
        }
        if (fracIndex < frac.size()) out.push_back(frac[fracIndex]);
        ++fracIndex;
      }
    } else if (c == '.') {
      // With no integer placeholder before the point, the integer part is still written here:
      // ".00" shows 3.5 as 3.50.
      if (!intDone) {
        out += ip;
        intDone = true;
      }
      inFraction = true;
    } else if (c == ',') {
      // grouping, taken above
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// ----- values

std::optional<std::string> Number(const FormatArg& arg, std::string_view format) {
  const auto& v = arg.value();
  const bool isInt = std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
  const int precision = arg.single() ? 7 : 15;
  Dec d;
  if (std::holds_alternative<int64_t>(v)) {
    int64_t i = std::get<int64_t>(v);
    // The magnitude is formed in unsigned arithmetic because negating the smallest int64_t would
    // overflow.
    d = FromUnsigned(i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i), i < 0);
  } else if (std::holds_alternative<uint64_t>(v)) {
    d = FromUnsigned(std::get<uint64_t>(v), false);
  } else {
    double x = std::get<double>(v);
    if (std::isnan(x)) return std::string("NaN");
    if (std::isinf(x)) return std::string(x > 0 ? "Infinity" : "-Infinity");
    d = FromDouble(x, precision);
  }

  if (format.empty()) return isInt ? Sign(d) + IntegerPart(d) : General(d, precision, true);
  const char spec = format[0];
  const bool upper = spec >= 'A' && spec <= 'Z';
  std::optional<int> digits;
  // A standard format is one letter with at most two digits, such as "F2" or "D10". "000" passes
  // the length and digit checks but does not start with a letter, so it goes to Custom.
  bool standard = format.size() <= 3;
  if (standard && format.size() > 1) {
    for (char c : format.substr(1)) standard = standard && c >= '0' && c <= '9';
    if (standard) digits = std::atoi(std::string(format.substr(1)).c_str());
  }
  standard = standard && std::isalpha(static_cast<unsigned char>(spec));
  if (!standard) return Custom(d, format);

  switch (spec) {
    case 'D':
    case 'd': {
      if (!isInt) return std::nullopt;
      // Zeros are added before the sign, so the count covers digits only: -5 with D3 gives -005.
      std::string s = IntegerPart(d);
      while (static_cast<int>(s.size()) < digits.value_or(0)) s.insert(s.begin(), '0');
      return Sign(d) + s;
    }
    case 'X':
    case 'x': {
      if (!isInt) return std::nullopt;
      uint64_t bitsValue;
      if (std::holds_alternative<int64_t>(v)) {
        int64_t i = std::get<int64_t>(v);
        bitsValue = static_cast<uint64_t>(i);
        // Negatives were widened to 64 bits when stored; the mask cuts them back to the argument's
        // own width, so an int of -1 gives eight F digits and a short four. Shifting by 64 would
        // be undefined, hence the test.
        if (arg.bits() < 64) bitsValue &= (uint64_t{1} << arg.bits()) - 1;
      } else {
        bitsValue = std::get<uint64_t>(v);
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(bitsValue));
      std::string s(buf);
      while (static_cast<int>(s.size()) < digits.value_or(0)) s.insert(s.begin(), '0');
      return s;
    }
    case 'F':
    case 'f': return Fixed(d, digits.value_or(2), false);
    case 'N':
    case 'n': return Fixed(d, digits.value_or(2), true);
    case 'P':
    case 'p': {
      if (!d.digits.empty()) d.point += 2;
      return Fixed(d, digits.value_or(2), true) + " %";
    }
    case 'E':
    case 'e': return Scientific(d, digits.value_or(6), upper, 3, false);
    case 'G':
    case 'g': {
      // G0 means the same as a bare G. For a double, d was already rounded to `precision` digits,
      // so a larger count brings out no further digits.
      int p = digits.value_or(0);
      if (p == 0) {
        if (isInt) return Sign(d) + IntegerPart(d);
        p = precision;
      }
      return General(d, p, upper);
    }
    case 'R':
    case 'r': {
      if (isInt) return Sign(d) + IntegerPart(d);
      double x = std::get<double>(v);
      // Tries the short text first and keeps it if it reads back to the same value. 0.1 + 0.2
      // gives "0.3" at 15 digits, which reads back differently, so 17 digits are used:
      // 0.30000000000000004. A float is compared as a float and falls back to 9 digits.
      std::string s = General(FromDouble(x, precision), precision, true);
      double back = std::strtod(s.c_str(), nullptr);
      if (arg.single() ? static_cast<float>(back) != static_cast<float>(x) : back != x) {
        s = General(FromDouble(x, arg.single() ? 9 : 17), arg.single() ? 9 : 17, true);
      }
      return s;
    }
    default: return std::nullopt;
  }
}

size_t CountChars(std::string_view s) {
  size_t n = 0;
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts as
  // one character when an item is aligned.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// ----- dates

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table and must be 1 to 12; IsValid tests it before calling.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last and lets one formula place the
  // months; January and February therefore belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years always hold 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388 +
  // 135080 - 719468 gives day 0.
  return era * 146097 + doe - 719468;
}

std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

std::string_view StandardDatePattern(std::string_view p) {
  // Only a single character can name a standard pattern, so "d" is the short date; "%d" makes
  // FormatDate write the plain day number. The result views either a literal or the caller's own
  // text.
  if (p.size() != 1) return p;
  switch (p[0]) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    default: return p;
  }
}

size_t RunLength(std::string_view p, size_t i) {
  size_t n = 1;
  while (i + n < p.size() && p[i + n] == p[i]) ++n;
  return n;
}

}  // namespace

// ----- DateTime

int64_t DateTime::ToUnixMilliseconds() const {
  const int64_t days = DaysFromCivil(year, month, day);
  return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + millisecond;
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
  // Rounds toward the earlier day, where plain division would round toward zero. For -1 ms this
  // gives day -1 and a rest of 86399999, that is 1969-12-31 23:59:59.999, so rest is never
  // negative.
  int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  int64_t rest = ms - days * 86400000;
  // civil from days
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0, so 10 and 11 are January and February; they fall in the next
  // calendar year, which is why one is added to the year below.
  const int64_t mp = (5 * doy + 2) / 153;
  DateTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

DateTime DateTime::UtcNow() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Time::UtcNow().time_since_epoch()).count();
  return FromUnixMilliseconds(ms);
}

int DateTime::DayOfWeek() const {
  int64_t days = DaysFromCivil(year, month, day);
  // The remainder of a negative day count can be as low as -6, and adding 7 lifts it above zero:
  // day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool DateTime::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
         millisecond < 1000;
}

std::string FormatDate(const DateTime& t, std::string_view pattern) {
  std::string_view p = StandardDatePattern(pattern);
  std::string out;
  // A run of one repeated letter is one field and its length picks the form. Field cases leave the
  // switch and advance by the run; quotes, escapes and plain characters move i themselves and
  // continue. The name tables are indexed by month and weekday, so the date must be valid.
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    const size_t n = RunLength(p, i);
    const int k = static_cast<int>(n);
    switch (c) {
      case 'y':
        out += k <= 2 ? Pad(t.year % 100, k) : Pad(t.year, k);
        break;
      case 'M':
        out += k <= 2 ? Pad(t.month, k) : k == 3 ? std::string(kMonths[t.month - 1], 3) : kMonths[t.month - 1];
        break;
      case 'd':
        out += k <= 2 ? Pad(t.day, k) : k == 3 ? std::string(kDays[t.DayOfWeek()], 3) : kDays[t.DayOfWeek()];
        break;
      // Midnight and noon both show as 12, and 13 shows as 1.
      case 'h': out += Pad(t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(k, 2)); break;
      case 'H': out += Pad(t.hour, std::min(k, 2)); break;
      case 'm': out += Pad(t.minute, std::min(k, 2)); break;
      case 's': out += Pad(t.second, std::min(k, 2)); break;
      case 'f':
      case 'F': {
        // Milliseconds are widened to seven digits and then cut, not rounded: 50 ms is "0500000",
        // so "ff" gives 05. F also drops trailing zeros, which can leave nothing.
        std::string f = Pad(t.millisecond, 3) + "0000";
        f.resize(std::min<size_t>(n, 7));
        if (c == 'F') {
          while (!f.empty() && f.back() == '0') f.pop_back();
        }
        out += f;
        break;
      }
      case 't': out += k == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM"); break;
      case '\'':
      case '"': {
        size_t end = p.find(c, i + 1);
        if (end == std::string_view::npos) end = p.size();
        out.append(p.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 < p.size()) out.push_back(p[i + 1]);
        i += 2;
        continue;
      case '%':
        i += 1;
        continue;
      default:
        out.push_back(c);
        i += 1;
        continue;
    }
    i += n;
  }
  return out;
}

std::optional<DateTime> ParseDateExact(std::string_view text, std::string_view pattern) {
  std::string_view p = StandardDatePattern(pattern);
  std::optional<int> year, month, day;
  int hour = 0, minute = 0, second = 0, ms = 0;
  int hour12 = -1, pm = -1;
  // Moves only over characters that were matched, so it never passes text.size(); the substr calls
  // below would throw if it did.
  size_t pos = 0;
  // A run of digits past what an int holds is no date field: the text does not parse.
  auto number = [&](int minDigits, int maxDigits) -> std::optional<int> {
    int value = 0, got = 0;
    bool fits = true;
    while (got < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // After an overflow the value is no longer updated, but the digits are still consumed up to
      // the limit before the field is refused.
      fits = fits && !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, text[pos] - '0', &value);
      ++pos;
      ++got;
    }
    if (got < minDigits || !fits) return std::nullopt;
    return value;
  };
  auto word = [&](const char* const* names, int count, bool abbreviated) -> std::optional<int> {
    for (int i = 0; i < count; ++i) {
      std::string name = abbreviated ? std::string(names[i], 3) : names[i];
      // Names must match in full and in letter case.
      if (text.substr(pos, name.size()) == name) {
        pos += name.size();
        return i;
      }
    }
    return std::nullopt;
  };
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    const size_t n = RunLength(p, i);
    const int k = static_cast<int>(n);
    std::optional<int> v;
    switch (c) {
      case 'y':
        // "y" takes one or two digits and "yy" exactly two; "yyy" takes three or four, and longer
        // runs exactly their own length.
        v = k <= 2 ? number(k, 2) : number(k, std::max(k, 4));
        if (!v) return std::nullopt;
        // Two-digit years all fall in the 2000s: 99 is read as 2099.
        year = k <= 2 ? 2000 + *v : *v;
        break;
      case 'M':
        v = k <= 2 ? number(k, 2) : word(kMonths, 12, k == 3);
        if (!v) return std::nullopt;
        month = k <= 2 ? *v : *v + 1;
        break;
      case 'd':
        if (k <= 2) {
          v = number(k, 2);
          if (!v) return std::nullopt;
          day = *v;
        } else if (!word(kDays, 7, k == 3)) {
          return std::nullopt;
        }
        break;
      case 'h':
      case 'H':
      case 'm':
      case 's':
        v = number(std::min(k, 2), 2);
        if (!v) return std::nullopt;
        (c == 'h' ? hour12 : c == 'H' ? hour : c == 'm' ? minute : second) = *v;
        break;
      case 'f':
      case 'F': {
        int digits = std::min(k, 7);
        v = number(c == 'f' ? digits : 0, digits);
        if (!v) return std::nullopt;
        int got = c == 'f' ? digits : digits;  // F digits are optional; their count is what was read
        (void)got;
        double frac = *v;
        for (int j = 0; j < digits; ++j) frac /= 10;
        // Digits past the third are cut off. The small addend keeps a product that lands just
        // under a whole number from losing a millisecond.
        ms = static_cast<int>(frac * 1000 + 1e-9);
        break;
      }
      case 't': {
        auto match = [&](std::string_view s) {
          if (text.substr(pos, s.size()) != s) return false;
          pos += s.size();
          return true;
        };
        if (k == 1 ? match("A") : match("AM")) {
          pm = 0;
        } else if (k == 1 ? match("P") : match("PM")) {
          pm = 1;
        } else {
          return std::nullopt;
        }
        break;
      }
      case '\'':
      case '"': {
        size_t end = p.find(c, i + 1);
        if (end == std::string_view::npos) end = p.size();
        std::string_view lit = p.substr(i + 1, end - i - 1);
        if (text.substr(pos, lit.size()) != lit) return std::nullopt;
        pos += lit.size();
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 >= p.size() || pos >= text.size() || text[pos] != p[i + 1]) return std::nullopt;
        ++pos;
        i += 2;
        continue;
      default:
        if (pos >= text.size() || text[pos] != c) return std::nullopt;
        ++pos;
        i += 1;
        continue;
    }
    i += n;
  }
  // Text left over after the pattern ends is a mismatch.
  if (pos != text.size()) return std::nullopt;
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    // 12 counts as 0 before the half day is added, so 12 AM is hour 0 and 12 PM is hour 12. An 'h'
    // field replaces whatever an 'H' field read.
    hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && hour < 12) {
    hour += 12;
  }
  DateTime today = DateTime::UtcNow();
  DateTime t;
  t.year = year.value_or(today.year);
  // Parts fall back to today only when no larger part was given: "yyyy" alone means January 1 of
  // that year, "MM" alone the first of that month this year, and a bare time means today.
  t.month = month.value_or(year ? 1 : today.month);
  t.day = day.value_or(year || month ? 1 : today.day);
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = ms;
  // The fields were read only as digits, so impossible dates such as 2023-02-29 or an hour of 25
  // are refused here.
  if (!t.IsValid()) return std::nullopt;
  return t;
}

// ----- values and composite formats

std::optional<std::string> TryToText(const FormatArg& arg, std::string_view format) {
  const auto& v = arg.value();
  if (std::holds_alternative<std::monostate>(v)) return std::string();
  if (std::holds_alternative<bool>(v)) return std::string(std::get<bool>(v) ? "True" : "False");
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  if (std::holds_alternative<DateTime>(v)) {
    return FormatDate(std::get<DateTime>(v), format.empty() ? std::string_view("MM/dd/yyyy HH:mm:ss") : format);
  }
  // Number treats whatever is not an integer as a double, so the other kinds must be handled
  // before this call. Booleans and strings ignore the format.
  return Number(arg, format);
}

std::string ToText(const FormatArg& value, std::string_view format) {
  if (auto s = TryToText(value, format)) return *s;
  Log::Error("format: \"" + std::string(format) + "\" does not fit the value");
  // An empty format gives a text for every kind of value, so this optional is never empty.
  return *TryToText(value, {});
}

// Reads the pattern from left to right. One bad item discards the text built so far, so callers
// get either the whole result or nothing. "{2,6:F1}" with 3.14 as the third argument reads index
// 2, alignment 6 and format "F1", and yields 3.1 after three spaces.
std::optional<std::string> TryFormatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* list = args.begin();
  const size_t count = args.size();
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return std::nullopt;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    ++i;
    auto skipSpaces = [&] {
      while (i < pattern.size() && pattern[i] == ' ') ++i;
    };
    if (i >= pattern.size() || pattern[i] < '0' || pattern[i] > '9') return std::nullopt;
    size_t index = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
      index = index * 10 + static_cast<size_t>(pattern[i++] - '0');
      // Stops long digit runs well before the index could overflow; the alignment below has the
      // same limit, which also bounds the padding.
      if (index > 1000000) return std::nullopt;
    }
    if (index >= count) return std::nullopt;
    skipSpaces();
    int alignment = 0;
    if (i < pattern.size() && pattern[i] == ',') {
      ++i;
      skipSpaces();
      bool negative = false;
      if (i < pattern.size() && pattern[i] == '-') {
        negative = true;
        ++i;
      }
      if (i >= pattern.size() || pattern[i] < '0' || pattern[i] > '9') return std::nullopt;
      while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
        alignment = alignment * 10 + (pattern[i++] - '0');
        if (alignment > 1000000) return std::nullopt;
      }
      if (negative) alignment = -alignment;
      skipSpaces();
    }
    std::string format;
    if (i < pattern.size() && pattern[i] == ':') {
      ++i;
      // The format runs to the first closing brace, spaces included, so it cannot contain a brace
      // even inside quotes.
      while (i < pattern.size() && pattern[i] != '}') {
        if (pattern[i] == '{') return std::nullopt;
        format.push_back(pattern[i++]);
      }
    }
    if (i >= pattern.size() || pattern[i] != '}') return std::nullopt;
    ++i;
    auto text = TryToText(list[index], format);
    if (!text) return std::nullopt;
    size_t width = CountChars(*text);
    size_t want = static_cast<size_t>(std::abs(alignment));
    if (width < want) {
      // A positive alignment pads on the left and a negative one on the right; text already wider
      // than asked is never cut.
      if (alignment > 0) {
        text->insert(0, want - width, ' ');
      } else {
        text->append(want - width, ' ');
      }
    }
    out += *text;
  }
  return out;
}

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
  if (auto s = TryFormatList(pattern, args)) return *s;
  Log::Error("format: the pattern \"" + std::string(pattern) + "\" is not sound for its " +
             std::to_string(args.size()) + " arguments");
  return std::string(pattern);
}

}  // namespace engine::text
