/*
 * Accepts one development client and passes its messages to the handler given to StartServer. A
 * connection goes from the listener to OnAccepted, which wraps it in a ProxySocket that reports to
 * the gate; the gate forwards messages only after pairing. The handler, the paired flag and the
 * sockets are shared by the whole process, and StopServer clears them together.
 */
#include "shooter/live/proxy/ProxyServer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/text/Format.h"
#include "shooter/core/ShooterSession.h"

namespace XGame {
namespace {

constexpr const char* kHost = "XProxy";

// Not owned and may be null; StartServer sets it and StopServer clears it.
IProxyHandler* g_handler = nullptr;
// Belongs to the current client: cleared on each accept, so a new client has to pair again.
bool g_paired = false;

// The server's view of its client: the first message must be the pairing text.
class ClientGate : public IProxyHandler {
 public:
  void OnStart(const std::string&) override {}
  void OnConnect(const std::string&) override {}
  void OnMessage(const std::string& text) override {
    if (!g_paired) {
      if (text != ProxyServer::pairingText) {
        engine::Log::Error("<proxy> the client did not pair: closed");
        ProxyServer::clientSocket->Close();
        return;
      }
      g_paired = true;
      engine::Log::Warning("<proxy> client paired");
      // The pairing text itself is not passed on to the handler.
      return;
    }
    if (g_handler) g_handler->OnMessage(text);
  }
};

ClientGate g_gate;

// Lets a socket go after the event it is running in.
void DropLater(std::unique_ptr<ProxySocket> socket) {
  if (!socket) return;
  // Whoever drops the socket has already let go of it, so the close below must not report back.
  socket->onClosed = nullptr;
  // A lambda holding a unique_ptr could not be copied; with a shared one the socket lives until
  // the last copy of the lambda is gone.
  std::shared_ptr<ProxySocket> held(std::move(socket));
  engine::MainThread::Post([held] { held->Close(); });
}

void OnAccepted(engine::TcpAccepted accepted) {
  if (ProxyServer::clientSocket) {
    engine::Log::Warning("<proxy> a second client from " + accepted.RemoteAddress() + " was refused");
    return;  // the handle closes it
  }
  // The handler hears of the client here, before it has paired.
  if (g_handler) g_handler->OnConnect("client connect");
  g_paired = false;
  ProxyServer::clientSocket = std::make_unique<ProxySocket>(std::move(accepted), &g_gate);
  ProxySocket* mine = ProxyServer::clientSocket.get();
  mine->onClosed = [mine](bool) {
    // The pointer is only compared, so a late event of a socket already replaced or released
    // leaves the current client alone.
    if (ProxyServer::clientSocket.get() != mine) return;
    engine::Log::Warning("<proxy> client gone");
    DropLater(std::move(ProxyServer::clientSocket));
  };
}

void EnsureComponent() {
  engine::GameObject* host = engine::GameObject::Find(kHost);
  if (!host) {
    host = engine::GameObject::Create(kHost);
    ShooterSession::KeepAcrossLoads(host);
  }
  if (!host->GetComponent<ProxyServer>()) host->AddComponent<ProxyServer>();
}

}  // namespace

void ProxyServer::StartServer(IProxyHandler* handler) {
  EnsureComponent();
  // Runs before the pairing check, so a start without a text still ends a server that was running.
  StopServer();
  if (pairingText.empty()) {
    engine::Log::Error("<proxy> no pairing text is set: the server does not start");
    return;
  }
  g_handler = handler;
  server = std::make_unique<engine::TcpListener>();
  server->SetHandlers({.onAccepted = &OnAccepted,
                       .onError = [](const std::string& error) { engine::Log::Error("<proxy> " + error); }});
  if (!server->Listen(listenAddress, port)) {
    engine::Log::Error("<proxy> " + server->LastError());
    server.reset();
    return;
  }
  engine::Log::Warning(engine::text::Format("server is listening on IP: {0}:{1}", listenAddress, server->LocalPort()));
  // Uses the bound port, because the port setting may be 0, and an address the client can dial
  // instead of the listening one.
  if (handler) handler->OnStart(FirstIPv4() + ":" + std::to_string(server->LocalPort()));
}

void ProxyServer::StopServer() {
  server.reset();
  g_handler = nullptr;
  DropLater(std::move(clientSocket));
  g_paired = false;
}

void ProxyServer::Send(const RespProxyMsg& msg) {
  // Answers that arrive after the client has left, or before a new one has paired, are dropped.
  if (clientSocket && g_paired) clientSocket->Send(msg.ToJson());
}

bool ProxyServer::IsListening() { return server && server->IsListening(); }
std::uint16_t ProxyServer::BoundPort() { return server ? server->LocalPort() : 0; }
bool ProxyServer::HasClient() { return clientSocket && clientSocket->IsConnected(); }

std::string ProxyServer::FirstIPv4() {
  ifaddrs* list = nullptr;
  std::string found = "127.0.0.1";
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
      found = text;
      // Leaves the loop instead of returning, so that the list is freed below.
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

void ProxyServer::OnDestroy() { StopServer(); }

TREVIK_REGISTER_COMPONENT(ProxyServer, "XGame.ProxyServer");

}  // namespace XGame
