/*
 * Carries NUL-ended messages over one TcpClient, for either end of the proxy. Both constructors
 * install the event handlers before they connect or adopt, so no event comes too early. Received
 * bytes pass through message_buff to m_handler, and the end of the link is reported through
 * onClosed.
 */
#include "shooter/live/proxy/ProxySocket.h"

#include <chrono>

#include "engine/core/Log.h"

namespace XGame {

ProxySocket::ProxySocket(const std::string& ip, std::uint16_t port, IProxyHandler* handler) : m_handler(handler) {
  SetHandlers(true, ip + ":" + std::to_string(port));
  socket.Connect(ip, port, std::chrono::seconds(10));
}

ProxySocket::ProxySocket(engine::TcpAccepted accepted, IProxyHandler* handler) : m_handler(handler) {
  // Read before the connection is moved into the socket.
  const std::string where = accepted.RemoteAddress();
  SetHandlers(false, where);
  socket.Adopt(std::move(accepted));
}

ProxySocket::~ProxySocket() = default;

void ProxySocket::SetHandlers(bool connecting, const std::string& where) {
  engine::TcpClient::Handlers handlers;
  handlers.onConnected = [this, connecting] {
    message_buff.Clear();
    // Only an outgoing link reports OnConnect; the server tells its handler of an accepted one
    // itself.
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
  const bool kept = message_buff.Feed(bytes, [this](std::string message) {
    try {
      if (m_handler) m_handler->OnMessage(message);
    } catch (const std::exception& e) {
      // Caught here so that one failing message does not keep the next from being handled.
      engine::Log::Error(e.what());
    }
    return socket.IsConnected();  // the handler may have closed it
  });
  if (!kept) {
    engine::Log::Error("<proxy> a message passed " + std::to_string(kMaxMessage) + " bytes without its end: closed");
    socket.Close();
  }
}

void ProxySocket::Send(const std::string& message) {
  if (!socket.IsConnected()) return;
  std::string framed = message;
  // The receiver cuts at each 0 byte, so the text must hold none: "ab" goes out as 61 62 00.
  framed.push_back('\0');
  socket.Send(framed);
}

void ProxySocket::Close() { socket.Close(); }

}  // namespace XGame
