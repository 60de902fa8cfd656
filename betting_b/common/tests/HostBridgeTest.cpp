/*
 * Drives the games' requests to the host against a fake host. A request goes out under a callback
 * name, Answer fires the host's callback for that name, and the game's wrapper passes the parsed
 * answer to the handler stored under it. In the greedy edition the handler waits for a timer
 * update, so a test must run a frame before it looks; in the carnival edition it runs inside
 * Answer. Start has to come before a game's first request, since it adds the timer and registers
 * the game for teardown.
 */
#include "betting_b/common/HostBridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b {
namespace {

using engine::test::RunFrames;

class HostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    // Host callbacks then reach the wrapper inside the host's call, as the bridge's dispatch.
    Norbrix::GameCenterBridge::ClearContext();
    // Drops what the host has recorded up to here, so that Sent lists the test's own requests
    // alone.
    FakeHost_Reset();
  }
  void TearDown() override {
    // The handlers refer to locals of the test body, which has ended by now. Once a game is
    // cleared, a late answer no longer reaches them.
    for (GameContext* game : started) game->gameCenter().clear();  // the games' teardown
    engine::World::DestroyAll();
  }

  template <class Game>
  GameContext& Start() {
    // The updates of this component deliver the waiting answers.
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    started.push_back(&ContextOf<Game>());
    return ContextOf<Game>();
  }
  // The host calls, each under the callback name the game gave it.
  static std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& a : fakehost::ArgumentsOf("NativeProtocol")) out.push_back(fakehost::WithOwnName(a));
    return out;
  }
  // The host answers the latest request the game named `name`, under the name the host got.
  static void Answer(const std::string& name, const std::string& text) {
    FakeGameCenter_FireNativeProtocolCallback(fakehost::WireNameOf(name).c_str(), text.c_str());
  }

  // Games to clear in TearDown. The pointers are not owned; the contexts belong to their game
  // types.
  std::vector<GameContext*> started;
  engine::test::LogCapture log;
};

TEST_F(HostBridgeTest, CallbackNamesCountUpPerProcessAndEmptyParametersGoOutAsEmptyText) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  using C = test::Fresh<__COUNTER__, CarnivalGame>;
  GameContext& g = Start<G>();
  GameContext& c = Start<C>();
  // Each game has its own count: the greedy one names its requests Callback_1 and Callback_2,
  // while the carnival one starts at 1 again and puts the method in front. clear() does not reset
  // the count, so the last request is Callback_3 and cannot be mistaken for an earlier one.
  g.sdk().request("getCode", DynValue::Object(), nullptr);
  DynValue state = DynValue::Object();
  state.Set("state", DynValue(0));
  g.sdk().request("myGameRoomState", state, nullptr);
  c.sdk().request("getGameConfigs", nullptr, nullptr);
  DynValue invalid = DynValue::Object();
  invalid.Set("invalid", DynValue(0));
  c.sdk().request("getConfigs", invalid, nullptr);
  g.gameCenter().clear();  // a second launch goes on counting
  g.sdk().request("getCode", DynValue::Object(), nullptr);
  // Entries read method, callback name, parameters, in the order of the calls across both games.
  // Null and an object without members both go out as empty text, while a member with the value 0
  // is still sent.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"getCode|Callback_1|", R"(myGameRoomState|Callback_2|{"state":0})",
                                              "getGameConfigs|getGameConfigs_Callback_1|",
                                              R"(getConfigs|getConfigs_Callback_2|{"invalid":0})",
                                              "getCode|Callback_3|"}));
}

TEST_F(HostBridgeTest, TimedCopiesAnswerAtTheNextTimerUpdateTheCarnivalAtOnce) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  using C = test::Fresh<__COUNTER__, CarnivalGame>;
  std::vector<std::string> got;
  Start<G>().sdk().request("getCode", DynValue::Object(),
                           [&](const DynValue& a) { got.push_back("G " + a.Get("code").AsText()); });
  Start<C>().sdk().request("getConfigs", DynValue::Object(),
                           [&](const DynValue& a) { got.push_back("C " + a.Get("uid").AsText()); });
  Answer("Callback_1", R"({"code":"s3cr3t-code"})");
  Answer("getConfigs_Callback_1", R"({"uid":"77","usertoken":"t0ken"})");
  // The greedy answer came first, yet only the carnival handler has run, because no frame has
  // passed.
  EXPECT_EQ(got, (std::vector<std::string>{"C 77"}));
  Answer("Callback_1", R"({"code":"s3cr3t-code"})");  // delivered twice: handled twice
  // One frame delivers both waiting answers; the handler is not used up by the first.
  RunFrames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"C 77", "G s3cr3t-code", "G s3cr3t-code"}));
  EXPECT_TRUE(log.Contains("[qel.greedy] GameCenterWrapper NativeProtocolCallbackEvent method:Callback_1"));
  EXPECT_TRUE(log.Contains("NativeProtocolCallbackEvent has callback"));
  // The log names the callback but must not show the credentials that came with it.
  EXPECT_FALSE(log.Contains("s3cr3t-code"));
  EXPECT_FALSE(log.Contains("t0ken"));
}

