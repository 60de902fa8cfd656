#pragma once
// The player-data tests' surroundings: a fresh engine with its preference file in a temporary
// folder, the engine's clock held at a fixed moment, the table store built over the shipped
// tables (some of which a test replaces with tables that protoc encodes), the test key, and
// the player store, the usage statistics and the command container set up anew.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame::testing {

class DataTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::system_clock;

  void SetUp() override {
    engine::test::ResetEngine();
    // One folder per test: a parameterised test's name holds a '/', which names no folder here.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() / ("shooter-data-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    engine::Prefs::Load(dir_.string());
    engine::Time::SetUtcClock([this] { return now; });
    CfgMgr::ResetForTesting();
    GameData::ResetForTesting();
    SoundHelper::ResetForTesting();
    StatisticalHelper::ResetForTesting();
    MainContainer::ResetForTesting();
  }

  void TearDown() override {
    MainContainer::ResetForTesting();
    StatisticalHelper::ResetForTesting();
    GameData::ResetForTesting();
    CfgMgr::ResetForTesting();
    engine::Time::SetUtcClock({});
    std::filesystem::remove_all(dir_);
  }

  // Replaces the built-in copy of table T by the rows of `text` (protobuf text format),
  // encoded by protoc.
  template <ConfigTable T>
  void Table(const std::string& text) {
    const std::string name(TableTraits<T>::name);
    tables_[name] = trevik::test::RunTool(
        {TREVIK_PROTOC, "--encode=Config." + name, "-I", TREVIK_CONFIG_SCHEMA_DIR, "config.proto"}, text);
  }

  // Table T as Table() gave it, its rows repeated in order up to `rows` rows: a table the
  // server sends with its list grown.
  template <ConfigTable T>
  void Grow(int rows) {
    const std::string name(TableTraits<T>::name);
    const auto found = tables_.find(name);
    T table;
    ASSERT_TRUE(found != tables_.end() && table.ParseFromString(found->second)) << name;
    const int given = table.records_size();
    ASSERT_GT(given, 0) << name;
    for (int i = given; i < rows; ++i) *table.add_records() = table.records(i % given);
    tables_[name] = table.SerializeAsString();
  }

  // Builds the table store over the shipped tables and those of Table().
  void StartStore() {
    CfgMgr::Dependencies deps;
    deps.persistentDataPath = dir_.string();
    deps.appVersion = "1.0";
    deps.loadAsset = [this, shipped = CfgMgr::FolderAssetLoader(CfgMgr::ShippedAssetsFolder())](
                         const std::string& asset) -> std::optional<std::string> {
      if (const auto it = tables_.find(asset.substr(asset.find('/') + 1)); it != tables_.end()) return it->second;
      return shipped(asset);
    };
    CfgMgr::SetDependencies(std::move(deps));
    CfgMgr::Build();
  }

  // A new start of the app: the preferences saved and read again from the file, the player
  // store set up again at its next use.
  void Restart() {
    ASSERT_TRUE(engine::Prefs::Save());
    GameData::ResetForTesting();
    engine::Prefs::Load(dir_.string());
  }

  const std::filesystem::path& dir() const { return dir_; }

  Clock::time_point now = Clock::time_point(std::chrono::sys_days(std::chrono::year(2024) / 3 / 5)) +
                          std::chrono::hours(8);
  engine::test::LogCapture log;

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::string> tables_;
  TestKeyScope key_;
};

}  // namespace XGame::testing
