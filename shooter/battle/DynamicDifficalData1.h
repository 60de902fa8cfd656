#pragma once
// The hard mode's dynamic-difficulty record, the twin of the normal mode's
// `DynamicDifficalData`, its preferences under "DDD1_". Main thread only.

#include "shooter/core/data/DynamicDifficalData.h"

namespace XGame {

struct HardModeDifficulty {
  static constexpr const char* prefix = "DDD1_";
};

using DynamicDifficalData1 = DifficultyRecord<HardModeDifficulty>;

}  // namespace XGame
