/*
 * Turns relative seconds into UTC moments and measures the gap between two moments, stopping at
 * the nearest end of the range where a result would overflow.
 */
#include "shooter/core/data/ServerTime.h"

#include <limits>

#include "engine/core/Time.h"

namespace XGame {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? kMin : kMax;
  return sum;
}

}  // namespace

Moment ServerTime::Now() { return std::chrono::floor<std::chrono::milliseconds>(engine::Time::UtcNow()); }

std::optional<Moment> ServerTime::After(Moment now, std::int64_t seconds) {
  // The mark times 1000 still fits in 64 bits, so without this test it would become a moment some
  // 292 years ago.
  if (seconds == kNeverSet) return std::nullopt;
  std::int64_t ms;
  if (__builtin_mul_overflow(seconds, std::int64_t{1000}, &ms)) return seconds < 0 ? Moment::min() : Moment::max();
  return Moment(std::chrono::milliseconds(SaturatingAdd(now.time_since_epoch().count(), ms)));
}

std::optional<Moment> ServerTime::FromNow(std::int64_t seconds) { return After(Now(), seconds); }

std::int64_t ServerTime::Between(Moment from, Moment to) {
  const std::int64_t a = to.time_since_epoch().count(), b = from.time_since_epoch().count();
  std::int64_t d;
  // Overflow needs operands of opposite signs, so a negative start means the gap was too large,
  // otherwise too small.
  if (__builtin_sub_overflow(a, b, &d)) return b < 0 ? kMax : kMin;
  return d;
}

}  // namespace XGame
