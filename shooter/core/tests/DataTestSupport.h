#pragma once
// The player-data tests' surroundings: a fresh engine with its preference file in a temporary
// folder, the engine's clock held at a fixed moment, the table store built over the shipped
// tables (some of which a test replaces), the test key, and the player store set up anew.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame::testing {

class DataTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::system_clock;

  void SetUp() override {
    engine::test::ResetEngine();
    dir_ = std::filesystem::temp_directory_path() /
           ("shooter-data-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    engine::Prefs::Load(dir_.string());
    engine::Time::SetUtcClock([this] { return now; });
    CfgMgr::ResetForTesting();
    GameData::ResetForTesting();
    SoundHelper::Clear();
  }

  void TearDown() override {
    GameData::ResetForTesting();
    CfgMgr::ResetForTesting();
    engine::Time::SetUtcClock({});
    std::filesystem::remove_all(dir_);
  }

  // Replaces the built-in copy of table T by the rows of `text` (protobuf text format).
  template <ConfigTable T>
  void Table(const std::string& text) {
    T table;
    if (!google::protobuf::TextFormat::ParseFromString(text, &table)) {
      throw std::invalid_argument("bad rows for " + std::string(TableTraits<T>::name));
    }
    tables_[std::string(TableTraits<T>::name)] = table.SerializeAsString();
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
