/*
 * Builds the texts for log lines, amounts and countdowns, and filters the logger's output. Amounts
 * are cut from the decimal digit string, so lost digits are truncated and never rounded. Logger
 * methods test the option first, so no text is formatted when the line would not be written.
 */
#include "betting_b/common/GameUtil.h"

#include <algorithm>

#include "betting_b/common/TextCoding.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"

namespace betting_b {
namespace {

// "-" for a negative value, and the value's magnitude in decimal.
std::string Sign(std::int64_t value) { return std::string(value < 0 ? 1 : 0, '-'); }
std::string MagnitudeDigits(std::int64_t value) {
  // Negating as unsigned avoids signed overflow for the smallest 64-bit value, whose magnitude is
  // 9223372036854775808.
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return std::to_string(magnitude);
}

std::string ShortAmount(std::int64_t value, bool allDecimals) {
  const std::string digits = MagnitudeDigits(value);
  const std::size_t length = digits.size();
  // These length limits must match those that choose the suffix below. Example: 12050 has five
  // digits, so cut is 3, giving "12" and "050": "12.05K" with all decimals, "12.0K" without.
  // 999999 gives "999.9K", not "1M".
  const std::size_t cut = length >= 7 ? 6 : length >= 4 ? 3 : 0;
  std::string text = Sign(value);
  text.append(digits, 0, length - cut);
  std::string tail = digits.substr(length - cut);
  // An empty tail, from amounts under four digits, also fails this test, so the tail is never
  // empty inside.
  if (tail.find_first_not_of('0') != std::string::npos) {
    if (allDecimals) {
      tail.erase(tail.find_last_not_of('0') + 1);
    } else {
      tail.resize(1);
    }
    text += '.';
    text += tail;
  }
  text += length >= 7 ? "M" : length >= 4 ? "K" : "";
  return text;
}

// Expects a value of 0 or more; callers pass clock parts.
std::string TwoDigits(std::int64_t n) {
  std::string text = std::to_string(n);
  if (n < 10) text.insert(text.begin(), '0');
  return text;
}

// A count held as a 32-bit float and written as a whole number.
std::int64_t AsSingle(std::int64_t n) { return static_cast<std::int64_t>(static_cast<float>(n)); }

}  // namespace

std::string LogLineText(const DynValue& info) {
  try {
    return info.IsArray() || info.IsObject() ? MaskedLogText(info.ToValue()) : DisplayText(info);
  } catch (const DynValueError& error) {
    // A value that cannot be turned into text yields the error's message in parentheses, so
    // logging it does not throw DynValueError.
    return std::string("(") + error.what() + ")";
  }
}

void WriteElements(std::span<const DynValue> array) {
  std::string line;
  for (const DynValue& element : array) {
    line += LogLineText(element);
    line += "   ";
  }
  line += "phonix";
  engine::Log::Info(line);
}

std::string TextUtil::getMyBetStr(std::int64_t value) { return ShortAmount(value, true); }

std::string TextUtil::getTotalBetStr(std::int64_t value) { return ShortAmount(value, false); }

std::string TextUtil::getMyRewardStr(std::int64_t value) {
  const std::string digits = MagnitudeDigits(value);
  std::string text = Sign(value);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 1234567 at i = 1 (six
    // left) and i = 4 (three left). The i > 0 test prevents a leading comma for 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string ShortExistTimeText(const LocaleModel& locale, std::int64_t endTime) {
  // endTime is used as the seconds remaining, not as a clock time. Example: 90061 gives 1 day and
  // "01:01:01".
  const std::int64_t seconds = std::max<std::int64_t>(endTime, 0);
  // A float holds whole numbers exactly up to 16777216, so the clock parts are unchanged and only
  // larger day counts can be rounded.
  const std::int64_t days = AsSingle(seconds / 86400);
  const std::string clock = TwoDigits(AsSingle(seconds % 86400 / 3600)) + ":" +
                            TwoDigits(AsSingle(seconds % 3600 / 60)) + ":" + TwoDigits(AsSingle(seconds % 60));
  if (days > 0) {
    const DynValue arguments[] = {days, clock};
    return FillNumbered(locale.getString("carnival_rank_endtime"), arguments);
  }
  const DynValue arguments[] = {clock};
  return ReplacePercentC(locale.getString("carnival_rank_time"), arguments);
}

void Logger::debug(const DynValue& msg) const {
  if (Writes(true)) Write(LogLineText(msg));
}

void Logger::debug(std::string_view format, std::string_view par) const {
  if (Writes(true)) Write(engine::text::Format(format, par));
}

void Logger::info(const DynValue& msg) const {
  if (Writes(true)) Write(LogLineText(msg));
}

void Logger::info(std::string_view format, std::string_view par) const {
  if (Writes(false)) Write(engine::text::Format(format, par));
}

bool Logger::Writes(bool needsDebug) const { return _option.enable && (!needsDebug || _option.debugLog); }

void Logger::Write(const std::string& message) const { context_.log(_option.logTag + " " + message); }

}  // namespace betting_b
