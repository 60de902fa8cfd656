// The player data store over a real preference file: first start, restarts, the account
// switch, the marks and lists, the volumes and damaged stored data.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/SecureStore.h"
#include "engine/text/Base64.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using engine::LogType;
using engine::Prefs;

// Drives the static GameData accessors over a real preference file and checks both the values read
// back and the keys stored behind them. Restart and ResetForTesting make the next reads come from
// the stored keys, while Prefs::Load goes back to what the file holds. Prefs is the plain layer,
// ExPrefs adds protected values, and ShooterPrefs keeps a register of the shooter's own keys. That
// register separates what an account switch may remove from keys of other games in the same store.
// Data written to Prefs reaches the file only with a save, so tests that inspect the file save
// first or show that the store did so itself.
class GameDataTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The id must be in place before StartStore, because the store builds and logs its DeviceID as
    // it starts.
    engine::Settings::device().deviceUniqueIdentifier = kDeviceUid;
    StartStore();
  }
  void TearDown() override {
    // Device settings are shared by the whole process. The language is put back as well, since one
    // test changes it.
    engine::Settings::device().deviceUniqueIdentifier = engine::DeviceInfo::DefaultDeviceUniqueIdentifier();
    engine::Settings::device().systemLanguage = "English";
    DataTest::TearDown();
  }
  // The preference file as JSON.
  nlohmann::json File() const {
    // Shows the file as of the last save, so callers run Prefs::Save first. A missing or damaged
    // file makes the parse throw, which fails the test.
    std::stringstream text;
    text << std::ifstream(dir() / Prefs::kFileName).rdbuf();
    return nlohmann::json::parse(text.str());
  }
  // The raw text lets a test search the whole file for a value, whatever key it might sit under.
  std::string FileText() const {
    std::stringstream text;
    text << std::ifstream(dir() / Prefs::kFileName).rdbuf();
    return text.str();
  }

  static constexpr const char* kDeviceUid = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
};

TEST_F(GameDataTest, AFirstStartHasTheDefaults) {
  EXPECT_EQ(GameData::LastPlayerId(), "");
  EXPECT_FALSE(GameData::HasLogin());
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_EQ(GameData::EffectVolume(), 1.0f);
  EXPECT_EQ(GameData::UIVolume(), 1.0f);
  EXPECT_EQ(GameData::MainVolume(), 1.0f);
  EXPECT_EQ(GameData::CamIndex(), -1);
  EXPECT_EQ(GameData::Chapter().Value(), 1);
  EXPECT_EQ(GameData::ChapterLv().Value(), 1);
  EXPECT_EQ(GameData::Leader().Value(), 1);
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_FALSE(GameData::IsIosAudit());
  EXPECT_FALSE(GameData::BPInfo().has_value());
  EXPECT_EQ(GameData::LastLoginID(), "");
  EXPECT_EQ(GameData::LastHP(), 0);
  EXPECT_EQ(GameData::BattleGold(), 0);
  EXPECT_EQ(GameData::FailedCount(), 0);
  EXPECT_TRUE(GameData::NewChick().empty());
  EXPECT_TRUE(GameData::LastRoles().empty());
  EXPECT_EQ(GameData::Language().languageName, "English");  // the system's language
  // The start also writes its choice to the preferences, so from then on the language counts as
  // stored.
  EXPECT_EQ(Prefs::GetString("language"), "English");

  // The device id, logged masked.
  const std::string device = std::string("DV-") + kDeviceUid + "Editor";
  EXPECT_EQ(GameData::DeviceID(), device);
  EXPECT_TRUE(log.Contains("GameData InitInfo DeviceID = " + MaskId(device)));
  // The mask keeps four characters and the length: "DV-" is 3, the id 32 and "Editor" 6, which
  // makes 41.
  EXPECT_EQ(MaskId(device), "DV-0***(41)");
  EXPECT_FALSE(log.Contains(kDeviceUid));
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
}

