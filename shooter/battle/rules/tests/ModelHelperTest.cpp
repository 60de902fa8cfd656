// The progression rules over table rows that protoc encodes into the store's format, and the
// player data store filled as the server's answers fill it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/TalentTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

class ModelHelperTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ModelHelper::ResetForTesting();
    // Bonus kind k gives k + level at quality 1 and 10 k at quality 2 (level 0 only); kind 3
    // at quality 3 gives 2.5. Row 1 sets the level range: 11 levels of quality 1, quality 4
    // has none.
    std::string kinds;
    for (int k = 1; k <= 8; ++k) {
      kinds += "records { id: " + std::to_string(k);
      for (int lv = 0; lv <= 10; ++lv) kinds += " add_value1: " + std::to_string(k + lv);
      kinds += " add_value2: " + std::to_string(10 * k);
      if (k == 3) kinds += " add_value3: 2.5";
      kinds += " }\n";
    }
    Table<Config::equipment_add_value>(kinds);
    // Pieces 101..104 give the kinds 1+2, 3+4, 5+6, 7+8 in parts 1..4; 105 (part 1) gives kind
    // 3 twice over, 106 (part 2) only its secondary kind 3; 107 lies in part 9, beyond the
    // slots; 12 is the composition piece.
    Table<Config::equipment>(
        "records { id: 101 part_type: 1 main_id: 1 sub_id: 2 }\n"
        "records { id: 102 part_type: 2 main_id: 3 sub_id: 4 }\n"
        "records { id: 103 part_type: 3 main_id: 5 sub_id: 6 }\n"
        "records { id: 104 part_type: 4 main_id: 7 sub_id: 8 }\n"
        "records { id: 105 part_type: 1 main_id: 3 sub_id: 3 }\n"
        "records { id: 106 part_type: 2 main_id: 0 sub_id: 3 }\n"
        "records { id: 107 part_type: 9 main_id: 1 sub_id: 0 }\n"
        "records { id: 12 part_type: 3 main_id: 1 sub_id: 0 }\n");
    // Part 1: gold 0, 100, 250, 450 and tokens 0, 1, 3, 6 at quality 1; part 2 has lists of
    // one element.
    Table<Config::equipment_cost>(
        "records { part_type: 1 cost_gold1: [0, 100, 250, 450] cost_token1: [0, 1, 3, 6] }\n"
        "records { part_type: 2 cost_gold1: [40] cost_token1: [4] }\n");
    Table<Config::skin>("records { id: 7 chicken_id: 3 skin_index: 2 add_act: 12.5 }\n");
    Table<Config::lua>("records { id: 1 max_yoke_lv: 1 }\n");
    Table<Config::unlock_sys>("records { id: 9 unlock_condition: 5 }\n");
    Table<Config::subscription>("records { id: 1 buff_id: 31 }\n");
    Table<Config::level_config>("records { chapter: 1 first_chicken_ad: 1 }\nrecords { chapter: 2 first_chicken_ad: 0 }\n");
    StartStore();
    GameData::AllEquipment().clear();  // the store set up, as at login
    user().equipmentToken = {10, 10, 10, 10};
    user().curEquipment = {0, 0, 0, 0};
  }

  void TearDown() override {
    ModelHelper::ResetForTesting();
    DataTest::TearDown();
  }

  static UserDataModel& user() { return *ModelHelper::GetUserData(); }

  // Adds a piece to the roster as an answer does; `wear` puts it in slot `slot`.
  static void Piece(std::int64_t id, int cfgId, int quality, int lv, int slot = 0) {
    Msg::Equipment record;
    record.set_id(id);
    record.set_cfgid(cfgId);
    record.set_quality(quality);
    record.set_lv(lv);
    GameData::AllEquipment()[id] = ExEquipment(record);
    if (slot > 0) user().curEquipment[slot - 1] = id;
    GameData::EquipmentChanged();
  }
  static void Member(int cfgId, int lv, int skinId = 0) {
    Msg::Member record;
    record.set_cfgid(cfgId);
    record.set_lv(lv);
    record.set_skinid(skinId);
    record.set_owned(true);
    GameData::AllMember()[cfgId] = ExMember(record);
  }
  static void Talent(ETalent kind, double value) { GameData::AllTalentValues()[static_cast<int>(kind)] = value; }

  std::size_t Errors() const { return log.Count(engine::LogType::Error); }
};

