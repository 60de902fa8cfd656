/*
 * Decides which announcements a player gets to see. The pop-up check and the window list both pass
 * their rows through IsVisible, each with its own date pattern, and IsVisible reads the expiry
 * text with ParseDateTime. NoticeBoard carries the state between calls: a flag that the pop-up
 * check clears, and the seen ids, which WindowList extends and writes to the preferences.
 */
#include "shooter/config/economy/NoticeTables.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/ListedRows.h"

namespace XGame {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `min` to `max` digits (as many as there are, up to `max`).
bool Digits(std::string_view text, std::size_t& at, int min, int max, int& out) {
  int n = 0;
  out = 0;
  while (n < max && at < text.size() && IsDigit(text[at])) {
    out = out * 10 + (text[at] - '0');
    ++at;
    ++n;
  }
  // On failure `at` has already moved past the digits read, so the caller has to give up rather
  // than retry from there.
  return n >= min;
}

// The month must be 1 to 12, as it indexes the array. February has 29 days in 2024 and 2000, but
// 28 in 1900.
int DaysIn(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

LocalDateTime LocalDateTime::Now() {
  // The engine's clock, so that the announcements follow a clock a test sets.
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::Time::UtcNow());
  std::tm local{};
  localtime_r(&now, &local);
  // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two corrections.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<LocalDateTime> NoticeTables::ParseDateTime(std::string_view text, std::string_view pattern) {
  LocalDateTime t;
  std::size_t at = 0;
  for (std::size_t p = 0; p < pattern.size();) {
    const char c = pattern[p];
    // A run of equal pattern characters forms one field, and its length is the least number of
    // digits: "M" takes one or two, "dd" exactly two. So "2024-3-5 08:00:00" fits the window
    // pattern but not the pop-up pattern.
    std::size_t run = 1;
    while (p + run < pattern.size() && pattern[p + run] == c) ++run;
    int* target = nullptr;
    int min = static_cast<int>(run), max = static_cast<int>(run);
    switch (c) {
      case 'y': target = &t.year; break;
      case 'M': target = &t.month; max = 2; break;
      case 'd': target = &t.day; max = 2; break;
      case 'H': target = &t.hour; break;
      case 'm': target = &t.minute; break;
      case 's': target = &t.second; break;
      default: break;
    }
    if (target != nullptr) {
      if (!Digits(text, at, min, max, *target)) return std::nullopt;
    } else {
      for (std::size_t k = 0; k < run; ++k, ++at) {
        if (at >= text.size() || text[at] != c) return std::nullopt;
      }
    }
    p += run;
  }
  // Text left over after the pattern is a mismatch as well.
  if (at != text.size()) return std::nullopt;
  // The month is tested before the day because DaysIn relies on a valid month. No field can be
  // negative, since only digits are read.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

bool NoticeTables::IsVisible(const Config::gonggao::Record& row, std::string_view pattern,
                             const LocalDateTime& now, std::int32_t curLevelIndex,
                             engine::RuntimePlatform platform) {
  const auto expiry = ParseDateTime(row.shixiaoriqi(), pattern);
  if (!expiry) {
    engine::Log::Error("gonggao " + std::to_string(row.id()) + ": expiry \"" + row.shixiaoriqi() +
                       "\" is not " + std::string(pattern) + "; not shown");
    return false;
  }
  // A notice is already hidden in the very second it expires, and a `show_condition` of 5 shows it
  // from level index 6 on.
  if (!(*expiry > now) || row.show_condition() >= curLevelIndex) return false;
  switch (platform) {
    case engine::RuntimePlatform::IPhonePlayer: return row.kejianxitong() != 2;
    case engine::RuntimePlatform::Android: return row.kejianxitong() != 1;
    default: return row.kejianxitong() == 0;
  }
}

std::shared_ptr<const Config::gonggao::Record> NoticeBoard::PopUpNotice(
    const std::shared_ptr<const Config::gonggao>& table, const LocalDateTime& now,
    std::int32_t curLevelIndex, engine::RuntimePlatform platform) {
  // Without a table the flag stays set, so a later call can still make the check.
  if (!needCheckShowNotice || !table) return nullptr;
  // Cleared before the search, so a search that finds nothing also uses up the run's one check.
  needCheckShowNotice = false;
  for (const auto& row : table->records()) {
    // The rank is tested first, so an unreadable expiry on a lower-ranked row logs no error here.
    if (row.is_pop() >= NoticeTables::kPopUpRank &&
        NoticeTables::IsVisible(row, NoticeTables::kPopUpPattern, now, curLevelIndex, platform)) {
      // The returned pointer shares ownership of the whole table, which keeps the row alive as
      // long as the caller holds it.
      return {table, &row};
    }
  }
  return nullptr;
}

std::vector<NoticeBoard::Entry> NoticeBoard::WindowList(
    const std::shared_ptr<const Config::gonggao>& table, const LocalDateTime& now,
    std::int32_t curLevelIndex, engine::RuntimePlatform platform) {
  std::vector<Entry> entries;
  const auto visible = [&](const Config::gonggao::Record& row) {
    return NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, now, curLevelIndex, platform);
  };
  for (auto& row : ListedRows(table, visible)) entries.push_back({std::move(row), false});
  // The stable sort keeps rows of equal rank in the order in which they were listed.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.row->is_pop() > b.row->is_pop(); });
  for (auto& entry : entries) {
    const std::int32_t id = entry.row->id();
    entry.isNew = std::find(seen.begin(), seen.end(), id) == seen.end();
    // The id is added at once, so a second entry with the same id in this list is not marked new.
    if (entry.isNew) seen.push_back(id);
  }
  // The preference is rewritten in full from `seen`, not appended to: ids 3 and 12 give "3,12".
  std::string text;
  for (const std::int32_t id : seen) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  engine::Prefs::SetString(kSeenPreference, text);
  return entries;
}

}  // namespace XGame
