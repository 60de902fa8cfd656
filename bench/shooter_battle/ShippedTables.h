#pragma once
// The configuration store over the shipped tables, with its persistent data in `data` (made
// when missing) and a fresh player data model: what the battle benchmarks run their battles on.

#include <filesystem>
#include <utility>

#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/MainContainer.h"

namespace bench {

inline void UseShippedTables(const std::filesystem::path& data) {
  std::filesystem::create_directories(data);
  XGame::CfgMgr::ResetForTesting();
  XGame::CfgMgr::Dependencies deps;
  deps.persistentDataPath = data.string();
  deps.appVersion = "1.0";
  deps.loadAsset = XGame::CfgMgr::FolderAssetLoader(XGame::CfgMgr::ShippedAssetsFolder());
  XGame::CfgMgr::SetDependencies(std::move(deps));
  XGame::CfgMgr::Build();
  XGame::MainContainer::ResetForTesting();
}

}  // namespace bench
