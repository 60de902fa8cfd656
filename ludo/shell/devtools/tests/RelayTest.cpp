// The host bridge wrapper in proxy mode with the stand-in host library and the Node proxy
// peer (tests/peers/proxy_peer.js) as the other device: as client, requests go out as method,
// callback and parameters and answers reach their handlers at once; as server, relayed calls
// reach the host under the client's callback name, every host callback goes back, and a
// relayed call's answer answers none of the device's own requests; messages with too few
// fields. The test scene's component over both.

#include <fstream>

#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "ludo/shell/devtools/ProtocolTest.h"
#include "ludo/shell/devtools/ProxyClient.h"
#include "ludo/shell/devtools/ProxyServer.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::devtest {
namespace {

using engine::test::RunFrames;
using nlohmann::json;
using test::ShellFixture;

const std::string kSep = "\xEF\xBF\xBF";  // U+FFFF
const std::string kNul(1, '\0');

class RelayTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ProxyServer::port = 0;
    ProxyServer::developerAddress = "127.0.0.1";
    ProtocolTest::PROXYCLIENT_IP = "127.0.0.1";
    Logger::_option = {true, true, "LogTrevikLudo"};
    // The scheduler that delivers the host's answers and notices.
    engine::GameObject::Create("timers")->AddComponent<timer>();
    log.lines.clear();
  }
  void TearDown() override {
    events.Clear();
    for (auto* go : {engine::GameObject::Find("Server"), engine::GameObject::Find("Client")}) {
      if (go) engine::World::DestroyImmediate(go);
    }
    GameCenterWrapper::StopProxy();
    ProxyServer::port = 3456;
    ShellFixture::TearDown();
  }

  void Write(const std::string& conn, const std::string& data, const std::vector<int>& cuts = {}) {
    ASSERT_TRUE(peer.Do({{"cmd", "write"}, {"conn", conn}, {"data", data}, {"cuts", cuts}}));
  }
  std::string PeerMessage() {
    std::optional<json> msg;
    Pump([&] { return (msg = peer.Expect("msg", std::chrono::milliseconds(1))).has_value(); });
    return msg ? (*msg)["text"].get<std::string>() : "none";
  }
  // The wrapper as server, with the peer attached as "c1".
  void ServeThePeer() {
    GameCenterWrapper::UseProxy(true);
    ASSERT_TRUE(ProxyServer::IsListening());
    ASSERT_TRUE(peer.Do({{"cmd", "connect"}, {"port", ProxyServer::BoundPort()}, {"conn", "c1"}}));
    ASSERT_TRUE(Pump([] { return ProxyServer::HasClient(); }));
  }
  bool HostGot(const std::string& call) const {
    for (const auto& s : Sent()) {
      if (s == call) return true;
    }
    return false;
  }

  trevik::test::EventPeer peer{"proxy_peer.js"};
  engine::Connections events;
};

TEST_F(RelayTest, AsClientRequestsGoToTheProxyAndItsAnswersReachTheirHandlersAtOnce) {
  auto listening = peer.Do({{"cmd", "listen"}});
  ASSERT_TRUE(listening);
  ProxyServer::port = (*peer.Expect("listening", std::chrono::milliseconds(0)))["port"].get<std::uint16_t>();
  GameCenterWrapper::UseProxy(false);
  EXPECT_TRUE(GameCenterWrapper::bUseProxy);
  ASSERT_TRUE(peer.Expect("accepted"));
  ASSERT_TRUE(Pump([] { return ProxyClient::IsConnected(); }));

  std::vector<std::string> order;
  GameCenterWrapper::NativeProtocol("getCode", "{}", [&](const JsonValue& answer) { order.push_back("handler " + answer.toJson()); });
  GameCenterWrapper::NativeProtocol("openWallet", R"({"type":1})", [&](const JsonValue&) { order.push_back("wallet"); });
  EXPECT_EQ(PeerMessage(), "getCode" + kSep + "Callback_1" + kSep + "{}");
  EXPECT_EQ(PeerMessage(), "openWallet" + kSep + "Callback_2" + kSep + R"({"type":1})");
  EXPECT_TRUE(Sent().empty()) << "no host on the desktop";

  // Raised in subscription order: a handler called at once comes before a later subscriber.
  events += GameCenterWrapper::NativeProtocolCallbackEvent().Connect(
      [&](const std::string& method, const std::string& params) { order.push_back("event " + method + " " + params); });
  events += ProxyClient::OnMessage().Connect([&](const std::string& text) { order.push_back("after " + text.substr(0, 10)); });
  std::vector<std::string> notices;
  cc::director::on("onBalanceChange", cc::director::Listener([&](const Boxed& b) { notices.push_back(b.toText()); }));
  Write("p1", "onBalanceChange" + kSep + R"({"coin":1})" + kNul + "lonely" + kNul + "Callback_1" + kSep + R"({"code":"abc"})" + kNul,
        {20, 40});
  ASSERT_TRUE(Pump([&] { return order.size() >= 6; }));
  EXPECT_EQ(order, (std::vector<std::string>{R"(event onBalanceChange {"coin":1})", "after onBalanceC",
                                             "after lonely", R"(event Callback_1 {"code":"abc"})",
                                             R"(handler {"code":"abc"})", "after Callback_1"}));
  EXPECT_EQ(Lines("ProtoClient_OnMessage Error lonely").size(), 1u);
  RunFrames(2);
  EXPECT_TRUE(notices.empty()) << "no notice handling on the client";
  // A second answer under the same name reaches nothing.
  Write("p1", "Callback_1" + kSep + "{}" + kNul);
  ASSERT_TRUE(Pump([&] { return order.size() >= 8; }));
  EXPECT_EQ(order.back(), "after Callback_1");
  EXPECT_EQ(std::count(order.begin(), order.end(), R"(handler {"code":"abc"})"), 1);
}

