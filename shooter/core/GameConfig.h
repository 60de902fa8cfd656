#pragma once
// The shooter's endpoint settings: the main server's address, filled by the gate's answers
// and read by each connection attempt. Main thread only.

#include <string>

namespace XGame {

struct GameConfig {
  static inline std::string MainHost;  // host name or address; empty until the gate answers
  static inline int MainPort = 20401;
};

}  // namespace XGame
