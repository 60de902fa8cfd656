#include "ludo/shell/GameCenterWrapper.h"

#include <exception>
#include <string_view>

#include "host/gamecenter/GameCenterBridge.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/console.h"
#include "ludo/toolkit/timer.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/SdkManager.h"

namespace Tessaro::TrevikGame {

namespace {

struct State {
  std::map<std::string, GameCenterWrapper::AnswerHandler> callbackDic;
  // Callback names of the calls relayed for the proxy's client that the host has not answered
  // yet, with how many are pending under each: their answers belong to the client alone.
  std::map<std::string, int> relayed;
  bool proxyServer = false;  // proxy mode runs as the server
  engine::Connection callback;
  engine::Connection release;
};

State& s() {
  static State st;
  return st;
}

constexpr std::string_view kNotices[] = {
    GameDef::SDK_EVENTS::SDK_BALANCECHANGE, GameDef::SDK_EVENTS::SDK_GAMEMICSTATUS,
    GameDef::SDK_EVENTS::SDK_GAMECHAT,      GameDef::SDK_EVENTS::SDK_MATCHPROGRESS,
    GameDef::SDK_EVENTS::SDK_WEBVIEWCLOSE,  GameDef::SDK_EVENTS::SDK_GAMEINVITE,
    GameDef::SDK_EVENTS::SDK_UNREADBADGE,   GameDef::SDK_EVENTS::SDK_SHOWMESSAGE,
};

// The first `count` - 1 fields of a relay message and the rest as the last one; fewer when
// the message has fewer separators.
std::vector<std::string> RelayFields(const std::string& message, std::size_t count) {
  const std::string_view sep = GameCenterWrapper::kProxySeparator;
  std::vector<std::string> fields;
  std::size_t from = 0;
  while (fields.size() + 1 < count) {
    const std::size_t at = message.find(sep, from);
    if (at == std::string::npos) break;
    fields.push_back(message.substr(from, at - from));
    from = at + sep.size();
  }
  fields.push_back(message.substr(from));
  return fields;
}

}  // namespace

engine::Event<const std::string&, const std::string&, const std::string&>& GameCenterWrapper::NativeProtocolCallEvent() {
  static engine::Event<const std::string&, const std::string&, const std::string&> e;
  return e;
}

engine::Event<const std::string&, const std::string&>& GameCenterWrapper::NativeProtocolCallbackEvent() {
  static engine::Event<const std::string&, const std::string&> e;
  return e;
}

engine::Event<>& GameCenterWrapper::OnGameReleaseEvent() {
  static engine::Event<> e;
  return e;
}

void GameCenterWrapper::Init() {
  if (init) return;
  s().callback = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [](const std::string& method, const std::string& params) { OnCallback(method, params); });
  s().release = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([] { OnRelease(); });
  init = true;
}

void GameCenterWrapper::UnInit() {
  Logger::info("GameCenterWrapper UnInit");
  s().callback.Disconnect();
  s().release.Disconnect();
  s().callbackDic.clear();
  s().relayed.clear();
  init = false;
  isGameRuning = false;
}

void GameCenterWrapper::NativeProtocol(const std::string& method, const std::string& parameters,
                                       AnswerHandler callbackFunc) {
  Init();
  // A number whose name a relayed call awaits is passed over: its answer is the client's.
  std::string name;
  do {
    ++nCallbackID;
    name = "Callback_" + std::to_string(nCallbackID);
  } while (s().relayed.count(name) != 0);
  s().callbackDic[name] = std::move(callbackFunc);
  // The device that runs the proxy's server still asks its own host directly.
  if (bUseProxy && !s().proxyServer && proxySend) {
    const std::string sep = kProxySeparator;
    proxySend(false, method + sep + name + sep + parameters);
    return;
  }
  Norbrix::GameCenterBridge::NativeProtocol(method, name, parameters, "Bridge");
}

void GameCenterWrapper::UseProxy(bool isServer) {
  if (!proxyStart || !proxySend) {
    console::error(std::string("GameCenterWrapper UseProxy: this build has no bridge proxy"));
    return;
  }
  bUseProxy = true;
  s().proxyServer = isServer;
  if (isServer) {
    Init();
    proxyStart(true, [](const std::string& message) { OnProxyServerMessage(message); });
  } else {
    proxyStart(false, [](const std::string& message) { OnProxyClientMessage(message); });
  }
}

