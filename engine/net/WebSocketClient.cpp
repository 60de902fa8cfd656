#include "engine/net/WebSocketClient.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/net/NetCore.h"
#include "engine/net/WebSocketUrl.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr int kAbnormalClosure = 1006;
constexpr int kNoStatus = 1005;
constexpr int kTooBig = 1009;
constexpr auto kClosingHandshakeTimeout = std::chrono::seconds(30);
// Outgoing payloads are masked and written in pieces of this size (Beast's default is 4 KB,
// which turns a large message into many small writes).
constexpr std::size_t kWriteBufferBytes = 64 * 1024;

// Message buffers travel between the caller's thread and the network thread and come back to
// be used again, so that a steady exchange of messages allocates nothing. The caller's thread
// takes and gives one at a time; the network thread keeps a few of its own and trades them
// with the pool a batch at a time, so that the two threads seldom meet at its lock. Safe from
// any thread.
class BufferPool {
 public:
  std::string Take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    std::string buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }
  void Give(std::string&& buffer) {
    if (!Keeps(buffer)) return;
    buffer.clear();
    std::lock_guard lock(mutex_);
    if (free_.size() < kMostKept) free_.push_back(std::move(buffer));
  }
  // Moves every free buffer to `into`.
  void TakeAll(std::vector<std::string>& into) {
    std::lock_guard lock(mutex_);
    for (auto& buffer : free_) into.push_back(std::move(buffer));
    free_.clear();
  }
  // Takes the buffers of `from` (cleared ones, see Keeps) as far as it keeps them; empties it.
  void GiveAll(std::vector<std::string>& from) {
    {
      std::lock_guard lock(mutex_);
      for (auto& buffer : from) {
        if (free_.size() >= kMostKept) break;
        free_.push_back(std::move(buffer));
      }
    }
    from.clear();
  }
  static bool Keeps(const std::string& buffer) { return buffer.capacity() <= kLargestKept; }

  static constexpr std::size_t kMostKept = 64;

 private:
  static constexpr std::size_t kLargestKept = 256 * 1024;  // a rare large message keeps no memory
  std::mutex mutex_;
  std::vector<std::string> free_;
};

// One message on its way out.
struct Outgoing {
  bool binary;
  std::string data;
};

// Messages from the caller's thread to the network thread: appended under a lock and taken
// a batch at a time, with one job posted per batch instead of one per message.
struct SendQueue {
  std::mutex mutex;
  std::vector<Outgoing> pending;
  bool posted = false;  // a job that takes `pending` is on its way to the network thread
};

}  // namespace

class WsConn;

struct WebSocketClient::Impl : net_detail::Sink {
  using Sink::Sink;
  Handlers handlers;
  std::atomic<State> state{State::Idle};
  std::weak_ptr<WsConn> conn;
  BufferPool buffers;
  SendQueue sends;

  bool Send(bool binary, const char* data, std::size_t size);

  void EmitError(std::string error) {
    Emit([this, error = std::move(error)] {
      if (state != State::Closed && handlers.onError) handlers.onError(error);
    });
  }
  void EmitClose(int code, std::string reason) {
    Emit([this, code, reason = std::move(reason)] {
      state = State::Closed;
      if (handlers.onClose) handlers.onClose(code, reason);
    });
  }
};

// One connection; network thread only.
class WsConn : public net_detail::Link, public std::enable_shared_from_this<WsConn> {
 public:
  virtual void Start() = 0;
  // Takes what the caller queued in its SendQueue and writes it in order.
  virtual void TakeSends() = 0;
  virtual void Close(int code, std::string reason) = 0;
};

template <bool Secure>
class WsConnOf final : public WsConn {
  // A plain socket bound to the network thread's context: no type-erased executor and no
  // timer layer under every read and write (the connect timer and the WebSocket stream's
  // own handshake limits cover what needs a time-out).
  using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
  using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<Socket>>, websocket::stream<Socket>>;

 public:
  WsConnOf(std::shared_ptr<WebSocketClient::Impl> impl, WebSocketUrl url, std::string text,
           std::chrono::milliseconds timeout, NetSettings settings)
      : impl_(std::move(impl)),
        url_(std::move(url)),
        text_(std::move(text)),
        timeout_(timeout),
        settings_(std::move(settings)) {}

