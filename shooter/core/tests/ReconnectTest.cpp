// The reconnect routines, the table sync and the sign-in against the loopback main server and
// its gate.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "shooter/core/tests/StoreTestSupport.h"
#include "tests/support/Loopback.h"

namespace XGame::testing {

class ReconnectTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartStore();
    CoreHooks::showTips = [this](const std::string& text) { tips.push_back(text); };
    CoreHooks::unlockUI = [this] { ++unlocks; };
    StartServer(true);
    gate = engine::GameObject::Create("GateClient")->AddComponent<GateClient>();
    reconnected = client->OnReconnected.Connect([this] { ++reconnects; });
  }
  void TearDown() override {
    CoreHooks::showTips = nullptr;
    CoreHooks::unlockUI = nullptr;
    CoreHooks::languageName = nullptr;
    engine::Time::SetTimeScale(1.0);
    SessionTest::TearDown();
    GameConfig::MainPort = 20401;
  }

  std::string Dump() const {
    std::string all;
    for (const auto& line : log.lines) all += "\n" + line.text;
    return all;
  }
  std::size_t Lines(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& line : log.lines) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  GateClient* gate = nullptr;
  std::vector<std::string> tips;
  int unlocks = 0;
  int reconnects = 0;
  engine::Connection reconnected;
};

TEST_F(ReconnectTest, FullReconnectGivesUpAfterNineTriesOneSecondApart) {
  SetScene("main");
  const trevik::test::RefusingPort closed;
  gate->port = closed.port();
  // The game time of each try (its gate query) and of each refusal.
  std::vector<double> tries, refusals;
  auto stamp = engine::Log::messageReceived().Connect([&](const std::string& text, const std::string&, engine::LogType) {
    if (text.find("获取主服地址") != std::string::npos) tries.push_back(engine::Time::time());
    if (text.find("连接网关服务器失败") != std::string::npos) refusals.push_back(engine::Time::time());
  });
  client->ReConnect(false);
  // Frames of no time while a query waits for its refusal, else frames of 0.1 s, until the
  // window shows.
  // Nine refusals in a row.
  ASSERT_TRUE(engine::test::WaitUntil([&] { return windows > 0; },
                                      [&] { engine::test::RunFrames(1, tries.size() > refusals.size() ? 0.0 : 0.1); },
                                      engine::test::kManyEventsDeadline));
  ASSERT_EQ(windows, 1);
  ASSERT_EQ(tries.size(), 9u);
  ASSERT_EQ(refusals.size(), 9u);
  EXPECT_EQ(tries[0], 0.0);  // the first try at once
  for (std::size_t i = 1; i < tries.size(); ++i) {
    // One second after the refusal before it (within the frame in which the wait ends).
    EXPECT_GE(tries[i] - refusals[i - 1], 1.0 - 1e-6) << "try " << i + 1;
    EXPECT_LE(tries[i] - refusals[i - 1], 1.1 + 1e-6) << "try " << i + 1;
  }
  engine::test::RunLongFrames(3, 0.5);
  EXPECT_EQ(tries.size(), 9u);  // no tenth
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(client->ReconnectedCount, 0);
  EXPECT_FALSE(client->IsRunning(MainClient::kFullReconnect));
}

TEST_F(ReconnectTest, FullReconnectSyncsSignsInAndReloadsTheLists) {
  SetScene("login");
  GateGivesMainServer();
  ScriptFullReconnect();
  engine::Time::SetTimeScale(0.5);
  client->ReConnect(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  ASSERT_TRUE(Pump([&] { return reconnects == 1; }));
  std::vector<std::string> types;
  for (const auto& frame : FramesUntil("AllWorkingInfosR")) types.push_back(frame["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"TheTableR", "TheLoginR", "ThePlayerInfoR", "TheAllLeadersR",
                                             "TheAllMembersR", "TheAllSkinR", "TheAllEquipmentR",
                                             "TheAllWorkingInfosR"}));
  EXPECT_EQ(tips, std::vector<std::string>{"reconnect_success"});
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.5);
  EXPECT_EQ(client->ReconnectedCount, 0);
  EXPECT_FALSE(client->WaitReconnect);
}

