#pragma once
// The live room's one TCP connection to its game server.
//
//   XGame::XNetSocket socket(owner);          // owner: an ISocket
//   socket.BeginConnect("10.0.0.7", 9501);    // returns at once
//   ...every frame: socket.Update();          // calls the owner, on this thread
//   socket.Send(*request.Pack());             // framed and written in the background
//
// The connection is the shooter's framed link (FramedLink) on the engine's TCP client: its
// network thread resolves, connects, cuts the byte stream into frames and posts records
// (connected, failed, a frame body, disconnected) that Update drains on the main thread in the
// order they happened. Each connect starts a new queue. Everything here is for the main thread.
// The connection's calls are virtual so that a test can stand in for the server's end of the
// link (XNetSocketMgr::SetLinkMaker) and hand the owner its messages in process.
//
// Failures never reach the owner as errors: a failed connect is one ConnectFailed; a peer
// close or reset, a receive time-out, a write error or time-out end the link with a Disconnect
// record, which Update turns into Disconnect(false). What the owner throws while it handles a
// message is logged and the next record is handled.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "shooter/core/data/XXTEA.h"  // Bytes
#include "shooter/live/net/ISocket.h"

namespace XGame {

class XNetSocket {
 public:
  // Read by each BeginConnect.
  struct Settings {
    std::chrono::milliseconds connectTimeout{10000};  // then ConnectFailed
    std::chrono::milliseconds receiveTimeout{180000};  // nothing received this long: Disconnect
    std::chrono::milliseconds sendTimeout{5000};       // a write taking this long: Disconnect
  };
  static void SetSettings(const Settings& settings);
  static Settings GetSettings();

  // Receive and send buffers asked of the socket (0xFFFF; Linux reports twice this back).
  static constexpr int kSocketBufferBytes = 65535;

  explicit XNetSocket(ISocket& owner);
  // Ends the connection without calling the owner.
  virtual ~XNetSocket();
  XNetSocket(const XNetSocket&) = delete;
  XNetSocket& operator=(const XNetSocket&) = delete;

  // Written into every outgoing frame; 0 unless changed, InitSequenceID sets it to 0.
  std::int32_t sequenceID = 0;

  // The object holds a socket and it is connected.
  virtual bool Connected() const;
  // Connects to a host (a name or an address) in the background: one ConnectSuccess or
  // ConnectFailed record follows. While connected the attempt fails at once with "重复连接!"
  // and the connection is left alone; otherwise an earlier connection and its records go.
  virtual void BeginConnect(const std::string& address, int port);
  // Frames a packed request (XServerData::ReqSocketMsg::Pack) and queues it. Dropped without a
  // trace when not connected; when the link can no longer send, a Disconnect record follows.
  virtual void Send(std::span<const std::uint8_t> packed);
  // Handles the waiting records in order: the owner's OnConnect, OnMsgReceived, or Disconnect.
  // The owner may destroy this object from any of its calls.
  virtual void Update();
  // Logs "NetSocket Disconnect"; discards the frames not yet written and the messages not yet
  // handled; when a socket is held, closes and forgets it and, unless `ignoreTips`, calls the
  // owner's OnDisconnected. Later calls find no socket and call nothing. A connect still under
  // way ends in ConnectFailed.
  virtual void Disconnect(bool ignoreTips);
  void InitSequenceID() { sequenceID = 0; }
  // The remote address of the connected socket; empty without one.
  virtual std::string RemoteAddr() const;

  // The outgoing frame of a packed request of N bytes: [N + 4, u16 BE][the packed request's
  // last byte][sequence i32 BE][the packed request's bytes 0 .. N - 2]. Empty for a packed
  // request that is empty or longer than 65,531 bytes.
  static Bytes BuildFrame(std::span<const std::uint8_t> packed, std::int32_t sequence);

  struct Link;

 protected:
  // A stand-in's base: no TCP link is made (and no network thread started); the stand-in
  // overrides every call.
  struct Detached {};
  XNetSocket(ISocket& owner, Detached);
  ISocket& owner() const { return *m_socketImpl; }

 private:
  ISocket* m_socketImpl;
  std::shared_ptr<Link> link_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace XGame
