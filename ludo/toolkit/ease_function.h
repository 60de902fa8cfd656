#pragma once
// Ease curves: an ease number and a progress t (0 at the start of an animation, 1 at its end)
// to an eased progress, all in 32-bit floats. Ease numbers travel as plain 32-bit integers.
//
//   ease_function::sample(ease_function::ease_out_back, 0.7f);          // 1.0802 (overshoots)
//   ease_function::lerp(ease_function::ease_out_back, 0, 10, 0.7f);     // 10 (clamped)
//
// t is not clamped (only `spring` clamps it); the curves extend their formulas beyond 0..1.

#include <cstdint>

namespace Tessaro::TrevikGame {

class ease_function {
 public:
  enum Type : std::int32_t {
    linear,
    spring,
    ease_in_quad,
    ease_out_quad,
    ease_inout_quad,
    ease_in_cubic,
    ease_out_cubic,
    ease_inout_cubic,
    ease_in_quart,
    ease_out_quart,
    ease_inout_quart,
    ease_in_quint,
    ease_out_quint,
    ease_inout_quint,
    ease_in_sine,
    ease_out_sine,
    ease_inout_sine,
    ease_in_expo,
    ease_out_expo,
    ease_inout_expo,
    ease_in_cric,
    ease_out_cric,
    ease_inout_cric,
    ease_in_bounce,
    ease_out_bounce,
    ease_inout_bounce,
    ease_in_back,
    ease_out_back,
    ease_inout_back,
    ease_in_elastic,
    ease_out_elastic,
    ease_inout_elastic,
  };
  static constexpr std::int32_t kCount = 32;

  // The eased value of t; 0 for a number outside 0..31.
  static float sample(std::int32_t number, float t);
  // The bounce core of the three bounce curves.
  static float bounce_function(float t);
  // from + (to - from) * sample(number, t) clamped to 0..1.
  static float lerp(std::int32_t number, float from, float to, float t);
};

}  // namespace Tessaro::TrevikGame