TEST_F(ReconnectTest, AfterTheSequenceTheQuestActivityPassAndPromotionSetsAreAskedForInTurn) {
  SetScene("login");
  GateGivesMainServer();
  ScriptFullReconnect();
  Script("QuestInfosR", "QuestInfosA", {{"score", 5}});
  Script("AllActiveInfosR", "AllActiveInfosA", {{"activeInfos", json::array({{{"activeId", 1}, {"curLv", 2}}})}});
  Script("ActiveQuestInfosR", "ActiveQuestInfosA", {{"cfgId", 1}, {"endTime", 60}});
  Script("BattlePassInfoR", "BattlePassInfoA", {{"season", 3}});
  Script("GetAdPromotionR", "GetAdPromotionA");
  client->ReConnect(false);
  ASSERT_TRUE(Pump([&] { return reconnects == 1; }));
  ASSERT_TRUE(Pump([&] { return !client->IsRunning(MainClient::kFirstSets); }));
  std::vector<std::string> types;
  for (const auto& frame : FramesUntil("GetAdPromotionR")) types.push_back(frame["type"]);
  ASSERT_GE(types.size(), 5u);
  const std::vector<std::string> sets(types.end() - 5, types.end());
  EXPECT_EQ(sets, (std::vector<std::string>{"TheQuestInfosR", "TheAllActiveInfosR", "TheActiveQuestInfosR",
                                            "TheBattlePassInfoR", "TheGetAdPromotionR"}));
  ASSERT_TRUE(GameData::DailyQuestInfo().has_value());
  EXPECT_EQ(GameData::DailyQuestInfo()->score(), 5);
  EXPECT_EQ(GameData::AllActiveInfo().count(1), 1u);
  EXPECT_TRUE(GameData::ActiveQuestInfo().has_value());
  ASSERT_TRUE(GameData::BPInfo().has_value());
  EXPECT_EQ(GameData::BPInfo()->Season, 3);
  EXPECT_EQ(reconnects, 1);
}

TEST_F(ReconnectTest, AStepWithoutAnswerStartsTheNextTryInsteadOfSuccess) {
  SetScene("main");
  GateGivesMainServer();
  ScriptFullReconnect();
  Script("AllSkinR", "");  // removes the answer: the server stays silent on skins
  client->ReConnect(false);
  ASSERT_TRUE(Pump([&] {
    const auto frame = server->Expect("frame", std::chrono::milliseconds(20));
    return frame && (*frame)["type"] == "TheAllSkinR";
  }));
  // The link is lost while the skins are awaited: no success; the next try follows 1 s later.
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(Pump([&] { return Lines("重连后的请求没有全部回复") == 1; }));
  EXPECT_EQ(Lines("获取主服地址"), 1u);
  engine::test::RunLongFrames(2, 0.6);
  ASSERT_TRUE(Pump([&] { return Lines("获取主服地址") == 2; }));
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(reconnects, 0);
}

