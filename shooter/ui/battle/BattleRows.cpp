#include "shooter/ui/battle/BattleRows.h"

#include "engine/core/Log.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

std::shared_ptr<const Config::level_config::Record> LevelRow(std::int32_t chapter) {
  try {
    const auto table = CfgMgr::GetTable<Config::level_config>();
    const Config::level_config::Record* found = nullptr;
    for (const auto& row : table->records()) {
      if (row.chapter() == chapter) found = &row;
    }
    if (found) return {table, found};
  } catch (const NoConfigTableError&) {
  }
  return nullptr;
}

std::shared_ptr<const Config::scenes::Record> CurrentSceneRow() {
  const std::string id = std::to_string(GameData::Chapter()) + "-" + std::to_string(GameData::ChapterLv());
  try {
    return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), id);
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

}  // namespace XGame
