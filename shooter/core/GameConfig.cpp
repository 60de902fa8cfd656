/*
 * Reads the gate's address from the environment and checks all of it before any setting changes.
 */
#include "shooter/core/GameConfig.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace XGame {

std::optional<int> GameConfig::ParsePort(std::string_view text) {
  // Five digits at most keep the sum at 99999 or less, so the int cannot overflow before the range
  // check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

void GameConfig::ApplyEnvironment() {
  const char* value = std::getenv("TREVIK_SHOOTER_GATE");
  if (value == nullptr || *value == '\0') return;
  const std::string_view text(value);
  // The last colon splits host from port, so "::1:20003" gives host "::1" and port 20003.
  const std::size_t colon = text.rfind(':');
  const auto port = colon == std::string_view::npos ? std::nullopt : ParsePort(text.substr(colon + 1));
  if (colon == 0 || !port) {
    engine::Log::Error("TREVIK_SHOOTER_GATE is not host:port: " + std::string(text));
    return;
  }
  GateHost = std::string(text.substr(0, colon));
  GatePort = *port;
}

}  // namespace XGame
