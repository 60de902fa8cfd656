// What the screen benchmarks share: a reset engine with its log quiet, the table store built
// from the shipped tables (or from a loader that wraps them) with its files in a folder of the
// temporary directory, and the UI on a 750 x 1104 screen with the UI hooks, the UI settings and
// the outlines of the packages named.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiStartup.h"

namespace bench {

// The shipped tables' loader, for a loader that wraps them.
inline XGame::CfgMgr::AssetLoader ShippedTables() {
  return XGame::CfgMgr::FolderAssetLoader(XGame::CfgMgr::ShippedAssetsFolder());
}

enum class Prefs { kNone, kLoaded };

// Resets the engine and builds the table store with its files in <temp>/`folder`, where the
// preferences are loaded from first when `prefs` asks for them.
inline void StartTableStore(const std::string& folder, XGame::CfgMgr::AssetLoader loadAsset = {},
                            Prefs prefs = Prefs::kNone) {
  engine::Log::SetStderrSink(false);
  engine::test::ResetEngine();
  const auto dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  if (prefs == Prefs::kLoaded) engine::Prefs::Load(dir.string());
  XGame::CfgMgr::Dependencies deps;
  deps.persistentDataPath = dir.string();
  deps.appVersion = "1.0";
  deps.loadAsset = loadAsset ? std::move(loadAsset) : ShippedTables();
  XGame::CfgMgr::SetDependencies(std::move(deps));
  XGame::CfgMgr::Build();
}

// The screen, the UI hooks and settings, and the outlines of `packages`; after StartTableStore
// (and whatever the benchmark sets before the hooks, such as its clock).
inline void StartScreens(std::initializer_list<const char*> packages) {
  engine::Settings::screen().width = 750;
  engine::Settings::screen().height = 1104;
  XGame::InstallUiHooks();
  XGame::UIHelper::InitUIConfig();
  for (const char* package : packages) XGame::PackageOutline::Add(package);
}

// The player, wearing pieces 1 to 4 (parts 1 to 4: the shipped pieces 1, 3, 5, 7), and `unworn`
// more pieces of the shipped pieces 1 to 8, qualities 1 to 7 and levels 0 to 10 drawn from
// `seed`, in the equipment store.
inline XGame::UserDataModel& WearFourAndHold(int unworn, unsigned seed) {
  auto& user = XGame::MainContainer::Instance().Register(std::make_unique<XGame::UserDataModel>());
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> kind(1, 8), quality(1, 7), level(0, 10);
  auto& pieces = XGame::GameData::AllEquipment();
  for (int id = 1; id <= unworn + 4; ++id) {
    Msg::Equipment e;
    e.set_id(id);
    e.set_cfgid(id <= 4 ? 2 * id - 1 : kind(random));
    e.set_quality(quality(random));
    e.set_lv(level(random));
    pieces[id] = XGame::ExEquipment(e);
  }
  user.curEquipment = {1, 2, 3, 4};
  return user;
}

}  // namespace bench
