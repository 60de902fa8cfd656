// The lobby checks over table rows that protoc encodes: chick and talent dots, the home gift,
// the guide tips, quest progress and the ad-free perk.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame {
namespace {

// Runs the lobby checks against small config tables and a player model that each test edits
// directly. SetUp encodes the tables, and a test calls StartStore before it touches user(),
// replacing a table first if it needs other rows. Expected values follow from the rows in SetUp,
// so a changed row there shifts results in several tests. The static ModelHelper flags and the UI
// packages outlive a single test, which is why they are reset around each one.
class ModelHelperChecksTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ModelHelper::ResetForTesting();
    // Gift 0 free (type 1), gift 1 of another kind.
    Table<Config::homegift>("records { id: 1 type: 1 }\nrecords { id: 2 type: 2 }\n");
    // Quality 1: levels 0..2; the next level costs cards 5, 10 and gold 100, 200.
    Table<Config::roles_quality>("records { quality: 1 max_level: 2 need_card: [0, 5, 10] need_gold: [0, 100, 200] }\n");
    // The conditions 0, 2 and 4 differ so that each system opens at its own level; the talent and
    // quest tests step across 2 and 4.
    Table<Config::unlock_sys>(
        "records { id: 1 unlock_condition: 0 }\nrecords { id: 2 unlock_condition: 2 }\n"
        "records { id: 8 unlock_condition: 4 }\n");
    Table<Config::constellation>("records { id: 1 need_gold: 300 }\nrecords { id: 2 need_gold: 600 }\n");
    // Level 4 appears under kinds 2 and 3 to show which one wins, and level 9 only under kind 1 to
    // show that a cleared flag hides it.
    Table<Config::weak_guide>(
        "records { id: 1 chapter: [3, 9] }\nrecords { id: 2 chapter: [4] }\nrecords { id: 3 chapter: [4, 5] }\n");
    std::string guide;
    // Thirty rows leave room for guide index 23 to count as unfinished, so the level rules are
    // reached, while index 30 counts as finished.
    for (int i = 1; i <= 30; ++i) guide += "records { id: " + std::to_string(i) + " }\n";
    Table<Config::guide>(guide);
    Table<Config::lua>("records { id: 1 battle_tip_hide: 10 }\n");
  }

  void TearDown() override {
    ModelHelper::ResetForTesting();
    // A battle package left loaded would make the first SkipAd expectation fail in a later run
    // within the same process.
    engine::ui::Package::RemoveAll();
    DataTest::TearDown();
  }

  // Dereferences without a null check, so it must not be called after a test has unregistered the
  // model.
  static UserDataModel& user() { return *ModelHelper::GetUserData(); }

  // Quality is fixed at 1, the one quality with a cost row. Calling it again with the same id
  // replaces the chick, which is how a test changes its cards.
  static void Chick(int cfgId, int lv, int cards, bool owned = true) {
    Msg::Member record;
    record.set_cfgid(cfgId);
    record.set_lv(lv);
    record.set_quality(1);
    record.set_owned(owned);
    record.set_picecnt(cards);
    GameData::AllMember()[cfgId] = ExMember(record);
  }
  // The cast brings the test clock down to milliseconds; a negative offset gives a time already
  // past.
  Moment In(std::chrono::seconds s) const {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(now) + s;
  }
};

TEST_F(ModelHelperChecksTest, FreeGemStateFollowsTimeIndexAndRowType) {
  StartStore();
  const struct {
    int index;
    int aheadSeconds;  // > 0: the gift time lies ahead
    int state;
    int indexAfter;
  } cases[] = {
      {0, 60, 2, 0}, {2, 60, 3, 2},  // ahead; every gift taken
      {0, 0, 0, 0},  {1, -5, 1, 1},  // time come: row 0 is free, row 1 is not
      {2, 0, 0, 0},  {5, -1, 0, 0},  // at or past the row count: back to row 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index * 1000 + c.aheadSeconds);
    // Set anew for every case, because FreeGemState may have rewound the index in the one before.
    user().curGiftIndex = c.index;
    user().nextGiftTime = In(std::chrono::seconds(c.aheadSeconds));
    EXPECT_EQ(ModelHelper::FreeGemState(), c.state);
    EXPECT_EQ(user().curGiftIndex, c.indexAfter);
  }
  user().nextGiftTime.reset();  // never set: not yet come, as an unset time reads everywhere
  user().curGiftIndex = 1;
  EXPECT_EQ(ModelHelper::FreeGemState(), 2);
  EXPECT_EQ(user().curGiftIndex, 1);
}