TEST_F(GameDataTest, TheLanguageAtStartIsTheStoredOneElseTheHostsElseTheSystems) {
  struct Case {
    const char* stored;
    const char* host;
    const char* system;
    const char* expected;
  };
  // A stored language wins over the host's, and the host's over the system's. In the last row
  // nothing is stored, the host gives nothing and the system's name is not a known language, so
  // English is used.
  const Case cases[] = {
      {nullptr, "", "ChineseSimplified", "ChineseSimplified"},
      {nullptr, "Indonesian", "ChineseSimplified", "Indonesian"},
      {"ChineseTraditional", "Indonesian", "ChineseSimplified", "ChineseTraditional"},
      {nullptr, "", "Klingon", "English"},
  };
  for (const Case& c : cases) {
    // Each round stores the language it chose, and without this wipe that value would win in the
    // next round.
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetString("language", c.stored);
    engine::Settings::device().systemLanguage = c.system;
    GameData::ResetForTesting();
    GameData::Language().sdkLanguage = c.host;  // the host's language arrives before the store is used
    GameData::InitInfo();
    EXPECT_EQ(GameData::Language().languageName, c.expected) << c.expected;
    EXPECT_EQ(Prefs::GetString("language"), c.expected);
  }
}

TEST_F(GameDataTest, ARestartReadsBackWhatWasStored) {
  GameData::MusicVolume(0.4f);
  GameData::UIVolume(0.25f);
  GameData::HasRate(true);
  GameData::RefusedLocal(true);
  GameData::OpenNotice(false);
  GameData::HasLastHP(true);
  // The value needs more than 32 bits, so a store that cut it to an int would fail the check after
  // the restart.
  GameData::LastHP(0x1234567890LL);
  GameData::FailedCount(3);
  GameData::BattleGold(1500);
  GameData::LastChapter(20003);
  GameData::LastMovieRoleChapterLv(4);
  GameData::InBattle(true);
  GameData::CamIndex(2);
  GameData::GoldRate(0.5f);
  GameData::LastLoginID("GP-1093341");
  GameData::LastLoginName("Mira");
  GameData::LastPlayerId("700123");
  // This changes the list in memory through the returned reference; the LookedNotice call after it
  // writes the list to its key as "4,9".
  GameData::HasLookedNotice() = {4, 9};
  GameData::LookedNotice();
  GameData::LookYoke(12);
  GameData::AddNewLeader(3);
  GameData::AddNewChick(5);
  Restart();

  EXPECT_EQ(GameData::MusicVolume(), 1.0f);  // on or off only
  EXPECT_EQ(GameData::UIVolume(), 0.25f);
  // EffectVolume was never set here; setting UIVolume to 0.25 stores both.
  EXPECT_EQ(GameData::EffectVolume(), 0.25f);
  EXPECT_TRUE(GameData::HasRate());
  EXPECT_TRUE(GameData::RefusedLocal());
  EXPECT_FALSE(GameData::OpenNotice());
  EXPECT_TRUE(GameData::HasLastHP());
  EXPECT_EQ(GameData::LastHP(), 0x1234567890LL);
  EXPECT_EQ(GameData::FailedCount(), 3);
  EXPECT_EQ(GameData::BattleGold(), 1500);
  EXPECT_EQ(GameData::LastChapter(), 20003);
  EXPECT_EQ(GameData::LastMovieRoleChapterLv(), 4);
  EXPECT_TRUE(GameData::InBattle());
  EXPECT_EQ(GameData::CamIndex(), 2);
  EXPECT_EQ(GameData::GoldRate(), 0.5f);
  EXPECT_EQ(GameData::LastLoginID(), "GP-1093341");
  EXPECT_EQ(GameData::LastLoginName(), "Mira");
  EXPECT_EQ(GameData::LastPlayerId(), "700123");
  // Follows from the stored player id, as HasLogin itself was not set in this test.
  EXPECT_TRUE(GameData::HasLogin());
  EXPECT_EQ(GameData::HasLookedNotice(), (std::vector<int>{4, 9}));  // the seen lists survive
  EXPECT_EQ(GameData::HasLookedYokeChicken(), (std::vector<int>{12}));
  EXPECT_EQ(GameData::NewLeader(), (std::vector<int>{3}));
  EXPECT_TRUE(GameData::NewChick().Contains(5));

  // Music saved at 0 stays off.
  GameData::MusicVolume(0);
  GameData::UIVolume(0);
  Restart();
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  EXPECT_EQ(GameData::MainVolume(), 0.0f);

  // On disk: flags as the ints 1 and 0, volumes as floats, protected values as base64 of the
  // enciphered bytes, the sign-in id sealed.
  ASSERT_TRUE(Prefs::Save());
  const auto file = File();
  // Each entry is an object whose key names the type, so the comparison also fails if a flag were
  // stored as a float or a string.
  EXPECT_EQ(file["has_rate"], (nlohmann::json{{"int", 1}}));
  EXPECT_EQ(file["open_notice"], (nlohmann::json{{"int", 0}}));
  EXPECT_EQ(file["in_battle"], (nlohmann::json{{"int", 1}}));
  EXPECT_EQ(file["music_volume"], (nlohmann::json{{"float", 0.0}}));
  EXPECT_EQ(file["last_login_name"], (nlohmann::json{{"string", "Mira"}}));
  EXPECT_EQ(file["has_looked_notice"], (nlohmann::json{{"string", "4,9"}}));
  const std::string text = FileText();
  EXPECT_EQ(text.find("GP-1093341"), std::string::npos);
  // rfind with position 0 looks only at the start, so a result of 0 means that the text begins
  // with the sealing prefix.
  EXPECT_EQ(file["last_login_id"]["string"].get<std::string>().rfind(engine::SecureStore::kPrefix, 0), 0u);

  // The expected side is the plain bytes of each value in its own type, so a value written with
  // the wrong width or type would not match.
  const std::vector<std::pair<const char*, std::string>> protectedKeys = {
      {"last_hp", testing::Hex(ExPlain<std::int64_t>::ToBytes(0x1234567890LL))},
      {"failed_count", testing::Hex(ExPlain<std::int32_t>::ToBytes(3))},
      {"battle_gold", testing::Hex(ExPlain<std::int32_t>::ToBytes(1500))},
      {"last_chapter", testing::Hex(ExPlain<std::int32_t>::ToBytes(20003))},
      {"GoldRate", testing::Hex(ExPlain<float>::ToBytes(0.5f))},
  };
  nlohmann::json ops = nlohmann::json::array();
  std::string texts;
  for (const auto& [key, hex] : protectedKeys) {
    const std::string stored = file[key]["string"].get<std::string>();
    // Each stored text goes into both lists in the same order, so line i of the Python output and
    // entry i of the cipher's answer belong to protectedKeys[i].
    ops.push_back({{"op", "unprotect"}, {"text", stored}});
    texts += stored + "\n";
  }
  // python3's strict base64 reads every text, and the reference cipher opens each to the
  // value's plain bytes.
  const std::string decoded = trevik::test::RunTool(
      {TREVIK_PYTHON, "-c",
       "import base64, sys\n"
       "for line in sys.stdin.read().split():\n"
       "    print(base64.b64decode(line, validate=True).hex())\n"},
      texts);
  std::istringstream lines(decoded);
  const auto reference = testing::ReferenceCipher(ops);
  for (std::size_t i = 0; i < protectedKeys.size(); ++i) {
    SCOPED_TRACE(protectedKeys[i].first);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // Compares two independent decoders of the same text, so an error in the engine's own
    // Base64Decode cannot hide behind a matching encoder.
    EXPECT_EQ(line, testing::Hex(*engine::text::Base64Decode(file[protectedKeys[i].first]["string"].get<std::string>())));
    EXPECT_EQ(reference[i]["hex"], protectedKeys[i].second);
  }
}

