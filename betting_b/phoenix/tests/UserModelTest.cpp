// The player state against the family-B test server and the stand-in host: the sign-in in
// and out of development, the host's code and its time-out, what the sign-in answer fills,
// the other requests' bodies and answers, the balance check and the configuration lookups.
#include "betting_b/phoenix/model/UserModel.h"

#include <gtest/gtest.h>

#include "betting_b/phoenix/model/LocalConfigModel.h"
#include "betting_b/phoenix/tests/PhoenixFixture.h"

namespace betting_b::phoenix::test {
namespace {

class UserModelTest : public PhoenixTest {};

TEST_F(UserModelTest, OutsideDevelopmentSignsInWithTheHostsCodeAndFillsTheState) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  // __COUNTER__ makes G a new type in each test, so the models reached through G are not those of
  // another test.
  GameContext& ctx = Start<G>();
  UserModel& user = UserModelOf<G>::Ins();
  std::vector<std::string> order;
  // All three steps write to one list, so their order can be compared as well as their number. The
  // address of the list serves as the listeners' key.
  ctx.events().signal(GameEventId::UPDATE_HUD_DIAMOND).add(SignalListener::Keyed(&order, [&] { order.push_back("hud"); }));
  ctx.events().signal(GameEventId::UPDATE_COLLECT).add(SignalListener::Keyed(&order, [&] {
    order.push_back("collect " + std::to_string(user.wheel.MAX_LINE));  // the tables are filled first
  }));
  int done = 0;
  // The sign-in runs in two stages: the host is asked for a code, and only its answer sends the
  // login request. The test has to answer the host by hand before it can wait for the callback.
  user.reqLogin([&] { order.push_back("callback"); ++done; });
  ASSERT_TRUE(AnswerHost("getCode", 0, R"({"code":"host-code"})"));
  EXPECT_EQ(HostRequests("getCode")[0].second, "");  // the bridge sends an empty object as no text
  ASSERT_TRUE(Pump([&] { return done == 1; }));
  // The body is compared as text, so the order of its keys counts too.
  EXPECT_EQ(Http("login", 1).at(0).at("body"), R"({"authCode":"host-code","lumoRoomId":"room-7"})");
  // The callback comes last, so a caller of reqLogin finds the state filled and both signals
  // already sent.
  EXPECT_EQ(order, (std::vector<std::string>{"hud", "collect 4", "callback"}));

  EXPECT_EQ(user.code, "host-code");
  EXPECT_EQ(user.userId, "p-1");
  EXPECT_EQ(user.userToken, "phoenix-token");
  EXPECT_EQ(user.userProfile.diamond, 5000);
  EXPECT_EQ(user.userProfile.username, "viewer");
  EXPECT_EQ(user.room001.roomId, 100);
  EXPECT_EQ(user.collectUnit, 4);
  // Right after a sign-in the old and the current count are equal.
  EXPECT_EQ(user.oldCollectUnit, 4);
  EXPECT_EQ(user.taskRate, 1);
  EXPECT_EQ(user.monsterInfo.currentHP, 800);
  EXPECT_EQ(user.taskCount(), 2);
  EXPECT_TRUE(user.taskStatus());
  EXPECT_EQ(user.ruleUrl(), "https://pages.test/rule/{0}");
  ASSERT_TRUE(user.wheel.LINES && user.wheel.UNITS);
  EXPECT_EQ(user.wheel.LINES->at(3), (std::array<std::int32_t, 5>{0, 1, 2, 1, 0}));
  ASSERT_EQ(user.wheel.UNITS->size(), 5u);
  EXPECT_EQ(user.wheel.UNITS->at(1).size(), 60u);
  EXPECT_EQ(user.wheel.UNITS->at(1).front(), "unit002");
  EXPECT_EQ(user.wheel.UNITS->at(1).back(), "unit005");
  // The same line is logged five times, as often as there are unit rows.
  EXPECT_EQ(LogCount("loginInfo.unitConfig.Count : 5"), 5u);
  EXPECT_TRUE(log.Contains("SlotWheel.LINES.Count : 4"));
  EXPECT_TRUE(log.Contains("SlotWheel.UNITS.Count : 5"));
  EXPECT_TRUE(log.Contains("SlotWheel.UNITS[0].Count : 60"));
  // The sign-in code must stay out of the log, as must the token in the next test.
  EXPECT_FALSE(log.Contains("host-code"));