TEST_F(RelayTest, AsServerRelayedCallsReachTheHostUnderTheClientsNamesAndEveryCallbackGoesBack) {
  std::vector<std::string> relayed;
  events += GameCenterWrapper::NativeProtocolCallEvent().Connect(
      [&](const std::string& m, const std::string& c, const std::string& p) { relayed.push_back(m + "|" + c + "|" + p); });
  ServeThePeer();
  Write("c1", "getCode" + kSep + "Callback_7" + kSep + R"({"a":"x)" + kSep + R"(y"})" + kNul, {9});
  ASSERT_TRUE(Pump([&] { return HostGot("getCode|Callback_7|{\"a\":\"x" + kSep + "y\"}"); }));
  EXPECT_EQ(relayed, std::vector<std::string>{"getCode|Callback_7|{\"a\":\"x" + kSep + "y\"}"});
  EXPECT_TRUE(log.Contains("[GameCenterBridge] Sending protocol to native: getCode, Callback_7"));

  // The host's answer and a notice go back to the client; the notice is also handled here.
  std::vector<std::string> notices;
  cc::director::on("onBalanceChange", cc::director::Listener([&](const Boxed& b) { notices.push_back(b.toText()); }));
  Answer("Callback_7", R"({"code":"c1"})");
  EXPECT_EQ(PeerMessage(), "Callback_7" + kSep + R"({"code":"c1"})");
  Answer("onBalanceChange", R"({"coin":5})");
  EXPECT_EQ(PeerMessage(), "onBalanceChange" + kSep + R"({"coin":5})");
  ASSERT_TRUE(RunUntil([&] { return !notices.empty(); }));
  EXPECT_EQ(notices, std::vector<std::string>{R"({"coin":5})"});

  // The device's own requests still go to its host.
  std::vector<std::string> own;
  GameCenterWrapper::NativeProtocol("getGameConfigs", "", [&](const JsonValue& a) { own.push_back(a.toJson()); });
  EXPECT_EQ(Sent().back(), "getGameConfigs|Callback_1|");
  Answer("Callback_1", R"({"lang":"en"})");
  EXPECT_EQ(PeerMessage(), "Callback_1" + kSep + R"({"lang":"en"})");
  ASSERT_TRUE(RunUntil([&] { return !own.empty(); }));

  Write("c1", "getCode" + kSep + "only two" + kNul);
  ASSERT_TRUE(Pump([&] { return !Lines("ProtoServer_OnMessage Error getCode").empty(); }));
  EXPECT_EQ(relayed.size(), 1u);
}

