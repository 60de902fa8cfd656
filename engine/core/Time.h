#pragma once
// Frame time. The player loop advances it once per frame from the delta the host (or a test)
// passes in; nothing reads the wall clock except UtcNow, whose clock is injectable.
//
// BeginFrame is the one door of a frame's delta. A delta that is negative or not finite (NaN,
// infinity) counts as no time. Real time (unscaledDeltaTime, unscaledTime,
// realtimeSinceStartup) moves by the whole delta, so waits, keep-alives and time-outs in real
// time see the time that passed while the app was away (up to kMaxRealFrameTime, beyond
// which a sum of seconds would no longer tell frames apart). Game time moves by at most
// kMaxFrameTime of it, times the time scale: the rest of a long frame (the app in the
// background, a debugger stop) is dropped, as fixed steps beyond their limit are, so a battle
// or an animation takes up where it stood instead of jumping or catching up.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  // The most game time (before the time scale) one frame moves by.
  static constexpr double kMaxFrameTime = 1.0 / 3.0;
  // The most real time one frame moves by: a century.
  static constexpr double kMaxRealFrameTime = 100 * 365.25 * 86400;

  static double deltaTime();          // this frame's game time: at most kMaxFrameTime, scaled
  // A running average of the scaled delta: each frame moves it a fifth of the way to the
  // frame's delta, starting at the first frame's. Frames of one length keep it at that length.
  static double smoothDeltaTime();
  static double unscaledDeltaTime();  // this frame's real time: the delta as passed in
  static double time();               // scaled time since start
  static double unscaledTime();
  static double realtimeSinceStartup();  // sum of unscaled deltas
  static double timeSinceLevelLoad();    // scaled time since the active scene loaded
  static int64_t frameCount();
  static double timeScale();
  // Not below 0; a scale that is not finite is refused (the scale stays).
  static void SetTimeScale(double scale);
  static double fixedDeltaTime();
  static void SetFixedDeltaTime(double step);

  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static std::chrono::system_clock::time_point UtcNow();
  static void SetUtcClock(Clock clock);  // empty restores the system clock

  // Player-loop side.
  static void BeginFrame(double delta);
  static void MarkLevelLoaded();
  static void Reset();
};

// The clock of something that happens every `interval` seconds of frame time (a re-arm, a
// tick, a fixed step): Advance adds a frame's delta and answers how many intervals ended in
// it, at most `most`. What a longer frame would owe beyond that is dropped but for the part of
// an interval, so after each frame the clock holds less than one interval (a billionth of a
// second short of it counts as the whole: sums of frame deltas round) and its double never
// grows so large that taking an interval from it leaves it as it was. This is the one way the
// module catches up on intervals; scripts/tests/catch_up_test.sh finds any other.
// A frame whose delta is not finite or not above 0 ends nothing and adds nothing. An interval
// that is not above 0 ends `most` in every frame that has time; one that is infinite or not a
// number ends none. A clock may start with time on it (a first interval that ends sooner).
// `most` is a small bound (the loop over it is the caller's work for one frame).
//
//   engine::IntervalClock rearm;
//   for (int n = rearm.Advance(Time::deltaTime(), 0.5, 1); n > 0; --n) Rearm();
class IntervalClock {
 public:
  IntervalClock() = default;
  explicit IntervalClock(double elapsed);
  int Advance(double delta, double interval, int most);
  double elapsed() const { return elapsed_; }
  void Reset() { elapsed_ = 0; }

 private:
  double elapsed_ = 0;
};

}  // namespace engine
