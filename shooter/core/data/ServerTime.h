#pragma once
// Moments of the server's answers. The main server gives times as signed whole seconds from
// the moment an answer arrives; the client keeps each as a UTC time point in milliseconds
// (now, by the engine's clock, plus the seconds). The sums saturate at the ends of the range,
// so no int64 value the server sends can overflow; the server's "never set" value reads as
// no moment at all.

#include <chrono>
#include <cstdint>
#include <optional>

namespace XGame {

using Moment = std::chrono::sys_time<std::chrono::milliseconds>;

class ServerTime {
 public:
  // The server's mark of a time that was never set.
  static constexpr std::int64_t kNeverSet = -9223372036;

  // The engine's clock (engine::Time::UtcNow), to the millisecond.
  static Moment Now();
  // `seconds` after `now`; nothing for kNeverSet.
  static std::optional<Moment> After(Moment now, std::int64_t seconds);
  // `seconds` after Now().
  static std::optional<Moment> FromNow(std::int64_t seconds);
  // Milliseconds from `from` to `to`, saturated.
  static std::int64_t Between(Moment from, Moment to);
  // The moment is set and has come by `now`: a moment never set is never reached. The one
  // reading of every due time the screens wait for.
  static bool Reached(const std::optional<Moment>& at, Moment now) { return at && *at <= now; }
  static bool Reached(const std::optional<Moment>& at) { return Reached(at, Now()); }
};

}  // namespace XGame
