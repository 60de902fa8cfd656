// The battle's lasting rewards over the real table store (rows encoded by protoc): the rates
// that grow from level to level, the carriers chosen at a level's start, the drawn drops and
// their stored state.

#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/BattleDropMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExPrefs.h"

namespace XGame {
namespace {

using engine::GameObject;

// Holds the tables, the controller with its enemy list and the component that runs the drop
// coroutine. Tests set counts and rates directly on their own BattleDropMgr to force a result.
class BattleDropMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Defaults();
    // The first three levels have equal rates, so growth is a fixed step per level. The fourth has
    // no equipment rate but large other rates, which shows what a zero does to the sum.
    Table<Config::scenes>(R"(
      records { id: "1-1" equip_drop_rate: 0.2 equip_add_drop_rate: 0.1 skin_fragment_drop_rate: 0.2 }
      records { id: "1-2" equip_drop_rate: 0.2 equip_add_drop_rate: 0.1 skin_fragment_drop_rate: 0.2 }
      records { id: "1-3" equip_drop_rate: 0.2 equip_add_drop_rate: 0.1 skin_fragment_drop_rate: 0.2 }
      records { id: "1-4" equip_drop_rate: 0 equip_add_drop_rate: 5 skin_fragment_drop_rate: 5 }
    )");
    // The tables are given before the store starts; a test that changes one later has to reset and
    // start the store again.
    StartBattleStore();
    // With no allowance Init leaves no equipment to drop. Tests that need equipment raise this
    // before they call Init.
    GameData::MaxDropCountToday() = 0;
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    session = GameObject::Create("Session")->AddComponent<GameMgr>();
  }
  // The chapter's row and the tables that drops draw from.
  void Defaults() {
    // The weights stand for qualities 1, 2 and 3, so quality 1 cannot be drawn here. Both ends of
    // a number range count: [2, 4] gives 2, 3 or 4, and [1, 1] gives 1.
    Table<Config::level_config>(R"(
      records { chapter: 1 equip_drop_count: 2 equip_add_drop_count: 3 skin_drop_count: 4
                equip_drop_weights: [0, 3, 1] equip_add_drop_num: [2, 4] skin_drop_num: [1, 1] }
    )");
    Table<Config::equipment>("records { id: 501 } records { id: 502 }\n");
    Table<Config::equipment_cost>("records { part_type: 3 }\n");
    // Only skin 71 can drop; skin 70 is there to be passed over.
    Table<Config::skin>("records { id: 70 from: 2 } records { id: 71 from: 1 }\n");
  }
  // Living enemies for the controller's list.
  std::vector<Enemy*> Enemies(int count) {
    std::vector<Enemy*> out;
    for (int i = 0; i < count; ++i) {
      // (An enabled enemy lists itself with the controller.)
      out.push_back(GameObject::Create("enemy")->AddComponent<testing::TestMonster>());
    }
    return out;
  }
  // InitDrop decides at the end of the frame, so its results can be read only after one frame has
  // run. `drops` must live until then.
  void RunInitDrop(BattleDropMgr& drops, int level) {
    session->StartCoroutine(drops.InitDrop(1, level));
    engine::test::RunFrames(1);
  }

  PVPMgr* pvp = nullptr;
  GameMgr* session = nullptr;
};

TEST_F(BattleDropMgrTest, RatesGrowFromLevelToLevelUntilALevelWithoutOne) {
  // The enemies have to exist before the first InitDrop, since a level without living enemies
  // leaves the rates as they are.
  Enemies(2);
  BattleDropMgr drops;
  drops.Init(1, 1, false);
  // The chapter's row allows 2, but today's allowance of 0 wins.
  EXPECT_EQ(drops.EquipDropCount, 0);  // no allowance today
  EXPECT_EQ(drops.EquipAddDropCount, 3);
  EXPECT_EQ(drops.SkinFragmentDropCount, 4);
  EXPECT_FLOAT_EQ(drops.EquipDropRate, 0.2f);
  EXPECT_FLOAT_EQ(drops.SkinFragmentDropRate, 0.0f);
  drops.EquipAddDropCount = drops.SkinFragmentDropCount = 0;  // nothing drops, the rates only grow
  // Level 1 already adds its rate to what Init set: equipment goes 0.2 + 0.2 = 0.4, then 0.6 and
  // 0.8. Fragments start from 0, so they stay one step behind.
  const float equip[] = {0.4f, 0.6f, 0.8f}, skin[] = {0.2f, 0.4f, 0.6f};
  for (int level = 1; level <= 3; ++level) {
    RunInitDrop(drops, level);
    EXPECT_NEAR(drops.EquipDropRate, equip[level - 1], 1e-5f);
    EXPECT_NEAR(drops.SkinFragmentDropRate, skin[level - 1], 1e-5f);
  }
  RunInitDrop(drops, 4);
  // A row without an equipment rate drops the sum of 0.8 to exactly 0 instead of keeping it.
  EXPECT_EQ(drops.EquipDropRate, 0.0f);
  EXPECT_TRUE(log.Contains("第[1]章，第[4]小关，开始计算掉落"));
  // Level 4 adds 5 to the other two rates, yet nobody carries anything because the counts are 0.
  for (const auto& enemy : pvp->Enemys) EXPECT_EQ(enemy->DropType, DropType::None);

  // The decision waits for the frame's end; a level without living enemies adds nothing.
  pvp->Enemys.clear();
  drops.EquipDropRate = 0.5f;
  RunInitDrop(drops, 1);
  // With the list empty the rate stays at 0.5; level 1 would otherwise have made it 0.7.
  EXPECT_EQ(drops.EquipDropRate, 0.5f);
}

