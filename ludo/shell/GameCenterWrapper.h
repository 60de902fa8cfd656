#pragma once
// The Ludo game's wrapper of the game-center bridge: names each host request's callback
// ("Callback_" + a number that counts on for the whole process), keeps the answer handlers,
// delivers an answer 1 ms later from the scheduler parsed as JSON, turns the host's notices
// into director events, and hands the host's release notice to the module's teardown.
//
//   GameCenterWrapper::NativeProtocol("getCode", "{}", [](const JsonValue& answer) { ... });
//
// Proxy mode (the developer tools' bridge proxy, where the build has them): as the client (a
// desktop without host) every request goes to the proxy as method, callback name and
// parameters separated by U+FFFF, and an answer from it (name, U+FFFF, JSON text) reaches its
// handler at once; as the server (the device inside the host) each relayed request goes to
// the host bridge under the client's callback name, and every host callback is sent back.
// The host's answer to a relayed request answers none of the device's own requests: these
// pass over the names that relayed requests await, and a relayed request under the name of
// one of the device's own pending requests is not relayed (logged as an error).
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

  // The separator of the proxy's relay fields (U+FFFF in UTF-8).
  static constexpr const char* kProxySeparator = "\xEF\xBF\xBF";

  // Raised for every host callback that is not a notice.
  static engine::Event<const std::string&, const std::string&>& NativeProtocolCallbackEvent();
  // Raised when a request the proxy relayed is handed to the host: (method, callback, parameters).
  static engine::Event<const std::string&, const std::string&, const std::string&>& NativeProtocolCallEvent();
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
  // Proxy mode as the server (true) or the client; logged and refused in a build without the
  // proxy. Main thread.
  static void UseProxy(bool isServer);

  // The proxy's transport, installed by the developer tools (none without them): start the
  // server (true) or the client, whose received messages go to the handler on the main
  // thread; send a message through the server (true) or the client.
  using ProxyHandler = std::function<void(const std::string& message)>;
  static inline std::function<void(bool isServer, ProxyHandler onMessage)> proxyStart;
  static inline std::function<void(bool toServer, const std::string& message)> proxySend;
  // Proxy mode ends (tests; the process otherwise keeps it).
  static void StopProxy();

  // The names of the requests waiting for their answer.
  static std::vector<std::string> pendingCallbacks();
  // What the module does at release after UnInit (the shell's teardown sets it).
  static inline std::function<void()> onRelease;

 private:
  static void OnCallback(const std::string& method, const std::string& params);
  static void OnProxyServerMessage(const std::string& message);
  static void OnProxyClientMessage(const std::string& message);
  static void OnRelease();
};

}  // namespace Tessaro::TrevikGame