  void Start() override {
    auto& io = net_detail::Context();
    if constexpr (Secure) {
      tls_.emplace(ssl::context::tls_client);
      error_code ec;
      tls_->set_default_verify_paths(ec);
      if (!settings_.extraCaFile.empty()) {
        tls_->load_verify_file(settings_.extraCaFile, ec);
        if (ec) return Fail("cannot load CA file " + settings_.extraCaFile + ": " + ec.message());
      }
      tls_->set_verify_mode(ssl::verify_peer);
      ws_.emplace(io, *tls_);
    } else {
      ws_.emplace(io);
    }
    ws_->read_message_max(settings_.maxMessageBytes);
    ws_->auto_fragment(false);
    ws_->write_buffer_bytes(kWriteBufferBytes);
    resolver_.emplace(io);
    timer_.emplace(io);

    auto self = Self();
    timer_->expires_after(timeout_);
    timer_->async_wait([self](error_code ec) {
      if (ec || self->phase_ != Phase::Connecting) return;
      self->Fail("connecting to " + self->text_ + " timed out after " +
                 std::to_string(self->timeout_.count()) + " ms");
    });
    resolver_->async_resolve(
        url_.host, std::to_string(url_.port),
        [self](error_code ec, tcp::resolver::results_type results) {
          if (self->phase_ != Phase::Connecting) return;
          if (ec) return self->Fail("cannot resolve " + self->url_.host + ": " + ec.message());
          asio::async_connect(beast::get_lowest_layer(*self->ws_), results,
                              [self](error_code ec, const tcp::endpoint&) { self->OnTcp(ec); });
        });
  }

  void TakeSends() override {
    {
      auto& q = impl_->sends;
      std::lock_guard lock(q.mutex);
      taken_.swap(q.pending);  // both keep their storage for the next batch
      q.posted = false;
    }
    for (auto& message : taken_) {
      if (phase_ == Phase::Open) {
        writes_.push_back(std::move(message));
      } else {
        KeepBuffer(std::move(message.data));
      }
    }
    taken_.clear();
    ReturnSpareBuffers();
    if (phase_ == Phase::Open && !writing_) WriteNext();
  }

  void Close(int code, std::string reason) override {
    if (phase_ == Phase::Done) return;
    TakeSends();  // what was queued before the close goes out first
    if (phase_ == Phase::Connecting) {
      Shut();
      EmitClose(kAbnormalClosure, "");
      return;
    }
    if (phase_ == Phase::Closing) return;
    phase_ = Phase::Closing;
    closeReason_.code = static_cast<std::uint16_t>(code);
    closeReason_.reason.assign(reason.data(), reason.size());
    if (!writing_) StartClose();
  }

  void Abort() override {
    aborted_ = true;
    Shut();
  }

  void ReleaseIo() override {
    timer_.reset();
    resolver_.reset();
    ws_.reset();
    tls_.reset();
    impl_->state = WebSocketClient::State::Closed;
  }

 private:
  enum class Phase { Connecting, Open, Closing, Done };

  std::shared_ptr<WsConnOf> Self() {
    return std::static_pointer_cast<WsConnOf>(shared_from_this());
  }