TEST_F(ModelHelperChecksTest, FreeGemStateWithoutModelOrRows) {
  // Must precede StartStore so that the store starts with the empty table instead of the two gifts
  // from SetUp.
  Table<Config::homegift>("");
  StartStore();
  user().nextGiftTime = In(std::chrono::seconds(-1));  // the time has come: the empty table is an error
  EXPECT_EQ(ModelHelper::FreeGemState(), 3);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  user().nextGiftTime.reset();  // not yet come: every gift taken, nothing to log
  EXPECT_EQ(ModelHelper::FreeGemState(), 3);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  // Comes last, as user() has no model to return from here on.
  MainContainer::Instance().Unregister<UserDataModel>();
  EXPECT_EQ(ModelHelper::FreeGemState(), 0);
}

TEST_F(ModelHelperChecksTest, ChickDotsUnlockAndLevelUp) {
  StartStore();
  // 150 gold lies between the two prices: it pays the 100 of level 0 but not the 200 of level 1.
  user().gold = 150;
  Chick(1, 2, 99);  // at its highest level: skipped
  Chick(2, 0, 5);   // level 0, cards 5 and gold 100 covered
  Chick(3, 1, 9);   // level 1 needs 10 cards
  Chick(4, 1, 50, false);  // not owned
  EXPECT_TRUE(ModelHelper::ShowChickenDot());
  EXPECT_EQ(ModelHelper::HasChickenCanUnLock(), 2);
  EXPECT_EQ(ModelHelper::HasChickenCanLvUp(), -1);
  EXPECT_FALSE(ModelHelper::CheckChickenCanLvUp(1));
  EXPECT_FALSE(ModelHelper::CheckChickenCanLvUp(3));

  // Cards now reach the 10 needed, which leaves gold as the only thing missing.
  Chick(3, 1, 10);
  EXPECT_EQ(ModelHelper::HasChickenCanLvUp(), -1);  // gold 150 below 200
  user().gold = 200;
  EXPECT_EQ(ModelHelper::HasChickenCanLvUp(), 3);
  EXPECT_TRUE(ModelHelper::CheckChickenCanLvUp(3));

  // What remains is chick 1 at its top level and chick 4, which is not owned, so neither can light
  // the dot.
  GameData::AllMember().erase(2);
  GameData::AllMember().erase(3);
  EXPECT_FALSE(ModelHelper::ShowChickenDot());
  // Compared as a difference, so only the line logged for the unknown chick 77 counts.
  const auto before = log.Count(engine::LogType::Error);
  EXPECT_FALSE(ModelHelper::CheckChickenCanLvUp(77));
  EXPECT_EQ(log.Count(engine::LogType::Error), before + 1);
}

TEST_F(ModelHelperChecksTest, TalentNeedsUnlockLevelRowAndGold) {
  StartStore();
  user().curLevelIndex = 2;  // unlock_condition 2 is not below it
  user().gold = 1000;
  EXPECT_FALSE(ModelHelper::CheckTalentCanLvUp());
  // Being listed opens the system although level index 2 still fails the condition.
  user().hasUnlockSys = {2};
  EXPECT_TRUE(ModelHelper::CheckTalentCanLvUp());
  user().hasUnlockSys.clear();
  // With the list cleared, talents open through the level alone, 3 being above 2. Talent level 1
  // then reads row 2, whose price of 600 is tried from just below and exactly.
  user().curLevelIndex = 3;
  user().talentLv = 1;
  user().gold = 599;
  EXPECT_FALSE(ModelHelper::CheckTalentCanLvUp());
  user().gold = 600;
  EXPECT_TRUE(ModelHelper::CheckTalentCanLvUp());
  user().talentLv = 2;  // the row count: the last level
  user().gold = 1'000'000;
  EXPECT_FALSE(ModelHelper::CheckTalentCanLvUp());
}

