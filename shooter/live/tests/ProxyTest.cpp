// The developer proxy over loopback against a Node `net` peer that plays the phone for the
// development build's client and the development build for the phone's server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "shooter/live/proxy/ProxyClient.h"
#include "shooter/live/proxy/ProxyServer.h"
#include "shooter/live/proxy/XTest.h"
#include "shooter/live/sdk/SdkManager.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveTestSupport.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Set on both the client and the server in SetUp; the peer sends the same text when it plays the
// client.
constexpr const char* kPairing = "pair-7f3a";

// Runs one frame before each check, so work that is delivered on the main thread can make the
// condition true. Returns false if the wait runs out.
bool Pump(const std::function<bool()>& done) {
  return engine::test::WaitUntil([&] {
    engine::test::RunFrames(1);
    return done();
  });
}

class ProxyTest : public ::testing::Test {
 protected:
  // The network thread is shared by the tests of a suite and stopped once, after the last one.
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    engine::test::ResetEngine();
    ProxyClient::ResetForTesting();
    ProxyClient::MobileIP = "127.0.0.1";
    ProxyClient::pairingText = kPairing;
    ProxyServer::listenAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port; tests read the real one from BoundPort once the
    // server listens.
    ProxyServer::port = 0;
    ProxyServer::pairingText = kPairing;
  }
  void TearDown() override {
    ProxyServer::StopServer();
    ProxyClient::ResetForTesting();
    engine::test::RunFrames(1);
    engine::World::DestroyAll();
  }
  // Sends the peer a command and checks that it was accepted. A failed ASSERT here leaves only
  // this helper, so the calling test carries on after it.
  void Do(const json& command) {
    const auto done = peer.Do(command);
    ASSERT_TRUE(done);
    ASSERT_FALSE(done->contains("error")) << done->dump();
  }
  // The peer's next event of that kind, running frames while it waits.
  std::optional<json> Await(const std::string& ev) {
    std::optional<json> e;
    // Expect is asked with no waiting time, so frames keep running between the looks; a blocking
    // Expect would hold up the main thread that the proxy needs.
    engine::test::WaitUntil([&] { return (e = peer.Expect(ev, 0ms)).has_value(); }, [] { engine::test::RunFrames(1); });
    return e;
  }
  std::string NextMessage() {
    const auto msg = Await("msg");
    return msg ? msg->value("text", "") : "<none>";
  }

  engine::test::LogCapture log;
  testing::FakeRandom random;
  trevik::test::EventPeer peer{"proxy_peer.js"};
};