TEST_F(BattleDropMgrTest, OneEnemyCarriesAtMostOneKind) {
  GameData::MaxDropCountToday() = 999;
  BattleDropMgr drops;
  drops.Init(1, 1, false);
  // Set after Init, which writes the rates itself.
  drops.EquipDropRate = drops.EquipAddDropRate = drops.SkinFragmentDropRate = 5.0f;  // every draw passes
  const auto one = Enemies(1);
  RunInitDrop(drops, 1);
  // Equipment is drawn first and takes the only enemy. The material draw is then not even started,
  // as the missing log line shows.
  EXPECT_EQ(one[0]->DropType, DropType::Equip);
  EXPECT_FALSE(log.Contains("计算装备升级道具掉落"));

  // The first enemy is still listed and would otherwise be a fourth candidate.
  pvp->Enemys.clear();
  const auto three = Enemies(3);
  // Set again so that the equipment draw passes whatever the first round left in the rate.
  drops.EquipDropRate = 5.0f;
  RunInitDrop(drops, 1);
  std::multiset<DropType> kinds;
  for (Enemy* enemy : three) kinds.insert(enemy->DropType);
  // Which enemy carries which kind is left to chance, so only the kinds are compared. A multiset
  // would also show a kind given twice.
  EXPECT_EQ(kinds, (std::multiset<DropType>{DropType::Equip, DropType::EquipAdd, DropType::SkinFragment}));
}

TEST_F(BattleDropMgrTest, DropsAreDrawnRecordedAndStored) {
  GameData::MaxDropCountToday() = 999;
  BattleDropMgr drops;
  drops.Init(1, 1, false);
  ASSERT_EQ(drops.EquipDropCount, 2);
  std::set<int> qualities, pieces;
  // Sixty draws make a missing value very unlikely: with weights 3 and 1, quality 3 would stay
  // away in about three of a hundred million runs.
  for (int i = 0; i < 60; ++i) {
    qualities.insert(BattleDropMgr::RandomEquipQuality({0, 3, 1}).value());
    pieces.insert(BattleDropMgr::RandomEquipAddCount(1).value());
  }
  EXPECT_EQ(qualities, (std::set<int>{2, 3}));
  EXPECT_EQ(pieces, (std::set<int>{2, 3, 4}));
  // Weights that sum to 0 still give a quality within the list's length, here 1 or 2, and leave a
  // log line.
  const int fallback = BattleDropMgr::RandomEquipQuality({0, 0}).value();
  EXPECT_TRUE(fallback == 1 || fallback == 2);
  EXPECT_TRUE(log.Contains("未随机出装备品质，执行容错代码！total[0], random[1]"));

  // A value other than 0, so that the check on the stored rate below can tell a saved rate from an
  // absent one.
  drops.SkinFragmentDropRate = 0.5f;
  const auto equip = drops.DropEquipment(1);
  ASSERT_TRUE(equip);
  EXPECT_TRUE(equip->Id == 501 || equip->Id == 502);
  EXPECT_TRUE(log.Contains("掉落了1个装备 >> id = [" + std::to_string(equip->Id) + ", 品质 = "));
  // A drop uses up the accumulated rate, takes one from the count (2 to 1) and bars further
  // equipment until the flag is set again.
  EXPECT_EQ(drops.EquipDropRate, 0.0f);
  EXPECT_EQ(drops.EquipDropCount, 1);
  EXPECT_EQ(drops.CanDropEquipment, 0);
  // An entry is stored as id:quality, for example 501:2.
  EXPECT_EQ(ExPrefs::GetString("DropedEquips"), std::to_string(equip->Id) + ":" + std::to_string(equip->Quality));
  EXPECT_EQ(ExPrefs::GetInt("EquipDropCount"), 1);
  // The equipment drop also stores the state of the other kinds, which it left unchanged.
  EXPECT_EQ(ExPrefs::GetFloat("SkinFragmentDropRate"), 0.5f);
  EXPECT_EQ(ExPrefs::GetInt("CanDropEquipAdd"), 1);
  const auto skin = drops.DropSkinFragment(1);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Id, 71);  // only the skins that come from drops
  EXPECT_EQ(skin->Count, 1);
  const auto part = drops.DropEquipAdd(1);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->PartType, 3);

  // A continued battle after a restart restores the stored state; an entry without ":" is
  // skipped.
  ExPrefs::SetString("DropedEquips", "5:2,bad,7:1");
  Restart();
  BattleDropMgr later;
  // With the last argument true the counts come from the preferences and not from the chapter's
  // row: equipment is 1 where the row says 2, and fragments are 4 - 1 = 3.
  later.Init(1, 2, true);
  ASSERT_EQ(later.DropedEquips.size(), 2u);
  EXPECT_EQ(later.DropedEquips[1].Id, 7);
  EXPECT_EQ(later.EquipDropCount, 1);
  EXPECT_EQ(later.CanDropEquipment, 0);
  ASSERT_EQ(later.DropedEquipAdds.size(), 1u);
  EXPECT_TRUE(log.Contains("添加装备成功3:" + std::to_string(part->Count)));
  ASSERT_EQ(later.DropedSkinFragments.size(), 1u);
  EXPECT_EQ(later.DropedSkinFragments[0].Id, 71);
  EXPECT_EQ(later.SkinFragmentDropCount, 3);
  EXPECT_EQ(later.currentChapterLv, 2);
}