TEST_F(ReconnectTest, QuickReconnectKeepsTheSquadAndSyncsNothing) {
  SetScene("Stage1");
  GateGivesMainServer();
  ScriptFullReconnect();
  Requests::User().chickenIds = {3, 4};
  client->ReConnect(false);
  EXPECT_EQ(client->ReconnectedCount, 1);
  // A second one while one counts ends at once.
  const auto second = engine::StartRoutine(client->IEReConnect2());
  EXPECT_TRUE(second.IsFinished());
  engine::test::RunLongFrame(1.9);
  EXPECT_EQ(Lines("获取主服地址"), 0u);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(Lines("获取主服地址"), 1u);
  ASSERT_TRUE(Pump([&] { return reconnects == 1; }));
  std::vector<std::string> types;
  for (const auto& frame : FramesUntil("PlayerInfoR")) types.push_back(frame["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"TheLoginR", "ThePlayerInfoR"}));
  EXPECT_EQ(Requests::User().chickenIds, (std::vector<int>{3, 4}));
  EXPECT_EQ(Requests::User().playerId, 5);
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(client->ReconnectedCount, 0);
}

TEST_F(ReconnectTest, TableSyncListsTheLanguageAndStoresTheNewTables) {
  CoreHooks::languageName = [] { return std::string("English"); };
  Connect();
  auto sync = client->ITables();
  const auto handle = engine::StartRoutine(Await(sync));
  const auto request = server->Expect("frame");
  ASSERT_TRUE(request);
  EXPECT_EQ(client->MsgTimeOut, 60.0f);
  const std::string listed = ProtocDecode("TableR", (*request)["plain"].get<std::string>());
  EXPECT_NE(listed.find("\"languages_English\""), std::string::npos);
  EXPECT_EQ(listed.find("languages_Indonesian"), std::string::npos);
  EXPECT_EQ(listed.find("languages_setting"), std::string::npos);
  EXPECT_NE(listed.find("\"skin\""), std::string::npos);

  const std::string skin = trevik::test::RunTool(
      {TREVIK_PROTOC, "--encode=Config.skin", "-I", TREVIK_CONFIG_SCHEMA_DIR, "config.proto"},
      "records { id: 77 chicken_id: 2 } version: 99");
  std::string escaped;
  for (const unsigned char c : skin) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    escaped += octal;
  }
  // The lists are shorter than Rlts: the last entry has neither name nor data.
  const std::string body = trevik::test::RunTool(
      {TREVIK_PROTOC, "--encode=Msg.TableA", "-I", TREVIK_MESSAGES_DIR, "msg.proto"},
      "Rlts: HasLatest Rlts: NeedUpdate Rlts: NoTable Rlts: NeedUpdate Names: \"lua\" Names: \"skin\" "
      "Names: \"gone\" Datas: \"\" Datas: \"" + escaped + "\"");
  Bytes plain{static_cast<std::uint8_t>(Msg::TheTableA & 0xff), static_cast<std::uint8_t>(Msg::TheTableA >> 8)};
  plain.insert(plain.end(), body.begin(), body.end());
  PushRaw(Hex(plain));
  ASSERT_TRUE(Pump([&] { return handle.IsFinished(); }));
  EXPECT_TRUE(sync.Result().answered);
  EXPECT_EQ(client->MsgTimeOut, 10.0f);
  EXPECT_EQ(Lines("更新表："), 1u);
  EXPECT_TRUE(log.Contains("更新表：skin"));
  EXPECT_TRUE(log.Contains("没有指定表：gone"));
  EXPECT_FALSE(log.Contains("lua"));
  EXPECT_EQ(CfgMgr::GetTableVersion("skin"), 99);
  std::ifstream cached(CfgMgr::CachePath() + "skin", std::ios::binary);
  ASSERT_TRUE(cached);
  std::stringstream bytes;
  bytes << cached.rdbuf();
  const std::string decoded = trevik::test::RunTool(
      {TREVIK_PROTOC, "--decode=Config.skin", "-I", TREVIK_CONFIG_SCHEMA_DIR, "config.proto"}, bytes.str());
  EXPECT_NE(decoded.find("id: 77"), std::string::npos);
}

TEST_F(ReconnectTest, TableSyncStoppedMidwayPutsTheLimitBack) {
  Connect();
  const auto handle = client->StartCoroutine([](MainClient* c) -> engine::Routine {
    auto sync = c->ITables();
    co_await sync;
  }(client));
  ASSERT_TRUE(server->Expect("frame"));
  EXPECT_EQ(client->MsgTimeOut, 60.0f);
  client->StopCoroutine(handle);
  EXPECT_EQ(client->MsgTimeOut, 10.0f);
}

TEST_F(ReconnectTest, SignInNamesTheAccountAndPlatform) {
  Connect();
  GameData::DeviceID() = "DV-dEditor";
  engine::Settings::application().version = "1.2.3";
  struct Case {
    std::string lastId;
    engine::RuntimePlatform platform;
    bool relogin;
    std::string id, platformName;
  };
  for (const Case& c : {Case{"", engine::RuntimePlatform::Android, false, "DV-dEditor", "Android"},
                        Case{"GP-9", engine::RuntimePlatform::IPhonePlayer, true, "GP-9", "Ios"}}) {
    GameData::LastLoginID(c.lastId);
    engine::Settings::application().platform = c.platform;
    Script("LoginR", "LoginA", {{"NeedRelogin", c.relogin}, {"isIOSVerify", true}});
    GameData::IsIosAudit() = false;
    auto login = client->ILogin();
    const auto handle = engine::StartRoutine(Await(login));
    ASSERT_TRUE(Pump([&] { return handle.IsFinished(); }));
    EXPECT_EQ(login.Result().value, c.relogin);
    EXPECT_TRUE(GameData::IsIosAudit());
    const auto frame = FramesUntil("LoginR").back();
    const std::string sent = ProtocDecode("LoginR", frame["plain"].get<std::string>());
    EXPECT_NE(sent.find("ID: \"" + c.id + "\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("AppVersion: \"1.2.3\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("Platform: \"" + c.platformName + "\""), std::string::npos) << sent;
  }
}

TEST_F(ReconnectTest, AutomaticReloginSignsInAgainUnlessTheAccountWentElsewhere) {
  SetScene("login");
  Connect();
  client->AutoRelogin();
  int reactions = 0;
  auto counted = client->OnDisconnected.Connect([&] { ++reactions; });

  GameData::OtherLogin() = true;
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(Pump([&] { return reactions == 1; }));
  // A re-login would begin in the frame of the lost link, its first try without a wait.
  engine::test::RunFrames(2, 0.0);
  EXPECT_FALSE(client->Connecting());
  EXPECT_FALSE(client->Connected());
  EXPECT_FALSE(log.Contains("收到连接结果：True") && Lines("收到连接结果") > 1);

  // Signed in again; the server asks for a new sign-in: no disconnect handler is left.
  GameData::OtherLogin() = false;
  Connect();
  Script("LoginR", "LoginA", {{"NeedRelogin", true}});
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(Pump([&] { return reactions == 2; }));
  ASSERT_TRUE(server->Expect("connection"));
  ASSERT_TRUE(Pump([&] { return Lines("与主服务器断开连接") == 3; }));
  EXPECT_EQ(reactions, 2);
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(windows, 0);
}

// Against a refusing server the automatic re-login does not hammer: after the lost link's one
// reaction (one window in the lobby) its tries wait 1, 2, 4, 8, 16, then 30 s of real time;
// a connection resets the waits.
TEST_F(ReconnectTest, TheAutomaticReloginWaitsLongerAfterEachRefusal) {
  SetScene("main");
  Connect();
  client->AutoRelogin();
  std::vector<double> refusals;
  auto stamp = engine::Log::messageReceived().Connect([&](const std::string& text, const std::string&, engine::LogType) {
    if (text.find("收到连接结果：False") != std::string::npos) refusals.push_back(engine::Time::realtimeSinceStartup());
  });
  const trevik::test::RefusingPort closed;
  GameConfig::MainPort = closed.port();
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  // Frames of no time while a try waits for its refusal, else of 0.25 s (several refusals in
  // a row).
  const auto pumpUntil = [&](std::size_t n) {
    return engine::test::WaitUntil([&] { return refusals.size() >= n; },
                                   [&] { engine::test::RunFrames(1, client->Connecting() ? 0.0 : 0.25); },
                                   engine::test::kManyEventsDeadline);
  };
  ASSERT_TRUE(pumpUntil(8));
  const std::vector<double> waits = {1, 2, 4, 8, 16, 30, 30};
  for (std::size_t i = 0; i < waits.size(); ++i) {
    EXPECT_GE(refusals[i + 1] - refusals[i], waits[i] - 1e-6) << "after refusal " << i + 1;
    EXPECT_LE(refusals[i + 1] - refusals[i], waits[i] + 0.25 + 1e-6) << "after refusal " << i + 1;
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(Lines("与主服务器断开连接"), 9u);

  // The server is back: the next try connects and signs in; the next loss starts at once.
  GameConfig::MainPort = mainPort;
  Script("LoginR", "LoginA");
  const auto signedIn = [&] {
    // Up to the longest wait between tries, 30 s, then the sign-in.
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1, 0.0);
      const auto frame = server->Expect("frame", std::chrono::milliseconds(5));
      if (!frame || (*frame)["type"] != "TheLoginR") engine::test::RunFrames(1, 0.25);
      return frame && (*frame)["type"] == "TheLoginR";
    }, {}, engine::test::kManyEventsDeadline);
  };
  ASSERT_TRUE(signedIn());
  EXPECT_TRUE(client->Connected());
  refusals.clear();
  GameConfig::MainPort = closed.port();
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(pumpUntil(2));
  EXPECT_GE(refusals[1] - refusals[0], 1.0 - 1e-6);
  EXPECT_LE(refusals[1] - refusals[0], 1.25 + 1e-6);
}