void GameCenterWrapper::StopProxy() {
  bUseProxy = false;
  s().proxyServer = false;
  s().relayed.clear();
}

void GameCenterWrapper::OnProxyServerMessage(const std::string& message) {
  const std::vector<std::string> parts = RelayFields(message, 3);
  if (parts.size() < 3) {
    console::error("ProtoServer_OnMessage Error " + message);
    return;
  }
  // The host answers under the client's name: one of this device's own pending requests by
  // that name could not be told from it, so such a call is not relayed.
  if (s().callbackDic.count(parts[1]) != 0) {
    console::error("ProtoServer_OnMessage " + parts[1] + " is pending on this device; the relayed " + parts[0] +
                   " is dropped");
    return;
  }
  ++s().relayed[parts[1]];
  NativeProtocolCallEvent().Raise(parts[0], parts[1], parts[2]);
  Norbrix::GameCenterBridge::NativeProtocol(parts[0], parts[1], parts[2], "Bridge");
}

void GameCenterWrapper::OnProxyClientMessage(const std::string& message) {
  const std::vector<std::string> parts = RelayFields(message, 2);
  if (parts.size() < 2) {
    console::error("ProtoClient_OnMessage Error " + message);
    return;
  }
  NativeProtocolCallbackEvent().Raise(parts[0], parts[1]);
  auto it = s().callbackDic.find(parts[0]);
  if (it == s().callbackDic.end()) return;
  AnswerHandler handler = std::move(it->second);
  s().callbackDic.erase(it);
  JsonValue answer;
  try {
    answer = JsonValue::parse(parts[1]);
  } catch (const std::exception& e) {
    console::error("ProtoClient_OnMessage " + parts[0] + " answer is not JSON: " + e.what());
    return;
  }
  if (handler) handler(answer);
}

std::vector<std::string> GameCenterWrapper::pendingCallbacks() {
  std::vector<std::string> names;
  for (const auto& [name, handler] : s().callbackDic) names.push_back(name);
  return names;
}

bool GameCenterWrapper::AcceptNativeProtocol(const std::string& method, const std::string& params) {
  bool notice = false;
  for (std::string_view n : kNotices) notice = notice || n == method;
  if (!notice) return false;
  if (method == GameDef::SDK_EVENTS::SDK_WEBVIEWCLOSE && cfg::isPlatTrelk &&
      (!Manager::current() || Manager::current()->getSceneName().empty())) {
    SdkManager::getInstance()->request("quit", JsonValue(), nullptr);
    return true;
  }
  timer::setTimeout([method, params](float) { cc::director::emit(method, params); }, 1);
  return true;
}

void GameCenterWrapper::OnCallback(const std::string& method, const std::string& params) {
  try {
    Logger::info("GameCenterWrapper NativeProtocolCallbackEvent method:" + method + ",_parms:" + params);
    // The proxy's client hears every host callback, notices included.
    if (bUseProxy && s().proxyServer && proxySend) proxySend(true, method + kProxySeparator + params);
    if (AcceptNativeProtocol(method, params)) return;
    NativeProtocolCallbackEvent().Raise(method, params);
    // The answer to a relayed call went to the client above; it answers nothing here.
    if (auto relay = s().relayed.find(method); relay != s().relayed.end()) {
      if (--relay->second == 0) s().relayed.erase(relay);
      return;
    }
    auto it = s().callbackDic.find(method);
    if (it == s().callbackDic.end()) return;
    AnswerHandler handler = std::move(it->second);
    s().callbackDic.erase(it);
    timer::setTimeout(
        [handler, params](float) {
          JsonValue answer = JsonValue::parse(params);
          if (handler) handler(answer);
        },
        1);
  } catch (const std::exception& e) {
    console::error(std::string("GameCenterWrapper callback ") + method + " failed: " + e.what());
  }
}

void GameCenterWrapper::OnRelease() {
  Logger::info("GameCenterWrapper OnGameReleaseEvent");
  OnGameReleaseEvent().Raise();
  // The module's teardown unsubscribes first; without one the wrapper does it itself.
  if (onRelease) {
    onRelease();
  } else {
    UnInit();
  }
}

}  // namespace Tessaro::TrevikGame
