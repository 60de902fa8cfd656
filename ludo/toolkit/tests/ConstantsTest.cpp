/*
 * Pins the constant tables of the game definition and the build configuration to literal values,
 * so a changed entry, order or type fails here. Three tests read the same app table: in order with
 * lookups by name, with names that must not match, and as a hash table made from one entry. The
 * last test reads the static values first and then the lists that belong to a GameDef object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {
namespace {

TEST(ConstantsTest, TheAppTableInItsOrder) {
  struct Row {
    const char *gamename, *bdname, *scname, *entertype;
    int trelkgmode;
  };
  const Row rows[] = {
      {"store", "LuShop", "ShopUI", "joinshop", 2},
      {"events", "LuActivity", "ActivityUI", "joinactivity", 3},
      {"audiopk", "Ludo", "LudoAudioGameUI", "joinaudiopk", 8},
      {"audiomain", "LuAudioMain", "AudioMainUI", "joinaudiomain", 1},
  };
  const auto& list = GameDef::GNAMES::getList();
  ASSERT_EQ(list.size(), 4u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].gamename, rows[i].gamename);
    EXPECT_EQ(list[i].bdname, rows[i].bdname);
    EXPECT_EQ(list[i].scname, rows[i].scname);
    EXPECT_EQ(list[i].entertype, rows[i].entertype);
    EXPECT_EQ(list[i].trelkgmode, rows[i].trelkgmode);
    EXPECT_EQ(list[i].autorelease, 1);
    EXPECT_EQ(list[i].inapp, 1);
    // Compares addresses: the lookup must hand out the entry inside the list itself, so a copy
    // with equal fields would fail.
    EXPECT_EQ(GameDef::GNAMES::get(rows[i].gamename), &list[i]);
    EXPECT_EQ(GameDef::GIDS::get(rows[i].gamename), rows[i].gamename);
  }
  EXPECT_EQ(list[2].cnname, "语音房");
}

TEST(ConstantsTest, LookupsAreCaseSensitive) {
  EXPECT_EQ(GameDef::GNAMES::get("AudioPk"), nullptr);
  EXPECT_EQ(GameDef::GNAMES::get("MainUI"), nullptr);
  EXPECT_FALSE(GameDef::GIDS::get("AudioPk"));
  EXPECT_FALSE(GameDef::GIDS::get(""));
}

TEST(ConstantsTest, ToTableGivesTheEightFieldsWithIntegersOf32Bits) {
  Hashtable t = GameDef::GNAMES::get("audiopk")->ToTable();
  ASSERT_EQ(t.size(), 8u);
  // The type is asserted before any value is read, because getIf gives a pointer that the lines
  // below dereference.
  for (const char* key : {"gamename", "bdname", "scname", "cnname", "entertype"}) {
    ASSERT_TRUE(t[key].is<std::string>()) << key;
  }
  EXPECT_EQ(*t["bdname"].getIf<std::string>(), "Ludo");
  EXPECT_EQ(*t["scname"].getIf<std::string>(), "LudoAudioGameUI");
  // Spelling out the first pair lets the compiler deduce the list's element type; the bare braces
  // after it convert to that type.
  for (auto [key, value] : {std::pair{"trelkgmode", 8}, {"autorelease", 1}, {"inapp", 1}}) {
    ASSERT_TRUE(t[key].is<std::int32_t>()) << key;
    EXPECT_EQ(*t[key].getIf<std::int32_t>(), value) << key;
  }
}

TEST(ConstantsTest, BuildValuesAndTables) {
  EXPECT_STREQ(cfg::Version, "1.4.4");
  EXPECT_TRUE(cfg::isPlatTrelk);
  EXPECT_FALSE(cfg::isProtocolTest);
  EXPECT_TRUE(cfg::PLATFORM_ARGS.empty());
  EXPECT_STREQ(cfg::userSeverWx, "/user/sign/verifyopenid.json");
  EXPECT_STREQ(cfg::userServer, "/user/sign/guest.json");
  EXPECT_EQ(GameDef::APP_GAMEID, 1006);
  EXPECT_EQ(GameDef::GAME_PLAYERN, (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(GameDef::GAME_PRICES, (std::vector<std::vector<std::int32_t>>(3, {500, 5000})));
  EXPECT_EQ(GameDef::GAME_POOLS.size(), 2u);
  // The pools are keyed by the player counts of GAME_PLAYERN. Both add up to 95: 95 alone for 2
  // players, 65 + 30 for 4.
  EXPECT_EQ(GameDef::GAME_POOLS.at(2), (std::vector<std::int32_t>{95}));
  EXPECT_EQ(GameDef::GAME_POOLS.at(4), (std::vector<std::int32_t>{65, 30}));
  EXPECT_TRUE(GameDef::APK_VERS.isUninitialised());
  GameDef def;
  EXPECT_EQ(def.NAMES_FRIENDGAMETYPE.size(), 7u);
  EXPECT_EQ(def.NAMES_GAMEPLAYERN[4], "four");
  EXPECT_EQ(def.VIPROOM_PRICES.size(), 3u);
  EXPECT_EQ(def.VIPROOM_PRICES[2][4], 2000000);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
