// Seconds left and gone, and the countdown texts, against the engine's clock held still.
#include <gtest/gtest.h>

#include "shooter/config/config.pb.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame {
namespace {

using namespace std::chrono_literals;

// The fixture's `now` stands still until a test moves it, so a target built by In and the reading
// taken later by TimeHelper are measured from the same instant.
class TimeHelperTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // Each sentence puts the countdown in place of {0}. The table is written before StartStore,
    // because the store is built from what has been written by then.
    Table<Config::languages_English>(
        "records { key: \"active_reset\" value: \"Resets in {0}\" }"
        "records { key: \"active_quest_end\" value: \"Ends in {0}\" }"
        "records { key: \"shop_pack_time\" value: \"{0} left\" }"
        "records { key: \"time_out_tips\" value: \"Expires in {0}\" }");
    StartStore();
  }
  // The moment `ms` milliseconds from now.
  std::optional<Moment> In(std::int64_t ms) const {
    // The clock is cut to whole milliseconds before the offset is added, so the target carries no
    // finer fraction. A negative offset gives a moment already past.
    return std::chrono::floor<std::chrono::milliseconds>(now) + std::chrono::milliseconds(ms);
  }
};

TEST_F(TimeHelperTest, CountdownTexts) {
  struct Case {
    // Below zero the target has passed, and each text reads as it does for 0.
    std::int64_t secondsLeft;
    // From an hour on the seconds are dropped, so 3659 still reads 1h and 3660 reads 1h1m. From a
    // day on hours and minutes both stay, even a zero: 2d5h0m.
    const char* compact;
    const char* common;
    // A clock text of two digits each, with the days set in front only once there is a full one.
    const char* remaining;
    // Without days the hours run past 24: 90061 seconds are 25 hours, 1 minute and 1 second.
    const char* remainingNoDay;
    // Only the largest unit is shown, and it is cut, not rounded: 86399 seconds read 23h.
    const char* vip;
  };
  const Case cases[] = {
      {-5, "0s", "0s", "00:00:00", "00:00:00", "0s"},
      {0, "0s", "0s", "00:00:00", "00:00:00", "0s"},
      {59, "59s", "59s", "00:00:59", "00:00:59", "59s"},
      {125, "2m5s", "2m5s", "00:02:05", "00:02:05", "2m"},
      {3600, "1h", "1h", "01:00:00", "01:00:00", "1h"},
      {3659, "1h", "1h", "01:00:59", "01:00:59", "1h"},
      {3660, "1h1m", "1h1m", "01:01:00", "01:01:00", "1h"},
      {86399, "23h59m", "23h59m", "23:59:59", "23:59:59", "23h"},
      {90061, "1d1h1m", "1d 1h1m", "1d 01:01:01", "25:01:01", "1d"},
      {2 * 86400 + 5 * 3600, "2d5h0m", "2d 5h0m", "2d 05:00:00", "53:00:00", "2d"},
      {1000 * 3600, "41d16h0m", "41d 16h0m", "41d 16:00:00", "1000:00:00", "41d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    // Whole seconds go in, so the rounding up checked in the next test leaves the count as it is.
    const auto target = In(c.secondsLeft * 1000);
    EXPECT_EQ(TimeHelper::CompactTime(TimeHelper::GetNowTimeSpanSec(target)), c.compact);
    EXPECT_EQ(TimeHelper::GetActiveRefreshTime(target), "Resets in " + std::string(c.compact));
    EXPECT_EQ(TimeHelper::GetActiveQuestEndTime(target), "Ends in " + std::string(c.compact));
    EXPECT_EQ(TimeHelper::GetShopPackTime(target), std::string(c.compact) + " left");
    EXPECT_EQ(TimeHelper::GetCommonRemainingTime(target), c.common);
    EXPECT_EQ(TimeHelper::GetRemainingTime(target), c.remaining);
    EXPECT_EQ(TimeHelper::GetRemainingTime(target, true), c.remainingNoDay);
    EXPECT_EQ(TimeHelper::GetVipEndTime(target), "Expires in " + std::string(c.vip));
  }
}

TEST_F(TimeHelperTest, SecondsAreRoundedUpAndNeverNegative) {
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(In(1200)), 2);
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(In(1)), 1);
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(In(1000)), 1);
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(In(-1200)), 0);
  // Time gone is rounded up too: 1200 ms past counts as 2 seconds, and a moment still ahead counts
  // as 0.
  EXPECT_EQ(TimeHelper::GetGoneTimeSec(In(-1200)), 2);
  EXPECT_EQ(TimeHelper::GetGoneTimeSec(In(500)), 0);
  // A moment not set is never reached: as far off as an int tells, none gone since it; the
  // ends of the range saturate.
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(std::nullopt), INT_MAX);
  EXPECT_EQ(TimeHelper::GetGoneTimeSec(std::nullopt), 0);
  // The unset moment counts as INT_MAX seconds: 2147483647 is 24855 days of 86400 seconds plus
  // 11647, which is 3 hours, 14 minutes and 7 seconds.
  EXPECT_EQ(TimeHelper::GetRemainingTime(std::nullopt), "24855d 03:14:07");
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(Moment::max()), INT_MAX);
  EXPECT_EQ(TimeHelper::GetGoneTimeSec(Moment::min()), INT_MAX);
  // An offset this large must end far ahead; a sum that wrapped would land in the past and give 0.
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(ServerTime::FromNow(INT64_MAX)), INT_MAX);
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(ServerTime::FromNow(ServerTime::kNeverSet)), INT_MAX);
  // The one reading of a due time: set and come.
  const struct {
    std::optional<Moment> at;
    bool reached;
  } moments[] = {{In(-1), true}, {In(0), true}, {In(1), false}, {std::nullopt, false},
                 {ServerTime::FromNow(ServerTime::kNeverSet), false}, {Moment::min(), true}};
  // A due time counts as reached at the very instant, so In(0) is true while one millisecond more
  // is not.
  for (const auto& m : moments) EXPECT_EQ(ServerTime::Reached(m.at), m.reached);
  // The clock moves on: the same target shows less.
  const auto target = In(10'000);
  // Of the 10000 ms, 5500 are left after this step, and they round up to 6 seconds.
  now += 4500ms;
  EXPECT_EQ(TimeHelper::GetNowTimeSpanSec(target), 6);
}

