#pragma once
// The owner of a live-room connection: what the connection's record dispatch calls.

#include "shooter/core/data/XXTEA.h"  // Bytes

namespace XGame {

class ISocket {
 public:
  virtual ~ISocket() = default;
  virtual void OnConnect(bool ok) = 0;
  virtual void OnDisconnected() = 0;
  // One frame body.
  virtual void OnMsgReceived(const Bytes& body) = 0;
};

}  // namespace XGame
