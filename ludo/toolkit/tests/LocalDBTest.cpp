/*
 * Checks LocalDB by writing through it and reading back through the engine preferences, or the
 * other way round, so that key names, stored types and the moment of saving are pinned together.
 * The fixture gives each test a directory named after the process and the test, and loads the
 * preferences from there. The instance suffix in cfg::PLATFORM_ARGS is global and changes the keys
 * LocalDB uses, so it is cleared after each test. A write reaches the disk at the end of a frame
 * or on an explicit flush.
 */
#include "ludo/toolkit/LocalDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

class LocalDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    dir = fs::temp_directory_path() / ("ludo-localdb-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would be loaded as existing
    // preferences, so it has to go before Load.
    fs::remove_all(dir);
    Prefs::Load(dir.string());
  }
  void TearDown() override {
    cfg::PLATFORM_ARGS.clear();
    // The flush comes before the removal, so that what it writes is deleted along with the
    // directory.
    LocalDB::flush();
    fs::remove_all(dir);
  }
  // The preferences file as written to disk.
  std::string File() const {
    // A file that does not exist leaves the stream closed and yields an empty string, which the
    // save test uses as its sign of "nothing written yet".
    std::ifstream in(dir / Prefs::kFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  engine::test::LogCapture log;
};

TEST_F(LocalDBTest, TheInstanceSuffixAppliesToTypedEntriesOnly) {
  cfg::PLATFORM_ARGS = "2";
  // With the suffix "2" the entry lands under cfg_music_vol2, and getInt below finds it again
  // because it adds the same suffix.
  LocalDB::setInt("cfg_music_vol", 50);
  EXPECT_EQ(Prefs::GetInt("cfg_music_vol2"), 50);
  EXPECT_FALSE(Prefs::HasKey("cfg_music_vol"));
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -1), 50);
  // Written past LocalDB to create the plain key, so that remove has an entry to hit and the
  // suffixed one can be seen to survive.
  Prefs::SetInt("cfg_music_vol", 7);
  LocalDB::remove("cfg_music_vol");  // the unsuffixed entry only
  EXPECT_FALSE(Prefs::HasKey("cfg_music_vol"));
  EXPECT_TRUE(Prefs::HasKey("cfg_music_vol2"));
  // Bools and JSON objects go under the plain key, so two instances with different suffixes share
  // them.
  LocalDB::setBool("cfg_sound_on", true);
  EXPECT_EQ(Prefs::GetInt("cfg_sound_on"), 1);
  LocalDB::setObject("cfg_obj", JsonValue::parse("[1]"));
  EXPECT_EQ(Prefs::GetString("cfg_obj"), "[1]");
  LocalDB::setLong("big", 5000000000);
  LocalDB::setString("name", "x");
  LocalDB::setFloat("vol", 0.5f);
  LocalDB::set("via set", 3);
  for (const char* key : {"big2", "name2", "vol2", "via set2"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
  EXPECT_EQ(LocalDB::get("via set", 0), 3);
  EXPECT_EQ(LocalDB::get("name", "d"), "x");
  EXPECT_EQ(LocalDB::get("vol", 0.0f), 0.5f);
  // Reading with a bool default finds the entry that setBool left under the plain key.
  EXPECT_TRUE(LocalDB::get("cfg_sound_on", false));
  cfg::PLATFORM_ARGS.clear();
  // The suffix is read at the time of the call. The plain key was removed above, so the default -1
  // comes back.
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -1), -1);  // without the suffix: the plain key
}

