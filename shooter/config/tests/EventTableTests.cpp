// Reader rules of the event question and battle tip tables, over protoc-encoded tables in the
// store: the question pool of a chapter, the draw, the right answer, the cost of a wrong one
// and the guide chapter's task tips.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BuffTables.h"
#include "shooter/config/hero/EventTables.h"

namespace XGame {
namespace {

using engine::LogType;
using Ids = std::vector<std::int32_t>;

// Checks how quiz questions are pooled, drawn and scored and how guide tips are picked, against a
// store filled from small fixture tables. SetUp puts the fixtures into builtIn before Start, and
// the tests then fetch rows through CfgMgr and hand them to the table readers. The log is emptied
// after Start, so line counts in a test cover what its own calls write. Where a test expects a
// silent log, it checks that before it looks up a missing row.
class EventRules : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    builtIn["event_question"] = testing::Fixture("event_question.quiz");
    builtIn["level_config"] = testing::Fixture("level_config.questions");
    builtIn["battle_guild_tips"] = testing::Fixture("battle_guild_tips.guide");
    builtIn["lua"] = testing::Fixture("lua.wrong_hp");
    builtIn["buffs"] = testing::Fixture("buffs.question_pairs");
    Start();
    log->lines.clear();
  }
  static std::shared_ptr<const Config::level_config::Record> Chapter(std::int32_t chapter) {
    return CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
  }
  // The row from Chapter is a temporary shared_ptr that lives until the return expression is
  // finished, so the raw pointer stays valid throughout QuestionPool. A chapter without a row is
  // expected to give an empty pool.
  static Ids Pool(std::int32_t chapter, const Ids& asked) {
    return EventTables::QuestionPool(Chapter(chapter).get(), chapter, asked);
  }
};

TEST_F(EventRules, ThePoolIsTheChaptersQuestionsLessTheAskedOnesAndNoneInTheGuideChapter) {
  struct Case {
    const char* what;
    std::int32_t chapter;
    Ids asked;
    Ids pool;
  };
  // Asked ids are matched by value: {33, 31, 32} empties the pool whatever their order, and 99
  // matches nothing. What remains keeps its order, and an id listed twice is offered twice.
  const Case cases[] = {
      {"a new battle", 1, {}, {31, 32, 33}},
      {"a continued battle", 1, {32}, {31, 33}},
      {"asked ids of another chapter", 1, {99, 31}, {32, 33}},
      {"all asked", 1, {33, 31, 32}, {}},
      {"the guide chapter", 0, {}, {}},
      {"a chapter that lists none", 2, {}, {}},
      {"an id listed twice", 3, {}, {34, 34}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pool(c.chapter, c.asked), c.pool) << c.what;
  EXPECT_EQ(log->lines.size(), 0u);
  EXPECT_EQ(Pool(9, {}), Ids{});
  // A lookup by chapter is reported under the GetRecordById name too, so this is the text to match
  // for either kind of lookup.
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 9 = null"), 1u);
}

// The third argument is a position in the pool, not a question id. A draw edits both vectors in
// place: position 1 of {31, 32, 33} yields 32, leaves {31, 33} and appends 32 to the asked ids. A
// position past the end yields nothing and changes neither.
TEST_F(EventRules, ADrawnQuestionLeavesThePoolAndCountsExceptTheLastOne) {
  Ids pool = Pool(1, {});
  Ids asked;
  EXPECT_EQ(EventTables::DrawQuestion(pool, asked, 1), 32);
  EXPECT_EQ(pool, (Ids{31, 33}));
  EXPECT_EQ(asked, Ids{32});
  EXPECT_EQ(EventTables::DrawQuestion(pool, asked, 2), std::nullopt);  // past the pool
  EXPECT_EQ(EventTables::DrawQuestion(pool, asked, 0), 31);
  EXPECT_EQ(asked, (Ids{32, 31}));
  // With one question left, a draw returns it but neither removes it nor records it as asked.
  // Drawing twice shows that the state is stable, so 33 can be repeated without end.
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(EventTables::DrawQuestion(pool, asked, 0), 33);
    EXPECT_EQ(pool, Ids{33});
    EXPECT_EQ(asked, (Ids{32, 31}));
  }
  Ids none = Pool(2, {});
  EXPECT_EQ(EventTables::DrawQuestion(none, asked, 0), std::nullopt);
  EXPECT_EQ(asked, (Ids{32, 31}));
}

