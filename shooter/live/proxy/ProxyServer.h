#pragma once
// The phone's side of the developer proxy: listens for the development build, serves one
// client at a time (a second is refused and closed) and hands on its messages once its first
// message was the pairing text both builds are given. Development builds only; main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/TcpListener.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/proxy/ProxySocket.h"
#include "shooter/live/records/ProxyRecords.h"

namespace XGame {

class ProxyServer : public GameBehaviour {
 public:
  static constexpr std::uint16_t kPort = 50188;
  // Settings: where the server listens (every IPv4 address, port 50188; port 0 lets the
  // system pick, see BoundPort), and the pairing text a client must send first. Without a
  // pairing text the server does not start.
  static inline std::string listenAddress = "0.0.0.0";
  static inline std::uint16_t port = kPort;
  static inline std::string pairingText;

  static void StartServer(IProxyHandler* handler);
  static void StopServer();
  // The record's JSON text to the connected client, when there is one.
  static void Send(const RespProxyMsg& msg);

  static bool IsListening();
  static std::uint16_t BoundPort();
  static bool HasClient();

  // The phone's first IPv4 address that is not loopback ("127.0.0.1" when it has none).
  static std::string FirstIPv4();

  static inline std::unique_ptr<engine::TcpListener> server;
  static inline std::unique_ptr<ProxySocket> clientSocket;

  void OnDestroy() override;
};

}  // namespace XGame