TEST_F(ModelHelperTest, TotalBonusTakesEachKindsTalentAndEquipmentParts) {
  for (int kind = 1; kind <= 8; ++kind) Talent(static_cast<ETalent>(kind), kind);
  Talent(ETalent::AddFoodRecover, 99);  // 3 is not attack among the talents
  for (int slot = 1; slot <= 4; ++slot) Piece(slot, 100 + slot, 1, 0, slot);

  const struct {
    ETotalAdd kind;
    double expected;
  } cases[] = {
      {ETotalAdd::AddHp, 1 + 1},      {ETotalAdd::AddMiss, 2},           {ETotalAdd::AddAct, 2 + 3},
      {ETotalAdd::AddDef, 4 + 4},     {ETotalAdd::AddCrit, 5 + 5},       {ETotalAdd::AddCritDamage, 6 + 6},
      {ETotalAdd::AddActSpeed, 7},    {ETotalAdd::AddActRange, 8},       {ETotalAdd::Null, 0},
      {static_cast<ETotalAdd>(9), 0}, {static_cast<ETotalAdd>(-1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_DOUBLE_EQ(ModelHelper::GetTotalAddValue(c.kind), c.expected);
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ModelHelperTest, AttackOfTalentFiveAndEquipmentTwoAndAHalf) {
  Talent(ETalent::AddAct, 5);
  EXPECT_DOUBLE_EQ(ModelHelper::GetTotalAddValue(ETotalAdd::AddAct), 5);  // nothing worn: the talent alone
  Piece(1, 102, 3, 0, 2);
  EXPECT_DOUBLE_EQ(ModelHelper::GetTotalAddValue(ETotalAdd::AddAct), 7.5);
  EXPECT_DOUBLE_EQ(ModelHelper::GetTotalAddValue(ETotalAdd::AddDef), 0);  // quality 3 has no kind-4 list
}

TEST_F(ModelHelperTest, EquipmentSumsAddKindsOfEveryWornPiece) {
  Piece(1, 105, 1, 2, 1);  // kind 3 twice at level 2: 5 + 5
  Piece(2, 106, 1, 0, 2);  // main 0, secondary 3: 3
  Piece(3, 102, 2, 0);     // owned, not worn
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddAct), 13);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddDef), 0);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::Null), 0);
  EXPECT_EQ(ModelHelper::mEquipmentAdd.size(), 1u);  // kind 0 never gets an entry
}

TEST_F(ModelHelperTest, CacheIsRebuiltOnlyWhenTheEquipmentDataChanged) {
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 0);
  // A change the store was not told of leaves the built (empty) cache as it is.
  Msg::Equipment record;
  record.set_id(1);
  record.set_cfgid(101);
  record.set_quality(1);
  GameData::AllEquipment()[1] = ExEquipment(record);
  user().curEquipment[0] = 1;
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 0);
  // The screen's flag, then the store's entry.
  ModelHelper::NeedRefreshEquipmentAdd = true;
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 1);
  GameData::AllEquipment()[1] = ExEquipment([] {
    Msg::Equipment r;
    r.set_id(1);
    r.set_cfgid(101);
    r.set_quality(1);
    r.set_lv(4);
    return r;
  }());
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 1);
  GameData::EquipmentChanged();
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 5);

  // Another account's player record worn nothing: its load drops the earlier sums.
  Msg::Player other;
  user().Parse(other);
  GameData::AllEquipment().clear();
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 0);
  // A new store (an account switch sets it up again) does the same.
  Piece(1, 101, 1, 0, 1);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 1);
  GameData::ResetForTesting();
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 0);
}

TEST_F(ModelHelperTest, BadEquipmentDataLogsOnceAndCountsNothing) {
  user().curEquipment = {77, 0, 0, 0};  // not in AllEquipment
  Piece(2, 101, 1, 11, 2);             // level beyond the bonus lists
  Piece(3, 103, 1, 0, 3);
  log.lines.clear();
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddCrit), 5);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipAddValue(ETotalAdd::AddHp), 0);
  // One line for the missing piece, one per kind of the piece beyond its lists.
  EXPECT_EQ(log.CountContaining("no equipment piece 77"), 1u);
  EXPECT_EQ(log.CountContaining("no bonus for quality 1 level 11"), 2u);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipmentAddValue(1, 1, 11), 0);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipmentAddValue(1, 1, -1), 0);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipmentAddValue(1, 8, 0), 0);
  EXPECT_FLOAT_EQ(ModelHelper::GetEquipmentAddValue(1, 1, 10), 11);
  EXPECT_FALSE(ModelHelper::EquipmentCanLvUp(77));
}

