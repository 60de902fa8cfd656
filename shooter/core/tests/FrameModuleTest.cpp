// The shooter's stand-alone frame through the module API, as the host app starts it: the
// frame content (shooter/core/content) built by mkcontent and served on loopback, the host
// loading the boot scene, and the loopback main server playing the gate as well. Frames
// are as long as the real time that passed, as on a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/text/Base64.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/App.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/LoginMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/config/CfgMgr.h"
#include "tests/support/Peers.h"

namespace XGame::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The built-in program key, as the server of a deployment holds it.
constexpr const char* kBuiltInKeyHex = "4b6f7276616e742d9d31e4075ac822b6";

class FrameModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<trevik::test::EventPeer>(
        "shooter_main_server.js",
        std::vector<std::string>{"--key", kBuiltInKeyHex, "--schema", TREVIK_MESSAGES_DIR, "--no-echo", "--gate"});
    const auto gate = server->Expect("gate-listening");
    ASSERT_TRUE(gate);
    const auto main = server->Expect("listening");
    ASSERT_TRUE(main);
    gatePort = gate->value("port", 0);
    mainPort = main->value("port", 0);
    const std::string gateAddress = "127.0.0.1:" + std::to_string(gatePort);
    ::setenv("TREVIK_SHOOTER_GATE", gateAddress.c_str(), 1);

    root = engine::test::FreshFolder("shooter-frame");
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(std::string(TREVIK_FRAME_CONTENT) + " " + (root / "site/games/shooter").string(),
                                         &output),
              0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    trevik_quit();
    content.reset();
    server.reset();
    ::unsetenv("TREVIK_SHOOTER_GATE");
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // From now on the server answers each `request` with Msg.<type> of `fields`.
  void Script(const std::string& request, const std::string& type, const json& fields = json::object()) {
    ASSERT_TRUE(server->Do({{"cmd", "answer"}, {"request", request}, {"type", type}, {"fields", fields}}));
  }
  void Gate(const std::string& question, const std::string& answer) {
    ASSERT_TRUE(server->Do({{"cmd", "gate"}, {"question", question}, {"prefix", true}, {"text", answer}}));
  }

  // Frames as long as the real time that passed until `done`.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [delta = engine::test::RealTimeDelta()]() mutable { trevik_frame(delta()); });
  }

  // The request frames the server got until the first of type `last`, heartbeats left out.
  // The requests up to `last`, without the heartbeat and without the first sets, which go on a
  // routine of their own once the connection sequence is through (the reconnect tests show
  // their order) and so may come before or after the login flow's requests.
  std::vector<std::string> RequestsUntil(const std::string& last) {
    static const std::set<std::string> firstSets{"TheQuestInfosR", "TheAllActiveInfosR", "TheActiveQuestInfosR",
                                                 "TheBattlePassInfoR", "TheGetAdPromotionR"};
    std::vector<std::string> types;
    while (const auto frame = server->Expect("frame", 1s)) {
      const std::string type = frame->value("type", "");
      if (type == "TheBeat" || firstSets.count(type)) continue;
      types.push_back(type);
      if (type == "The" + last) break;
    }
    return types;
  }

  std::unique_ptr<trevik::test::EventPeer> server;
  int gatePort = 0;
  int mainPort = 0;
  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  engine::test::LogCapture log;
};

