/*
 * Checks how CfgMgr finds a row by key: a test puts table bytes into builtIn, calls Start, takes
 * the table with GetTable and looks rows up in it. Hits are compared by address, so the answer has
 * to be the row inside the table passed in and not a copy. The index behind the lookups is shared
 * state, built on the first lookup; IndexState shows its version, entry count and number of
 * builds, which tells a reused index from a rebuilt one. A missing key gives null and an Error
 * line in log, whereas a null key or table throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using engine::LogType;
using testing::Fixture;

class Lookup : public testing::StoreTest {};

TEST_F(Lookup, HitReturnsTheSharedRow) {
  builtIn["leaders"] = Fixture("leaders.signed");
  Start();
  const auto leaders = CfgMgr::GetTable<Config::leaders>();
  // Negative keys and 0 are ordinary keys.
  for (int i = 0; i < 3; ++i) {
    const auto row = CfgMgr::GetRecordById(leaders, leaders->records(i).id());
    EXPECT_EQ(row.get(), &leaders->records(i));
  }
  EXPECT_EQ(CfgMgr::GetRecordById(leaders, -5)->id(), -5);
  EXPECT_EQ(CfgMgr::IndexState("leaders").builds, 1u);
  EXPECT_EQ(CfgMgr::IndexState("leaders").idxVersion, 1);
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(Lookup, MissLogsTheKeyAndKeepsTheIndex) {
  builtIn["level_config"] = Fixture("level_config.duplicates");
  Start();
  const auto table = CfgMgr::GetTable<Config::level_config>();
  ASSERT_NE(CfgMgr::GetRecordByChapter(table, 2), nullptr);
  // Taken after a hit, because the index does not exist before the first lookup. The two misses
  // that follow must leave it as it was: a miss that stored its key would raise entries.
  const auto before = CfgMgr::IndexState("level_config");
  EXPECT_EQ(CfgMgr::GetRecordByChapter(table, 99), nullptr);
  EXPECT_EQ(CfgMgr::GetRecordByChapter(table, -3), nullptr);
  // The text says GetRecordById although GetRecordByChapter was called; the wording is the same
  // whatever the key column.
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 99 = null"), 1u);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById -3 = null"), 1u);
  const auto after = CfgMgr::IndexState("level_config");
  EXPECT_EQ(after.entries, before.entries);
  EXPECT_EQ(after.builds, before.builds);
  ASSERT_NE(CfgMgr::GetRecordByChapter(table, 1), nullptr);
  EXPECT_EQ(CfgMgr::IndexState("level_config").builds, 1u);
}

// Keys that no shipped sample row has.
template <class Key>
struct Keys;
// The position goes into the key so that the logged text differs from table to table: 48 asks for
// 1048.
template <>
struct Keys<std::int32_t> {
  static std::int32_t Miss(int position) { return 1000 + position; }
  static std::string Text(std::int32_t key) { return std::to_string(key); }
};
template <>
struct Keys<std::string> {
  static std::string Miss(int position) { return "no such " + std::to_string(position); }
  static std::string Text(const std::string& key) { return key; }
};

// Every one of the 130 lookups logs the same miss line with its key.
TEST_F(Lookup, EveryMemberLogsTheSameMissLine) {
  Start();
  std::size_t tables = 0;
// Runs once per table in the list. The log is emptied first, so the final count of one line covers
// this table alone: the miss logs, and the hit on the first row's own key adds nothing. Reading
// records(0) needs at least one row in each table.
#define MISS(position, table, member, column, key)                                          \
  {                                                                                         \
    SCOPED_TRACE(#table);                                                                   \
    log->lines.clear();                                                                     \
    const auto t = CfgMgr::GetTable<Config::table>();                                       \
    const key miss = Keys<key>::Miss(position);                                             \
    EXPECT_EQ(CfgMgr::GetRecordBy##member(t, miss), nullptr);                               \
    EXPECT_EQ(Lines(LogType::Error, "GetRecordById " + Keys<key>::Text(miss) + " = null"), 1u); \
    EXPECT_NE(CfgMgr::GetRecordBy##member(t, TableTraits<Config::table>::KeyOf(t->records(0))), \
              nullptr);                                                                     \
    EXPECT_EQ(log->lines.size(), 1u);                                                       \
    ++tables;                                                                               \
  }
  // The count guards the list itself: a table dropped from it would otherwise go untested without
  // a failure.
  XGAME_CONFIG_TABLES(MISS)
#undef MISS
  EXPECT_EQ(tables, 130u);
}

TEST_F(Lookup, DuplicateKeysIndexOnceAndTheLaterRowAnswers) {
  builtIn["level_config"] = Fixture("level_config.duplicates");
  Start();
  const auto table = CfgMgr::GetTable<Config::level_config>();
  // Row 2 takes over the entry for chapter 1, leaving two keys. Asking three times shows that the
  // duplicate warning belongs to the build, since six lookups log it once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CfgMgr::GetRecordByChapter(table, 1).get(), &table->records(2));
    EXPECT_EQ(CfgMgr::GetRecordByChapter(table, 2).get(), &table->records(1));
  }
  const auto state = CfgMgr::IndexState("level_config");
  EXPECT_EQ(state.entries, 2u);
  EXPECT_EQ(state.builds, 1u);
  EXPECT_EQ(state.idxVersion, 4);
  EXPECT_EQ(log->Count(LogType::Warning), 1u);
}

TEST_F(Lookup, EmptyTableBuildsAnEmptyIndexOnce) {
  builtIn["settings"] = "";
  Start();
  const auto settings = CfgMgr::GetTable<Config::settings>();
  // Start and GetTable build no index, so no version is recorded yet; the 0 after the lookups is a
  // recorded version and differs from none.
  EXPECT_EQ(CfgMgr::IndexState("settings").idxVersion, std::nullopt);
  // Having no entries must not be taken for not being built, or these three misses would build
  // three times.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CfgMgr::GetRecordById(settings, 1), nullptr);
  const auto state = CfgMgr::IndexState("settings");
  EXPECT_EQ(state.idxVersion, 0);
  EXPECT_EQ(state.entries, 0u);
  EXPECT_EQ(state.builds, 1u);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 1 = null"), 3u);
}

TEST_F(Lookup, TextKeysCompareExactly) {
  builtIn["scenes"] = Fixture("scenes.text_keys");
  builtIn["scenes_theme"] = Fixture("scenes.no_empty_key");  // the same shape: one text key
  Start();
  const auto scenes = CfgMgr::GetTable<Config::scenes>();
  EXPECT_EQ(CfgMgr::GetRecordById(scenes, "A").get(), &scenes->records(1));
  EXPECT_EQ(CfgMgr::GetRecordById(scenes, std::string("a")).get(), &scenes->records(2));
  EXPECT_EQ(CfgMgr::GetRecordById(scenes, std::string_view("1-1")).get(), &scenes->records(0));
  EXPECT_EQ(CfgMgr::GetRecordById(scenes, "").get(), &scenes->records(3));
  // Keys are not trimmed: the trailing space makes another key, and shows in the logged line as
  // two spaces before the equals sign.
  EXPECT_EQ(CfgMgr::GetRecordById(scenes, "1-1 "), nullptr);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 1-1  = null"), 1u);

  const auto theme = CfgMgr::GetTable<Config::scenes_theme>();
  EXPECT_EQ(CfgMgr::GetRecordByKey(theme, ""), nullptr);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById  = null"), 1u);

  // An absent key is refused; nothing is logged.
  log->lines.clear();
  EXPECT_THROW(CfgMgr::GetRecordByKey(theme, static_cast<const char*>(nullptr)), std::invalid_argument);
  EXPECT_TRUE(log->lines.empty());
  EXPECT_THROW(CfgMgr::GetRecordById(std::shared_ptr<const Config::active>(), 1), std::invalid_argument);
}

// After a newer copy is registered the next lookup rebuilds from the table passed in and
// records the registered version; a replacement at the same version and row count is
// indexed too.
TEST_F(Lookup, IndexFollowsTheRegisteredTable) {
  builtIn["active"] = Fixture("active.v5");
  Start();
  const auto v5 = CfgMgr::GetTable<Config::active>();
  ASSERT_NE(CfgMgr::GetRecordById(v5, 5), nullptr);
  EXPECT_EQ(CfgMgr::IndexState("active").idxVersion, 5);

  // Replaces the registered table while v5 still holds the old one, so both can be read from here
  // on.
  ASSERT_TRUE(CfgMgr::SaveTable("active", Fixture("active.v8")));
  const auto kept = CfgMgr::GetRecordById(v5, 5);  // an old reader passes its old table
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept.get(), &v5->records(0));
  EXPECT_EQ(CfgMgr::IndexState("active").builds, 2u);
  EXPECT_EQ(CfgMgr::IndexState("active").idxVersion, 8);  // the registered version, not 5

  const auto v8 = CfgMgr::GetTable<Config::active>();
  // Version 8 is already recorded, but for an index made from v5's rows, so a version check alone
  // would search the wrong rows here.
  EXPECT_EQ(CfgMgr::GetRecordById(v8, 8).get(), &v8->records(0));
  EXPECT_EQ(CfgMgr::GetRecordById(v8, 5), nullptr);

  ASSERT_TRUE(CfgMgr::SaveTable("active", Fixture("active.v8_other")));  // same version and size
  const auto other = CfgMgr::GetTable<Config::active>();
  EXPECT_EQ(CfgMgr::GetRecordById(other, 88).get(), &other->records(0));
  EXPECT_EQ(CfgMgr::GetRecordById(other, 8), nullptr);
  // The builds are v5, v5 again after the save, v8, then the replacement. The two misses reuse the
  // index just built.
  EXPECT_EQ(CfgMgr::IndexState("active").builds, 4u);

  // The rows handed out stay valid after their table was replaced and re-indexed.
  EXPECT_EQ(kept->id(), 5);
}

}  // namespace
}  // namespace XGame
