// The round data, the local configuration, the race model and the movers on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/horse/Horse.h"
#include "engine/core/TestSupport.h"

namespace betting_b::horse {
namespace {

using betting_b::test::Fresh;
// Each test passes __COUNTER__ as N and so gets a game type of its own, and with it its own DataOf
// and LocalConfigModelOf instances. With a shared type, the round left by one test would reach the
// next, and the tests that look at initial values would fail.
template <int N>
using H = Fresh<N, HorseGame>;

// A login answer with every member the race relies on; `room` is merged into its "roomInfo".
DynValue LoginAnswer(const std::string& room = "{}") {
  DynValue answer = DynValue::Parse(R"({
    "code": 200, "user": {"uid": "u-1", "diamond": 700},
    "roomInfo": {"status": 1, "nextts": 1700000000000, "historyUnit": [{"index": 2, "score": 150}],
                 "bet": {"2": {"my": 200, "total": 600}},
                 "phaseData": {"topRewardPlayers": [{"uid": "u-9", "rewardCoin": 900}], "otherReward": 40}},
    "rewardDiamond": 90, "minForceUpdateVersion": "1.0.0", "betMax": 1000,
    "hrScore": [{"scoreMin": 0, "scoreMax": 99, "multi": 5.5}, {"scoreMin": 100, "scoreMax": 199, "multi": 3}],
    "taskCount": 2, "taskStatus": true, "taskUrl": "https://t", "ruleUrl": "https://r"})");
  // The merge goes one level deep: a member named in `room` replaces the default one whole. A
  // `room` of {"phaseData": {}} therefore also drops the default winners and the "otherReward" of
  // 40, while "bet" and the rest stay.
  const DynValue extra = DynValue::Parse(room);
  for (std::size_t i = 0; i < extra.Size(); ++i) answer.Get("roomInfo").Set(extra.KeyAt(i), extra.At(i));
  return answer;
}

// Signed in: the profile made from the "user" record, then the answer handled.
template <class Game>
Data& SignedIn(const DynValue& answer = LoginAnswer()) {
  Data& data = DataOf<Game>::Ins();
  // "taskCount" and "taskStatus" stand at the top level of the answer, not in its "user" record,
  // yet they end up on the profile. The profile is therefore made first.
  data.updateUserProfile(answer.Get("user"));
  data.handle(nullptr, answer, Data::kLoginRoute);
  return data;
}

TEST(HorseDataTest, InitialValuesAndPlaceholderPhases) {
  // No sign-in here: these are the values before any answer has arrived.
  Data& data = DataOf<H<__COUNTER__>>::Ins();
  EXPECT_EQ(Data::totalHistoryCount, 12);
  EXPECT_EQ(data.bet, 200);
  EXPECT_EQ(data.phase, -1);
  EXPECT_EQ(data.bets.Write(), "{}");
  EXPECT_TRUE(data.hrScore.IsNull());
  // The table is compared as written text, so the order of the members counts as well as their
  // values.
  EXPECT_EQ(data.phaseData.Write(),
            R"({"0":{},"1":{"status":1,"nextts":1490771782554},)"
            R"("2":{"status":2,"unit":"unit008","place":12,"quality":3,"nextts":1490771782554},)"
            R"("3":{"status":3,"nextts":1490771782554,"my":{"reward":1000,"unit":"unit001","place":1,"quality":1},)"
            R"("maxRewardUsers":[{"uid":5010499,"username":"player1","avatar":"avatar1","reward":100000},)"
            R"({"uid":5010499,"username":"player2","avatar":"avatar2","reward":100000}]}})");
  // At(2) goes by position and phaseEntry(2) by phase. Both must reach the same record, which
  // holds as long as the keys run from "0" upwards without a gap.
  EXPECT_TRUE(data.phaseData.At(2).SameAs(data.phaseEntry(2)));
}

TEST(HorseDataTest, LoginAnswerFillsTheRoundAndTheGamePhaseKeepsTheTopWinners) {
  using G = H<__COUNTER__>;
  // The capture has to start before the sign-in, because the lines checked below are logged while
  // the answer is handled.
  engine::test::LogCapture log;
  Data& data = SignedIn<G>();
  EXPECT_EQ(data.phase, 1);
  EXPECT_EQ(data.phaseNextTS, 1700000000000);
  EXPECT_EQ(data.userProfile->diamond, 700);
  EXPECT_EQ(data.userProfile->taskCount, 2);
  EXPECT_TRUE(data.userProfile->taskStatus);
  EXPECT_EQ(data.topRewardPlayers.Write(), R"([{"uid":"u-9","rewardCoin":900}])");
  EXPECT_EQ(data.otherReward, 40);
  EXPECT_EQ(data.lastReward, 90);
  EXPECT_EQ(data.betMax, 1000);
  EXPECT_EQ(data.hrScore.Size(), 2u);
  EXPECT_EQ(data.bets.Write(), R"({"2":{"my":200,"total":600}})");
  ASSERT_EQ(data.history.size(), 1u);
  EXPECT_EQ(data.history[0].Write(), R"({"index":2,"score":150})");
  // The answer has no "rankingUrl": the member stays without a value and is logged as null, while
  // "ruleUrl" is filled.
  EXPECT_EQ(data.rankingUrl, std::nullopt);
  EXPECT_EQ(data.ruleUrl, std::optional<std::string>("https://r"));
  for (const char* line : {"self.phase : 1", "Data.Ins.topRewardPlayers : 1", "config data betMax : 1000",
                           "config data hrScore count : 2", "config data rankingUrl : null", "taskCount : 2",
                           "taskStatus : True", "update profile : 700"})
    EXPECT_TRUE(log.Contains(line)) << line;

  // The game phase: its data under "2", the winners and the other players' reward stay.
  data.handle(nullptr,
              LoginAnswer(R"({"status": 2, "phaseData": {"startTime": 5, "otherReward": 1, "topRewardPlayers": []}})"),
              Data::kSyncRoute);
  EXPECT_EQ(data.phaseEntry(2).Get("startTime").AsInt32(), 5);
  // The answer carried an empty winners list and an "otherReward" of 1. Neither is taken in phase
  // 2, so the one winner and the 40 of the login remain.
  EXPECT_EQ(data.topRewardPlayers.Size(), 1u);
  EXPECT_EQ(data.otherReward, 40);
  // A phase without data gets an empty record; a reward phase without "otherReward" sets 0.
  data.handle(nullptr, LoginAnswer(R"({"status": 3, "phaseData": {}})"), Data::kSyncRoute);
  EXPECT_EQ(data.otherReward, 0);
  EXPECT_EQ(data.topRewardPlayers.Size(), 0u);
  // Only "phaseData" is removed. The status is still the default 1, so the empty record is stored
  // under phase 1.
  data.handle(nullptr, [] { DynValue a = LoginAnswer(); a.Get("roomInfo").Remove("phaseData"); return a; }(),
              Data::kSyncRoute);
  EXPECT_EQ(data.phaseEntry(1).Write(), "{}");
}

// The history of a login answer keeps the row limit, with one warning.
TEST(HorseDataTest, TheHistoryOfAnAnswerKeepsTheRowLimit) {
  using G = H<__COUNTER__>;
  std::string units = "[";
  // The comma goes before every entry but the first, which keeps the built text valid JSON.
  for (int i = 0; i < 5000; ++i) units += std::string(i ? "," : "") + R"({"index": 2, "score": 150})";
  engine::test::LogCapture log;
  Data& data = SignedIn<G>(LoginAnswer(R"({"historyUnit": )" + units + "]}"));
  EXPECT_EQ(data.history.size(), engine::RowLimit::kListRows);
  EXPECT_TRUE(log.Contains("the history: 5000 entries, the first 100 shown"));
}

TEST(HorseDataTest, AnAnswerLackingWhatTheGameReliesOnIsRefusedWhole) {
  using G = H<__COUNTER__>;
  Data& data = SignedIn<G>();
  engine::test::LogCapture log;
  struct Case {
    const char* member;
    bool inRoom;
    const char* value;  // null: removed
  };
  // A null value removes the member, any other text replaces it with something of the wrong type
  // or, for status 7, out of range. "phaseData" is only tried with a wrong type, because an answer
  // without it is accepted.
  const Case cases[] = {{"betMax", false, nullptr},     {"hrScore", false, nullptr},    {"hrScore", false, "{}"},
                        {"taskCount", false, nullptr},  {"taskStatus", false, "1"},     {"status", true, nullptr},
                        {"status", true, "7"},          {"nextts", true, nullptr},      {"historyUnit", true, nullptr},
                        {"phaseData", true, "[]"},      {"bet", true, "5"}};
  for (const Case& c : cases) {
    // Status 3 and betMax 5 differ from the signed-in 1 and 1000, so an answer applied in part
    // before its refusal would show in the checks below.
    DynValue answer = LoginAnswer(R"({"status": 3})");
    answer.Set("betMax", DynValue(5));
    // `target` refers to the same object as the answer, so a change made through it reaches the
    // answer that is handled.
    DynValue target = c.inRoom ? answer.Get("roomInfo") : answer;
    if (c.value) target.Set(c.member, DynValue::Parse(c.value));
    else target.Remove(c.member);
    // The log keeps the lines of earlier cases, so each case checks for exactly one more refusal
    // rather than for the presence of one.
    const std::size_t before = log.CountContaining("refused the answer of connector.entryHandler.syncData");
    data.handle(nullptr, answer, Data::kSyncRoute);
    EXPECT_EQ(log.CountContaining("refused the answer of connector.entryHandler.syncData"), before + 1) << c.member;
    EXPECT_EQ(data.phase, 1) << c.member;
    EXPECT_EQ(data.betMax, 1000) << c.member;
  }
  // An error answer changes nothing, a gate answer only the connector.
  data.handle(DynValue::Parse(R"({"code":500})"), LoginAnswer(R"({"status": 3})"), Data::kLoginRoute);
  EXPECT_EQ(data.phase, 1);
  // The members demanded of a sync answer are missing here and the answer is still taken: what is
  // required depends on the route.
  data.handle(nullptr, DynValue::Parse(R"({"code":200,"host":"//h:1/c"})"), Data::kGateRoute);
  EXPECT_EQ(data.host, "//h:1/c");
  data.handle(nullptr, DynValue::Parse(R"({"code":200})"), Data::kGateRoute);
  EXPECT_EQ(data.host, "");
}

TEST(HorseDataTest, PhaseUpdatesEmptyTheBetsAfterTheRewardPhaseAndTheHistoryKeepsTwelve) {
  using G = H<__COUNTER__>;
  Data& data = SignedIn<G>();
  // What empties the bets is the phase being left, not the one entered. The login left phase 1, so
  // this call only brings the data into the reward phase; the next two calls leave phase 3 and
  // clear the table.
  data.updatePhase(3, 10);
  data.bets.Set("1", DynValue::Parse(R"({"my":1,"total":2})"));
  data.updatePhase(3, 11);  // the reward phase again: a new round all the same
  EXPECT_EQ(data.bets.Write(), "{}");
  data.bets.Set("1", DynValue::Parse(R"({"my":1,"total":2})"));
  data.updatePhase(1, 12);
  EXPECT_EQ(data.bets.Write(), "{}");
  data.bets.Set("1", DynValue::Parse(R"({"my":1,"total":2})"));
  // Phase 1 is left here, so the stakes survive into the race.
  data.updatePhase(2, 13);
  EXPECT_EQ(data.bets.Size(), 1u);

  // The login's history keeps the server's length; the next race trims it to twelve.
  DynValue history = DynValue::Array();
  // The scores run from 0 to 14 in order, so a score tells which entry stands at a position after
  // the trim.
  for (int i = 0; i < 15; ++i) history.Push(DynValue::Parse(R"({"index":1,"score":)" + std::to_string(i) + "}"));
  DynValue answer = LoginAnswer(R"({"status": 1})");
  answer.Get("roomInfo").Set("historyUnit", history);
  data.handle(nullptr, answer, Data::kSyncRoute);
  EXPECT_EQ(data.history.size(), 15u);
  data.updateHistory();  // not the game phase
  EXPECT_EQ(data.history.size(), 15u);
  data.updatePhase(2, 14);
  // updateHistory reads the winner from "raceResult"."firstHorseInfo" of phase 2. Without that
  // record nothing is added, and the list is not trimmed either.
  data.setPhaseEntry(2, DynValue::Parse(R"({"raceResult":{"ranking":[]}})"));
  data.updateHistory();  // no winner
  EXPECT_EQ(data.history.size(), 15u);
  data.setPhaseEntry(2, DynValue::Parse(R"({"raceResult":{"firstHorseInfo":{"index":4,"score":77,"x":1}}})"));
  data.updateHistory();
  // The winner goes to the front and the list is cut to twelve: 15 entries and the new one make
  // 16, of which four go. The former first entry, score 0, now stands second.
  ASSERT_EQ(data.history.size(), 12u);
  EXPECT_EQ(data.history[0].Write(), R"({"index":4,"score":77,"x":1})");
  EXPECT_EQ(data.history[1].Get("score").AsInt32(), 0);
}

TEST(HorseDataTest, AnotherUsersRecordLeavesTheBalance) {
  using G = H<__COUNTER__>;
  Data& data = SignedIn<G>();
  // The uid differs from the signed-in "u-1", so the record is ignored.
  data.updateUserProfile(DynValue::Parse(R"({"uid":"u-2","diamond":1})"));
  EXPECT_EQ(data.userProfile->diamond, 700);
  data.updateUserProfile(DynValue::Parse(R"({"uid":"u-1","diamond":650})"));
  EXPECT_EQ(data.userProfile->diamond, 650);
  // A record without a uid counts as the player's own.
  data.updateUserProfile(DynValue::Parse(R"({"diamond":640})"));
  EXPECT_EQ(data.userProfile->diamond, 640);
}

TEST(HorseLocalConfigTest, OddsBandsHorsesAndFixedValues) {
  using G = H<__COUNTER__>;
  LocalConfigModel& config = LocalConfigModelOf<G>::Ins();
  Data& data = DataOf<G>::Ins();
  // Missing bands and an empty list both give null, so a caller has to expect a null record before
  // the sign-in.
  EXPECT_TRUE(config.getHorseConf(5).IsNull());  // no bands yet
  data.hrScore = DynValue::Array();
  EXPECT_TRUE(config.getHorseConf(5).IsNull());
  engine::test::LogCapture log;
  // Band 1 has words for its limits and is passed over with a log line, while the numeric text
  // "100" of band 2 is read as a number. Bands 2 and 3 overlap from 100 to 199.
  data.hrScore = DynValue::Parse(R"([{"scoreMin":0,"scoreMax":99,"multi":5},{"scoreMin":"low","scoreMax":"high","multi":4},
                                     {"scoreMin":"100","scoreMax":199,"multi":3},{"scoreMin":100,"scoreMax":300,"multi":2}])");
  struct Case {
    std::int32_t score;
    std::int32_t multi;
  };
  // The first band that holds the score wins, with both limits included: 199 gives 3 although the
  // last band holds it too, and 250 gives 2. Scores outside every band, here 301 and -1, fall back
  // to the last band.
  for (const Case c : {Case{0, 5}, Case{99, 5}, Case{100, 3}, Case{199, 3}, Case{250, 2}, Case{301, 2}, Case{-1, 2}})
    EXPECT_EQ(config.getHorseConf(c.score).Get("multi").AsInt32(), c.multi) << c.score;
  EXPECT_TRUE(log.Contains("odds band 1 passed over"));

  // Horse ids run from 1 to 6; an id on either side of that range gives null.
  EXPECT_TRUE(config.gethrnameById(7).IsNull());
  EXPECT_TRUE(config.gethrnameById(0).IsNull());
  EXPECT_EQ(config.gethrnameById(1).Write(), R"({"ID":"1","name":"horse_name_001"})");
  EXPECT_EQ(config.gethrnameById(6).Write(), R"({"ID":"6","name":"horse_name_006"})");
  EXPECT_EQ(config.getUnits().Size(), 6u);
  // The units to bet on are the horse list itself, not a second list with equal content.
  EXPECT_TRUE(config.getUnits().SameAs(config.hrname()));
  EXPECT_EQ(config.getBets(), (std::vector<std::int64_t>{50, 200, 1000, 10000, 100000, 1000000}));
  EXPECT_EQ(config.getBetTime(), 20);
  EXPECT_EQ(config.getGameTime(), 20);
  EXPECT_EQ(config.getRewardTime(), 6);
  // The limit follows the round data at the time of the call, and the value is too large for 32
  // bits, so a narrower type on the way would show.
  data.betMax = 5000000000;
  EXPECT_EQ(config.getMaxBet(), 5000000000);
}

}  // namespace
}  // namespace betting_b::horse
