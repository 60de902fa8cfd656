#pragma once
// A family-B game played through the module API, as the host app plays it: a demo folder's
// content (tools/hostsim/demo/games/GAME) built by mkcontent and served on loopback, the
// stand-in host bridges answering the game's host calls, and the family-B test server's rounds
// on its own clock, found through TREVIK_FAMB_SERVER_ORIGIN. Frames are as long as the real
// time that passed, as on a device.
//
//   Start("horse", {"--rounds", "3", "4", "8"});  // or StartModule("horse") with `peer` set
//   FakeSceneBridge_FireLoadGameScene("horse", (content->Url() + "/games/horse/catalog.json").c_str(), "Scene");
//   ASSERT_TRUE(Live([&] { return Seen("request", "data.dataHandler.betOn") == 1; }));

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

namespace betting_b::test {

class ModuleRoundTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // Builds and serves the demo folder of `game`, starts the test server with `serverArgs` and
  // the module; the host's answers are in `answers`.
  void Start(const std::string& game, const std::vector<std::string>& serverArgs) {
    using namespace std::chrono_literals;
    server = std::make_unique<trevik::test::PeerProcess>("famb_server.js", serverArgs);
    auto listening = server->Next(engine::test::kEventDeadline);
    ASSERT_TRUE(listening && listening->contains("port")) << "famb_server.js did not start";
    const std::string origin = "http://127.0.0.1:" + std::to_string(listening->at("port").get<int>());
    ::setenv("TREVIK_FAMB_SERVER_ORIGIN", origin.c_str(), 1);
    peer = server.get();
    StartModule(game);
  }
  // Builds and serves the demo folder of `game` and starts the module, against the server
  // `peer` already set (one that TREVIK_FAMB_SERVER_ORIGIN names).
  void StartModule(const std::string& game) {
    namespace fs = std::filesystem;
    root = engine::test::FreshFolder(game + "-round");
    const fs::path demo = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games" / game;
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(demo.string() + " " + (root / "site/games" / game).string(), &output), 0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    started = true;
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& e : events) std::fprintf(stderr, "server: %s\n", e.dump().c_str());
    }
    if (started) trevik_quit();
    if (server) ::unsetenv("TREVIK_FAMB_SERVER_ORIGIN");  // a server of its own, not a shared one
    server.reset();
    content.reset();
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }

  // Answers the game's host calls made since the last time.
  void AnswerHost() { fakehost::AnswerNativeProtocol(answers, answered); }
  // Frames as long as the real time that passed, the host's calls answered and the server's
  // lines taken in before each check, until `done`.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(
        [&] {
          if (beforeAnswers) beforeAnswers();
          AnswerHost();
          while (auto line = peer->Poll()) events.push_back(std::move(*line));
          return done();
        },
        [delta = engine::test::RealTimeDelta()]() mutable { trevik_frame(delta()); });
  }
  // How many of the server's lines have the event `ev` (and the route `route`, when given).
  // With `atLeast`, first takes in the server's lines as they come, without running frames,
  // until that many are there (within the tests' event deadline): the server reports a request on its own pipe, apart
  // from its answer, so a game that shows the answer can be ahead of the report.
  std::size_t Seen(const std::string& ev, const std::string& route = "", std::size_t atLeast = 0) {
    const auto count = [&] {
      std::size_t n = 0;
      for (const auto& e : events)
        n += e.value("ev", "") == ev && (route.empty() || e.value("route", "") == route);
      return n;
    };
    if (atLeast > 0) peer->CollectUntil(events, [&] { return count() >= atLeast; }, engine::test::kEventDeadline);
    return count();
  }

  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  std::unique_ptr<trevik::test::PeerProcess> server;  // the test's own, when Start made it
  trevik::test::PeerProcess* peer = nullptr;          // the server the game talks to
  std::vector<json> events;
  std::map<std::string, std::string> answers = {
      {"getCode", R"({"code":"host-code"})"},
      {"getGameConfigs", R"({"countryCode":"US","language":"en-US","env":1})"},
      {"getGameAudioRoomInfo", R"({"roomId":"demo-room"})"},
      {"clearScreen", "{}"},
      {"myGameRoomState", "{}"},
      {"gameRoomState", "{}"},
      {"dismissLoading", R"({"result":true})"}};
  std::size_t answered = 0;
  // Runs before the host's calls are answered at each check (the host's own calls, say).
  std::function<void()> beforeAnswers;
  bool started = false;
  engine::test::LogCapture log;
};

}  // namespace betting_b::test
