#pragma once
// Frame time. The player loop advances it once per frame from the delta the host (or a test)
// passes in; nothing reads the wall clock except UtcNow, whose clock is injectable.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  static double deltaTime();          // scaled delta of this frame
  // A running average of the scaled delta: each frame moves it a fifth of the way to the
  // frame's delta, starting at the first frame's. Frames of one length keep it at that length.
  static double smoothDeltaTime();
  static double unscaledDeltaTime();  // delta as passed in
  static double time();               // scaled time since start
  static double unscaledTime();
  static double realtimeSinceStartup();  // sum of unscaled deltas
  static double timeSinceLevelLoad();    // scaled time since the active scene loaded
  static int64_t frameCount();
  static double timeScale();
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

}  // namespace engine