TEST_F(LocalDBTest, LongValuesAreDecimalTextEntries) {
  LocalDB::setLong("l", -5);
  EXPECT_EQ(Prefs::GetString("l"), "-5");
  EXPECT_EQ(LocalDB::getLong("l", 0), -5);
  struct Case {
    const char* text;
    std::int64_t value;
  };
  // Blanks around the number and one sign are accepted. Trailing characters, inner blanks, a
  // second sign, empty text and values beyond 64 bits give the default: 9223372036854775808 is one
  // above INT64_MAX and reads as 99.
  const Case cases[] = {
      {" 42 ", 42}, {"\t+7\n", 7}, {"-9223372036854775808", INT64_MIN}, {"9223372036854775807", INT64_MAX},
      {"abc", 99},  {"9223372036854775808", 99}, {"", 99}, {"4 2", 99}, {"+-1", 99}, {"0x10", 99}, {"1.0", 99},
  };
  for (const Case& c : cases) {
    Prefs::SetString("l", c.text);
    EXPECT_EQ(LocalDB::getLong("l", 99), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(LocalDB::getLong("missing", 11), 11);
}

TEST_F(LocalDBTest, BoolsAreTheIntOne) {
  Prefs::SetInt("b", 2);
  // An entry that exists beats the default: 2 is not 1, so the result is false although the
  // default is true.
  EXPECT_FALSE(LocalDB::getBool("b", true));
  Prefs::SetInt("b", 1);
  EXPECT_TRUE(LocalDB::getBool("b", false));
  EXPECT_TRUE(LocalDB::getBool("missing", true));
  LocalDB::setBool("b", false);
  // False is stored as 0 and not as a missing entry; the default -1 would show the difference.
  EXPECT_EQ(Prefs::GetInt("b", -1), 0);
}

TEST_F(LocalDBTest, SetStoresOnlyInt32FloatAndText) {
  // These five kinds are dropped without an error or an entry. A bool or a 64-bit value has to go
  // through setBool or setLong to be kept.
  LocalDB::set("bool", true);
  LocalDB::set("long", std::int64_t{5});
  LocalDB::set("double", 1.5);
  LocalDB::set("json", JsonValue::parse("{}"));
  LocalDB::set("empty", Boxed());
  for (const char* key : {"bool", "long", "double", "json", "empty"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  LocalDB::set("float", 1.5f);
  EXPECT_EQ(Prefs::GetFloat("float"), 1.5f);
  EXPECT_EQ(Prefs::GetString("float", "not a text"), "not a text");  // a float entry
  LocalDB::set("text", "t");
  EXPECT_EQ(Prefs::GetString("text"), "t");
}

TEST_F(LocalDBTest, ObjectsAreJsonText) {
  // Member "b" stands before "a" on purpose: the text read back must keep the order of insertion,
  // not a sorted one.
  LocalDB::setObject("o", JsonValue::parse(R"({"b":1,"a":[true]})"));
  LocalDB::setObject("o", JsonValue());  // an absent value keeps the entry
  EXPECT_EQ(LocalDB::getObject("o").toJson(), R"({"b":1,"a":[true]})");
  EXPECT_TRUE(LocalDB::getObject("missing").isEmpty());
  // Broken text raises, while a missing key gives an empty value, so callers can tell the two
  // cases apart.
  Prefs::SetString("broken", "{\"a\":");
  EXPECT_THROW(LocalDB::getObject("broken"), JsonParseError);
}

TEST_F(LocalDBTest, WritesAreSavedAtTheEndOfTheFrameAndSurviveARestart) {
  LocalDB::setInt("coins", 12);
  LocalDB::setObject("seen", JsonValue::parse("[3]"));
  EXPECT_EQ(File(), "");  // not yet on disk
  engine::test::RunFrames(1);
  EXPECT_NE(File().find("coins"), std::string::npos);
  LocalDB::setString("late", "v");
  LocalDB::remove("coins");
  engine::test::RunFrames(1);
  // Loading again replaces the values in memory by those in the file, so the checks that follow
  // see what was really saved.
  Prefs::Load(dir.string());  // the app starts again
  EXPECT_EQ(LocalDB::getInt("coins", -1), -1);
  EXPECT_EQ(LocalDB::getString("late"), "v");
  EXPECT_EQ(LocalDB::getObject("seen").at(0).asInt(), 3);
  LocalDB::clear();
  // Here no frame runs between clear and Load; the flush alone has to bring the cleared state to
  // disk.
  LocalDB::flush();
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("late"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
