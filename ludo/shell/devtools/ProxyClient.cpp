#include "ludo/shell/devtools/ProxyClient.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ludo/shell/devtools/ProtocolTest.h"
#include "ludo/shell/devtools/ProxyServer.h"

namespace Tessaro::TrevikGame {

engine::Event<const std::string&>& ProxyClient::OnConnect() {
  static engine::Event<const std::string&> e;
  return e;
}

engine::Event<const std::string&>& ProxyClient::OnMessage() {
  static engine::Event<const std::string&> e;
  return e;
}

void ProxyClient::StartClient() {
  if (m_inst) return;
  engine::GameObject* go = engine::GameObject::Create("Client");
  engine::World::DontDestroyOnLoad(go);
  go->AddComponent<ProxyClient>();
}

void ProxyClient::Send(const std::string& msg) {
  if (m_inst && m_inst->client_socket) m_inst->client_socket->Send(msg);
}

bool ProxyClient::IsConnected() { return m_inst && m_inst->client_socket && m_inst->client_socket->IsConnected(); }

void ProxyClient::Awake() {
  m_inst = this;
  client_socket = std::make_unique<ProxySocket>(engine::Delivery::NetworkThread);
  // Network thread: subscribed before the connection starts, which may open at once.
  m_socket += client_socket->OnConnect.Connect([this](const std::string&) {
    std::lock_guard lock(m_lock);
    m_connected = true;
  });
  m_socket += client_socket->OnMessage.Connect([this](const std::string& text) {
    std::lock_guard lock(m_lock);
    messageList.push_back(text);
  });
  client_socket->Connect(ProtocolTest::PROXYCLIENT_IP, ProxyServer::port);
}

void ProxyClient::Update() {
  bool connected = false;
  {
    std::lock_guard lock(m_lock);
    std::swap(connected, m_connected);
  }
  if (connected) OnConnect().Raise(std::string());
  for (;;) {
    std::string message;
    {
      std::lock_guard lock(m_lock);
      if (messageList.empty()) return;
      message = std::move(messageList.front());
      messageList.pop_front();
    }
    OnMessage().Raise(message);  // a subscriber that throws is logged by the event
  }
}

void ProxyClient::OnDestroy() {
  // The socket goes first: no network event runs after it.
  client_socket.reset();
  m_socket.Clear();
  if (m_inst == this) m_inst = nullptr;
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ProxyClient, "Tessaro.TrevikGame.ProxyClient");
