// Both modes' difficulty records over a real preference file, and the in-battle status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "shooter/battle/DynamicDifficalData1.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/battle/Status.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ProgramKey.h"

namespace XGame {
namespace {

using DDD = DynamicDifficalData;
using DDD1 = DynamicDifficalData1;

constexpr CipherKey kTestKey = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                                0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};

// Gives each test an empty preference directory and cleared static records, because the records
// and GameData are static and would carry values from one test to the next.
class BattleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    ProgramKey::Set(kTestKey);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("shooter-battle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    // The directory has to be empty before Prefs::Load, or keys left by an earlier run would break
    // the checks for a first value of 0.
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    engine::Prefs::Load(dir_.string());
    GameData::ResetForTesting();
    DDD::ResetForTesting();
    DDD1::ResetForTesting();
  }
  void TearDown() override {
    DDD::ResetForTesting();
    DDD1::ResetForTesting();
    GameData::ResetForTesting();
    ProgramKey::Reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  engine::test::LogCapture log;
};

// The record's members against their keys under `prefix`.
template <class Record>
void ExpectRecordUnder(const std::string& prefix) {
  // These two checks need a record that has just been reset, so this function can run once per
  // record within a test.
  EXPECT_EQ(Record::HPParam(), 100);
  EXPECT_EQ(Record::DamageParam(), 100);
  Record::HPParam(80);
  EXPECT_EQ(Record::HPParam(), 80);
  EXPECT_FALSE(engine::Prefs::HasKey(prefix + "HPParam"));  // in memory only

  struct Member {
    std::string key;
    std::function<std::int32_t()> read;
    std::function<void(std::int32_t)> write;
  };
// The key and both accessors come from one token, so a member cannot be checked against another
// member's key. The macro reads the local `prefix`.
#define XGAME_MEMBER(Name) \
  Member { prefix + #Name, [] { return Record::Name(); }, [](std::int32_t v) { Record::Name(v); } }
  const Member members[] = {XGAME_MEMBER(IsValid),        XGAME_MEMBER(BattleResult),   XGAME_MEMBER(ReviveCount),
                            XGAME_MEMBER(LeftHP),         XGAME_MEMBER(LeaderLv),       XGAME_MEMBER(AverageChickLv),
                            XGAME_MEMBER(Chapter),        XGAME_MEMBER(MaxChapter),     XGAME_MEMBER(MaxXingXuoLv),
                            XGAME_MEMBER(HPParam_Backup), XGAME_MEMBER(DamageParam_Backup)};
#undef XGAME_MEMBER
  // Each member gets its own number: IsValid 20001, BattleResult 20002 and so on. If two members
  // shared a key, the second would not read 0 first.
  std::int32_t value = 20001;
  for (const Member& m : members) {
    SCOPED_TRACE(m.key);
    EXPECT_EQ(m.read(), 0);
    m.write(value);
    EXPECT_EQ(ExPrefs::GetInt(m.key, -1), value);          // protected under its key
    EXPECT_NE(engine::Prefs::GetString(m.key), std::to_string(value));  // never in plain
    // Writes behind the record's back: IsValid then has to read 20008, which a remembered 20001
    // would fail.
    ExPrefs::SetInt(m.key, value + 7);                      // no cache
    EXPECT_EQ(m.read(), value + 7);
    ++value;
  }

  GameData::Chapter() = 4;
  EXPECT_EQ(Record::CurrentChapter(), 4);
  EXPECT_EQ(Record::Platform(), 0);
  engine::Settings::application().platform = engine::RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(Record::Platform(), 1);
  // Put back so that the run for the other record finds Platform() at 0 again.
  engine::Settings::application().platform = engine::RuntimePlatform::LinuxPlayer;

  Record::HPParam(90);
  Record::DamageParam(120);
  Record::StoreBackups();
  EXPECT_EQ(Record::HPParam_Backup(), 90);
  EXPECT_EQ(Record::DamageParam_Backup(), 120);
}

TEST_F(BattleDataTest, EachModesDifficultyRecordGoesToItsOwnPreferencesAtEveryAccess) {
  {
    SCOPED_TRACE("normal mode");
    ExpectRecordUnder<DDD>("DDD_");
  }
  {
    SCOPED_TRACE("hard mode");
    ExpectRecordUnder<DDD1>("DDD1_");
  }
  // The two records share nothing.
  DDD::HPParam(50);
  // The hard-mode run above left 90 here through its backup check.
  EXPECT_EQ(DDD1::HPParam(), 90);
  DDD::LeftHP(1);
  // LeftHP is the fourth member, so it was given 20004 and then 20011 through ExPrefs.
  EXPECT_EQ(DDD1::LeftHP(), 20004 + 7);
}



TEST_F(BattleDataTest, ANewStatusHoldsTheValueZero) {
  Status status;
  EXPECT_EQ(status.Value(), 0);
  EXPECT_EQ(status.ValueList().size(), 1u);
  status.ValueList() = {15, 30};
  // Value() reads the first entry of the list, and 0 when the list is empty.
  EXPECT_EQ(status.Value(), 15);
  status.ValueList().clear();
  EXPECT_EQ(status.Value(), 0);
}

}  // namespace
}  // namespace XGame
