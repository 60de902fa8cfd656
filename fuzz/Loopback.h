#pragma once
// Loopback servers for the targets whose decoders sit behind a client connection: a listener
// that never accepts (a client connecting to it stays connecting, so nothing ever arrives from
// it) and an HTTP server that gives every request the answer set last (a folder is served by
// the content tests' engine::test::LoopbackHttpServer). All listen on 127.0.0.1 on a port of the system's choosing and live until
// the process ends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace fuzz {

// A listening socket on 127.0.0.1; the process ends when none can be made.
inline int ListenOnLoopback(int backlog, std::uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::abort();
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// Connections to it complete no handshake above TCP: they wait until their client gives up.
class SilentListener {
 public:
  SilentListener() : fd_(ListenOnLoopback(1, port_)) {}
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
  int fd_;
};

// Answers each request (read up to the end of its body) with status 200 and the answer set
// last, then closes the connection.
class AnswerServer {
 public:
  AnswerServer() : fd_(ListenOnLoopback(16, port_)), thread_([this] { Serve(); }) {}
  ~AnswerServer() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  AnswerServer(const AnswerServer&) = delete;
  AnswerServer& operator=(const AnswerServer&) = delete;

  std::uint16_t port() const { return port_; }
  void SetAnswer(std::string body) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(body);
  }
  // Requests answered so far.
  std::size_t answered() const { return answered_; }

 private:
  void Serve() {
    while (!stopping_) {
      int conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) continue;
      std::string request;
      char buf[4096];
      std::size_t need = std::string::npos;  // the whole request's length, once the head is in
      while (request.size() < need) {
        ssize_t n = ::read(conn, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
        const std::size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos && need == std::string::npos) need = head + 4 + ContentLength(request, head);
      }
      std::string body;
      {
        std::lock_guard lock(mutex_);
        body = answer_;
      }
      const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      for (std::size_t sent = 0; sent < response.size();) {
        ssize_t n = ::send(conn, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(conn);
      ++answered_;
    }
  }
  static std::size_t ContentLength(const std::string& request, std::size_t head) {
    std::string lower = request.substr(0, head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::strtoul(lower.c_str() + at + 17, nullptr, 10);
  }

  std::uint16_t port_ = 0;
  int fd_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> answered_{0};
  std::mutex mutex_;
  std::string answer_;
  std::thread thread_;
};

}  // namespace fuzz
