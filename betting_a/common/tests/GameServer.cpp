/*
 * Runs a blocking HTTP server with one accept thread and one thread for each connection. A
 * connection thread loops in Serve: it reads a request, records it, asks the current responder for
 * a reply and writes that back. One mutex guards the state these threads share with the test, and
 * a condition variable wakes replies that are being held back. Stop sets the flag, shuts the
 * sockets down and joins the accept thread before the connection threads, so no new connection
 * thread can appear while they are being joined.
 */
#include "betting_a/common/tests/GameServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace fama_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct GameServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  // Weak, because the connection's thread owns its socket: when Serve ends the socket goes with
  // it, and Stop skips the expired entry.
  std::vector<std::weak_ptr<tcp::socket>> sockets;
};

namespace {
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

std::string GameServer::Request::Header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (SameNoCase(k, name)) return v;
  }
  return "";
}

bool GameServer::Request::HasHeader(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (SameNoCase(k, name)) return true;
  }
  return false;
}

GameServer::GameServer() : impl_(std::make_unique<Impl>()) {
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(ep.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(ep);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  // Set before the accept thread starts, so that even the first request finds a responder to call.
  responder_ = [](const Request&) { return Reply{}; };
  acceptThread_ = std::thread([this] {
    for (;;) {
      auto socket = std::make_shared<tcp::socket>(impl_->io);
      boost::system::error_code ec;
      impl_->acceptor.accept(*socket, ec);
      std::lock_guard lock(mutex_);
      // The flag is read under the mutex Stop sets it under. A new socket is therefore either
      // listed before Stop walks the list, or dropped here, as the wake-up connection is.
      if (ec || stopping_) return;
      impl_->sockets.push_back(socket);
      threads_.emplace_back([this, socket] { Serve(socket); });
    }
  });
}

GameServer::~GameServer() { Stop(); }

void GameServer::Release() {
  {
    std::lock_guard lock(mutex_);
    ++releases_;  // a permit: the request held now, or the next one to be held
  }
  changed_.notify_all();
}

void GameServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Makes a second call harmless, as when a test stops the server and the destructor does so
    // again.
    if (stopping_ && !acceptThread_.joinable()) return;
    stopping_ = true;
    boost::system::error_code ec;
    impl_->acceptor.cancel(ec);
    for (auto& w : impl_->sockets) {
      if (auto s = w.lock()) {
        s->shutdown(tcp::socket::shutdown_both, ec);
        s->close(ec);
      }
    }
  }
  changed_.notify_all();
  {
    // A blocked accept does not notice its acceptor closing: wake it with a connection.
    boost::system::error_code ec;
    asio::io_context io;
    tcp::socket wake(io);
    wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ec);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    boost::system::error_code ec;
    impl_->acceptor.close(ec);
  }
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but joined without it: a waiting Serve needs the mutex to wake up
    // and return, so joining while holding it would deadlock.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void GameServer::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::string GameServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

std::vector<GameServer::Request> GameServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t GameServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::vector<std::string> GameServer::Targets() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& r : requests_) out.push_back(r.target);
  return out;
}

void GameServer::Serve(std::shared_ptr<void> opaque) {
  auto socket = std::static_pointer_cast<tcp::socket>(opaque);
  // Kept across requests, since a read may already have taken in bytes of the next one.
  beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> req;
    boost::system::error_code ec;
    http::read(*socket, buffer, req, ec);
    if (ec) return;
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    for (const auto& f : req) r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    r.body = req.body();
    Responder responder;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(r);
      // Copied so that it runs without the lock; a responder may then call Requests or
      // SetResponder itself. The request is recorded first, so a test can see it while its answer
      // is still held.
      responder = responder_;
    }
    Reply reply = responder(r);
    if (reply.hang) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_; });
      return;
    }
    if (reply.held) {
      std::unique_lock lock(mutex_);
      // Each permit frees one reply: with two held and one Release, the first to wake takes the
      // count from 1 to 0 and the other goes back to waiting.
      changed_.wait(lock, [this] { return stopping_ || releases_ > 0; });
      if (stopping_) return;
      --releases_;
    }
    http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version()};
    res.set(http::field::content_type, reply.contentType);
    res.keep_alive(req.keep_alive());
    res.body() = reply.body;
    res.prepare_payload();
    http::write(*socket, res, ec);
    if (ec || !req.keep_alive()) return;
  }
}

std::string Envelope(const std::string& data, int error, int64_t serverTime, const std::string& extra) {
  // Both texts go in unquoted, so they must be JSON already, and extra has no comma of its own:
  // data [] with error 3, time 7 and extra "a":1 gives {"error":3,"serverTime":7,"a":1,"data":[]}.
  std::string out = "{\"error\":" + std::to_string(error) + ",\"serverTime\":" + std::to_string(serverTime);
  if (!extra.empty()) out += "," + extra;
  out += ",\"data\":" + data + "}";
  return out;
}

}  // namespace fama_test
