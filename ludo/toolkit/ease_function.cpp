/*
 * Evaluates easing curves chosen by number: sample maps a progress t to an eased value, and lerp
 * uses that value to blend between two numbers. The curves are pure functions without shared
 * state. Most expect t from 0 to 1 and do not check it.
 */
#include "ludo/toolkit/ease_function.h"

#include <algorithm>
#include <cmath>

namespace Tessaro::TrevikGame {
namespace {

// The constants as the curves use them.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// kBack1 is kBack + 1, and kBackInOut1 is kBackInOut + 1. This makes the back curves end exactly
// at their target: at t = 1, t * t * (kBack1 * t - kBack) is 1.
constexpr float kBack = 1.70158f;
constexpr float kBack1 = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOut1 = 3.5949094f;
constexpr float kPeriod = 0.3f;
// A quarter of kPeriod, so Wave(0) is sin(-π/2) = -1.
constexpr float kShift = 0.075f;

float Pow2(float x) { return std::pow(2.0f, x); }

// sin((x - 0.075) * 2π / 0.3), the oscillation of the elastic curves.
float Wave(float x) { return std::sin((x - kShift) * kTwoPi / kPeriod); }

}  // namespace

float ease_function::bounce_function(float t) {
  if (t < 0.363636f) return 7.5625f * t * t;
  if (t < 0.727272f) {
    float d = t - 0.545454f;
    return 7.5625f * d * d + 0.75f;
  }
  if (t < 0.90909f) {
    float d = t - 0.818181f;
    return 7.5625f * d * d + 0.9375f;
  }
  float d = t - 0.9545454f;
  return 7.5625f * d * d + 0.984375f;
}

float ease_function::sample(std::int32_t number, float t) {
  // u runs from 0 to 2, so the in-out curves switch halves at u = 1; a runs from -1 to 0 for
  // curves measured from the end.
  const float u = 2.0f * t;
  const float a = t - 1.0f;
  switch (number) {
    case linear: return t;
    // The one curve that clamps t itself; a negative base in the power 2.2 would give NaN.
    case spring: {
      float c = std::clamp(t, 0.0f, 1.0f);
      return (c + std::sin(kPi * c * (0.2f + 2.5f * c * c * c)) * std::pow(1.0f - c, 2.2f)) *
             (1.0f + 1.2f * (1.0f - c));
    }
    case ease_in_quad: return t * t;
    case ease_out_quad: return -t * (t - 2.0f);
    case ease_inout_quad:
      if (u < 1.0f) return 0.5f * u * u;
      return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
    case ease_in_cubic: return t * t * t;
    case ease_out_cubic: return a * a * a + 1.0f;
    case ease_inout_cubic: {
      if (u < 1.0f) return 0.5f * u * u * u;
      float g = u - 2.0f;
      return 0.5f * (g * g * g + 2.0f);
    }
    case ease_in_quart: return t * t * t * t;
    case ease_out_quart: return 1.0f - a * a * a * a;
    case ease_inout_quart: {
      if (u < 1.0f) return 0.5f * u * u * u * u;
      float g = u - 2.0f;
      return 1.0f - 0.5f * (g * g * g * g);
    }
    case ease_in_quint: return t * t * t * t * t;
    case ease_out_quint: return a * a * a * a * a + 1.0f;
    case ease_inout_quint: {
      if (u < 1.0f) return 0.5f * u * u * u * u * u;
      float g = u - 2.0f;
      return 0.5f * (g * g * g * g * g) + 1.0f;
    }
    case ease_in_sine: return 1.0f - std::cos(t * kHalfPi);
    case ease_out_sine: return std::sin(t * kHalfPi);
    case ease_inout_sine: return 0.5f - 0.5f * std::cos(kPi * t);
    // 0.0009765625 is 2^-10, the curve's value at t = 0. Subtracting it and dividing by 1 - 2^-10
    // makes the curve run from exactly 0 to 1.
    case ease_in_expo: return (Pow2(10.0f * a) - 0.0009765625f) / 0.9990234375f;
    case ease_out_expo: return (1.0f - Pow2(-10.0f * t)) / 0.99902338f;
    case ease_inout_expo: {
      float w = u - 1.0f;
      if (u < 1.0f) return (0.5f * Pow2(10.0f * w) - 0.0004882813f) / 0.9990234375f;
      return (1.0f - 0.5f * Pow2(-10.0f * w) - 0.0004882813f) / 0.9990234375f;
    }
    // The circular curves need t in range: here t = 1.2 makes the root's argument negative and the
    // result NaN.
    case ease_in_cric: return 1.0f - std::sqrt(1.0f - t * t);
    case ease_out_cric: return std::sqrt(1.0f - a * a);
    case ease_inout_cric: {
      if (u < 1.0f) return 0.5f - 0.5f * std::sqrt(1.0f - u * u);
      float g = u - 2.0f;
      return 0.5f * std::sqrt(1.0f - g * g) + 0.5f;
    }
    case ease_in_bounce: return 1.0f - bounce_function(1.0f - t);
    case ease_out_bounce: return bounce_function(t);
    case ease_inout_bounce:
      if (t < 0.5f) return 0.5f * bounce_function(u);
      return 0.5f * bounce_function(u - 1.0f) + 0.5f;
    case ease_in_back: return t * t * (kBack1 * t - kBack);
    case ease_out_back: return a * a * (kBack1 * a + kBack) + 1.0f;
    case ease_inout_back: {
      if (u < 1.0f) return 0.5f * u * u * (kBackInOut1 * u - kBackInOut);
      float g = u - 2.0f;
      return 0.5f * (g * g * (kBackInOut1 * g + kBackInOut) + 2.0f);
    }
    case ease_in_elastic:
      // Without this test the formula would start at about -0.0005 and not at 0.
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      return -Pow2(10.0f * a) * Wave(a);
    case ease_out_elastic:
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      return Pow2(-10.0f * t) * Wave(t) + 1.0f;
    case ease_inout_elastic: {
      if (t == 0.0f) return 0.0f;
      if (u == 2.0f) return 1.0f;
      float w = u - 1.0f;
      if (u < 1.0f) return -0.5f * Pow2(10.0f * w) * Wave(w);
      return 0.5f * Pow2(-10.0f * w) * Wave(w) + 1.0f;
    }
    // An unknown number gives 0, so lerp stays at from.
    default: return 0.0f;
  }
}

float ease_function::lerp(std::int32_t number, float from, float to, float t) {
  // The clamp cuts off overshoot. ease_out_back at t = 0.5 samples about 1.088, so a blend from 10
  // to 20 gives 20, not 20.88.
  float c = std::clamp(sample(number, t), 0.0f, 1.0f);
  return from + (to - from) * c;
}

}  // namespace Tessaro::TrevikGame
