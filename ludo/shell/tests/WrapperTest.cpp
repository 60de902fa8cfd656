// The host bridge wrapper and the SDK facade against the stand-in host library: callback
// names, answers delivered a scheduler tick later, host notices as director events, the
// loading screen, masking, the release, and bad input from the host.

#include "ludo/shell/tests/ShellFixture.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

struct Heard {
  std::vector<std::string> got;
  SdkCallback handler(const std::string& tag) {
    return [this, tag](const JsonValue& answer) { got.push_back(tag + " " + (answer.isEmpty() ? "<none>" : answer.toJson())); };
  }
};

class WrapperTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    BuildLaunch();
    // The launch's own configuration request, answered; the requests of the tests count from 1.
    RunFrames(1);
    Answer("Callback_1", "{}");
    RunFrames(2);
    FakeHost_Reset();
    GameCenterWrapper::nCallbackID = 0;
    log.lines.clear();
  }
  static void Request(const std::string& method, const JsonValue& params, SdkCallback callback) {
    SdkManager::getInstance()->request(method, params, std::move(callback));
  }
  Heard heard;
};

TEST_F(WrapperTest, RequestsAreNumberedAndAnswersReachTheirHandlersOneTickLaterParsed) {
  Request("getCode", JsonValue::object(), heard.handler("code"));
  Request("getGameConfigs", JsonValue(), heard.handler("configs"));
  Request("quit", JsonValue(), nullptr);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"getCode|Callback_1|{}", "getGameConfigs|Callback_2|", "quit|Callback_3|"}));
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Sending protocol to native: getCode, Callback_1, {}"));
  EXPECT_TRUE(log.Contains("Sdk_Trelk getCode args:{}"));
  EXPECT_FALSE(log.Contains("Sdk_Trelk getGameConfigs args:"));  // no parameters

  Answer("Callback_2", R"({"gameMode":8,"lang":"en"})");
  Answer("Callback_1", R"({"result":0})");
  EXPECT_TRUE(heard.got.empty());  // never inside the host's call
  RunFrames(1);
  EXPECT_EQ(heard.got, (std::vector<std::string>{R"(configs {"gameMode":8,"lang":"en"})", R"(code {"result":0})"}));
  EXPECT_TRUE(log.Contains(R"(Sdk_Trelk getGameConfigs infos:{"gameMode":8,"lang":"en"})"));

  // A second answer under a name, and an answer for a name never given, reach nothing.
  Answer("Callback_1", R"({"result":1})");
  Answer("Callback_99", "{}");
  RunFrames(2);
  EXPECT_EQ(heard.got.size(), 2u);
  EXPECT_TRUE(log.Contains("GameCenterWrapper NativeProtocolCallbackEvent method:Callback_99,_parms:{}"));
  EXPECT_EQ(GameCenterWrapper::pendingCallbacks(), std::vector<std::string>{"Callback_3"});
}

TEST_F(WrapperTest, BadAnswersAreLoggedAndDroppedAndNoneThrowsOutOfTheBridge) {
  Request("getCode", JsonValue::object(), heard.handler("not json"));
  Request("getCode", JsonValue::object(), heard.handler("empty"));
  std::vector<std::string> raised;
  engine::Connection c = GameCenterWrapper::NativeProtocolCallbackEvent().Connect(
      [&](const std::string& method, const std::string& params) { raised.push_back(method + "=" + params); });
  EXPECT_NO_THROW(Answer("Callback_1", "{not json"));
  EXPECT_NO_THROW(Answer("", "{}"));
  EXPECT_NO_THROW(Answer("Callback_2", ""));
  RunFrames(2);
  EXPECT_EQ(heard.got, std::vector<std::string>{"empty <none>"});  // empty parameters still arrive
  EXPECT_TRUE(log.Contains("[GameCenterBridge] callback received empty method"));
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Callback Callback_2 received empty params"));
  EXPECT_GE(log.Count(engine::LogType::Error), 2u);  // the empty method and the parse failure
  EXPECT_EQ(raised, (std::vector<std::string>{"Callback_1={not json", "Callback_2="}));
}

