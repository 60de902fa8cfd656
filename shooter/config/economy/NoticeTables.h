#pragma once
// Rules of the announcement table `gonggao`: when an announcement is visible, which one pops
// up at lobby start (once per run), and the announcement window's list with its seen-list.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Settings.h"
#include "shooter/config/config.pb.h"

namespace XGame {

// A moment in the device's local time, as the tables write it.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  auto operator<=>(const LocalDateTime&) const = default;
  // The engine's UTC clock (engine::Time::UtcNow) in the device's time zone.
  static LocalDateTime Now();
};

class NoticeTables {
 public:
  // The expiry patterns: the pop-up check wants a two-digit day, the window takes one or two.
  static constexpr std::string_view kPopUpPattern = "yyyy-M-dd HH:mm:ss";
  static constexpr std::string_view kWindowPattern = "yyyy-M-d HH:mm:ss";
  static constexpr std::int32_t kPopUpRank = 1000;  // `is_pop` from which a notice pops up

  // `text` read exactly by `pattern` (yyyy four digits; M and d one or two; MM, dd, HH, mm
  // and ss two; other characters stand for themselves), or nothing when it does not fit or
  // names no real moment.
  static std::optional<LocalDateTime> ParseDateTime(std::string_view text, std::string_view pattern);

  // The three tests: the expiry (parsed by `pattern`) lies strictly after `now`,
  // `show_condition` is below `curLevelIndex`, and the platform shows it (iOS unless
  // `kejianxitong` is 2, Android unless it is 1, any other platform only when it is 0).
  // An expiry that does not parse hides the row, with an error line.
  static bool IsVisible(const Config::gonggao::Record& row, std::string_view pattern,
                        const LocalDateTime& now, std::int32_t curLevelIndex,
                        engine::RuntimePlatform platform);
};

// The lobby's announcements for one run of the app.
class NoticeBoard {
 public:
  static constexpr std::string_view kSeenPreference = "has_looked_notice";

  // The first row, in table order, with `is_pop` of 1000 or more that is visible: the one
  // that opens the window at lobby start. Checked once per run; later calls give nothing.
  std::shared_ptr<const Config::gonggao::Record> PopUpNotice(
      const std::shared_ptr<const Config::gonggao>& table, const LocalDateTime& now,
      std::int32_t curLevelIndex, engine::RuntimePlatform platform);

  // The window's entries: every visible row, highest `is_pop` first, each marked new when
  // its id was not seen before. The ids join the seen-list, which is saved in the
  // preference "has_looked_notice" as decimal ids joined by ",".
  struct Entry {
    std::shared_ptr<const Config::gonggao::Record> row;
    bool isNew = false;
  };
  std::vector<Entry> WindowList(const std::shared_ptr<const Config::gonggao>& table,
                                const LocalDateTime& now, std::int32_t curLevelIndex,
                                engine::RuntimePlatform platform);

  bool needCheckShowNotice = true;
  std::vector<std::int32_t> seen;
};

}  // namespace XGame
