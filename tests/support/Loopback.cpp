#include "tests/support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/TestSupport.h"

namespace trevik::test {

namespace {

// A poll waits for an event up to the tests' event deadline, in milliseconds.
constexpr int kPollLimit = static_cast<int>(std::chrono::milliseconds(engine::test::kEventDeadline).count());

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// The address starts zeroed, so a failed getsockname yields port 0, which RefusingPort takes as
// its sign of failure.
std::uint16_t PortOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A loopback socket bound to a free port; listening when `backlog` >= 0.
int Bound(int backlog, int receiveBuffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before listen, so that connections the system completes before accept already have this
  // buffer.
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a = Loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (backlog >= 0) listen(fd, backlog);
  return fd;
}

}  // namespace

RefusingPort::RefusingPort() {
  // Bound without SO_REUSEADDR, so that no other socket can bind the port while it is held.
  fd_ = Bound(-1);
  port_ = PortOf(fd_);
  if (fd_ < 0 || port_ == 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed here.
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("no loopback port to hold");
  }
}

RefusingPort::RefusingPort(std::uint16_t port) : port_(port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Counts only when set before bind.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = Loopback(port);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("port " + std::to_string(port) + " was taken before it could be held");
  }
}

RefusingPort::~RefusingPort() { close(fd_); }

std::optional<SocketOptions> OptionsOfSocketConnectedTo(std::uint16_t port) {
  int found = -1;
  std::error_code ec;
  // When the folder cannot be listed, ec takes the error, the loop makes no pass and the result is
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    // Files, pipes and listening sockets have no peer and drop out here.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET) continue;
    // Matching the remote port picks the client's end: a server's accepted socket in this same
    // process has the port as its local one.
    if (ntohs(peer.sin_port) == port && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) found = std::max(found, fd);
  }
  if (found < 0) return std::nullopt;
  SocketOptions options;
  int value = 0;
  socklen_t length = sizeof value;
  if (getsockopt(found, IPPROTO_TCP, TCP_NODELAY, &value, &length) != 0) return std::nullopt;
  options.noDelay = value != 0;
  if (getsockopt(found, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, &length) != 0) return std::nullopt;
  if (getsockopt(found, SOL_SOCKET, SO_SNDBUF, &options.sendBuffer, &length) != 0) return std::nullopt;
  return options;
}

StalledListener::StalledListener() {
  // Linux still queues one completed connection at a backlog of 0, hence the fillers.
  listener_ = Bound(0);
  port_ = PortOf(listener_);
  // Fill the accept queue; later handshakes get no answer.
  sockaddr_in to = Loopback(port_);
  for (int& fd : fillers_) {
    // Non-blocking, so that a filler whose handshake gets no answer does not hang the constructor.
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
}

StalledListener::~StalledListener() {
  for (int fd : fillers_) close(fd);
  close(listener_);
}

SilentPeer::SilentPeer() {
  listener_ = Bound(1, 4096);  // accepted sockets inherit the small buffer
  port_ = PortOf(listener_);
}

SilentPeer::~SilentPeer() {
  if (conn_ >= 0) close(conn_);
  close(listener_);
}

bool SilentPeer::Accept() {
  pollfd p{listener_, POLLIN, 0};
  if (poll(&p, 1, kPollLimit) <= 0) return false;
  conn_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_ >= 0;
}

// Returns what it has on end of input, on an error and on a timeout alike, so the caller cannot
// tell these apart. Before a successful Accept, conn_ is -1, which poll ignores: the call waits
// out the limit and returns an empty string.
std::string SilentPeer::ReadToEnd() {
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, kPollLimit) <= 0) return out;
    const ssize_t n = read(conn_, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace trevik::test
