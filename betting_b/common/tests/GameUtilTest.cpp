/*
 * Checks the small helpers shared by the games: amount and countdown texts, clock, credential
 * masking, log lines, random numbers and the logger. Tests that need per-game state make a game
 * type of their own through test::Fresh and __COUNTER__, so a locale table, seed or logger option
 * set in one test stays out of the next. Log output is read back from a LogCapture, whose lines
 * add up over a test. Two tests take their larger sets of cases from tables that ReadTable loads.
 */
#include "betting_b/common/GameUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/TextCoding.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/Time.h"
#include "engine/core/TestSupport.h"

namespace betting_b {
namespace {

// The rows of a tab-separated table of tests/data (made by make_text_tables.py).
std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  // A table that cannot be opened gives no rows and no error. The callers therefore assert a row
  // count first, or their loops would pass without checking a single case.
  std::ifstream in(std::string(TREVIK_FAMB_TEST_DATA) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    // std::getline reports no cell after a trailing tab, so a row with an empty last cell comes
    // out one short and fails the callers' size check.
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The first text keeps every digit, while the second cuts to one decimal and does not round:
// 999999 gives "999.9K", not "1000.0K". The decimals go only when the unit divides the value
// exactly, so 1000 is "1K" in both but 1005 is "1.0K" in the second.
TEST(TextUtil, ShortAmounts) {
  struct Case {
    std::int64_t value;
    const char* myBet;
    const char* totalBet;
  } cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1K", "1K"},
      {1005, "1.005K", "1.0K"},
      {1050, "1.05K", "1.0K"},
      {1500, "1.5K", "1.5K"},
      {12000, "12K", "12K"},
      {999999, "999.999K", "999.9K"},
      {1000000, "1M", "1M"},
      {1234567, "1.234567M", "1.2M"},
      {2000000, "2M", "2M"},
      {1000000001, "1000.000001M", "1000.0M"},  // no unit above M
      {-1500, "-1.5K", "-1.5K"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextUtil::getMyBetStr(c.value), c.myBet) << c.value;
    EXPECT_EQ(TextUtil::getTotalBetStr(c.value), c.totalBet) << c.value;
  }
}

TEST(TextUtil, RewardTextsMatchPythonsGrouping) {
  const auto rows = ReadTable("reward_texts.tsv");
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    // An ASSERT leaves the test here, before a short row would be indexed past its end.
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(TextUtil::getMyRewardStr(std::stoll(row[0])), row[1]);
  }
}

TEST(TextUtil, RankCountdownOfTheCarnivalEdition) {
  using Game = test::Fresh<__COUNTER__, CarnivalGame>;
  engine::test::LogCapture quiet;
  ContextOf<Game>().locale().init(
      DynValue::Parse(R"({"carnival_rank_time":"ends in %c","carnival_rank_endtime":"{1}d {2}"})"));
  using Util = RankTextUtilOf<Game>;
  // 3661 is 1 h, 1 min and 1 s. 90061 is 86400 more, so the day count appears with the same clock
  // and the other text is used. A negative time counts as zero.
  EXPECT_EQ(Util::getShortExistTimeStr(3661), "ends in 01:01:01");
  EXPECT_EQ(Util::getShortExistTimeStr(90061), "1d 01:01:01");
  EXPECT_EQ(Util::getShortExistTimeStr(36000), "ends in 10:00:00");
  EXPECT_EQ(Util::getShortExistTimeStr(-5), "ends in 00:00:00");

  // The split into days and a clock, against datetime.timedelta.
  const auto rows = ReadTable("countdown.tsv");
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const std::string expected = row[1] == "0" ? "ends in " + row[2] : row[1] + "d " + row[2];
    EXPECT_EQ(Util::getShortExistTimeStr(std::stoll(row[0])), expected) << row[0];
  }
}

TEST(GameUtil, SecondsLeftAndTheClock) {
  using Util = qel::greedy::utils::GameUtil;
  // Milliseconds are cut towards zero, not rounded down: -1500 gives "-1", and -999 gives "0"
  // without a sign.
  const std::pair<std::int64_t, const char*> cases[] = {
      {2999, "2"}, {999, "0"}, {0, "0"}, {-1500, "-1"}, {-999, "0"}, {86400000, "86400"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(Util::timeLeftToTimeFormat(ms), text) << ms;

  engine::Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123)); });
  EXPECT_EQ(Util::getTimer(), 1700000000123);
  // The clock is shared by the whole process, so the fixed one has to be taken out again for later
  // tests. The check above is an EXPECT, so this line is reached even when it fails.
  engine::Time::SetUtcClock({});
}

