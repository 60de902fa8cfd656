#pragma once
// One framed TCP connection of the shooter (main server, gate, live room), on the engine's TCP
// client: its network thread resolves the host name, connects, writes and reads, so nothing of
// it blocks the main thread.
//
//   XGame::FramedLink link;
//   link.Connect("gate.example.com", 20003, options, std::make_unique<MyCutter>());
//   ...every frame: while (auto r = link.Next()) { ...r->kind, r->bytes... }
//   link.Send(frame);
//
// The network thread never runs game code: it cuts the received bytes into frames (the
// owner's Cutter) and posts records (ConnectSuccess, ConnectFailed, Frame, Disconnect) into a
// queue that the owner drains on the main thread, in the order they happened. Each Connect
// starts a new queue; records of an earlier connection are dropped with it. A peer close or
// reset, a receive time-out, a failed or timed-out write and a stream its cutter cannot read
// end the link with one Disconnect record. Everything but the cutter is for the main thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "shooter/core/data/XXTEA.h"  // Bytes

namespace XGame {

class FramedLink {
 public:
  enum class Kind { ConnectSuccess, ConnectFailed, Frame, Disconnect };
  struct Record {
    Kind kind;
    Bytes bytes;  // a Frame's body
  };

  // Cuts the byte stream into frames, on the network thread.
  class Cutter {
   public:
    virtual ~Cutter() = default;
    // Takes the next received bytes and calls `frame` for every frame they complete, in
    // order; false when the stream cannot be read on (the link then ends).
    virtual bool Feed(std::span<const std::uint8_t> bytes, const std::function<void(Bytes)>& frame) = 0;
    // Bytes received of a frame not yet complete.
    virtual std::size_t Pending() const = 0;
    // The received share of the frame coming in, 0 to 100 (safe from any thread).
    virtual int Percent() const { return 0; }
  };

  struct Options {
    std::chrono::milliseconds connectTimeout{10000};  // name resolution and connection
    std::chrono::milliseconds receiveTimeout{180000};  // nothing received this long: Disconnect
    std::chrono::milliseconds sendTimeout{5000};       // a write taking this long: Disconnect
    int bufferBytes = 65535;                           // asked of the socket for each direction
  };

  FramedLink();
  // Ends the connection; nothing more is posted.
  ~FramedLink();
  FramedLink(const FramedLink&) = delete;
  FramedLink& operator=(const FramedLink&) = delete;

  // Connects to `host` (a name or a numeric address) in the background: one ConnectSuccess or
  // ConnectFailed record follows. While connected the attempt fails at once with "重复连接!"
  // and the connection is left alone; otherwise an earlier connection and its records go.
  void Connect(const std::string& host, int port, const Options& options, std::unique_ptr<Cutter> cutter);
  // The connection was made and its stream is still readable, or it has ended but a frame it
  // received before the end still waits: a link reads as down only once every message it
  // received has been taken.
  bool Connected() const;
  // Whether the last attempt failed because its host name did not resolve (true once its
  // ConnectFailed record is posted).
  bool Unresolved() const;
  // Queues bytes to be written in order; false (nothing queued) when not connected or the
  // stream has ended. When the network is stopping a Disconnect record follows.
  bool Send(std::span<const std::uint8_t> bytes);
  // The oldest record waiting, or none.
  std::optional<Record> Next();
  // Closes the connection, dropping what is not yet written and what was received but not
  // yet taken (the attempt's outcome record stays); true when a connection or an attempt was
  // held. An attempt without outcome yet gets its ConnectFailed record.
  bool Close();
  // The peer's address while connected; empty otherwise.
  std::string RemoteAddress() const;
  // The received share of the frame coming in, 0 without a connection.
  int Percent() const;
  // What waits, oldest first (for tests).
  std::deque<Record> Snapshot() const;

  struct Inbox;

 private:
  struct Attempt;
  std::shared_ptr<Attempt> attempt_;
};

}  // namespace XGame
