#pragma once
// The desktop's side of the developer bridge proxy: connects to the proxy server on the
// developer's device (ProtocolTest::PROXYCLIENT_IP, port ProxyServer::port) and raises what it
// receives on the main thread. The connection's events arrive on the network thread, which
// queues them under a lock; every frame the queue is drained from its front, one message at a
// time (a subscriber that throws is logged, and the others and the next messages still run).
//
//   ProxyClient::OnMessage().Connect([](const std::string& text) { ... });
//   ProxyClient::StartClient();        // the persistent object "Client"
//   ProxyClient::Send("getCode\xEF\xBF\xBF" "Callback_1\xEF\xBF\xBF{}");   // dropped until connected
//
// StartClient, Send and the events: main thread only.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "ludo/shell/devtools/ProxySocket.h"

namespace Tessaro::TrevikGame {

class ProxyClient : public engine::Component {
 public:
  static inline ProxyClient* m_inst = nullptr;

  // ("") once connected.
  static engine::Event<const std::string&>& OnConnect();
  static engine::Event<const std::string&>& OnMessage();

  // Makes the client object, which connects, when there is none.
  static void StartClient();
  static void Send(const std::string& msg);
  static bool IsConnected();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<ProxySocket> client_socket;
  engine::Connections m_socket;
  std::mutex m_lock;  // guards the two below, which the network thread fills
  std::deque<std::string> messageList;
  bool m_connected = false;
};

}  // namespace Tessaro::TrevikGame
