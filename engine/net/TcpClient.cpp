#include "engine/net/TcpClient.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <optional>
#include <vector>

#include "engine/net/NetCore.h"

namespace engine {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

class TcpConn;

struct TcpClient::Impl : net_detail::Sink {
  using Sink::Sink;
  Handlers handlers;
  Options options;
  std::atomic<State> state{State::Idle};
  // Delivery side only.
  bool sawOpen = false;
  std::string remote;
  std::weak_ptr<TcpConn> conn;

  // A new connection starts: its handlers and options as they are now, a fresh delivery side.
  std::pair<Handlers, Options> BeginConnection() {
    std::pair<Handlers, Options> taken;
    {
      std::lock_guard lock(mutex());
      taken = {handlers, options};
      sawOpen = false;
      remote.clear();
    }
    state = State::Connecting;
    return taken;
  }
};

// One connection attempt and the connection it makes; network thread only.
class TcpConn : public net_detail::Link, public std::enable_shared_from_this<TcpConn> {
 public:
  TcpConn(std::shared_ptr<TcpClient::Impl> impl, TcpClient::Handlers handlers, TcpClient::Options options,
          std::string host, std::uint16_t port, std::chrono::milliseconds timeout)
      : impl_(std::move(impl)),
        handlers_(std::move(handlers)),
        options_(options),
        host_(std::move(host)),
        port_(port),
        timeout_(timeout) {}

  void Start() {
    auto& io = net_detail::Context();
    resolver_.emplace(io);
    socket_.emplace(io);
    timer_.emplace(io);
    receiveTimer_.emplace(io);
    writeTimer_.emplace(io);
    auto self = shared_from_this();
    timer_->expires_after(timeout_);
    timer_->async_wait([self](error_code ec) {
      if (ec || self->phase_ != Phase::Connecting) return;
      self->FailConnect("connecting to " + self->Where() + " timed out after " +
                        std::to_string(self->timeout_.count()) + " ms");
    });
    resolver_->async_resolve(
        host_, std::to_string(port_), [self](error_code ec, tcp::resolver::results_type results) {
          if (self->phase_ != Phase::Connecting) return;
          if (ec) return self->FailConnect("cannot resolve " + self->host_ + ": " + ec.message(), true);
          self->endpoints_ = std::move(results);
          self->lastError_ = "no address";
          self->ConnectTo(self->endpoints_.begin());
        });
  }

  // The connection a listener accepted, instead of connecting.
  void StartAdopted(std::shared_ptr<TcpAccepted::Impl> accepted) {
    auto& io = net_detail::Context();
    socket_.emplace(io);
    timer_.emplace(io);
    receiveTimer_.emplace(io);
    writeTimer_.emplace(io);
    if (!accepted->socket || !accepted->socket->is_open()) return FailConnect("the accepted connection was closed");
    *socket_ = std::move(*accepted->socket);
    accepted->socket.reset();
    error_code ec;
    socket_->set_option(tcp::no_delay(options_.noDelay), ec);
    const tcp::endpoint endpoint = socket_->remote_endpoint(ec);
    if (ec) return FailConnect("the accepted connection was closed: " + ec.message());
    OnConnected(endpoint);
  }

  void Write(std::vector<std::uint8_t> bytes) {
    if (phase_ != Phase::Open) return;
    writes_.push_back(std::move(bytes));
    if (!writing_) WriteNext();
  }

  void Close() {
    if (phase_ == Phase::Done) return;
    Finish(TcpClient::CloseKind::Local, "");
  }

  void Abort() override {
    aborted_ = true;
    Shut();
  }

  void ReleaseIo() override {
    resolver_.reset();
    timer_.reset();
    receiveTimer_.reset();
    writeTimer_.reset();
    socket_.reset();
    impl_->state = TcpClient::State::Closed;
  }

 private:
  enum class Phase { Connecting, Open, Done };

  std::string Where() const { return host_ + ":" + std::to_string(port_); }

  // Tries the resolved addresses in turn, each on a fresh socket set up before it connects.
  void ConnectTo(tcp::resolver::results_type::const_iterator at) {
    if (at == endpoints_.end()) return FailConnect("cannot connect to " + Where() + ": " + lastError_);
    const tcp::endpoint endpoint = *at;
    error_code ec;
    socket_->close(ec);
    socket_->open(endpoint.protocol(), ec);
    if (!ec) socket_->set_option(tcp::no_delay(options_.noDelay), ec);
    if (!ec && options_.receiveBufferBytes > 0) {
      socket_->set_option(asio::socket_base::receive_buffer_size(options_.receiveBufferBytes), ec);
    }
    if (!ec && options_.sendBufferBytes > 0) {
      socket_->set_option(asio::socket_base::send_buffer_size(options_.sendBufferBytes), ec);
    }
    if (ec) {
      lastError_ = ec.message();
      return ConnectTo(std::next(at));
    }
    auto self = shared_from_this();
    socket_->async_connect(endpoint, [self, at](error_code ec) {
      if (self->phase_ != Phase::Connecting) return;
      if (ec) {
        self->lastError_ = ec.message();
        return self->ConnectTo(std::next(at));
      }
      self->OnConnected(*at);
    });
  }

