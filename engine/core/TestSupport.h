#pragma once
// Helpers for tests that drive the engine without the module API: reset the engine to a
// fresh state with one empty active scene, run frames with a fixed delta, collect log lines,
// and serve asset bytes from memory.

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
