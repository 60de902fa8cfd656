// The geometry, id and time helpers: ids against a clock the test holds, in two time zones;
// the time texts against Python's datetime.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "shooter/battle/components/Common.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using namespace std::chrono;
using Clock = system_clock;

// The process's time zone while it lives (a POSIX TZ text, no time-zone files needed).
class TimeZone {
 public:
  // The zone is process-wide state, and tzset makes the C library take up the changed variable.
  // POSIX writes the offset with the sign turned round, so CST-8 lies eight hours east of
  // universal time.
  explicit TimeZone(const char* tz) {
    // The old value is copied into a string at once, since the setenv below may invalidate the
    // pointer getenv returned.
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // An empty saved text means the variable was unset or empty before, and in both cases it is
  // removed.
  ~TimeZone() {
    if (before_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", before_.c_str(), 1);
    }
    ::tzset();
  }

 private:
  std::string before_;
};

// Ids and times here depend on the member now, which stands still until a test changes it.
class CommonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Common::ResetForTesting();
    engine::Time::SetUtcClock([this] { return now; });
  }
  void TearDown() override {
    // The installed clock captures this fixture, so it is taken out before the fixture is
    // destroyed.
    engine::Time::SetUtcClock({});
    Common::ResetForTesting();
  }

  // 2019-01-01 00:00:01.234 UTC.
  Clock::time_point now = Clock::time_point(sys_days(year(2019) / 1 / 1)) + milliseconds(1234);
  engine::test::LogCapture log;
};

// The point is turned as an offset from the centre: (3,5,2) about (2,5,2) has offset (1,0,0), half
// a turn makes it (-1,0,0), and adding the centre gives (1,5,2). The tolerance is there because
// the sine and cosine of these angles are not exact in floating point.
TEST_F(CommonTest, RotateRoundTurnsZTowardX) {
  const struct {
    glm::vec3 p, centre, axis;
    float angle;
    glm::vec3 expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 90, {0, 0, -1}},
      {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 90, {1, 0, 0}},
      {{3, 5, 2}, {2, 5, 2}, {0, 2, 0}, 180, {1, 5, 2}},  // about a centre, the axis not of length 1
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90, {0, 1, 0}},
      {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, 45, {1, 2, 3}},   // no axis: no turn
  };
  for (const auto& c : cases) {
    const glm::vec3 got = Common::RotateRound(c.p, c.centre, c.axis, c.angle);
    EXPECT_NEAR(got.x, c.expected.x, 1e-5);
    EXPECT_NEAR(got.y, c.expected.y, 1e-5);
    EXPECT_NEAR(got.z, c.expected.z, 1e-5);
  }
}

TEST_F(CommonTest, PointDistanceLerpAndBits) {
  // The distance is an estimate without a square root: the larger difference plus 0.4142 times the
  // smaller, so 4 + 1.2426 = 5.2426, the same in both directions.
  EXPECT_FLOAT_EQ(Point(0, 0) - Point(3, 4), 4 + 0.4142f * 3);
  EXPECT_FLOAT_EQ(Point(3, 4) - Point(0, 0), 5.2426f);
  EXPECT_FLOAT_EQ(Point(-5, 0) - Point(5, 0), 10);
  // Results are cut toward zero, not rounded: 5.5 becomes 5 and -5.5 becomes -5.
  EXPECT_EQ(Point::Lerp({0, 0}, {10, -10}, 0.55f), Point(5, -5));
  EXPECT_EQ(Point::Lerp({100, 7}, {-100, 7}, 0.25f), Point(50, 7));
  // Far-apart coordinates saturate instead of overflowing.
  EXPECT_EQ(Point::Lerp({-2147483647, 0}, {2147483647, 0}, 2.0f).X, 2147483647);
  EXPECT_TRUE(Point(1, 2) == Point(1, 2));
  EXPECT_TRUE(Point(1, 2) != Point(2, 1));
  EXPECT_EQ(Common::Count1(0), 0);
  EXPECT_EQ(Common::Count1(255), 8);
  // The count is over 64 bits, so -1, with each bit set after widening, gives 64 and not 32.
  EXPECT_EQ(Common::Count1(-1), 64);
  EXPECT_EQ(Common::ID2String(-12), "-12");
}

