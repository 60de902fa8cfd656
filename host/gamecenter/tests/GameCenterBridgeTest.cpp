/*
 * Drives the game center bridge from both ends: tests send requests through it and read what the
 * fake host recorded, or fire host callbacks and read what subscribers heard. A fired callback is
 * normally just queued for the main thread, so a test runs one frame before it looks at the
 * result. Request numbers and the session start live in the bridge for the whole process and carry
 * over from test to test, so expectations avoid fixed request numbers.
 */
#include <gtest/gtest.h>

#include <set>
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

// Gives a test a started bridge with a subscriber that notes what it hears and on which thread.
// The two vectors have no lock: they are filled during a frame on the test's thread, or by a
// worker that is joined before they are read.
class GameCenterBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    // Must come before Initialize, so that the record begins with the bridge's own two
    // registrations; the first test compares the whole list.
    FakeHost_Reset();
    GameCenterBridge::Initialize();
    received = GameCenterBridge::NativeProtocolCallbackEvent().Connect(
        [this](const std::string& m, const std::string& p) {
          calls.emplace_back(m, p);
          // Pushed together with the call, so the same index in both vectors describes one
          // callback.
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
  // Non-ASCII digits and an accented letter show that the text reaches the host byte for byte.
  const std::string json = R"({"amount":"١٢٣","note":"é"})";
  GameCenterBridge::NativeProtocol("openWallet", "cb1", json, "Bridge");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[GameCenterBridge] Sending protocol to native: openWallet, cb1, " + json);
  // The comma matters: the log prefix itself contains "Bridge", so a search for the bare caller
  // name would match without the caller being logged.
  EXPECT_FALSE(log.Contains("Bridge,"));
  const std::string call = HostLog().back();
  // Checked up to the mark only, because the number after it depends on how many requests earlier
  // tests made.
  ASSERT_EQ(call.rfind("NativeProtocol(openWallet|cb1#", 0), 0u) << call;
  EXPECT_TRUE(call.ends_with("|" + json + ")")) << call;
}

// Every request goes to the host under a name of its own for the whole process; the host's
// answer under it reaches the games under the game's own name, as often as the host answers,
// while the game session that asked lasts. Once the session ends (the game released, the
// module quit) its answers are dropped with a line, whatever the next game has asked under the
// same name; a name the module never gave is a notice and reaches the live game.
TEST_F(GameCenterBridgeTest, AnAnswerReachesOnlyTheGameSessionThatAskedUnderItsOwnName) {
  auto ask = [](const std::string& callback) {
    GameCenterBridge::NativeProtocol("getRoomInfo", callback, "{}", "Bridge");
    // Reads the name from the latest recorded request, so it has to follow its own request
    // directly.
    return fakehost::CallbackOf(fakehost::ArgumentsOf("NativeProtocol").back());
  };
  const std::string first = ask("Callback_1");
  const std::string second = ask("Callback_2");
  GameCenterBridge::OnGameRelease();  // the first game is quit with both unanswered
  const std::string next = ask("Callback_2");  // the next game numbers its own from 1
  const std::string bridgeOwn = ask("Callback_2#1");  // a game's own name may hold the mark
  EXPECT_EQ(std::set<std::string>({first, second, next, bridgeOwn}).size(), 4u);
  EXPECT_EQ(GameCenterBridge::OwnName(next), "Callback_2");
  EXPECT_EQ(GameCenterBridge::OwnName(bridgeOwn), "Callback_2#1");

  struct Case {
    std::string name;  // as the host calls back
    std::string heardAs;  // empty: dropped
  };
  // A number beyond the last one given is no answer of this process: a notice.
  const std::string beyond = std::to_string(std::stoull(bridgeOwn.substr(bridgeOwn.rfind('#') + 1)) + 100);
  // Were the four requests numbered 1 to 4, the release after 2 would start the new session at 3:
  // 1 and 2 are dropped, 3 and 4 are heard, and 3 is heard again when repeated. "Callback_2#1#4"
  // is split at its last mark, which keeps the game's own "#1". The notices fail to parse as a
  // given number: 104 is too high, a leading 0 is refused, and the others have no digits right
  // after the mark.
  for (const Case& c : {Case{second, ""}, Case{next, "Callback_2"}, Case{first, ""}, Case{next, "Callback_2"},
                        Case{bridgeOwn, "Callback_2#1"}, Case{"Callback_2", "Callback_2"},
                        Case{"notice#" + beyond, "notice#" + beyond},
                        Case{"notice#0", "notice#0"}, Case{"notice#", "notice#"}, Case{"notice#x1", "notice#x1"}}) {
    SCOPED_TRACE(c.name);
    calls.clear();
    FakeGameCenter_FireNativeProtocolCallback(c.name.c_str(), "{}");
    test::RunFrames(1);
    if (!c.heardAs.empty()) {
      EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{c.heardAs, "{}"}}));
    } else {
      EXPECT_TRUE(calls.empty());
      // The log is not cleared between cases, but the full host name in the line ties it to this
      // case.
      EXPECT_TRUE(log.Contains("[GameCenterBridge] Dropped call back " + GameCenterBridge::OwnName(c.name) + " (" +
                               c.name + "): its game session has ended"));
    }
  }
}

