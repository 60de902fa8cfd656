#pragma once
// What the battle screens read of the running level: tables and rows of the configuration
// store (a missing table logs the store's error line and gives null, as does a missing row),
// the chapter's `level_config` row and the stage's `scenes` row "{chapter}-{level}", and the
// enemies alive in the battle scene. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"

namespace XGame {

// The store's table T, or null with the store's error line when it has none.
template <ConfigTable T>
std::shared_ptr<const T> TableOf() {
  try {
    return CfgMgr::GetTable<T>();
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

// The row of table T under `key`, or null with the store's error line (no table, no row).
template <ConfigTable T, class K>
std::shared_ptr<const typename T::Record> RowById(const K& key) {
  const auto table = TableOf<T>();
  return table ? CfgMgr::GetRecordById(table, key) : nullptr;
}

// The `level_config` row of the chapter (of two rows the later), or null without an error
// line: chapter 0 needs none.
std::shared_ptr<const Config::level_config_Record> LevelRow(std::int32_t chapter);
// The `scenes` row of GameData's chapter and level; null, with the store's error line, when
// it is missing.
std::shared_ptr<const Config::scenes_Record> CurrentSceneRow();

// The enemies alive in the battle scene; 0 without one.
std::int32_t LivingEnemies();

}  // namespace XGame
