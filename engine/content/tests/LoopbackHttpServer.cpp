#include "engine/content/tests/LoopbackHttpServer.h"

#include <sys/socket.h>

#include <utility>  // before Asio, whose coroutine support needs std::exchange

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace engine::test {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// A self-signed certificate for 127.0.0.1, made fresh: no client has reason to trust it.
void UseSelfSignedCertificate(asio::ssl::context& ctx) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago to an hour ahead, in seconds.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject, signed with its own key: this is what makes it self-signed.
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  auto pem = [](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory the BIO owns, so the text is copied before BIO_free.
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
  };
  std::string certPem = pem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
  std::string keyPem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(cert);
  EVP_PKEY_free(key);
  ctx.use_certificate(asio::buffer(certPem), asio::ssl::context::pem);
  ctx.use_private_key(asio::buffer(keyPem), asio::ssl::context::pem);
}

// Wants a leading slash and no part that is exactly "..": "/a/../b" is refused, while "/a..b"
// passes.
bool SafePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  std::stringstream parts(path.substr(1));
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

namespace {

// The servers alive in the process; never destroyed, since a process's end may still ask for
// them after the statics are gone.
std::mutex& LiveMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Pointers that own nothing, touched only under LiveMutex(). The constructor adds a server as its
// last step.
std::vector<LoopbackHttpServer*>& Live() {
  static auto* live = new std::vector<LoopbackHttpServer*>;
  return *live;
}

}  // namespace

struct LoopbackHttpServer::Impl {
  // Declared before the acceptor, which refers to it and so must be destroyed first. All calls on
  // it are synchronous, so nothing runs it.
  asio::io_context io;
  tcp::acceptor acceptor{io};
  // Null for plain HTTP; Serve picks the protocol by this.
  std::unique_ptr<asio::ssl::context> tls;
};

LoopbackHttpServer::LoopbackHttpServer(std::filesystem::path root) : LoopbackHttpServer(std::move(root), Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(std::filesystem::path root, Options options)
    : root_(std::move(root)), options_(options), impl_(std::make_unique<Impl>()) {
  if (options_.tls) {
    impl_->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    UseSelfSignedCertificate(*impl_->tls);
  }
  // Port 0 lets the system pick a free one, which is read back after the bind for Url.
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  acceptThread_ = std::thread([this] {
    for (;;) {
      boost::system::error_code ec;
      tcp::socket socket(impl_->io);
      impl_->acceptor.accept(socket, ec);
      // Held until the descriptor and its thread are both recorded, so Stop sees both or neither.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (ec) continue;
      // Detaches the descriptor from this io_context, so that Serve can attach it to its own.
      int fd = socket.release(ec);
      if (ec) continue;
      openSockets_.push_back(fd);
      threads_.emplace_back([this, fd] { Serve(fd); });
    }
  });
  std::lock_guard lock(LiveMutex());
  Live().push_back(this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(LiveMutex());
    std::erase(Live(), this);
  }
  Stop();
}

// Returns how many servers were not yet stopping. It works on a copy of the list, so LiveMutex is
// not held while Stop joins threads.
size_t LoopbackHttpServer::StopEvery() {
  std::vector<LoopbackHttpServer*> live;
  {
    std::lock_guard lock(LiveMutex());
    live = Live();
  }
  size_t serving = 0;
  for (LoopbackHttpServer* server : live) {
    {
      std::lock_guard lock(server->mutex_);
      if (!server->stopping_) ++serving;
    }
    server->Stop();
  }
  return serving;
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    // Shutdown, not close: it ends blocked reads and writes, while each descriptor stays with its
    // Serve thread to close.
    for (int fd : openSockets_) ::shutdown(fd, SHUT_RDWR);
  }
  cv_.notify_all();
  // Wake the blocked accept.
  {
    boost::system::error_code ec;
    tcp::socket wake(impl_->io);
    wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ec);
  }
  // Once this thread has ended, threads_ can no longer grow.
  if (acceptThread_.joinable()) acceptThread_.join();
  boost::system::error_code ec;
  impl_->acceptor.close(ec);
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  // Joined without mutex_, which each Serve thread needs to remove its descriptor before it ends.
  for (auto& t : threads) t.join();
}

std::vector<std::string> LoopbackHttpServer::AccessLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

void LoopbackHttpServer::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

