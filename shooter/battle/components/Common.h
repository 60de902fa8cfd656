#pragma once
// The shooter's small geometry, id and time helpers, and the ground-plane point of the trail.
//
//   std::int64_t id = Common::Getid();   // unique in the process: slot x 100000 + sequence
//   glm::vec3 p = Common::RotateRound(p0, centre, {0, 1, 0}, 90);   // z turns toward x
//
// Times are moments of the engine's clock (UTC, to the millisecond). The epoch `st` is
// 2019-01-01 00:00 on the device's local clock: Getid, TimeSince2019, Time2Seconds and
// Seconds2Time count from it in local time. The texts of Time2String are universal time,
// "yyyyMMdHHmmss" with a one-digit day below 10.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "shooter/core/data/ServerTime.h"

namespace XGame {

class Common {
 public:
  // The slot length in milliseconds and the ids a slot holds.
  static constexpr std::int32_t dur = 100;
  static constexpr std::int64_t cnt = 100000;

  // center + the rotation by `angle` degrees about `axis` of (position - center). A positive
  // angle about the up axis carries z toward x.
  static glm::vec3 RotateRound(const glm::vec3& position, const glm::vec3& center, const glm::vec3& axis,
                               float angle);

  static std::string ID2String(std::int64_t id);
  // A new id: slot = milliseconds since `st` / 100, the first id of a slot slot x 100000 and
  // the next ones counting up within it. After 100000 ids in one slot the call waits 100 ms
  // (through `sleep`) and takes the next slot. A clock that steps back continues the last
  // slot, so ids never repeat. Safe from any thread; calls wait for each other.
  static std::int64_t Getid();
  static std::int64_t UniqueLong() { return Getid(); }
  static std::string UniqueString() { return ID2String(Getid()); }

  static std::string Time2String(Moment time);
  // The text of Time2String read back: 13 characters (a one-digit day) or 14 (two digits).
  // Nothing, logged, for any other text or one that names no real moment.
  static std::optional<Moment> String2Time(std::string_view text);
  // From `st` to now, local clock.
  static std::chrono::milliseconds TimeSince2019();
  // Whole seconds from `st` to the moment on the local clock, truncated to 32 bits.
  static std::int32_t Time2Seconds(Moment time);
  static Moment Seconds2Time(std::int32_t seconds);

  static std::int32_t Count1(std::int64_t num);

  // How Getid waits; the thread's sleep unless a test sets it.
  static inline std::function<void(std::chrono::milliseconds)> sleep;
  // The id state back to its start. Tests only.
  static void ResetForTesting();

 private:
  // Milliseconds since `st` on the local clock at the moment.
  static std::int64_t LocalSinceEpoch(Moment time);

};

// A point of the ground plane in thousandths of a world unit.
class Point {
 public:
  std::int32_t X = 0;
  std::int32_t Z = 0;

  Point() = default;
  Point(std::int32_t x, std::int32_t z) : X(x), Z(z) {}

  bool operator==(const Point& o) const { return X == o.X && Z == o.Z; }
  // The octagonal distance: max(|dX|, |dZ|) + 0.4142 min(|dX|, |dZ|).
  float operator-(const Point& o) const;
  // Each coordinate a + (b - a) t, the product truncated toward zero.
  static Point Lerp(const Point& a, const Point& b, float t);
};

}  // namespace XGame