TEST_F(BattleDropMgrTest, ADrawOverNothingMakesNoDrop) {
  GameData::MaxDropCountToday() = 999;
  // Each case spoils one thing a drop needs: an empty table, a range with fewer than two numbers,
  // missing weights or a chapter without a row.
  const struct {
    const char* what;
    const char* table;  // the table given again
    const char* text;
    DropType kind;
    std::int32_t chapter;
  } cases[] = {
      {"no equipment", "equipment", "", DropType::Equip, 1},
      {"no equipment part", "equipment_cost", "", DropType::EquipAdd, 1},
      {"no skin from drops", "skin", "records { id: 70 from: 2 }", DropType::SkinFragment, 1},
      {"short piece range", "level_config", "records { chapter: 1 equip_add_drop_num: [2] }", DropType::EquipAdd, 1},
      {"short fragment range", "level_config", "records { chapter: 1 skin_drop_num: [] }", DropType::SkinFragment, 1},
      {"no quality weights", "level_config", "records { chapter: 1 }", DropType::Equip, 1},
      {"no chapter row", "level_config", "", DropType::SkinFragment, 9},
      {"no chapter row for the quality", "level_config", "", DropType::Equip, 9},
  };
  for (const auto& c : cases) {
    const std::string table = c.table;
    // Restores every table first, so that a case differs from good data only in the one it names.
    Defaults();
    if (table == "equipment") Table<Config::equipment>(c.text);
    if (table == "equipment_cost") Table<Config::equipment_cost>(c.text);
    if (table == "skin") Table<Config::skin>(c.text);
    if (table == "level_config") Table<Config::level_config>(c.text);
    // The store has to start again to take up the changed table.
    CfgMgr::ResetForTesting();
    StartStore();
    BattleDropMgr drops;
    // Init is not called; the known counts and rates make any change by a failed drop visible.
    drops.EquipDropCount = drops.EquipAddDropCount = drops.SkinFragmentDropCount = 2;
    drops.EquipDropRate = drops.EquipAddDropRate = drops.SkinFragmentDropRate = 0.5f;
    const auto errors = log.Count(engine::LogType::Error);
    // Starts as true so that a case whose kind matches no branch fails instead of passing
    // unnoticed.
    bool made = true;
    if (c.kind == DropType::Equip) made = drops.DropEquipment(c.chapter).has_value();
    if (c.kind == DropType::EquipAdd) made = drops.DropEquipAdd(c.chapter).has_value();
    if (c.kind == DropType::SkinFragment) made = drops.DropSkinFragment(c.chapter).has_value();
    EXPECT_FALSE(made) << c.what;
    EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1) << c.what;
    EXPECT_TRUE(drops.DropedEquips.empty() && drops.DropedEquipAdds.empty() && drops.DropedSkinFragments.empty());
    // Three counts of 2 make 6, so a failed drop has used none of them. The rates stay at three
    // times 0.5, which floats hold exactly, so the next check can compare without a tolerance.
    EXPECT_EQ(drops.EquipDropCount + drops.EquipAddDropCount + drops.SkinFragmentDropCount, 6) << c.what;
    EXPECT_EQ(drops.EquipDropRate + drops.EquipAddDropRate + drops.SkinFragmentDropRate, 1.5f) << c.what;
    EXPECT_FALSE(ExPrefs::HasKey("DropedEquips")) << c.what;
  }
}