// An id is the number of the current 100 ms slot times cnt, plus a counter within the slot. Getid,
// UniqueLong and UniqueString draw on the same counter.
TEST_F(CommonTest, IdsCountWithinTheirSlotAndWaitWhenItIsUsedUp) {
  TimeZone utc("UTC0");
  std::vector<milliseconds> waits;
  // The replaced sleep moves the held clock itself, so the wait ends in a new slot without real
  // time passing. It refers to a local list and must not be called after the test body.
  Common::sleep = [&](milliseconds wait) {
    waits.push_back(wait);
    now += wait;
  };
  const std::int64_t first = 12 * Common::cnt;  // 1234 ms / 100
  EXPECT_EQ(Common::Getid(), first);
  EXPECT_EQ(Common::Getid(), first + 1);
  for (std::int64_t i = 2; i < Common::cnt; ++i) ASSERT_EQ(Common::Getid(), first + i);
  EXPECT_TRUE(waits.empty());
  // The wait takes the clock from 1234 to 1334 ms, which is slot 13.
  EXPECT_EQ(Common::UniqueLong(), 13 * Common::cnt);  // waited 100 ms for the next slot
  EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(100)}));
  EXPECT_EQ(Common::UniqueString(), std::to_string(13 * Common::cnt + 1));

  // A clock stepped back continues the last slot.
  now -= seconds(5);
  // Slot 13 has already given out +0 and +1, so the next id is +2 although the clock now reads
  // before 2019. Six seconds on, the clock is at 2334 ms and counting starts afresh in slot 23.
  EXPECT_EQ(Common::Getid(), 13 * Common::cnt + 2);
  now += seconds(6);
  EXPECT_EQ(Common::Getid(), 23 * Common::cnt);
}

// The clock stands still, so all 8000 ids must fit into slot 12.
TEST_F(CommonTest, IdsFromSeveralThreadsNeverRepeat) {
  TimeZone utc("UTC0");
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<std::int64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread appends to its own list, and the outer vector already has its full size, so the
    // id counter is what the threads contend for.
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < kEach; ++i) ids[t].push_back(Common::Getid());
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::int64_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
  // With 8000 distinct values, this first and last value also prove that no number was skipped.
  EXPECT_EQ(*all.begin(), 12 * Common::cnt);
  EXPECT_EQ(*all.rbegin(), 12 * Common::cnt + kThreads * kEach - 1);
}

TEST_F(CommonTest, IdsCountLocalMillisecondsSince2019) {
  TimeZone east("CST-8");  // eight hours ahead of universal time
  const std::int64_t slot = (8LL * 3600 * 1000 + 1234) / 100;
  EXPECT_EQ(Common::Getid(), slot * Common::cnt);
  EXPECT_EQ(Common::TimeSince2019(), milliseconds(8LL * 3600 * 1000 + 1234));
  // The 234 ms are dropped on the way to seconds, so the way back lands 234 ms before now.
  EXPECT_EQ(Common::Time2Seconds(Moment(floor<milliseconds>(now))), 8 * 3600 + 1);
  EXPECT_EQ(Common::Seconds2Time(8 * 3600 + 1), Moment(floor<milliseconds>(now) - milliseconds(234)));
  // Second zero is local midnight, which in this zone comes eight hours before midnight in
  // universal time.
  EXPECT_EQ(Common::Seconds2Time(0), Moment(sys_days(year(2019) / 1 / 1)) - hours(8));
}

// The day is written without a leading zero, so texts have 13 or 14 characters: 5 January 2025 at
// midnight is 2025015000000, the 15th is 20250115000000. The reader has to allow for both lengths.
TEST_F(CommonTest, TimeTextsMatchPythonForEveryDayOfTheMonth) {
  // Every day 1 to 31 of January 2025 and of December 2024, at midnight and at 23:59:59,
  // as Python's datetime writes them in universal time.
  const std::string out = trevik::test::RunTool(
      {TREVIK_PYTHON, "-c",
       "from datetime import datetime, timezone\n"
       "for (y, m) in ((2025, 1), (2024, 12)):\n"
       "    for d in range(1, 32):\n"
       "        for (h, mi, s) in ((0, 0, 0), (23, 59, 59)):\n"
       "            t = datetime(y, m, d, h, mi, s, tzinfo=timezone.utc)\n"
       "            print(int(t.timestamp() * 1000), f'{t.year:04d}{t.month:02d}{t.day}{t:%H%M%S}')\n"},
      "");
  std::istringstream lines(out);
  long long ms = 0;
  std::string text;
  int count = 0;
  TimeZone east("CST-8");  // the texts are universal time whatever the device's zone
  while (lines >> ms >> text) {
    SCOPED_TRACE(text);
    const Moment moment{milliseconds(ms)};
    EXPECT_EQ(Common::Time2String(moment), text);
    EXPECT_EQ(Common::String2Time(text), moment);
    ++count;
  }
  // Two months of 31 days at two times each make 124 lines; without this check, empty tool output
  // would pass the loop unnoticed.
  EXPECT_EQ(count, 124);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

// Besides wrong lengths and stray characters, the list has texts of the right shape but impossible
// values: day 00, month 13, 31 February, hour 24. Each of the ten yields no value and logs one
// error.
TEST_F(CommonTest, TextsThatAreNoTimeAreRefused) {
  for (const char* bad : {"", "2025011", "202501320000000", "2025010250000", "20250100000000", "20251301000000",
                          "2025012400000x", "2025-1-1 0000", "20250231000000", "20250101240000"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Common::String2Time(bad));
  }
  EXPECT_EQ(log.Count(engine::LogType::Error), 10u);
}

}  // namespace
}  // namespace XGame
