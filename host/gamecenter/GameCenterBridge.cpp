#include "host/gamecenter/GameCenterBridge.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/host/HostExport.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/ProcessWide.h"
#include "host/HostBridgeAbi.h"
#include "engine/core/Json.h"

namespace Norbrix {
namespace {

engine::HostFunction<void(NativeProtocolCallback)> g_register{GameCenterBridge::kLibrary,
                                                               "RegisterNativeProtocolCallback"};
engine::HostFunction<void(DebugFunction)> g_setDebug{GameCenterBridge::kLibrary, "SetDebugFunction"};
engine::HostFunction<void(const char*, const char*, const char*)> g_nativeProtocol{GameCenterBridge::kLibrary,
                                                                                  "NativeProtocol"};
engine::HostFunction<void()> g_loadFailed{GameCenterBridge::kLibrary, "GameLoadFailed"};

// The saved main-thread context: set by Initialize, read from host threads.
std::atomic<bool> g_context{false};

// Runs of the module in this process, counted from 1 by Initialize; the live one, or 0 between
// a quit and the next start. Every answer belongs to the run that asked for it: games number
// their callback names anew in each run, so a name alone does not tell one run's answer from
// another's.
std::atomic<uint64_t> g_run{0};
uint64_t g_runs = 0;  // main thread

// The requests that wait for their answer: for each callback name, the runs that asked under
// it, oldest first (the host answers one name in the order it was asked). Kept for the last two
// runs and up to kMaxWaiting names; a request beyond them is answered as a notice is, to the
// live run.
constexpr size_t kMaxWaiting = 4096;
struct Waiting {
  std::mutex mutex;
  std::map<std::string, std::deque<uint64_t>> runs;
  std::map<uint64_t, std::chrono::steady_clock::time_point> ended;  // the runs that ended, when
};
Waiting& waiting() { return engine::ProcessWide<Waiting>::Instance(); }  // host threads answer to the end

// At a run's start: the requests of the runs before the last are given up, and the last run's
// too when it did not end with a quit (its answers could not be told from the new run's).
void DropRunsBefore(uint64_t run) {
  auto& w = waiting();
  std::lock_guard lock(w.mutex);
  w.ended.erase(w.ended.begin(), w.ended.lower_bound(run));
  if (!w.ended.count(run)) ++run;
  for (auto it = w.runs.begin(); it != w.runs.end();) {
    auto& asked = it->second;
    while (!asked.empty() && asked.front() < run) asked.pop_front();
    it = asked.empty() ? w.runs.erase(it) : std::next(it);
  }
}

// The run whose request this answer is; 0 for a name no run is waiting for (a notice).
uint64_t TakeAskingRun(const std::string& callback) {
  auto& w = waiting();
  std::lock_guard lock(w.mutex);
  auto it = w.runs.find(callback);
  if (it == w.runs.end()) return 0;
  // Requests of a run that ended longer ago than the window are given up.
  const auto now = std::chrono::steady_clock::now();
  while (!it->second.empty()) {
    const auto end = w.ended.find(it->second.front());
    if (end == w.ended.end() || now - end->second <= GameCenterBridge::lateAnswerWindow) break;
    engine::Log::Warning("[GameCenterBridge] Gave up the call back " + callback + " of an earlier run: no answer came");
    it->second.pop_front();
  }
  if (it->second.empty()) {
    w.runs.erase(it);
    return 0;
  }
  uint64_t run = it->second.front();
  it->second.pop_front();
  if (it->second.empty()) w.runs.erase(it);
  return run;
}
engine::Connection g_soundHandler;
int g_openUrlCalls = 0;

extern "C" void NativeProtocolCallbackTrampoline(const char* method, const char* parameters) {
  GameCenterBridge::OnNativeProtocolCallback(method, parameters);
}
extern "C" void DebugTrampoline(const char* text) { GameCenterBridge::CallBackFunction(text); }

void SoundSwitch(const std::string& method, const std::string& parameters) {
  if (method != "_SetSound") return;
  auto& audio = engine::Settings::audio();
  if (parameters == "off") {
    audio.volume = 0.0f;
    audio.pause = true;
  } else if (parameters == "on") {
    audio.volume = 1.0f;
    audio.pause = false;
  }
}

}  // namespace

engine::Event<const std::string&, const std::string&>& GameCenterBridge::NativeProtocolCallbackEvent() {
  // Raised on a host's thread before a context is saved, also while the process ends.
  struct Callbacks {
    engine::Event<const std::string&, const std::string&> event;
  };
  return engine::ProcessWide<Callbacks>::Instance().event;
}

engine::Event<>& GameCenterBridge::OnGameReleaseEvent() {
  static engine::Event<> e;
  return e;
}

void GameCenterBridge::Initialize() {
  engine::Log::Info("GameCenterBridge.Initialize");
  g_register(&NativeProtocolCallbackTrampoline);
  g_setDebug(&DebugTrampoline);
  g_context = true;
  const uint64_t run = ++g_runs;
  // Answers still awaited by the run before, when it ended with a quit, are told from this
  // run's; older ones are given up.
  DropRunsBefore(run - 1);
  g_run = run;
  if (!g_soundHandler.Connected()) g_soundHandler = NativeProtocolCallbackEvent().Connect(SoundSwitch);
  // The platform's web-address opener is the host's "openUrl"; its answer is not waited for.
  engine::Application::SetURLOpener([](const std::string& url) {
    NativeProtocol(kOpenUrlMethod, "OpenURL_" + std::to_string(++g_openUrlCalls), engine::WriteJson(nlohmann::json{{"url", url}}),
                   "Bridge");
    return true;
  });
}

void GameCenterBridge::NativeProtocol(const std::string& method, const std::string& callback,
                                      const std::string& parameters, const std::string& /*from*/) {
  engine::Log::Info("[GameCenterBridge] Sending protocol to native: " + method + ", " + callback + ", " +
                    parameters);
  // Noted before the call: the host may answer inside it.
  if (const uint64_t run = g_run.load(); run != 0 && !callback.empty()) {
    auto& w = waiting();
    std::lock_guard lock(w.mutex);
    auto found = w.runs.find(callback);
    if (found != w.runs.end()) {
      found->second.push_back(run);
    } else if (w.runs.size() < kMaxWaiting) {
      w.runs[callback].push_back(run);
    }
  }
  g_nativeProtocol(method.c_str(), callback.c_str(), parameters.c_str());
}

void GameCenterBridge::GameLoadFailed() { g_loadFailed(); }

void GameCenterBridge::OnGameRelease() {
  auto errors = OnGameReleaseEvent().RaiseCollect();
  if (errors.empty()) return;
  for (size_t i = 1; i < errors.size(); ++i) engine::Log::Exception(errors[i]);
  std::rethrow_exception(errors.front());
}

void GameCenterBridge::OnNativeProtocolCallback(const char* method, const char* parameters) {
  if (!method || !*method) {
    engine::Log::Error("[GameCenterBridge] callback received empty method");
    return;
  }
  std::string m(method);
  std::string p(parameters ? parameters : "");
  if (p.empty()) engine::Log::Warning("[GameCenterBridge] Callback " + m + " received empty params");
  if (g_context.load()) {
    const uint64_t asked = TakeAskingRun(m);
    const uint64_t live = g_run.load();
    if (live == 0 || (asked != 0 && asked != live)) {
      engine::Log::Warning("[GameCenterBridge] Dropped call back " + m + ": it belongs to an earlier run");
      return;
    }
    engine::MainThread::Post([m, p, live] {
      if (g_run.load() != live) {
        engine::Log::Warning("[GameCenterBridge] Dropped call back " + m + ": it belongs to an earlier run");
        return;
      }
      engine::Log::Info("[GameCenterBridge] Received call back " + m + " running in main thread");
      NativeProtocolCallbackEvent().Raise(m, p);
    });
  } else {
    engine::Log::Info("[GameCenterBridge] Received call back " + m + " running in worker thread");
    NativeProtocolCallbackEvent().Raise(m, p);
  }
}

void GameCenterBridge::CallBackFunction(const char* text) {
  engine::Log::Info(std::string("CppLog: ") + (text ? text : ""));
}

void GameCenterBridge::ClearContext() { g_context = false; }

std::chrono::milliseconds GameCenterBridge::lateAnswerWindow{10000};

void GameCenterBridge::EndRun() {
  if (const uint64_t run = g_run.exchange(0); run != 0) {
    auto& w = waiting();
    std::lock_guard lock(w.mutex);
    w.ended[run] = std::chrono::steady_clock::now();
  }
}

}  // namespace Norbrix

TREVIK_BEFORE_SCENE_LOAD(NorbrixGameCenterBridgeInitialize, 0) { Norbrix::GameCenterBridge::Initialize(); }

// The run ends: what the host answers from now on reaches no game.
TREVIK_ON_QUIT(NorbrixGameCenterBridgeQuit, 0) { Norbrix::GameCenterBridge::EndRun(); }
