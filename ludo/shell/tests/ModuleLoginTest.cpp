// The login through the module API, as the host app runs it: the shipped content with its
// "MainUI" sample scene, built by mkcontent and served on loopback, the stand-in host bridges
// answering the game's host calls, and the loopback Ludo server (account HTTP and game
// WebSocket) found through the process environment. The module is started again between the
// two launches: the cached token and the device id must survive it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/SecureStore.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

// The main scene's script of the shipped sample scene lives with the voice room, above this
// program; in its place a stand-in that, as a lobby screen does when it opens, dismisses the
// host's loading.
class MainUI : public engine::Component {
 public:
  void onCreate(JsonValue) { SdkManager::getInstance()->hideLoading("MainUI onCreate"); }
};

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

[[maybe_unused]] const bool kMainUI = [] {
  cc::Methods<MainUI>::add("onCreate", &MainUI::onCreate);
  return true;
}();

constexpr const char* kToken = "T0K3N-module-9182";
constexpr const char* kCode = "C0DE-module-2736";

class ModuleLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("ludo-module-login");
    fs::copy(LUDO_ASSETS, root / "assets", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent((root / "assets").string() + " " + (root / "site/ludo").string(), &output), 0)
        << output;
    site = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    ::setenv(NetModel::ACCOUNT_ORIGIN_VARIABLE,
             ("http://127.0.0.1:" + std::to_string((*ready)["http"].get<int>())).c_str(), 1);
    ::setenv(NetModel::GAME_ORIGIN_VARIABLE, ("ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>())).c_str(),
             1);
    answers = {{"getGameConfigs", R"({"openId":"u1","gameMode":1,"env":2,"gameState":1,"appName":"lumo",)"
                                  R"("language":"en-US"})"},
               {"getCode", std::string(R"({"code":")") + kCode + "\"}"},
               {"dismissLoading", R"({"result":true})"}};
    Start();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& call : fakehost::ArgumentsOf("NativeProtocol")) std::fprintf(stderr, "host: %s\n", call.c_str());
      std::fprintf(stderr, "host: GameLoadCompleted %d\n", FakeHost_CallCount("GameLoadCompleted"));
    }
    trevik_quit();
    ::unsetenv(NetModel::ACCOUNT_ORIGIN_VARIABLE);
    ::unsetenv(NetModel::GAME_ORIGIN_VARIABLE);
    site.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Start() {
    FakeHost_Reset();
    answered = 0;
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
    ASSERT_TRUE(Live([] { return FakeHost_CallCount("TrevikInitializeComplete") == 1; }));
  }
  void Launch() {
    FakeSceneBridge_FireLoadGameScene("ludo", (site->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");
  }
  // Answers the game's host calls made since the last time.
  void AnswerHost() { fakehost::AnswerNativeProtocol(answers, answered); }
  // Frames until the next server event of that kind.
  std::optional<json> Next(const std::string& ev) {
    std::optional<json> line;
    Live([&] { return (line = peer.Expect(ev, 0ms)).has_value(); });
    return line;
  }
  // Frames of 0.02 s, the host's calls answered before each, until `done` holds.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [this] {
      AnswerHost();
      trevik_frame(0.02);
    });
  }
  static std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (const auto& a : fakehost::ArgumentsOf("NativeProtocol")) out.push_back(a.substr(0, a.find('|')));
    return out;
  }
  std::size_t Logged(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& l : log.lines) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
  void ScriptLobbyAnswer() {
    ASSERT_TRUE(peer.Do({{"cmd", "answer"}, {"event", "lobby.signin"},
                         {"payload", {{"user", {{"nick", "n"}}}, {"gamevers", {{"ludo", "1"}}}}}}));
  }

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> site;
  trevik::test::EventPeer peer{"ludo_server.js"};
  std::map<std::string, std::string> answers;
  std::size_t answered = 0;
  engine::test::LogCapture log;
};

TEST_F(ModuleLoginTest, TheHostsCodeSignsInAndARestartedModuleSignsInWithTheCachedToken) {
  ASSERT_TRUE(peer.Do({{"cmd", "http"}, {"path", "/user/sign/verifyopenid.json"},
                       {"body", {{"token", kToken}, {"expires_in", 3600}}}}));
  ScriptLobbyAnswer();
  Launch();
  auto request = Next("http");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["form"], (json{{"code", kCode}, {"app", "lumo"}}));
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["frame"]["event"], "lobby.signin");
  EXPECT_EQ((*frame)["frame"]["payload"]["token"], kToken);
  const std::string macid = (*frame)["frame"]["payload"]["macid"];
  EXPECT_FALSE(macid.empty());
  ASSERT_TRUE(Live([&] { return Logged("hideLoading over!!!") == 1; }));
  EXPECT_EQ(Logged("切换场景:MainUI"), 1u);
  // The configuration, the code, then the loading dismissed once by the lobby screen.
  const auto methods = Methods();
  EXPECT_EQ(methods.front(), "getGameConfigs");
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "getCode"), 1);
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "dismissLoading"), 1);
  EXPECT_LT(std::find(methods.begin(), methods.end(), "getCode"), std::find(methods.begin(), methods.end(), "dismissLoading"));

  // The module starts again; the next launch goes straight to the lobby sign-in with the
  // cached token and the same device id.
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
  trevik_quit();
  Start();
  EXPECT_EQ(engine::SecureStore::Get("userToken_u1"), kToken);
  EXPECT_EQ(engine::SecureStore::Get("game_trelk_urlcode"), kCode);
  ScriptLobbyAnswer();
  Launch();
  frame = Next("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["frame"]["event"], "lobby.signin");
  EXPECT_EQ((*frame)["frame"]["payload"]["token"], kToken);
  EXPECT_EQ((*frame)["frame"]["payload"]["macid"], macid);
  ASSERT_TRUE(Live([&] { return Logged("hideLoading over!!!") == 2; }));
  EXPECT_EQ(Logged("切换场景:MainUI"), 2u);
  for (const auto& m : Methods()) EXPECT_NE(m, "getCode");

  // No secret in a log line or a file of the module's data in the clear.
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kCode), std::string::npos) << line.text;
  }
  for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = engine::test::ReadText(entry.path());
    EXPECT_EQ(text.find(kToken), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(kCode), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::MainUI, "Tessaro.TrevikGame.MainUI");