TEST_F(GameDataTest, AnotherPlayerOnTheDeviceStartsAgainButForTheBoundAccount) {
  // The first id seen on a device wipes nothing.
  GameData::LastLoginID("GP-1093341");
  GameData::LastLoginName("Mira");
  GameData::OpenNotice(true);
  GameData::BattleGold(900);
  GameData::FailedCount(2);
  GameData::HasRate(true);
  GameData::CamIndex(1);
  // Music is turned off so that the switch shows: afterwards the volume must be back at its
  // default of 1.
  GameData::MusicVolume(0);
  GameData::AddNewChick(5);
  GameData::AddNewLeader(3);
  GameData::LookYoke(12);
  GameData::HasLookedNotice() = {4};
  GameData::LookedNotice();
  GameData::InBattle(true);
  GameData::LastRoles({3, 7});
  ExPrefs::SetInt("DDD_IsValid", 1);  // a later shooter part's key, through the same layer
  // Written straight through Prefs, this key and the next never enter the shooter's register,
  // which is why the account switch leaves them alone.
  Prefs::SetString("effectIndex", "0");  // another game's key in the same store
  Prefs::SetInt("roulette_seen", 1);
  // No player id was stored before this one, so the store takes it over and keeps the gold and the
  // marks set above.
  GameData::LastPlayerId("700123");
  EXPECT_EQ(GameData::BattleGold(), 900);
  EXPECT_TRUE(GameData::NewChick().Contains(5));
  GameData::LastPlayerId("700123");  // the same again: nothing
  EXPECT_TRUE(GameData::HasRate());
  ASSERT_TRUE(Prefs::Save());
  Prefs::Load(dir().string());  // the switch runs on the real file

  GameData::LastPlayerId("800456");
  // The gold is gone; the store's start writes it back as 0.
  EXPECT_EQ(ExPrefs::GetInt("battle_gold", -1), 0);
  // These were all written through the shooter's layers, so they are registered and go with the
  // previous player. DDD_IsValid shows that registration decides this, not a fixed list of names.
  for (const char* gone : {"failed_count", "has_rate", "CamIndex", "new_chick", "new_leader",
                           "has_looked_yoke_chicken", "has_looked_notice", "music_volume", "in_battle",
                           "last_roles", "DDD_IsValid"}) {
    EXPECT_FALSE(Prefs::HasKey(gone)) << gone;
  }
  // The first four are registered too but are exempt: the bound sign-in, the language and the
  // notice mark belong to the device or account rather than to the player. The next two are not
  // the shooter's, and the register itself must remain.
  for (const char* kept : {"last_login_id", "last_login_name", "language", "open_notice", "effectIndex",
                           "roulette_seen", ShooterPrefs::kRegisterKey}) {
    EXPECT_TRUE(Prefs::HasKey(kept)) << kept;
  }
  EXPECT_EQ(Prefs::GetString("last_player_id"), "800456");
  // The store was loaded again from what is left.
  EXPECT_EQ(GameData::LastPlayerId(), "800456");
  EXPECT_EQ(GameData::LastLoginID(), "GP-1093341");
  EXPECT_EQ(GameData::LastLoginName(), "Mira");
  EXPECT_TRUE(GameData::OpenNotice());
  EXPECT_EQ(GameData::BattleGold(), 0);
  EXPECT_EQ(GameData::FailedCount(), 0);
  EXPECT_FALSE(GameData::HasRate());
  EXPECT_EQ(GameData::CamIndex(), -1);
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_FALSE(GameData::InBattle());
  // The previous player's marks are not carried over in memory either.
  EXPECT_TRUE(GameData::NewChick().empty());
  EXPECT_TRUE(GameData::NewLeader().empty());
  EXPECT_TRUE(GameData::HasLookedYokeChicken().empty());
  EXPECT_TRUE(GameData::HasLookedNotice().empty());
  GameData::AddNewChick(9);
  // With the old marks still in memory this save would have written "5:0,9:0" and given player 5's
  // mark to the new account.
  EXPECT_EQ(Prefs::GetString("new_chick"), "9:0");

  // After a restart the sealed id still opens; the surviving keys stay registered.
  Restart();
  EXPECT_EQ(GameData::LastLoginID(), "GP-1093341");
  const auto registered = ShooterPrefs::Registered();
  EXPECT_NE(std::find(registered.begin(), registered.end(), "last_login_id"), registered.end());
  EXPECT_EQ(std::find(registered.begin(), registered.end(), "effectIndex"), registered.end());
  EXPECT_FALSE(log.Contains("GP-1093341"));
}

