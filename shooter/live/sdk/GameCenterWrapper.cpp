/*
 * Routes calls to the host and its answers through one process-wide table of callbacks keyed by
 * name. NativeProtocol stores a callback under a fresh name and gives that name to the bridge; the
 * bridge's callback event brings it back with the answer, and the dispatcher looks it up and runs
 * it. Register puts notices into the same table under fixed names. Both hook the bridge when
 * needed, so after UnInit the next call hooks it again.
 */
#include "shooter/live/sdk/GameCenterWrapper.h"

#include <exception>
#include <typeinfo>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/live/XGameLauncher.h"

namespace XGame {
namespace {

struct State {
  bool init = false;
  // Raised before each use and not reset by UnInit, so a late answer to a call made before a
  // release cannot match the callback of a newer call.
  std::int32_t callbackID = 50188;
  std::map<std::string, SdkCallback> callbacks;
  engine::Connection callbackEvent;
  engine::Connection releaseEvent;
};

State& s() {
  static State st;
  return st;
}

}  // namespace

bool GameCenterWrapper::init() { return s().init; }
std::int32_t GameCenterWrapper::m_callbackID() { return s().callbackID; }
const std::map<std::string, SdkCallback>& GameCenterWrapper::m_callbackMap() { return s().callbacks; }

void GameCenterWrapper::Init() {
  // Each send and each registration comes through here; the flag keeps them from connecting the
  // handlers a second time, which would deliver every answer twice.
  if (s().init) return;
  s().callbackEvent = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [](const std::string& method, const std::string& parameters) {
        GameCenterBridge_NativeProtocolCallbackEvent(method, parameters);
      });
  s().releaseEvent = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([] { GameCenterBridge_OnGameReleaseEvent(); });
  s().init = true;
}

void GameCenterWrapper::NativeProtocol(const std::string& method, const std::string& parameters, SdkCallback callback) {
  Init();
  const std::string name = "Callback_" + std::to_string(++s().callbackID);
  // Stored before the bridge is called, so an answer that arrives during that call already finds
  // its callback.
  s().callbacks[name] = std::move(callback);
  Norbrix::GameCenterBridge::NativeProtocol(method, name, parameters, "Bridge");
}

void GameCenterWrapper::Register(const std::string& method, SdkCallback callback) {
  Init();
  // A later registration replaces the earlier one. The name must not start with "Callback", or the
  // dispatcher removes it after its first delivery.
  s().callbacks[method] = std::move(callback);
}

void GameCenterWrapper::GameCenterBridge_NativeProtocolCallbackEvent(const std::string& method,
                                                                     const std::string& parameters) {
  engine::Log::Info(engine::text::Format("<sdk> GameCenterBridge_NativeProtocolCallbackEvent call {0}", method));
  const auto it = s().callbacks.find(method);
  if (it == s().callbacks.end()) {
    engine::Log::Warning(engine::text::Format("<sdk> Native Protocol callback don't find {0}", method));
    return;
  }
  // A copy: the callback may send, register or release, which changes the map.
  const SdkCallback callback = it->second;
  try {
    // An empty callback is allowed: the answer is ignored and its entry still removed. The removal
    // goes by name, not by iterator, because the callback may have emptied the map through a
    // release.
    if (callback) callback(parameters);
  } catch (const std::exception& e) {
    engine::Log::Error(engine::text::Format("<sdk>Native Protocol callback error : {0}", e.what()));
    return;
  } catch (...) {
    engine::Log::Error("<sdk>Native Protocol callback error : unknown exception");
    return;
  }
  // Answers are delivered once; notices stay.
  if (method.starts_with("Callback")) s().callbacks.erase(method);
}

void GameCenterWrapper::GameCenterBridge_OnGameReleaseEvent() {
  engine::Log::Warning("[Korvant] GameCenterWrapper OnGameReleaseEvent");
  UnInit();
}

void GameCenterWrapper::UnInit() {
  s().callbackEvent.Disconnect();
  s().releaseEvent.Disconnect();
  // Cleared before the steps that may throw, so the bridge can be hooked again even if the release
  // of the game fails.
  s().init = false;
  try {
    s().callbacks.clear();
    XGameLauncher::ReleaseGame();
  } catch (const std::exception& e) {
    // The exception carries no stack; its type stands in for it.
    engine::Log::Error(engine::text::Format("release world err {0} [stack] {1}", e.what(), typeid(e).name()));
  } catch (...) {
    engine::Log::Error("release world err unknown exception [stack] ");
  }
}

}  // namespace XGame
