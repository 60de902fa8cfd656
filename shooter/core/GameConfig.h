#pragma once
// The shooter's endpoint settings: the gate, the main server's address (filled by the gate's
// answers and read by each connection attempt) and the few texts the gate hands out. Main
// thread only.
//
// The gate's host and port are deployment settings with placeholder defaults; the
// environment variable TREVIK_SHOOTER_GATE ("host:port"), read when the gate client starts,
// points them elsewhere: scripts/demo's stand-alone shooter road and the frame's module tests
// set it to the gate of the loopback main server (tests/peers/shooter_main_server.js --gate).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace XGame {

struct GameConfig {
  static inline std::string GateHost = "gate.shooter.korvant.invalid";
  static inline int GatePort = 20003;
  static inline std::string MainHost;  // host name or address; empty until the gate answers
  static inline int MainPort = 20401;
  // The server generation sent in the gate's server and maintenance questions.
  static inline std::string ServerVersion = "040";
  // The platform name for tests; nothing reads it.
  static inline std::string TestPlatform = "Android";
  static inline std::string StoreURL;
  // The address the settings' feedback mail goes to; a deployment setting, empty by default
  // (no feedback mail is written then).
  static inline std::string SupportMail;
  static inline std::optional<std::string> MaintainInfo;

  // Applies TREVIK_SHOOTER_GATE when it is set and reads as "host:port" (an error line and
  // no change otherwise).
  static void ApplyEnvironment();

  // A decimal port from 1 to 65535 and nothing else; none otherwise.
  static std::optional<int> ParsePort(std::string_view text);
};

}  // namespace XGame
