#pragma once
// What differs between the family-B games' copies of the shared frame. Each game is a tag type
// with a `profile`; the frame's class templates take the tag, so every game gets its own
// class-wide state (timer handles, live timer, the context of GameContext.h) as its own copy
// would.

namespace betting_b {

// How the timer contains a callback that throws.
enum class TimerFailures {
  Contained,   // a failing timeout is written to the error log, a failing interval ignored;
               // the pass goes on
  Propagated,  // the failure leaves the frame update; what is still due runs next frame
};

struct GameProfile {
  const char* name;              // the game's namespace, as in its log tag
  TimerFailures timerFailures;
  bool traceOutgoing;            // the Pomelo client writes a "test:" line per data message
  bool heartbeatReconnect;       // the socket facade answers a heartbeat time-out by
                                 // reconnecting (else the Pomelo client is left to it)
};

struct GreedyGame {
  static constexpr GameProfile profile{"qel.greedy", TimerFailures::Contained, false, true};
};
struct CarnivalGame {
  static constexpr GameProfile profile{"lu.casino.greedy", TimerFailures::Contained, false, false};
};
struct HorseGame {
  static constexpr GameProfile profile{"qel.horse", TimerFailures::Contained, true, false};
};
struct PhoenixGame {
  static constexpr GameProfile profile{"qel.phoenix", TimerFailures::Propagated, false, false};
};

}  // namespace betting_b
