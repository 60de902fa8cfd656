/*
 * Converts the engine's UTC time point into a count of whole milliseconds.
 */
#include "ludo/toolkit/cc/Date.h"

#include <chrono>

#include "engine/core/Time.h"

namespace Tessaro::TrevikGame::cc {

std::int64_t Date::getTime() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

}  // namespace Tessaro::TrevikGame::cc