TEST_F(TimeHelperTest, DurationTexts) {
  // Zero units at the end are dropped but those in between stay: 90000 reads 1d1h, while 86405
  // reads 1d0h0m5s.
  const std::pair<int, const char*> working[] = {
      {0, "0s"},       {59, "59s"},        {60, "1m"},         {61, "1m1s"},        {120, "2m"},
      {3600, "1h"},    {3660, "1h1m"},     {3661, "1h1m1s"},   {7205, "2h0m5s"},    {86400, "1d"},
      {90000, "1d1h"}, {90060, "1d1h1m"},  {90061, "1d1h1m1s"}, {86405, "1d0h0m5s"}, {86460, "1d0h1m"},
  };
  for (const auto& [seconds, text] : working) EXPECT_EQ(TimeHelper::GetWorkingNeedTime(seconds), text) << seconds;
  const std::pair<int, const char*> gone[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {90061, "25:01:01"}};
  for (const auto& [seconds, text] : gone) EXPECT_EQ(TimeHelper::GetGoneTime(seconds), text) << seconds;
}

TEST_F(TimeHelperTest, SentencesFollowTheCurrentLanguage) {
  Table<Config::languages_Indonesian>("records { key: \"active_reset\" value: \"Atur ulang {0}\" }");
  // SetUp has already started a store, so it is reset and started again to take in the Indonesian
  // table.
  CfgMgr::ResetForTesting();
  StartStore();
  GameData::Language().languageName = "Indonesian";
  EXPECT_EQ(TimeHelper::GetActiveRefreshTime(In(125'000)), "Atur ulang 2m5s");
  // A key the language's table lacks shows the key.
  EXPECT_EQ(TimeHelper::GetShopPackTime(In(125'000)), "shop_pack_time");
}

}  // namespace
}  // namespace XGame