  void OnTcp(error_code ec) {
    if (phase_ != Phase::Connecting) return;
    if (ec) return Fail("cannot connect to " + text_ + ": " + ec.message());
    error_code ignored;
    beast::get_lowest_layer(*ws_).set_option(tcp::no_delay(true), ignored);
    if constexpr (Secure) {
      SSL* ssl = ws_->next_layer().native_handle();
      error_code notIp;
      asio::ip::make_address(url_.host, notIp);
      bool named = true;
      if (notIp) {
        named = SSL_set_tlsext_host_name(ssl, url_.host.c_str()) == 1 &&
                SSL_set1_host(ssl, url_.host.c_str()) == 1;
      } else {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url_.host.c_str()) == 1;
      }
      if (!named) return Fail("cannot set up the host name check for " + url_.host);
      auto self = Self();
      ws_->next_layer().async_handshake(ssl::stream_base::client, [self](error_code ec) {
        if (self->phase_ != Phase::Connecting) return;
        if (ec) return self->Fail("TLS handshake with " + self->text_ + " failed: " + self->TlsError(ec));
        self->WsHandshake();
      });
    } else {
      WsHandshake();
    }
  }

  std::string TlsError(error_code ec) {
    std::string text = ec.message();
    if constexpr (Secure) {
      long verify = SSL_get_verify_result(ws_->next_layer().native_handle());
      if (verify != X509_V_OK) {
        text += " (";
        text += X509_verify_cert_error_string(verify);
        text += ")";
      }
    }
    return text;
  }

  void WsHandshake() {
    // The connect timer bounds the opening handshake; Beast's own limit only backs it up.
    SetHandshakeTimeout(std::max<std::chrono::steady_clock::duration>(timeout_, kClosingHandshakeTimeout));
    auto self = Self();
    ws_->async_handshake(url_.HostHeader(), url_.target, [self](error_code ec) {
      if (self->phase_ != Phase::Connecting) return;
      if (ec) return self->Fail("WebSocket handshake with " + self->text_ + " failed: " + ec.message());
      self->phase_ = Phase::Open;
      self->timer_->cancel();
      self->SetHandshakeTimeout(kClosingHandshakeTimeout);
      self->Emit([impl = self->impl_.get()] {
        if (impl->state != WebSocketClient::State::Connecting) return;  // Close came first
        impl->state = WebSocketClient::State::Open;
        if (impl->handlers.onOpen) impl->handlers.onOpen();
      });
      self->ReadNext();
    });
  }

  void SetHandshakeTimeout(std::chrono::steady_clock::duration limit) {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = limit;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_->set_option(timeouts);
  }

  void ReadNext() {
    auto self = Self();
    ws_->async_read(buffer_, [self](error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    if (phase_ == Phase::Done) return;
    if (ec == websocket::error::closed) return Finish(ws_->reason());
    if (ec == websocket::error::message_too_big) {
      Shut();
      EmitError("a message from " + text_ + " exceeds the limit of " +
                       std::to_string(settings_.maxMessageBytes) + " bytes");
      EmitClose(kTooBig, "");
      return;
    }
    if (ec) return Fail("connection to " + text_ + " failed: " + ec.message());
    WebSocketClient::Message message;
    message.binary = ws_->got_binary();
    message.data = TakeBuffer();
    message.data.append(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
    buffer_.consume(buffer_.size());
    Emit([impl = impl_.get(), message = std::move(message)]() mutable {
      if (impl->state == WebSocketClient::State::Open && impl->handlers.onMessage) {
        impl->handlers.onMessage(message);
      }
      impl->buffers.Give(std::move(message.data));
    });
    ReadNext();
  }

  void WriteNext() {
    if (writes_.empty()) {
      writing_ = false;
      if (phase_ == Phase::Closing) StartClose();
      return;
    }
    writing_ = true;
    ws_->binary(writes_.front().binary);
    auto self = Self();
    ws_->async_write(asio::buffer(writes_.front().data), [self](error_code ec, std::size_t) {
      if (self->phase_ == Phase::Done) return;
      if (ec) return self->Fail("sending to " + self->text_ + " failed: " + ec.message());
      self->KeepBuffer(std::move(self->writes_.front().data));
      self->writes_.pop_front();
      self->WriteNext();
    });
  }

  void StartClose() {
    auto self = Self();
    ws_->async_close(closeReason_, [self](error_code ec) {
      if (self->phase_ == Phase::Done) return;
      if (ec) {
        self->Shut();
        self->EmitClose(kAbnormalClosure, "");
        return;
      }
      self->Finish(self->ws_->reason());
    });
  }

  // A completed closing handshake, whoever began it.
  void Finish(const websocket::close_reason& reason) {
    Shut();
    EmitClose(reason.code ? reason.code : kNoStatus, std::string(reason.reason.data(), reason.reason.size()));
  }

  void Fail(const std::string& error) {
    Shut();
    EmitError(error);
    EmitClose(kAbnormalClosure, "");
  }

  void Shut() {
    phase_ = Phase::Done;
    writes_.clear();
    if (timer_) timer_->cancel();
    if (resolver_) resolver_->cancel();
    if (ws_) {
      auto& socket = beast::get_lowest_layer(*ws_);
      error_code ignored;
      if (socket.is_open()) {
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
      }
    }
  }

  // The event keeps this connection alive until it ran. An aborted connection tells nothing.
  template <class F>
  void Emit(F&& event) {
    if (aborted_) return;
    impl_->Emit([self = shared_from_this(), event = std::forward<F>(event)]() mutable { event(); });
  }
  void EmitError(std::string error) {
    if (!aborted_) impl_->EmitError(std::move(error));
  }
  void EmitClose(int code, std::string reason) {
    if (!aborted_) impl_->EmitClose(code, std::move(reason));
  }

  // The network thread's own spare buffers, traded with the pool a batch at a time.
  std::string TakeBuffer() {
    if (spare_.empty()) impl_->buffers.TakeAll(spare_);
    if (spare_.empty()) return {};
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }
  void KeepBuffer(std::string&& buffer) {
    if (!BufferPool::Keeps(buffer)) return;
    buffer.clear();
    spare_.push_back(std::move(buffer));
    if (spare_.size() >= BufferPool::kMostKept) ReturnSpareBuffers();
  }
  // Hands the spare buffers back for the caller's next messages (at each batch it sends, and
  // when too many gathered).
  void ReturnSpareBuffers() {
    if (!spare_.empty()) impl_->buffers.GiveAll(spare_);
  }

  std::shared_ptr<WebSocketClient::Impl> impl_;
  const WebSocketUrl url_;
  const std::string text_;
  const std::chrono::milliseconds timeout_;
  const NetSettings settings_;

  Phase phase_ = Phase::Connecting;
  bool aborted_ = false;
  std::optional<ssl::context> tls_;
  std::optional<Stream> ws_;
  std::optional<tcp::resolver> resolver_;
  std::optional<asio::steady_timer> timer_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> writes_;
  std::vector<Outgoing> taken_;
  std::vector<std::string> spare_;
  bool writing_ = false;
  websocket::close_reason closeReason_;
};

WebSocketClient::WebSocketClient(std::string url) : WebSocketClient(std::move(url), Options{}) {}

WebSocketClient::WebSocketClient(std::string url, Options options)
    : url_(std::move(url)), options_(options), impl_(std::make_shared<Impl>(options.delivery)) {}

WebSocketClient::~WebSocketClient() {
  impl_->Detach();
  impl_->state = State::Closed;
  if (auto conn = impl_->conn.lock()) net_detail::PostIfRunning([conn] { conn->Abort(); });
}

void WebSocketClient::SetHandlers(Handlers handlers) {
  std::lock_guard lock(impl_->mutex());
  impl_->handlers = std::move(handlers);
}

bool WebSocketClient::Connect() {
  State expected = State::Idle;
  if (!impl_->state.compare_exchange_strong(expected, State::Connecting)) return false;
  std::string error;
  auto url = ParseWebSocketUrl(url_, &error);
  if (!url) {
    impl_->EmitError(error);
    impl_->EmitClose(kAbnormalClosure, "");
    return true;
  }
  std::shared_ptr<WsConn> conn;
  NetSettings settings = NetThread::Settings();
  if (url->secure) {
    conn = std::make_shared<WsConnOf<true>>(impl_, *url, url_, options_.connectTimeout, settings);
  } else {
    conn = std::make_shared<WsConnOf<false>>(impl_, *url, url_, options_.connectTimeout, settings);
  }
  impl_->conn = conn;
  if (!net_detail::Start(conn, [conn] { conn->Start(); })) {
    impl_->EmitError("the network is stopping");
    impl_->EmitClose(kAbnormalClosure, "");
  }
  return true;
}

bool WebSocketClient::Impl::Send(bool binary, const char* data, std::size_t size) {
  if (state != State::Open) return false;
  auto c = conn.lock();
  if (!c) return false;
  std::string buffer = buffers.Take();
  buffer.assign(data, size);
  {
    std::lock_guard lock(sends.mutex);
    sends.pending.push_back({binary, std::move(buffer)});
    if (sends.posted) return true;  // the job on its way takes this one too
    sends.posted = true;
  }
  if (net_detail::PostIfRunning([c] { c->TakeSends(); })) return true;
  std::lock_guard lock(sends.mutex);  // stopped: nothing will take them
  sends.pending.clear();
  sends.posted = false;
  return false;
}

bool WebSocketClient::SendText(std::string_view text) { return impl_->Send(false, text.data(), text.size()); }

bool WebSocketClient::SendBinary(std::span<const std::uint8_t> bytes) {
  return impl_->Send(true, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool WebSocketClient::Close(int code, std::string reason) {
  if (!(code == 1000 || (code >= 3000 && code <= 4999)) || reason.size() > 123) return false;
  State s = impl_->state;
  if (s != State::Connecting && s != State::Open) return true;
  impl_->state = State::Closing;
  auto conn = impl_->conn.lock();
  if (!conn) return true;  // it ended already; its onClose is on the way
  if (!net_detail::PostIfRunning(
          [conn, code, reason = std::move(reason)]() mutable { conn->Close(code, std::move(reason)); })) {
    impl_->state = State::Closed;
  }
  return true;
}

WebSocketClient::State WebSocketClient::GetState() const { return impl_->state; }

}  // namespace engine
