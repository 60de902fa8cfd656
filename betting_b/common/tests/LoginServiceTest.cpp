/*
 * Runs the login of three game editions end to end against a local server process and a fake host,
 * pumping frames until the expected request, log line or listener shows up. A test calls Start to
 * prepare a context, enters the login through init or reconnect, and plays the host's part with
 * Answer, while the server's record of requests tells what was sent. LoginModel feeds the gate's
 * answer back into the login by storing the connector's host. A request seen by the server does
 * not prove that its answer has arrived, so a finished sign-in is read from the "connect" listener
 * on the socket.
 */
#include "betting_b/common/LoginService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/support/Certificate.h"
#include "tests/support/Peers.h"

namespace betting_b {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// The game's data model as the login needs it: the gate answer's "host" becomes the connector.
struct LoginModel final : DataModel {
  // Stays at its default until setUid runs. That is why the greedy game and the horse race are
  // expected to send "id":null, and the carnival game "u-42" once the host has named the user.
  DynValue id;
  void handle(const DynValue& error, const DynValue& data, const std::string& route) override {
    // An error, another route or an answer without "host" leaves the stored host as it was. A gate
    // answer of {"code":200} therefore gives the login no connector to go to.
    if (error.IsNull() && route == "gate.gateHandler.queryEntry" && data.Has("host")) host = data.Get("host").AsText();
  }
  void updateUserProfile(const DynValue&) override {}
  DynValue uid() const override { return id; }
  void setUid(const std::string& uid) override { id = DynValue(uid); }
};

class LoginServiceTest : public ::testing::Test, protected test::FambServerPeer {
 protected:
  // The network thread is shared by the tests of the suite, so it is stopped once after the last
  // of them and not in TearDown.
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    engine::test::ResetEngine();
    // A fatal failure inside StartServer only leaves StartServer. The wrapper makes SetUp fail
    // too, so no test goes on without a server.
    ASSERT_NO_FATAL_FAILURE(StartServer());
  }
  void TearDown() override {
    // The contexts are not owned by the fixture, but their data model pointer leads to its member
    // `model`. The pointer has to be cleared here, before the fixture and the model go.
    for (GameContext* game : started) {
      game->socket().reset();
      game->loginService().offline();
      game->gameCenter().clear();
      game->setDataModel(nullptr);
    }
    engine::World::DestroyAll();
  }

  // Prepares a game's context for a login and has to run before init. It overwrites `servers` and
  // BASE_URL, so a test that wants other values sets them after this call.
  template <class Game>
  GameContext& Start(const char* gatePath) {
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    GameContext& ctx = ContextOf<Game>();
    // Noted before the rest is set up, so that TearDown also cleans a context whose test stopped
    // early.
    started.push_back(&ctx);
    ctx.setDataModel(&model);
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port) + gatePath));
    // A plain http origin on loopback is what makes the login choose ws, which the server started
    // in SetUp speaks.
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port));
    // Both listeners write to the same list, so the tests can compare the order of show and hide
    // as well as their number.
    ctx.events().signal(GameEventId::SHOW_LOADING).add(SignalListener::Keyed(&loading, [this] { loading.push_back("show"); }));
    ctx.events().signal(GameEventId::HIDE_LOADING).add(SignalListener::Keyed(&loading, [this] { loading.push_back("hide"); }));
    return ctx;
  }

  // True means at least `count` requests. A test that needs an exact number compares the size
  // afterwards.
  bool WaitHost(const std::string& method, std::size_t count) {
    return Pump([&] { return HostRequests(method).size() >= count; });
  }
  bool WaitRequests(const std::string& route, std::size_t count) {
    return Pump([&] { return Requests(route).size() >= count; });
  }
  // `name` is the first half of an entry of HostRequests, so the caller picks which attempt it
  // answers, even an older one. The string made by WireNameOf lives until the call ends, which
  // keeps its c_str valid that long.
  static void Answer(const std::string& name, const std::string& text) {
    FakeGameCenter_FireNativeProtocolCallback(fakehost::WireNameOf(name).c_str(), text.c_str());
  }
  // Connections the server saw on a connector path.
  int ConnectorConnections() const {
    // Counts connections opened so far, closed ones included, so one reconnect takes the result
    // from 1 to 2. Events without these keys fall back to "" and add 0.
    int n = 0;
    for (const auto& e : events) n += e.value("role", "") == "connector" && e.value("ev", "") == "connection";
    return n;
  }
  // Starts the road with the server holding its login answer; true once the login was sent.
  bool SignInUpToAHeldLogin(GameContext& ctx) {
    // The hold has to be in place before init, or the server could answer the login before the
    // test acts.
    if (!Hold(kLogin)) return false;
    ctx.loginService().init();
    if (!WaitHost("getCode", 1)) return false;
    Answer(HostRequests("getCode")[0].first, R"({"code":"host-code"})");
    return WaitRequests(kLogin, 1);
  }

  // The same text that LoginModel::handle compares with, so both have to change together.
  static constexpr const char* kGate = "gate.gateHandler.queryEntry";
  static constexpr const char* kLogin = "connector.entryHandler.enter";
  static constexpr const char* kSync = "connector.entryHandler.syncData";

  LoginModel model;
  std::vector<GameContext*> started;
  std::vector<std::string> loading;
  engine::test::LogCapture log;
};

