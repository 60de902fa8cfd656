#pragma once
// The shooter's wrapper of the game-center bridge: each host call gets a callback name of its
// own ("Callback_50189", "Callback_50190", ... for the whole process, across releases) under
// which the host's answer is delivered once; host notices stay registered under their own
// names. The host's release event unhooks the bridge, drops every pending callback and
// releases the launcher and the live-room world (LiveHooks::World).
//
//   GameCenterWrapper::NativeProtocol("getCode", "{}", [](const std::string& json) { ... });
//   GameCenterWrapper::Register("onSendGameBarrageResponse", onBarrage);
//
// Host callbacks reach it on the main thread (the bridge posts them there). Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "shooter/live/sdk/Sdk_Base.h"

namespace XGame {

class GameCenterWrapper {
 public:
  // The bridge's callback and release events are hooked.
  static bool init();
  // The last number used in a callback name; the first call of a process uses 50189.
  static std::int32_t m_callbackID();
  // The names waiting for an answer and the registered notices.
  static const std::map<std::string, SdkCallback>& m_callbackMap();

  // Hooks the bridge once.
  static void Init();
  static void NativeProtocol(const std::string& method, const std::string& parameters, SdkCallback callback);
  static void Register(const std::string& method, SdkCallback callback);
  // Hands (method, json) to the dispatcher as if the host had called back. A developer aid:
  // defined in the development SDK library only (sdk/dev/DevSdks.cpp).
  static void Mock(const std::string& method, const std::string& json);
  // The release: unhooks the bridge, empties the callbacks and releases the launcher and the
  // world; an exception from that is logged.
  static void UnInit();

  // The two handlers that Init hooks to the bridge.
  static void GameCenterBridge_NativeProtocolCallbackEvent(const std::string& method, const std::string& parameters);
  static void GameCenterBridge_OnGameReleaseEvent();
};

}  // namespace XGame
