#include <gtest/gtest.h>

#include <memory>

#include <google/protobuf/dynamic_message.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "tests/support/Loopback.h"

namespace XGame::testing {
namespace {

using namespace std::chrono_literals;

class MainClientTest : public SessionTest {};

TEST_F(MainClientTest, OneLiveClientAndTheSilenceLimitFromConstruction) {
  EXPECT_EQ(MainClient::Ins(), client);
  EXPECT_FLOAT_EQ(client->MsgTimeOut, 10.0f);
  auto* second = engine::GameObject::Create("Second");
  second->AddComponent<MainClient>();
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(MainClient::Ins(), client);
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(client->Percent(), 0);
}

TEST_F(MainClientTest, TheHeartbeatLeavesOneSecondOfRealTimeAfterTheConnectionThenOnePerSecond) {
  Connect();
  engine::Time::SetTimeScale(0.0);  // real time drives it
  int beats = 0;
  const auto beatsAfter = [&](int frames) {
    engine::test::RunFrames(frames, 0.25);
    client->WatchAd();  // a marker behind the heartbeats sent so far
    beats = 0;
    FramesUntil("WatchAd", &beats);
    return beats;
  };
  EXPECT_EQ(beatsAfter(3), 0);  // 0.75 s
  EXPECT_EQ(beatsAfter(1), 1);  // 1 s
  EXPECT_EQ(beatsAfter(3), 0);  // 1.75 s
  EXPECT_EQ(beatsAfter(5), 2);  // 3 s
  // Each heartbeat is the two bytes of MsgType 0.
  engine::test::RunFrames(4, 0.25);
  const auto frame = server->Expect("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["plain"], "0000");
}

TEST_F(MainClientTest, ALinkThatReceivesOnlyHeartbeatsStaysUpAndSilenceAboveTheLimitClosesIt) {
  Connect();
  for (int i = 0; i < 3; ++i) {
    now += 9s;
    Push("Beat");
  }
  EXPECT_TRUE(client->Connected());
  EXPECT_FALSE(log.Contains("无法处理操作码"));  // heartbeats are handled silently

  now += 10s - 1ms;  // Push moved the clock 1 ms past the last message
  now += 1ms;
  engine::test::RunFrames(1, 0.0);
  EXPECT_TRUE(client->Connected());  // exactly the limit is not above it
  now += 500ms;
  engine::test::RunFrames(1, 0.0);
  EXPECT_FALSE(client->Connected());
  EXPECT_TRUE(log.Contains("与主服务器断开连接"));
  EXPECT_TRUE(server->Expect("close"));
}

TEST_F(MainClientTest, RegainingFocusRestartsTheSilenceClock) {
  Connect();
  now += 60s;
  engine::PlayerLoop::SetPaused(true);
  engine::PlayerLoop::SetPaused(false);
  engine::test::RunFrames(1, 0.0);
  EXPECT_TRUE(client->Connected());
  now += 10500ms;
  engine::test::RunFrames(1, 0.0);
  EXPECT_FALSE(client->Connected());
}

TEST_F(MainClientTest, UnhandledTypesAndBadPlaintextsAreLoggedAndTheNextFrameIsHandled) {
  Connect();
  Push("BindA", {{"NeedRelogin", true}});
  EXPECT_TRUE(log.Contains("无法处理操作码  TheBindA"));
  PushRaw("b200");  // 178: above the catalogue
  EXPECT_TRUE(log.Contains("无法处理操作码  178"));
  PushRaw("05");  // shorter than its type
  EXPECT_TRUE(log.Contains("主服务器消息过短"));
  PushRaw("0d00ff");  // MaintainSoon whose body does not decode
  EXPECT_TRUE(log.Contains("TheMaintainSoon"));
  EXPECT_EQ(GameData::MaintainBegin(), 0);

  Push("MaintainSoon", {{"Remain", 321}});
  EXPECT_EQ(GameData::MaintainBegin(), 321);
  EXPECT_TRUE(client->Connected());
}

TEST_F(MainClientTest, AnotherDeviceSigningInSetsTheFlagAndClosesTheLink) {
  Connect();
  int disconnects = 0;
  engine::Connection c = client->OnDisconnected.Connect([&] { ++disconnects; });
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "OtherLogin"}, {"fields", json::object()}}));
  ASSERT_TRUE(Pump([this] { return !client->Connected(); }));
  EXPECT_TRUE(log.Contains("帐号在其他设备登录"));
  EXPECT_TRUE(GameData::OtherLogin());
  EXPECT_EQ(disconnects, 1);
  EXPECT_TRUE(server->Expect("close"));
}