// A new connection attempt ends one still under way: that one's waiter ends, none hangs.
TEST_F(ReconnectTest, ANewAttemptEndsTheOneStillConnecting) {
  trevik::test::StalledListener stalled;
  GameConfig::MainPort = stalled.port();
  const auto first = engine::StartRoutine(client->IConnect());
  EXPECT_TRUE(client->Connecting());
  GameConfig::MainPort = mainPort;
  const auto second = engine::StartRoutine(client->IConnect());
  engine::test::RunFrames(1, 0.0);
  EXPECT_TRUE(first.IsFinished());
  ASSERT_TRUE(Pump([&] { return second.IsFinished(); }));
  EXPECT_TRUE(client->Connected());
  EXPECT_FALSE(client->Connecting());
  ASSERT_TRUE(server->Expect("connection"));
}

// Signed in on another device: in a battle the lost link starts no quick reconnect, and one
// already counting ends before it signs in, so the account stays with the other device.
TEST_F(ReconnectTest, TheQuickReconnectDoesNotSignInOnceTheAccountWentElsewhere) {
  SetScene("Stage1");
  client->QuickReconnect = [this] {
    client->StopNamed(MainClient::kQuickReconnect);
    client->StartNamed(MainClient::kQuickReconnect, client->IEReConnect2());
  };
  GateGivesMainServer();
  Connect();
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "OtherLogin"}, {"fields", json::object()}}));
  ASSERT_TRUE(Pump([&] { return GameData::OtherLogin() && !client->Connected(); }));
  engine::test::RunFrames(30, 0.1);
  EXPECT_FALSE(client->IsRunning(MainClient::kQuickReconnect));
  EXPECT_EQ(Lines("获取主服地址"), 0u);

  // One that was counting when the notice came ends without a connection.
  GameData::OtherLogin() = false;
  client->ReConnect(false);
  ASSERT_TRUE(client->IsRunning(MainClient::kQuickReconnect));
  GameData::OtherLogin() = true;
  engine::test::RunFrames(30, 0.1);
  EXPECT_FALSE(client->IsRunning(MainClient::kQuickReconnect));
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(Lines("获取主服地址"), 0u);
  EXPECT_EQ(Lines("收到连接结果：True"), 1u);  // the first connection only
  EXPECT_EQ(client->ReconnectedCount, 0);
  GameData::OtherLogin() = false;
}