// Answers are numbered from 1, and right_index is compared with that number. Rows 33 and 34 hold
// an index that matches neither answer, so both choices count as wrong there.
TEST_F(EventRules, OnlyTheAnswerThatRightIndexNamesIsRight) {
  const auto table = CfgMgr::GetTable<Config::event_question>();
  struct Case {
    std::int32_t id;
    bool first, second;
  };
  for (const Case c : {Case{31, true, false}, Case{32, false, true}, Case{33, false, false}, Case{34, false, false}}) {
    const auto row = CfgMgr::GetRecordById(table, c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(EventTables::IsRightAnswer(row->right_index(), 1), c.first) << c.id;
    EXPECT_EQ(EventTables::IsRightAnswer(row->right_index(), 2), c.second) << c.id;
  }
  const auto row = CfgMgr::GetRecordById(table, 31);
  EXPECT_EQ(row->right(), "q31_r");
  EXPECT_EQ(row->wrong(), "q31_w");
  EXPECT_EQ(row->wrong_icon(), 2);
  EXPECT_EQ(row->answer2(), "q31_a2");
}

TEST_F(EventRules, AWrongAnswerCostsItsShareOfTheMaximumHpButNeverTheLastPoint) {
  const std::int32_t percent =
      CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1)->envent_answer_wrong_hp();
  ASSERT_EQ(percent, 30);
  struct Case {
    std::int64_t current, maximum, after;
  };
  // The cost is a percentage of the maximum, not of the current value: 30% of 200 is 60, so 150
  // becomes 90. Both 50 and 60 would fall to zero or below and are held at 1. The last case needs
  // 64-bit arithmetic throughout, including the product before the division.
  for (const Case c : {Case{150, 200, 90}, Case{100, 7, 98}, Case{50, 200, 1}, Case{60, 200, 1}, Case{1, 200, 1},
                       Case{4'000'000'000'000, 8'000'000'000'000, 1'600'000'000'000}}) {
    EXPECT_EQ(EventTables::WrongAnswerHp(c.current, c.maximum, percent), c.after) << c.current << " " << c.maximum;
  }
  // Half of 7 is 3.5 and the fraction of the cost is dropped, so 3 points go and 97 remain.
  EXPECT_EQ(EventTables::WrongAnswerHp(100, 7, 50), 97);

  // The pair the event offers for the question: the buff shown and the one for an ad.
  EXPECT_EQ(BuffTables::QuestionPairs(CfgMgr::GetTable<Config::buffs>(), {}, 1),
            (std::vector<BuffTables::BuffPair>{{1, 3}, {7, 8}}));
}

TEST_F(EventRules, AGuideLevelShowsItsTipsOfATypeAboveZeroAndTheSecondTakesASharedTask) {
  const auto table = CfgMgr::GetTable<Config::battle_guild_tips>();
  const auto tipsOf = [&](std::int32_t lv) { return EventTables::GuideTipsOf(CfgMgr::GetRecordByLv(table, lv).get()); };

  const auto one = tipsOf(1);
  // The assertion ends the test here if a tip is absent, before the optionals are dereferenced
  // below.
  ASSERT_TRUE(one.first && one.second);
  EXPECT_EQ(one.first->text, "tip_chick");
  EXPECT_EQ(one.first->label, "guide_chick");
  EXPECT_EQ(one.second->type, EventTables::kClearEnemies);
  // TipOf answers with the tip's position, 1 or 2, and with 0 for a task that neither tip has.
  EXPECT_EQ(one.TipOf(EventTables::kTakeChick), 1);
  EXPECT_EQ(one.TipOf(EventTables::kClearEnemies), 2);
  EXPECT_EQ(one.TipOf(7), 0);

  const auto two = tipsOf(2);  // type 0: no first tip
  EXPECT_FALSE(two.first);
  ASSERT_TRUE(two.second);
  EXPECT_EQ(two.second->label, "guide_clear2");
  EXPECT_EQ(two.TipOf(EventTables::kTakeChick), 0);

  // TipOf must prefer the second tip when both have the same task; a search that stopped at the
  // first match would return 1 here.
  const auto three = tipsOf(3);  // one task for both: the second tip takes it
  ASSERT_TRUE(three.first && three.second);
  EXPECT_EQ(three.TipOf(EventTables::kTakeChick), 2);
  EXPECT_EQ(three.second->label, "second");

  const auto four = tipsOf(4);  // types below 1
  EXPECT_FALSE(four.first || four.second);
  EXPECT_EQ(log->lines.size(), 0u);

  const auto five = tipsOf(5);  // no row: neither tip, and the store says so
  EXPECT_FALSE(five.first || five.second);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 5 = null"), 1u);
}

}  // namespace
}  // namespace XGame
