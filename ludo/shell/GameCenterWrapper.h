#pragma once
// The Ludo game's wrapper of the game-center bridge: names each host request's callback
// ("Callback_" + a number that counts on for the whole process), keeps the answer handlers,
// delivers an answer 1 ms later from the scheduler parsed as JSON, turns the host's notices
// into director events, and hands the host's release notice to the module's teardown.
//
//   GameCenterWrapper::NativeProtocol("getCode", "{}", [](const JsonValue& answer) { ... });
//
// Host callbacks reach it on the main thread (the bridge posts them there). A callback whose
// name has no pending handler is dropped after its log line; an answer that is not JSON
// reaches no handler (the scheduler logs the parse error). There is no time-out. Main thread
// only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class GameCenterWrapper {
 public:
  using AnswerHandler = std::function<void(const JsonValue&)>;

  static inline bool init = false;
  static inline bool isGameRuning = true;
  static inline bool bUseProxy = false;
  static inline std::int32_t nCallbackID = 0;

  // Raised for every host callback that is not a notice.
  static engine::Event<const std::string&, const std::string&>& NativeProtocolCallbackEvent();
  // Raised when the host releases the game.
  static engine::Event<>& OnGameReleaseEvent();

  // Subscribes to the bridge's callbacks and release notice, once.
  static void Init();
  // Unsubscribes; the game no longer runs. The pending handlers belong to the released run
  // and are dropped; the callback counter goes on.
  static void UnInit();
  static void NativeProtocol(const std::string& method, const std::string& parameters, AnswerHandler callbackFunc);
  // True when the callback is a host notice and has been taken.
  static bool AcceptNativeProtocol(const std::string& method, const std::string& params);

  // The names of the requests waiting for their answer.
  static std::vector<std::string> pendingCallbacks();
  // What the module does at release after UnInit (the shell's teardown sets it).
  static inline std::function<void()> onRelease;

 private:
  static void OnCallback(const std::string& method, const std::string& params);
  static void OnRelease();
};

}  // namespace Tessaro::TrevikGame
