#pragma once
// A TCP client on the network thread: connect with a time-out to a host name or address,
// send bytes, receive the byte stream, close.
//
//   engine::TcpClient client;
//   client.SetHandlers({
//       .onConnected = [&] { client.Send(hello); },
//       .onConnectFailed = [](const std::string& error) { ... },
//       .onData = [&](std::span<const std::uint8_t> bytes) { reader.Feed(bytes); },
//       .onClosed = [](engine::TcpClient::CloseKind kind, const std::string& error) { ... },
//   });
//   client.SetOptions({.receiveBufferBytes = 65535, .receiveTimeout = std::chrono::minutes(3)});
//   client.Connect("game.example.com", 7000, std::chrono::seconds(10));
//
// Every Connect ends in exactly one final event: onConnectFailed (it never opened, or Close
// came first; onResolveFailed instead, when set, for a name that does not resolve), or
// onConnected followed later by one onClosed. Events run where the Delivery
// says; with the default they run on the main thread in the next frame, in the order they
// happened. A client is used from one thread at a time. Destroying it closes the
// connection and delivers nothing more.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/NetThread.h"

namespace engine {

class TcpAccepted;

class TcpClient {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };
  enum class CloseKind {
    Local,  // Close was called
    Peer,   // the peer ended the stream in order
    Error,  // reset, failed read or write
  };

  struct Handlers {
    std::function<void()> onConnected{};
    std::function<void(const std::string& error)> onConnectFailed{};
    // When set, an attempt whose host name does not resolve ends with this instead of
    // onConnectFailed.
    std::function<void(const std::string& error)> onResolveFailed{};
    std::function<void(std::span<const std::uint8_t> bytes)> onData{};
    std::function<void(CloseKind kind, const std::string& error)> onClosed{};
  };

  // How the socket is set up. Buffer sizes are asked of the socket before it connects (the
  // system may round them; Linux reports twice the size asked). A time-out of zero is none.
  struct Options {
    bool noDelay = true;  // small writes go out at once
    int receiveBufferBytes = 0;  // 0 keeps the system's size
    int sendBufferBytes = 0;
    // Nothing received for this long ends the connection (onClosed with CloseKind::Error).
    std::chrono::milliseconds receiveTimeout{0};
    // A write that has not finished this long after it began ends the connection the same way.
    std::chrono::milliseconds writeTimeout{0};
  };

  explicit TcpClient(Delivery delivery = Delivery::MainThread);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Each takes effect for the next Connect.
  void SetHandlers(Handlers handlers);
  void SetOptions(Options options);

  // Starts connecting; the time-out covers name resolution and the connection. False (and
  // nothing happens) unless the client is Idle or Closed.
  bool Connect(std::string host, std::uint16_t port, std::chrono::milliseconds timeout);

  // Takes a connection a TcpListener accepted: as Connect, but the final event follows an
  // onConnected at once (or onConnectFailed when the connection was already gone). False
  // (and the handle kept) unless the client is Idle or Closed and the handle holds one.
  bool Adopt(TcpAccepted&& accepted);

  // Queues the bytes; they are written in order. False when the connection is not open.
  bool Send(std::span<const std::uint8_t> bytes);
  bool Send(std::string_view bytes);

  // Closes the connection (or abandons the attempt); unsent bytes are dropped: no write begins
  // after this returns. The final event follows.
  void Close();

  // As the caller has seen it: Open from onConnected on, Closed from the final event on.
  State GetState() const;
  bool IsConnected() const { return GetState() == State::Open; }
  // The peer's address once connected.
  std::string RemoteAddress() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
