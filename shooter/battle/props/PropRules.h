#pragma once
// The table rows the pickups read: the scenes row of the current stage, the settings row,
// the lua row and the level_config row of the current chapter. Each is null without its row
// (the table store logs the missing key). Main thread only.

#include <memory>

#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/GameData.h"

namespace XGame::props {

inline std::shared_ptr<const Config::scenes::Record> StageRow() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(),
                               LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv()));
}
inline std::shared_ptr<const Config::settings::Record> SettingsRow() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1);
}
inline std::shared_ptr<const Config::lua::Record> LuaRow() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
}
inline std::shared_ptr<const Config::level_config::Record> ChapterRow() {
  return CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), GameData::Chapter());
}
// The current stage is the chapter and level given.
inline bool IsCurrentStage(int chapter, int chapterLv) {
  return chapter == GameData::Chapter() && chapterLv == GameData::ChapterLv();
}

}  // namespace XGame::props
