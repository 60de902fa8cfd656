/*
 * Looks up the running level's configuration rows and counts living enemies, turning missing data
 * into null or 0 so that callers test the result instead of catching exceptions.
 */
#include "shooter/ui/battle/BattleRows.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

std::shared_ptr<const Config::level_config::Record> LevelRow(std::int32_t chapter) {
  try {
    const auto table = CfgMgr::GetTable<Config::level_config>();
    const Config::level_config::Record* found = nullptr;
    for (const auto& row : table->records()) {
      // No break, so the last matching row wins.
      if (row.chapter() == chapter) found = &row;
    }
    // The returned pointer shares ownership of the whole table, which keeps the row valid.
    if (found) return {table, found};
  } catch (const NoConfigTableError&) {
  }
  return nullptr;
}

std::shared_ptr<const Config::scenes::Record> CurrentSceneRow() {
  return RowById<Config::scenes>(std::to_string(GameData::Chapter()) + "-" + std::to_string(GameData::ChapterLv()));
}

std::int32_t LivingEnemies() {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp) return 0;
  return static_cast<std::int32_t>(
      std::count_if(pvp->Enemys.begin(), pvp->Enemys.end(), [](const auto& e) { return bool(e); }));
}

}  // namespace XGame
