#pragma once
// The battle's state-frame models, as far as the captain reads them so far: the running wave
// count of the stage and whether the streamer's client still sends state frames. Main thread
// only.

#include <cstdint>

namespace XGame {

class XFrameModel {
 public:
  static std::int32_t GetTotalWave() { return totalWave; }
  static inline std::int32_t totalWave = 0;
};

class XAnchorFrameModel {
 public:
  // False once the streamer's captain died: no further state frames go out.
  static inline bool EnableUpdate = true;
};

}  // namespace XGame