  void OnConnected(const tcp::endpoint& endpoint) {
    phase_ = Phase::Open;
    timer_->cancel();
    std::string address = endpoint.address().to_string();
    Emit([impl = impl_.get(), h = &handlers_, address] {
      if (impl->state != TcpClient::State::Connecting) return;  // Close came first
      impl->state = TcpClient::State::Open;
      impl->sawOpen = true;
      impl->remote = address;
      if (h->onConnected) h->onConnected();
    });
    buffer_.resize(kReadChunk);
    ArmReceiveTimer();
    ReadNext();
  }

  // A time-out timer's wait belongs to one arming; a later arming or a disarm makes the waits
  // before it stale, whether they were cancelled in time or had already fired.
  void Arm(asio::steady_timer& timer, std::uint64_t& arming, std::chrono::milliseconds after,
           std::string error) {
    if (after.count() <= 0) return;
    const std::uint64_t mine = ++arming;
    timer.expires_after(after);
    auto self = shared_from_this();
    timer.async_wait([self, &arming, mine, error = std::move(error)](error_code ec) {
      if (ec || mine != arming || self->phase_ != Phase::Open) return;
      self->Finish(TcpClient::CloseKind::Error, error);
    });
  }
  void ArmReceiveTimer() {
    Arm(*receiveTimer_, receiveArming_, options_.receiveTimeout,
        "nothing received for " + std::to_string(options_.receiveTimeout.count()) + " ms");
  }

  void ReadNext() {
    auto self = shared_from_this();
    socket_->async_read_some(asio::buffer(buffer_), [self](error_code ec, std::size_t n) {
      if (self->phase_ != Phase::Open) return;
      if (ec == asio::error::eof) return self->Finish(TcpClient::CloseKind::Peer, "");
      if (ec) return self->Finish(TcpClient::CloseKind::Error, ec.message());
      self->ArmReceiveTimer();
      std::vector<std::uint8_t> bytes(self->buffer_.begin(), self->buffer_.begin() + n);
      self->Emit([impl = self->impl_.get(), h = &self->handlers_, bytes = std::move(bytes)] {
        if (impl->state != TcpClient::State::Open) return;
        if (h->onData) h->onData(bytes);
      });
      self->ReadNext();
    });
  }

  void WriteNext() {
    if (impl_->state == TcpClient::State::Closing) writes_.clear();  // Close was called
    if (writes_.empty()) {
      writing_ = false;
      return;
    }
    writing_ = true;
    Arm(*writeTimer_, writeArming_, options_.writeTimeout,
        "a write did not finish within " + std::to_string(options_.writeTimeout.count()) + " ms");
    auto self = shared_from_this();
    asio::async_write(*socket_, asio::buffer(writes_.front()), [self](error_code ec, std::size_t) {
      if (self->phase_ != Phase::Open) return;
      if (ec) return self->Finish(TcpClient::CloseKind::Error, ec.message());
      ++self->writeArming_;
      self->writeTimer_->cancel();
      self->writes_.pop_front();
      self->WriteNext();
    });
  }

  void FailConnect(const std::string& error, bool unresolved = false) {
    Shut();
    Emit([impl = impl_.get(), h = &handlers_, error, unresolved] {
      impl->state = TcpClient::State::Closed;
      if (unresolved && h->onResolveFailed) {
        h->onResolveFailed(error);
      } else if (h->onConnectFailed) {
        h->onConnectFailed(error);
      }
    });
  }

  void Finish(TcpClient::CloseKind kind, const std::string& error) {
    Shut();
    Emit([impl = impl_.get(), h = &handlers_, kind, error] {
      impl->state = TcpClient::State::Closed;
      if (impl->sawOpen) {
        if (h->onClosed) h->onClosed(kind, error);
      } else if (h->onConnectFailed) {
        h->onConnectFailed(error.empty() ? "closed before the connection was made" : error);
      }
    });
  }