TEST_F(BattleDropMgrTest, TheSpareLevelUpdateAndKillDraw) {
  BattleDropMgr drops;
  drops.Init(1, 1, false);
  drops.EquipDropRate = 0.1f;
  drops.OnEnterNewScene(1, 1);  // the level given to Init: nothing
  EXPECT_FLOAT_EQ(drops.EquipDropRate, 0.1f);
  // Cleared by hand to show that entering another level lets material drop again.
  drops.CanDropEquipAdd = 0;
  drops.OnEnterNewScene(1, 2);
  // 0.1 plus the level's 0.2; the fragment rate goes from 0 to 0.2 in the same call.
  EXPECT_NEAR(drops.EquipDropRate, 0.3f, 1e-5f);
  EXPECT_NEAR(drops.SkinFragmentDropRate, 0.2f, 1e-5f);
  EXPECT_EQ(drops.CanDropEquipAdd, 1);
  // The level given to Init stays; OnEnterNewScene does not move it on.
  EXPECT_EQ(drops.currentChapterLv, 1);

  // No equipment today; the material and fragment tests always pass: one of the two.
  drops.EquipAddDropRate = drops.SkinFragmentDropRate = 5.0f;
  std::set<DropType> kinds;
  for (int i = 0; i < 40; ++i) kinds.insert(drops.TryDropSomething(1, 2));
  EXPECT_EQ(kinds, (std::set<DropType>{DropType::EquipAdd, DropType::SkinFragment}));
  // The text stops after 0.3 because the float sum may print more digits.
  EXPECT_TRUE(log.Contains("第[1]章，第[2]小关，是否可以掉落[False],是否已经掉过[False],当前累计掉率[0.3"));
  // A count of 0 takes fragments out of the choice even at a rate of 5, which leaves material
  // alone.
  drops.SkinFragmentDropCount = 0;
  EXPECT_EQ(drops.TryDropSomething(1, 2), DropType::EquipAdd);
  drops.EquipAddDropRate = 0.0f;
  EXPECT_EQ(drops.TryDropSomething(1, 2), DropType::None);
  // The allowance is read at the time of the draw, so raising it after Init works. The count needs
  // raising too, as Init left it at 0.
  GameData::MaxDropCountToday() = 999;
  drops.EquipDropCount = 1;
  drops.EquipDropRate = 5.0f;
  EXPECT_EQ(drops.TryDropSomething(1, 2), DropType::Equip);
  EXPECT_TRUE(log.Contains("掉落装备，随机结果["));
  EXPECT_EQ(drops.EquipDropCount, 1);  // a draw changes nothing
}

TEST_F(BattleDropMgrTest, TheReportSumsFragmentsPerSkinAndMaterialPerPart) {
  BattleDropMgr drops;
  // Equipment is reported once per drop, so the same id with two qualities stays two entries.
  drops.DropedEquips = {{501, 2}, {501, 3}};
  drops.DropedSkinFragments = {{71, 2}, {70, 1}, {71, 3}};
  drops.DropedEquipAdds = {{3, 2}, {4, 1}, {3, 5}};
  const auto equipment = drops.RewardEquipments();
  ASSERT_EQ(equipment.size(), 2u);
  EXPECT_EQ(equipment[1].cfgid(), 501);
  EXPECT_EQ(equipment[1].quality(), 3);
  const auto skins = drops.RewardSkins();
  ASSERT_EQ(skins.size(), 2u);
  // Skins come out in order of id, not of dropping: 70 comes first although 71 dropped first. The
  // fragments of 71 add up to 2 + 3 = 5.
  EXPECT_EQ(skins[0].cfgid(), 70);
  EXPECT_EQ(skins[1].cfgid(), 71);
  EXPECT_EQ(skins[1].token(), 5);
  // Part 3 dropped twice, 2 + 5 = 7 pieces.
  EXPECT_EQ(drops.RewardEquipmentTokens(), (std::map<std::int32_t, std::int32_t>{{3, 7}, {4, 1}}));
}

}  // namespace
}  // namespace XGame
