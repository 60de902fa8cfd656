// Reader rules of the buff, special-skill, talent and constellation tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BuffTables.h"
#include "shooter/config/hero/TalentTables.h"

namespace XGame {
namespace {

using engine::LogType;
using testing::Shared;
using testing::Text;
using Held = BuffTables::HeldBuffs;
using Pair = BuffTables::BuffPair;

class BuffRules : public testing::StoreTest {
 protected:
  // The base set-up has to come before Start(), so each test body begins with both done.
  void SetUp() override {
    StoreTest::SetUp();
    Start();
  }
};

// Two tiers of attack (1 and 3), a stackable critical-chance buff (7), a buff from player
// level 3 (13).
const char* const kBuffs =
    "records { id: 1 type: 1 quality: 3 buff_recommend: 60 }"
    "records { id: 3 type: 1 buff_recommend: 80 }"
    "records { id: 5 type: 2 quality: 6 }"
    "records { id: 6 type: 2 unlock_playerLv: 4 }"
    "records { id: 7 type: 3 stackable: 1 quality: 8 buff_recommend: 60 }"
    "records { id: 8 type: 4 stackable: 1 }"
    "records { id: 10 type: 5 stackable: 1 recommend_recove: 50 buff_recommend: 5 }"
    "records { id: 11 type: 5 stackable: 1 recommend_recove: 30 }"
    "records { id: 13 type: 9 unlock_playerLv: 3 quality: 999 }"
    "records { id: 14 type: 6 stackable: 1 quality: 3 }";

// Checks which buffs may be offered for a given set of held buffs and player level. `held` maps a
// buff type to the ids held of that type, so {3, {7}} means buff 7 of type 3.
TEST_F(BuffRules, Eligibility) {
  const auto buffs = Shared<Config::buffs>(kBuffs);
  struct Case {
    const char* what;
    std::int32_t id;
    Held held;
    std::int32_t level;
    bool eligible;
  };
  // Buffs 1 and 3 share type 1 and are not stackable: holding 3 blocks 1, but holding 1 still lets
  // 3 in. An entry with an empty list must act like no entry at all.
  const Case cases[] = {
      {"nothing held", 1, {}, 1, true},
      {"another type held", 1, {{3, {7}}}, 1, true},
      {"held itself", 1, {{1, {1}}}, 1, false},
      {"a higher tier held", 1, {{1, {3}}}, 1, false},
      {"a higher tier replaces a lower", 3, {{1, {1}}}, 1, true},
      {"the higher tier held itself", 3, {{1, {1, 3}}}, 1, false},
      {"no tier of the type held any more", 1, {{1, {}}}, 1, true},
      {"stackable and held", 7, {{3, {7, 7}}}, 1, true},
      {"below its player level", 13, {}, 2, false},
      {"at its player level", 13, {}, 3, true},
      {"a pair buff below its player level", 6, {}, 3, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuffTables::CanAddBuff(buffs, c.id, c.held, c.level), c.eligible) << c.what;
  }
  // Refusing a buff that has a row must log no error; checking this first ties the single line
  // counted below to the missing row.
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // Level 99 is above both unlock levels in the rows, so only the missing row 2 can cause the
  // refusal.
  EXPECT_FALSE(BuffTables::CanAddBuff(buffs, 2, {}, 99));
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 2 = null"), 1u);
  EXPECT_EQ(log->lines.size(), 1u);
}

TEST_F(BuffRules, QuestionEventPairs) {
  // In these rows `quality` names the partner buff: 1 has quality 3, which gives {1, 3}. Both
  // halves must be eligible, so at level 3 buff 5 is left out because its partner 6 needs level 4.
  const auto buffs = Shared<Config::buffs>(kBuffs);
  // 13's pair has no row (one line per draw); 14 pairs with 3.
  EXPECT_EQ(BuffTables::QuestionPairs(buffs, {}, 3), (std::vector<Pair>{{1, 3}, {7, 8}, {14, 3}}));
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 999 = null"), 1u);
  EXPECT_EQ(log->lines.size(), 1u);
  // Player level 4 unlocks 6, the pair of 5; level 2 keeps 13 out before its pair is asked.
  log->lines.clear();
  EXPECT_EQ(BuffTables::QuestionPairs(buffs, {}, 4), (std::vector<Pair>{{1, 3}, {5, 6}, {7, 8}, {14, 3}}));
  // Buff 5 is missing here as well, since its partner 6 needs level 4 and the player is at 2.
  EXPECT_EQ(BuffTables::QuestionPairs(buffs, {{1, {3}}}, 2), (std::vector<Pair>{{7, 8}}));  // 3 held: 1 and 14 out
  // Holding 1 removes {1, 3} and holding 6 removes {5, 6}. Buff 3 is still allowed as the higher
  // tier over 1, so {14, 3} remains.
  EXPECT_EQ(BuffTables::QuestionPairs(buffs, {{1, {1}}, {2, {6}}}, 4), (std::vector<Pair>{{7, 8}, {14, 3}}));
  EXPECT_EQ(log->Count(LogType::Error), 2u);  // 13 at level 4, twice
}

// Checks which offer gets the mark. The result is a position in `offers`, not a buff id: {1, 3, 8}
// gives 1 because buff 3 has the highest weight, 80.
TEST_F(BuffRules, RecommendationMark) {
  const auto buffs = Shared<Config::buffs>(kBuffs);
  struct Case {
    const char* what;
    std::vector<std::int32_t> offers;
    std::int64_t hp;
    std::optional<std::size_t> mark;
  };
  // Buffs 10 and 11 carry the thresholds 50 and 30, compared with the hit points as a percentage
  // of 1000. At 300 both qualify and 11, the lower, wins; at 301 only 10 does. Buff 10 wins at 500
  // despite its weight of 5 against 80 for buff 3.
  const Case cases[] = {
      {"highest weight", {1, 3, 8}, 1000, 1},
      {"earlier wins a tie", {7, 1, 8}, 1000, 0},
      {"no weight: the first offer", {8, 5, 6}, 1000, 0},
      {"heal at half the hit points", {3, 10, 1}, 500, 1},
      {"heal above half: passed over", {3, 10, 1}, 501, 0},
      {"a heal mark holds against later weights", {10, 3}, 500, 0},
      {"a heal with a lower threshold replaces it", {10, 11}, 300, 1},
      {"but only when the hit points are low enough", {10, 11}, 301, 0},
      {"no offers", {}, 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuffTables::RecommendedOffer(buffs, c.offers, c.hp, 1000, 2, 3), c.mark) << c.what;
  }
  EXPECT_EQ(BuffTables::RecommendedOffer(buffs, {1, 3}, 1000, 1000, 3, 3), std::nullopt);  // from chapter 3 on
  EXPECT_EQ(BuffTables::RecommendedOffer(buffs, {1, 3}, 1000, 1000, 20000, 3), std::nullopt);
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // An offer without a row is passed over.
  EXPECT_EQ(BuffTables::RecommendedOffer(buffs, {1, 42, 3}, 1000, 1000, 0, 3), 2u);
  // The mark 2 expected above is buff 3's place in the full list: the offer without a row still
  // occupies position 1.
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 42 = null"), 1u);
  // Huge hit points compare without overflow.
  EXPECT_EQ(BuffTables::RecommendedOffer(buffs, {1, 10}, 4'000'000'000'000'000'000, 8'000'000'000'000'000'000, 0, 3), 1u);
}

// The four values of each row differ, so reading the wrong column for a mode or flag would fail a
// check.
TEST_F(BuffRules, SpecialSkillDurations) {
  using Mode = BuffTables::SkillMode;
  const auto skills = Shared<Config::teji>(
      "records { id: 1 effect_count: 3 effect_ad_count: 5 effect_second: 60 effect_ad_second: 120 }"
      "records { id: 2 effect_count: 1 effect_ad_count: 2 effect_second: 30 effect_ad_second: 45 }");
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 1, Mode::Count, false), 3);
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 1, Mode::Count, true), 5);
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 1, Mode::Time, false), 60);
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 1, Mode::Time, true), 120);
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 2, Mode::Time, true), 45);
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // A missing row must give no value, which a caller can tell apart from a duration of 0.
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 3, Mode::Count, false), std::nullopt);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 3 = null"), 1u);
}

