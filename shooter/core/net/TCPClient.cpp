#include "shooter/core/net/TCPClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/net/TcpLink.h"

namespace XGame {
namespace {

using detail::TcpLink;
using MsgType = TCPClient::MsgType;

std::mutex g_settingsMutex;
TransportSettings g_settings;

std::string ErrorText(int error) { return std::strerror(error); }

timeval ToTimeval(std::chrono::milliseconds ms) {
  const auto count = ms.count() < 0 ? 0 : ms.count();
  return {static_cast<time_t>(count / 1000), static_cast<suseconds_t>(count % 1000 * 1000)};
}

bool ParseAddress(const std::string& addr, int port, TcpLink& link) {
  if (port <= 0 || port > 65535) return false;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&link.address);
  if (inet_pton(AF_INET, addr.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    link.addressLength = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&link.address);
  if (inet_pton(AF_INET6, addr.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    link.addressLength = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// A stream socket for TCP in the family of the address, with no coalescing of small writes,
// 65535-byte buffers and the time-outs of the settings.
int OpenSocket(const TcpLink& link, std::string& error) {
  const int fd = ::socket(link.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    error = ErrorText(errno);
    return -1;
  }
  const int one = 1;
  const int buffer = TCPClient::kSocketBufferBytes;
  const timeval receive = ToTimeval(link.settings.receiveTimeout);
  const timeval send = ToTimeval(link.settings.sendTimeout);
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) {
    error = ErrorText(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connects without blocking past the time-out or past a stop of the link; the socket is
// blocking again afterwards.
bool ConnectSocket(TcpLink& link, std::string& error) {
  const int flags = ::fcntl(link.fd, F_GETFL);
  ::fcntl(link.fd, F_SETFL, flags | O_NONBLOCK);
  if (::connect(link.fd, reinterpret_cast<const sockaddr*>(&link.address), link.addressLength) != 0) {
    if (errno != EINPROGRESS) {
      error = ErrorText(errno);
      return false;
    }
    pollfd waits[2] = {{link.fd, POLLOUT, 0}, {link.cancelFd, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + link.settings.connectTimeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      const int n = ::poll(waits, 2, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = ErrorText(errno);
        return false;
      }
      if (n == 0) {
        error = "connect time-out";
        return false;
      }
      break;
    }
    if (waits[1].revents != 0 || !link.open) {
      error = "the link was closed";
      return false;
    }
    int result = 0;
    socklen_t length = sizeof result;
    if (::getsockopt(link.fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
    if (result != 0) {
      error = ErrorText(result);
      return false;
    }
  }
  ::fcntl(link.fd, F_SETFL, flags);
  return true;
}

// Fills `n` bytes; false on a failure, a time-out or an orderly close.
bool ReceiveSome(TcpLink& link, std::uint8_t* at, std::size_t n, std::size_t& got) {
  for (;;) {
    const ssize_t r = ::recv(link.fd, at, n, 0);
    if (r > 0) {
      got = static_cast<std::size_t>(r);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    return false;
  }
}

bool SendAll(TcpLink& link, const Bytes& frame) {
  std::size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = ::send(link.fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Frames are read strictly one after another: exactly eight header bytes, then exactly the
// payload the header announces.
void ReceiveProc(std::shared_ptr<TcpLink> link) {
  std::uint8_t header[FrameCodec::kHeaderSize];
  bool failed = false;
  for (;;) {
    std::size_t have = 0;
    while (have < sizeof header) {
      std::size_t got = 0;
      if (!link->open || !ReceiveSome(*link, header + have, sizeof header - have, got)) {
        failed = true;
        break;
      }
      have += got;
    }
    if (failed) break;
    const auto length = FrameCodec::ReadHeader(std::span<const std::uint8_t, FrameCodec::kHeaderSize>(header));
    if (!length) break;  // "msg length err": the link ends without a log line
    if (*length > link->settings.maxPayloadBytes) {
      engine::Log::Warning("<socket> a frame announces " + std::to_string(*length) + " bytes, above the limit of " +
                           std::to_string(link->settings.maxPayloadBytes));
      break;
    }
    Bytes payload(*length);
    std::size_t received = 0;
    while (received < payload.size()) {
      std::size_t got = 0;
      if (!link->open || !ReceiveSome(*link, payload.data() + received, payload.size() - received, got)) {
        failed = true;
        break;
      }
      received += got;
      link->percent = static_cast<int>(static_cast<std::uint64_t>(received) * 100 / payload.size());
    }
    if (failed) break;
    link->Post(MsgType::ServerMsg, std::move(payload));
    link->percent = 0;
  }
  link->connected = false;
  link->percent = 0;
  if (link->open) link->Post(MsgType::Disconnect);  // after a local close nobody needs one
  link->receiving = false;
}

void SendProc(std::shared_ptr<TcpLink> link) {
  while (link->open && link->connected) {
    link->chan.Wait();
    while (link->open) {
      auto frame = link->sends.TryPop();
      if (!frame) break;
      if (!SendAll(*link, *frame)) {
        if (link->open) link->Post(MsgType::Disconnect);
        link->sending = false;
        return;
      }
    }
  }
  link->sending = false;
}

void ConnectProc(std::shared_ptr<TcpLink> link) {
  std::string error;
  bool ok = ConnectSocket(*link, error);
  if (ok) {
    std::lock_guard lock(link->threads);
    if (!link->open) {
      ok = false;
      error = "the link was closed";
    } else {
      try {
        link->connected = true;
        link->receiving = true;
        link->rpt = std::thread(ReceiveProc, link);
        link->sending = true;
        link->spt = std::thread(SendProc, link);
      } catch (const std::system_error& e) {
        ok = false;
        error = e.what();
        link->connected = false;
        link->receiving = link->rpt.joinable();
        link->sending = false;
        ::shutdown(link->fd, SHUT_RDWR);  // a receive thread that did start ends
      }
    }
  }
  if (ok) {
    link->Post(MsgType::ConnectSuccess);
  } else {
    if (link->open) engine::Log::Warning("<socket> connect failed: " + error);
    link->Post(MsgType::ConnectFailed);
  }
}

void JoinUnlessSelf(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id()) {
    t.detach();
  } else {
    t.join();
  }
}

// Ends the socket and every thread of the link, and closes the socket. No records, no
// callbacks. Owner's thread.
void StopLink(TcpLink& link) {
  if (link.fd < 0) return;
  link.open = false;
  link.connected = false;
  if (link.cancelFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(link.cancelFd, &one, sizeof one);
  }
  ::shutdown(link.fd, SHUT_RDWR);  // wakes a blocked read or write
  link.chan.Set();                 // wakes the send thread, which finds the socket gone
  JoinUnlessSelf(link.connectThread);
  {
    std::lock_guard lock(link.threads);
    JoinUnlessSelf(link.rpt);
    JoinUnlessSelf(link.spt);
  }
  ::close(link.fd);
  link.fd = -1;
  if (link.cancelFd >= 0) ::close(link.cancelFd);
  link.cancelFd = -1;
}

}  // namespace

void TCPClient::SetSettings(const TransportSettings& settings) {
  std::lock_guard lock(g_settingsMutex);
  g_settings = settings;
}

TransportSettings TCPClient::Settings() {
  std::lock_guard lock(g_settingsMutex);
  return g_settings;
}

TCPClient::TCPClient() = default;

TCPClient::~TCPClient() {
  *alive_ = false;
  std::lock_guard lock(*obj_);
  if (link_) StopLink(*link_);
}

void TCPClient::BeginConnect(const std::string& addr, int port) {
  if (Connected()) {
    engine::Log::Warning("重复连接!");
    link_->Post(MsgType::ConnectFailed);
    return;
  }
  auto link = std::make_shared<TcpLink>();
  link->settings = Settings();
  {
    std::lock_guard lock(*obj_);
    if (link_) StopLink(*link_);  // records the old queue still held are dropped with it
    link_ = link;
  }
  std::string error;
  if (!ParseAddress(addr, port, *link)) {
    error = "not an IP address and port: " + addr + ":" + std::to_string(port);
  } else if ((link->fd = OpenSocket(*link, error)) >= 0) {
    link->cancelFd = ::eventfd(0, EFD_CLOEXEC);
    if (link->cancelFd < 0) error = ErrorText(errno);
  }
  if (link->fd < 0 || link->cancelFd < 0) {
    engine::Log::Warning("<socket> connect failed: " + error);
    link->open = false;
    if (link->fd >= 0) ::close(link->fd);
    link->fd = -1;
    link->Post(MsgType::ConnectFailed);
    return;
  }
  try {
    link->connectThread = std::thread(ConnectProc, link);
  } catch (const std::system_error& e) {
    engine::Log::Warning(std::string("<socket> connect failed: ") + e.what());
    StopLink(*link);
    link->Post(MsgType::ConnectFailed);
  }
}

bool TCPClient::Connected() const { return link_ && link_->open && link_->connected; }

void TCPClient::Send(std::span<const std::uint8_t> plain) {
  const auto link = link_;
  if (!link || !link->open || !link->connected) return;
  Bytes frame;
  try {
    frame = FrameCodec::Build(plain, ProgramKey::Get());
  } catch (const std::length_error&) {
    engine::Log::Error("<socket> a message of " + std::to_string(plain.size()) + " bytes does not fit a frame");
    return;
  }
  if (!link->sending) {
    link->Post(MsgType::Disconnect);
    return;
  }
  link->sends.Push(std::move(frame));
  link->chan.Set();
}

void TCPClient::Update() {
  const auto alive = alive_;
  for (;;) {
    const auto link = link_;  // looked up anew: a callback may have started a new link
    if (!link) return;
    auto record = link->msgs.TryPop();
    if (!record) return;
    try {
      switch (record->t) {
        case MsgType::ConnectSuccess:
        case MsgType::ConnectFailed: {
          const auto callback = OnResult;
          if (callback) callback(record->t == MsgType::ConnectSuccess);
          break;
        }
        case MsgType::ServerMsg: {
          const auto plain = XXTEA::Decrypt(record->msg, ProgramKey::Get());
          if (!plain) {
            throw std::runtime_error("<socket> a frame payload of " + std::to_string(record->msg.size()) +
                                     " bytes does not decipher");
          }
          const auto callback = OnMsgReceived;
          if (callback) callback(*plain);
          break;
        }
        case MsgType::Disconnect:
          Disconnect();
          break;
      }
    } catch (const std::exception& e) {
      if (*alive) engine::Log::Error(e.what());
    } catch (...) {
      if (*alive) engine::Log::Error("<socket> a callback failed");
    }
    if (!*alive) return;  // a callback destroyed the client
  }
}

void TCPClient::Disconnect() {
  const auto obj = obj_;
  std::lock_guard lock(*obj);
  const auto link = link_;
  if (!link) return;
  link->sends.Clear();
  if (link->fd < 0) return;  // no socket
  StopLink(*link);
  const auto callback = OnDisconnected;
  if (callback) callback();
}

std::string TCPClient::RemoteAddr() const {
  if (!link_ || link_->fd < 0) return {};
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(link_->fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* at = peer.ss_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr)
                                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&peer)->sin_addr);
  return ::inet_ntop(peer.ss_family, at, text, sizeof text) ? text : "";
}

int TCPClient::Percent() const { return link_ ? link_->percent.load() : 0; }
bool TCPClient::ReceiveThreadAlive() const { return link_ && link_->receiving; }
bool TCPClient::SendThreadAlive() const { return link_ && link_->sending; }

}  // namespace XGame