// Counts body bytes, from 1 up to the body's size. A request looks its hold up on arrival, so a
// response already under way is unaffected.
void LoopbackHttpServer::HoldAfter(const std::string& path, size_t bytes) {
  std::lock_guard lock(mutex_);
  holds_[path] = bytes;
  held_ = false;
  resumed_ = false;
}

void LoopbackHttpServer::Resume() {
  {
    std::lock_guard lock(mutex_);
    // Stays set until the next HoldAfter, so a response that already looked up its hold passes
    // through too.
    resumed_ = true;
    holds_.clear();
  }
  cv_.notify_all();
}

void LoopbackHttpServer::Resume(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    holds_.erase(path);
    // A counter, not a flag: a response held when it reads 2 goes on at 3, and one held later
    // records 3 and waits for 4.
    ++released_[path];
  }
  cv_.notify_all();
}

bool LoopbackHttpServer::Held(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = heldPaths_.find(path);
  return it != heldPaths_.end() && it->second > 0;
}

// True for a hold on any path, false on timeout. held_ is cleared by HoldAfter, not by Resume.
bool LoopbackHttpServer::WaitUntilHeld(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return held_; });
}

void LoopbackHttpServer::CutAfter(const std::string& path, size_t bytes) {
  std::lock_guard lock(mutex_);
  cuts_[path] = bytes;
}

void LoopbackHttpServer::Serve(int fd) {
  asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.assign(tcp::v4(), fd, ec);
  if (ec) return;

  auto run = [&](auto& stream) {
    // Outlives a single request, since a read may also bring in the start of the next one.
    boost::beast::flat_buffer buffer;
    for (;;) {
      http::request<http::empty_body> request;
      http::read(stream, buffer, request, ec);
      if (ec) return;
      std::string target(request.target());
      // "/a.bin?v=2" is logged whole, but files, holds and cuts are looked up as "/a.bin".
      std::string path = target.substr(0, target.find('?'));
      size_t holdAt = SIZE_MAX, cutAt = SIZE_MAX;
      {
        std::lock_guard lock(mutex_);
        log_.push_back(target);
        if (auto it = holds_.find(path); it != holds_.end()) holdAt = it->second;
        if (auto it = cuts_.find(path); it != cuts_.end()) cutAt = it->second;
      }
      std::string body;
      bool found = false;
      if (request.method() == http::verb::get && SafePath(path)) {
        std::filesystem::path file = root_ / path.substr(1);
        if (std::filesystem::is_regular_file(file)) {
          std::ifstream in(file, std::ios::binary);
          std::ostringstream text;
          text << in.rdbuf();
          body = text.str();
          found = true;
        }
      }
      if (!found) body = "not found\n";
      std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: keep-alive\r\n\r\n";
      asio::write(stream, asio::buffer(head), ec);
      if (ec) return;
      size_t sent = 0;
      while (sent < body.size()) {
        size_t limit = body.size();
        // Ends a chunk exactly on the hold or cut. With 200000 bytes and a hold at 100000, the
        // chunks are 65536 and 34464, then the pause, then the same two sizes again.
        if (found && holdAt > sent && holdAt < limit) limit = holdAt;
        if (found && cutAt > sent && cutAt < limit) limit = cutAt;
        size_t chunk = std::min<size_t>(limit - sent, 64 * 1024);
        asio::write(stream, asio::buffer(body.data() + sent, chunk), ec);
        if (ec) return;
        sent += chunk;
        // The head has already announced the full length, so a cut inside the body leaves the
        // client short. At the same byte, a cut wins over a hold.
        if (found && sent == cutAt) return;
        if (found && sent == holdAt) {
          std::unique_lock lock(mutex_);
          held_ = true;
          ++heldPaths_[path];
          const size_t released = released_[path];
          cv_.notify_all();
          cv_.wait(lock, [&] { return resumed_ || stopping_ || released_[path] != released; });
          --heldPaths_[path];
          if (stopping_) return;
        }
      }
      if (!request.keep_alive()) return;
    }
  };

  if (impl_->tls) {
    asio::ssl::stream<tcp::socket&> stream(socket, *impl_->tls);
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (!ec) run(stream);
  } else {
    run(socket);
  }
  {
    std::lock_guard lock(mutex_);
    // Removed before the close, so Stop cannot shut down a number the system has since given to
    // something else.
    std::erase(openSockets_, fd);
  }
  socket.close(ec);
}

}  // namespace engine::test
