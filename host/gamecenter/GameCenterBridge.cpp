#include "host/gamecenter/GameCenterBridge.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/host/HostExport.h"
#include "engine/routine/MainThread.h"
#include "host/HostBridgeAbi.h"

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
  static engine::Event<const std::string&, const std::string&> e;
  return e;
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
  if (!g_soundHandler.Connected()) g_soundHandler = NativeProtocolCallbackEvent().Connect(SoundSwitch);
  // The platform's web-address opener is the host's "openUrl"; its answer is not waited for.
  engine::Application::SetURLOpener([](const std::string& url) {
    NativeProtocol(kOpenUrlMethod, "OpenURL_" + std::to_string(++g_openUrlCalls), nlohmann::json{{"url", url}}.dump(),
                   "Bridge");
    return true;
  });
}

void GameCenterBridge::NativeProtocol(const std::string& method, const std::string& callback,
                                      const std::string& parameters, const std::string& /*from*/) {
  engine::Log::Info("[GameCenterBridge] Sending protocol to native: " + method + ", " + callback + ", " +
                    parameters);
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
    engine::MainThread::Post([m, p] {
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

}  // namespace Norbrix

TREVIK_BEFORE_SCENE_LOAD(NorbrixGameCenterBridgeInitialize, 0) { Norbrix::GameCenterBridge::Initialize(); }