TEST_F(FrameModuleTest, TheHostBootsTheFrameWhichSignsInAndStartsTheFightOfTheStage) {
  const std::string mainAddress = "127.0.0.1:" + std::to_string(mainPort);
  Gate("app_host:", mainAddress);
  Gate("ser_host:", mainAddress);
  // One table newer on the server: real table bytes, encoded by protoc.
  const std::string skin = trevik::test::RunTool(
      {TREVIK_PROTOC, "--encode=Config.skin", "-I", TREVIK_CONFIG_SCHEMA_DIR, "config.proto"},
      "records { id: 77 chicken_id: 2 } version: 99");
  const std::string skinBase64 = engine::text::Base64Encode(
      std::span(reinterpret_cast<const std::uint8_t*>(skin.data()), skin.size()));
  Script("TableR", "TableA", {{"Rlts", {"NeedUpdate"}}, {"Names", {"skin"}}, {"Datas", {skinBase64}}});
  Script("LoginR", "LoginA");
  Script("PlayerInfoR", "PlayerInfoA", {{"info", {{"ID", 5}}}});
  for (const char* list : {"AllLeaders", "AllMembers", "AllSkin", "AllEquipment", "AllWorkingInfos"})
    Script(std::string(list) + "R", std::string(list) + "A");
  Script("StartFightR", "StartFightA", {{"rlt", "Success"}});
  Script("SceneSettingR", "SceneSettingA", {{"rlt", "HasLatest"}});

  // The live room's state carries the run's scenes: the login scene takes its stage's from it.
  XGameModel room;
  room.Init();
  room.ScenePaths = {"Scenes/battle_1;Scenes/battle_1_env"};

  FakeSceneBridge_FireLoadGameScene("shooter", (content->Url() + "/games/shooter/catalog.json").c_str(),
                                    "Assets/Scenes/boot_up.trevik");
  // The boot scene hands over to the login scene; the frame's long-lived object goes along.
  ASSERT_TRUE(Live([] { return LoginMgr::Ins() != nullptr; }));
  ASSERT_NE(App::Ins(), nullptr);
  ASSERT_NE(MainClient::Ins(), nullptr);
  ASSERT_NE(GateClient::Ins(), nullptr);
  EXPECT_EQ(App::Ins()->gameObject(), MainClient::Ins()->gameObject());
  EXPECT_EQ(App::Ins()->gameObject()->scene(), engine::World::DontDestroyOnLoadScene());
  EXPECT_EQ(LoginMgr::Ins()->gameObject()->scene().name(), "login");
  EXPECT_NE(LoginMgr::Ins()->Progress.get(), nullptr);
  EXPECT_NE(LoginMgr::Ins()->Tip.get(), nullptr);
  EXPECT_NE(LoginMgr::Ins()->PromptPanel.get(), nullptr);
  EXPECT_FALSE(LoginMgr::Ins()->PromptPanel->activeSelf());

  // The gate gives the main server; the link syncs the table, signs in, loads the lists and
  // the login flow starts the fight of the player's stage.
  ASSERT_TRUE(Live([this] { return log.Contains("next secene id"); }));
  const auto question = server->Expect("question");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->value("text", "").rfind("app_host:Android:", 0), 0u) << question->dump();
  ASSERT_TRUE(Live([] { return MainClient::Ins() && MainClient::Ins()->Connected(); }));
  EXPECT_EQ(GameConfig::MainPort, mainPort);
  // The battle's scene manager names the stage's scene and fetches its setting; the loading
  // mask then takes over (the battle scene itself is the battle's content).
  ASSERT_TRUE(Live([this] { return log.Contains("------loginmgr----"); }));
  EXPECT_TRUE(log.Contains("加载下一个场景>>>：Scenes/battle_1"));
  EXPECT_FALSE(log.Contains("tip: data_err"));
  EXPECT_TRUE(MainClient::Ins()->Connected());
  EXPECT_EQ(RequestsUntil("StartFightR"),
            (std::vector<std::string>{"TheTableR", "TheLoginR", "ThePlayerInfoR", "TheAllLeadersR", "TheAllMembersR",
                                      "TheAllSkinR", "TheAllEquipmentR", "TheAllWorkingInfosR", "TheStartFightR"}));
  EXPECT_EQ(RequestsUntil("SceneSettingR"), std::vector<std::string>{"TheSceneSettingR"});
  EXPECT_TRUE(log.Contains("更新表：skin"));
  EXPECT_EQ(CfgMgr::GetTableVersion("skin"), 99);
  EXPECT_EQ(LoginMgr::Ins()->Step, 1);
}

// The main server's heartbeat through the module, after a frame of each kind a host may pass:
// a beat for a frame of a long stretch of real time, none for one that is no time, and then one
// each second of real time as before (after an infinite frame it once stopped for good).
TEST_F(FrameModuleTest, TheHeartbeatGoesOnOncePerSecondAfterAFrameOfEachKind) {
  GameConfig::MainHost = "127.0.0.1";
  GameConfig::MainPort = mainPort;
  auto* client = engine::GameObject::Create("MainClient")->AddComponent<MainClient>();
  const auto attempt = engine::StartRoutine(client->IConnect());
  ASSERT_TRUE(engine::test::WaitUntil([&] { return attempt.IsFinished() && client->Connected(); },
                                      [] { trevik_frame(0); }));
  ASSERT_TRUE(server->Expect("connection"));
  // The beats the server got before a marker sent after `step`.
  const auto beatsIn = [&](const std::function<void()>& step) {
    step();
    client->WatchAd();
    int beats = 0;
    while (const auto frame = server->Expect("frame")) {
      const std::string type = frame->value("type", "");
      if (type == "TheWatchAd") return beats;
      if (type == "TheBeat") ++beats;
    }
    ADD_FAILURE() << "no marker";
    return -1;
  };
  const auto second = [] {
    for (int i = 0; i < 4; ++i) trevik_frame(0.25);
  };
  struct Case {
    const char* name;
    double delta;
    int beats;  // in that frame
  };
  for (const Case& c : {Case{"+inf", std::numeric_limits<double>::infinity(), 0}, Case{"NaN", std::nan(""), 0},
                        Case{"a year", 365.0 * 86400, 1}, Case{"ten minutes", 600, 1}}) {
    SCOPED_TRACE(c.name);
    beatsIn([] {});
    EXPECT_EQ(beatsIn([&] { trevik_frame(c.delta); }), c.beats);
    EXPECT_EQ(beatsIn(second), 1);
    EXPECT_EQ(beatsIn(second), 1);
    EXPECT_TRUE(client->Connected());
  }
}

}  // namespace
}  // namespace XGame::testing