// An answer that is on its way to the main thread when its session ends is dropped there.
TEST_F(GameCenterBridgeTest, AnAnswerUnderWayWhenItsSessionEndsIsDroppedOnTheMainThread) {
  GameCenterBridge::NativeProtocol("getCode", "Callback_1", "{}", "Bridge");
  const std::string wire = fakehost::CallbackOf(fakehost::ArgumentsOf("NativeProtocol").back());
  std::thread host([&] { FakeGameCenter_FireNativeProtocolCallback(wire.c_str(), "{}"); });
  // Joining first fixes the order: the answer passes the session check on arrival and is queued,
  // then the release ends the session, and the second check at delivery drops it.
  host.join();
  GameCenterBridge::OnGameRelease();
  test::RunFrames(1);
  EXPECT_TRUE(calls.empty());
  // This line lacks the host name in parentheses, which tells the drop at delivery from the one on
  // arrival.
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Dropped call back Callback_1: its game session has ended"));
}

TEST_F(GameCenterBridgeTest, HostCallbacksFromAWorkerReachSubscribersOnTheMainThreadLater) {
  std::thread host([] {
    FakeGameCenter_FireNativeProtocolCallback("cb1", "{}");
    FakeGameCenter_FireNativeProtocolCallback("cb2", "[1]");
  });
  host.join();
  // No frame has run yet, so both callbacks are still queued.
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
  // One error each for the empty and the null method; the empty parameters of "cb3" give a
  // warning, which is not counted here.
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
  // Stops the test before threads[0] is read if nothing was heard. No frame is run, so the call
  // must have been made directly on the host's thread.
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
  // The audio state carries over from case to case, so an unmatched value must leave the previous
  // one: "On" keeps 0 and paused from "off", while "OFF" and "" keep 1 and playing from "on".
  for (Case c : {Case{"off", 0, true}, Case{"On", 0, true}, Case{"on", 1, false}, Case{"OFF", 1, false},
                 Case{"", 1, false}, Case{"off", 0, true}}) {
    FakeGameCenter_FireNativeProtocolCallback("_SetSound", c.value);
    test::RunFrames(1);
    EXPECT_EQ(audio.volume, c.volume) << c.value;
    EXPECT_EQ(audio.pause, c.pause) << c.value;
  }
  // The switch does not consume the callback, so the fixture hears all six, unmatched values
  // included.
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(GameCenterBridgeTest, ReleaseRunsEveryHandlerInOrderThenReportsTheFirstError) {
  // With no error collected, the release returns normally.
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
  // Handlers 3 and 4 ran although 2 had thrown; the error of 3 is logged, not thrown.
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
  // Stops before the number, since the count of opened addresses also runs on across tests.
  ASSERT_EQ(first.rfind("NativeProtocol(openUrl|OpenURL_", 0), 0u) << first;
  EXPECT_NE(first.find(R"(|{"url":"https://example.com/news?a=1&b=\"x\""}))"), std::string::npos) << first;
  EXPECT_NE(second.find(R"(|{"url":"https://example.com/2"}))"), std::string::npos) << second;
  // Takes the text between the first two bars: "NativeProtocol(openUrl|OpenURL_1#5|{...})" gives
  // "OpenURL_1#5".
  const auto callbackOf = [](const std::string& call) {
    const auto from = call.find('|') + 1;
    return call.substr(from, call.find('|', from) - from);
  };
  EXPECT_NE(callbackOf(first), callbackOf(second));
  // Removes the opener that Initialize installed, so it does not outlast this test.
  Application::SetURLOpener({});
  Application::Reset();
}

TEST_F(GameCenterBridgeTest, TheDebugFunctionLogsWithItsPrefix) {
  // The debug text is logged within the call itself, so no frame is needed.
  FakeGameCenter_FireDebug("native says hi");
  EXPECT_TRUE(log.Contains("CppLog: native says hi"));
}

}  // namespace