// The shooter's secrets live in the protected store: an account switch removes them there
// (for good, saved at once), and ExPrefs::DeleteAll takes the shooter's keys only.
TEST_F(GameDataTest, EachShooterKeyGoesFromTheStoreThatHoldsIt) {
  GameData::LastPlayerId("700123");
  ShooterPrefs::SetSecret("userToken_5", "token-of-five");
  ShooterPrefs::SetInt("team_level", 3);
  ASSERT_TRUE(Prefs::Save());
  // A second, different id makes this an account switch. The secret has to go from the protected
  // store and the plain key from Prefs.
  GameData::LastPlayerId("800456");
  EXPECT_EQ(ShooterPrefs::GetSecret("userToken_5"), "");
  EXPECT_FALSE(Prefs::HasKey("team_level"));
  // The test does not save after the switch, so reading the file again shows that the removal had
  // already reached it.
  Prefs::Load(dir().string());  // what the file holds
  EXPECT_EQ(ShooterPrefs::GetSecret("userToken_5"), "");
  const auto registered = ShooterPrefs::Registered();
  EXPECT_EQ(std::find(registered.begin(), registered.end(), "userToken_5"), registered.end());

  Prefs::SetString("effectIndex", "0");  // another game's key in the same store
  ExPrefs::SetInt("gold", 3);
  ShooterPrefs::SetSecret("userToken_6", "token-of-six");
  // Unlike an account switch this has no exempt keys: last_player_id goes as well and the register
  // ends up empty.
  ExPrefs::DeleteAll();
  EXPECT_TRUE(Prefs::HasKey("effectIndex"));
  EXPECT_FALSE(Prefs::HasKey("gold"));
  EXPECT_FALSE(Prefs::HasKey("last_player_id"));
  EXPECT_EQ(ShooterPrefs::GetSecret("userToken_6"), "");
  EXPECT_TRUE(ShooterPrefs::Registered().empty());
  EXPECT_FALSE(log.Contains("token-of"));
}

