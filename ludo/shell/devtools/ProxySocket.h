#pragma once
// One connection of the developer bridge proxy: UTF-8 texts over TCP, each ended by a NUL
// byte. A ProxySocket either connects to an address in the background (Connect) or wraps a
// connection the proxy server accepted and receives at once. It keeps the bytes it receives
// and cuts a message at each NUL (so a character split across reads arrives whole); every
// non-empty message is raised as OnMessage in order. A zero-byte read (the peer closed) ends
// receiving; more than 1 MB without a NUL closes the connection with a log line.
//
//   ProxySocket socket(engine::Delivery::NetworkThread);
//   engine::Connection c = socket.OnMessage.Connect([](const std::string& text) { ... });
//   socket.Connect("127.0.0.1", 3456);
//   socket.Send("getCode\xEF\xBF\xBF" "Callback_1\xEF\xBF\xBF{}");   // dropped until connected
//
// Its events run where the delivery says: on the main thread in the next frame, or on the
// network thread (subscribe before Connect, then: the connection may open at once).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/net/DelimitedReader.h"
#include "engine/net/TcpClient.h"
#include "engine/net/TcpListener.h"

namespace Tessaro::TrevikGame {

class ProxySocket {
 public:
  // The bytes a connection may hold without a NUL.
  static constexpr std::size_t kMaxPending = 1024 * 1024;

  // A socket that connects when Connect is called.
  explicit ProxySocket(engine::Delivery delivery);
  // Wraps an accepted connection and starts receiving at once.
  ProxySocket(engine::TcpAccepted accepted, engine::Delivery delivery);
  ProxySocket(const ProxySocket&) = delete;
  ProxySocket& operator=(const ProxySocket&) = delete;

  // Connects to ip:port in the background (once, on a socket made to connect).
  void Connect(const std::string& ip, std::uint16_t port);
  // The message and a NUL, while connected; dropped otherwise.
  void Send(const std::string& message);
  void Close();
  bool IsConnected() const { return socket.IsConnected(); }

  // Connected (a connecting socket only): with an empty text.
  engine::Event<const std::string&> OnConnect;
  engine::Event<const std::string&> OnMessage;
  // The connection ended or never opened.
  engine::Event<> OnClosed;

 private:
  void Handlers(bool connecting, const std::string& where);
  void Receive(std::span<const std::uint8_t> bytes);

  engine::DelimitedReader message_buff{'\0', kMaxPending};
  engine::TcpClient socket;
};

}  // namespace Tessaro::TrevikGame
