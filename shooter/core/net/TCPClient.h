#pragma once
// The shooter's framed, enciphered TCP transport to the main server and the gate.
//
//   XGame::TCPClient client;
//   client.OnResult = [&](bool connected) { ... };
//   client.OnMsgReceived = [&](const XGame::Bytes& plain) { ... };
//   client.OnDisconnected = [&] { ... };
//   client.BeginConnect("10.0.0.7", 9100);   // returns at once
//   ...every frame: client.Update();          // runs the callbacks, on this thread
//   client.Send(plain);                       // enciphered, framed, written by the send thread
//
// A connection attempt runs on its own thread; a connection has a receive thread and a send
// thread. The threads never call game code: they post event records into a queue that Update
// drains on the owner's thread, in arrival order (records posted while draining included).
// Outgoing frames go to the send thread through a second queue and an auto-reset event. The
// threads share their state through a shared_ptr, so a thread that ends late never touches a
// destroyed client. Everything is for the owner's thread.
//
// Failures never reach the caller as errors: a failed attempt is OnResult(false); a socket
// error, a receive time-out, an orderly close by the peer, a header whose check bytes do not
// match or a payload above the limit end the link with a Disconnect record, which Update turns
// into Disconnect. A payload that does not decipher, and anything a callback throws, is logged
// as an error and the drain goes on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "shooter/core/data/XXTEA.h"

namespace XGame {

// Read by each connection attempt when it starts.
struct TransportSettings {
  std::chrono::milliseconds receiveTimeout{180000};  // without a byte received, the link ends
  std::chrono::milliseconds sendTimeout{5000};       // a write blocked this long fails
  std::chrono::milliseconds connectTimeout{10000};   // the attempt gives up (OnResult(false))
  // A frame announcing a larger payload ends the link before anything is allocated for it.
  std::uint32_t maxPayloadBytes = 64u * 1024u * 1024u;
};

namespace detail {
struct TcpLink;
}

class TCPClient {
 public:
  enum class MsgType { ConnectSuccess = 0, ConnectFailed = 1, ServerMsg = 2, Disconnect = 3 };
  // An event record: `msg` holds the still enciphered payload of a ServerMsg.
  struct Msg {
    MsgType t;
    Bytes msg;
  };

  // Receive and send buffers asked of the socket (Linux reports twice this back).
  static constexpr int kSocketBufferBytes = 65535;

  static void SetSettings(const TransportSettings& settings);
  static TransportSettings Settings();

  TCPClient();
  // Ends the connection and its threads without calling back.
  ~TCPClient();
  TCPClient(const TCPClient&) = delete;
  TCPClient& operator=(const TCPClient&) = delete;

  // Set by the owner before BeginConnect.
  std::function<void(bool connected)> OnResult;
  std::function<void()> OnDisconnected;  // from Disconnect, when it closes a socket
  std::function<void(const Bytes& plain)> OnMsgReceived;

  // Connects to a numeric IPv4 or IPv6 address in the background. While connected the
  // attempt fails with "重复连接!" and the connection is left alone; otherwise the threads
  // and queues of an earlier connection are stopped and dropped first.
  void BeginConnect(const std::string& addr, int port);
  // A socket exists, it connected, and its receive side has not ended.
  bool Connected() const;
  // Enciphers and frames `plain` for the send thread. Does nothing when not connected; when
  // the send thread has ended it posts a Disconnect record and drops the frame.
  void Send(std::span<const std::uint8_t> plain);
  // Runs the callbacks of the records waiting, on the caller's thread.
  void Update();
  // Drops the frames waiting to be sent; when a socket exists, shuts it down, ends the
  // threads (joined unless called from one of them), closes it and calls OnDisconnected.
  // Safe to call again, also from OnDisconnected.
  void Disconnect();
  // The peer's IP address while a socket exists; empty otherwise.
  std::string RemoteAddr() const;

  // Progress of the frame being received, 0 to 100 (written by the receive thread).
  int Percent() const;
  // Whether the receive and send threads of the current connection still run.
  bool ReceiveThreadAlive() const;
  bool SendThreadAlive() const;

 private:
  friend struct TCPClientProbe;  // tests look at the queues and the socket

  std::shared_ptr<detail::TcpLink> link_;
  // The lock Disconnect holds; shared so that a callback that destroys the client does not
  // pull the lock from under it.
  std::shared_ptr<std::recursive_mutex> obj_ = std::make_shared<std::recursive_mutex>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace XGame