TEST_F(GameDataTest, BattleContinuationAndTeam) {
  GameData::InBattle(true);
  EXPECT_TRUE(GameData::InBattle());
  // The leader's death hides the battle from the getter but leaves the stored key at 1, so the
  // getter combines the two and the key alone does not give its answer.
  GameData::LeaderDie(true);
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_EQ(Prefs::GetInt("in_battle"), 1);

  GameData::LastRoles({3, 3, 7});
  EXPECT_EQ(Prefs::GetString("last_roles"), "3,3,7");
  EXPECT_TRUE(log.Contains("3,3,7"));
  // Changes the key behind the store's back, so the next call with the same list must write again
  // and not be skipped as unchanged.
  Prefs::SetString("last_roles", "8");
  GameData::LastRoles({3, 3, 7});
  // The setter alone leaves the list in memory as it was; a read rebuilds it.
  const std::vector<int>& roles = GameData::LastRoles();
  EXPECT_EQ(roles, (std::vector<int>{3, 3, 7}));
  GameData::LastRoles({1});
  // The reference shows the list in memory without a read: after the setter it still holds 3, 3,
  // 7, and only the getter below parses the new text.
  EXPECT_EQ(roles, (std::vector<int>{3, 3, 7}));
  EXPECT_EQ(GameData::LastRoles(), (std::vector<int>{1}));
  GameData::LastRoles({});
  EXPECT_EQ(Prefs::GetString("last_roles"), "");
  EXPECT_TRUE(GameData::LastRoles().empty());

  // The second argument is a count, so id 4 enters the list twice and the team becomes 4, 4, 6.
  GameData::AddRole(4, 2);
  GameData::AddRole(6, 1);
  EXPECT_EQ(GameData::Roles(), (std::vector<int>{4, 4, 6}));
  GameData::HasLastHP(true);
  // Clearing the team also withdraws the saved HP mark. The key is kept and holds 0, which the
  // default of -1 below makes visible.
  GameData::ClearRole();
  EXPECT_TRUE(GameData::Roles().empty());
  EXPECT_FALSE(GameData::HasLastHP());
  EXPECT_EQ(Prefs::GetInt("has_last_hp", -1), 0);

  // Protected values read again from their keys.
  ExPrefs::SetInt("battle_gold", 77);
  // The getter goes back to its key, so a value written directly through ExPrefs is seen at once.
  EXPECT_EQ(GameData::BattleGold(), 77);
  ExPrefs::SetLong("last_hp", 5);
  EXPECT_EQ(GameData::LastHP(), 5);
  GameData::LastHP(5);  // unchanged: not written
  Prefs::DeleteKey("last_hp");
  // The setter compares with the value it already knows, 5, and skips the write. The deleted key
  // therefore stays missing.
  GameData::LastHP(5);
  EXPECT_FALSE(Prefs::HasKey("last_hp"));

  // Marks: IsXianDanActive also sets XianDanActivated, clearing it does not.
  GameData::IsXianDanActive(true);
  EXPECT_TRUE(GameData::IsXianDanActive());
  EXPECT_TRUE(GameData::XianDanActivated());
  GameData::IsXianDanActive(false);
  EXPECT_TRUE(GameData::XianDanActivated());
  EXPECT_EQ(ExPrefs::GetInt("IsXianDanActive", -1), 0);
  GameData::CurrentGoldGroupShown(true);
  EXPECT_EQ(ExPrefs::GetInt("CurrentGroupShownGold"), 1);
  // A stored 2 reads as true, so the getter tests for non-zero and not for exactly 1.
  ExPrefs::SetInt("HardMode", 2);
  EXPECT_TRUE(GameData::HardMode());

  // The rank of a member, 0 for one that is not there.
  Msg::Member member;
  member.set_quality(4);
  GameData::AllMember()[7] = member;
  EXPECT_EQ(GameData::GetRoleRank(7), 4);
  EXPECT_EQ(GameData::GetRoleRank(8), 0);
  EXPECT_TRUE(log.Contains("GetRoleRank: no member 8"));
  GameData::SetRoleRank(7, 2);
  // A second rank for the same id replaces the first, so the map ends with one entry, 7 with rank
  // 3.
  GameData::SetRoleRank(7, 3);
  EXPECT_EQ(GameData::roleRanks(), (std::map<int, int>{{7, 3}}));
}