TEST(GameUtil, CredentialsAreMaskedAtAnyDepth) {
  // Under "code" a text is masked but a number stays, which keeps status codes such as 200
  // readable in the log. An object under "authCode" is replaced as a whole.
  const Value message = Value::parse(
      R"({"a":[{"token":"t1","code":"c1"},{"code":7}],"authCode":{"x":1},"b":{"c":{"refresh_token":"r","n":[1]}}})");
  EXPECT_EQ(MaskedLogText(message),
            R"({"a":[{"token":"***","code":"***"},{"code":7}],"authCode":"***","b":{"c":{"refresh_token":"***","n":[1]}}})");
  EXPECT_EQ(MaskedLogText(Value::parse(R"({"code":200,"list":[]})")), R"({"code":200,"list":[]})");
  // A credential under 100000 arrays: the walks keep their own stack, not the thread's.
  Value deep = {{"token", "deep-secret"}};
  for (int i = 0; i < 100000; ++i) {
    Value outer = Value::array();
    // Moving hands the nest on without copying it; a copy at each step would go through all the
    // levels built so far.
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  const Value masked = MaskCredentials(deep);
  const Value* inner = &masked;
  while (inner->is_array() && inner->size() == 1) inner = &inner->front();
  EXPECT_EQ(*inner, Value({{"token", "***"}}));
}

TEST(GameUtil, LogWritesTheGameTagAndMasksCredentials) {
  engine::test::LogCapture log;
  qel::greedy::utils::GameUtil::Log(nullptr);
  lu::casino::greedy::utils::GameUtil::Log(nullptr);
  qel::horse::utils::GameUtil::Log(nullptr);
  qel::phoenix::utils::GameUtil::Log(nullptr);
  qel::greedy::utils::GameUtil::Log(DynValue::Parse(R"({"code":"s3cret","phase":2})"));
  qel::greedy::utils::GameUtil::Log(2.5);
  // This must stop the test on a wrong count, because the loop below runs over the captured lines
  // and indexes the six expected texts with them.
  ASSERT_EQ(log.lines.size(), 6u);
  const char* expected[] = {"[qel.greedy] ", "[lu.casino.greedy] ", "[qel.horse] ", "[qel.phoenix] ",
                            R"([qel.greedy] {"code":"***","phase":2})", "[qel.greedy] 2.5"};
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    EXPECT_EQ(log.lines[i].text, expected[i]);
    EXPECT_EQ(log.lines[i].type, engine::LogType::Log);
  }
  EXPECT_EQ(qel::horse::utils::GameUtil::gameName(), "[qel.horse] ");

  // The phoenix copy's own two.
  using Slot = qel::phoenix::utils::GameUtil;
  EXPECT_TRUE(Slot::isEmptyStr(std::nullopt));
  EXPECT_TRUE(Slot::isEmptyStr(""));
  EXPECT_FALSE(Slot::isEmptyStr(" "));
  // Each item is followed by three blanks and null is empty text, hence six blanks between "spin"
  // and "3". The line ends in a fixed word and carries no game tag.
  Slot::Log2({"spin", nullptr, 3});
  EXPECT_EQ(log.lines.back().text, "spin      3   phonix");
}

TEST(GameRandom, EachContextReplaysItsSeededSequence) {
  GameContext& greedy = ContextOf<test::Fresh<__COUNTER__, GreedyGame>>();
  GameContext& horse = ContextOf<test::Fresh<__COUNTER__, HorseGame>>();
  EXPECT_NE(greedy.randomSeed(), horse.randomSeed());  // fresh contexts draw fresh seeds

  const auto draw = [](GameContext& context) {
    std::vector<double> values;
    // Integer and float draws alternate, so even positions of the result hold integers and odd
    // ones floats. The bounds loop further down relies on this by stepping in twos.
    for (int i = 0; i < 400; ++i) {
      values.push_back(context.random().Range(3, 9));
      values.push_back(context.random().Range(0.5f, 1.5f));
    }
    return values;
  };
  greedy.seedRandom(20240501);
  const std::vector<double> first = draw(greedy);
  horse.seedRandom(20240501);
  horse.random().Range(0, 2);  // another context's draws leave this one alone
  greedy.seedRandom(20240501);
  EXPECT_EQ(draw(greedy), first);
  EXPECT_EQ(greedy.randomSeed(), 20240501u);

  // Both ends of the integer range, 3 and 8, must turn up among 400 draws from six values. The
  // seed is fixed, so the outcome does not vary from run to run.
  bool sawLow = false, sawHigh = false;
  for (std::size_t i = 0; i < first.size(); i += 2) {
    EXPECT_GE(first[i], 3);
    EXPECT_LT(first[i], 9);  // the upper bound of the integer form is never drawn
    sawLow |= first[i] == 3;
    sawHigh |= first[i] == 8;
    EXPECT_GE(first[i + 1], 0.5);
    EXPECT_LE(first[i + 1], 1.5);
  }
  EXPECT_TRUE(sawLow && sawHigh);
}

TEST(Logger, WritesOnlyWhatItsOptionEnables) {
  using Game = test::Fresh<__COUNTER__, HorseGame>;
  using Log = LoggerOf<Game>;
  engine::test::LogCapture log;
  const auto writeAll = [] {
    Log::debug("d1");
    Log::debug("d2 {0}", "x");
    Log::info("i1");
    Log::info("i2 {0}", "y");
  };
  writeAll();  // the default option: nothing
  EXPECT_TRUE(log.lines.empty());

  // With debugLog off, only the info call with an argument writes. The plain info call is held
  // back together with both debug calls.
  Log::init({.enable = true, .debugLog = false, .logTag = "[sdk]"});
  writeAll();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "[qel.horse] [sdk] i2 y");

  Log::init({.enable = true, .debugLog = true, .logTag = ""});
  writeAll();
  // One line from before plus all four calls. An empty logTag still leaves its separating blank,
  // so two blanks follow the game tag.
  ASSERT_EQ(log.lines.size(), 5u);
  EXPECT_EQ(log.lines[1].text, "[qel.horse]  d1");
  EXPECT_EQ(log.lines[2].text, "[qel.horse]  d2 x");
  EXPECT_EQ(log.lines[4].text, "[qel.horse]  i2 y");

  // enable outranks debugLog: the count stays at 5.
  Log::init({.enable = false, .debugLog = true, .logTag = "[off]"});
  writeAll();
  EXPECT_EQ(log.lines.size(), 5u);
}

}  // namespace
}  // namespace betting_b
