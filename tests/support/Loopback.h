#pragma once
// Plain loopback sockets for network tests: a port that refuses every connection, a listener whose
// accept queue is full (connecting to it hangs), and a peer that accepts one connection and
// reads nothing until asked, with a small receive buffer so that a sender blocks soon.

#include <cstdint>
#include <optional>
#include <string>

namespace trevik::test {

// A loopback port that refuses every connection for as long as the object lives: a socket is
// bound to it and does not listen, so nothing else (another test's server, a client's own end)
// can take the port meanwhile. The port is given back when the object goes; keep it for as
// long as anything may still connect there.
class RefusingPort {
 public:
  RefusingPort();
  // Holds `port`, which a server of the test has just closed, so that the port goes on refusing
  // instead of being drawn by another test's server: the links the server still has on it (open
  // or closing) do not keep it from being bound, and a port drawn by the system is never one
  // that is bound. Throws when something else took the port meanwhile.
  explicit RefusingPort(std::uint16_t port);
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// The options of this process's socket connected to 127.0.0.1:`port` (the highest-numbered
// one when there are several) as the system reports them: how a test sees how a client set up
// its socket. Nothing without such a socket.
struct SocketOptions {
  bool noDelay = false;
  int receiveBuffer = 0;
  int sendBuffer = 0;
};
std::optional<SocketOptions> OptionsOfSocketConnectedTo(std::uint16_t port);
// Whether a buffer size the system reports is the size asked (Linux keeps twice the size).
inline bool IsBufferAsAsked(int reported, int asked) { return reported >= asked && reported <= 2 * asked; }

// A loopback listener whose accept queue is full, so that connecting to it hangs.
class StalledListener {
 public:
  StalledListener();
  ~StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[4] = {-1, -1, -1, -1};
  std::uint16_t port_ = 0;
};

class SilentPeer {
 public:
  SilentPeer();
  ~SilentPeer();
  SilentPeer(const SilentPeer&) = delete;
  SilentPeer& operator=(const SilentPeer&) = delete;
  std::uint16_t port() const { return port_; }

  // Waits for the connection (up to the tests' event deadline); false when none came.
  bool Accept();
  // Reads what the connection still brings until the other side closes it (each read waits
  // up to the tests' event deadline).
  std::string ReadToEnd();

 private:
  int listener_ = -1;
  int conn_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace trevik::test