// A reconnect whose sign-in confirms a kept promotion that the server books: the read-back of
// what it gave waits until the sign-in's own requests are answered, so it ends none of them:
// the reconnect ends in one round, the read-back comes after its requests (and, after the
// lobby's full reconnect, after the first sets), its refresh events go out once, and in a
// battle the squad stays the battle's.
TEST_F(ReconnectTest, AReconnectThatBooksAKeptPromotionEndsInOneRoundAndReadsItBackAfterItsOwnRequests) {
  struct Row {
    const char* name;
    const char* scene;
    std::vector<std::string> own;  // the reconnect's requests up to its last
    std::vector<int> squad;        // the user model's squad afterwards
  };
  const Row rows[] = {
      {"the lobby's full reconnect", "main",
       {"TheTableR", "TheLoginR", "ThePlayerInfoR", "TheAllLeadersR", "TheAllMembersR", "TheAllSkinR",
        "TheAllEquipmentR", "TheAllWorkingInfosR", "TheQuestInfosR", "TheAllActiveInfosR", "TheActiveQuestInfosR",
        "TheBattlePassInfoR", "TheGetAdPromotionR"},
       {}},
      {"a battle's quick reconnect", "Stage1", {"TheLoginR", "ThePlayerInfoR"}, {3, 4}},
  };
  const auto store = std::make_shared<RecordingStore>();
  XSdkMgr::SetStore(store);
  struct Unset {
    ~Unset() { XSdkMgr::SetStore(nullptr); }
  } unset;
  client->QuickReconnect = [this] {
    client->StopNamed(MainClient::kQuickReconnect);
    client->StartNamed(MainClient::kQuickReconnect, client->IEReConnect2());
  };
  GateGivesMainServer();
  ScriptFullReconnect();
  for (const char* first : {"QuestInfos", "AllActiveInfos", "ActiveQuestInfos", "BattlePassInfo", "GetAdPromotion"}) {
    Script(std::string(first) + "R", std::string(first) + "A");
  }
  Script("BuyIapPromotionR", "BuyIapPromotionA", {{"rlt", "Success"}, {"adVipEndTime", 3600}});
  int readBacks = 0;
  const auto shown = MainContainer::Instance().Bus().Subscribe<RefreshAdPromotionEvent>(
      [&](const RefreshAdPromotionEvent&) { ++readBacks; });
  std::int64_t order = 9001;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetScene(row.scene);
    store->pending = {{"vip_1", order, IIapStore::Receipt{2, "code-" + std::to_string(order), "sig", "trans", 0}}};
    ++order;
    Requests::User().chickenIds = {3, 4};
    reconnects = readBacks = 0;
    const std::size_t logins = Lines("收到连接结果：True");
    client->ReConnect(false);
    // Frames of 0.1 s: the quick reconnect waits 2 s of game time first.
    ASSERT_TRUE(engine::test::WaitUntil([&] { return reconnects == 1 && readBacks == 1; },
                                        [] { engine::test::RunFrames(1, 0.1); }))
        << Dump();
    std::vector<std::string> sent = TypesOf(FramesUntil("GetAdPromotionR"));
    if (row.own.back() == "TheGetAdPromotionR") {
      const auto more = TypesOf(FramesUntil("GetAdPromotionR"));
      sent.insert(sent.end(), more.begin(), more.end());
    }
    // The confirmation goes beside the reconnect's requests; the read-back after all of them.
    std::erase(sent, "TheBuyIapPromotionR");
    std::vector<std::string> expected = row.own;
    for (const char* back : {"ThePlayerInfoR", "TheBattlePassInfoR", "TheGetAdPromotionR"}) expected.push_back(back);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(store->acknowledged.back(), "code-" + std::to_string(order - 1));
    engine::test::RunFrames(3, 0.0);
    EXPECT_EQ(Lines("重连后的请求没有全部回复"), 0u);
    EXPECT_EQ(Lines("上一个同类请求尚未收到回复"), 0u);
    EXPECT_EQ(Lines("收到连接结果：True"), logins + 1);  // one round
    EXPECT_EQ(readBacks, 1);
    EXPECT_EQ(Requests::User().chickenIds, row.squad);
    EXPECT_FALSE(client->SigningIn());
    ASSERT_TRUE(server->Do({{"cmd", "end"}}));
    ASSERT_TRUE(Pump([&] { return !client->Connected(); }));
    client->StopNamed(MainClient::kQuickReconnect);
    client->StopNamed(MainClient::kFullReconnect);
    ASSERT_TRUE(server->Expect("close"));
  }
}

