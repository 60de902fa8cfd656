#pragma once
// The table rows the battle screens read for the running level: the chapter's
// `level_config` row and the stage's `scenes` row "{chapter}-{level}". Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "shooter/config/CfgMgr.h"

namespace XGame {

// The `level_config` row of the chapter (of two rows the later), or null without an error
// line: chapter 0 needs none.
std::shared_ptr<const Config::level_config::Record> LevelRow(std::int32_t chapter);
// The `scenes` row of GameData's chapter and level; null, with the store's error line, when
// it is missing.
std::shared_ptr<const Config::scenes::Record> CurrentSceneRow();

}  // namespace XGame
