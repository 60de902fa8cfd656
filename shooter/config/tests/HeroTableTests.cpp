// Rules shared by the readers of the level, scene and battle constants tables.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BattleConstants.h"
#include "shooter/config/hero/LevelTables.h"

namespace XGame {
namespace {

using engine::LogType;
using testing::Text;
using Prize = LevelTables::Prize;
using Step = BattleConstants::PortalStep;
using Event = BattleConstants::PortalEvent;

// Checks the readers that turn level, scene and battle constant rows into chapter limits, merchant
// prizes, damage, portal steps and stamina. Plain tests build tables in code or parse single
// records from text, so their input stands beside the expected result. Tests on this fixture call
// Start themselves and read the sample tables through CfgMgr. Random choices are passed in as
// functions or numbers, which keeps the results repeatable.
class HeroTables : public testing::StoreTest {};

TEST(LevelTables, StageAddressesAndChapterEnds) {
  EXPECT_EQ(LevelTables::StageAddress(3, 2), "3-2");
  EXPECT_EQ(LevelTables::StageAddress(20000, 1), "20000-1");
  EXPECT_EQ(LevelTables::StageAddress(0, 1), "0-1");

  struct Case {
    std::vector<int> chapters;
    int lastNormal, lastHard;
  };
  // Normal chapters count up from 1 and hard ones from 20000, and each run ends at its first gap.
  // In the second case 3 is missing, so 4 and 5 are ignored and the normal end is 2; likewise
  // 20002 is cut off by the missing 20001. A run that never starts gives 0.
  const Case cases[] = {
      {{1, 2, 3, 20000, 20001}, 3, 20001},
      {{1, 2, 4, 5, 20000, 20002}, 2, 20000},
      {{1}, 1, 0},
      {{20000, 20001, 20002}, 0, 20002},
      {{}, 0, 0},
  };
  for (const auto& c : cases) {
    Config::level_config table;
    for (int chapter : c.chapters) table.add_records()->set_chapter(chapter);
    const auto ends = LevelTables::FindChapterEnds(table);
    EXPECT_EQ(ends.lastNormal, c.lastNormal) << ::testing::PrintToString(c.chapters);
    EXPECT_EQ(ends.lastHard, c.lastHard) << ::testing::PrintToString(c.chapters);
  }
}

// A stage id must be two numbers joined by one dash. Here "x", "3-", "-1" and "2-1-1" fail, which
// accounts for the four errors, and "3-" does not create an entry for chapter 3. Rows of a chapter
// need not be adjacent: "1-3" comes after "2-1" and still counts towards chapter 1.
TEST(LevelTables, StageCountsComeFromTheSceneIds) {
  engine::test::LogCapture log;
  Config::scenes table;
  for (const char* id : {"0-1", "0-2", "1-1", "1-2", "x", "2-1", "1-3", "3-", "-1", "2-1-1", "20000-1"}) {
    table.add_records()->set_id(id);
  }
  const auto counts = LevelTables::StageCounts(table);
  EXPECT_EQ(counts, (std::map<std::int32_t, std::int32_t>{{0, 2}, {1, 3}, {2, 1}, {20000, 1}}));
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_TRUE(log.Contains("scenes: stage id \"x\" is not \"chapter-level\"; skipped"));
  // The guide stages are those of chapter 0, and a table without them gives 0 rather than failing.
  EXPECT_EQ(LevelTables::GuideStageCount(table), 2);

  Config::scenes noGuide;
  noGuide.add_records()->set_id("1-1");
  EXPECT_EQ(LevelTables::GuideStageCount(noGuide), 0);
}

// A slot reads as count, prize kind, then values: [2, 1, 20] gives the prize {1, 20} twice. For
// kind 3 the values are candidates; the first function says which are eligible and the second
// picks a position among those left.
TEST(LevelTables, MerchantLottery) {
  engine::test::LogCapture log;
  const auto always = [](std::int32_t) { return true; };
  const auto first = [](int) { return 0; };

  const auto gold = Text<Config::scenes::Record>(
      "id: \"1-3\" shangren1: [1, 1, 10] shangren2: [1, 1, 10] shangren3: [1, 1, 10] "
      "shangren4: [1, 1, 10] shangren5: [1, 1, 10] shangren6: [1, 1, 10]");
  EXPECT_TRUE(LevelTables::HasMerchant(gold));
  EXPECT_EQ(LevelTables::MerchantLottery(&gold, "1-3", always, first),
            std::vector<Prize>(6, Prize{1, 10}));

  // Having a merchant does not guarantee a lottery. The first slot has a count, so HasMerchant is
  // true, but the counts add up to 1, short of the six required.
  const auto few = Text<Config::scenes::Record>(
      "id: \"1-3\" shangren1: [1, 3, 5] shangren2: [0] shangren3: [0] shangren4: [0] "
      "shangren5: [0] shangren6: [0]");
  EXPECT_TRUE(LevelTables::HasMerchant(few));
  EXPECT_EQ(LevelTables::MerchantLottery(&few, "1-3", always, first), std::nullopt);
  EXPECT_TRUE(log.Contains("[1-3]奖池总个数不足6"));

  // Counts above 5 but a first slot of fewer than 3 entries: no lottery either.
  const auto shortFirst = Text<Config::scenes::Record>("shangren1: [6, 1] shangren2: [6, 1, 5]");
  EXPECT_EQ(LevelTables::MerchantLottery(&shortFirst, "2-1", always, first), std::nullopt);
  EXPECT_TRUE(log.Contains("[2-1]奖池总个数不足6"));

  // With no row to read an id from, the separate id argument is what lets the log line name the
  // stage.
  EXPECT_EQ(LevelTables::MerchantLottery(nullptr, "9-9", always, first), std::nullopt);
  EXPECT_TRUE(log.Contains("没找到ID为[9-9]的数据"));

  // Buffs: one eligible candidate drawn per slot and given count times; six prizes at most.
  const auto mixed = Text<Config::scenes::Record>(
      "shangren1: [1, 1, 50] shangren2: [2, 3, 101, 102, 103] shangren3: [2, 1, 20] "
      "shangren4: [1, 3, 104] shangren5: [1, 1, 30] shangren6: [0]");
  std::vector<int> drawnFrom;
  // Picks the last candidate and records how many there were to choose from, so the test can see
  // the size of each draw.
  const auto second = [&](int n) {
    drawnFrom.push_back(n);
    return n - 1;
  };
  const auto not102 = [](std::int32_t id) { return id != 102; };
  // The counts are 1, 2, 2, 1, 1 and 0, seven in all, so the prize of 30 from the fifth slot is
  // cut off by the limit of six.
  EXPECT_EQ(LevelTables::MerchantLottery(&mixed, "1-3", not102, second),
            (std::vector<Prize>{{1, 50}, {3, 103}, {3, 103}, {1, 20}, {1, 20}, {3, 104}}));
  // Two draws for four slots used: kind 1 needs none. The second slot loses 102 and draws from
  // {101, 103}, where position 1 is 103; the fourth has one candidate. A single draw covers both
  // copies of 103.
  EXPECT_EQ(drawnFrom, (std::vector<int>{2, 1}));
  // A buff slot without an eligible candidate gives nothing.
  const auto none = [](std::int32_t id) { return id == 50; };
  // The minimum of six applies to the configured counts, not to the prizes given, so a lottery may
  // return four. With the buff slots empty there is room for the 30 again. Kind 1 ignores
  // eligibility: 20 and 30 are given although the filter refuses them.
  EXPECT_EQ(LevelTables::MerchantLottery(&mixed, "1-3", none, first),
            (std::vector<Prize>{{1, 50}, {1, 20}, {1, 20}, {1, 30}}));

  EXPECT_FALSE(LevelTables::HasMerchant(Text<Config::scenes::Record>("shangren1: [0]")));
  EXPECT_FALSE(LevelTables::HasMerchant(Config::scenes::Record()));
}

TEST(LevelTables, StopwatchNeedsThreeEntries) {
  EXPECT_FALSE(LevelTables::StopwatchDrops(Text<Config::level_config::Record>("clock_droprate: [0, 2]")));
  const auto drops = LevelTables::StopwatchDrops(
      Text<Config::level_config::Record>("clock_droprate: [9, 2, 50]"));
  // The drop limit is the second entry and the chance the third; the leading 9 has no part in the
  // result.
  ASSERT_TRUE(drops);
  EXPECT_EQ(drops->maxDrops, 2);
  EXPECT_EQ(drops->chance, 50);
}

// The shipped sample caps app version "1.0" at normal chapter 3 and hard chapter 2.
TEST_F(HeroTables, VersionGateCapsOnlyVersionsWithARow) {
  Start();
  const auto table = CfgMgr::GetTable<Config::scenes_ver_unlock>();
  EXPECT_EQ(LevelTables::VersionGate(table, "1.0", 4, false), "need_update");
  EXPECT_EQ(LevelTables::VersionGate(table, "1.0", 3, false), std::nullopt);
  // Chapter 3 passes as a normal chapter but not as a hard one, so the flag selects which cap
  // applies. A cap is inclusive.
  EXPECT_EQ(LevelTables::VersionGate(table, "1.0", 3, true), "need_update");
  EXPECT_EQ(LevelTables::VersionGate(table, "1.0", 2, true), std::nullopt);
  // A version without a row is not capped at all, even at chapter 99, though the failed lookup
  // still leaves an error line.
  EXPECT_EQ(LevelTables::VersionGate(table, "2.0", 99, false), std::nullopt);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 2.0 = null"), 1u);
}

TEST_F(HeroTables, ShippedLevelTablesHoldConsistentSamples) {
  Start();
  const auto levels = CfgMgr::GetTable<Config::level_config>();
  const auto ends = LevelTables::FindChapterEnds(*levels);
  EXPECT_EQ(ends.lastNormal, 3);
  EXPECT_EQ(ends.lastHard, 20001);
  const auto scenes = CfgMgr::GetTable<Config::scenes>();
  const auto counts = LevelTables::StageCounts(*scenes);
  for (const auto& chapter : levels->records()) {
    // at() throws when a chapter has no scenes at all, which also fails the test.
    EXPECT_EQ(counts.at(chapter.chapter()), chapter.max_level()) << chapter.chapter();
    // Matching totals are not enough: stages 1-1 and 1-3 would give a count of 2 with 1-2 absent.
    // Looking up each address from 1 to max_level finds such a gap.
    for (int level = 1; level <= chapter.max_level(); ++level) {
      EXPECT_NE(CfgMgr::GetRecordById(scenes, LevelTables::StageAddress(chapter.chapter(), level)), nullptr);
    }
  }
  EXPECT_EQ(LevelTables::GuideStageCount(*scenes), 2);
  EXPECT_NE(CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1), nullptr);
  EXPECT_NE(CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1), nullptr);
  // Comes last so that it covers the lookups and the parsing of stage ids above.
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

TEST(BattleConstants, DamageRelief) {
  engine::test::LogCapture log;
  const auto settings = Text<Config::settings::Record>("failed_count: [0, 3] damage_reduce: [80, 60]");
  // The percentage used belongs to the highest threshold strictly below the failure count. Three
  // failures are not above 3, so 80% still applies: 999 becomes 799.2, cut to 799. Four failures
  // reach 60%, 599.4, cut to 599. Zero failures are not above 0, so the damage is unchanged.
  const std::pair<int, std::int64_t> cases[] = {{0, 999}, {-1, 999}, {1, 799}, {3, 799}, {4, 599}, {50, 599}};
  for (const auto& [failures, expected] : cases) {
    EXPECT_EQ(BattleConstants::RelieveDamage(999, failures, settings), expected) << failures;
  }
  // No threshold below the count: unscaled.
  const auto late = Text<Config::settings::Record>("failed_count: [2] damage_reduce: [50]");
  EXPECT_EQ(BattleConstants::RelieveDamage(1000, 1, late), 1000);
  EXPECT_EQ(BattleConstants::RelieveDamage(1000, 2, late), 1000);
  EXPECT_EQ(BattleConstants::RelieveDamage(1000, 3, late), 500);
  // The fraction is cut towards zero for negative values too: -3.5 becomes -3, not -4.
  EXPECT_EQ(BattleConstants::RelieveDamage(-7, 3, late), -3);
  EXPECT_EQ(BattleConstants::RelieveDamage(1000, 3, Config::settings::Record()), 1000);
  // A threshold without its percentage: the walk stops there, with an error line.
  const auto unpaired = Text<Config::settings::Record>("failed_count: [0, 3] damage_reduce: [80]");
  EXPECT_EQ(BattleConstants::RelieveDamage(1000, 5, unpaired), 800);
  // The capture spans the whole test, so a count of one also shows that the empty record and the
  // unmatched thresholds log no error.
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST(BattleConstants, TeamLevelCap) {
  const auto lua = Text<Config::lua::Record>("MeiZhangZuiDaDengji: [5, 10, 15, 20]");
  constexpr int kNoCap = std::numeric_limits<std::int32_t>::max();
  // The chapter is used directly as the index, so chapter 0 has the first cap. Anything outside
  // the four entries, including negative and hard chapters, means no cap rather than the last one.
  const std::pair<int, int> cases[] = {{0, 5}, {1, 10}, {3, 20}, {4, kNoCap}, {20000, kNoCap}, {-1, kNoCap}};
  for (const auto& [chapter, cap] : cases) {
    EXPECT_EQ(BattleConstants::MaxTeamLv(lua, chapter), cap) << chapter;
  }
  EXPECT_EQ(BattleConstants::MaxTeamLv(Config::lua::Record(), 1), kNoCap);
}

TEST(BattleConstants, PortalSchedule) {
  auto lua = Text<Config::lua::Record>(
      "DelayDropGoldTIme: 500 GoldTime: 1000 InvisibleTime: 250 NextSceneTime: 800");
  // Table times are in milliseconds and steps in seconds, so 500 becomes 0.5. The steps are
  // compared in list order, which is not ascending by time: HideChicks at 0.25 follows Transport
  // at 1.0.
  EXPECT_EQ(BattleConstants::PortalSchedule(lua, true),
            (std::vector<Step>{{0.5f, Event::GoldDrop}, {1.0f, Event::Transport},
                               {0.25f, Event::HideChicks}, {0.8f, Event::Activate}}));
  EXPECT_EQ(BattleConstants::PortalSchedule(lua, false),
            (std::vector<Step>{{1.0f, Event::GoldDropCredit}, {2.0f, Event::Activate}}));
  // A negative delay removes the gold drop and leaves the other steps as they were. Zero is a real
  // delay and keeps the drop at the front, so the two must not be treated alike.
  lua.set_delaydropgoldtime(-1);
  EXPECT_EQ(BattleConstants::PortalSchedule(lua, true),
            (std::vector<Step>{{1.0f, Event::Transport}, {0.25f, Event::HideChicks}, {0.8f, Event::Activate}}));
  lua.set_delaydropgoldtime(0);
  EXPECT_EQ(BattleConstants::PortalSchedule(lua, true).front(), (Step{0.0f, Event::GoldDrop}));
}

TEST(BattleConstants, NewChickPriority) {
  const auto lua = Text<Config::lua::Record>("XinJiChuXianGaiLv: [30, 50, 70]");
  using Chick = BattleConstants::NewChick;
  // Each entry is a chick id and the number of boosted offers it has had. A refused roll leaves
  // the list untouched. A successful one adds an offer, and the entry is removed when that makes
  // three: 7 goes from 2 to 3 and leaves, while 8 goes from 0 to 1 and stays.
  std::vector<Chick> chicks{{7, 2}, {8, 0}, {9, 3}};
  EXPECT_EQ(BattleConstants::TakeNewChick(chicks, lua, 30), std::nullopt);  // r not below 30
  EXPECT_EQ(chicks, (std::vector<Chick>{{7, 2}, {8, 0}, {9, 3}}));
  EXPECT_EQ(BattleConstants::TakeNewChick(chicks, lua, 29), 7);  // third boosted offer: leaves
  EXPECT_EQ(chicks, (std::vector<Chick>{{8, 0}, {9, 3}}));
  EXPECT_EQ(BattleConstants::TakeNewChick(chicks, lua, 0), 8);
  EXPECT_EQ(chicks, (std::vector<Chick>{{8, 1}, {9, 3}}));
  std::vector<Chick> spent{{9, 3}};
  // An entry that already stands at three offers is not offered again, even with the lowest roll.
  EXPECT_EQ(BattleConstants::TakeNewChick(spent, lua, 0), std::nullopt);
  EXPECT_EQ(BattleConstants::TakeNewChick(chicks, Config::lua::Record(), 0), std::nullopt);
}

TEST(BattleConstants, AdRefillStaminaIsBoundsChecked) {
  engine::test::LogCapture log;
  auto lua = Text<Config::lua::Record>("tilicishu: 5 guanggaotili: [0, 10, 11, 15, 16, 20]");
  // The entry is tilicishu minus the argument plus one: 5 - 5 + 1 = 1 gives 10, and 5 - 3 + 1 = 3
  // gives 15. An argument of 0 would lead to entry 6 and is held at 5.
  EXPECT_EQ(BattleConstants::AdRefillStamina(lua, 5), 10);
  EXPECT_EQ(BattleConstants::AdRefillStamina(lua, 3), 15);
  EXPECT_EQ(BattleConstants::AdRefillStamina(lua, 1), 20);
  EXPECT_EQ(BattleConstants::AdRefillStamina(lua, 0), 20);  // entry 5 at most
  // With five entries left, entry 5 no longer exists. The reader must return nothing and log an
  // error, not fall back to the last remaining value of 16.
  lua.mutable_guanggaotili()->RemoveLast();
  EXPECT_EQ(BattleConstants::AdRefillStamina(lua, 1), std::nullopt);
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace
}  // namespace XGame
