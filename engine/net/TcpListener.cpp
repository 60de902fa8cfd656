/*
 * Accepts TCP connections on the network thread and passes each one to the caller's handler as a
 * move-only handle. Listen starts a link there and waits on a promise for the result of the bind;
 * from then on an accept loop rearms itself after each connection. Listener and link share one
 * Impl, whose atomics let the caller read the state without a job on the network thread. A handle
 * destroyed or overwritten while it still holds a connection aborts it.
 */
#include "engine/net/TcpListener.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <future>
#include <mutex>
#include <optional>

#include "engine/net/NetCore.h"

namespace engine {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// The connection held so far is aborted before the new one moves in. Without the self check, a
// self-move would abort the handle's own connection.
TcpAccepted& TcpAccepted::operator=(TcpAccepted&& other) noexcept {
  if (this != &other) {
    Drop();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

TcpAccepted::~TcpAccepted() { Drop(); }

void TcpAccepted::Drop() {
  if (!impl_) return;
  // The job owns the connection from here, so Abort touches the socket on the network thread even
  // though the handle may already be gone.
  net_detail::PostIfRunning([impl = std::move(impl_)] { impl->Abort(); });
  impl_.reset();
}

const std::string& TcpAccepted::RemoteAddress() const {
  // Static, so the reference returned for an empty handle stays valid.
  static const std::string none;
  return impl_ ? impl_->remote : none;
}

class ListenerLink;

struct TcpListener::Impl : net_detail::Sink {
  using Sink::Sink;
  Handlers handlers;
  std::atomic<bool> listening{false};
  std::atomic<std::uint16_t> port{0};
  mutable std::mutex errorMutex;
  std::string lastError;
  // Weak because the link holds this Impl strongly; two strong pointers would keep both alive for
  // ever.
  std::weak_ptr<ListenerLink> link;
};

// The accepting socket; network thread only.
class ListenerLink : public net_detail::Link, public std::enable_shared_from_this<ListenerLink> {
 public:
  ListenerLink(std::shared_ptr<TcpListener::Impl> impl, TcpListener::Handlers handlers)
      : impl_(std::move(impl)), handlers_(std::move(handlers)) {}

  // Binds and starts accepting; the result (empty: bound) goes to `bound`.
  void Start(const std::string& address, std::uint16_t port, std::promise<std::string>& bound) {
    error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) return bound.set_value("not an address: " + address);
    acceptor_.emplace(net_detail::Context());
    const tcp::endpoint endpoint(ip, port);
    acceptor_->open(endpoint.protocol(), ec);
    // Each step runs only while ec is clear, so the message below names the first failure. The
    // option has to be set before bind to count for it.
    if (!ec) acceptor_->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_->bind(endpoint, ec);
    if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      acceptor_.reset();
      return bound.set_value("cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
    }
    // Read back from the socket, since port 0 lets the system choose. Stored before the flag, so
    // whoever sees listening set also sees this port.
    impl_->port = acceptor_->local_endpoint(ec).port();
    impl_->listening = true;
    bound.set_value("");
    AcceptNext();
  }

  void Close() {
    if (done_) return;
    done_ = true;
    error_code ignored;
    // Closing cancels the pending accept; its handler then finds done_ set and returns without an
    // onError.
    if (acceptor_) acceptor_->close(ignored);
  }

  void Abort() override {
    aborted_ = true;
    Close();
  }
  void ReleaseIo() override {
    acceptor_.reset();
    impl_->listening = false;
  }

 private:
  void AcceptNext() {
    // The pending accept holds this reference, which keeps the link alive between connections.
    auto self = shared_from_this();
    acceptor_->async_accept([self](error_code ec, tcp::socket socket) {
      if (self->done_) return;
      if (ec) {
        self->Close();
        self->impl_->listening = false;
        return self->Emit([h = &self->handlers_, error = ec.message()] {
          if (h->onError) h->onError(error);
        });
      }
      auto accepted = std::make_shared<TcpAccepted::Impl>();
      error_code ignored;
      accepted->remote = socket.remote_endpoint(ignored).address().to_string();
      accepted->socket.emplace(std::move(socket));
      // A stop from now on closes it; a stop already under way refuses it.
      if (!net_detail::Start(accepted, [] {})) {
        accepted->Abort();
      } else {
        self->Emit([h = &self->handlers_, accepted] {
          if (h->onAccepted) {
            h->onAccepted(TcpAccepted(accepted));
          } else {
            // With no handler set, this handle's destructor aborts the connection.
            TcpAccepted dropped(accepted);
          }
        });
      }
      self->AcceptNext();
    });
  }

  template <class F>
  void Emit(F&& event) {
    if (aborted_) return;
    // Events point into handlers_, so self must live until they have run.
    impl_->Emit([self = shared_from_this(), event = std::forward<F>(event)]() mutable { event(); });
  }

  std::shared_ptr<TcpListener::Impl> impl_;
  const TcpListener::Handlers handlers_;
  std::optional<tcp::acceptor> acceptor_;
  // done_ ends accepting but lets events through; aborted_ silences them too.
  bool done_ = false;
  bool aborted_ = false;
};

TcpListener::TcpListener(Delivery delivery) : impl_(std::make_shared<Impl>(delivery)) {}

TcpListener::~TcpListener() {
  impl_->Detach();
  Close();
}

void TcpListener::SetHandlers(Handlers handlers) {
  std::lock_guard lock(impl_->mutex());
  impl_->handlers = std::move(handlers);
}

bool TcpListener::Listen(const std::string& address, std::uint16_t port) {
  const auto fail = [this](std::string error) {
    std::lock_guard lock(impl_->errorMutex);
    impl_->lastError = std::move(error);
    return false;
  };
  if (impl_->listening) return fail("already listening");
  Handlers handlers;
  {
    std::lock_guard lock(impl_->mutex());
    handlers = impl_->handlers;
  }
  auto link = std::make_shared<ListenerLink>(impl_, std::move(handlers));
  auto bound = std::make_shared<std::promise<std::string>>();
  auto result = bound->get_future();
  if (!net_detail::Start(link, [link, address, port, bound] { link->Start(address, port, *bound); })) {
    return fail("the network is stopping");
  }
  std::string error;
  try {
    error = result.get();
  } catch (const std::future_error&) {
    error = "the network stopped before the socket was bound";
  }
  if (!error.empty()) return fail(std::move(error));
  impl_->link = link;
  return true;
}

void TcpListener::Close() {
  // Cleared at once, while the socket closes later in the posted job; a connection accepted in
  // between can still reach onAccepted.
  impl_->listening = false;
  if (auto link = impl_->link.lock()) net_detail::PostIfRunning([link] { link->Close(); });
  impl_->link.reset();
}

bool TcpListener::IsListening() const { return impl_->listening; }
std::uint16_t TcpListener::LocalPort() const { return impl_->listening ? impl_->port.load() : 0; }

// A successful Listen does not clear the text, so it describes the latest failure, however old.
std::string TcpListener::LastError() const {
  std::lock_guard lock(impl_->errorMutex);
  return impl_->lastError;
}

}  // namespace engine
