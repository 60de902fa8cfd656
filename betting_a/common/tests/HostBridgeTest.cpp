// The host bridge wrapper over the stand-in game-center bridge.
#include "betting_a/common/LuSdk.h"
#include "betting_a/common/tests/FrameFixture.h"

namespace fama_test {
namespace {

// Gives each test a started wrapper whose call numbers begin at 1. A test calls through sdk, reads
// what reached the host from HostCalls(), and plays the host's reply with Answer(), which names
// the callback. Tasks are checked straight after Answer(), so an answer has to complete its call
// during delivery.
class HostBridgeTest : public FrameTest {
 protected:
  explicit HostBridgeTest(fa::GameKind kind = fa::GameKind::TeenPatti) : FrameTest(kind) {}
  void SetUp() override {
    FrameTest::SetUp();
    // The counter belongs to the process, not to one wrapper. Without this reset, names written
    // out in the tests, such as getCode_call_back1, would depend on which tests ran before.
    fa::LuSdk::SetCallCounterForTests(0);
    sdk = std::make_unique<fa::LuSdk>(*game);
    sdk->Start();
  }
  void TearDown() override {
    // The wrapper was built on *game, so it goes before the base fixture's own tear-down.
    sdk.reset();
    FrameTest::TearDown();
  }
  std::unique_ptr<fa::LuSdk> sdk;
};

TEST_F(HostBridgeTest, CallsAreNamedByMethodAndAProcessWideNumber) {
  auto code = sdk->Init();
  auto configs = sdk->GetGameConfig();
  auto mine = sdk->GetMyGameRoomState();
  auto room = sdk->GetGameRoomState();
  auto dismiss = sdk->DismissLoading();
  auto url = sdk->OpenUrl("https://h/rule", 1);
  sdk->OpenWallet(10, {});
  auto calls = HostCalls();
  ASSERT_EQ(calls.size(), 7u);
  // The number goes up by one per call whatever the method, so the seven calls end in 1 to 7 and
  // the wallet's gets 7.
  EXPECT_EQ(calls[0].method, "getCode");
  EXPECT_EQ(calls[0].callback, "getCode_call_back1");
  EXPECT_EQ(calls[0].params, "{}");
  EXPECT_EQ(calls[1].callback, "getGameConfigs_call_back2");
  EXPECT_EQ(calls[1].params, R"({"invalid":1})");
  EXPECT_EQ(calls[2].params, R"({"state":0})");
  EXPECT_EQ(calls[3].method, "gameRoomState");
  EXPECT_EQ(calls[3].params, R"({"state":0})");
  EXPECT_EQ(calls[4].params, "{}");
  EXPECT_EQ(calls[5].params, R"({"type":1,"url":"https://h/rule"})");
  EXPECT_EQ(calls[6].callback, "openWallet_call_back7");
  EXPECT_EQ(calls[6].params, R"({"type":10})");
  EXPECT_TRUE(log.Contains("[LuSdk]   request   getCode   getCode_call_back1   {}   "));

  // A new run does not start the numbering again: a late answer of the dropped call finds
  // no newer call under its name.
  sdk->Stop();
  sdk->Start();
  auto again = sdk->Init();
  // Seven calls were made before the stop, so the first one after it is number 8.
  EXPECT_EQ(HostCalls().back().callback, "getCode_call_back8");
  Answer("getCode_call_back1", R"({"code":"old"})");
  EXPECT_FALSE(code.IsCompleted());
  EXPECT_FALSE(again.IsCompleted());
  Answer("getCode_call_back8", R"({"code":"new"})");
  ASSERT_TRUE(again.IsCompleted());
  EXPECT_EQ(again.Result()->code, "new");
}

class DiceBridgeTest : public HostBridgeTest {
 protected:
  DiceBridgeTest() : HostBridgeTest(fa::GameKind::Dice) {}
};

TEST_F(DiceBridgeTest, TheWalletCallbackNamesCarryTheGameName) {
  // With the counter at 6 the wallet call gets 7 and Init gets 8: both draw on the same count, but
  // only the wallet's name takes the game prefix.
  fa::LuSdk::SetCallCounterForTests(6);
  sdk->OpenWallet(4, {});
  auto code = sdk->Init();
  auto calls = HostCalls();
  EXPECT_EQ(calls[0].callback, "dice_openWallet_call_back7");
  EXPECT_EQ(calls[1].callback, "getCode_call_back8");
}

TEST_F(HostBridgeTest, AnAnswerServesItsCallOnceAndTheWalletAtEveryAnswer) {
  auto code = sdk->Init();
  std::vector<std::optional<fa::OpenWalletResult>> wallet;
  sdk->OpenWallet(10, [&](const std::optional<fa::OpenWalletResult>& r) { wallet.push_back(r); });
  log.lines.clear();
  Answer("nobody_call_back99", R"({"x":1})");  // no entry: nothing, not even a log line
  EXPECT_TRUE(log.lines.empty() || !log.Contains("[LuSdk]"));

  Answer("getCode_call_back1", R"({"code":"S3CR3T","roomId":"r1","extra":true})");
  ASSERT_TRUE(code.IsCompleted());
  EXPECT_EQ(code.Result()->code, "S3CR3T");
  EXPECT_EQ(code.Result()->roomId, "r1");
  // The log names the method and the callback but leaves out the code that came with the answer.
  EXPECT_FALSE(log.Contains("S3CR3T"));
  EXPECT_TRUE(log.Contains("[LuSdk]   result   getCode   getCode_call_back1"));
  EXPECT_EQ(sdk->pendingCount(), 1u);  // only the wallet stays

  // The wallet's entry outlives its answers, so one callback name delivers again and again; 9 is
  // the second delivery.
  Answer("openWallet_call_back2", R"({"result":true,"silver":5})");
  Answer("openWallet_call_back2", R"({"result":true,"silver":9})");
  ASSERT_EQ(wallet.size(), 2u);
  EXPECT_EQ(wallet[1]->silver, 9);
  // An empty answer still reaches the wallet handler, as an empty optional, so a handler must test
  // it before reading silver.
  Answer("openWallet_call_back2", "");
  ASSERT_EQ(wallet.size(), 3u);
  EXPECT_FALSE(wallet[2]);
  // No answer removes the wallet's entry; stopping does.
  sdk->Stop();
  EXPECT_EQ(sdk->pendingCount(), 0u);
}

TEST_F(HostBridgeTest, UnreadableEmptyOrUnfittingAnswersCompleteWithNoRecord) {
  auto broken = sdk->DismissLoading();
  auto empty = sdk->ClearScreen();
  auto unfitting = sdk->DismissLoading();
  auto list = sdk->Init();
  log.lines.clear();
  Answer("dismissLoading_call_back1", "{");
  ASSERT_TRUE(broken.IsCompleted());
  EXPECT_FALSE(broken.Result());
  EXPECT_EQ(LogCount("JSON parse failed"), 1u);
  Answer("dismissLoading_call_back1", R"({"result":true})");  // the entry is gone
  Answer("clearScreen_call_back2", "");
  ASSERT_TRUE(empty.IsCompleted());
  EXPECT_FALSE(empty.Result());
  // The one line is the parse failure above, so the repeated answer to callback 1 added none
  // either.
  EXPECT_EQ(LogCount("[LuSdk]"), 1u);  // an empty answer writes nothing of the wrapper's
  // Valid JSON whose result is text where the record wants another type: the call completes
  // without a record instead of staying pending.
  Answer("dismissLoading_call_back3", R"({"result":"maybe"})");
  ASSERT_TRUE(unfitting.IsCompleted());
  EXPECT_FALSE(unfitting.Result());
  EXPECT_EQ(LogCount("result does not fit"), 1u);
  // An array parses too, but it is no object to read a record from.
  Answer("getCode_call_back4", "[1,2]");
  ASSERT_TRUE(list.IsCompleted());
  EXPECT_FALSE(list.Result());
  EXPECT_EQ(sdk->pendingCount(), 0u);
}

TEST_F(HostBridgeTest, ACallPendingAtStopNeverCompletesAndDoesNotHoldTheRelease) {
  auto code = sdk->Init();
  sdk->Stop();
  Answer("getCode_call_back1", R"({"code":"late"})");
  EXPECT_FALSE(code.IsCompleted());
  EXPECT_FALSE(sdk->started());
  sdk->Start();
  sdk->Start();  // subscribed once
  auto next = sdk->Init();
  // Takes the callback name from the recorded call, so the test does not rest on the number
  // reached by then.
  Answer(HostCalls().back().callback, R"({"openId":"o"})");
  ASSERT_TRUE(next.IsCompleted());
  EXPECT_EQ(next.Result()->openId, "o");
}

TEST_F(HostBridgeTest, TheBridgeDeliversToHandlersInTheOrderTheyWereAdded) {
  // Set-up has already started the wrapper. It must unsubscribe first, or the "before" handler
  // would be added behind it.
  sdk->Stop();
  std::vector<std::string> order;
  engine::Connection before = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [&](const std::string& m, const std::string&) { order.push_back("before:" + m); });
  sdk->Start();
  engine::Connection after = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [&](const std::string& m, const std::string&) { order.push_back("after:" + m); });
  auto code = sdk->Init();
  // The continuation runs inside the wrapper's own turn, which is why its entry lands between
  // those of the two plain handlers.
  code.ContinueWith([&] { order.push_back("sdk:getCode"); });
  Answer("getCode_call_back1", R"({"code":"c"})");
  EXPECT_EQ(order, (std::vector<std::string>{"before:getCode_call_back1", "sdk:getCode", "after:getCode_call_back1"}));
}

}  // namespace
}  // namespace fama_test
