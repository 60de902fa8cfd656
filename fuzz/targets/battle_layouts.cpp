// Battle scene layouts as the main server's archive or the game content delivers them: read
// as the scene manager reads a stage's document, then looked up as the stage builder and
// the battle look them up (every record by its id, each trap's settings for its type, the
// spawn points and the named templates of the kill mode).
//
// Input: the layout document.
#include <algorithm>

#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "shooter/battle/scene/SceneSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  std::unique_ptr<XGame::SceneSetting> setting = XGame::SceneSetting::Parse(fuzz::Text(data, size), "fuzz");
  if (!setting) return 0;
  for (const auto& m : setting->Monsters) setting->GetMonsterInfoByID(m.id);
  for (const auto& m : setting->MiniBosses) setting->GetMiniBossInfoById(m.id);
  for (const auto& b : setting->Bosses) setting->GetBossInfoById(b.id);
  for (const auto& wave : setting->Waves) {
    for (const auto& m : wave.Monsters) setting->GetMonsterInfoByID(m.id);
    for (const auto& b : wave.Bosses) setting->GetBossInfoById(b.id);
  }
  for (const auto& trap : setting->XianJing) trap.ReadArgs();
  const auto points = static_cast<std::int32_t>(std::min<std::size_t>(setting->MonsterPoints.size(), 1000));
  for (std::int32_t i = -1; i <= points; ++i) setting->GetMonsterPoint(i);
  for (const auto& prefab : setting->MonsterPrefabInfos) setting->GetMonsterPrefab(prefab.name);
  return 0;
}
