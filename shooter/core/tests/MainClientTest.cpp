#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/tests/SessionTestSupport.h"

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
  StartServer();
  const int port = GameConfig::MainPort;
  server.reset();  // nothing listens there any more
  GameConfig::MainPort = port;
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

}  // namespace
}  // namespace XGame::testing
