#pragma once
// The battle's state-frame models, as far as the battle reads them so far: the running wave
// count of the stage, the current wave and the wave countdown, the pickups already opened, the
// ready state frame of a resumed game, and whether the streamer's client still sends state
// frames. Without a live room these stay at their defaults (before the first wave, nothing
// opened, nothing to resume). Main thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shooter/live/records/FrameRecords.h"

namespace XGame {

class XFrameModel {
 public:
  static std::int32_t GetTotalWave() { return totalWave; }
  static inline std::int32_t totalWave = 0;

  // The index of the current wave (0 for the first, -1 before it).
  static inline std::int32_t Wave = -1;
  // The wave number (the index plus one).
  static std::int32_t CurrentWave() { return Wave + 1; }
  // The streamer's wave countdown, seconds.
  static inline float NextWaveTime = 0.0f;
  // The ids of the pickups opened so far on this level.
  static inline std::vector<std::int32_t> syncPropIds;
  static bool ContainsProp(std::int32_t id) {
    return std::find(syncPropIds.begin(), syncPropIds.end(), id) != syncPropIds.end();
  }
  // The state frame of the ready answer, waiting to be applied once; null when none.
  static inline std::shared_ptr<XServerData::FrameState> ReadyFrameState;
};

class XAnchorFrameModel {
 public:
  // False once the streamer's captain died: no further state frames go out.
  static inline bool EnableUpdate = true;
  // The living units that viewers sent (one fewer at each kill of such a unit).
  static inline std::int32_t PMonsterNum = 0;
  // The session's wave number changed: the frame's wave index follows (never below -1).
  static void UpdateWave(std::int32_t wave) {
    XFrameModel::Wave = std::max(-1, wave - 1);
    engine::Log::Warning("UpdateWave " + std::to_string(XFrameModel::Wave));
  }
};

}  // namespace XGame
