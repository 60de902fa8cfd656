#pragma once
// The device's side of the developer bridge proxy: a listener next to the host (on the
// listen address, 127.0.0.1 unless the build says otherwise, reached through a forwarded
// port) that takes one client, from the developer's address only, and raises each of its
// messages on the main thread. A connection from any other address, and any connection once a
// client is attached, is closed at once; the attached client stays for the server's lifetime.
//
//   ProxyServer::OnMessage().Connect([](const std::string& text) { ... });
//   ProxyServer::StartServer();        // the persistent object "Server", listening on port 3456
//   ProxyServer::Send("Callback_1\xEF\xBF\xBF{}");
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/TcpListener.h"
#include "ludo/shell/devtools/ProxySocket.h"

namespace Tessaro::TrevikGame {

class ProxyServer : public engine::Component {
 public:
  // Build settings (tests change them): the port, the address listened on and the one
  // address a client is accepted from.
  static std::uint16_t port;
  static std::string listenAddress;
  static std::string developerAddress;

  static inline ProxyServer* m_inst = nullptr;

  // (address + ":" + port) once listening.
  static engine::Event<const std::string&>& OnStart();
  // ("Connected") when the client is attached.
  static engine::Event<const std::string&>& OnConnect();
  static engine::Event<const std::string&>& OnMessage();

  // Makes the server object once and listens (a failure is logged).
  static void StartServer();
  // Stops listening; the attached client stays.
  static void StopServer();
  // To the attached client; nothing without one.
  static void Send(const std::string& msg);

  static bool IsListening();
  // The port listened on (the one the system chose for port 0).
  static std::uint16_t BoundPort();
  static bool HasClient();

  void OnDestroy() override;

 private:
  void Listen();
  void Accepted(engine::TcpAccepted accepted);

  std::unique_ptr<engine::TcpListener> server;
  std::unique_ptr<ProxySocket> client_socket;
  engine::Connections m_client;
};

}  // namespace Tessaro::TrevikGame