  LocalConfigModel& config = LocalConfigModelOf<G>::Ins();
  EXPECT_EQ(config.getPoint001(), 30);
  ASSERT_NE(config.getMonsterByMonsterID(1000), nullptr);
  EXPECT_EQ(config.getMonsterByMonsterID(1000)->key, "monster2");
  // An id that is not in the table gives null, so callers have to test the result.
  EXPECT_EQ(config.getMonsterByMonsterID(5), nullptr);
  EXPECT_EQ(config.getUnitRows()->size(), 5u);
  EXPECT_EQ(config.getBets(), (std::vector<std::int64_t>{50, 200, 1000, 10000, 100000, 1000000}));
}

TEST_F(UserModelTest, InDevelopmentTheTokenGoesWithoutAskingTheHost) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Start<G>();
  // Both values have to be in place before reqLogin, which chooses between the token and the
  // host's code when it is called.
  ctx.qeGame().env = "dev";
  ctx.qeGame().userToken = "dev-token";
  int done = 0;
  UserModelOf<G>::Ins().reqLogin([&] { ++done; });
  ASSERT_TRUE(Pump([&] { return done == 1; }));
  // The token goes alone: unlike the body with a code, this one carries no room id.
  EXPECT_EQ(Http("login", 1).at(0).at("body"), R"({"userToken":"dev-token"})");
  EXPECT_TRUE(HostRequests("getCode").empty());
  EXPECT_FALSE(log.Contains("dev-token"));
}

TEST_F(UserModelTest, ASilentHostIsAskedAgainEveryTenSecondsAndLateAnswersEachSignIn) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  Start<G>();
  UserModel& user = UserModelOf<G>::Ins();
  int done = 0;
  user.reqLogin([&] { ++done; });
  ASSERT_TRUE(Pump([&] { return HostRequests("getCode").size() == 1; }));
  // Just short of the ten seconds, then just past them: at 9.9 s there is still one request, at
  // 10.1 s there are two. Ten more seconds bring the third, so the wait starts anew with each
  // request.
  Run(9.9, 0.1);
  EXPECT_EQ(HostRequests("getCode").size(), 1u);
  Run(0.2, 0.1);
  EXPECT_EQ(HostRequests("getCode").size(), 2u);
  Run(10, 0.1);
  EXPECT_EQ(HostRequests("getCode").size(), 3u);
  // The two older requests answer late: each signs in; the answer without a code sends "".
  ASSERT_TRUE(AnswerHost("getCode", 0, R"({"code":"host-code"})"));
  ASSERT_TRUE(AnswerHost("getCode", 1, R"({})"));
  ASSERT_TRUE(Pump([&] { return Http("login").size() == 2; }));
  // done counts accepted sign-ins only: the refused one opens a dialog and leaves the callback
  // uncalled.
  ASSERT_TRUE(Pump([&] { return done == 1 && Dialogs<G>().size() == 1; }));  // the second code is refused
  EXPECT_TRUE(log.Contains("no code return"));
  EXPECT_EQ(Http("login", 2).at(1).at("body"), R"({"authCode":"","lumoRoomId":"room-7"})");
  // The newest attempt's timer still runs: its own answer clears it.
  ASSERT_TRUE(AnswerHost("getCode", 2, R"({"code":"host-code"})"));
  ASSERT_TRUE(Pump([&] { return done == 2; }));
  // Longer than one full wait, so a timer left running would have sent a fourth request.
  Run(12, 0.1);
  EXPECT_EQ(HostRequests("getCode").size(), 3u);
}