// Goes through three entries in turn: a first init runs the whole road, an init on a live
// connection only syncs, and a closed connector leads to a new login. The gate is asked once in
// all, because the last two reuse the connector already known.
TEST_F(LoginServiceTest, GreedyRoadGateConnectorHostCodeLoginThenSyncAndReEnterOnAReconnect) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = Start<G>("/greedy-gate-1");
  ctx.loginService().init();
  // Checked without pumping a frame: init raises the loading event before it returns.
  EXPECT_EQ(loading, std::vector<std::string>{"show"});
  ASSERT_TRUE(WaitRequests(kGate, 1));
  EXPECT_EQ(Requests(kGate)[0], json::parse(R"({"authCode":"318","id":null})"));
  EXPECT_TRUE(log.Contains("gateURL : ws://127.0.0.1:" + std::to_string(port) + "/greedy-gate-1"));
  EXPECT_TRUE(log.Contains("gate connected"));
  ASSERT_TRUE(WaitHost("getCode", 1));
  EXPECT_EQ(HostRequests("getCode")[0].second, "");
  Answer(HostRequests("getCode")[0].first, R"({"code":"host-code"})");
  ASSERT_TRUE(WaitRequests(kLogin, 1));
  EXPECT_EQ(Requests(kLogin)[0], json::parse(R"({"authCode":"host-code","roomId":"room-7","id":null})"));
  // The server sees the login before the client sees its answer, and "hide" follows the answer, so
  // this has to wait.
  ASSERT_TRUE(Pump([&] { return loading.size() == 2; }));
  EXPECT_EQ(loading, (std::vector<std::string>{"show", "hide"}));
  EXPECT_EQ(ctx.socket().listenerCount("connect"), 1u);
  int gateConnections = 0;
  for (const auto& e : events) gateConnections += e.value("role", "") == "gate" && e.value("ev", "") == "connection";
  EXPECT_EQ(gateConnections, 1);

  // Connected: init only syncs.
  ctx.loginService().init();
  ASSERT_TRUE(WaitRequests(kSync, 1));
  EXPECT_EQ(Requests(kSync)[0], json::parse(R"({"id":null})"));
  ASSERT_TRUE(Pump([&] { return loading.size() == 4; }));
  EXPECT_EQ(loading, (std::vector<std::string>{"show", "hide", "show", "hide"}));
  EXPECT_EQ(Requests(kGate).size(), 1u);

  // The server closes the connector: the client reconnects and the re-login signs in once.
  Command({{"cmd", "close"}, {"game", "G"}});
  ASSERT_TRUE(Pump([&] { return HostRequests("getCode").size() == 2; }, 0.1));  // the client's reconnect delay
  Answer(HostRequests("getCode")[1].first, R"({"code":"host-code"})");
  ASSERT_TRUE(WaitRequests(kLogin, 2));
  int frames = 0;
  // Ends after 50 checks or at once when a third login shows up, so the wait is bounded either
  // way. Its result is not used, the count below decides.
  Pump([&] { return ++frames == 50 || Requests(kLogin).size() > 2; });  // nothing more comes
  EXPECT_EQ(Requests(kLogin).size(), 2u);
  EXPECT_EQ(Requests(kGate).size(), 1u);
  EXPECT_FALSE(log.Contains("host-code"));
  // The gate's code is in no line. Longer numbers may hold the same digits: the server's port
  // and the phase ends ("nextts", a time in milliseconds) in the answers logged.
  const std::regex code("(^|[^0-9])318([^0-9]|$)");
  // A port such as 43180 holds the digits between other digits and does not match, while "318" in
  // quotes or at the end of a line does.
  for (const std::string& text : log.Texts()) EXPECT_FALSE(std::regex_search(text, code)) << text;
}

