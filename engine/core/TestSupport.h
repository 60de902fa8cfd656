#pragma once
// Helpers for tests that drive the engine without the module API: reset the engine to a
// fresh state with one empty active scene, run frames with a fixed delta, wait for an event
// that takes real time, collect log lines, and serve asset bytes from memory.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Unhandled.h"

namespace engine::test {

inline void ResetEngine() {
  World::DestroyAll();
  Scheduler::DestroyAllFrames();
  MainThread::Clear();
  MainThread::SetMainThread(std::this_thread::get_id());
  Time::Reset();
  // The wait lists count frames from the reset clock too, so a wait begun before the first
  // frame of a test resumes in that frame.
  Scheduler::SetClock(0, 0, 0);
  Time::SetTimeScale(1.0);
  PlayerLoop::Reset();
  Settings::Reset();
  Layers::Reset();
  SetUnhandledHandler([](std::exception_ptr e, std::string_view where) {
    Log::Write(LogType::Exception, std::string(where) + ": " + DescribeException(e));
  });
  World::SetActiveScene(World::CreateScene("Test"));
}

inline void RunFrames(int count, double delta = 1.0 / 30.0) {
  for (int i = 0; i < count; ++i) PlayerLoop::RunFrame(delta);
}

// One frame in which game time and real time both move by `seconds`, however long: a test's
// skip over a stretch of time at once. A host's frame brings at most Time::kMaxFrameTime of
// game time, so the time scale makes up the rest for that frame (and is put back after it).
inline void RunLongFrame(double seconds) {
  const double scale = Time::timeScale();
  if (seconds > Time::kMaxFrameTime) Time::SetTimeScale(scale * seconds / Time::kMaxFrameTime);
  PlayerLoop::RunFrame(seconds);
  Time::SetTimeScale(scale);
}
inline void RunLongFrames(int count, double seconds) {
  for (int i = 0; i < count; ++i) RunLongFrame(seconds);
}

// --- Waiting for an event that takes real time: a peer's line or answer, a connection, a
// download, a decode on another thread. A test waits for the event itself, never for a count
// of frames or a stretch of time, which a busy machine or a sanitizer build outlasts. The
// deadline only ends a wait for an event that never comes, so that the test fails instead of
// hanging: far beyond what the event takes on any machine.
inline constexpr std::chrono::seconds kEventDeadline{30};
// Waits longer than one event's, each named for why it is longer, in multiples of the one
// deadline so that all of them stretch together:
// - many events in a row, any of which may take a share of the one deadline (refusals one
//   after another, large pictures decoded in a sanitizer build, hundreds of answers);
inline constexpr std::chrono::seconds kManyEventsDeadline = 2 * kEventDeadline;
// - a whole course of play frame by frame (a battle to its end), or a child program's run;
inline constexpr std::chrono::seconds kCourseDeadline = 6 * kEventDeadline;
// - a result that must come before a time-out of the code under test would give one: the wait
//   ends at four fifths of that time-out, so that a result the time-out gave fails it.
constexpr std::chrono::milliseconds BeforeTimeOut(std::chrono::milliseconds timeOut) { return timeOut * 4 / 5; }

// The longest rest between two steps of a wait; work handed to the main thread ends it at once.
inline constexpr std::chrono::milliseconds kEventPause{2};

// Until `holds`: true once it holds, false when `limit` of real time has passed without it.
// While it does not hold, `step` runs (what the game needs to get there: a frame of the
// test's own kind, the peers it answers; nothing where other threads make it hold), then the
// thread rests for at most kEventPause. `holds` is asked once before each step, so no step
// runs once it holds; a wait whose steps come first asks for them in `holds`.
inline bool WaitUntil(const std::function<bool()>& holds, const std::function<void()>& step = {},
                      std::chrono::milliseconds limit = kEventDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (step) step();
    // Work handed over that no step takes in would end every rest at once: then a plain rest.
    if (MainThread::Pending() == 0) {
      MainThread::WaitForWork(kEventPause);
    } else {
      std::this_thread::sleep_for(kEventPause);
    }
  }
  return true;
}

// Frames of `delta` seconds until `holds` (a wait as above whose step is one frame).
inline bool FramesUntil(const std::function<bool()>& holds, double delta = 1.0 / 30.0,
                        std::chrono::milliseconds limit = kEventDeadline) {
  return WaitUntil(holds, [delta] { PlayerLoop::RunFrame(delta); }, limit);
}

// The seconds of real time since the last call (since it was made, at the first): the delta
// of frames that go as a device's do, for a game that times itself against a server's clock.
class RealTimeDelta {
 public:
  double operator()() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Ends the process with std::exit(0) once a thread of its own has begun calling `call` over
// and over, as a host's thread or a network thread goes on through the process's end: it is
// never stopped. For a death test of a door that other threads call.
[[noreturn]] inline void ExitWhileAThreadCalls(void (*call)()) {
  static std::atomic<int> calls{0};
  static std::atomic<void (*)()> door{nullptr};
  door = call;
  std::thread([] {
    for (;;) {
      door.load()();
      calls.fetch_add(1, std::memory_order_release);
    }
  }).detach();
  while (calls.load(std::memory_order_acquire) < 100) std::this_thread::yield();  // it is under way
  std::exit(0);
}

// Collects the log lines of every thread raised while it lives (and keeps them off stderr).
class LogCapture {
 public:
  struct Line {
    std::string text;
    std::string stackTrace;
    LogType type;
  };
  LogCapture() : wasOn_(Log::StderrSink()) {
    Log::SetStderrSink(false);
    conn_ = Log::messageReceivedThreaded().Connect(
        [this](const std::string& t, const std::string& s, LogType type) {
          std::lock_guard lock(mutex_);
          lines.push_back({t, s, type});
        });
  }
  ~LogCapture() { Log::SetStderrSink(wasOn_); }
  size_t Count(LogType type) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& l : lines) n += l.type == type ? 1 : 0;
    return n;
  }
  bool Contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  // Lines holding the fragment.
  size_t CountContaining(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& l : lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  // A copy of the texts so far (lines may still arrive from other threads).
  std::vector<std::string> Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.text);
    return out;
  }
  std::vector<Line> lines;

 private:
  bool wasOn_;
  mutable std::mutex mutex_;
  Connection conn_;
};

// Asset bytes by key, from memory (install with Assets::SetSource); counts its reads.
class MemorySource : public AssetSource {
 public:
  std::map<std::string, std::string> files;
  int reads = 0;
  Bytes Read(const std::string& key) override {
    ++reads;
    auto it = files.find(key);
    if (it == files.end()) throw std::runtime_error("no asset '" + key + "' in the test source");
    return Bytes(it->second.begin(), it->second.end());
  }
};

}  // namespace engine::test
