/*
 * Turns the distance between a moment and the server's clock into whole seconds, and seconds into
 * countdown texts. Methods that take a moment get their seconds from GetNowTimeSpanSec or
 * GetGoneTimeSec, which both round through CeilSeconds; the text builders then split them by day,
 * hour and minute. Nothing is kept between calls, so a running countdown has to ask again.
 */
#include "shooter/core/data/TimeHelper.h"

#include <limits>

#include "engine/text/Format.h"
#include "shooter/config/economy/TextTables.h"
#include "shooter/core/data/GameData.h"

namespace XGame {
namespace {

constexpr int kDay = 86400, kHour = 3600, kMinute = 60;

// A begun second counts as a whole one: 1500 ms give 2, so a countdown shows 0 only once its
// moment has come. The upper limit is tested in 64 bits, before the cast could change the value.
int CeilSeconds(std::int64_t ms) {
  if (ms <= 0) return 0;
  const std::int64_t s = ms / 1000 + (ms % 1000 != 0 ? 1 : 0);
  return s > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(s);
}

std::string Sentence(const char* key, const std::string& text) {
  return TextTables::GetString(GameData::Language().languageName, key, {text});
}

std::string D(int n) { return std::to_string(n); }

}  // namespace

int TimeHelper::GetNowTimeSpanSec(const std::optional<Moment>& target) {
  // The value runs on into the texts: GetRemainingTime makes "24855d 03:14:07" of it.
  if (!target) return std::numeric_limits<int>::max();  // never reached
  return CeilSeconds(ServerTime::Between(ServerTime::Now(), *target));
}

int TimeHelper::GetGoneTimeSec(const std::optional<Moment>& past) {
  if (!past) return 0;
  return CeilSeconds(ServerTime::Between(*past, ServerTime::Now()));
}

std::string TimeHelper::GetRemainingTime(const std::optional<Moment>& target, bool noDay) {
  const int s = GetNowTimeSpanSec(target);
  const int m = s % kHour / kMinute, sec = s % kMinute;
  if (s < kDay || noDay) return engine::text::Format("{0:00}:{1:00}:{2:00}", s / kHour, m, sec);
  return engine::text::Format("{0}d {1:00}:{2:00}:{3:00}", s / kDay, s % kDay / kHour, m, sec);
}

std::string TimeHelper::GetGoneTime(int seconds) {
  return engine::text::Format("{0:00}:{1:00}:{2:00}", seconds / kHour, seconds % kHour / kMinute,
                              seconds % kMinute);
}

std::string TimeHelper::CompactTime(int s, bool dayBlank) {
  const int d = s / kDay, h = s % kDay / kHour, m = s % kHour / kMinute, sec = s % kMinute;
  // The day form keeps zero hours and minutes and drops the seconds: 86400 gives "1d0h0m". Below a
  // day 3605 gives "1h", and below an hour 120 gives "2m0s".
  if (s >= kDay) return D(d) + (dayBlank ? "d " : "d") + D(h) + "h" + D(m) + "m";
  if (s >= kHour) return m > 0 ? D(h) + "h" + D(m) + "m" : D(h) + "h";
  if (s >= kMinute) return D(m) + "m" + D(sec) + "s";
  return D(s) + "s";
}

std::string TimeHelper::GetActiveRefreshTime(const std::optional<Moment>& target) {
  return Sentence("active_reset", CompactTime(GetNowTimeSpanSec(target)));
}

std::string TimeHelper::GetActiveQuestEndTime(const std::optional<Moment>& target) {
  return Sentence("active_quest_end", CompactTime(GetNowTimeSpanSec(target)));
}

std::string TimeHelper::GetShopPackTime(const std::optional<Moment>& target) {
  return Sentence("shop_pack_time", CompactTime(GetNowTimeSpanSec(target)));
}

// The unit is cut down, not rounded: 172799 seconds, one short of two days, give "1d".
std::string TimeHelper::GetVipEndTime(const std::optional<Moment>& target) {
  const int s = GetNowTimeSpanSec(target);
  std::string text;
  if (s >= kDay) {
    text = D(s / kDay) + "d";
  } else if (s >= kHour) {
    text = D(s % kDay / kHour) + "h";
  } else if (s >= kMinute) {
    text = D(s % kHour / kMinute) + "m";
  } else {
    text = D(s) + "s";
  }
  return Sentence("time_out_tips", text);
}

std::string TimeHelper::GetCommonRemainingTime(const std::optional<Moment>& target) {
  return CompactTime(GetNowTimeSpanSec(target), true);
}

// Unlike CompactTime, this keeps seconds at every size and drops zero parts only at the end, so
// 7205 gives "2h0m5s" and 7200 gives "2h".
std::string TimeHelper::GetWorkingNeedTime(int t) {
  if (t < kMinute) return D(t) + "s";
  const int m = t % kHour / kMinute, x = t % kMinute;
  if (t < kHour) return x != 0 ? D(t / kMinute) + "m" + D(x) + "s" : D(t / kMinute) + "m";
  if (t < kDay) {
    const int h = t / kHour;
    if (t % kHour == 0) return D(h) + "h";
    return x != 0 ? D(h) + "h" + D(m) + "m" + D(x) + "s" : D(h) + "h" + D(m) + "m";
  }
  const int d = t / kDay, h = t % kDay / kHour;
  // Whole days must be tested before whole hours, since they pass that test too: 86400 would
  // otherwise give "1d0h".
  if (t % kDay == 0) return D(d) + "d";
  if (t % kHour == 0) return D(d) + "d" + D(h) + "h";
  return x != 0 ? D(d) + "d" + D(h) + "h" + D(m) + "m" + D(x) + "s" : D(d) + "d" + D(h) + "h" + D(m) + "m";
}

}  // namespace XGame
