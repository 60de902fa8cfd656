#pragma once
// Inside the network library only: the running io_context, the registry of live
// connections that a stop must end, and the hand-over of events.

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/NetThread.h"

namespace engine::net_detail {

// A connection or transfer that a stop must end.
class Link {
 public:
  virtual ~Link() = default;
  // On the network thread while stopping: close everything, deliver nothing.
  virtual void Abort() = 0;
  // After the network thread was joined: drop every I/O object that belongs to its context.
  virtual void ReleaseIo() = 0;
};

// Registers `link` and runs `job` on the network thread, starting the thread when it is not
// running. Returns false (registering and running nothing) while a stop is under way.
bool Start(const std::shared_ptr<Link>& link, std::function<void()> job);
// Runs `use` with the running network thread's context while it cannot stop; false (and `use`
// not run) when it is not running.
bool WithRunningContext(const std::function<void(boost::asio::io_context&)>& use);
// Runs `job` on the network thread only when it is running; returns false otherwise.
template <class F>
bool PostIfRunning(F&& job) {
  return WithRunningContext([&job](boost::asio::io_context& io) { boost::asio::post(io, std::forward<F>(job)); });
}
// The io_context of the running network thread. Network thread only.
boost::asio::io_context& Context();

// Runs `event` where `delivery` says: posted to the main thread, or at once.
void Deliver(Delivery delivery, std::function<void()> event);
// Calls a user handler, reporting what it throws instead of letting it escape into the
// network thread.
void Guarded(const std::function<void()>& call, const char* where);

// Marks the calling thread as one of the network threads (for NetThread::IsNetworkThread).
void MarkNetworkThread();

// The caller's side of a connection or request: where its events run, and whether the
// caller still wants them (a destroyed client or a cancelled request wants none).
class Sink : public std::enable_shared_from_this<Sink> {
 public:
  explicit Sink(Delivery delivery) : delivery_(delivery) {}
  virtual ~Sink() = default;

  // Hands `event` over for delivery; it runs unless the caller lets go first. The event, its
  // sink and whatever wraps it travel as one callable, one allocation.
  template <class F>
  void Emit(F&& event) {
    Deliver(delivery_, [self = shared_from_this(), event = std::forward<F>(event)]() mutable {
      std::lock_guard lock(self->mutex_);
      if (!self->detached_) event();
    });
  }

  // After this returns no event of this sink runs (one that is running has finished).
  void Detach() {
    std::lock_guard lock(mutex_);
    detached_ = true;
  }

  Delivery delivery() const { return delivery_; }
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  const Delivery delivery_;
  std::recursive_mutex mutex_;
  bool detached_ = false;
};

// Ends every transfer without calling back and joins the HTTP transfer thread
// (HttpClient.cpp). The next request starts it afresh.
void StopHttp();
bool HttpRunning();

}  // namespace engine::net_detail

#include <boost/asio/ip/tcp.hpp>
#include <optional>

#include "engine/net/TcpListener.h"

namespace engine {

// An accepted socket until a client adopts it; a stop closes it.
struct TcpAccepted::Impl : net_detail::Link {
  std::optional<boost::asio::ip::tcp::socket> socket;
  std::string remote;
  void Abort() override {
    boost::system::error_code ignored;
    if (socket && socket->is_open()) socket->close(ignored);
  }
  void ReleaseIo() override { socket.reset(); }
};

}  // namespace engine
