#pragma once
// The facade clock: whole milliseconds since 1970-01-01 00:00:00 UTC, from the engine's UTC
// clock (engine::Time::UtcNow, which tests replace), truncated toward zero.

#include <cstdint>

namespace Tessaro::TrevikGame::cc {

class Date {
 public:
  static std::int64_t getTime();
  static std::int64_t now() { return getTime(); }
};

}  // namespace Tessaro::TrevikGame::cc