// The horse race asks the host for a code without naming a gate address first. The test lets the
// login fail and checks that no "connect" listener stays behind, since such a listener would sign
// in again on a reconnect.
TEST_F(LoginServiceTest, AHostAnswerWithoutCodeLogsInWithAnEmptyCodeAndAFailedLoginAddsNoListener) {
  using H = test::Fresh<__COUNTER__, HorseGame>;
  GameContext& ctx = Start<H>("/silver-horse-gate-1");
  ctx.loginService().init();
  EXPECT_TRUE(loading.empty());  // the horse race shows no loading overlay
  ASSERT_TRUE(WaitHost("getCode", 1));
  EXPECT_FALSE(log.Contains("gateURL : "));
  // No answer within 10 s: asked again; the late answer to the first attempt is still taken.
  ASSERT_TRUE(Pump([&] { return HostRequests("getCode").size() == 2; }, 0.5));
  // Answers the first request although a second is already out. "{}" is valid JSON without a code,
  // so the login logs that and goes on with an empty one.
  Answer(HostRequests("getCode")[0].first, "{}");
  ASSERT_TRUE(WaitRequests(kLogin, 1));
  EXPECT_TRUE(log.Contains("no code return"));
  EXPECT_EQ(Requests(kLogin)[0], json::parse(R"({"authCode":"","roomId":"room-7","id":null})"));
  // Waits for the start of the line only, so a wrong error text fails in the next check and not as
  // a timeout.
  ASSERT_TRUE(Pump([&] { return log.Contains("error : "); }));
  EXPECT_TRUE(log.Contains(R"(error : {"code":400003})"));
  EXPECT_EQ(ctx.socket().listenerCount("connect"), 0u);
  EXPECT_TRUE(loading.empty());
}

// Here the host's configuration comes first, because the gate request already carries the user's
// id. The token from the same answer goes into the login request.
TEST_F(LoginServiceTest, CarnivalRoadHostConfigurationGateConnectorLoginAndReconnect) {
  using C = test::Fresh<__COUNTER__, CarnivalGame>;
  GameContext& ctx = Start<C>("/lu-casino-greedy-gate-1");
  ctx.loginService().init();
  ASSERT_TRUE(WaitHost("getConfigs", 1));
  EXPECT_EQ(HostRequests("getConfigs")[0].second, R"({"invalid":0})");
  Answer(HostRequests("getConfigs")[0].first, R"({"uid":"u-42"})");  // no "usertoken": ignored
  ASSERT_TRUE(Pump([&] { return HostRequests("getConfigs").size() == 2; }, 0.5));
  // A second configuration request is out by now, and the empty gate list shows that a uid without
  // a token did not move the road on.
  EXPECT_TRUE(Requests(kGate).empty());
  Answer(HostRequests("getConfigs")[1].first, R"({"uid":"u-42","usertoken":"user-token"})");
  ASSERT_TRUE(WaitRequests(kLogin, 1));
  EXPECT_EQ(Requests(kGate)[0], json::parse(R"({"id":"u-42"})"));
  EXPECT_EQ(Requests(kLogin)[0], json::parse(R"({"id":"u-42","userToken":"user-token"})"));
  EXPECT_EQ(ctx.qeGame().userToken, std::optional<std::string>("user-token"));
  EXPECT_TRUE(log.Contains("uid : u-42"));
  EXPECT_FALSE(log.Contains("user-token"));
  ASSERT_TRUE(Pump([&] { return ctx.socket().listenerCount("connect") == 1; }));

  // reconnect: the listener goes before the close, then the whole road again, one login more.
  ctx.loginService().reconnect();
  // Read straight after reconnect with no frame between, so the listener has to be gone when the
  // call returns.
  EXPECT_EQ(ctx.socket().listenerCount("connect"), 0u);
  EXPECT_TRUE(log.Contains("[LoginService]offline"));
  // Two requests belong to the first road, so the third is the one made by reconnect, and index 2
  // answers it.
  ASSERT_TRUE(WaitHost("getConfigs", 3));
  Answer(HostRequests("getConfigs")[2].first, R"({"uid":"u-42","usertoken":"user-token"})");
  ASSERT_TRUE(WaitRequests(kLogin, 2));
  ASSERT_TRUE(Pump([&] { return ctx.socket().listenerCount("connect") == 1; }));
  // reconnect asks the gate again, unlike a connection closed by the server, after which the gate
  // count stays at 1.
  EXPECT_EQ(Requests(kGate).size(), 2u);
  EXPECT_EQ(Requests(kLogin).size(), 2u);
}

