#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

using namespace engine;
using Norbrix::GameCenterBridge;

namespace {

std::vector<std::string> HostLog() { return fakehost::Calls(); }

class GameCenterBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    FakeHost_Reset();
    GameCenterBridge::Initialize();
    received = GameCenterBridge::NativeProtocolCallbackEvent().Connect(
        [this](const std::string& m, const std::string& p) {
          calls.emplace_back(m, p);
          threads.push_back(std::this_thread::get_id());
        });
  }
  void TearDown() override { World::DestroyAll(); }
  test::LogCapture log;
  Connection received;
  std::vector<std::pair<std::string, std::string>> calls;
  std::vector<std::thread::id> threads;
};

TEST_F(GameCenterBridgeTest, InitializeRegistersTheCallbackThenTheDebugFunction) {
  EXPECT_TRUE(log.Contains("GameCenterBridge.Initialize"));
  EXPECT_EQ(HostLog(), (std::vector<std::string>{"RegisterNativeProtocolCallback(1)", "SetDebugFunction(1)"}));
  EXPECT_EQ(FakeGameCenter_HasCallbacks(), 1);
}

TEST_F(GameCenterBridgeTest, NativeProtocolLogsOneLineAndPassesTheTextsUnchanged) {
  const std::string json = R"({"amount":"١٢٣","note":"é"})";
  GameCenterBridge::NativeProtocol("openWallet", "cb1", json, "Bridge");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[GameCenterBridge] Sending protocol to native: openWallet, cb1, " + json);
  EXPECT_FALSE(log.Contains("Bridge,"));
  EXPECT_EQ(HostLog().back(), "NativeProtocol(openWallet|cb1|" + json + ")");
}

TEST_F(GameCenterBridgeTest, HostCallbacksFromAWorkerReachSubscribersOnTheMainThreadLater) {
  std::thread host([] {
    FakeGameCenter_FireNativeProtocolCallback("cb1", "{}");
    FakeGameCenter_FireNativeProtocolCallback("cb2", "[1]");
  });
  host.join();
  EXPECT_TRUE(calls.empty());
  test::RunFrames(1);
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"cb1", "{}"}, {"cb2", "[1]"}}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Received call back cb1 running in main thread"));
}

TEST_F(GameCenterBridgeTest, EmptyMethodsAreDroppedAndEmptyParametersStillDelivered) {
  FakeGameCenter_FireNativeProtocolCallback("", "{}");
  FakeGameCenter_FireNativeProtocolCallback(nullptr, "{}");
  FakeGameCenter_FireNativeProtocolCallback("cb3", "");
  test::RunFrames(1);
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"cb3", ""}}));
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  EXPECT_TRUE(log.Contains("[GameCenterBridge] callback received empty method"));
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Callback cb3 received empty params"));
}

TEST_F(GameCenterBridgeTest, WithoutASavedContextCallbacksRunAtOnceOnTheHostThread) {
  GameCenterBridge::ClearContext();
  std::thread::id hostThread;
  std::thread host([&] {
    hostThread = std::this_thread::get_id();
    FakeGameCenter_FireNativeProtocolCallback("early", "{}");
  });
  host.join();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(threads[0], hostThread);
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Received call back early running in worker thread"));
}

TEST_F(GameCenterBridgeTest, TheSoundSwitchMatchesExactlyAndTheGamesStillSeeIt) {
  struct Case {
    const char* value;
    float volume;
    bool pause;
  };
  auto& audio = Settings::audio();
  for (Case c : {Case{"off", 0, true}, Case{"On", 0, true}, Case{"on", 1, false}, Case{"OFF", 1, false},
                 Case{"", 1, false}, Case{"off", 0, true}}) {
    FakeGameCenter_FireNativeProtocolCallback("_SetSound", c.value);
    test::RunFrames(1);
    EXPECT_EQ(audio.volume, c.volume) << c.value;
    EXPECT_EQ(audio.pause, c.pause) << c.value;
  }
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(GameCenterBridgeTest, ReleaseRunsEveryHandlerInOrderThenReportsTheFirstError) {
  EXPECT_NO_THROW(GameCenterBridge::OnGameRelease());
  std::vector<int> order;
  Connection a = GameCenterBridge::OnGameReleaseEvent().Connect([&] { order.push_back(1); });
  Connection b = GameCenterBridge::OnGameReleaseEvent().Connect([&] {
    order.push_back(2);
    throw std::runtime_error("first");
  });
  Connection c = GameCenterBridge::OnGameReleaseEvent().Connect([&] {
    order.push_back(3);
    throw std::runtime_error("second");
  });
  Connection d = GameCenterBridge::OnGameReleaseEvent().Connect([&] { order.push_back(4); });
  try {
    GameCenterBridge::OnGameRelease();
    FAIL() << "the first error reaches the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(log.Contains("second"));
}

TEST_F(GameCenterBridgeTest, TheEnginesWebAddressesGoToTheHostsOpenUrlEachUnderItsOwnCallback) {
  ASSERT_TRUE(Application::HasURLOpener());
  EXPECT_TRUE(Application::OpenURL("https://example.com/news?a=1&b=\"x\""));
  EXPECT_TRUE(Application::OpenURL("https://example.com/2"));
  const auto calls = HostLog();
  ASSERT_GE(calls.size(), 2u);
  const std::string first = calls[calls.size() - 2];
  const std::string second = calls.back();
  ASSERT_EQ(first.rfind("NativeProtocol(openUrl|OpenURL_", 0), 0u) << first;
  EXPECT_NE(first.find(R"(|{"url":"https://example.com/news?a=1&b=\"x\""}))"), std::string::npos) << first;
  EXPECT_NE(second.find(R"(|{"url":"https://example.com/2"}))"), std::string::npos) << second;
  const auto callbackOf = [](const std::string& call) {
    const auto from = call.find('|') + 1;
    return call.substr(from, call.find('|', from) - from);
  };
  EXPECT_NE(callbackOf(first), callbackOf(second));
  Application::SetURLOpener({});
  Application::Reset();
}

TEST_F(GameCenterBridgeTest, TheDebugFunctionLogsWithItsPrefix) {
  FakeGameCenter_FireDebug("native says hi");
  EXPECT_TRUE(log.Contains("CppLog: native says hi"));
}

}  // namespace
