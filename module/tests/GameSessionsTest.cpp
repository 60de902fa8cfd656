// Two games of one run of the module, as the host app opens them: Ludo from its shipped content
// and greedy from its demo content, both built by mkcontent and served on loopback, the
// stand-in host bridges answering the games' host calls, and the family-B test server. Each
// game numbers its host calls from 1 with a counter of its own, so the first game's request
// and one of the next game's carry the same name; the host's late answer to the first reaches
// neither.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/tests/ModuleRound.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/scene/SceneManager.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "module/trevik.h"

namespace trevik::test {
namespace {

namespace fs = std::filesystem;
using Norbrix::GameCenterBridge;

class GameSessionsTest : public betting_b::test::ModuleRoundTest {
 protected:
  // One server for the process (greedy reads its server's address once per process); it stops
  // when the process ends.
  static void SetUpTestSuite() {
    if (shared) return;
    shared = std::make_unique<PeerProcess>("famb_server.js", std::vector<std::string>{"--rounds", "4", "2", "10"});
    auto listening = shared->Next(engine::test::kEventDeadline);
    if (!listening || !listening->contains("port")) return;
    ::setenv("TREVIK_FAMB_SERVER_ORIGIN",
             ("http://127.0.0.1:" + std::to_string(listening->at("port").get<int>())).c_str(), 1);
  }
  void SetUp() override {
    ASSERT_NE(std::getenv("TREVIK_FAMB_SERVER_ORIGIN"), nullptr) << "famb_server.js did not start";
    while (shared->Poll()) {
    }  // what an earlier test left unread
    peer = shared.get();
    StartModule("greedy");
    ASSERT_FALSE(HasFatalFailure());
    // Both games number their host calls as in a fresh process, so that each asks under the
    // names the other uses, whatever ran before in this one.
    Tessaro::TrevikGame::GameCenterWrapper::nCallbackID = 0;
    betting_b::ContextOf<betting_b::GreedyGame>().gameCenter().nCallbackID = 0;
    fs::copy(LUDO_ASSETS, root / "ludo-assets", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent((root / "ludo-assets").string() + " " + (root / "site/ludo").string(), &output),
              0)
        << output;
  }
  // The host calls made so far, each as (method, callback name as the host got it).
  static std::vector<std::pair<std::string, std::string>> HostCalls() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : fakehost::ArgumentsOf("NativeProtocol")) out.emplace_back(a.substr(0, a.find('|')), fakehost::CallbackOf(a));
    return out;
  }

  static inline std::unique_ptr<PeerProcess> shared;
};

// Ludo is quit with its room-info request unanswered and greedy opened; when greedy asks under
// the name Ludo's request had, the host's late answer to Ludo comes first. Greedy takes only
// its own answer and starts; Ludo's is dropped with its line.
TEST_F(GameSessionsTest, AFirstGamesLateHostAnswerReachesNotTheNextGameWhichStarts) {
  const std::map<std::string, std::string> greedyAnswers = answers;
  answers = {{"getGameConfigs", R"({"openId":"u1","gameMode":8,"env":2,"gameState":0,"appName":"lumo",)"
                                R"("language":"en-US","countryCode":"US"})"},
             {"getCode", R"({"code":"ludo-code"})"},
             {"dismissLoading", R"({"result":true})"}};
  FakeSceneBridge_FireLoadGameScene("ludo", (content->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");
  ASSERT_TRUE(Live([] { return !fakehost::CallbacksOf("getGameAudioRoomInfo").empty(); }));
  const std::string ludoWire = fakehost::CallbacksOf("getGameAudioRoomInfo").front();
  const std::string ludoOwn = GameCenterBridge::OwnName(ludoWire);
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
  const std::size_t ludoCalls = HostCalls().size();

  answers = greedyAnswers;
  std::string sameNamed;  // greedy's method asked under Ludo's name
  FakeSceneBridge_FireLoadGameScene("greedy", (content->Url() + "/games/greedy/catalog.json").c_str(), "GreedyMain");
  // Before greedy's own answer, Ludo's, as the host sends it: under the name Ludo got.
  beforeAnswers = [&] {
    if (!sameNamed.empty()) return;
    const auto calls = HostCalls();
    for (std::size_t i = ludoCalls; i < calls.size(); ++i) {
      if (GameCenterBridge::OwnName(calls[i].second) != ludoOwn) continue;
      FakeGameCenter_FireNativeProtocolCallback(ludoWire.c_str(), R"({"result":true,"roomId":"ludo-room"})");
      sameNamed = calls[i].first;
      return;
    }
  };
  ASSERT_TRUE(Live([&] {
    return !sameNamed.empty() && FakeHost_CallCount("GameLoadCompleted") == 2 &&
           Seen("request", "connector.entryHandler.enter") >= 1;
  })) << "greedy asked under " << ludoOwn << ": " << (sameNamed.empty() ? "never" : sameNamed);
  EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 0);
  EXPECT_FALSE(log.Contains("the game cannot start"));
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Dropped call back " + ludoOwn + " (" + ludoWire +
                           "): its game session has ended"));
}

