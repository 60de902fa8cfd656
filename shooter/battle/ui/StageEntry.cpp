#include "shooter/battle/ui/StageEntry.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/XResources.h"

namespace XGame {

void StageEntry::Start() { (void)Enter(); }

engine::Task<> StageEntry::Enter() {
  GameData::Chapter() = Chapter;
  GameData::ChapterLv() = ChapterLv;
  GameData::Leader() = Leader;
  // The battle HUD takes the captain of the player's record.
  if (UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>()) user->curCaptainId = Leader;
  GameData::Roles() = std::vector<int>(Roles.begin(), Roles.end());
  for (const std::int32_t id : Roles) {
    ExMember& member = GameData::AllMember()[id];
    member.CfgId = id;
    member.Owned = true;
    if (member.Quality < 1) member.Quality = 1;
  }
  if (Seed != 0) Random::Seed(Seed);
  // The entry may be gone once the packages are in (the host unloaded the game meanwhile).
  const engine::Ref<StageEntry> self(this);
  const std::string stage = LevelTables::StageAddress(Chapter, ChapterLv);
  // The UI set-up of the boot scene, which this entry stands for.
  if (CoreHooks::initUIConfig) CoreHooks::initUIConfig();
  for (const char* package : {"Battle", "Common"}) {
    if (!engine::ui::Package::GetByName(package)) co_await XResources::AddPackage(std::string("UI/") + package, package);
    if (!self) co_return;
  }
  if (!CoreHooks::initNewBattle) {
    engine::Log::Error("battle start: no battle HUD to start the battle");
    co_return;
  }
  CoreHooks::initNewBattle(false);
  // The stage's own scene (the `scenes` row's path), not one drawn from its group.
  std::shared_ptr<const Config::scenes::Record> row;
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), stage);
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
  }
  if (!row) {
    engine::Log::Error("battle start: no stage " + stage);
    co_return;
  }
  const std::string path = row->path();
  engine::Log::Info("battle start: " + stage + " " + path);
  const std::string address = SceneMgr::SceneAddress(SceneMgr::PrevLoadBattleScene(path));
  (void)XResources::LoadSceneAsync(address, engine::LoadSceneMode::Single);
}

TREVIK_REGISTER_COMPONENT(StageEntry, "XGame.StageEntry",
                          .Field("Chapter", &StageEntry::Chapter)
                              .Field("ChapterLv", &StageEntry::ChapterLv)
                              .Field("Leader", &StageEntry::Leader)
                              .Field("Roles", &StageEntry::Roles)
                              .Field("Seed", &StageEntry::Seed));

}  // namespace XGame
