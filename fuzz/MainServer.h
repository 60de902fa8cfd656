#pragma once
// A loopback stand-in for the shooter's main server, for the targets that run the game against
// it: it takes one connection at a time on 127.0.0.1 (a port of the system's choosing), cuts
// what the client sends into frames as the server does, deciphers each, and answers every
// request of the catalogue (a name ending in R) with the message of its answer type (the same
// name ending in A): with the next body queued for that type, or an empty body (the answer's
// defaults) when none is left. Everything else (the heartbeat) goes unanswered. Answers go out
// enciphered and framed as the server sends them. Lives until the process ends.

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/Loopback.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/messages/msg_type.pb.h"

namespace fuzz {

class MainServer {
 public:
  // Reads the program key: main thread, before the client enciphers anything.
  MainServer() : fd_(ListenOnLoopback(4, port_)), key_(XGame::ProgramKey::Get()) {
    const auto* types = Msg::MsgType_descriptor();
    for (int i = 0; i < types->value_count(); ++i) {
      const std::string& name = types->value(i)->name();
      if (name.size() < 2 || name.back() != 'R') continue;
      if (const auto* answer = types->FindValueByName(name.substr(0, name.size() - 1) + "A")) {
        answerOf_[static_cast<std::uint16_t>(types->value(i)->number())] = static_cast<std::uint16_t>(answer->number());
      }
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~MainServer() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (const int conn = conn_.load(); conn >= 0) ::shutdown(conn, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  MainServer(const MainServer&) = delete;
  MainServer& operator=(const MainServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The next request answered by `answerType` gets `body`.
  void Queue(std::uint16_t answerType, std::string body) {
    std::lock_guard lock(mutex_);
    queued_[answerType].push_back(std::move(body));
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    queued_.clear();
  }
  // Requests received and answered so far.
  std::size_t answered() const { return answered_; }

 private:
  void Serve() {
    while (!stopping_) {
      const int conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) continue;
      conn_ = conn;
      XGame::FrameCodec::Reader reader(1u << 20);
      std::uint8_t buf[4096];
      bool readable = true;
      while (readable && !stopping_) {
        const ssize_t n = ::read(conn, buf, sizeof buf);
        if (n <= 0) break;
        readable = reader.Feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)),
                               [&](XGame::Bytes payload) { Answer(conn, payload); });
      }
      conn_ = -1;
      ::close(conn);
    }
  }
  void Answer(int conn, const XGame::Bytes& payload) {
    const auto plain = XGame::XXTEA::Decrypt(payload, key_);
    if (!plain || plain->size() < 2) return;
    const auto type = static_cast<std::uint16_t>((*plain)[0] | ((*plain)[1] << 8));
    const auto it = answerOf_.find(type);
    if (it == answerOf_.end()) return;
    std::string body;
    {
      std::lock_guard lock(mutex_);
      auto& bodies = queued_[it->second];
      if (!bodies.empty()) {
        body = std::move(bodies.front());
        bodies.pop_front();
      }
    }
    XGame::Bytes answer{static_cast<std::uint8_t>(it->second & 0xFF), static_cast<std::uint8_t>(it->second >> 8)};
    answer.insert(answer.end(), body.begin(), body.end());
    const XGame::Bytes frame = XGame::FrameCodec::Build(answer, key_);
    for (std::size_t sent = 0; sent < frame.size();) {
      const ssize_t n = ::send(conn, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ++answered_;
  }

  std::uint16_t port_ = 0;
  int fd_;
  const XGame::CipherKey key_;
  std::map<std::uint16_t, std::uint16_t> answerOf_;  // request type -> answer type
  std::atomic<bool> stopping_{false};
  std::atomic<int> conn_{-1};
  std::atomic<std::size_t> answered_{0};
  std::mutex mutex_;
  std::map<std::uint16_t, std::deque<std::string>> queued_;
  std::thread thread_;
};

}  // namespace fuzz
