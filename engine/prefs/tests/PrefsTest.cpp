/*
 * Exercises Prefs against real files, with a temporary folder for each test. Prefs keeps its state
 * for the whole process, so a second Load stands in for a restart: it drops what is in memory and
 * reads the disk again. Several tests write the file by hand to give Load contents that Save would
 * not produce, then check both the values and the captured log.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run, so Load finds no file and also empties the map the
    // previous test filled.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Prefs::Load(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a following Load.
    std::ofstream(dir / file, std::ios::binary) << text;
  }
  fs::path dir;
  test::LogCapture log;
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFileByType) {
  Prefs::SetInt("coins", 42);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("name", "Ünïcode \"quoted\"");
  Prefs::SetInt("gone", 1);
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());

  // Without this reload the checks below would read the map and prove nothing about the file.
  Prefs::Load(dir.string());
  EXPECT_EQ(Prefs::GetInt("coins"), 42);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "Ünïcode \"quoted\"");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);  // wrong type reads as the default
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");

  Prefs::DeleteAll();
  // DeleteAll changes memory only; without this save the reload would bring "coins" back.
  Prefs::Save();
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("coins"));
}

TEST_F(PrefsTest, ACrashBetweenWriteAndRenameLosesNothingSavedBefore) {
  Prefs::SetInt("level", 3);
  ASSERT_TRUE(Prefs::Save());
  // The crash: a later save wrote half its temporary file and never renamed it.
  Write(std::string(Prefs::kFileName) + ".tmp", "{\"level\": {\"int\": 4");
  Prefs::Load(dir.string());
  EXPECT_EQ(Prefs::GetInt("level"), 3);
  // Load opens only the final file name, so the half-written temporary file is not even parsed.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  Prefs::SetInt("level", 5);
  ASSERT_TRUE(Prefs::Save());  // the stale temporary file is simply replaced
  Prefs::Load(dir.string());
  EXPECT_EQ(Prefs::GetInt("level"), 5);
  EXPECT_FALSE(fs::exists(dir / (std::string(Prefs::kFileName) + ".tmp")));
}

TEST_F(PrefsTest, ACorruptFileIsLoggedAndReadAsEmpty) {
  Write(Prefs::kFileName, "\x01\x02 not json");
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("anything"));
  EXPECT_EQ(log.Count(LogType::Error), 1u);
  Prefs::SetString("k", "v");
  // A corrupt file doesn't block later saves: this one replaces it.
  EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsTest, AnIntegerThatDoesNotFitAnIntIsDroppedAndTheRestRead) {
  // 4294967297 is 2^32 + 1, whose low 32 bits are 1, so plain truncation would give a believable
  // wrong value.
  Write(Prefs::kFileName, R"({"big": {"int": 4294967297}, "coins": {"int": 7}})");
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("big"));  // never cut down to 1
  EXPECT_TRUE(log.Contains("preferences: \"big\" holds an integer past the range of int; dropped"));
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
}

TEST_F(PrefsTest, ANumberPastTheRangeOfFloatIsDroppedAndTheRestRead) {
  // "edge" is FLT_MAX written as a double and passes because the limit is inclusive. "tiny" is in
  // range but below the smallest float, so it narrows to 0.
  Write(Prefs::kFileName,
        R"({"music_volume": {"float": 1e300}, "low": {"float": -1e39}, "edge": {"float": 3.4028234663852886e38},)"
        R"( "tiny": {"float": 1e-300}, "sound_volume": {"float": 0.5}})");
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("music_volume"));  // never read as infinity
  EXPECT_FALSE(Prefs::HasKey("low"));
  EXPECT_TRUE(log.Contains("preferences: \"music_volume\" holds a number past the range of float; dropped"));
  EXPECT_EQ(Prefs::GetFloat("edge"), FLT_MAX);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs::GetFloat("tiny", -1.0f), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("sound_volume"), 0.5f);
}

TEST_F(PrefsTest, AFloatThatIsNotFiniteIsRefusedAndTheKeyKeepsItsValueAcrossASave) {
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    // Set again in each round, so every bad value meets a key that already holds something, while
    // "never_set" covers the key that doesn't exist.
    Prefs::SetFloat("music_volume", 0.75f);
    Prefs::SetFloat("music_volume", bad);
    Prefs::SetFloat("never_set", bad);
    EXPECT_EQ(Prefs::GetFloat("music_volume"), 0.75f);
    EXPECT_FALSE(Prefs::HasKey("never_set"));
    ASSERT_TRUE(Prefs::Save());
    Prefs::Load(dir.string());
    EXPECT_EQ(Prefs::GetFloat("music_volume"), 0.75f);
  }
  EXPECT_TRUE(log.Contains("preferences: \"music_volume\" set to a float that is not finite; refused"));
}

}  // namespace