TEST_F(ModelHelperTest, StepCostsAndRefundsOfCumulativeLists) {
  const struct {
    int lv, stepGold, stepTokens, refundGold, refundTokens;
  } cases[] = {
      {0, 100, 1, 0, 0}, {1, 150, 2, 100, 1}, {2, 200, 3, 250, 3}, {3, 200, 3, 450, 6}, {7, 200, 3, 450, 6}, {9, 200, 3, 450, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lv);
    EXPECT_EQ(ModelHelper::GetEquipmentNeedGold(1, 1, c.lv), c.stepGold);
    EXPECT_EQ(ModelHelper::GetEquipmentNeedToken(1, 1, c.lv), c.stepTokens);
    EXPECT_EQ(ModelHelper::GetEquipmentGetGold(1, 1, c.lv), c.refundGold);
    EXPECT_EQ(ModelHelper::GetEquipmentGetToken(1, 1, c.lv), c.refundTokens);
  }
  EXPECT_EQ(Errors(), 0u);
  EXPECT_EQ(ModelHelper::GetEquipmentMaxLv(1), 10);
  EXPECT_EQ(ModelHelper::GetEquipmentMaxLv(4), 0);

  // A list of one element has no step (the refund reads it); a missing row or quality is 0.
  EXPECT_EQ(ModelHelper::GetEquipmentNeedGold(2, 1, 0), 0);
  EXPECT_EQ(ModelHelper::GetEquipmentNeedToken(2, 1, 3), 0);
  EXPECT_EQ(log.CountContaining("too few for a step"), 2u);
  EXPECT_EQ(ModelHelper::GetEquipmentGetGold(2, 1, 5), 40);
  EXPECT_EQ(ModelHelper::GetEquipmentNeedGold(5, 1, 0), 0);
  EXPECT_EQ(ModelHelper::GetEquipmentNeedGold(1, 9, 0), 0);
  EXPECT_EQ(ModelHelper::GetEquipmentGetGold(1, 1, -1), 0);
}

TEST_F(ModelHelperTest, LevelUpNeedsALevelBelowTheTopTheStepsGoldAndTokens) {
  Piece(1, 101, 1, 2, 1);   // part 1, step from 2: 200 gold, 3 tokens
  Piece(2, 105, 1, 10, 0);  // at the highest level
  Piece(3, 107, 1, 0, 0);   // part 9: no token slot
  user().gold = 199;
  user().equipmentToken[0] = 3;
  EXPECT_FALSE(ModelHelper::EquipmentCanLvUp(1));
  user().gold = 200;
  EXPECT_TRUE(ModelHelper::EquipmentCanLvUp(1));
  EXPECT_TRUE(ModelHelper::HasCanLvupEquipment());
  user().equipmentToken[0] = 2;
  EXPECT_FALSE(ModelHelper::EquipmentCanLvUp(1));
  EXPECT_FALSE(ModelHelper::HasCanLvupEquipment());
  user().gold = 1000000;
  user().equipmentToken[0] = 100;
  EXPECT_FALSE(ModelHelper::EquipmentCanLvUp(2));
  log.lines.clear();
  EXPECT_FALSE(ModelHelper::EquipmentCanLvUp(3));
  EXPECT_EQ(log.CountContaining("holds no part type 9"), 1u);
}