TEST_F(UserModelTest, TheOtherRequestsAndTheBalanceCheck) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Start<G>();
  UserModel& user = UserModelOf<G>::Ins();
  // No sign-in runs in this test, so the token is set by hand. changeRoomId is what queryMonster
  // sends as its roomId.
  user.userToken = "phoenix-token";
  user.changeRoomId = 1000;
  std::vector<std::string> answers;
  // Stores the answer as text, with a mark for null, so a callback given nothing can be told from
  // one that never ran.
  const auto keep = [&](const Value* a) { answers.push_back(a ? a->dump() : "<none>"); };
  // The requests go out side by side and are answered in any order: each keeps its own.
  std::vector<std::string> monsterAnswers, elementAnswers, historyAnswers;
  const auto keepIn = [](std::vector<std::string>& into) {
    return [&into](const Value* a) { into.push_back(a ? a->dump() : "<none>"); };
  };
  user.queryMonster(keepIn(monsterAnswers));
  user.getSlotElement(100000, keepIn(elementAnswers));
  user.queryHistory(10000, keepIn(historyAnswers));
  // Sent last but not necessarily answered last. It changes the balance to 4321, which the wait
  // below looks for.
  user.sync();
  // The sync's answer has no callback: its balance shows it has been read.
  ASSERT_TRUE(Pump([&] {
    return monsterAnswers.size() == 1 && elementAnswers.size() == 1 && historyAnswers.size() == 1 &&
           user.userProfile.diamond == 4321;
  }));
  EXPECT_EQ(Http("queryMonster", 1).at(0).at("body"), R"({"roomId":1000})");
  EXPECT_EQ(Http("getSlotElement", 1).at(0).at("body"), R"({"bet":100000})");
  EXPECT_EQ(Http("queryHistory", 1).at(0).at("body"), R"({"roomId":10000})");
  EXPECT_EQ(Http("sync", 1).at(0).at("body"), "{}");
  EXPECT_EQ(user.userProfile.diamond, 4321);
  auto monster = ParseRecord<QueryMonsterInfo>(monsterAnswers.at(0), &ctx);
  ASSERT_TRUE(monster);
  EXPECT_EQ(monster->roomInfo.roomId, 1000);
  auto history = ParseRecord<QueryHistoryInfo>(historyAnswers.at(0), &ctx);
  ASSERT_TRUE(history);
  EXPECT_EQ(history->history.at(0).history.settlement.at(0).reward, 900);

  // Errors: the hidden requests call nothing and change nothing; the spin gets nothing.
  for (const char* path : {"queryMonster", "getSlotElement", "sync"})
    Script(path, {{"reply", "error"}, {"error", 500}});
  // Emptied so that what arrives from here on comes from the failing requests alone.
  answers.clear();
  user.queryMonster(keep);
  user.getSlotElement(100, keep);
  user.sync();
  // Sync reports nothing back, so the wait can only see that its second request went out; the
  // short run after it leaves time for an unwanted callback or dialog to appear.
  ASSERT_TRUE(Pump([&] { return Http("sync").size() == 2 && answers.size() == 1; }));
  Run(0.1);
  // Three requests failed but a single callback came, that of getSlotElement with null. The one
  // dialog is also its own; queryMonster and sync fail without a sign to the player.
  EXPECT_EQ(answers, std::vector<std::string>{"<none>"});
  EXPECT_EQ(Dialogs<G>(), std::vector<std::string>{"T:errorcode_001"});
  EXPECT_EQ(user.userProfile.diamond, 4321);
  // The error dialog has to go first, or the check for an empty dialog list below would find it.
  ctx.uiLayer().popupLayer()->closeAll();

  // Tests the edge: a balance of 2700 covers a price of 2700 but not 2701. The refusal is more
  // than a return value, as isEnough itself opens the dialog and logs the code.
  user.userProfile.diamond = 2700;
  EXPECT_TRUE(user.isEnough(2700));
  EXPECT_TRUE(Dialogs<G>().empty());
  EXPECT_FALSE(user.isEnough(2701));
  EXPECT_EQ(Dialogs<G>(), std::vector<std::string>{"T:errorcode_011"});
  EXPECT_TRUE(log.Contains("error code : -2002"));

  UserRoomInfo room;
  room.collectUnit = 9;
  room.rewardRate = 3;
  room.roomId = 10000;
  user.updateRoomInfo(room);
  EXPECT_EQ(user.room001.roomId, 10000);
  // The names differ between record and model: rewardRate ends up in taskRate, while the room id
  // goes into room001.
  EXPECT_EQ(user.taskRate, 3);
  EXPECT_EQ(user.collectUnit, 9);
}

}  // namespace
}  // namespace betting_b::phoenix::test
