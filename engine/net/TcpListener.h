#pragma once
// A TCP listener on the network thread: binds an address and port, accepts connections and
// hands each one over; a TcpClient takes it (Adopt) and then offers the connection's send,
// receive and close as for a connection it made itself.
//
//   engine::TcpListener listener;
//   listener.SetHandlers({.onAccepted = [&](engine::TcpAccepted accepted) {
//     peer.SetHandlers({...});
//     peer.Adopt(std::move(accepted));   // onConnected, then onData as bytes arrive
//   }});
//   if (!listener.Listen("0.0.0.0", 50188)) log(listener.LastError());
//
// Events run where the Delivery says (by default on the main thread in the next frame). An
// accepted connection that no client adopts is closed when its handle goes. Destroying the
// listener stops accepting; connections already handed over stay open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/NetThread.h"

namespace engine {

// One accepted connection on its way to a TcpClient (move only).
class TcpAccepted {
 public:
  struct Impl;
  TcpAccepted() = default;
  explicit TcpAccepted(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  TcpAccepted(TcpAccepted&&) noexcept = default;
  TcpAccepted& operator=(TcpAccepted&& other) noexcept;
  ~TcpAccepted();

  bool valid() const { return impl_ != nullptr; }
  // The peer's address.
  const std::string& RemoteAddress() const;
  // Hands the connection over (TcpClient::Adopt); the handle is empty afterwards.
  std::shared_ptr<Impl> Release() { return std::move(impl_); }

 private:
  void Drop();
  std::shared_ptr<Impl> impl_;
};

class TcpListener {
 public:
  struct Handlers {
    std::function<void(TcpAccepted accepted)> onAccepted{};
    // Accepting failed; the listener has stopped.
    std::function<void(const std::string& error)> onError{};
  };

  explicit TcpListener(Delivery delivery = Delivery::MainThread);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Takes effect for the next Listen.
  void SetHandlers(Handlers handlers);

  // Binds `address` (an IPv4 or IPv6 literal; "0.0.0.0" is every IPv4 address) and `port`
  // (0: one the system picks) and starts accepting. Waits until the socket is bound; false
  // with LastError when it could not be, or when it is listening already.
  bool Listen(const std::string& address, std::uint16_t port);
  // Stops accepting (connections handed over stay open).
  void Close();

  bool IsListening() const;
  // The bound port while listening.
  std::uint16_t LocalPort() const;
  std::string LastError() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
