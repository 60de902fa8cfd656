#pragma once
// The engine's network threads: one Boost.Asio io_context on a background thread for the TCP
// and WebSocket clients, and one thread that drives libcurl for HTTP, each started on first
// use and both stopped at quit. Clients hand their events to the main thread (run at the
// start of the next frame, in arrival order per connection) unless the caller asks for them
// on the network thread.

#include <cstddef>
#include <string>

namespace engine {

// Where a network client runs its event handlers.
enum class Delivery {
  MainThread,     // posted to the main thread and run at the start of the next frame
  NetworkThread,  // run on the network thread as soon as they happen; the caller hands over
};

struct NetSettings {
  // A received WebSocket message or HTTP body larger than this is an error, never an
  // allocation of that size.
  std::size_t maxMessageBytes = 64u * 1024u * 1024u;
  // A PEM file of certificates trusted in addition to the system's (for test servers).
  // Certificate chain and host name checks stay on whatever it holds.
  std::string extraCaFile{};
};

class NetThread {
 public:
  // Read by each connection or request when it starts. Safe from any thread.
  static void SetSettings(NetSettings settings);
  static NetSettings Settings();

  static bool IsRunning();
  // True on the network thread and on the HTTP transfer thread.
  static bool IsNetworkThread();

  // Ends every connection and transfer without delivering further events, then joins the
  // network threads. Run by the quit hook; the next use of a client starts them afresh.
  // Clients that outlive it are closed and refuse to send.
  static void Stop();
};

}  // namespace engine