TEST_F(HostBridgeTest, TwoRequestsOfOneMethodReachOnlyTheirOwnHandlers) {
  using H = test::Fresh<__COUNTER__, HorseGame>;
  GameContext& h = Start<H>();
  std::vector<int> got;
  h.sdk().request("getCode", DynValue::Object(), [&](const DynValue&) { got.push_back(1); });
  h.sdk().request("getCode", DynValue::Object(), [&](const DynValue&) { got.push_back(2); });
  // Only the second request is answered. The handlers are told apart by callback name, not by
  // method, so the first one stays unanswered.
  Answer("Callback_2", "{}");
  RunFrames(1);
  EXPECT_EQ(got, (std::vector<int>{2}));
}

TEST_F(HostBridgeTest, AfterTeardownALateAnswerIsLoggedAndDropped) {
  using P = test::Fresh<__COUNTER__, PhoenixGame>;
  GameContext& p = Start<P>();
  int calls = 0;
  p.sdk().request("getCode", DynValue::Object(), [&](const DynValue&) { ++calls; });
  p.gameCenter().clear();
  // Forgets the lines written by the request itself, so the checks below see only what the late
  // answer logs.
  log.lines.clear();
  Answer("Callback_1", R"({"code":"x"})");
  // Frames are run so that an answer still waiting for the timer would show up as a call.
  RunFrames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains("GameCenterWrapper NativeProtocolCallbackEvent method:Callback_1"));
  EXPECT_FALSE(log.Contains("[qel.phoenix] NativeProtocolCallbackEvent has callback"));
}

TEST_F(HostBridgeTest, EmptyTextIsAnEmptyObjectTextThatIsNotJsonReachesNoHandlerAndAThrowIsContained) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  using C = test::Fresh<__COUNTER__, CarnivalGame>;
  std::vector<std::string> got;
  GameContext& g = Start<G>();
  g.sdk().request("getCode", DynValue::Object(), [&](const DynValue& a) { got.push_back(a.Write()); });
  g.sdk().request("getCode", DynValue::Object(), [&](const DynValue&) -> void { throw std::runtime_error("boom"); });
  g.sdk().request("getCode", DynValue::Object(), [&](const DynValue& a) { got.push_back("third " + a.Write()); });
  // Callback_1 is answered twice, but its handler runs once: empty text arrives as {}, and the
  // broken text is only logged, by callback name and without its content. Callback_3 comes after
  // the handler that throws and is still served in the same frame, and its [1] shows that an
  // answer need not be an object.
  Answer("Callback_1", "");
  Answer("Callback_1", "{not json: s3cr3t");
  Answer("Callback_2", "{}");
  Answer("Callback_3", "[1]");
  RunFrames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"{}", "third [1]"}));
  EXPECT_TRUE(log.Contains("Callback_1 is not JSON"));
  EXPECT_FALSE(log.Contains("s3cr3t"));
  EXPECT_TRUE(log.Contains("handler of Callback_2 failed: boom"));

  // At once in the carnival edition: the throw stays at the bridge.
  GameContext& c = Start<C>();
  // This handler runs inside the host's call, so an exception that got past the bridge would come
  // out of Answer.
  c.sdk().request("screenChange", nullptr, [&](const DynValue&) -> void { throw std::runtime_error("bang"); });
  Answer("screenChange_Callback_1", "{}");
  EXPECT_TRUE(log.Contains("handler of screenChange_Callback_1 failed: bang"));
}

TEST(JsonText, FormatLineOfANestedObjectIsOneLine) {
  DynValue v = DynValue::Parse(R"({"a":{"b":[1,{"c":"x"}]},"t":"tab\there\nand    four"})");
  const std::string line = *JSON::formatLine(v);
  EXPECT_EQ(line.find_first_of("\n\t\r"), std::string::npos);
  // The four blanks stand inside a text value, so formatLine changes content as well as layout.
  // Its result is for reading, not for parsing back.
  EXPECT_EQ(line.find("    "), std::string::npos);
  // The 25 characters end just before the member "t", whose text formatLine alters.
  EXPECT_EQ(line.substr(0, 25), R"({"a":{"b":[1,{"c":"x"}]},)");
  EXPECT_EQ(*JSON::stringify(v), v.Write());
  EXPECT_FALSE(JSON::stringify(nullptr).has_value());
  EXPECT_FALSE(JSON::formatLine(nullptr).has_value());
}

}  // namespace
}  // namespace betting_b