// A lost link is handled by the active scene.
TEST_F(MainClientTest, TheDisconnectPathReactsByScene) {
  struct Case {
    const char* scene;
    int reconnecting;
    int windows;
    int quick;
  };
  for (const Case& c : {Case{"main", 0, 1, 0}, Case{"boot_up", 0, 0, 0}, Case{"login", 0, 0, 0},
                        Case{"Battle3", 0, 0, 1}, Case{"Battle3", 2, 0, 0}}) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.reconnecting));
    Connect();
    SetScene(c.scene);
    windows = quickReconnects = 0;
    int raised = 0;
    engine::Connection sub = client->OnDisconnected.Connect([&] {
      ++raised;
      EXPECT_EQ(windows + quickReconnects, 0);  // before the scene's reaction
    });
    client->RequestCnt = 4;
    client->ReconnectedCount = c.reconnecting;
    ASSERT_TRUE(server->Do({{"cmd", "end"}}));
    ASSERT_TRUE(Pump([&] { return raised > 0; }));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(client->RequestCnt, 0);
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(quickReconnects, c.quick);
    if (c.windows) {
      EXPECT_TRUE(client->WaitReconnect);
    }
    ASSERT_TRUE(server->Expect("close"));
  }
}

TEST_F(MainClientTest, DeactivatingTheClientWhileConnectedRaisesNothingAndShowsNoWindow) {
  Connect();
  SetScene("main");
  int raised = 0;
  engine::Connection sub = client->OnDisconnected.Connect([&] { ++raised; });
  clientObject->SetActive(false);
  EXPECT_FALSE(client->Connected());
  EXPECT_TRUE(log.Contains("与主服务器断开连接"));
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(server->Expect("close"));
}

TEST_F(MainClientTest, DestroyingTheClientWhileConnectedShowsNoWindow) {
  Connect();
  SetScene("main");
  engine::World::Destroy(clientObject);
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(MainClient::Ins(), nullptr);
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(server->Expect("close"));
}

TEST_F(MainClientTest, TheDisconnectTipSendsThePlayerToLoginWhenAsked) {
  client->ReconnectedCount = 3;
  client->ShowDisconnectTipWindow();
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(client->WaitReconnect);
  EXPECT_EQ(client->ReconnectedCount, 0);
  client->NeedToLogin = true;
  client->ShowDisconnectTipWindow();
  EXPECT_EQ(windows, 1);
  EXPECT_FALSE(client->NeedToLogin);
}

TEST_F(MainClientTest, AConnectionThatCannotBeMadeRunsTheDisconnectPath) {
  SetScene("main");
  int raised = 0;
  engine::Connection sub = client->OnDisconnected.Connect([&] { ++raised; });
  GameConfig::MainHost.clear();  // no host to resolve: the attempt's result is a failure
  auto connect = engine::StartRoutine(client->IConnect());
  ASSERT_TRUE(Pump([&] { return connect.IsFinished(); }));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(log.Contains("收到连接结果：False"));

  // Refused: the result arrives as a failure.
  trevik::test::RefusingPort refusing;
  GameConfig::MainHost = "127.0.0.1";
  GameConfig::MainPort = refusing.port();
  auto refused = engine::StartRoutine(client->IConnect());
  ASSERT_TRUE(Pump([&] { return refused.IsFinished(); }));
  EXPECT_TRUE(log.Contains("收到连接结果：False"));
  EXPECT_EQ(raised, 2);
  EXPECT_FALSE(client->Connected());
}

TEST_F(MainClientTest, OneWayNoticesGoOutOnlyWhileConnected) {
  client->WatchAd();
  client->ForceEndBattle(2);  // no link: dropped without a word
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);

  Connect();
  client->WatchAd();
  client->LookNewSeason();
  client->ShowAdPromotion(12);
  client->ForceEndBattle(4);
  const auto frames = FramesUntil("ForceEndBattle");
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0]["plain"], "6600");  // 102
  EXPECT_EQ(frames[1]["plain"], "8c00");  // 140
  EXPECT_EQ(frames[2]["type"], "TheShowAdPromotion");
  EXPECT_EQ(ProtocDecode("ShowAdPromotion", frames[2]["plain"].get<std::string>()), "cfgId: 12\n");
  EXPECT_EQ(ProtocDecode("ForceEndBattle", frames[3]["plain"].get<std::string>()), "curIndex: 4\n");
}