TEST_F(LoginServiceTest, AGateAnswerWithoutHostEndsTheRoadWithALineAndTheLoginCanStartAgain) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = Start<G>("/greedy-gate-1");
  // Has to be set before init sends the gate request. It serves that one request, and the gate
  // query after reconnect gets the normal answer.
  ASSERT_TRUE(AnswerNext(kGate, {{"code", 200}}));
  ctx.loginService().init();
  ASSERT_TRUE(Pump([&] { return log.Contains("the gate named no connector"); }));
  EXPECT_TRUE(Requests(kLogin).empty());
  ctx.loginService().reconnect();  // what the error dialog's retry does
  // One request is enough here: the first road ended at the gate, before the host was asked for a
  // code.
  ASSERT_TRUE(WaitHost("getCode", 1));
  Answer(HostRequests("getCode")[0].first, R"({"code":"host-code"})");
  ASSERT_TRUE(WaitRequests(kLogin, 1));  // the server's own line can come after its answer
  ASSERT_TRUE(Pump([&] { return ctx.socket().listenerCount("connect") == 1; }));
  EXPECT_EQ(Requests(kGate).size(), 2u);
  EXPECT_EQ(Requests(kLogin).size(), 1u);
}

// The "connect" listener that signs in again is added only after a successful login. With the
// answer held there is none yet, so a new connection must not cause a second code request or
// login.
TEST_F(LoginServiceTest, AConnectionReEstablishedBeforeTheFirstLoginAnswerDoesNotSignInAgain) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = Start<G>("/greedy-gate-1");
  ASSERT_TRUE(SignInUpToAHeldLogin(ctx));
  // The connector goes before it answers the login; the client connects again.
  Command({{"cmd", "close"}, {"game", "G"}});
  // The first connection counts too, so 2 means that the client has come back.
  ASSERT_TRUE(Pump([&] { return ConnectorConnections() == 2; }, 0.1));
  int frames = 0;
  Pump([&] { return ++frames == 50 || HostRequests("getCode").size() > 1 || Requests(kLogin).size() > 1; }, 0.1);
  EXPECT_EQ(HostRequests("getCode").size(), 1u);
  EXPECT_EQ(Requests(kLogin).size(), 1u);
  EXPECT_EQ(ctx.socket().listenerCount("connect"), 0u);
}

TEST_F(LoginServiceTest, AConnectorThatNeverAnswersTheLoginLeavesTheRoadOpenToAStartAgain) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = Start<G>("/greedy-gate-1");
  ASSERT_TRUE(SignInUpToAHeldLogin(ctx));
  int frames = 0;
  // Gives an unexpected sign-in 50 frames to show up before the listener count is read.
  Pump([&] { return ++frames == 50; });
  EXPECT_EQ(ctx.socket().listenerCount("connect"), 0u);  // no answer, no sign-in
  ctx.loginService().reconnect();  // what the error dialog's retry does
  ASSERT_TRUE(WaitHost("getCode", 2));
  Answer(HostRequests("getCode")[1].first, R"({"code":"host-code"})");
  ASSERT_TRUE(WaitRequests(kLogin, 2));  // the server's own line can come after its answer
  ASSERT_TRUE(Pump([&] { return ctx.socket().listenerCount("connect") == 1; }));
  // Two gate queries and two logins: the retry runs the whole road and does not pick up the
  // waiting login.
  EXPECT_EQ(Requests(kGate).size(), 2u);
  EXPECT_EQ(Requests(kLogin).size(), 2u);
}

