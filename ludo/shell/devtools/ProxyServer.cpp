#include "ludo/shell/devtools/ProxyServer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/devtools/ProxyClient.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {

std::uint16_t ProxyServer::port = 3456;
std::string ProxyServer::listenAddress = TREVIK_LUDO_PROXY_LISTEN;
std::string ProxyServer::developerAddress = TREVIK_LUDO_PROXY_DEVELOPER;

namespace {

// The host bridge wrapper's proxy mode runs over the server or the client; it listens to the
// messages of the one it started last.
[[maybe_unused]] const bool kTransport = [] {
  GameCenterWrapper::proxyStart = [](bool isServer, GameCenterWrapper::ProxyHandler onMessage) {
    static engine::Connection relay;
    if (isServer) {
      relay = ProxyServer::OnMessage().Connect(std::move(onMessage));
      ProxyServer::StartServer();
    } else {
      relay = ProxyClient::OnMessage().Connect(std::move(onMessage));
      ProxyClient::StartClient();
    }
  };
  GameCenterWrapper::proxySend = [](bool toServer, const std::string& message) {
    if (toServer) {
      ProxyServer::Send(message);
    } else {
      ProxyClient::Send(message);
    }
  };
  return true;
}();

}  // namespace

engine::Event<const std::string&>& ProxyServer::OnStart() {
  static engine::Event<const std::string&> e;
  return e;
}

engine::Event<const std::string&>& ProxyServer::OnConnect() {
  static engine::Event<const std::string&> e;
  return e;
}

engine::Event<const std::string&>& ProxyServer::OnMessage() {
  static engine::Event<const std::string&> e;
  return e;
}

void ProxyServer::StartServer() {
  if (!m_inst) {
    engine::GameObject* go = engine::GameObject::Create("Server");
    engine::World::DontDestroyOnLoad(go);
    m_inst = go->AddComponent<ProxyServer>();
  }
  m_inst->Listen();
}

void ProxyServer::Listen() {
  if (server && server->IsListening()) return;
  server = std::make_unique<engine::TcpListener>(engine::Delivery::MainThread);
  server->SetHandlers({.onAccepted = [this](engine::TcpAccepted accepted) { Accepted(std::move(accepted)); },
                       .onError = [](const std::string& error) { console::error("ProxyServer accept failed: " + error); }});
  if (!server->Listen(listenAddress, port)) {
    console::error("ProxyServer cannot start: " + server->LastError());
    server.reset();
    return;
  }
  const std::string bound = std::to_string(server->LocalPort());
  Logger::info("server is listening on IP:" + listenAddress + " Port:" + bound);
  OnStart().Raise(listenAddress + ":" + bound);
}

void ProxyServer::Accepted(engine::TcpAccepted accepted) {
  const std::string from = accepted.RemoteAddress();
  if (client_socket) {
    Logger::info("ProxyServer a client is attached already: " + from + " is closed");
    return;  // the handle closes it
  }
  if (from != developerAddress) {
    Logger::info("ProxyServer " + from + " is not the developer's address: closed");
    return;
  }
  client_socket = std::make_unique<ProxySocket>(std::move(accepted), engine::Delivery::MainThread);
  m_client += client_socket->OnMessage.Connect([](const std::string& text) { OnMessage().Raise(text); });
  OnConnect().Raise("Connected");
}

void ProxyServer::StopServer() {
  if (m_inst && m_inst->server) m_inst->server->Close();
}

void ProxyServer::Send(const std::string& msg) {
  if (m_inst && m_inst->client_socket) m_inst->client_socket->Send(msg);
}

bool ProxyServer::IsListening() { return m_inst && m_inst->server && m_inst->server->IsListening(); }

std::uint16_t ProxyServer::BoundPort() { return IsListening() ? m_inst->server->LocalPort() : 0; }

bool ProxyServer::HasClient() { return m_inst && m_inst->client_socket; }

void ProxyServer::OnDestroy() {
  m_client.Clear();
  client_socket.reset();
  server.reset();
  if (m_inst == this) m_inst = nullptr;
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ProxyServer, "Tessaro.TrevikGame.ProxyServer");