// The session's end (the game's release) with another game's scene active: the link closes
// with no reaction (no quick reconnect, no window, no re-login), and nothing afterwards takes
// that scene for a battle: a reconnect asked for starts nothing, a request ends unanswered with
// no disconnect tip.
TEST_F(MainClientTest, AfterTheSessionsEndNothingReactsToTheLinkWhateverTheScene) {
  Connect();
  client->AutoRelogin();
  int raised = 0;
  auto counted = client->OnDisconnected.Connect([&] { ++raised; });
  SetScene("DiceMain");
  client->EndSession();
  EXPECT_FALSE(client->Connected());
  ASSERT_TRUE(server->Expect("close"));
  engine::test::RunFrames(3, 0.5);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(quickReconnects, 0);
  EXPECT_EQ(windows, 0);
  EXPECT_FALSE(client->IsRunning(MainClient::kAutoRelogin));
  EXPECT_FALSE(client->InBattleScene());

  client->ReConnect(false);
  EXPECT_FALSE(client->IsRunning(MainClient::kQuickReconnect));
  EXPECT_FALSE(client->IsRunning(MainClient::kFullReconnect));
  auto info = client->IGetPlayerInfo();
  const auto routine = engine::StartRoutine(Await(info));
  ASSERT_TRUE(Pump([&] { return info.IsFinished(); }));
  EXPECT_FALSE(info.Result().answered);
  EXPECT_EQ(windows, 0);
  EXPECT_FALSE(server->Expect("connection", std::chrono::milliseconds(0)));
}

// Every answer type of the schema: once a request is given up on a link that stays up, no
// answer of its type is ambiguous there (the answers carry no request number). Its late answer
// is dropped and the next request of the type, sent after it, gets its own; a request of the
// type asked for before the late answer came renews the link instead: the link is closed with
// nothing of that type sent, and the request ends unanswered.
TEST_F(MainClientTest, AGivenUpRequestLeavesNoAnswerOfItsTypeAmbiguousOnItsLink) {
  Connect();
  google::protobuf::DynamicMessageFactory factory;
  const auto make = [&](const std::string& name) -> std::unique_ptr<google::protobuf::Message> {
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("Msg." + name);
    return type ? std::unique_ptr<google::protobuf::Message>(factory.GetPrototype(type)->New()) : nullptr;
  };
  const google::protobuf::EnumDescriptor* types = Msg::MsgType_descriptor();
  int checked = 0;
  for (int i = 0; i < types->value_count(); ++i) {
    const std::string answerName = types->value(i)->name().substr(3);  // "The" + the answer's name
    if (!answerName.ends_with("A")) continue;
    const std::string requestName = answerName.substr(0, answerName.size() - 1) + "R";
    std::unique_ptr<google::protobuf::Message> request = make(requestName);
    if (!request || !make(answerName)) continue;
    SCOPED_TRACE(answerName);
    const auto type = static_cast<Msg::MsgType>(types->value(i)->number());
    const auto asked = [&](google::protobuf::Message& answer) {
      auto routine = std::make_unique<engine::ValueRoutine<bool>>(client->IDoRequest(*request, answer));
      (void)engine::StartRoutine(Await(*routine));
      return routine;
    };

    auto late = make(answerName), own = make(answerName);
    const auto first = asked(*late);
    EXPECT_EQ(FramesUntil(requestName).size(), 1u);
    ASSERT_TRUE(client->AbandonRequest(type));
    ASSERT_TRUE(Pump([&] { return first->IsFinished(); }));
    EXPECT_FALSE(first->Result());
    EXPECT_TRUE(client->Owes(type));
    Push(answerName);  // the given-up request's, dropped
    EXPECT_FALSE(client->Owes(type));
    const auto second = asked(*own);
    EXPECT_EQ(FramesUntil(requestName).size(), 1u);
    engine::test::RunFrames(1, 0.0);
    EXPECT_FALSE(second->IsFinished());
    Push(answerName);
    ASSERT_TRUE(Pump([&] { return second->IsFinished(); }));
    EXPECT_TRUE(second->Result());

    // Given up again, and the type asked for before the late answer came.
    auto owed = make(answerName), lost = make(answerName);
    const auto third = asked(*owed);
    EXPECT_EQ(FramesUntil(requestName).size(), 1u);
    ASSERT_TRUE(client->AbandonRequest(type));
    const auto fourth = asked(*lost);
    ASSERT_TRUE(Pump([&] { return fourth->IsFinished(); }));
    EXPECT_FALSE(fourth->Result());
    EXPECT_FALSE(client->Connected());
    const auto closed = server->Expect("close");
    ASSERT_TRUE(closed);
    EXPECT_EQ((*closed)["frames"], 3);  // the fourth was not sent
    Connect();
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace XGame::testing
