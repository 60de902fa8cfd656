#pragma once
// The id ranges of a live-room battle. Main thread only.

#include <cstdint>

namespace XGame {

struct XEnv {
  // Monsters that viewers send have ids above this; props that viewers send above the next.
  static constexpr std::int32_t PlayerGenMonsterId = 100000000;
  static constexpr std::int32_t PlayerGenPropId = 200000000;
  // Numbers the enemies that other enemies spawn; lives for the process, never reset.
  static inline std::int32_t DynamicEnemyId = 10000000;

  // The current DynamicEnemyId, which then grows by one.
  static std::int32_t NewEnemyId() { return DynamicEnemyId++; }
};

}  // namespace XGame
