/*
 * Turns moments into ids, texts and second counts, and does the small vector and grid arithmetic
 * of the battle. The time functions share LocalSinceEpoch, which shifts a moment by the device's
 * zone offset before counting from 2019, so their numbers depend on the device's zone. Getid
 * builds on the same count and keeps its last slot and sequence number in process-wide state under
 * a mutex. Time2String and String2Time leave the zone out and mirror each other.
 */
#include "shooter/battle/components/Common.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/routine/ProcessWide.h"

namespace XGame {
namespace {

using namespace std::chrono;

// 2019-01-01 00:00 as a count of milliseconds of a clock without time zone.
constexpr std::int64_t kEpochMs = duration_cast<milliseconds>(sys_days(year(2019) / 1 / 1).time_since_epoch()).count();

// The device's offset from universal time at the moment, in milliseconds.
std::int64_t LocalOffsetMs(Moment time) {
  // Rounded down, so a moment before 1970 with a fraction of a second falls in the second that
  // contains it.
  const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(time).time_since_epoch().count());
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

// Clamps before the cast, because converting a double outside the 32-bit range is undefined; NaN
// becomes 0 for the same reason.
std::int32_t Saturate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                              static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

namespace {
// Taken from any thread, also while the process ends.
struct IdSlots {
  std::mutex mutex;
  std::int64_t fb = 0;   // the last slot's first id
  std::int64_t idx = 0;  // the sequence number within it
};
IdSlots& idSlots() { return engine::ProcessWide<IdSlots>::Instance(); }
}  // namespace

glm::vec3 Common::RotateRound(const glm::vec3& position, const glm::vec3& center, const glm::vec3& axis, float angle) {
  const float length = glm::length(axis);
  // Written as a negated comparison so that a NaN length is caught as well as a zero one; either
  // would spoil the division below.
  if (!(length > 0.0f)) return position;
  const glm::quat turn = glm::angleAxis(glm::radians(angle), axis / length);
  return center + turn * (position - center);
}

std::string Common::ID2String(std::int64_t id) { return std::to_string(id); }

// On a device at UTC+8, 2018-12-31 16:00 universal time gives 0, as local clocks there show
// 2019-01-01 00:00.
std::int64_t Common::LocalSinceEpoch(Moment time) {
  return time.time_since_epoch().count() + LocalOffsetMs(time) - kEpochMs;
}

std::int64_t Common::Getid() {
  IdSlots& slots = idSlots();
  // Held through the wait below too, so other callers queue up behind it. A function set as sleep
  // must not call Getid, which would lock the same mutex again.
  std::lock_guard lock(slots.mutex);
  std::int64_t& fb = slots.fb;
  std::int64_t& idx = slots.idx;
  for (;;) {
    // The division comes first to cut the time down to its slot: 12345 ms gives 123 and the id
    // 12300000. Further calls in that slot return 12300001, 12300002 and so on.
    std::int64_t id = LocalSinceEpoch(ServerTime::Now()) / dur * cnt;
    // A clock that stepped back continues the last slot.
    if (id < fb) id = fb;
    if (id != fb) {
      idx = 0;
      fb = id;
      return id;
    }
    // The sequence stops at 99999, so the slot of 12300000 ends at 12399999, just below the next
    // slot's first id.
    if (idx < cnt - 1) {
      ++idx;
      return id + idx;
    }
    const milliseconds wait(dur);
    if (sleep) {
      sleep(wait);
    } else {
      std::this_thread::sleep_for(wait);
    }
    // The slot is used up: whatever the clock says now, only a later slot serves.
    const std::int64_t next = LocalSinceEpoch(ServerTime::Now()) / dur * cnt;
    // If the clock has still not passed the used-up slot, the next slot is taken by count.
    // Otherwise the loop runs again and picks up the clock's newer slot.
    if (next <= fb) {
      fb += cnt;
      idx = 0;
      return fb;
    }
  }
}

std::string Common::Time2String(Moment time) {
  const auto day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(floor<seconds>(time - day));
  char text[32];
  // The day has no padding: 2024-03-05 07:08:09 becomes "2024035070809", 13 characters.
  std::snprintf(text, sizeof text, "%04d%02u%u%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<Moment> Common::String2Time(std::string_view text) {
  const auto fail = [&]() -> std::optional<Moment> {
    engine::Log::Error("Common.String2Time: \"" + std::string(text) + "\" is no yyyyMMdHHmmss time");
    return std::nullopt;
  };
  if (text.size() != 13 && text.size() != 14) return fail();
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return fail();
  const auto number = [&](std::size_t at, std::size_t n) { return std::atoi(std::string(text.substr(at, n)).c_str()); };
  // Everything but the day has a fixed width, 12 digits together, so the length alone tells the
  // day's width: 13 characters mean one digit, 14 mean two. The fields after it shift accordingly.
  const std::size_t dayDigits = text.size() - 12;
  const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(4, 2))),
                            day(static_cast<unsigned>(number(6, dayDigits)))};
  const int h = number(6 + dayDigits, 2), m = number(8 + dayDigits, 2), s = number(10 + dayDigits, 2);
  // date.ok() turns down days the calendar lacks, such as 30 February.
  if (!date.ok() || h > 23 || m > 59 || s > 59) return fail();
  return Moment(sys_days(date) + hours(h) + minutes(m) + seconds(s));
}

milliseconds Common::TimeSince2019() { return milliseconds(LocalSinceEpoch(ServerTime::Now())); }

// Saturates instead of wrapping: moments past the 32-bit range, from 2087 on, give the largest
// value.
std::int32_t Common::Time2Seconds(Moment time) { return Saturate(static_cast<double>(LocalSinceEpoch(time) / 1000)); }

Moment Common::Seconds2Time(std::int32_t seconds) {
  // The local wall time st + seconds, as the moment it names.
  const Moment wall(milliseconds(kEpochMs + std::int64_t{seconds} * 1000));
  // The offset has to be the one in force at the resulting moment, which is not known yet. The
  // inner lookup gives a first estimate and the outer one takes the offset there, which matters
  // near a clock change.
  return wall - milliseconds(LocalOffsetMs(wall - milliseconds(LocalOffsetMs(wall))));
}

// The unsigned cast counts the two's complement bits of a negative number, so -1 gives 64.
std::int32_t Common::Count1(std::int64_t num) { return std::popcount(static_cast<std::uint64_t>(num)); }

void Common::ResetForTesting() {
  IdSlots& slots = idSlots();
  std::lock_guard lock(slots.mutex);
  slots.fb = 0;
  slots.idx = 0;
  sleep = nullptr;
}

// Differences are taken in 64 bits so that far-apart coordinates cannot overflow. For dX 3000 and
// dZ 1000 the result is 3414.2, where the straight distance is about 3162.
float Point::operator-(const Point& o) const {
  const float dx = std::fabs(static_cast<float>(std::int64_t{X} - o.X));
  const float dz = std::fabs(static_cast<float>(std::int64_t{Z} - o.Z));
  return std::max(dx, dz) + 0.4142f * std::min(dx, dz);
}

// From 10 to 3 at t 0.5 the step is -3.5, cut to -3, giving 7. t is not clamped, so values outside
// 0 to 1 run past the ends, up to the 32-bit limits.
Point Point::Lerp(const Point& a, const Point& b, float t) {
  const auto along = [t](std::int32_t from, std::int32_t to) {
    const float step = static_cast<float>(std::int64_t{to} - from) * t;
    return Saturate(static_cast<double>(from) + std::trunc(static_cast<double>(step)));
  };
  return Point(along(a.X, b.X), along(a.Z, b.Z));
}

}  // namespace XGame
