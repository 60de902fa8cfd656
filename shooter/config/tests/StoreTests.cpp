/*
 * Runs the config store against a real cache folder and checks which copy of each table ends up
 * registered. A test first sets the built-in copies, the missing names and the cache files, then
 * calls Start, and afterwards reads the result through the static CfgMgr functions and the log.
 * Store state outlives a single Start, so tests that build more than once call Restart in between.
 * Two copies can share a version, so the id of the first row also serves to tell which one won.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using testing::Fixture;
using testing::ReadFile;
using testing::WriteFile;

class Store : public testing::StoreTest {
 protected:
  // A cache folder that the build keeps: "ver" holds the app version.
  void MatchingCache() { WriteFile(CacheFolder() / "ver", kAppVersion); }
  // Needs a registered active table with at least one row. The fixtures give each copy its own id,
  // such as 7 and 77 for two copies of version 7.
  std::int32_t ActiveId() { return CfgMgr::GetTable<Config::active>()->records(0).id(); }
};

TEST_F(Store, EveryShippedTableIsRegistered) {
  Start();
  ASSERT_EQ(CfgMgr::TableNames().size(), 130u);
  for (std::size_t i = 0; i < 130; ++i) {
    const std::string& name = CfgMgr::TableNames()[i];
    EXPECT_EQ(name, ConfigSchema::TableNames()[i]);
    // The shipped copies all have version 1, which later tests use to recognise a table that was
    // not replaced.
    EXPECT_EQ(CfgMgr::GetTableVersion(name), 1) << name;
    const auto table = CfgMgr::GetTable(ConfigSchema::FindTableType("Config." + name));
    // Asks the message itself for its type, so a table registered under another table's name would
    // show up.
    EXPECT_EQ(table->GetDescriptor()->name(), name);
  }
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  EXPECT_EQ(log->Count(LogType::Warning), 0u);
}

struct CacheCase {
  const char* what;
  bool folder;
  // No value means that the file does not exist; an empty string means an empty file. Both lead to
  // a wipe.
  std::optional<std::string> ver;
  bool kept;
};

// The cache folder is kept only when "ver" holds exactly the app version; otherwise it is
// wiped and created again with a new "ver".
TEST_F(Store, CacheFolderIsKeptOnlyForTheSameAppVersion) {
  const CacheCase cases[] = {
      {"no folder", false, std::nullopt, false},
      {"folder without ver", true, std::nullopt, false},
      {"other version", true, "2.3.9", false},
      {"version in other case", true, "2.4.0B", false},
      {"version with a line end", true, "2.4.0b\n", false},
      {"empty ver", true, "", false},
      {"same version", true, "2.4.0b", true},
  };
  // The built-in copy is version 5 and the cached one version 9, so the registered version shows
  // whether the cache was used.
  builtIn["active"] = Fixture("active.v5");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    fs::remove_all(CacheFolder());
    // A time one day back makes any rewrite visible, even one that puts the same bytes in the
    // file.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    if (c.folder) {
      WriteFile(CacheFolder() / "active", Fixture("active.v9"));
      // Files not named after a table: never read, kept with the folder.
      WriteFile(CacheFolder() / "Active", Fixture("active.v99"));
      WriteFile(CacheFolder() / "active.bytes", Fixture("active.v99"));
      if (c.ver) WriteFile(CacheFolder() / "ver", *c.ver);
      // Set after the files are written, since writing would move the time to now.
      fs::last_write_time(CacheFolder() / "active", old);
      if (c.ver) fs::last_write_time(CacheFolder() / "ver", old);
    }
    Start();
    ASSERT_TRUE(fs::is_directory(CacheFolder()));
    EXPECT_EQ(CfgMgr::CachePath(), (CacheFolder().string() + "/"));
    // Holds in both outcomes: a kept folder already has the right text, a wiped one gets it anew.
    EXPECT_EQ(ReadFile(CacheFolder() / "ver"), kAppVersion);
    if (c.kept) {
      EXPECT_EQ(CfgMgr::GetTableVersion("active"), 9);  // the cached copy was read first
      EXPECT_EQ(fs::last_write_time(CacheFolder() / "ver"), old);
      EXPECT_EQ(fs::last_write_time(CacheFolder() / "active"), old);
      EXPECT_EQ(ReadFile(CacheFolder() / "Active"), Fixture("active.v99"));
      EXPECT_TRUE(fs::exists(CacheFolder() / "active.bytes"));
    } else {
      // Version 9 would beat 5 if it were read, so seeing 5 shows that the wipe comes before the
      // tables are loaded.
      EXPECT_EQ(CfgMgr::GetTableVersion("active"), 5);  // every table from its built-in copy
      // One entry also shows that loading built-in copies does not write them to the cache.
      EXPECT_EQ(std::distance(fs::directory_iterator(CacheFolder()), fs::directory_iterator()), 1)
          << "only ver is left";
    }
    EXPECT_EQ(log->Count(LogType::Error), 0u);
  }
}

struct VersionCase {
  const char* what;
  std::optional<std::string> cached;  // fixture of the cache file, or none
  std::string builtIn;                // fixture of the built-in copy
  std::int64_t version;
  std::int32_t id;                    // the row that tells which copy is registered
  std::size_t parseErrors;
};

// The cached copy is read first and the built-in copy replaces it unless its version is lower.
// With 7 against 7 the built-in copy wins, which only the row id 77 can show. A copy that does not
// parse is logged and skipped, leaving the other one.
TEST_F(Store, VersionRuleKeepsTheCachedCopyOnlyWhenItIsNewer) {
  const VersionCase cases[] = {
      {"cached 7, built-in 5", "active.v7", "active.v5", 7, 7, 0},
      {"cached 7, built-in 7", "active.v7", "active.v7_other", 7, 77, 0},
      {"cached 7, built-in 8", "active.v7", "active.v8", 8, 8, 0},
      {"first copy -1, later -2", "active.minus1", "active.minus2", -1, -1, 0},
      {"no cache file", std::nullopt, "active.v5", 5, 5, 0},
      {"cache file cut short", "cut:active.v7", "active.v5", 5, 5, 1},
      {"built-in copy cut short", "active.v7", "cut:active.v8", 7, 7, 1},
  };
  // The prefix "cut:" loads the fixture named after it and drops its last byte, which leaves the
  // final field incomplete and makes the parse fail.
  const auto bytes = [](const std::string& name) {
    if (name.starts_with("cut:")) {
      std::string b = Fixture(name.substr(4));
      b.pop_back();
      return b;
    }
    return Fixture(name);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // The error counts below are per case, so lines from earlier cases have to go.
    log->lines.clear();
    fs::remove_all(CacheFolder());
    // Without a matching "ver" the folder would be wiped and the cached copy never read.
    MatchingCache();
    if (c.cached) WriteFile(CacheFolder() / "active", bytes(*c.cached));
    builtIn["active"] = bytes(c.builtIn);
    Start();
    EXPECT_EQ(CfgMgr::GetTableVersion("active"), c.version);
    EXPECT_EQ(ActiveId(), c.id);
    EXPECT_EQ(Lines(LogType::Error, "转换表失败：Config.active"), c.parseErrors);
    // The total equals the parse errors, so nothing else was logged as an error.
    EXPECT_EQ(log->Count(LogType::Error), c.parseErrors);
  }
}

TEST_F(Store, ParsesEdgeCopies) {
  // No bytes at all is a valid proto3 message: it parses to no rows and version 0, so the table is
  // registered, not absent.
  builtIn["settings"] = "";
  builtIn["active"] = Fixture("active.no_version");
  // Unknown fields in the rows and the table: `level_exp` has three columns.
  builtIn["level_exp"] = Fixture("scratch/active_later");
  Start();
  const auto settings = CfgMgr::GetTable<Config::settings>();
  EXPECT_EQ(settings->records_size(), 0);
  EXPECT_EQ(CfgMgr::GetTableVersion("settings"), 0);
  EXPECT_EQ(CfgMgr::GetTable<Config::active>()->records_size(), 2);
  // A proto3 number that is not in the data reads as 0.
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 0);

  const auto levels = CfgMgr::GetTable<Config::level_exp>();
  EXPECT_EQ(CfgMgr::GetTableVersion("level_exp"), 6);
  ASSERT_EQ(levels->records_size(), 1);
  EXPECT_EQ(levels->records(0).id(), 6);
  EXPECT_EQ(levels->records(0).GetReflection()->GetUnknownFields(levels->records(0)).field_count(), 1);
  EXPECT_FALSE(levels->GetReflection()->GetUnknownFields(*levels).empty());
  // Protobuf keeps fields it does not know and writes them out again, so a copy made for a later
  // schema comes through without loss.
  EXPECT_EQ(levels->SerializeAsString(), Fixture("scratch/active_later"));  // kept, written back
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

// A proto3 string field must hold valid UTF-8, so the cached copy fails as a whole and the
// built-in copy takes its place.
TEST_F(Store, TextThatIsNotUtf8FailsLikeAnyBadCopy) {
  MatchingCache();
  WriteFile(CacheFolder() / "scenes", Fixture("scratch/scenes_bytes"));
  builtIn["scenes"] = Fixture("scenes.no_empty_key");
  Start();
  EXPECT_EQ(Lines(LogType::Error, "转换表失败：Config.scenes"), 1u);
  EXPECT_EQ(CfgMgr::GetTable<Config::scenes>()->records(0).id(), "1-1");
}

// A table without a parsable copy is absent, by every way of asking; the others are served.
TEST_F(Store, TableWithoutACopyFailsByNameOnly) {
  MatchingCache();
  WriteFile(CacheFolder() / "buffs", "\x0a\x05\x08");
  builtIn["buffs"] = "\xff\xff";
  missing.insert("Sign");
  Start();
  // One line for the cached copy and one for the built-in copy, as neither parses.
  EXPECT_EQ(Lines(LogType::Error, "转换表失败：Config.buffs"), 2u);
  EXPECT_EQ(Lines(LogType::Error, "built-in config Configs/Sign is missing"), 1u);
  for (const std::string name : {"buffs", "Sign"}) {
    SCOPED_TRACE(name);
    const std::string expected = "no static config table:" + name;
    // Returns the exception text, or "no failure" when the call returns normally, so one
    // comparison checks both that it throws and what it says. Other exception types are not caught
    // and fail the test.
    const auto raises = [&](auto&& call) {
      try {
        call();
      } catch (const NoConfigTableError& e) {
        return std::string(e.what());
      }
      return std::string("no failure");
    };
    EXPECT_EQ(raises([&] { CfgMgr::GetTableVersion(name); }), expected);
    EXPECT_EQ(raises([&] { CfgMgr::GetTable(ConfigSchema::FindTableType("Config." + name)); }), expected);
    EXPECT_EQ(raises([&] { CfgMgr::GetTableByName("Config." + name); }), expected);
  }
  EXPECT_THROW(CfgMgr::GetTable<Config::buffs>(), NoConfigTableError);
  EXPECT_THROW(CfgMgr::GetTable<Config::Sign>(), NoConfigTableError);
  int served = 0;
  for (const auto& name : CfgMgr::TableNames()) {
    if (name != "buffs" && name != "Sign" && CfgMgr::GetTableVersion(name) == 1) ++served;
  }
  // 130 tables less the two absent ones.
  EXPECT_EQ(served, 128);
}

TEST_F(Store, TablesByFullTypeName) {
  Start();
  // Compares shared pointers, so both ways of asking must give the same object, not equal copies.
  EXPECT_EQ(CfgMgr::GetTable(ConfigSchema::FindTableType("Config.bosses" + std::to_string(20003))),
            CfgMgr::GetTable<Config::bosses20003>());
  EXPECT_EQ(CfgMgr::GetTableByName("Config.monsters20005"), CfgMgr::GetTable<Config::monsters20005>());
  // Chapters without stat tables, and types that are no tables.
  for (const auto& [full, message] :
       {std::pair{"Config.monsters2", "no static config table:monsters2"},
        {"Config.bosses20021", "no static config table:bosses20021"},
        {"Config.lua.Record", "no static config table:lua.Record"}}) {
    try {
      CfgMgr::GetTableByName(full);
      // Reached only when the lookup did not throw.
      ADD_FAILURE() << full;
    } catch (const NoConfigTableError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // A null type, which FindTableType returns for an unknown name, must raise the same error
  // instead of being dereferenced.
  EXPECT_THROW(CfgMgr::GetTable(nullptr), NoConfigTableError);
  EXPECT_THROW(CfgMgr::GetTable(Config::lua::Record::descriptor()), NoConfigTableError);
  EXPECT_THROW(CfgMgr::GetTableVersion("sign"), NoConfigTableError);
}

TEST_F(Store, SaveTableReplacesAndCachesNewerCopies) {
  MatchingCache();
  // This file is longer than the one saved later, so overwriting it without truncation would leave
  // old bytes at the end.
  WriteFile(CacheFolder() / "active", Fixture("active.v3_long"));  // older than the built-in
  builtIn["active"] = Fixture("active.v5");
  Start();
  ASSERT_EQ(CfgMgr::GetTableVersion("active"), 5);
  // The table and row are held across the save to check that replacing a table does not change or
  // free what a reader still uses.
  const auto old = CfgMgr::GetTable<Config::active>();
  const auto oldRow = CfgMgr::GetRecordById(old, 5);

  EXPECT_TRUE(CfgMgr::SaveTable("active", Fixture("active.v7")));
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 7);
  EXPECT_EQ(ActiveId(), 7);
  EXPECT_EQ(old->records(0).id(), 5);  // readers keep the replaced copy and its rows
  EXPECT_EQ(oldRow->id(), 5);
  EXPECT_EQ(ReadFile(CacheFolder() / "active"), Fixture("active.v7"));  // shorter than before
  EXPECT_EQ(testing::ProtocDecode("active", *ReadFile(CacheFolder() / "active")),
            "records {\n  id: 7\n}\nversion: 7\n");

  // An equal version is accepted, just as a built-in copy wins a tie at start.
  EXPECT_TRUE(CfgMgr::SaveTable("active", Fixture("active.v7_other")));  // equal version
  EXPECT_EQ(ActiveId(), 77);
  EXPECT_EQ(ReadFile(CacheFolder() / "active"), Fixture("active.v7_other"));

  // Not accepted: a lower version, bytes that do not parse. Registry and cache file stay.
  EXPECT_FALSE(CfgMgr::SaveTable("active", Fixture("active.v5")));
  EXPECT_FALSE(CfgMgr::SaveTable("active", "\x0a\x09"));
  // Only the broken bytes count as a parse error; the lower version parses and is then refused.
  EXPECT_EQ(Lines(LogType::Error, "转换表失败：Config.active"), 1u);
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 7);
  EXPECT_EQ(ActiveId(), 77);
  EXPECT_EQ(ReadFile(CacheFolder() / "active"), Fixture("active.v7_other"));

  // A table that had no cache file gets one; the next start reads it first.
  EXPECT_TRUE(CfgMgr::SaveTable("Sign", Fixture("active.v8")));
  EXPECT_EQ(ReadFile(CacheFolder() / "Sign"), Fixture("active.v8"));
  // A new start shows that the saves reached the disk: cached 7 beats built-in 5 for active, and
  // cached 8 beats shipped 1 for Sign.
  Restart();
  Start();
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 7);
  EXPECT_EQ(ActiveId(), 77);
  EXPECT_EQ(CfgMgr::GetTableVersion("Sign"), 8);
  EXPECT_EQ(std::distance(fs::directory_iterator(CacheFolder()), fs::directory_iterator()), 3)
      << "ver, active and Sign, no temporary file left";
}

TEST_F(Store, SaveTableIgnoresNamesOutsideTheCatalogue) {
  Start();
  // Lists everything under the parent of the cache folder, because a name like "../escape" would
  // land outside the folder itself.
  const auto before = [&] {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(CacheFolder().parent_path())) files.push_back(e.path());
    return files;
  };
  const auto files = before();
  // "ver" is a real file in the cache folder but not a table; accepting it would overwrite the
  // version mark and cause a wipe at the next start.
  for (const char* name : {"../escape", "Active", "sign", "", "configs/active", "/tmp/x", "ver"}) {
    SCOPED_TRACE(name);
    log->lines.clear();
    EXPECT_FALSE(CfgMgr::SaveTable(name, Fixture("active.v9")));
    EXPECT_EQ(Lines(LogType::Warning, "SaveTable: \"" + std::string(name) + "\" is not a config table; ignored"), 1u);
  }
  EXPECT_EQ(before(), files);
  EXPECT_EQ(ReadFile(CacheFolder() / "ver"), kAppVersion);
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 1);
}

// With an empty data path the cache folder would be a relative "configs", resolved against
// whatever the working directory is. The test puts such a folder there and checks that it is
// neither wiped nor written to.
TEST_F(Store, RelativeDataFolderDisablesTheCacheAndDeletesNothing) {
  const fs::path cwd = fs::current_path();
  testing::TempDir work;
  fs::current_path(work.path());
  WriteFile(work.path() / "configs" / "keep", "x");
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = "";
  deps.appVersion = kAppVersion;
  // Has to come before Build, which works from these values.
  CfgMgr::SetDependencies(deps);
  CfgMgr::Build();
  // True means that the table was registered; the copy then lives in memory only.
  EXPECT_TRUE(CfgMgr::SaveTable("active", Fixture("active.v7")));
  // Goes back before the checks, so that the temporary folder is not the working directory when it
  // is removed.
  fs::current_path(cwd);
  EXPECT_EQ(CfgMgr::GetTableVersion("active"), 7);
  EXPECT_EQ(ReadFile(work.path() / "configs" / "keep"), "x");
  EXPECT_FALSE(fs::exists(work.path() / "configs" / "active"));
  EXPECT_EQ(log->Count(LogType::Error), 2u);  // cache disabled; the table is not cached
}

}  // namespace
}  // namespace XGame