// Ludo is quit while the scene it preloads is still on its way, and greedy opened; the scene comes
// when greedy has started. It changes nothing of greedy: the scene that runs stays greedy's, the
// host hears of no other, greedy keeps its link and goes on with its server, and Ludo's scene is
// let go without being activated.
TEST_F(GameSessionsTest, AFirstGamesLateSceneLoadChangesNothingOfTheNextGame) {
  const std::map<std::string, std::string> greedyAnswers = answers;
  answers = {{"getGameConfigs", R"({"openId":"u1","gameMode":8,"env":2,"gameState":0,"appName":"lumo",)"
                                R"("language":"en-US","countryCode":"US"})"},
             {"getCode", R"({"code":"ludo-code"})"},
             {"dismissLoading", R"({"result":true})"}};
  // The lobby's bundle, which its scene needs, held on its way.
  const nlohmann::json catalog = nlohmann::json::parse(engine::test::ReadText(root / "site/ludo/catalog.json"));
  std::string lobby;
  for (const auto& b : catalog["bundles"])
    if (b["name"] == "ludo_lobby") lobby = "/ludo/" + b["url"].get<std::string>();
  ASSERT_FALSE(lobby.empty());
  content->HoldAfter(lobby, 10);
  FakeSceneBridge_FireLoadGameScene("ludo", (content->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");
  ASSERT_TRUE(Live([&] { return content->Held(lobby); }));
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([] { return FakeHost_CallCount("SceneUnloaded") == 1; }));

  answers = greedyAnswers;
  FakeSceneBridge_FireLoadGameScene("greedy", (content->Url() + "/games/greedy/catalog.json").c_str(), "GreedyMain");
  ASSERT_TRUE(Live([&] {
    return FakeHost_CallCount("GameLoadCompleted") == 2 && Seen("request", "connector.entryHandler.enter") >= 1;
  }));
  const std::size_t roomInfoAsked = fakehost::CallbacksOf("getGameAudioRoomInfo").size();
  content->Resume(lobby);
  ASSERT_TRUE(Live([&] { return log.Contains("preloadScene LoadSceneAsync UnloadSceneAsync sceneName:AudioMainUI"); }));
  // The scene let go, and a greedy round trip after it.
  ASSERT_TRUE(Live([&] { return engine::ContentSystem::PendingOperations() == 0; }));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GreedyMain");
  EXPECT_FALSE(log.Contains("Active scene changed from GreedyMain"));
  EXPECT_EQ(fakehost::CallbacksOf("getGameAudioRoomInfo").size(), roomInfoAsked) << "Ludo's lobby asked the host";
  EXPECT_EQ(FakeHost_CallCount("SceneUnloaded"), 1);
  EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 0);
}

}  // namespace
}  // namespace trevik::test