TEST_F(ModelHelperTest, EquipSlotsAndAdPromotion) {
  EXPECT_FALSE(ModelHelper::HasEquipmentCanEquip());
  Piece(1, 101, 1, 0, 1);
  EXPECT_FALSE(ModelHelper::HasEquipmentCanEquip());  // its own slot is taken
  Piece(2, 105, 1, 0);
  EXPECT_FALSE(ModelHelper::HasEquipmentCanEquip());
  Piece(3, 102, 1, 0);
  EXPECT_TRUE(ModelHelper::HasEquipmentCanEquip());
  EXPECT_EQ(ModelHelper::HasEquipmentAdPromotion(), 0);
  Msg::Equipment promoted;
  promoted.set_id(9);
  promoted.set_cfgid(101);
  promoted.set_isadpromotion(true);
  GameData::AllEquipment()[9] = ExEquipment(promoted);
  EXPECT_EQ(ModelHelper::HasEquipmentAdPromotion(), 9);
  EXPECT_EQ(ModelHelper::GetEquipmentNum(101, 0), 2);
  EXPECT_EQ(ModelHelper::GetEquipmentNum(101, 1), 1);
}

TEST_F(ModelHelperTest, CompositionGroupsOfThreeUnwornPieces) {
  for (int i = 0; i < 2; ++i) Piece(50 + i, 12, 4, 0);  // key 1204: two only
  EXPECT_FALSE(ModelHelper::HasCanCompositionEquipments());
  for (int i = 0; i < 5; ++i) Piece(60 + i, 12, 3, 0);  // key 1203: five
  Piece(70, 12, 3, 0, 3);                              // worn: never counts
  EXPECT_TRUE(ModelHelper::HasCanCompositionEquipments());
  EXPECT_EQ(ModelHelper::GetCanCompositionEquipments(), (std::vector<std::int64_t>{60, 61, 62, 63, 64}));
  // A second group: groups come in the order their key was first met (piece 41 is walked first).
  for (const int id : {41, 85, 90}) Piece(id, 101, 2, 0);
  EXPECT_EQ(ModelHelper::GetCanCompositionEquipments(), (std::vector<std::int64_t>{41, 85, 90, 60, 61, 62, 63, 64}));
}

TEST_F(ModelHelperTest, BondsAverageLevelSubscriptionAndFirstFreeChick) {
  user().curLevelIndex = 4;
  EXPECT_FALSE(ModelHelper::YokeUnLock());
  user().curLevelIndex = 5;  // equal to the condition: unlocked
  EXPECT_TRUE(ModelHelper::YokeUnLock());
  GameData::AddRole(3, 3);
  GameData::AddRole(4, 1);
  EXPECT_EQ(ModelHelper::GetRolesNum(3), 3);
  EXPECT_EQ(ModelHelper::YokeLv(3), 1);  // min(2, max_yoke_lv 1)
  EXPECT_FALSE(ModelHelper::YokeWillActive(3));
  EXPECT_EQ(ModelHelper::YokeLv(4), 0);
  EXPECT_TRUE(ModelHelper::YokeWillActive(4));
  user().curLevelIndex = 4;
  EXPECT_EQ(ModelHelper::YokeLv(3), 0);
  EXPECT_FALSE(ModelHelper::YokeWillActive(4));

  EXPECT_EQ(ModelHelper::ChickenAvgLv(), 0);
  Member(1, 1);
  Member(2, 2);
  Member(3, 2, 7);
  EXPECT_EQ(ModelHelper::ChickenAvgLv(), 1);

  EXPECT_EQ(ModelHelper::SubscriptionBuffId(), 0);
  user().subscriptionEndTime = ServerTime::Now() + std::chrono::seconds(1);
  EXPECT_EQ(ModelHelper::SubscriptionBuffId(), 31);
  user().subscriptionEndTime = ServerTime::Now();
  EXPECT_EQ(ModelHelper::SubscriptionBuffId(), 0);
  GameData::BPInfo().emplace().IsVip = true;  // passed end time, VIP battle pass
  EXPECT_EQ(ModelHelper::SubscriptionBuffId(), 31);

  GameData::Chapter() = 0;  // no stage yet
  EXPECT_FALSE(ModelHelper::CanShowFirstFreeChicken());
  GameData::Chapter() = 1;
  EXPECT_TRUE(ModelHelper::CanShowFirstFreeChicken());
  GameData::Chapter() = 2;
  EXPECT_FALSE(ModelHelper::CanShowFirstFreeChicken());
  GameData::Chapter() = 3;  // no row: logged by the store
  EXPECT_FALSE(ModelHelper::CanShowFirstFreeChicken());
}

