/*
 * Fills placeholders in texts, shortens numbers, draws random integers and merges JSON. Numbers go
 * from Format through FromDouble, RoundToTwo and Write, which work on decimal digits so that ties
 * are judged on the decimal value and not on its binary approximation. The only shared state is
 * the random override, which SetRandomForTests sets and randInt consults first.
 */
#include "betting_a/common/Utils.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "betting_a/common/Game.h"
#include "betting_a/common/LocaleManager.h"
#include "engine/core/Random.h"

namespace qel::betting_a {
namespace {

std::function<int32_t(int32_t, int32_t)>& RandomOverride() {
  static std::function<int32_t(int32_t, int32_t)> f;
  return f;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    // Continues after the inserted text; otherwise replacing "{1}" by a value that contains "{1}"
    // would never end.
    at += with.size();
  }
}

// A decimal number: sign, the digits and how many of them are decimals.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros except a single one before the point
  int scale = 0;
};

// The double as a decimal of at most 15 significant digits, without trailing zeros.
Decimal FromDouble(double v) {
  Decimal d;
  // Infinities and NaN become 0 too, since they have no digits to cut up below.
  if (v == 0 || !std::isfinite(v)) {
    d.digits = "0";
    return d;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde±x
  std::string s(buf);
  if (s[0] == '-') {
    d.negative = true;
    s.erase(0, 1);
  }
  size_t e = s.find('e');
  // For 1.25 the mantissa is 125000000000000 and the scale 14; stripping zeros leaves "125" with
  // scale 2.
  std::string mant = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
  int exp = std::stoi(s.substr(e + 1));
  // value = mant × 10^(exp - 14)
  int scale = 14 - exp;
  std::string digits = mant;
  if (scale < 0) {
    digits.append(static_cast<size_t>(-scale), '0');
    scale = 0;
  }
  while (scale > 0 && digits.back() == '0') {
    digits.pop_back();
    --scale;
  }
  // Ensures a digit before the point, which RoundToTwo and Write rely on: 0.05 arrives as "5" with
  // scale 2 and becomes "005".
  if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<size_t>(scale - static_cast<int>(digits.size()) + 1), '0');
  size_t lead = 0;
  while (lead + 1 < digits.size() - static_cast<size_t>(scale) && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  d.digits = digits;
  d.scale = scale;
  return d;
}

// Rounds to two decimals, ties to the even digit; a number with more decimals keeps two.
void RoundToTwo(Decimal& d) {
  if (d.scale <= 2) return;
  const size_t keep = d.digits.size() - static_cast<size_t>(d.scale - 2);
  const std::string rest = d.digits.substr(keep);
  std::string kept = d.digits.substr(0, keep);
  bool up = false;
  if (rest[0] > '5') {
    up = true;
  } else if (rest[0] == '5') {
    // A lone 5 is a tie: 1.125 keeps "112", as 2 is even, while 1.135 goes up to "114". Any
    // nonzero digit after the 5 rounds up.
    bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
    up = beyond || ((kept.back() - '0') % 2 == 1);
  }
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran through every digit: 9.996 gives "999", then "000", then "1000", written as
    // 10.00.
    if (i < 0) kept.insert(0, "1");
  }
  d.digits = kept;
  d.scale = 2;
}

std::string Write(const Decimal& d) {
  std::string out;
  std::string intPart = d.digits.substr(0, d.digits.size() - static_cast<size_t>(d.scale));
  std::string frac = d.digits.substr(d.digits.size() - static_cast<size_t>(d.scale));
  if (intPart.empty()) intPart = "0";
  // A negative value rounded to zero is written without its sign.
  bool zero = intPart.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
  if (d.negative && !zero) out += '-';
  out += intPart;
  if (!frac.empty()) out += "." + frac;
  return out;
}

std::string WholeText(double f) {
  // Also catches negative zero, which printf would write as "-0".
  if (f == 0) return "0";
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.0f", f);
  return buf;
}

std::string Format(double value, bool roundToTwo) {
  double f = std::floor(value);
  std::string text = WholeText(f);
  double b = f / 1000;
  // Each round overwrites the text but divides the unrounded quotient, so rounding does not add
  // up: 1234567 gives "1234.57K", then "1.23M". The limit of 4 matches the size of numberUnit.
  // Negative values never enter the loop.
  for (size_t i = 0; b >= 1 && i < 4; ++i) {
    text = Utils::DecimalText(b, roundToTwo) + Utils::numberUnit[i];
    b = b / 1000;
  }
  return text;
}

}  // namespace

std::string Utils::Lookup(Game& game, const std::string& key) { return game.locale().getLan(key); }

std::string Utils::Fill(std::string text, int first, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // Replaces each occurrence of the placeholder; placeholders without a value stay in the text.
    ReplaceAll(text, "{" + std::to_string(first + static_cast<int>(i)) + "}", values[i]);
  }
  return text;
}

std::string Utils::DecimalText(double value, bool roundToTwo) {
  Decimal d = FromDouble(value);
  if (roundToTwo) RoundToTwo(d);
  return Write(d);
}

std::string Utils::FormatNumber(double value) { return Format(value, true); }
std::string Utils::FormatNumber2(double value) { return Format(value, false); }

int32_t Utils::randInt(int32_t start, int32_t end) {
  // The override gets the range as passed, before the check for an empty one.
  if (auto& f = RandomOverride()) return f(start, end);
  if (end <= start) return start;
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count() / 100;  // 100 ns units
  engine::Random generator(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ticks & 0xffffffff))));
  return generator.Range(start, end);
}

void Utils::SetRandomForTests(std::function<int32_t(int32_t, int32_t)> draw) { RandomOverride() = std::move(draw); }

void Utils::MergeInto(Json& source, const Json& target, int mergeNullValue) {
  // Unless both sides are objects, the target replaces the source whole.
  if (!source.is_object() || !target.is_object()) {
    if (!(target.is_null() && mergeNullValue == 0)) source = target;
    return;
  }
  for (auto it = target.begin(); it != target.end(); ++it) {
    const Json& value = it.value();
    auto existing = source.find(it.key());
    if (existing == source.end()) {
      if (value.is_null() && mergeNullValue == 0) {
        source[it.key()] = nullptr;
      } else {
        source[it.key()] = value;
      }
      continue;
    }
    Json& current = existing.value();
    // Null is tested before the types, so it can't fall through to the plain assignment at the
    // end.
    if (value.is_null()) {
      if (mergeNullValue != 0) current = nullptr;
    } else if (current.is_object() && value.is_object()) {
      MergeInto(current, value, mergeNullValue);
    } else if (current.is_array() && value.is_array()) {
      // Duplicates stay: [1,2] merged with [2,3] gives [1,2,2,3].
      for (const auto& e : value) current.push_back(e);
    } else {
      current = value;
    }
  }
}

}  // namespace qel::betting_a
