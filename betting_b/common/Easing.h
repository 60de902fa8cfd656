#pragma once
// The position curves of the family-B movers: each a polynomial of the elapsed fraction of a
// move that starts fast, slows in the middle and ends fast, plus the linear one, computed in
// single precision. A move of `moveDis` units over `moveTime` ms is at
// `getPosX(time, moveTime, moveDis, curve)` after `time` ms.
//
//   betting_b::Easing::getPosX(500, 1000, 300, nullptr);             // 150, linear
//   betting_b::Easing::getPosX(500, 1000, 300, "heroLayerEasing");   // 173.4375
//
// A curve is (x, t, b, c, d): x is not used, t the elapsed time, b the start, c the change,
// d the duration; it gives b + c * P(t / d) with P(0) = 0 and P(1) = 1. Nothing clamps t.

#include <cstdint>
#include <optional>
#include <string_view>

namespace betting_b {

class Easing {
 public:
  using Curve = float (*)(float x, float t, float b, float c, float d);

  static float noEasing(float x, float t, float b, float c, float d);
  static float heroLayerEasing(float x, float t, float b, float c, float d);
  static float easing1(float x, float t, float b, float c, float d);
  static float easing2(float x, float t, float b, float c, float d);
  static float easing3(float x, float t, float b, float c, float d);
  static float easing4(float x, float t, float b, float c, float d);
  static float easing5(float x, float t, float b, float c, float d);
  static float easing6(float x, float t, float b, float c, float d);
  static float easing7(float x, float t, float b, float c, float d);

  // The curve applied to (0, time, 0, moveDis, moveTime); linear when `easingFun` is null.
  static float getPosX(std::int64_t time, std::int64_t moveTime, std::int32_t moveDis, Curve easingFun);
  // The same with the curve of that name; linear when there is no name or the name is none of
  // the nine (Find tells which).
  static float getPosX(std::int64_t time, std::int64_t moveTime, std::int32_t moveDis,
                       std::optional<std::string_view> easingFun);

  // The curve of a name ("easing3"), or null when no curve has that name.
  static Curve Find(std::string_view name);
};

}  // namespace betting_b