// Follows the client through pairing, numbering and answering. Answers find their callback by id,
// so they may come in a different order from the requests.
TEST_F(ProxyTest, ClientNumbersRequestsAndHandsAnswersOnInOrder) {
  Do({{"cmd", "listen"}});
  const auto listening = peer.Expect("listening");
  ASSERT_TRUE(listening);
  ProxyClient::port = static_cast<std::uint16_t>(listening->value("port", 0));
  // Queued before the client starts, so that it is ready when the first request draws its id.
  random.rangeValues = {50187};
  ProxyClient::StartClient();
  ASSERT_TRUE(peer.Expect("accepted"));
  ASSERT_TRUE(Pump([] { return ProxyClient::clientSocket->IsConnected(); }));
  EXPECT_EQ(NextMessage(), kPairing);  // the pairing text goes first
  EXPECT_TRUE(log.Contains("<proxyclient> onconnect"));
  EXPECT_TRUE(log.Contains("<proxyclient> connect ok"));

  std::vector<std::string> answers;
  ProxyClient::Send("getCode", "{}", [&](const std::string& a) { answers.push_back("code:" + a); });
  ProxyClient::Send("openUrl", R"({"url":"x"})", [&](const std::string& a) { answers.push_back("url:" + a); });
  // The upper bound is exclusive, so 50187 is the highest number that can be drawn. The second
  // request takes the next number, 50188, without another draw.
  ASSERT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 50188}}));  // drawn once
  // The arguments travel as a string inside the JSON, which is why the quotes in the second
  // message are escaped.
  EXPECT_EQ(json::parse(NextMessage()), json::parse(R"({"id":50187,"name":"getCode","args":"{}"})"));
  EXPECT_EQ(json::parse(NextMessage()), json::parse(R"({"id":50188,"name":"openUrl","args":"{\"url\":\"x\"}"})"));

  // Two answers in one write, handed on in order; then one split over two writes.
  const std::string two = std::string(R"({"id":50188,"resp":"B"})") + '\0' + R"({"id":50187,"resp":"A"})" + '\0';
  Do({{"cmd", "write"}, {"conn", "p1"}, {"data", two}});
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  // Callbacks run in the order the answers arrive: 50188 was answered first, so the openUrl result
  // precedes the getCode one.
  EXPECT_EQ(answers, (std::vector<std::string>{"url:B", "code:A"}));
  ProxyClient::Send("quit", "{}", [&](const std::string& a) { answers.push_back("quit:" + a); });
  EXPECT_EQ(json::parse(NextMessage())["id"], 50189);
  // Each message ends with a zero byte. It is appended as a single char, because a zero inside a
  // plain string literal would end the text there.
  const std::string split = std::string(R"({"id":50189,"resp":"Q"})") + '\0';
  // The cut after nine bytes falls inside the id, leaving {"id":501 in the first write, so the
  // client has to hold the fragment until the rest and the zero byte arrive.
  Do({{"cmd", "write"}, {"conn", "p1"}, {"data", split}, {"cuts", {9}}});
  ASSERT_TRUE(Pump([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers.back(), "quit:Q");

  // An answer under a number never sent (or answered already) is logged and dropped.
  Do({{"cmd", "write"}, {"conn", "p1"}, {"data", std::string(R"({"id":50187,"resp":"again"})") + '\0'}});
  ASSERT_TRUE(Pump([&] { return log.Contains("don't impl"); }));
  EXPECT_TRUE(log.Contains(R"(<proxyclient> resp {"id":50187,"resp":"again"} don't impl)"));
  // The callback for 50187 was used up by its first answer, so the repeat adds nothing.
  EXPECT_EQ(answers.size(), 3u);
}

TEST_F(ProxyTest, ClientThatCannotConnectLogsAndTriesAgainOnlyWhenAsked) {
  // Held for the whole test so that the port keeps refusing connections.
  const trevik::test::RefusingPort closed;
  ProxyClient::port = closed.port();
  ProxyClient::StartClient();
  ASSERT_TRUE(Pump([&] { return log.Contains("<proxyclient> cannot connect"); }));
  bool called = false;
  ProxyClient::Send("getCode", "{}", [&](const std::string&) { called = true; });  // nothing is sent
  // Gives a retry the chance to show itself. The count of one below proves that neither Send nor
  // the passing frames started another attempt.
  engine::test::RunFrames(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(log.CountContaining("<proxyclient> cannot connect"), 1u);
}

// Answers every host call with a login code, which must never be shown or logged.
class CodeSdk : public Sdk_Base {
 public:
  // Calls back before returning, so the answer is ready within the same host call.
  void request(const std::string& method, const std::string&, SdkCallback callback) override {
    calls.push_back(method);
    callback(R"({"code":"S3cretCode","result":true})");
  }
  // Static because SdkManager creates the instance through the factory and the tests never hold
  // it; SetUp clears it between tests.
  static inline std::vector<std::string> calls;
};

// Adds the server side: a scene whose XTest component starts the server on a click and writes its
// progress to a text, with CodeSdk standing in for the host.
class ProxyServerTest : public ProxyTest {
 protected:
  void SetUp() override {
    // Must come first, since it resets the engine in which the scene is then built.
    ProxyTest::SetUp();
    CodeSdk::calls.clear();
    SdkManager::Reset();
    SdkManager::SetDevelopmentChoice([](const std::string&) { return std::make_unique<CodeSdk>(); });
    engine::Settings::application().identifier = "com.korvant3d.phone";
    auto* scene = engine::GameObject::Create("Proxy");
    text = scene->AddComponent<engine::CanvasText>();
    test = scene->AddComponent<XTest>();
    test->m_logText = text;
  }
  void TearDown() override {
    // The SDK choice and instance are dropped before the base class stops the server and destroys
    // the scene.
    SdkManager::SetDevelopmentChoice(nullptr);
    SdkManager::Reset();
    ProxyTest::TearDown();
  }
  // Connects peer connection `conn` to the server.
  void Connect(const std::string& conn) {
    // Needs a listening server, because the port is known only from then on.
    Do({{"cmd", "connect"}, {"port", ProxyServer::BoundPort()}, {"conn", conn}});
  }

  engine::CanvasText* text = nullptr;
  XTest* test = nullptr;
};

// The login code has to reach the paired client unchanged, while the on-screen text and every log
// line must be free of it.
TEST_F(ProxyServerTest, PairedClientsCallsReachTheHostAndAnswersComeBackMasked) {
  test->OnClick();
  ASSERT_TRUE(ProxyServer::IsListening());
  const std::string port = std::to_string(ProxyServer::BoundPort());
  EXPECT_TRUE(log.Contains("server is listening on IP: 127.0.0.1:" + port));
  EXPECT_NE(text->text.find(":" + port), std::string::npos);  // OnStart: the phone's address

  Connect("d1");
  ASSERT_TRUE(Pump([] { return ProxyServer::HasClient(); }));
  EXPECT_NE(text->text.find("client connect"), std::string::npos);
  const std::string first = std::string(kPairing) + '\0' + R"({"id":41,"name":"getCode","args":"{}"})" + '\0';
  // The pairing text and its zero byte take ten bytes, so the cut at 3 splits the pairing text and
  // the one at 20 splits the request behind it.
  Do({{"cmd", "write"}, {"conn", "d1"}, {"data", first}, {"cuts", {3, 20}}});
  const auto answer = json::parse(NextMessage());
  EXPECT_EQ(answer["id"], 41);
  EXPECT_EQ(json::parse(answer["resp"].get<std::string>())["code"], "S3cretCode");  // the real answer goes back
  EXPECT_EQ(CodeSdk::calls, std::vector<std::string>{"getCode"});
  EXPECT_NE(text->text.find("<sdk> [41] resp"), std::string::npos);
  EXPECT_EQ(text->text.find("S3cretCode"), std::string::npos);
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("S3cretCode"), std::string::npos) << line;

  // A second client is refused and closed; the first one goes on.
  Connect("d2");
  const auto closed = Await("close");
  ASSERT_TRUE(closed);
  EXPECT_EQ((*closed)["conn"], "d2");
  Do({{"cmd", "write"}, {"conn", "d1"}, {"data", std::string(R"({"id":42,"name":"quit","args":""})") + '\0'}});
  // An answer to 42 shows that refusing d2 did not disturb d1, which need not pair again.
  EXPECT_EQ(json::parse(NextMessage())["id"], 42);

  // Once the first has gone, the next one is served.
  Do({{"cmd", "end"}, {"conn", "d1"}});
  // The server holds one client at a time, so d3 may connect only after d1's place is free;
  // otherwise it would be refused like d2.
  ASSERT_TRUE(Pump([] { return !ProxyServer::HasClient(); }));
  Connect("d3");
  // Pairing belongs to the connection, so d3 sends the text again before its first request.
  Do({{"cmd", "write"}, {"conn", "d3"}, {"data", std::string(kPairing) + '\0' + R"({"id":7,"name":"quit","args":""})" + '\0'}});
  EXPECT_EQ(json::parse(NextMessage())["id"], 7);
}

// Covers two reasons for closing a client: a first message that is not the pairing text, and a
// message that grows too long without its closing zero byte.
TEST_F(ProxyServerTest, UnpairedAndOversizedClientsAreClosed) {
  test->OnClick();
  Connect("d1");
  Do({{"cmd", "write"}, {"conn", "d1"}, {"data", std::string(R"({"id":1,"name":"getCode","args":"{}"})") + '\0'}});
  ASSERT_TRUE(Await("close"));
  // The request was sent in place of the pairing text and never reached the host.
  EXPECT_TRUE(CodeSdk::calls.empty());
  EXPECT_TRUE(log.Contains("did not pair"));

  ASSERT_TRUE(Pump([] { return !ProxyServer::HasClient(); }));
  Connect("d2");
  Do({{"cmd", "write"}, {"conn", "d2"}, {"data", std::string(kPairing) + '\0'}});
  // d2 has paired correctly, so it is the 2 MiB of unfinished data that gets it closed.
  Do({{"cmd", "big"}, {"conn", "d2"}, {"bytes", 2 * 1024 * 1024}});
  const auto closed = Await("close");
  ASSERT_TRUE(closed);
  EXPECT_EQ((*closed)["conn"], "d2");
  EXPECT_TRUE(log.Contains("without its end"));
}

TEST_F(ProxyServerTest, NoPairingTextNoServer) {
  // Undoes what SetUp assigned; without a pairing text the click only logs the reason and no port
  // is opened.
  ProxyServer::pairingText.clear();
  test->OnClick();
  EXPECT_FALSE(ProxyServer::IsListening());
  EXPECT_TRUE(log.Contains("no pairing text"));
}

}  // namespace
}  // namespace XGame
