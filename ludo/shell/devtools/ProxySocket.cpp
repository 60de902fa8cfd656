#include "ludo/shell/devtools/ProxySocket.h"

#include <chrono>

#include "engine/core/Log.h"

namespace Tessaro::TrevikGame {

ProxySocket::ProxySocket(engine::Delivery delivery) : socket(delivery) {}

void ProxySocket::Connect(const std::string& ip, std::uint16_t port) {
  Handlers(true, ip + ":" + std::to_string(port));
  socket.Connect(ip, port, std::chrono::seconds(10));
}

ProxySocket::ProxySocket(engine::TcpAccepted accepted, engine::Delivery delivery) : socket(delivery) {
  Handlers(false, accepted.RemoteAddress());
  socket.Adopt(std::move(accepted));
}

void ProxySocket::Handlers(bool connecting, const std::string& where) {
  engine::TcpClient::Handlers handlers;
  handlers.onConnected = [this, connecting] {
    message_buff.Clear();
    if (connecting) OnConnect.Raise(std::string());
  };
  handlers.onConnectFailed = [this, where](const std::string& error) {
    engine::Log::Error("ProxySocket cannot connect to " + where + ": " + error);
    OnClosed.Raise();
  };
  handlers.onData = [this](std::span<const std::uint8_t> bytes) { Receive(bytes); };
  handlers.onClosed = [this, where](engine::TcpClient::CloseKind kind, const std::string& error) {
    if (kind == engine::TcpClient::CloseKind::Error) engine::Log::Error("ProxySocket " + where + " lost: " + error);
    OnClosed.Raise();
  };
  socket.SetHandlers(std::move(handlers));
}

void ProxySocket::Receive(std::span<const std::uint8_t> bytes) {
  const bool kept = message_buff.Feed(bytes, [this](std::string message) {
    if (message.empty()) return true;
    OnMessage.Raise(message);  // a subscriber that throws is logged by the event
    return socket.IsConnected();  // a subscriber may have closed it
  });
  if (!kept) {
    engine::Log::Error("ProxySocket a message passed " + std::to_string(kMaxPending) +
                       " bytes without its end: the connection is closed");
    socket.Close();
  }
}

void ProxySocket::Send(const std::string& message) {
  if (!socket.IsConnected()) return;
  std::string framed = message;
  framed.push_back('\0');
  socket.Send(framed);
}

void ProxySocket::Close() { socket.Close(); }

}  // namespace Tessaro::TrevikGame
