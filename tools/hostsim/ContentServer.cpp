/*
 * Serves the files under one folder over HTTP on the loopback interface, from a thread of its own.
 * Accept hands each connection to a Session, which reads one request, maps its target to a file
 * with FileFor, answers and shuts down its sending side. The handlers run on that single thread,
 * so they share Impl without locks; bytesServed is atomic because other threads read it. The
 * request callback runs on that thread too and must allow for it.
 */
#include "tools/hostsim/ContentServer.h"

#include <utility>  // before Boost.Asio, whose coroutine header needs it and leaves it out

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace hostsim {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
namespace fs = std::filesystem;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* ContentType(const fs::path& file) {
  std::string ext = file.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".hash" || ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

}  // namespace

// An empty path means "not found", whatever the reason. Decoding comes before the split into
// segments, so %2e%2e is seen as ".." and %2F separates like a plain slash.
fs::path ContentServer::FileFor(const fs::path& root, const std::string& target) {
  std::string path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path[0] != '/') return {};
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%') {
      // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, 'A', while a target ending in "%4"
      // is refused.
      int hi = i + 2 < path.size() ? HexDigit(path[i + 1]) : -1;
      int lo = hi >= 0 ? HexDigit(path[i + 2]) : -1;
      if (lo < 0) return {};
      decoded += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  fs::path relative;
  // Starts behind the leading slash that was checked above.
  size_t start = 1;
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string segment = decoded.substr(start, end - start);
    if (segment == ".." || segment.find('\0') != std::string::npos || segment.find('\\') != std::string::npos) {
      return {};
    }
    // Skipping empty segments keeps the path relative: for "//a" just "a" is appended. A segment
    // starting with a slash would replace the path instead of extending it.
    if (!segment.empty() && segment != ".") relative /= segment;
    start = end + 1;
  }
  if (relative.empty()) return {};
  std::error_code ec;
  fs::path file = root / relative;
  if (!fs::is_regular_file(file, ec)) return {};
  return file;
}

struct ContentServer::Impl {
  fs::path root;
  std::function<void(const std::string&)> onRequest;
  asio::io_context io;
  // Declared after io, so it is destroyed first; it needs the context for as long as it lives.
  tcp::acceptor acceptor{io};
  unsigned short port = 0;
  std::atomic<uint64_t> bytesServed{0};

  void Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;  // closed
      auto session = std::make_shared<Session>(this, std::move(socket));
      session->Read();
      // An accept serves one connection, so the next is queued here, without waiting for the
      // session just started.
      Accept();
    });
  }

  // Owned by its pending handlers: each captures a shared_ptr, and the session, with its socket,
  // goes when the last one is done. It must therefore be made with make_shared before Read is
  // called.
  struct Session : std::enable_shared_from_this<Session> {
    Session(Impl* server, tcp::socket socket) : server(server), stream(std::move(socket)) {}

    void Read() {
      // The deadline covers the whole request; when it passes, the read ends with an error and
      // Answer drops the connection.
      stream.expires_after(std::chrono::seconds(10));
      http::async_read(stream, buffer, request,
                       [self = shared_from_this()](beast::error_code ec, size_t) { self->Answer(ec); });
    }

    void Answer(beast::error_code ec) {
      if (ec) return;  // the client went away or was too slow
      std::string target(request.target());
      fs::path file;
      if (request.method() == http::verb::get || request.method() == http::verb::head) {
        file = FileFor(server->root, target);
      }
      http::file_body::value_type body;
      if (!file.empty()) body.open(file.c_str(), beast::file_mode::scan, ec);
      // Other methods, refused targets and files that can't be opened all end in the same 404.
      if (file.empty() || ec) {
        auto res = std::make_shared<http::response<http::string_body>>(http::status::not_found, request.version());
        res->set(http::field::content_type, "text/plain");
        res->body() = "not found\n";
        res->keep_alive(false);
        res->prepare_payload();
        Send(res, target, 0);
        return;
      }
      auto res = std::make_shared<http::response<http::file_body>>(http::status::ok, request.version());
      res->set(http::field::content_type, ContentType(file));
      res->keep_alive(false);
      // Read before the body is moved into the response.
      size_t size = body.size();
      if (request.method() == http::verb::head) {
        // HEAD reports the file's length but sends no content, so bytesServed stays as it is.
        res->content_length(size);
      } else {
        res->body() = std::move(body);
        res->prepare_payload();
        server->bytesServed += size;
      }
      Send(res, target, size);
    }

    template <class Response>
    void Send(const std::shared_ptr<Response>& res, const std::string& target, size_t size) {
      if (server->onRequest) {
        server->onRequest(std::string(request.method_string()) + " " + target + " -> " +
                          std::to_string(res->result_int()) + " (" + std::to_string(size) + " bytes)");
      }
      stream.expires_after(std::chrono::seconds(30));
      // async_write keeps a reference to the response, so the handler holds res until the write is
      // over.
      http::async_write(stream, *res, [self = shared_from_this(), res](beast::error_code, size_t) {
        beast::error_code ignored;
        self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      });
    }

    Impl* server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
  };
};

ContentServer::ContentServer(fs::path root, std::function<void(const std::string&)> onRequest)
    : impl_(std::make_unique<Impl>()) {
  std::error_code fec;
  if (!fs::is_directory(root, fec)) throw std::runtime_error("no content folder " + root.string());
  impl_->root = std::move(root);
  impl_->onRequest = std::move(onRequest);
  beast::error_code ec;
  // Port 0 lets the system pick a free port, which is read back once the acceptor is bound.
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot open a loopback port for the content: " + ec.message());
  impl_->port = impl_->acceptor.local_endpoint().port();
  impl_->Accept();
  // Started last: run() returns when there is nothing to do, so the first accept must already be
  // queued. A failure above also leaves no thread to join.
  thread_ = std::thread([this] { impl_->io.run(); });
}

ContentServer::~ContentServer() {
  // Makes run() return without waiting for open transfers. The join must come before impl_ is
  // freed, since the thread works on it.
  impl_->io.stop();
  thread_.join();
}

uint64_t ContentServer::BytesServed() const { return impl_->bytesServed.load(); }

std::string ContentServer::Url() const {
  // No slash at the end: callers append a path that starts with one.
  return "http://127.0.0.1:" + std::to_string(impl_->port);
}

}  // namespace hostsim