// Talent 1: values 0, 10, 20, 30; talent 2: 0, 1.5, 3. Nodes 2 and 3 come free with node 1.
const char* const kTalents =
    "records { id: 1 add_value: [0, 10, 20, 30] } records { id: 2 add_value: [0, 1.5, 3] }";
// Node 6 is free and sets talent 2 back to level 1 after node 4 raised it to 2, so it shows both
// the free run after node 5 and a later node lowering a value.
const char* const kChart =
    "records { id: 1 talent_id: 1 lv: 1 need_gold: 100 }"
    "records { id: 2 talent_id: 2 lv: 1 need_gold: 0 }"
    "records { id: 3 talent_id: 1 lv: 2 need_gold: 0 }"
    "records { id: 4 talent_id: 2 lv: 2 need_gold: 200 }"
    "records { id: 5 talent_id: 1 lv: 3 need_gold: 300 }"
    "records { id: 6 talent_id: 2 lv: 1 need_gold: 0 }";

// Follows one small chart through rebuilding, purchases and incremental unlocking, then through
// the inputs that log errors.
TEST_F(BuffRules, TalentValuesFromTheChart) {
  const auto talents = Shared<Config::tianfu>(kTalents);
  const auto chart = Shared<Config::constellation>(kChart);
  using Values = TalentTables::Values;
  EXPECT_EQ(TalentTables::Rebuild(chart, talents, 0), Values{});
  EXPECT_EQ(TalentTables::Value({}, ETalent::AddHp), 0.0);
  EXPECT_EQ(TalentTables::Rebuild(chart, talents, 1), (Values{{1, 10.0}}));
  // Node 1 gives talent 1 the value 10, node 2 gives talent 2 the value 1.5, and node 3 replaces
  // the 10 with 20.
  const auto three = TalentTables::Rebuild(chart, talents, 3);
  EXPECT_EQ(three, (Values{{1, 20.0}, {2, 1.5}}));  // the later node of talent 1 decides
  EXPECT_EQ(TalentTables::Value(three, ETalent::AddHp), 20.0);
  EXPECT_EQ(TalentTables::Value(three, ETalent::AddAct), 1.5);
  EXPECT_EQ(TalentTables::Value(three, ETalent::AddDef), 0.0);
  // The later node decides even when it sets a lower level.
  EXPECT_EQ(TalentTables::Rebuild(chart, talents, 6), (Values{{1, 30.0}, {2, 1.5}}));

  // Purchases: the node for sale and the run of free nodes after it.
  const std::pair<int, int> purchases[] = {{0, 3}, {1, 3}, {3, 4}, {4, 6}, {6, 6}};
  for (const auto& [progress, after] : purchases) {
    EXPECT_EQ(TalentTables::ProgressAfterPurchase(chart, progress), after) << progress;
  }
  EXPECT_EQ(TalentTables::NodeForSale(chart, 3)->id(), 4);
  EXPECT_EQ(TalentTables::NodeForSale(chart, 6), nullptr);  // the chart is complete
  auto values = three;
  // Unlocking only the newly bought node on top of the earlier values must match a full rebuild at
  // progress 4: node 4 takes talent 2 from 1.5 to 3 and leaves talent 1 alone.
  TalentTables::Unlock(values, chart, talents, 4, TalentTables::ProgressAfterPurchase(chart, 3));
  EXPECT_EQ(values, (Values{{1, 20.0}, {2, 3.0}}));
  EXPECT_EQ(log->Count(LogType::Error), 0u);

  // A node past its talent's values is skipped: the talent keeps its earlier node's value.
  // Progress past the chart stops at its end.
  const auto high = Shared<Config::constellation>(
      "records { id: 1 talent_id: 2 lv: 1 need_gold: 5 } records { id: 2 talent_id: 2 lv: 3 need_gold: 5 }");
  // Talent 2 has entries 0 to 2, so node 2 with level 3 sets nothing and the 1.5 from node 1
  // stays.
  EXPECT_EQ(TalentTables::Rebuild(high, talents, 2), (Values{{2, 1.5}}));
  EXPECT_EQ(Lines(LogType::Error, "tianfu 2: add_value has no entry 3 (3 entries)"), 1u);
  EXPECT_EQ(TalentTables::Rebuild(chart, talents, 9), TalentTables::Rebuild(chart, talents, 6));
  EXPECT_EQ(Lines(LogType::Error, "constellation: talent progress 9 is past the last node 6"), 1u);
  // A node naming a talent without a row is skipped.
  const auto stray = Shared<Config::constellation>(
      "records { id: 1 talent_id: 1 lv: 1 need_gold: 5 } records { id: 2 talent_id: 7 lv: 1 }");
  EXPECT_EQ(TalentTables::Rebuild(stray, talents, 2), (Values{{1, 10.0}}));
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 7 = null"), 1u);
  EXPECT_EQ(TalentTables::NodeForSale(chart, -1), nullptr);
  EXPECT_EQ(TalentTables::ProgressAfterPurchase(chart, -1), -1);
  // The five errors are the missing entry 3, progress 9, the missing talent 7, and one for each of
  // the two calls with progress -1, as ProgressAfterPurchase goes through NodeForSale.
  EXPECT_EQ(log->Count(LogType::Error), 5u);
}

