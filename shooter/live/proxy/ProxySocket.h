#pragma once
// The developer proxy's link: UTF-8 JSON messages over TCP, each ended by one NUL byte.
// Development builds only. A ProxySocket either connects to an address or wraps a connection
// the proxy server accepted; what it receives it cuts at each NUL and hands on, in order, to
// its handler. Events run on the main thread (in the next frame). A message that grows past
// kMaxMessage bytes without its NUL ends the connection.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/DelimitedReader.h"
#include "engine/net/TcpClient.h"
#include "engine/net/TcpListener.h"

namespace XGame {

// What a proxy socket reports.
class IProxyHandler {
 public:
  virtual ~IProxyHandler() = default;
  virtual void OnStart(const std::string& text) = 0;
  virtual void OnConnect(const std::string& text) = 0;
  virtual void OnMessage(const std::string& text) = 0;
};

class ProxySocket {
 public:
  static constexpr std::size_t BUFF_LEN = 8192;
  static constexpr std::size_t kMaxMessage = 1024 * 1024;

  // Starts connecting to ip:port.
  ProxySocket(const std::string& ip, std::uint16_t port, IProxyHandler* handler);
  // Wraps an accepted connection and starts receiving.
  ProxySocket(engine::TcpAccepted accepted, IProxyHandler* handler);
  ~ProxySocket();
  ProxySocket(const ProxySocket&) = delete;
  ProxySocket& operator=(const ProxySocket&) = delete;

  // The message's bytes and a 0 byte, when connected; otherwise nothing.
  void Send(const std::string& message);
  void Close();
  bool IsConnected() const { return socket.IsConnected(); }
  // Once the connection is gone (or never came); `failed` when it never opened.
  std::function<void(bool failed)> onClosed;

  IProxyHandler* m_handler = nullptr;
  engine::DelimitedReader message_buff{'\0', kMaxMessage};
  engine::TcpClient socket;

 private:
  void SetHandlers(bool connecting, const std::string& where);
  void Receive(std::span<const std::uint8_t> bytes);
};

}  // namespace XGame
