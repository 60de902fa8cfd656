#pragma once
// Seconds left until (or gone since) a moment, and the short countdown texts of the shooter's
// timers, offers, activities, jobs and subscriptions. Durations are whole seconds, rounded up
// and never below 0; a moment that is not set is never reached (ServerTime::Reached): the
// seconds left to it are as many as an int holds and none have gone since it. Four texts are
// wrapped into a sentence of the current language's text table (the text is its "{0}").

#include <optional>
#include <string>

#include "shooter/core/data/ServerTime.h"

namespace XGame {

class TimeHelper {
 public:
  static int GetNowTimeSpanSec(const std::optional<Moment>& target);
  static int GetGoneTimeSec(const std::optional<Moment>& past);

  // "HH:mm:ss" (hours past 23 when less than a day is left or with `noDay`), else
  // "{d}d HH:mm:ss".
  static std::string GetRemainingTime(const std::optional<Moment>& target, bool noDay = false);
  // "HH:mm:ss" of `seconds`, the hours not limited to 23.
  static std::string GetGoneTime(int seconds);

  // The compact time text ("1d1h1m", "1h1m", "1h", "2m5s", "59s") in the sentence of
  // "active_reset", "active_quest_end" or "shop_pack_time".
  static std::string GetActiveRefreshTime(const std::optional<Moment>& target);
  static std::string GetActiveQuestEndTime(const std::optional<Moment>& target);
  static std::string GetShopPackTime(const std::optional<Moment>& target);
  // The largest whole unit left ("2d", "5h", "3m", "9s") in the sentence of "time_out_tips".
  static std::string GetVipEndTime(const std::optional<Moment>& target);
  // The compact time text with a blank after the days ("1d 1h1m"), not wrapped.
  static std::string GetCommonRemainingTime(const std::optional<Moment>& target);
  // A duration without its zero parts ("2m", "1d1h", "2h0m5s"), not wrapped.
  static std::string GetWorkingNeedTime(int seconds);

  // The compact time text of S seconds; `dayBlank` puts a blank after the days.
  static std::string CompactTime(int seconds, bool dayBlank = false);
};

}  // namespace XGame
