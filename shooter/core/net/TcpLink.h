#pragma once
// Inside the transport (and its tests) only: what the threads of one connection attempt
// share with the client that started it.

#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "shooter/core/net/TCPClient.h"
#include "shooter/core/net/ThreadQueues.h"

namespace XGame {

namespace detail {

// One connection attempt and, when it succeeds, its connection: what the threads share.
struct TcpLink {
  TransportSettings settings;
  int fd = -1;        // created before any thread starts, closed after they all ended
  int cancelFd = -1;  // an eventfd that wakes the connect thread when the link stops
  sockaddr_storage address{};
  socklen_t addressLength = 0;

  ConcurrentQueue<TCPClient::Msg> msgs;
  ConcurrentQueue<Bytes> sends;
  AutoResetEvent chan;
  std::atomic<int> percent{0};

  std::atomic<bool> open{true};        // the socket exists (Disconnect ends it)
  std::atomic<bool> connected{false};  // it connected and the receive side has not ended
  std::atomic<bool> receiving{false};
  std::atomic<bool> sending{false};

  // The connect thread is started and joined by the owner; the receive and send threads are
  // started by the connect thread under `threads` and joined by the owner after it.
  std::thread connectThread;
  std::mutex threads;
  std::thread rpt, spt;

  void Post(TCPClient::MsgType t, Bytes msg = {}) { msgs.Push({t, std::move(msg)}); }
};

}  // namespace detail

}  // namespace XGame
