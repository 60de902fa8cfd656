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

}  // namespace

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
  init = false;
  isGameRuning = false;
}

void GameCenterWrapper::NativeProtocol(const std::string& method, const std::string& parameters,
                                       AnswerHandler callbackFunc) {
  Init();
  ++nCallbackID;
  std::string name = "Callback_" + std::to_string(nCallbackID);
  s().callbackDic[name] = std::move(callbackFunc);
  Norbrix::GameCenterBridge::NativeProtocol(method, name, parameters, "Bridge");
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
    if (AcceptNativeProtocol(method, params)) return;
    NativeProtocolCallbackEvent().Raise(method, params);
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
