#include "host/gamecenter/GameCenterBridge.h"

#include <atomic>
#include <cstdint>
#include <charconv>
#include <string>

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
// a quit and the next start. Notices (host calls under a name no request was given) reach only
// the live run.
std::atomic<uint64_t> g_run{0};
uint64_t g_runs = 0;  // main thread

// Every request of the process goes to the host under a name of its own: the game's name, the
// mark and the request's number, counted from 1 for the whole process. Each game numbers its
// names from 1 with a counter of its own, so a game's name alone does not tell one game's (or
// one run's) request from another's; the host answers under the name it was given, and the
// answer reaches the game under the game's own name. A game session (from a game's load to its
// release, or to the module's quit) owns the numbers from its first one on: an answer under an
// earlier number is of a session that has ended and is dropped.
constexpr char kWireMark = '#';
std::atomic<uint64_t> g_requests{0};      // the last number given
std::atomic<uint64_t> g_sessionFrom{1};   // the live session's first number

std::string WireName(const std::string& callback, uint64_t number) {
  return callback + kWireMark + std::to_string(number);
}

// The request a host call answers: its number, and the game's own name in `own`; 0 for a name
// the module never gave (a notice).
uint64_t RequestOf(const std::string& wire, std::string& own) {
  const auto mark = wire.rfind(kWireMark);
  if (mark == std::string::npos || mark + 1 >= wire.size()) return 0;
  const char* first = wire.data() + mark + 1;
  const char* last = wire.data() + wire.size();
  if (*first == '0') return 0;
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc() || end != last || number > g_requests.load()) return 0;
  own = wire.substr(0, mark);
  return number;
}

bool SessionEnded(uint64_t request) { return request != 0 && request < g_sessionFrom.load(); }

// The live game session ends: no answer to a request made so far reaches a game.
void EndSession() { g_sessionFrom = g_requests.load() + 1; }

void Deliver(const std::string& name, const std::string& parameters, uint64_t request, uint64_t run) {
  if (g_run.load() != run) {
    engine::Log::Warning("[GameCenterBridge] Dropped call back " + name + ": it belongs to an earlier run");
    return;
  }
  if (SessionEnded(request)) {
    engine::Log::Warning("[GameCenterBridge] Dropped call back " + name + ": its game session has ended");
    return;
  }
  engine::Log::Info("[GameCenterBridge] Received call back " + name + " running in main thread");
  GameCenterBridge::NativeProtocolCallbackEvent().Raise(name, parameters);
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
  // A new run starts a new game session: answers to the requests made before it reach no game.
  EndSession();
  g_run = ++g_runs;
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
  // A request without a callback name awaits no answer.
  const std::string wire = callback.empty() ? callback : WireName(callback, ++g_requests);
  g_nativeProtocol(method.c_str(), wire.c_str(), parameters.c_str());
}

void GameCenterBridge::GameLoadFailed() { g_loadFailed(); }

void GameCenterBridge::OnGameRelease() {
  auto errors = OnGameReleaseEvent().RaiseCollect();
  // What the released game asked, its release handlers included, is not answered to the next.
  EndSession();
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
  std::string own;
  const uint64_t request = RequestOf(m, own);
  const std::string& name = request != 0 ? own : m;
  if (p.empty()) engine::Log::Warning("[GameCenterBridge] Callback " + name + " received empty params");
  if (SessionEnded(request)) {
    engine::Log::Warning("[GameCenterBridge] Dropped call back " + own + " (" + m + "): its game session has ended");
    return;
  }
  if (g_context.load()) {
    const uint64_t live = g_run.load();
    if (live == 0) {
      engine::Log::Warning("[GameCenterBridge] Dropped call back " + name + ": it arrived between runs");
      return;
    }
    engine::MainThread::Post([name, p, request, live] { Deliver(name, p, request, live); });
  } else {
    engine::Log::Info("[GameCenterBridge] Received call back " + name + " running in worker thread");
    NativeProtocolCallbackEvent().Raise(name, p);
  }
}

void GameCenterBridge::CallBackFunction(const char* text) {
  engine::Log::Info(std::string("CppLog: ") + (text ? text : ""));
}

void GameCenterBridge::ClearContext() { g_context = false; }

void GameCenterBridge::EndRun() {
  g_run = 0;
  EndSession();
}

std::string GameCenterBridge::OwnName(const std::string& wire) {
  std::string own;
  return RequestOf(wire, own) != 0 ? own : wire;
}

}  // namespace Norbrix

TREVIK_BEFORE_SCENE_LOAD(NorbrixGameCenterBridgeInitialize, 0) { Norbrix::GameCenterBridge::Initialize(); }

// The run ends: what the host answers from now on reaches no game.
TREVIK_ON_QUIT(NorbrixGameCenterBridgeQuit, 0) { Norbrix::GameCenterBridge::EndRun(); }