TEST_F(ModelHelperChecksTest, WeekGuideKindsFromFlagsAndLists) {
  StartStore();
  // The last two cases give 0 for different reasons: at level 9 only kind 1 matches and its flag
  // is off, while level 7 is in no list.
  const struct {
    bool chick, talent, equipment;
    int level;
    int kind;
  } cases[] = {
      {true, true, true, 3, 1},  {true, true, true, 4, 2},    {false, false, true, 4, 3},
      {true, false, false, 4, 0}, {false, true, true, 9, 0}, {true, true, true, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ModelHelper::NeedChickenWeekGuide = c.chick;
    ModelHelper::NeedTalentWeekGuide = c.talent;
    ModelHelper::NeedEquipmentGuide = c.equipment;
    user().curLevelIndex = c.level;
    EXPECT_EQ(ModelHelper::NeedShowWeekGuideTips(), c.kind);
  }
}

TEST_F(ModelHelperChecksTest, BattleGuideTip) {
  StartStore();
  // Armed week guides would hide the tip at levels 3 and 5, which kinds 1 and 3 list, and so mask
  // the rules under test.
  ModelHelper::NeedChickenWeekGuide = ModelHelper::NeedTalentWeekGuide = ModelHelper::NeedEquipmentGuide = false;
  // Cases sit on both sides of each limit: guide 8 is not above 8 where 9 is, guide 23 shows at
  // level 6 but not 7, and 10 fights reach battle_tip_hide where 9 do not. Guide 30 is finished
  // and shows even at level 50.
  const struct {
    int guide, level, fights;
    bool hard;
    bool shows;
  } cases[] = {
      {9, 3, 0, false, true},   {9, 5, 0, false, false},  {23, 6, 0, false, true}, {23, 7, 0, false, false},
      {8, 3, 0, false, false},  {9, 3, 0, true, false},   {9, 3, 10, false, false}, {30, 50, 9, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guide * 100 + c.level);
    user().guideIndex = c.guide;
    user().curLevelIndex = c.level;
    user().fightTimes = c.fights;
    ModelHelper::HardMode = c.hard;
    EXPECT_EQ(ModelHelper::NeedShowGuideTips(), c.shows);
  }
  ModelHelper::HardMode = false;
  ModelHelper::NeedChickenWeekGuide = true;  // a light guide at level 3 hides the tip
  user().guideIndex = 9;
  user().curLevelIndex = 3;
  EXPECT_FALSE(ModelHelper::NeedShowGuideTips());
}

TEST_F(ModelHelperChecksTest, UpdateTaskAdvancesFirstUnreceivedQuestOfEachList) {
  StartStore();
  Msg::ActiveQuestInfosA active;
  auto* a1 = active.add_questinfos();
  a1->set_cfgid(7);
  // The received entry stands first to prove it is passed over, and the third entry proves that
  // one call advances a single quest.
  a1->set_hasreceived(true);
  auto* a2 = active.add_questinfos();
  a2->set_cfgid(7);
  auto* a3 = active.add_questinfos();
  a3->set_cfgid(7);
  GameData::ActiveQuestInfo() = active;
  Msg::QuestInfosA daily;
  daily.add_questinfos()->set_cfgid(7);
  GameData::DailyQuestInfo() = daily;
  int activeEvents = 0, dailyEvents = 0;
  auto& bus = MainContainer::Instance().Bus();
  auto c1 = bus.Subscribe<UpdateActiveQuestInfoEvent>([&](UpdateActiveQuestInfoEvent&) { ++activeEvents; });
  auto c2 = bus.Subscribe<UpdateQuestInfoEvent>([&](UpdateQuestInfoEvent&) { ++dailyEvents; });

  user().curLevelIndex = 4;  // not above row 8's condition: no daily progress
  ModelHelper::UpdateTask(7, 3);
  // Refers to the stored list itself, so later calls to UpdateTask show through it without
  // fetching it again.
  const auto& held = GameData::ActiveQuestInfo()->questinfos();
  EXPECT_EQ(held[0].progress(), 0);
  EXPECT_EQ(held[1].progress(), 3);
  EXPECT_EQ(held[2].progress(), 0);
  EXPECT_EQ(GameData::DailyQuestInfo()->questinfos(0).progress(), 0);
  EXPECT_EQ(activeEvents, 1);
  EXPECT_EQ(dailyEvents, 0);

  // One above the condition of 4, so the same call now reaches the daily list too; the active
  // quest goes from 3 to 5.
  user().curLevelIndex = 5;
  ModelHelper::UpdateTask(7, 2);
  EXPECT_EQ(held[1].progress(), 5);
  EXPECT_EQ(GameData::DailyQuestInfo()->questinfos(0).progress(), 2);
  EXPECT_EQ(dailyEvents, 1);

  // The counts stay at 2 and 1 although the daily list is open, as events follow a real change
  // only.
  ModelHelper::UpdateTask(8, 1);  // no quest of that id: nothing changes, no event
  EXPECT_EQ(activeEvents, 2);
  EXPECT_EQ(dailyEvents, 1);
}

TEST_F(ModelHelperChecksTest, SkipAdNeedsBattlePackageAndRunningPerk) {
  StartStore();
  user().adVipEndTime = In(std::chrono::seconds(60));
  // The perk is running but no battle package is loaded, which alone is enough to refuse.
  EXPECT_FALSE(ModelHelper::SkipAd());
  engine::ui::PackageDesign design;
  design.id = "UI/Battle";
  design.name = "Battle";
  // An assertion, since the expectations below mean nothing if the package was not added.
  ASSERT_NE(engine::ui::Package::Add(design), nullptr);
  EXPECT_TRUE(ModelHelper::SkipAd());
  // The package stays loaded from here on, so the refusals come from the end time alone: first
  // past, then unset.
  user().adVipEndTime = In(std::chrono::seconds(-1));
  EXPECT_FALSE(ModelHelper::SkipAd());
  user().adVipEndTime.reset();
  EXPECT_FALSE(ModelHelper::SkipAd());
}

}  // namespace
}  // namespace XGame
