/*
 * Keeps one set of frame counters that BeginFrame moves forward once per frame and the static
 * getters read back. BeginFrame first cleans the delta, then derives real time from it, and game
 * time from its capped and scaled part. MarkLevelLoaded stores the current game time as the zero
 * point of timeSinceLevelLoad. IntervalClock stands apart from these counters and keeps only its
 * own elapsed seconds.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct State {
  double delta = 0, smoothDelta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, levelLoadTime = 0;
  int64_t frame = 0;
  double scale = 1.0, fixedStep = 0.02;
  Time::Clock clock;
};
State& s() {
  static State st;
  return st;
}
}  // namespace

double Time::deltaTime() { return s().delta; }
double Time::smoothDeltaTime() { return s().smoothDelta; }
double Time::unscaledDeltaTime() { return s().unscaledDelta; }
double Time::time() { return s().time; }
double Time::unscaledTime() { return s().unscaledTime; }
double Time::realtimeSinceStartup() { return s().unscaledTime; }
double Time::timeSinceLevelLoad() { return s().time - s().levelLoadTime; }
int64_t Time::frameCount() { return s().frame; }
double Time::timeScale() { return s().scale; }
void Time::SetTimeScale(double scale) {
  if (std::isfinite(scale)) s().scale = std::max(0.0, scale);
}
double Time::fixedDeltaTime() { return s().fixedStep; }
void Time::SetFixedDeltaTime(double step) {
  if (step > 0) s().fixedStep = step;
}

std::chrono::system_clock::time_point Time::UtcNow() {
  return s().clock ? s().clock() : std::chrono::system_clock::now();
}
void Time::SetUtcClock(Clock clock) { s().clock = std::move(clock); }

void Time::BeginFrame(double delta) {
  auto& st = s();
  if (!std::isfinite(delta) || delta < 0) delta = 0;  // no time
  delta = std::min(delta, kMaxRealFrameTime);
  st.unscaledDelta = delta;
  st.delta = std::min(delta, kMaxFrameTime) * st.scale;
  // Read before the frame count goes up, so the first frame sets the average itself. From 0.02, a
  // frame of 0.03 then gives 0.022.
  st.smoothDelta = st.frame == 0 ? st.delta : st.smoothDelta + (st.delta - st.smoothDelta) * 0.2;
  st.unscaledTime += delta;
  st.time += st.delta;
  ++st.frame;
}

IntervalClock::IntervalClock(double elapsed) : elapsed_(std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0) {}

int IntervalClock::Advance(double delta, double interval, int most) {
  if (!std::isfinite(delta) || delta <= 0) return 0;
  if (std::isnan(interval) || std::isinf(interval) || most <= 0) {
    elapsed_ = 0;
    return 0;
  }
  if (interval <= 0) {
    elapsed_ = 0;
    return most;
  }
  constexpr double kRounding = 1e-9;
  elapsed_ += delta;
  int ended = 0;
  while (elapsed_ + kRounding >= interval) {
    if (ended == most) {
      // With interval 0.5 and most 2, a clock at 1.7 ends two intervals, holds 0.7 and keeps 0.2
      // here.
      elapsed_ = std::fmod(elapsed_, interval);
      if (!(elapsed_ >= 0 && elapsed_ + kRounding < interval)) elapsed_ = 0;  // a sum past the range
      break;
    }
    elapsed_ -= interval;
    ++ended;
  }
  // An interval ended within the rounding allowance leaves a tiny negative rest.
  if (elapsed_ < 0) elapsed_ = 0;
  return ended;
}

void Time::MarkLevelLoaded() { s().levelLoadTime = s().time; }

void Time::Reset() {
  // An injected clock outlives the reset; scale and fixed step return to their defaults.
  auto clock = std::move(s().clock);
  s() = State{};
  s().clock = std::move(clock);
}

}  // namespace engine