// The client counts its callbacks on its own, so its names meet the device's: the host's answer
// to a relayed call goes to the client alone and never to a request of the device.
TEST_F(RelayTest, AsServerTheAnswerToARelayedCallNeverAnswersOneOfTheDevicesOwnRequests) {
  ServeThePeer();
  std::vector<std::string> own;
  auto mine = [&](const char* tag) { return [&own, tag](const JsonValue& a) { own.push_back(tag + (" " + a.toJson())); }; };
  GameCenterWrapper::NativeProtocol("getGameConfigs", "", mine("configs"));
  GameCenterWrapper::NativeProtocol("getProgress", R"({"status":"start"})", mine("progress"));
  EXPECT_EQ(Sent().back(), R"(getProgress|Callback_2|{"status":"start"})");

  // The client's third call is relayed; the device's next request passes over that number.
  Write("c1", "openProfile" + kSep + "Callback_3" + kSep + R"({"openId":"o9"})" + kNul);
  ASSERT_TRUE(Pump([&] { return HostGot(R"(openProfile|Callback_3|{"openId":"o9"})"); }));
  GameCenterWrapper::NativeProtocol("openWallet", R"({"type":1})", mine("wallet"));
  EXPECT_EQ(Sent().back(), R"(openWallet|Callback_4|{"type":1})");
  // A client call under the name of a request pending here is not relayed.
  const size_t calls = Sent().size();
  Write("c1", "isMyFriend" + kSep + "Callback_2" + kSep + R"({"openId":"o2"})" + kNul);
  ASSERT_TRUE(Pump([&] { return !Lines("ProtoServer_OnMessage Callback_2 is pending on this device").empty(); }));
  EXPECT_EQ(Sent().size(), calls);

  // The relayed call's answer reaches the client only; the device's own answers reach the
  // device (and, as every host callback, the client too).
  Answer("Callback_3", R"({"result":true})");
  EXPECT_EQ(PeerMessage(), "Callback_3" + kSep + R"({"result":true})");
  Answer("Callback_2", R"({"result":false})");
  EXPECT_EQ(PeerMessage(), "Callback_2" + kSep + R"({"result":false})");
  Answer("Callback_4", R"({"coin":3})");
  EXPECT_EQ(PeerMessage(), "Callback_4" + kSep + R"({"coin":3})");
  ASSERT_TRUE(RunUntil([&] { return own.size() >= 2; }));
  RunFrames(3);
  EXPECT_EQ(own, (std::vector<std::string>{R"(progress {"result":false})", R"(wallet {"coin":3})"}));
  EXPECT_EQ(GameCenterWrapper::pendingCallbacks(), std::vector<std::string>{"Callback_1"});
  // Answered, the relayed name is free again for the device.
  GameCenterWrapper::NativeProtocol("openChat", "{}", mine("chat"));
  EXPECT_EQ(Sent().back(), "openChat|Callback_5|{}");
}

TEST_F(RelayTest, TheTestSceneShowsTheProxysEventsAndSendsItsFields) {
  std::ifstream in(LUDO_ASSETS "/ludo_scenes/ProtocolTest.json");
  engine::GameObject* canvas = engine::BuildInScene(json::parse(in)["objects"][0], engine::World::ActiveScene());
  auto* scene = canvas->GetComponent<ProtocolTest>();
  ASSERT_TRUE(scene && scene->ui_method && scene->ui_recv && scene->server_adr);
  EXPECT_EQ(scene->ui_method->text(), "getCode");
  EXPECT_EQ(scene->ui_callback->text(), "getCodeCallback");
  EXPECT_EQ(scene->ui_send->text(), "{}");
  EXPECT_FALSE(scene->server_on->activeSelf());
  EXPECT_TRUE(scene->btnServerStart->activeSelf());  // the device's platform
  EXPECT_FALSE(scene->btnClientConnect->activeSelf());
  EXPECT_TRUE(log.Contains("roomid=880001&userid=10000001&open_id=trevik_test_openid"));  // `test`

  canvas->SendMessage("StartServer");
  RunFrames(1);
  EXPECT_FALSE(scene->no_connect->activeSelf());
  EXPECT_TRUE(scene->server_on->activeSelf());
  EXPECT_EQ(scene->server_adr->text, "127.0.0.1:" + std::to_string(ProxyServer::BoundPort()));
  ASSERT_TRUE(peer.Do({{"cmd", "connect"}, {"port", ProxyServer::BoundPort()}, {"conn", "c1"}}));
  ASSERT_TRUE(Pump([&] { return scene->server_adr->text == "ConnectedConnected"; }));

  Write("c1", "openProfile" + kSep + "Callback_3" + kSep + R"({"openId":"o9"})" + kNul);
  ASSERT_TRUE(Pump([&] { return scene->ui_method->text() == "openProfile"; }));
  EXPECT_EQ(scene->ui_callback->text(), "Callback_3");
  EXPECT_EQ(scene->ui_send->text(), R"({"openId":"o9"})");
  Answer("Callback_3", R"({"result":true})");
  RunFrames(1);
  EXPECT_EQ(scene->ui_recv->text(), "Callback_3\n{\"result\":true}");
  EXPECT_TRUE(log.Contains(R"(NativeProtocolCallbackEvent Callback_3 {"result":true})"));

  scene->ui_method->SetText("isMyFriend");
  scene->ui_send->SetText(R"({"openId":"o2"})");
  canvas->SendMessage("Send");
  EXPECT_TRUE(HostGot(R"(isMyFriend|Callback_1|{"openId":"o2"})"));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::devtest
