// The buffs taken in a battle over the real table store (rows encoded by protoc): which may be
// taken, how they are recorded, drawn, saved and taken again.

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"

namespace XGame {
namespace {

class BuffMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Table<Config::buffs>(R"(
      records { id: 1 type: 1 stackable: 0 }
      records { id: 2 type: 1 stackable: 0 }
      records { id: 3 type: 3 stackable: 1 }
      records { id: 4 type: 5 stackable: 1 }
      records { id: 5 type: 4 stackable: 0 unlock_playerLv: 10 }
      records { id: 6 type: 18 stackable: 0 quality: 3 }
    )");
    StartBattleStore();
    ModelHelper::GetUserData()->playerLv = 5;
    BuffMgr::Release();
  }
  void TearDown() override {
    GameMgr::FinishCurrentGame();
    BuffMgr::Release();
    BattleTest::TearDown();
  }
};

TEST_F(BuffMgrTest, TheFirstAccessMakesTheManagerAndANewBattleAFreshOne) {
  BuffMgr* first = BuffMgr::Ins();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "BuffMgr");
  EXPECT_TRUE(log.Contains("new BuffMgr"));
  first->AddBuff(1);
  BuffMgr::Initialize();
  EXPECT_TRUE(BuffMgr::Ins()->GetBuffs().empty());
}

TEST_F(BuffMgrTest, ANonStackableBuffOnlyReplacesALowerIdOfItsType) {
  BuffMgr& buffs = *BuffMgr::Ins();
  EXPECT_FALSE(buffs.CanAddBuff(99));  // no row
  EXPECT_FALSE(buffs.CanAddBuff(5));   // the player's level is below 10
  buffs.AddBuff(2);
  EXPECT_FALSE(buffs.CanAddBuff(1));  // a higher id of the type is in force
  EXPECT_FALSE(buffs.CanAddBuff(2));  // itself
  buffs.AddBuff(3);
  buffs.AddBuff(3);  // stackable
  buffs.AddBuff(4);  // the instant heal is not recorded
  buffs.AddBuff(6);  // nor the execute
  EXPECT_EQ(buffs.GetBuffs(), (std::vector<std::int32_t>{2, 3, 3}));
  EXPECT_TRUE(buffs.HasBuff(3));
  EXPECT_FALSE(buffs.HasBuff(6));
  buffs.AddBuff(99);
  EXPECT_TRUE(log.Contains("没找到ID为[99]的Buff"));

  // The replacement of a lower id.
  BuffMgr::Initialize();
  BuffMgr& fresh = *BuffMgr::Ins();
  fresh.AddBuff(1);
  fresh.AddBuff(2);
  EXPECT_EQ(fresh.GetBuffs(), std::vector<std::int32_t>{2});
  EXPECT_TRUE(log.Contains("Clear buffs!"));
}

TEST_F(BuffMgrTest, DrawsTakeUsableIdsOnly) {
  BuffMgr& buffs = *BuffMgr::Ins();
  std::vector<std::int32_t> ids = {1, 2, 3, 4, 5, 99};
  const auto drawn = buffs.RandomBuffs(ids, 2);
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_EQ(ids.size(), 1u);  // the usable 1, 2, 3 less the two drawn
  EXPECT_NE(drawn[0], drawn[1]);
  std::vector<std::int32_t> few = {3};
  EXPECT_EQ(buffs.RandomBuffs(few, 3), (std::vector<std::int32_t>{3, 3, 3}));
  EXPECT_TRUE(log.Contains("随机数量大于可用buff数量"));
  std::vector<std::int32_t> unusable = {4, 5};
  EXPECT_TRUE(buffs.RandomBuffs(unusable, 2).empty());
  EXPECT_TRUE(log.Contains("一个可用buff都没有"));

  // The session's offers: 3 of the usable 1, 2, 3 and 6; the offer less the excluded; the
  // one buff with an addable partner (6 with its `quality` 3).
  EXPECT_EQ(GameMgr::GetLevelUpBuffs().size(), 3u);
  const std::vector<std::int32_t> exclusion = {1, 2, 6};
  EXPECT_EQ(GameMgr::GetRandomBuffs(1, &exclusion), std::vector<std::int32_t>{3});
  EXPECT_EQ(GameMgr::Get2Buffs(), (std::vector<std::int32_t>{6, 3}));
}

TEST_F(BuffMgrTest, TheBuffsTakenAreSavedAndTakenAgainByAContinuedBattle) {
  GameMgr::StartNewGame(false, GameType::Default);
  BuffMgr::Ins()->AddBuff(2);
  BuffMgr::Ins()->AddBuff(3);
  GameMgr::CacheData();
  EXPECT_EQ(engine::Prefs::GetString("battle_buffs"), "2,3");
  GameMgr::StartNewGame(true, GameType::Default);
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), (std::vector<std::int32_t>{2, 3}));
  GameMgr::StartNewGame(false, GameType::Default);
  EXPECT_TRUE(BuffMgr::Ins()->GetBuffs().empty());
  // A broken entry is skipped with a warning.
  BuffMgr::Ins()->String2Buffs("3,x,");
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), std::vector<std::int32_t>{3});
  EXPECT_EQ(log.CountContaining("battle_buffs entry skipped"), 2u);
}

TEST_F(BuffMgrTest, APairNeedsAnAddableBuffWithAnAddablePartner) {
  Table<Config::buffs>("records { id: 1 type: 1 quality: 0 }\n");
  CfgMgr::ResetForTesting();
  StartStore();
  EXPECT_FALSE(GameMgr::Get2Buffs());
  EXPECT_TRUE(log.Contains("Get2Buffs: no buff pair to offer"));
}

}  // namespace
}  // namespace XGame