TEST_F(WrapperTest, TheReleaseUnsubscribesDropsTheHandlersAndNumbersGoOnInTheNextLaunch) {
  Request("getCode", JsonValue::object(), heard.handler("first run"));
  int released = 0;
  engine::Connection c = GameCenterWrapper::OnGameReleaseEvent().Connect([&] { ++released; });
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_EQ(released, 1);
  ExpectInOrder({"GameCenterWrapper OnGameReleaseEvent", "GameCenterWrapper UnInit"});
  EXPECT_FALSE(GameCenterWrapper::init);
  EXPECT_FALSE(GameCenterWrapper::isGameRuning);
  EXPECT_TRUE(GameCenterWrapper::pendingCallbacks().empty());
  EXPECT_EQ(Manager::current(), nullptr);
  RunFrames(1);
  EXPECT_EQ(engine::GameObject::Find("GameLaunch"), nullptr);  // the launch object is gone

  log.lines.clear();
  Answer("Callback_1", "{}");  // unsubscribed: the wrapper hears nothing
  EXPECT_FALSE(log.Contains("GameCenterWrapper NativeProtocolCallbackEvent"));

  BuildLaunch();  // a new launch
  EXPECT_TRUE(GameCenterWrapper::isGameRuning);
  Request("getCode", JsonValue::object(), heard.handler("second run"));
  EXPECT_EQ(Sent().back(), "getCode|Callback_2|{}");
  Answer("Callback_1", R"({"code":"late"})");  // the released run's answer: dropped with its line
  Answer("Callback_2", "{}");
  RunFrames(1);
  EXPECT_EQ(heard.got, std::vector<std::string>{"second run {}"});
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Dropped call back Callback_1 ("));
  EXPECT_FALSE(log.Contains("GameCenterWrapper NativeProtocolCallbackEvent method:Callback_1"));
}

TEST_F(WrapperTest, NoticesBecomeDirectorEventsWithTheRawTextAWebviewCloseBeforeAnySceneQuits) {
  const std::vector<std::string> notices{"onBalanceChange", "onGameMicStatus", "onGameChat", "onMatchProgress",
                                         "onWebviewClose", "onGameInvite", "onUnReadBadge", "onShowMessage"};
  std::vector<std::string> got;
  for (const auto& n : notices) {
    cc::director::on(n, cc::director::Listener([&got, n](const Boxed& v) { got.push_back(n + " " + v.toText()); }));
  }
  // No scene shown yet: the host is asked to close instead.
  Answer("onWebviewClose", "{}");
  RunFrames(2);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(Sent(), std::vector<std::string>{"quit|Callback_1|"});

  ServeScenes({{"PlainUI", ""}});
  Manager* m = Manager::current();
  RunFrames(3);
  m->changeUI("PlainUI");
  RunFrames(1);
  ASSERT_TRUE(RunUntil([&] { return m->getSceneName() == "PlainUI"; }));
  got.clear();
  for (const auto& n : notices) Answer(n, "raw {text");
  EXPECT_TRUE(got.empty());  // 1 ms later
  RunFrames(1);
  std::vector<std::string> expected;
  for (const auto& n : notices) expected.push_back(n + " raw {text");
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Sent().size(), 1u);
  // Notices are not callbacks: the wrapper's callback event does not see them.
  std::vector<std::string> raised;
  engine::Connection c = GameCenterWrapper::NativeProtocolCallbackEvent().Connect(
      [&](const std::string& method, const std::string&) { raised.push_back(method); });
  Answer("onGameChat", "hi");
  Answer("_SetSound", "on");
  EXPECT_EQ(raised, std::vector<std::string>{"_SetSound"});
}

TEST_F(WrapperTest, HideLoadingAsksUntilTheHostAnswersAndOutsideTheHostNothingIsSent) {
  ASSERT_TRUE(GameDef::TRELK_LOADING);
  SdkManager* sdk = SdkManager::getInstance();
  sdk->hideLoading("AudioMainUI onCreate");
  sdk->hideLoading("tip");
  EXPECT_EQ(Sent(), (std::vector<std::string>{R"(dismissLoading|Callback_1|{"pos":"AudioMainUI onCreate"})",
                                              R"(dismissLoading|Callback_2|{"pos":"tip"})"}));
  Answer("Callback_2", "{}");
  RunFrames(1);
  EXPECT_FALSE(GameDef::TRELK_LOADING);
  EXPECT_TRUE(log.Contains("hideLoading over!!!"));
  sdk->hideLoading("later");
  EXPECT_EQ(Sent().size(), 2u);

  // A call by name that the SDK does not offer answers none and reaches no host.
  EXPECT_TRUE(sdk->callFuc("quit", JsonValue::parse(R"({"a":1})"), nullptr).isEmpty());
  EXPECT_TRUE(SdkManager::safeCall(nullptr, "request", JsonValue(), nullptr).isEmpty());
  EXPECT_TRUE(log.Contains("+++++++++++++++++++++ safeCall quit"));
  EXPECT_TRUE(log.Contains(R"({"a":1})"));
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(sdk->getAppVer(), "1.0.0");
  EXPECT_EQ(sdk->getPlatForm(), "");
  EXPECT_TRUE(sdk->getDunUserIp().isEmpty());

  // Outside the host app nothing is sent and nothing answers.
  cfg::isPlatTrelk = false;
  GameDef::TRELK_LOADING = true;
  log.lines.clear();
  sdk->hideLoading("x");
  Request("getCode", JsonValue::object(), heard.handler("never"));
  Answer("Callback_3", "{}");
  RunFrames(2);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(heard.got.empty());
  EXPECT_TRUE(GameDef::TRELK_LOADING);
  EXPECT_EQ(Lines("Sdk_Trelk").size(), 0u);
}

TEST_F(WrapperTest, TheHostsLoginCodeIsMaskedInEveryLine) {
  Request("getCode", JsonValue::object(), heard.handler("code"));
  Answer("Callback_1", R"({"code":"fixture-code-5521","result":0})");
  RunFrames(1);
  EXPECT_EQ(heard.got, std::vector<std::string>{R"(code {"code":"fixture-code-5521","result":0})"});
  EXPECT_FALSE(log.Contains("fixture-code-5521"));
  ASSERT_EQ(Lines("Sdk_Trelk getCode infos:").size(), 1u);
  EXPECT_NE(Lines("Sdk_Trelk getCode infos:")[0].find(R"("code":"***")"), std::string::npos);
  ASSERT_EQ(Lines("GameCenterWrapper NativeProtocolCallbackEvent method:Callback_1").size(), 1u);
  EXPECT_NE(Lines("GameCenterWrapper NativeProtocolCallbackEvent method:Callback_1")[0].find("***"), std::string::npos);
}

// This program links no developer tools: proxy mode is refused and requests still reach the
// host.
TEST_F(WrapperTest, ABuildWithoutTheBridgeProxyRefusesProxyMode) {
  ASSERT_FALSE(GameCenterWrapper::proxyStart);
  GameCenterWrapper::UseProxy(false);
  EXPECT_FALSE(GameCenterWrapper::bUseProxy);
  EXPECT_TRUE(log.Contains("GameCenterWrapper UseProxy: this build has no bridge proxy"));
  Request("getCode", JsonValue::object(), heard.handler("code"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"getCode|Callback_1|{}"});
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
