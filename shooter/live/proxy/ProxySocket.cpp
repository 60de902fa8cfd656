#include "shooter/live/proxy/ProxySocket.h"

#include <chrono>

#include "engine/core/Log.h"

namespace XGame {

ProxySocket::ProxySocket(const std::string& ip, std::uint16_t port, IProxyHandler* handler) : m_handler(handler) {
  SetHandlers(true, ip + ":" + std::to_string(port));
  socket.Connect(ip, port, std::chrono::seconds(10));
}

ProxySocket::ProxySocket(engine::TcpAccepted accepted, IProxyHandler* handler) : m_handler(handler) {
  const std::string where = accepted.RemoteAddress();
  SetHandlers(false, where);
  socket.Adopt(std::move(accepted));
}

ProxySocket::~ProxySocket() = default;

void ProxySocket::SetHandlers(bool connecting, const std::string& where) {
  engine::TcpClient::Handlers handlers;
  handlers.onConnected = [this, connecting] {
    message_buff.clear();
    if (!connecting) return;
    engine::Log::Warning("<proxyclient> onconnect");
    if (m_handler) m_handler->OnConnect("ok");
  };
  handlers.onConnectFailed = [this, where](const std::string& error) {
    engine::Log::Error("<proxyclient> cannot connect to " + where + ": " + error);
    if (onClosed) onClosed(true);
  };
  handlers.onData = [this](std::span<const std::uint8_t> bytes) { Receive(bytes); };
  handlers.onClosed = [this](engine::TcpClient::CloseKind kind, const std::string& error) {
    if (kind == engine::TcpClient::CloseKind::Error) engine::Log::Error("<proxy> connection lost: " + error);
    if (onClosed) onClosed(false);
  };
  socket.SetHandlers(std::move(handlers));
}

void ProxySocket::Receive(std::span<const std::uint8_t> bytes) {
  message_buff.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  for (std::size_t end = message_buff.find('\0'); end != std::string::npos; end = message_buff.find('\0', start)) {
    const std::string message = message_buff.substr(start, end - start);
    start = end + 1;
    try {
      if (m_handler) m_handler->OnMessage(message);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    if (!socket.IsConnected()) return;  // the handler closed it
  }
  message_buff.erase(0, start);
  if (message_buff.size() > kMaxMessage) {
    engine::Log::Error("<proxy> a message passed " + std::to_string(kMaxMessage) + " bytes without its end: closed");
    message_buff.clear();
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

}  // namespace XGame
