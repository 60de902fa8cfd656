#pragma once
// The shooter's framed, enciphered TCP transport to the main server and the gate.
//
//   XGame::TCPClient client;
//   client.OnResult = [&](bool connected) { ... };
//   client.OnMsgReceived = [&](const XGame::Bytes& plain) { ... };
//   client.OnDisconnected = [&] { ... };
//   client.BeginConnect("gate.example.com", 9100);   // returns at once
//   ...every frame: client.Update();                  // runs the callbacks, on this thread
//   client.Send(plain);                               // enciphered, framed, written in the background
//
// The connection is the shooter's framed link (FramedLink) on the engine's TCP client: its
// network thread resolves the host name, connects, writes, and cuts the received bytes into
// frames (FrameCodec), posting records that Update drains on the owner's thread, in arrival
// order (records posted while draining included). That thread never calls game code.
//
// Failures never reach the caller as errors: a failed attempt is OnResult(false); a socket
// error, a receive time-out, a write that fails or takes longer than the send time-out, an
// orderly close by the peer, a header whose check bytes do not match or a payload above the
// limit end the link with a Disconnect record, which Update turns into Disconnect. A payload
// that does not decipher, and anything a callback throws, is logged as an error and the drain
// goes on. Everything is for the owner's thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "shooter/core/data/XXTEA.h"
#include "shooter/core/net/FramedLink.h"

namespace XGame {

// Read by each connection attempt when it starts.
struct TransportSettings {
  std::chrono::milliseconds receiveTimeout{180000};  // without a byte received, the link ends
  std::chrono::milliseconds sendTimeout{5000};       // a write blocked this long ends the link
  std::chrono::milliseconds connectTimeout{10000};   // the attempt gives up (OnResult(false))
  // A frame announcing a larger payload ends the link before anything is allocated for it.
  std::uint32_t maxPayloadBytes = 64u * 1024u * 1024u;
};

class TCPClient {
 public:
  // Receive and send buffers asked of the socket (Linux reports twice this back).
  static constexpr int kSocketBufferBytes = 65535;

  static void SetSettings(const TransportSettings& settings);
  static TransportSettings Settings();

  // The transport the main and the gate clients make for each connection: a TCPClient,
  // unless a maker is set (a link in the same process, which overrides the operations
  // below); an empty maker restores the TCPClient. Main thread only.
  using Maker = std::function<std::unique_ptr<TCPClient>()>;
  static void SetMaker(Maker maker);
  static std::unique_ptr<TCPClient> Make();

  TCPClient();
  // Ends the connection without calling back.
  virtual ~TCPClient();
  TCPClient(const TCPClient&) = delete;
  TCPClient& operator=(const TCPClient&) = delete;

  // Set by the owner before BeginConnect.
  std::function<void(bool connected)> OnResult;
  std::function<void()> OnDisconnected;  // from Disconnect, when it closes a connection
  std::function<void(const Bytes& plain)> OnMsgReceived;

  // Connects to `host` (a name or a numeric IPv4 or IPv6 address) in the background. While
  // connected the attempt fails with "重复连接!" and the connection is left alone; otherwise
  // an earlier connection and its records are dropped first.
  virtual void BeginConnect(const std::string& host, int port);
  // It connected and its receive side has not ended, or a message received before the end
  // still waits for Update.
  virtual bool Connected() const;
  // The last attempt failed because its host name did not resolve.
  virtual bool Unresolved() const;
  // Enciphers and frames `plain` for the network thread. Does nothing when not connected.
  virtual void Send(std::span<const std::uint8_t> plain);
  // Runs the callbacks of the records waiting, on the caller's thread.
  virtual void Update();
  // Drops the frames waiting to be sent and the messages not yet handled; when a connection
  // or an attempt is held, closes it and calls OnDisconnected. Safe to call again, also from
  // OnDisconnected.
  virtual void Disconnect();
  // The peer's IP address while connected; empty otherwise.
  virtual std::string RemoteAddr() const;

  // Progress of the frame being received, 0 to 100.
  virtual int Percent() const;

 private:
  friend struct TCPClientProbe;  // tests look at the records waiting

  FramedLink link_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace XGame