TEST_F(GameDataTest, NewMarksAndSeenLists) {
  EXPECT_TRUE(GameData::NewChick().empty());
  GameData::SaveNewChick();
  // An empty set is written as an empty text. The default "unset" would come back if the key had
  // not been written at all.
  EXPECT_EQ(Prefs::GetString("new_chick", "unset"), "");
  GameData::AddNewChick(5);
  GameData::AddNewChick(9);
  GameData::AddNewChickCount(9);
  GameData::AddNewChickCount(9);
  GameData::AddNewChick(5);  // already marked
  // Each mark is stored as id and count. Id 9 was counted twice, and marking 5 again neither adds
  // an entry nor changes its count.
  EXPECT_EQ(Prefs::GetString("new_chick"), "5:0,9:2");
  EXPECT_TRUE(log.Contains("5:0,9:2"));
  GameData::RemoveNewChick(5);
  EXPECT_EQ(Prefs::GetString("new_chick"), "9:2");

  // An unmarked id writes nothing; a marked one loads the stored marks first.
  ASSERT_TRUE(Prefs::Save());
  GameData::ResetForTesting();
  Prefs::SetString("new_chick", "9:2,4:1");
  // Id 7 is not among the stored marks, so the text must come through unchanged although the marks
  // in memory were just reset.
  GameData::AddNewChickCount(7);
  EXPECT_EQ(Prefs::GetString("new_chick"), "9:2,4:1");
  GameData::ResetForTesting();
  GameData::AddNewChickCount(4);
  // 4:1 became 4:2 while 9:2 survived. A save made without loading first would have lost the entry
  // for 9.
  EXPECT_EQ(Prefs::GetString("new_chick"), "9:2,4:2");

  GameData::AddNewLeader(2);
  GameData::AddNewLeader(6);
  GameData::AddNewLeader(2);
  EXPECT_EQ(Prefs::GetString("new_leader"), "2,6");
  GameData::RemoveNewLeader(2);
  // Id 8 is not in the list; removing it changes nothing and leaves "6".
  GameData::RemoveNewLeader(8);
  EXPECT_EQ(Prefs::GetString("new_leader"), "6");
  GameData::LookYoke(3);
  GameData::LookYoke(3);
  GameData::LookYoke(1);
  EXPECT_EQ(Prefs::GetString("has_looked_yoke_chicken"), "3,1");
  Prefs::SetString("has_looked_yoke_chicken", "1,5");
  // Loading merges and does not replace: memory holds 3, 1 and the key 1, 5, so the known 1 is
  // skipped and 5 is appended.
  GameData::LoadHasLookedYokeChicken();
  EXPECT_EQ(GameData::HasLookedYokeChicken(), (std::vector<int>{3, 1, 5}));
}

