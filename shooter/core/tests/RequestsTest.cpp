/*
 * Runs the client's request routines against a test server: a test starts a routine, waits until
 * the server has its frame, then pushes an answer or cuts the link and reads the routine's result.
 * A result pairs a value with an `answered` mark, and a request that gets no answer still
 * finishes, with the values of an empty answer. Routines do nothing until first resumed, so
 * creating one and starting it are separate steps here. GameData, the battle model in
 * MainContainer and the client's RequestCnt are shared state that answers change and the tests
 * read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/routine/Task.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/tests/SessionTestSupport.h"

namespace XGame::testing {
namespace {

// Whether the request's answer arrived.
template <class V>
engine::ValueRoutine<bool> Answered(RequestRoutine<V> routine) {
  // The routine is taken by value, so it lives in this coroutine's frame for as long as the
  // wrapper does. Reducing every value type to a bool lets requests with different results share
  // one table of functions.
  const auto result = co_await routine;
  co_return result.answered;
}

class RequestsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartStore();
    // These two values end up in the StartFightR body, where the first test compares them byte by
    // byte.
    GameData::Chapter() = 3;
    GameData::ChapterLv() = 1;
  }

  // Runs `r` on its own and pumps until the server has the request of type `request`;
  // gives its plaintext.
  template <class T>
  std::string Sent(engine::ValueRoutine<T>& r, const std::string& request) {
    handles.push_back(engine::StartRoutine(Await(r)));
    const auto frames = FramesUntil(request);
    // back() is the latest frame, which matters when a test sends the same request type twice.
    // Without a frame the result is an empty string, so the caller's comparison fails instead of
    // back() being called on an empty list.
    return frames.empty() ? "" : frames.back()["plain"].get<std::string>();
  }
  template <class T>
  bool Finish(engine::ValueRoutine<T>& r) {
    // Gives false if the routine has not ended when pumping stops, so callers assert on it before
    // they read Result().
    return Pump([&] { return r.IsFinished(); });
  }

  std::vector<engine::RoutineHandle> handles;
};

TEST_F(RequestsTest, AnAnswerCompletesTheRequestAndCountsIt) {
  Connect();
  // In the expected body 08 03 is field 1 with chapter 3 and 10 01 is field 2 with level 1.
  // `false` and 0 are default values and are not written at all.
  auto fight = client->IFight(false, 0);
  // A new run of chapter 3, level 1.
  EXPECT_EQ(Sent(fight, "StartFightR"), "2600" "08031001");
  EXPECT_FALSE(fight.IsFinished());
  Push("StartFightA", {{"rlt", "Success"}, {"leftRebornTimes", 2}, {"needDropEquip", true}});
  ASSERT_TRUE(fight.IsFinished());
  EXPECT_TRUE(fight.Result().answered);
  EXPECT_EQ(fight.Result().value.rlt(), Msg::StartFightA::Success);
  EXPECT_EQ(client->RequestCnt, 1);
  // needDropEquip turns into a daily limit: 999 when it is set and 0 when it is not.
  EXPECT_EQ(GameData::MaxDropCountToday(), 999);
  // A finished request must leave no handler behind under its answer type.
  EXPECT_TRUE(client->MainFuncs.find(Msg::TheStartFightA) == client->MainFuncs.end());
}

TEST_F(RequestsTest, AFactoryReadsNothingBeforeItsFirstResumption) {
  Connect();
  auto fight = client->IFight(true, 5);
  // Chapter and level are changed after the routine was created, and the sent request must carry
  // the new values. The arguments `true` and 5 are kept from the call.
  GameData::Chapter() = 20004;
  GameData::ChapterLv() = 7;
  const std::string plain = Sent(fight, "StartFightR");
  EXPECT_EQ(ProtocDecode("StartFightR", plain), "chapterIndex: 20004\nchapterLevel: 7\nisContinue: true\nactiveId: 5\n");
}

TEST_F(RequestsTest, WithTheLinkDownARequestEndsUnansweredAndABattleSceneShowsTheTip) {
  for (const char* scene : {"main", "login", "Battle1"}) {
    SCOPED_TRACE(scene);
    SetScene(scene);
    // Windows are counted anew for each scene; otherwise the tip of one scene would be added to
    // the next.
    windows = 0;
    auto fight = client->IFight(false, 0);
    auto h = engine::StartRoutine(Await(fight));
    // Nothing is pumped before this check: with no link there is nothing to wait for, so the
    // routine ends inside StartRoutine.
    ASSERT_TRUE(fight.IsFinished());  // in the same step
    EXPECT_FALSE(fight.Result().answered);
    EXPECT_EQ(fight.Result().value.rlt(), Msg::StartFightA::Other);
    EXPECT_EQ(windows, std::string(scene) == "Battle1" ? 1 : 0);
    EXPECT_EQ(client->RequestCnt, 0);
  }
  // The battle starts with the defaults: no revives, no ads, no equipment drops.
  const auto* battle = MainContainer::Instance().Resolve<BattleDataModel>();
  // The battle model exists although no answer came, so the empty answer is processed like a real
  // one.
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->rebirthRemaining, 0);
  EXPECT_EQ(battle->adTimes, 0);
  EXPECT_EQ(GameData::MaxDropCountToday(), 0);
}

TEST_F(RequestsTest, ALinkLostWhileWaitingEndsTheRequestUnanswered) {
  Connect();
  SetScene("Battle1");
  auto fight = client->IFight(false, 0);
  Sent(fight, "StartFightR");
  // The server closes the link after it has received the request, so the routine is already
  // waiting and needs pumping to notice the loss.
  ASSERT_TRUE(server->Do({{"cmd", "end"}}));
  ASSERT_TRUE(Finish(fight));
  EXPECT_FALSE(fight.Result().answered);
  EXPECT_GE(windows, 1);
}

TEST_F(RequestsTest, ABodyThatDoesNotDecodeEndsTheRequestUnansweredAndTheLinkStays) {
  Connect();
  auto fight = client->IFight(false, 0);
  Sent(fight, "StartFightR");
  // The bytes end right after the tag of field 1, so decoding fails although the message type is
  // known.
  PushRaw("2700" "08");  // field 1 without its value
  ASSERT_TRUE(Finish(fight));
  EXPECT_FALSE(fight.Result().answered);
  EXPECT_EQ(fight.Result().value.rlt(), Msg::StartFightA::Other);
  EXPECT_TRUE(log.Contains("TheStartFightA"));
  // A body that cannot be read costs only its own request: the link stays up and the request is
  // not counted as answered.
  EXPECT_TRUE(client->Connected());
  EXPECT_EQ(client->RequestCnt, 0);
}

TEST_F(RequestsTest, ASecondRequestOfAnAwaitedAnswerTypeEndsTheFirstAndTakesTheAnswer) {
  Connect();
  auto first = client->IFight(false, 0);
  Sent(first, "StartFightR");
  // Answers are matched to requests by type alone, so two requests waiting for the same type
  // cannot be told apart. The newer one takes the place, and the older one ends unanswered with
  // one warning in the log.
  auto second = client->IFight(false, 1);
  Sent(second, "StartFightR");
  ASSERT_TRUE(Finish(first));
  EXPECT_FALSE(first.Result().answered);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  Push("StartFightA", {{"rlt", "Success"}, {"fightTimes", 4}});
  ASSERT_TRUE(second.IsFinished());
  EXPECT_TRUE(second.Result().answered);
  EXPECT_EQ(second.Result().value.fighttimes(), 4);
  // Only the second request was answered, so the count is 1 for two requests sent.
  EXPECT_EQ(client->RequestCnt, 1);
}

TEST_F(RequestsTest, ASecondFightReusesTheBattleModelAndParsesTheNewAnswer) {
  Connect();
  auto first = client->IFight(false, 0);
  Sent(first, "StartFightR");
  Push("StartFightA", {{"rlt", "Success"}, {"leftRebornTimes", 1}, {"needDropEquip", true}});
  const auto* battle = MainContainer::Instance().Resolve<BattleDataModel>();
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->rebirthRemaining, 1);
  EXPECT_EQ(GameData::MaxDropCountToday(), 999);

  auto second = client->IFight(false, 0);
  Sent(second, "StartFightR");
  // The limit is 999 from the first fight, so the absent field must set it back to 0 and not leave
  // the old value standing.
  Push("StartFightA", {{"rlt", "Success"}, {"leftRebornTimes", 3}});  // needDropEquip absent
  // The model is updated in place: the pointer taken after the first fight stays valid and shows
  // the new revive count.
  EXPECT_EQ(MainContainer::Instance().Resolve<BattleDataModel>(), battle);
  EXPECT_EQ(battle->rebirthRemaining, 3);
  EXPECT_EQ(GameData::MaxDropCountToday(), 0);
}

TEST_F(RequestsTest, TheSceneSettingIsHandedToTheBattleOnlyWhenAnUpdateIsNeeded) {
  Connect();
  struct Case {
    const char* rlt;
    bool handed;
  };
  for (const Case& c : {Case{"HasLatest", false}, Case{"NoTable", false}, Case{"NeedUpdate", true}}) {
    SCOPED_TRACE(c.rlt);
    settings.clear();
    auto setting = client->ISceneSetting("Scenes.Old", 2);
    EXPECT_EQ(ProtocDecode("SceneSettingR", Sent(setting, "SceneSettingR")), "name: \"Scenes.Old\"\nversion: 2\n");
    // The datas text is base64 for the two bytes 0 and 1, which are the last two characters of the
    // expected entry. The 0 byte is added there as a single char because a string literal would
    // end at it.
    Push("SceneSettingA", {{"rlt", c.rlt}, {"name", "Scenes.New"}, {"version", 9}, {"datas", "AAE="}});
    ASSERT_TRUE(setting.IsFinished());
    // The caller gets the server's answer for all three codes; the code decides only whether the
    // battle receives the setting.
    EXPECT_EQ(setting.Result().value.name(), "Scenes.New");  // the answer in every case
    EXPECT_EQ(settings, c.handed ? std::vector<std::string>{std::string("Scenes.New|9|") + '\0' + '\1'}
                                 : std::vector<std::string>{});
  }
}

// The stand-in pair of the requests built one frame later.
TEST_F(RequestsTest, ARequestStartedNextFrameIsBuiltAndSentOneFrameLater) {
  Connect();
  int builds = 0;
  // `builds` counts runs of the build function, which shows when a request is put together and not
  // just when it is sent.
  auto later = Requests::Ask<Msg::BuyCaptianA>(
      *client,
      [&builds] {
        ++builds;
        Msg::BuyCaptianR r;
        r.set_captainid(4);
        return r;
      },
      Requests::AnswerItself(), Requests::Start::NextFrame);
  auto now = Requests::Ask<Msg::BuyCaptianA>(*client, [&builds] { ++builds; return Msg::BuyCaptianR(); },
                                             Requests::AnswerItself());
  EXPECT_EQ(builds, 0);  // nothing runs before the first resumption
  auto h1 = engine::StartRoutine(Await(later));
  EXPECT_EQ(builds, 0);
  // One frame with no time passing is enough, so the delay is counted in frames and not in
  // seconds.
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(ProtocDecode("BuyCaptianR", FramesUntil("BuyCaptianR").back()["plain"].get<std::string>()), "captainId: 4\n");
  Push("BuyCaptianA", {{"ok", true}});
  ASSERT_TRUE(later.IsFinished());
  // Both routines wait for the same answer type. `later` has finished by now, so starting this one
  // does not push it out.
  auto h2 = engine::StartRoutine(Await(now));
  EXPECT_EQ(builds, 2);  // in the same step
}

TEST_F(RequestsTest, RestartingARoutineRaisesNotSupported) {
  auto fight = client->IFight(false, 0);
  // The routine is passed as a parameter and not captured: the lambda is a temporary that is gone
  // after this statement, while parameters live on in the coroutine's frame.
  auto task = [](engine::ValueRoutine<RequestResult<Msg::StartFightA>>& r) -> engine::Task<bool> {
    co_await r;
    try {
      co_await r;
    } catch (const engine::NotSupportedError&) {
      co_return true;
    }
    co_return false;
  }(fight);
  // There is no link, so the first wait ends at once and the whole task completes without pumping.
  // The second wait on the same routine must throw, as must Reset().
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.Result());
  EXPECT_THROW(fight.Reset(), engine::NotSupportedError);
}

TEST_F(RequestsTest, AnIndexFromTheServerAsksForTheNextRowOfItsTableAndPastTheTableForNothing) {
  Table<Config::homegift>("records { id: 1 } records { id: 2 } records { id: 3 }");
  Table<Config::Sign>("records { id: 1 } records { id: 2 } records { id: 3 } records { id: 4 }");
  Table<Config::level_achievement>("records { id: 1 } records { id: 2 }");
  // SetUp has already started the store, so it is reset and started again to read the three tables
  // written above.
  CfgMgr::ResetForTesting();
  StartStore();
  Connect();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  UserDataModel& user = Requests::User();
  struct Request {
    const char* name;
    // A pointer to member lets one loop set a different index of the shared user data for each
    // request.
    std::int32_t UserDataModel::*index;
    int rows;
    std::function<engine::ValueRoutine<bool>()> ask;
  };
  const std::vector<Request> requests{
      {"ReceiveHomeGiftR", &UserDataModel::curGiftIndex, 3, [&] { return Answered(client->IReceiveHomeGift()); }},
      {"ReceiveNewSignRewardR", &UserDataModel::newSignIndex, 4, [&] { return Answered(client->IReceiveNewSignReward()); }},
      {"ReceiveAchievementRewardR", &UserDataModel::curRewardLvIndex, 2,
       [&] { return Answered(client->IReceiveAchievementReward()); }}};
  for (const Request& r : requests) {
    const std::string field = std::string(r.name) == "ReceiveAchievementRewardR" ? "achCfgId" : "idx";
    // The values lie on both sides of each limit. With 3 rows, the minimum, -1 and 0 all ask for
    // row 1, index 2 asks for row 3, and index 3 or the maximum asks for nothing.
    for (const std::int32_t taken : {kMin, -1, 0, r.rows - 1, r.rows, kMax}) {
      SCOPED_TRACE(std::string(r.name) + " " + std::to_string(taken));
      user.*r.index = taken;
      auto ask = r.ask();
      if (taken >= r.rows) {
        auto run = engine::StartRoutine(Await(ask));
        ASSERT_TRUE(ask.IsFinished());  // a request sent would wait for its answer
        EXPECT_FALSE(ask.Result());
        // The log keeps growing through the loops, but index and row count together differ in
        // every refused case, so exactly one line must match.
        EXPECT_EQ(log.CountContaining("the server's index " + std::to_string(taken) + " lies past the " +
                                      std::to_string(r.rows) + " rows"),
                  1u);
      } else {
        // Negative indexes are raised to 0 before 1 is added. The addition cannot overflow,
        // because an index at or past the row count never gets here.
        const std::int32_t asked = std::max(taken, 0) + 1;
        EXPECT_EQ(ProtocDecode(r.name, Sent(ask, r.name)), field + ": " + std::to_string(asked) + "\n");
      }
    }
  }
}

TEST_F(RequestsTest, EveryResultKindCarriesWhetherTheAnswerArrived) {
  Connect();
  auto flag = Requests::Ask<Msg::UseSkinA>(*client, [] { return Msg::UseSkinR(); }, Requests::Flag(&Msg::UseSkinA::ok));
  Sent(flag, "UseSkinR");
  Push("UseSkinA", {{"ok", true}});
  ASSERT_TRUE(flag.IsFinished());
  EXPECT_TRUE(flag.Result().value);
  EXPECT_TRUE(flag.Result().answered);

  auto code = Requests::Ask<Msg::ReceiveChapterRewardA>(*client, [] { return Msg::ReceiveChapterRewardR(); },
                                                        Requests::Code<Msg::ReceiveChapterRewardA>());
  Sent(code, "ReceiveChapterRewardR");
  Push("ReceiveChapterRewardA", {{"rlt", 3}});
  ASSERT_TRUE(code.IsFinished());
  EXPECT_EQ(static_cast<int>(code.Result().value), 3);
  EXPECT_TRUE(code.Result().answered);

  auto number = Requests::Ask<Msg::WatchAdPromotionA>(*client, [] { return Msg::WatchAdPromotionR(); },
                                                      Requests::Number(&Msg::WatchAdPromotionA::adtimes));
  Sent(number, "WatchAdPromotionR");
  Push("WatchAdPromotionA", {{"adTimes", 6}});
  ASSERT_TRUE(number.IsFinished());
  EXPECT_EQ(number.Result().value, 6);

  auto none = Requests::Ask<Msg::AllSkinA>(*client, [] { return Msg::AllSkinR(); }, Requests::None());
  Sent(none, "AllSkinR");
  Push("AllSkinA", json::object());
  ASSERT_TRUE(none.IsFinished());
  EXPECT_TRUE(none.Result().answered);

  // Without a link: the empty answer's values, not answered.
  client->Disconnect();
  // Four requests can be open together because each waits for a different answer type.
  auto flag2 = Requests::Ask<Msg::UseSkinA>(*client, [] { return Msg::UseSkinR(); }, Requests::Flag(&Msg::UseSkinA::ok));
  auto code2 = Requests::Ask<Msg::ReceiveChapterRewardA>(*client, [] { return Msg::ReceiveChapterRewardR(); },
                                                         Requests::Code<Msg::ReceiveChapterRewardA>());
  auto number2 = Requests::Ask<Msg::WatchAdPromotionA>(*client, [] { return Msg::WatchAdPromotionR(); },
                                                       Requests::Number(&Msg::WatchAdPromotionA::adtimes));
  auto none2 = Requests::Ask<Msg::AllSkinA>(*client, [] { return Msg::AllSkinR(); }, Requests::None());
  auto a = engine::StartRoutine(Await(flag2));
  auto b = engine::StartRoutine(Await(code2));
  auto c = engine::StartRoutine(Await(number2));
  auto d = engine::StartRoutine(Await(none2));
  EXPECT_FALSE(flag2.Result().value);
  // A value of false could also come from a server that said no; `answered` tells the two apart.
  // The same goes for a code of Other and a number of 0.
  EXPECT_FALSE(flag2.Result().answered);
  EXPECT_EQ(code2.Result().value, Msg::ReceiveChapterRewardA::Other);
  EXPECT_FALSE(code2.Result().answered);
  EXPECT_EQ(number2.Result().value, 0);
  EXPECT_FALSE(number2.Result().answered);
  EXPECT_FALSE(none2.Result().answered);
}

}  // namespace
}  // namespace XGame::testing