TEST_F(LoginServiceTest, ASignInRunsOverWssWithTheTestCertificateTrusted) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  trevik::test::TestCertificate cert;
  // Replaces the plain server from SetUp. `port` has to be read anew from this process before
  // Start builds addresses from it.
  server = std::make_unique<trevik::test::PeerProcess>("famb_server.js",
                                                       std::vector<std::string>{"--tls", cert.certFile(), cert.keyFile()});
  auto listening = server->Next(engine::test::kEventDeadline);
  ASSERT_TRUE(listening && listening->contains("port")) << "famb_server.js did not start over TLS";
  port = listening->at("port").get<int>();
  // The settings belong to the network thread and outlast this test, so the old ones are kept to
  // be put back.
  const engine::NetSettings before = engine::NetThread::Settings();
  engine::NetSettings trusted = before;
  trusted.extraCaFile = cert.certFile();
  engine::NetThread::SetSettings(trusted);

  GameContext& ctx = Start<G>("/greedy-gate-1");
  ctx.loginService().servers = ServerSettings{};  // not a plain origin: every address gets wss
  ctx.qeGame().ENV.Set("BASE_URL", DynValue("//localhost:" + std::to_string(port) + "/greedy-gate-1"));
  ctx.loginService().init();
  // The results are kept in flags and not asserted here, because a failed ASSERT returns from the
  // test and would skip restoring the settings.
  const bool gate = WaitRequests(kGate, 1);
  const bool asked = gate && WaitHost("getCode", 1);
  if (asked) Answer(HostRequests("getCode")[0].first, R"({"code":"host-code"})");
  // The server's own line about the login can come after its answer.
  const bool signedIn =
      asked && Pump([&] { return ctx.socket().listenerCount("connect") == 1 && !Requests(kLogin).empty(); });
  engine::NetThread::SetSettings(before);
  ASSERT_TRUE(gate);
  EXPECT_TRUE(log.Contains("gateURL : wss://localhost:" + std::to_string(port) + "/greedy-gate-1"));
  ASSERT_TRUE(asked);
  ASSERT_TRUE(signedIn);
  ASSERT_EQ(Requests(kLogin).size(), 1u);
  EXPECT_EQ(Requests(kLogin)[0], json::parse(R"({"authCode":"host-code","roomId":"room-7","id":null})"));
  EXPECT_EQ(ConnectorConnections(), 1);
}

// Needs only the context and no Start, as urlWithProtocol works on text and `servers` alone.
TEST_F(LoginServiceTest, UrlWithProtocolIsWssButForAPlainLoopbackOrigin) {
  using G = test::Fresh<__COUNTER__, GreedyGame>;
  LoginService& login = ContextOf<G>().loginService();
  login.servers = ServerSettings{};
  EXPECT_EQ(login.urlWithProtocol("//127.0.0.1:9/c"), "wss://127.0.0.1:9/c");
  login.servers = ServerSettings::FromOrigin("http://127.0.0.1:9");
  EXPECT_EQ(login.urlWithProtocol("//127.0.0.1:9/c"), "ws://127.0.0.1:9/c");
  // The name localhost counts as loopback too, and the address need not repeat the origin's port.
  EXPECT_EQ(login.urlWithProtocol("//localhost/c"), "ws://localhost/c");
  // The plain origin alone is not enough: a host outside loopback still gets wss.
  EXPECT_EQ(login.urlWithProtocol("//casino.example.com/c"), "wss://casino.example.com/c");
  // In a URL the text before "@" is user information, so the host here is evil.example.com. A
  // check of how the address begins would wrongly choose ws.
  EXPECT_EQ(login.urlWithProtocol("//127.0.0.1@evil.example.com/c"), "wss://127.0.0.1@evil.example.com/c");
}

}  // namespace
}  // namespace betting_b