TEST_F(GameDataTest, DamagedStoredDataIsSkippedWithOneWarningEach) {
  // Entries are judged one by one, so 4 and 6 are kept around the bad x. In the next key " 2" is
  // refused for its leading space.
  Prefs::SetString("new_leader", "4,x,6,");
  Prefs::SetString("has_looked_notice", "1, 2,3");
  // Of the five entries only 5:0 and 3:1 are whole. The others are empty, lack a count or have a
  // count that is not a number.
  Prefs::SetString("new_chick", "5:0,,9,7:x,3:1");
  Prefs::SetString("failed_count", "%%% not base64");
  // This one is valid base64, so it passes the first check and fails at the cipher, a different
  // path from failed_count above.
  Prefs::SetString("battle_gold", engine::text::Base64Encode(testing::Pattern(8, 3)));  // does not decipher
  // 12345678901 is above 2147483647, the largest 32-bit int, so the entry is dropped and not cut
  // down to some other id.
  Prefs::SetString("last_roles", "2,12345678901,3");
  ASSERT_NO_THROW(GameData::Chapter());  // the first use loads the store
  EXPECT_EQ(GameData::NewLeader(), (std::vector<int>{4, 6}));
  EXPECT_EQ(GameData::HasLookedNotice(), (std::vector<int>{1, 3}));
  EXPECT_EQ(GameData::FailedCount(), 0);
  EXPECT_EQ(GameData::BattleGold(), 0);
  IdCounts expected;
  expected.Add(5, 0);
  expected.Add(3, 1);
  EXPECT_EQ(GameData::NewChick(), expected);
  EXPECT_EQ(GameData::LastRoles(), (std::vector<int>{2, 3}));
  // An empty entry is expected once over all keys, though new_leader ends in a comma and new_chick
  // holds a double one.
  for (const char* part : {"\"x\"", "\"\"", "\" 2\"", "\"9\"", "\"7:x\"", "\"12345678901\""}) {
    EXPECT_EQ(log.CountContaining(std::string("holds ") + part), 1u) << part;
  }
  EXPECT_EQ(log.CountContaining("\"failed_count\" does not hold base64 text"), 1u);
  // At least one, not exactly one, because the getter reads its key again and may warn each time.
  EXPECT_GE(log.CountContaining("\"battle_gold\" does not decipher"), 1u);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// The sound player's side of the setters (its music volume: SoundHelperTest).
TEST_F(GameDataTest, VolumesReachTheSoundPlayer) {
  auto soundOn = [] { return engine::AudioChannels::Get(SoundHelper::kSoundChannel).on(); };
  GameData::MusicVolume(0.5f);
  // One setter reaches three places: the sound channel, the voice channel and the effect volume,
  // which is also stored.
  GameData::UIVolume(0);
  EXPECT_FALSE(soundOn());
  EXPECT_FALSE(engine::AudioChannels::Get(SoundHelper::kVoiceChannel).on());
  EXPECT_EQ(GameData::EffectVolume(), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("effect_volume", -1), 0.0f);
  // Music is still on at 0.5, so the main volume stays 1 although the effects are off. It drops to
  // 0 below, once the music is off too.
  EXPECT_EQ(GameData::MainVolume(), 1.0f);
  GameData::MusicVolume(0);
  EXPECT_EQ(GameData::MainVolume(), 0.0f);
  GameData::UIVolume(1);
  EXPECT_TRUE(soundOn());
  GameData::UIVolume(0);

  // For this run only: nothing stored, the main volume and the sound switch untouched.
  GameData::SetMusicVolume(0.01f);
  GameData::SetSoundVolume(1);
  EXPECT_FALSE(soundOn());
  GameData::SetSoundVolume(0.3f);
  EXPECT_EQ(GameData::MusicVolume(), 0.01f);
  EXPECT_EQ(GameData::UIVolume(), 0.3f);
  EXPECT_EQ(GameData::EffectVolume(), 0.3f);
  EXPECT_EQ(GameData::MainVolume(), 0.0f);
  // Memory now holds 0.01 but the key still has the 0 from the last stored setting. The default of
  // -1 rules out a missing key.
  EXPECT_EQ(Prefs::GetFloat("music_volume", -1), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("ui_volume", -1), 0.0f);
}

TEST_F(GameDataTest, SignInMarks) {
  EXPECT_FALSE(GameData::HasLogin());
  GameData::HasLogin(true);
  EXPECT_TRUE(GameData::HasLogin());
  EXPECT_EQ(Prefs::GetInt("has_login"), 1);
  GameData::HasLogin(false);
  // Clearing this mark removes its key, unlike flags such as open_notice, which are stored as 0.
  EXPECT_FALSE(Prefs::HasKey("has_login"));
  GameData::LastPlayerId("1");
  EXPECT_TRUE(GameData::HasLogin());

  EXPECT_FALSE(GameData::HasReadUserProtocol());
  GameData::ReadUserProtocol();  // saved at once
  // The test makes no save of its own between the mark and this reset, so the value read back
  // after the load must come from the file.
  GameData::ResetForTesting();
  Prefs::Load(dir().string());
  EXPECT_TRUE(GameData::HasReadUserProtocol());

  // The bound id: kept sealed, an unchanged value is not written again, empty removes it.
  GameData::LastLoginID("GC-42");
  // The sealed text is kept for comparison: if it is still identical after the same id is set
  // again, nothing was rewritten.
  const std::string sealed = Prefs::GetString("last_login_id");
  GameData::LastLoginID("GC-42");
  EXPECT_EQ(Prefs::GetString("last_login_id"), sealed);
  GameData::LastLoginID("");
  EXPECT_FALSE(Prefs::HasKey("last_login_id"));
  // With one argument the begin and the end of the maintenance both become 300.
  GameData::SetMaintain(300);
  EXPECT_EQ(std::pair(GameData::MaintainBegin(), GameData::MaintainEnd()), std::pair(300, 300));
}

}  // namespace
}  // namespace XGame