  // Ends everything the connection has running; its handlers see Done and stop.
  void Shut() {
    phase_ = Phase::Done;
    writes_.clear();
    error_code ignored;
    if (timer_) timer_->cancel();
    if (receiveTimer_) receiveTimer_->cancel();
    if (writeTimer_) writeTimer_->cancel();
    if (resolver_) resolver_->cancel();
    if (socket_ && socket_->is_open()) {
      socket_->shutdown(tcp::socket::shutdown_both, ignored);
      socket_->close(ignored);
    }
  }

  // The event keeps this connection (and so the handlers it points to) alive until it ran.
  template <class F>
  void Emit(F&& event) {
    if (aborted_) return;
    impl_->Emit([self = shared_from_this(), event = std::forward<F>(event)]() mutable { event(); });
  }

  std::shared_ptr<TcpClient::Impl> impl_;
  const TcpClient::Handlers handlers_;
  const TcpClient::Options options_;
  const std::string host_;
  const std::uint16_t port_;
  const std::chrono::milliseconds timeout_;

  Phase phase_ = Phase::Connecting;
  bool aborted_ = false;
  std::optional<tcp::resolver> resolver_;
  std::optional<tcp::socket> socket_;
  std::optional<asio::steady_timer> timer_;  // the connect time-out
  std::optional<asio::steady_timer> receiveTimer_, writeTimer_;
  std::uint64_t receiveArming_ = 0, writeArming_ = 0;
  tcp::resolver::results_type endpoints_;
  std::string lastError_;
  std::deque<std::vector<std::uint8_t>> writes_;
  bool writing_ = false;
  std::vector<std::uint8_t> buffer_;
};

TcpClient::TcpClient(Delivery delivery) : impl_(std::make_shared<Impl>(delivery)) {}

TcpClient::~TcpClient() {
  impl_->Detach();
  impl_->state = State::Closed;
  if (auto conn = impl_->conn.lock()) {
    net_detail::PostIfRunning([conn] { conn->Abort(); });
  }
}

void TcpClient::SetHandlers(Handlers handlers) {
  std::lock_guard lock(impl_->mutex());
  impl_->handlers = std::move(handlers);
}

void TcpClient::SetOptions(Options options) {
  std::lock_guard lock(impl_->mutex());
  impl_->options = options;
}

bool TcpClient::Connect(std::string host, std::uint16_t port, std::chrono::milliseconds timeout) {
  State s = impl_->state;
  if (s != State::Idle && s != State::Closed) return false;
  auto [handlers, options] = impl_->BeginConnection();
  auto conn = std::make_shared<TcpConn>(impl_, std::move(handlers), options, std::move(host), port, timeout);
  impl_->conn = conn;
  if (!net_detail::Start(conn, [conn] { conn->Start(); })) {
    impl_->Emit([impl = impl_.get()] {
      impl->state = State::Closed;
      if (impl->handlers.onConnectFailed) impl->handlers.onConnectFailed("the network is stopping");
    });
  }
  return true;
}

bool TcpClient::Adopt(TcpAccepted&& accepted) {
  State s = impl_->state;
  if (s != State::Idle && s != State::Closed) return false;
  if (!accepted.valid()) return false;
  std::shared_ptr<TcpAccepted::Impl> socket = accepted.Release();
  auto [handlers, options] = impl_->BeginConnection();
  auto conn = std::make_shared<TcpConn>(impl_, std::move(handlers), options, socket->remote, 0,
                                        std::chrono::milliseconds(0));
  impl_->conn = conn;
  if (!net_detail::Start(conn, [conn, socket] { conn->StartAdopted(socket); })) {
    impl_->Emit([impl = impl_.get()] {
      impl->state = State::Closed;
      if (impl->handlers.onConnectFailed) impl->handlers.onConnectFailed("the network is stopping");
    });
  }
  return true;
}

bool TcpClient::Send(std::span<const std::uint8_t> bytes) {
  if (impl_->state != State::Open) return false;
  auto conn = impl_->conn.lock();
  if (!conn) return false;
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  return net_detail::PostIfRunning([conn, copy = std::move(copy)]() mutable {
    conn->Write(std::move(copy));
  });
}

bool TcpClient::Send(std::string_view bytes) {
  return Send(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TcpClient::Close() {
  State s = impl_->state;
  if (s != State::Connecting && s != State::Open) return;
  impl_->state = State::Closing;
  auto conn = impl_->conn.lock();
  if (!conn) return;  // it ended already; its final event is on the way
  if (!net_detail::PostIfRunning([conn] { conn->Close(); })) impl_->state = State::Closed;
}

TcpClient::State TcpClient::GetState() const { return impl_->state; }

std::string TcpClient::RemoteAddress() const {
  std::lock_guard lock(impl_->mutex());
  return impl_->remote;
}

}  // namespace engine
