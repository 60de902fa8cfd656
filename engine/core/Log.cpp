#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/routine/MainThread.h"
#include "engine/routine/ProcessWide.h"
#include "engine/routine/Unhandled.h"

namespace engine {
namespace {
std::atomic<bool> g_stderr{true};
// Lines of every thread go to stderr one at a time, also while the process ends.
struct StderrLock {
  std::mutex mutex;
};
// A listener that logs must not feed itself: lines logged from inside a listener reach the
// sink only.
thread_local int t_depth = 0;
}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

namespace {
// The listeners, which lines from any thread reach, also while the process ends: never
// destroyed. From the end on (what the world still holds when the process ends without the
// module's quit is destroyed then, and may log) a line reaches the sink only: the listeners'
// owners may be gone.
struct Listeners {
  Event<const std::string&, const std::string&, LogType> main;
  Event<const std::string&, const std::string&, LogType> threaded;
};
using SharedListeners = ProcessWide<Listeners>;
}  // namespace

Event<const std::string&, const std::string&, LogType>& Log::messageReceived() {
  return SharedListeners::Instance().main;
}
Event<const std::string&, const std::string&, LogType>& Log::messageReceivedThreaded() {
  return SharedListeners::Instance().threaded;
}

void Log::SetStderrSink(bool enabled) { g_stderr = enabled; }
bool Log::StderrSink() { return g_stderr; }

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  std::string text(message);
  std::string trace(stackTrace);
  if (g_stderr) {
    std::lock_guard lock(ProcessWide<StderrLock>::Instance().mutex);
    const char* tag = type == LogType::Log ? "" : LogTypeName(type);
    if (*tag) {
      std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (!trace.empty()) std::fprintf(stderr, "%s\n", trace.c_str());
  }
  if (t_depth > 0) return;
  if (SharedListeners::Ended()) return;  // the process's end has begun: the sink only
  Listeners* listeners = &SharedListeners::Instance();
  ++t_depth;
  listeners->threaded.Raise(text, trace, type);
  if (MainThread::IsMainThread()) listeners->main.Raise(text, trace, type);
  --t_depth;
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }

void Log::Exception(const std::exception& error, std::string_view stackTrace) {
  Write(LogType::Exception, error.what(), stackTrace);
}
void Log::Exception(std::exception_ptr error, std::string_view stackTrace) {
  Write(LogType::Exception, DescribeException(error), stackTrace);
}

namespace detail {
void ReportHandlerException(std::exception_ptr error) {
  Log::Exception(error);
}
}  // namespace detail

}  // namespace engine
