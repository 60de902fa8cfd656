#pragma once
// The surroundings of the host-layer and user-model tests: a fresh engine, a preferences
// folder of its own (protected values under the test key, the secure store beside them), the
// stand-in host bridge library behind the real game-center bridge, the recording live-room
// hooks, and the live-room peer serving the HTTP API.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/prefs/Prefs.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/tests/CoreTestSupport.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/sdk/GameCenterWrapper.h"
#include "shooter/live/sdk/SdkManager.h"
#include "shooter/live/sdk/dev/DevSdks.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveTestSupport.h"
#include "tests/support/Peers.h"

namespace XGame::testing {

class LiveSessionTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    engine::test::ResetEngine();
    dir_ = std::filesystem::temp_directory_path() /
           ("trevik-live-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    engine::Prefs::Load(dir_.string());
    GameData::ResetForTesting();
    // Each test starts unhooked with no pending callbacks and chooses its SDK anew.
    GameCenterWrapper::UnInit();
    hooks.world.releases = 0;
    SdkManager::Reset();
    SdkManager::SetDevelopmentChoice(&DevelopmentSdk);
    engine::Settings::application().identifier = "com.example.live";
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    FakeHost_Reset();
    port_ = peer.Expect("http-listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_HTTP", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
    log.lines.clear();
  }

  void TearDown() override {
    GameCenterWrapper::UnInit();
    SdkManager::Reset();
    engine::World::DestroyAll();
    engine::test::RunFrames(1);
    ::unsetenv("TREVIK_LIVEROOM_HTTP");
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    GameData::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }

  // The host calls made since the last look, "method|callback|parameters".
  std::vector<std::string> Sent() {
    std::vector<std::string> calls;
    for (const auto& call : fakehost::Calls()) {
      if (call.starts_with("NativeProtocol(")) calls.push_back(fakehost::WithOwnName(call.substr(15, call.size() - 16)));
    }
    FakeHost_Reset();
    return calls;
  }
  // The host answers (or notices) under `name`, delivered on the main thread.
  void Answer(const std::string& name, const std::string& json) {
    FakeGameCenter_FireNativeProtocolCallback(name.c_str(), json.c_str());
    engine::test::RunFrames(1);
  }
  // The callback name of the next host call (0: of the last one).
  static std::string NextCallback(int ahead = 1) {
    return "Callback_" + std::to_string(GameCenterWrapper::m_callbackID() + ahead);
  }

  // How the peer answers an HTTP path.
  void Route(const std::string& path, nlohmann::json route) {
    route["cmd"] = "http";
    route["path"] = path;
    ASSERT_TRUE(peer.Do(route));
  }
  // Runs frames, each before `done` is asked, until it holds.
  static bool FramesUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1);
      return done();
    });
  }
  // A socket manager on a world of its own, pointed at the peer's room socket and connected
  // (null, with the failure recorded, when it does not connect).
  XNetSocketMgr* ConnectToRoomSocket() {
    const int socketPort = peer.Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(socketPort)).c_str(), 1);
    auto* mgr = engine::GameObject::Create("World")->AddComponent<XNetSocketMgr>();
    auto connect = mgr->StartCoroutine(mgr->IConnect());
    const bool finished = FramesUntil([&] { return connect.IsFinished(); });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(mgr->Connected());
    return finished && mgr->Connected() ? mgr : nullptr;
  }
  // No line of the log holds `secret`.
  bool Hidden(const std::string& secret) const { return !log.Contains(secret); }

  engine::test::LogCapture log;
  FakeLiveHooks hooks;
  TestKeyScope key;
  trevik::test::EventPeer peer{"liveroom_server.js", {"--http"}};
  int port_ = 0;

 private:
  std::filesystem::path dir_;
};

}  // namespace XGame::testing
