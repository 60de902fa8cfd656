// The round data, the profile record and the local configuration on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/greedy/Greedy.h"
#include "engine/core/TestSupport.h"

namespace betting_b::greedy {
namespace {

using betting_b::test::Fresh;

// Feeds parsed JSON straight into the data classes and reads the fields back, with no server and
// no frames running. The round data and the configuration live in one instance per game type,
// reached through Ins(), so the tests that touch them take a Fresh<__COUNTER__> tag and start from
// untouched state. Input that is turned down shows in a callback, a log line or an exception, and
// the tests check beside it that the earlier value stayed.
TEST(UserProfileTest, FromJsonConvertsByFieldKindAndSkipsWhatDoesNotConvert) {
  const UserProfile p = UserProfile::FromJson(
      DynValue::Parse(R"({"uid": 7, "diamond": 1200, "gender": 1, "taskStatus": true, "x": 1})"));
  EXPECT_EQ(p.uid, std::optional<std::string>("7"));
  EXPECT_EQ(p.diamond, 1200);
  EXPECT_EQ(p.gender, 1);
  // The input says taskStatus true and the field still reads false: parsing a profile does not
  // fill it.
  EXPECT_FALSE(p.taskStatus);

  std::vector<std::string> skipped;
  const UserProfile q = UserProfile::FromJson(
      DynValue::Parse(R"({"grade": 2.9, "coin": "12", "diamond": 1.5, "username": true, "expires_in": null, "loginTime": 5})"),
      [&](const std::string& key, const std::string&) { skipped.push_back(key); });
  // The kind of field decides what a fraction does: 2.9 is cut to 2 for grade, while 1.5 is
  // refused for diamond, which keeps its 0.
  EXPECT_EQ(q.grade, 2);
  EXPECT_EQ(q.coin, 12);
  EXPECT_EQ(q.diamond, 0);
  EXPECT_EQ(q.loginTime, 5);
  EXPECT_FALSE(q.username.has_value());
  // Only keys that failed to convert are reported, in the order the input names them. A null
  // counts as a failure here, not as an absent key.
  EXPECT_EQ(skipped, (std::vector<std::string>{"diamond", "username", "expires_in"}));
}

TEST(DataTest, InitialValues) {
  Data& data = DataOf<Fresh<__COUNTER__>>::Ins();
  EXPECT_EQ(data.phase, -1);
  EXPECT_EQ(data.bet, 200);
  EXPECT_TRUE(data.history.empty());
  EXPECT_EQ(data.sysBanker.Write(), R"({"name":"系統莊家","bet":100000})");
  ASSERT_EQ(data.phaseData.Size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(data.phaseData.KeyAt(i), std::to_string(i));
    EXPECT_EQ(data.phaseData.At(i).Write(), "{}");
  }
  EXPECT_EQ(data.totalHistoryCount, 12);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_EQ((DataOf<Fresh<__COUNTER__, CarnivalGame>>::Ins().totalHistoryCount), 6);
}

TEST(DataTest, GateAnswerSetsTheConnectorAndABadPortIsLeftAlone) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  Data& data = DataOf<C>::Ins();
  engine::test::LogCapture log;
  // Both values change type on the way in: the port comes as text and is kept as a number, the rid
  // the other way round.
  data.handle(nullptr, DynValue::Parse(R"({"code":200,"host":"//h:1/c","port":"3014","rid":12})"), Data::kGateRoute);
  EXPECT_EQ(data.host, "//h:1/c");
  EXPECT_EQ(data.port, 3014);
  EXPECT_EQ(data.rid, "12");
  // Host and rid are replaced even when the answer lacks them, but a port that is no number leaves
  // 3014 standing.
  data.handle(nullptr, DynValue::Parse(R"({"port":"x"})"), Data::kGateRoute);
  EXPECT_EQ(data.host, "");  // no connector named: none kept from before
  EXPECT_EQ(data.rid, "");
  EXPECT_EQ(data.port, 3014);
  EXPECT_EQ(log.CountContaining("refused the answer of gate.gateHandler.queryEntry"), 1u);
  // An error or another route: nothing but C's "data:" line.
  data.handle(DynValue::Parse(R"({"code":500})"), DynValue::Parse(R"({"port":1})"), Data::kGateRoute);
  // The route alone keeps this port out. The record is still logged, with its token masked.
  data.handle(nullptr, DynValue::Parse(R"({"port":1,"userToken":"secret"})"), "onPhaseChange");
  EXPECT_EQ(data.port, 3014);
  EXPECT_TRUE(log.Contains(R"(data:{"port":1,"userToken":"***"})"));
  EXPECT_FALSE(log.Contains("secret"));
}

TEST(DataTest, UserRecordsMakeTheProfileOnceThenOnlyTheSameUidChangesTheBalance) {
  using G = Fresh<__COUNTER__>;
  Data& data = DataOf<G>::Ins();
  engine::test::LogCapture log;
  data.updateUserProfile(DynValue::Parse(R"({"uid":"u-1","diamond":900,"access_token":"tok-1"})"));
  ASSERT_TRUE(data.userProfile);
  EXPECT_TRUE(log.Contains("init profile : 900"));
  // Another uid is ignored, and so is the right uid with a balance that is not a number. A record
  // with no uid at all counts as the same user, which is how 950 gets in below.
  data.updateUserProfile(DynValue::Parse(R"({"uid":"u-2","diamond":1})"));
  EXPECT_EQ(data.userProfile->diamond, 900);
  data.updateUserProfile(DynValue::Parse(R"({"uid":"u-1","diamond":"many"})"));
  EXPECT_EQ(data.userProfile->diamond, 900);
  data.updateUserProfile(DynValue::Parse(R"({"diamond":950})"));
  EXPECT_EQ(data.userProfile->diamond, 950);
  EXPECT_TRUE(log.Contains(R"("access_token":"***")"));
  EXPECT_FALSE(log.Contains("tok-1"));
}

TEST(DataTest, UpdateHistoryKeepsTheNewestResultsFirst) {
  struct Case {
    bool carnival;
    std::size_t kept;
  };
  for (const Case c : {Case{false, 12}, Case{true, 6}}) {
    // Each branch names one game type, so a second case of the same edition would find the history
    // of the first.
    Data& data = c.carnival ? DataOf<Fresh<__COUNTER__, CarnivalGame>>::Ins() : DataOf<Fresh<__COUNTER__>>::Ins();
    data.updatePhase(2, 1);
    // Thirteen results overflow both limits, 12 and 6. Positions run through i % 8 + 1, so the
    // last two are 5 and then 6.
    for (int i = 1; i <= 13; ++i) {
      data.setPhaseEntry(2, DynValue::Parse("{\"pos\":" + std::to_string(i % 8 + 1) + "}"));
      data.updateHistory();
    }
    ASSERT_EQ(data.history.size(), c.kept);
    EXPECT_EQ(data.history[0], 13 % 8 + 1);
    EXPECT_EQ(data.history[1], 12 % 8 + 1);
    // Position 0 is not recorded: the length and the newest entry both stay as they were.
    data.setPhaseEntry(2, DynValue::Parse(R"({"pos":0})"));
    data.updateHistory();
    EXPECT_EQ(data.history.size(), c.kept);
    EXPECT_EQ(data.history[0], 13 % 8 + 1);
  }
}

TEST(LocalConfigModelTest, ChipsByEditionAndTheLoginData) {
  using G = Fresh<__COUNTER__>;
  using C = Fresh<__COUNTER__, CarnivalGame>;
  LocalConfigModel& g = LocalConfigModelOf<G>::Ins();
  EXPECT_EQ(g.getBets(), (std::vector<std::int64_t>{50, 200, 1000, 10000, 100000, 1000000}));
  EXPECT_EQ(LocalConfigModelOf<C>::Ins().getBets(), (std::vector<std::int64_t>{1, 10, 50, 200, 1000}));
  std::vector<std::int64_t> first = g.getBets();
  first[0] = 7;
  EXPECT_EQ(g.getBets()[0], 50);  // a list of its own each time
  EXPECT_THROW(g.getMultisConf(1), std::out_of_range);  // before the login data
  // Cells count from 1: cell 1 reads the first multiplier, 5, cell 8 the last, 45, and cell 9
  // throws.
  DataOf<G>::Ins().multis = std::vector<std::int32_t>{5, 6, 7, 8, 10, 15, 25, 45};
  DataOf<G>::Ins().betMax = 99000;
  EXPECT_EQ(g.getMultisConf(1), 5);
  EXPECT_EQ(g.getMultisConf(8), 45);
  EXPECT_THROW(g.getMultisConf(9), std::out_of_range);
  EXPECT_EQ(g.getMaxBet(), 99000);
  EXPECT_EQ(g.getBetTime(), 20);
  EXPECT_EQ(g.getGameTime(), 20);
  EXPECT_EQ(g.getRewardTime(), 6);
}

TEST(VersionCheckTest, PartsCompareAsNumbersUpToTheShorterLength) {
  struct Case {
    std::optional<std::string> minimum;
    const char* code;
    bool passes;
  };
  // In the first row 10 beats 8 as a number, though "1.0.10" sorts before "1.0.8" as text. "1.0.5"
  // passes against "1.0" because only the first two parts are compared. No minimum lets every
  // version pass.
  const Case cases[] = {
      {"1.0.10", "1.0.8", false}, {"1.0.8", "1.0.8", true}, {"0.9.99", "1.0.8", true},
      {"1.0.5", "1.0", true},     {std::nullopt, "0.0.1", true}, {"", "0.0.1", true},
      {"2", "1.9.9", false},      {"1.1", "1.0.99", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModuleMain::VersionPasses(c.minimum, c.code), c.passes) << c.minimum.value_or("(none)") << " vs " << c.code;
  std::vector<std::string> bad;
  // The callback gets the unreadable part alone, not the whole version. Both results match a
  // comparison that passes over that part: 1 against 0 refuses, 1 against 2 passes.
  EXPECT_FALSE(ModuleMain::VersionPasses("1.x.1", "1.0.0", [&](const std::string& p) { bad.push_back(p); }));
  EXPECT_TRUE(ModuleMain::VersionPasses("1.0.1", "1.beta.2", [&](const std::string& p) { bad.push_back(p); }));
  EXPECT_EQ(bad, (std::vector<std::string>{"x", "beta"}));
}

}  // namespace
}  // namespace betting_b::greedy
