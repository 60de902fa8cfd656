#pragma once
// The development build's side of the developer proxy: sends each host call as ReqProxyMsg
// to the phone (MobileIP) and hands each RespProxyMsg to the call's callback. The first
// message of a connection is the pairing text. A client that cannot connect logs it; it
// tries again only when StartClient runs again. Development builds only; main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/proxy/ProxySocket.h"
#include "shooter/live/sdk/dev/DevSdks.h"

namespace XGame {

class ProxyClient : public GameBehaviour, public IProxyHandler {
 public:
  // Settings of the development build: the phone's address and port, and the pairing text.
  static inline std::string MobileIP = "127.0.0.1";
  static inline std::uint16_t port = 50188;
  static inline std::string pairingText;

  static inline std::unique_ptr<ProxySocket> clientSocket;
  static inline std::int32_t proxyMsgID = 0;
  static inline std::map<std::int32_t, SdkCallback> callbackMap;

  // Connects (again, when the last connection is gone).
  static void StartClient();
  static void Send(const std::string& name, const std::string& args, SdkCallback callback);
  static void Close();
  // The relay that Sdk_Proxy sends through.
  static IProxyRelay& Relay();

  void OnStart(const std::string& text) override;
  void OnConnect(const std::string& text) override;
  void OnMessage(const std::string& text) override;
  void OnDestroy() override;

  // Forgets the request numbers and callbacks (tests).
  static void ResetForTesting();
};

}  // namespace XGame