// A read-back that the link cuts short (the server ends the link at its player record) is made
// after the next sign-in, once, after that sign-in's own requests; the promotion is confirmed
// and acknowledged once.
TEST_F(ReconnectTest, AReadBackThatTheLinkCutsShortIsMadeAfterTheNextSignIn) {
  const auto store = std::make_shared<RecordingStore>();
  XSdkMgr::SetStore(store);
  struct Unset {
    ~Unset() { XSdkMgr::SetStore(nullptr); }
  } unset;
  SetScene("main");
  GateGivesMainServer();
  ScriptFullReconnect();
  for (const char* first : {"QuestInfos", "AllActiveInfos", "ActiveQuestInfos", "BattlePassInfo", "GetAdPromotion"}) {
    Script(std::string(first) + "R", std::string(first) + "A");
  }
  Script("BuyIapPromotionR", "BuyIapPromotionA", {{"rlt", "Success"}});
  store->pending = {{"vip_1", 9101, IIapStore::Receipt{2, "code", "sig", "trans", 0}}};
  int readBacks = 0;
  const auto shown = MainContainer::Instance().Bus().Subscribe<RefreshAdPromotionEvent>(
      [&](const RefreshAdPromotionEvent&) { ++readBacks; });
  client->ReConnect(false);
  ASSERT_TRUE(Pump([&] { return reconnects == 1; }));
  // The first sets run now; the read-back's player record, which comes after them, ends the link.
  ASSERT_TRUE(server->Do({{"cmd", "drop"}, {"request", "PlayerInfoR"}}));
  ASSERT_TRUE(Pump([&] { return windows == 1; }));
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(readBacks, 0);
  EXPECT_EQ(store->acknowledged, std::vector<std::string>{"code"});
  ASSERT_TRUE(server->Expect("close"));
  std::vector<std::string> sent = TypesOf(FramesUntil("GetAdPromotionR"));  // the first round's
  sent = TypesOf(FramesUntil("PlayerInfoR"));
  EXPECT_EQ(sent, std::vector<std::string>{"ThePlayerInfoR"});

  // The next sign-in: its own requests, then the read-back.
  client->ReConnect(false);
  ASSERT_TRUE(Pump([&] { return reconnects == 2 && readBacks == 1; }));
  sent = TypesOf(FramesUntil("GetAdPromotionR"));
  std::vector<std::string> more = TypesOf(FramesUntil("GetAdPromotionR"));
  sent.insert(sent.end(), more.begin(), more.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"TheTableR", "TheLoginR", "ThePlayerInfoR", "TheAllLeadersR",
                                            "TheAllMembersR", "TheAllSkinR", "TheAllEquipmentR", "TheAllWorkingInfosR",
                                            "TheQuestInfosR", "TheAllActiveInfosR", "TheActiveQuestInfosR",
                                            "TheBattlePassInfoR", "TheGetAdPromotionR", "ThePlayerInfoR",
                                            "TheBattlePassInfoR", "TheGetAdPromotionR"}));
  engine::test::RunFrames(3, 0.0);
  EXPECT_EQ(readBacks, 1);
  EXPECT_EQ(store->acknowledged, std::vector<std::string>{"code"});
}

}  // namespace XGame::testing