// The shipped chart: node 2 costs gold, node 3 comes with it; nodes 6 and 7 come with 5.
TEST_F(BuffRules, ShippedChartAndSkills) {
  const auto chart = CfgMgr::GetTable<Config::constellation>();
  const auto talents = CfgMgr::GetTable<Config::tianfu>();
  EXPECT_EQ(TalentTables::ProgressAfterPurchase(chart, 1), 3);
  EXPECT_EQ(TalentTables::ProgressAfterPurchase(chart, 4), 7);
  // Together with the next check this fixes the chart's length at 20 nodes: node 20 can be bought
  // and nothing follows it.
  EXPECT_EQ(TalentTables::ProgressAfterPurchase(chart, 19), 20);
  EXPECT_EQ(TalentTables::NodeForSale(chart, 20), nullptr);
  const auto all = TalentTables::Rebuild(chart, talents, 20);
  // The map has a key only for a talent that some node has set, so its size counts the talents the
  // chart reaches.
  EXPECT_EQ(all.size(), 7u);  // every talent but talent 7
  EXPECT_EQ(TalentTables::Value(all, ETalent::AddBattleGoldBenefit), 0.0);
  const auto skills = CfgMgr::GetTable<Config::teji>();
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 1, BuffTables::SkillMode::Count, false), 3);
  EXPECT_EQ(BuffTables::SpecialSkillDuration(skills, 2, BuffTables::SkillMode::Count, false), 1);
  // Zero errors also shows that none of the 20 nodes was skipped in the rebuild, since a missing
  // row or level would have been logged.
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace XGame
