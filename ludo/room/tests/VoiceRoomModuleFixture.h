#pragma once
// The voice room through the module API: content built by mkcontent and served on loopback,
// the stand-in host bridges answering the game's host calls in voice-room mode (game mode 8,
// the user on a microphone seat of room `room`), the loopback Ludo server with its desk, and
// the frames the client sends to it. A test's SetUp builds its content input and calls Start.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

class VoiceRoomModuleFixture : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // Builds `input` into the served site, points the module at the server and starts it; the
  // host's login code is `code`.
  void Start(const std::filesystem::path& input, const std::string& room, const std::string& code) {
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(input.string() + " " + (root / "site/ludo").string(), &output), 0) << output;
    site = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    ::setenv(NetModel::ACCOUNT_ORIGIN_VARIABLE,
             ("http://127.0.0.1:" + std::to_string((*ready)["http"].get<int>())).c_str(), 1);
    ::setenv(NetModel::GAME_ORIGIN_VARIABLE, ("ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>())).c_str(),
             1);
    answers = {{"getGameConfigs", R"({"openId":"u1","gameMode":8,"env":2,"gameState":0,"appName":"lumo",)"
                                  R"("language":"en-US"})"},
               {"getCode", R"({"code":")" + code + R"("})"},
               {"dismissLoading", R"({"result":true})"},
               {"getGameAudioRoomInfo", R"({"result":true,"roomId":")" + room + R"(","onSeat":true})"},
               {"myGameRoomState", R"({"result":true})"}};
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
    ASSERT_TRUE(Live([] { return FakeHost_CallCount("TrevikInitializeComplete") == 1; }));
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& call : fakehost::ArgumentsOf("NativeProtocol")) std::fprintf(stderr, "host: %s\n", call.c_str());
      for (const auto& frame : frames) std::fprintf(stderr, "sent: %s\n", frame.dump().c_str());
    }
    // As the host does: the game is unloaded (and so released) before the module quits.
    const int unloaded = FakeHost_CallCount("SceneUnloaded");
    FakeSceneBridge_FireUnloadScene();
    EXPECT_TRUE(Live([&] { return FakeHost_CallCount("SceneUnloaded") > unloaded; }));
    QuitAndClear();
  }
  // The module quits, the server origins are unset, the site stops and the folders go.
  void QuitAndClear() {
    trevik_quit();
    ::unsetenv(NetModel::ACCOUNT_ORIGIN_VARIABLE);
    ::unsetenv(NetModel::GAME_ORIGIN_VARIABLE);
    site.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // The servers' answers to signing in: the account's token, the lobby's user `user` holding
  // `gold`, and the game's sign-in to the voice room.
  bool ScriptSignIn(int user, const std::string& token, int gold) {
    return peer.Do({{"cmd", "http"}, {"path", "/user/sign/verifyopenid.json"},
                    {"body", {{"token", token}, {"expires_in", 3600}}}}) &&
           peer.Do({{"cmd", "answer"}, {"event", "lobby.signin"},
                    {"payload", {{"user", {{"id", user}, {"nick", "me"}, {"gold", gold}, {"roomcard", 7}}},
                                 {"gamevers", {{"ludo", "1"}}}}}}) &&
           peer.Do({{"cmd", "answer"}, {"event", "signin"}, {"payload", {{"gamename", "audiopk"}}}});
  }
  void AnswerHost() { fakehost::AnswerNativeProtocol(answers, answered); }
  // One frame of `dt` seconds: host calls answered, the client's frames (but pings) collected.
  void Frame(double dt) {
    using namespace std::chrono_literals;
    AnswerHost();
    engine::MainThread::WaitForWork(5ms);
    trevik_frame(dt);
    while (auto line = peer.Expect("frame", 2ms)) {
      if ((*line)["frame"].value("event", "") != "ping") frames.push_back((*line)["frame"]);
    }
  }
  // Frames of `step` seconds until `done` holds.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [this] { Frame(step); });
  }
  // The client frames of one event sent so far.
  std::vector<json> Sent(const std::string& event) const {
    std::vector<json> out;
    for (const auto& f : frames) {
      if (f.value("event", "") == event) out.push_back(f);
    }
    return out;
  }
  // The parameters of each host call of one method, in order.
  static std::vector<json> HostCalls(const std::string& method) {
    std::vector<json> out;
    for (const auto& a : fakehost::ArgumentsOf("NativeProtocol")) {
      const std::size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
      if (a.substr(0, p1) == method) out.push_back(json::parse(a.substr(p2 + 1), nullptr, false));
    }
    return out;
  }
  std::size_t Logged(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& l : log.lines) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
  template <class T>
  static T* Screen() {
    Manager* manager = Manager::current();
    return manager ? dynamic_cast<T*>(manager->getSceneScript()) : nullptr;
  }

  double step = 0.02;
  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> site;
  trevik::test::EventPeer peer{"ludo_server.js"};
  std::map<std::string, std::string> answers;
  std::size_t answered = 0;
  std::vector<json> frames;
  engine::test::LogCapture log;
};

// A fixture whose game ran in a death test's own process only: nothing to unload here, the
// module quits and the folders go.
template <class Fixture>
class EndsWithoutQuit : public Fixture {
 protected:
  void TearDown() override { this->QuitAndClear(); }
};

}  // namespace Tessaro::TrevikGame::test