TEST_F(ModelHelperTest, SkinsMembersAndTalents) {
  EXPECT_EQ(ModelHelper::GetSkinIndex(3), 0);  // no member
  Member(3, 2, 7);
  Member(4, 1, 0);
  Member(5, 1, 99);  // unknown skin: the store logs, the bonus is 0
  EXPECT_EQ(ModelHelper::GetSkinIndex(3), 2);
  EXPECT_FLOAT_EQ(ModelHelper::GetSkinAddValue(3), 12.5f);
  EXPECT_EQ(ModelHelper::GetSkinIndex(4), 0);
  EXPECT_FLOAT_EQ(ModelHelper::GetSkinAddValue(5), 0);
  EXPECT_EQ(ModelHelper::GetSkinIndex(5), 0);

  user().chickenIds = {3, 4, 8};  // 8 has no member record
  log.lines.clear();
  const auto members = ModelHelper::GetMyMembers();
  EXPECT_EQ(members.size(), 2u);
  EXPECT_EQ(members.at(3).skinid(), 7);
  EXPECT_EQ(log.CountContaining("no member 8"), 1u);
  EXPECT_FALSE(ModelHelper::GetMemberById(8));
  ModelHelper::AddMyMember(4, true);
  ModelHelper::AddMyMember(9, false);
  ModelHelper::AddMyMember(10, true);
  EXPECT_EQ(ModelHelper::GetMyMemberIds(), (std::vector<int>{3, 4, 8, 9, 10}));
  EXPECT_FALSE(GameData::NewChick().Contains(9));
  EXPECT_TRUE(GameData::NewChick().Contains(10));

  Msg::Talent t;
  t.set_cfgid(2);
  t.set_lv(3);
  GameData::AllTalents()[2] = ExTalent(t);
  t.set_cfgid(5);
  t.set_lv(0);
  GameData::AllTalents()[5] = ExTalent(t);
  EXPECT_EQ(ModelHelper::GetAllActiveTalentType(), (std::vector<ETalent>{ETalent::AddAct}));
  EXPECT_EQ(ModelHelper::GetTalentLvUpTimes(), 3);
  EXPECT_DOUBLE_EQ(ModelHelper::GetTalentValue(ETalent::AddAct), 0);
}

// The table rules and the battle's reads name the talents with one enumeration: a value the
// chart gives a talent is the value the battle reads for it.
TEST_F(ModelHelperTest, TalentValuesOfTheTableRulesAreTheBattlesReads) {
  const TalentTables::Values values{{static_cast<std::int32_t>(ETalent::AddFoodRecover), 12.0},
                                    {static_cast<std::int32_t>(ETalent::ReduceWorkingTime), 20.0}};
  for (const auto& [talent, value] : values) GameData::AllTalentValues()[talent] = value;
  for (const ETalent t : {ETalent::AddHp, ETalent::AddFoodRecover, ETalent::ReduceWorkingTime}) {
    SCOPED_TRACE(static_cast<int>(t));
    EXPECT_DOUBLE_EQ(ModelHelper::GetTalentValue(t), TalentTables::Value(values, t));
  }
}

TEST_F(ModelHelperTest, FlagsStartAsTheScreensExpectAndBattleDataClears) {
  EXPECT_FALSE(ModelHelper::HasLookFreeGem || ModelHelper::HasLookChickenPack || ModelHelper::HasLookEquipmentPack ||
               ModelHelper::HasLookGoldPack || ModelHelper::ActiveBattleByGuide || ModelHelper::NeedCheckShowGuan ||
               ModelHelper::HardMode);
  EXPECT_TRUE(ModelHelper::NeedCheckShowNotice && ModelHelper::NeedCheckShowAdPromotion &&
              ModelHelper::NeedShowEquipmentAdPromotion && ModelHelper::NeedChickenWeekGuide &&
              ModelHelper::NeedTalentWeekGuide && ModelHelper::NeedEquipmentGuide && ModelHelper::NeedRefreshEquipmentAdd);
  EXPECT_FALSE(ModelHelper::otherAccountInfo);
  EXPECT_EQ(ModelHelper::NeedCheckShowRate, 0);
  ModelHelper::ClearBattleData();  // none registered: nothing
  MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  EXPECT_NE(ModelHelper::GetBattleData(), nullptr);
  ModelHelper::ClearBattleData();
  EXPECT_EQ(ModelHelper::GetBattleData(), nullptr);
}

}  // namespace
}  // namespace XGame
