// The bridge proxy's framing and its server and client against the Node proxy peer
// (tests/peers/proxy_peer.js), which writes its texts cut at chosen byte offsets: NUL-ended
// UTF-8 messages in order, whole across reads (a U+FFFF separator or a character cut apart),
// empty ones skipped; the peer's close, a message past the cap, a second client and a client
// from another address; the client's sends before and after it connected and its messages
// raised on the main thread.

#include <future>
#include <memory>
#include <thread>

#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/net/TcpClient.h"
#include "engine/net/TcpListener.h"
#include "ludo/shell/devtools/ProtocolTest.h"
#include "ludo/shell/devtools/ProxyClient.h"
#include "ludo/shell/devtools/ProxyServer.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::devtest {
namespace {

using nlohmann::json;

const std::string kSep = "\xEF\xBF\xBF";  // U+FFFF
const std::string kNul(1, '\0');

// Holds the network thread, where every connection's events run, from when it is made until
// it goes: a connection to a listener of its own whose accept handler waits there. Meanwhile no
// connection can open, however the machine schedules the threads.
class NetworkThreadHold {
 public:
  NetworkThreadHold() : listener_(engine::Delivery::NetworkThread) {
    listener_.SetHandlers({.onAccepted = [gate = gate_](engine::TcpAccepted) {
      gate->held.set_value();
      gate->released.wait();
    }});
    if (!listener_.Listen("127.0.0.1", 0)) return;
    client_.Connect("127.0.0.1", listener_.LocalPort(), engine::test::kEventDeadline);
    holding_ = gate_->held.get_future().wait_for(engine::test::kEventDeadline) == std::future_status::ready;
  }
  ~NetworkThreadHold() { release_.set_value(); }
  NetworkThreadHold(const NetworkThreadHold&) = delete;
  NetworkThreadHold& operator=(const NetworkThreadHold&) = delete;

  bool Holding() const { return holding_; }

 private:
  struct Gate {
    std::promise<void> held;
    std::shared_future<void> released;
  };
  std::promise<void> release_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>(Gate{{}, release_.get_future().share()});
  engine::TcpListener listener_;
  engine::TcpClient client_;
  bool holding_ = false;
};

class ProxyTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ProxyServer::port = 0;  // the system picks
    ProxyServer::developerAddress = "127.0.0.1";
    ProtocolTest::PROXYCLIENT_IP = "127.0.0.1";
    Logger::_option = {true, true, "LogTrevikLudo"};
    m_events += ProxyServer::OnMessage().Connect([this](const std::string& text) { got.push_back(text); });
    m_events += ProxyServer::OnConnect().Connect([this](const std::string& text) { attached.push_back(text); });
    m_events += ProxyClient::OnMessage().Connect([this](const std::string& text) {
      got.push_back(text);
      onMain = onMain && std::this_thread::get_id() == main;
    });
    m_events += ProxyClient::OnConnect().Connect([this](const std::string&) { clientConnected = true; });
  }
  void TearDown() override {
    m_events.Clear();
    for (auto* go : {engine::GameObject::Find("Server"), engine::GameObject::Find("Client")}) {
      if (go) engine::World::DestroyImmediate(go);
    }
    ProxyServer::port = 3456;
    ShellFixture::TearDown();
  }

  std::uint16_t StartServer() {
    ProxyServer::StartServer();
    EXPECT_TRUE(ProxyServer::IsListening());
    return ProxyServer::BoundPort();
  }
  // The peer connects as `conn` (from another loopback address when given).
  void Connect(std::uint16_t port, const std::string& conn, const std::string& from = "") {
    json c = {{"cmd", "connect"}, {"port", port}, {"conn", conn}};
    if (!from.empty()) c["from"] = from;
    ASSERT_TRUE(peer.Do(c));
  }
  void Write(const std::string& conn, const std::string& data, const std::vector<int>& cuts = {}) {
    ASSERT_TRUE(peer.Do({{"cmd", "write"}, {"conn", conn}, {"data", data}, {"cuts", cuts}}));
  }
  // Until the messages received are `want`.
  void Expect(const std::vector<std::string>& want) {
    ASSERT_TRUE(Pump([&] { return got.size() >= want.size(); })) << "got " << got.size();
    EXPECT_EQ(got, want);
    got.clear();
  }
  // The peer's next event of that kind, with frames running meanwhile (the server's events run
  // on the main thread).
  std::optional<json> PeerEvent(const std::string& kind) {
    std::optional<json> got;
    Pump([&] { return (got = peer.Expect(kind, std::chrono::milliseconds(1))).has_value(); });
    return got;
  }
  std::string PeerMessage(const std::string& conn) {
    auto msg = PeerEvent("msg");
    if (!msg) return "none";
    EXPECT_EQ((*msg)["conn"], conn);
    return (*msg)["text"].get<std::string>();
  }
  void ExpectPeerClosed(const std::string& conn) {
    auto closed = PeerEvent("close");
    ASSERT_TRUE(closed) << conn << " stayed open";
    EXPECT_EQ((*closed)["conn"], conn);
  }

  trevik::test::EventPeer peer{"proxy_peer.js"};
  engine::Connections m_events;
  std::vector<std::string> got, attached;
  bool clientConnected = false;
  bool onMain = true;
  const std::thread::id main = std::this_thread::get_id();
};

TEST_F(ProxyTest, TheServerCutsWholeMessagesAtEachNulWhateverTheReads) {
  const std::uint16_t port = StartServer();
  EXPECT_EQ(Lines("server is listening on IP:127.0.0.1 Port:" + std::to_string(port)).size(), 1u);
  Connect(port, "c1");
  ASSERT_TRUE(Pump([&] { return !attached.empty(); }));
  EXPECT_EQ(attached, std::vector<std::string>{"Connected"});

  struct Case {
    const char* what;
    std::string data;
    std::vector<int> cuts;
    std::vector<std::string> want;
  } cases[] = {
      {"two in one write, in order", "first" + kNul + "second" + kNul, {}, {"first", "second"}},
      {"one over two reads, once", "hello world" + kNul, {5}, {"hello world"}},
      {"the separator cut after its first byte", "m" + kSep + "p" + kNul, {2}, {"m" + kSep + "p"}},
      {"the separator cut before its last byte", "m" + kSep + "p" + kNul, {3}, {"m" + kSep + "p"}},
      {"a character cut apart", "骰子" + kNul, {1, 4}, {"骰子"}},
      {"empty messages skipped", kNul + kNul + "z" + kNul, {1}, {"z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("c1", c.data, c.cuts);
    Expect(c.want);
  }
}

TEST_F(ProxyTest, OneClientFromTheDevelopersAddressOnlyAndItsCloseEndsReceiving) {
  const std::uint16_t port = StartServer();
  // Another address is closed at once, and the server goes on waiting.
  Connect(port, "stranger", "127.0.0.2");
  ExpectPeerClosed("stranger");
  EXPECT_FALSE(ProxyServer::HasClient());
  EXPECT_EQ(Lines("127.0.0.2 is not the developer's address").size(), 1u);
  Connect(port, "c1");
  ASSERT_TRUE(Pump([&] { return !attached.empty(); }));
  // A second client is closed at once; the first one stays.
  Connect(port, "c2");
  ExpectPeerClosed("c2");
  Write("c1", "still here" + kNul);
  Expect({"still here"});
  ProxyServer::Send("to the desktop");
  EXPECT_EQ(PeerMessage("c1"), "to the desktop");
  // The peer closes with half a message sent: nothing of it is delivered.
  Write("c1", "half");
  ASSERT_TRUE(peer.Do({{"cmd", "end"}, {"conn", "c1"}}));
  ExpectPeerClosed("c1");
  engine::test::RunFrames(2);
  EXPECT_TRUE(got.empty());
  ProxyServer::StopServer();
  EXPECT_FALSE(ProxyServer::IsListening());
}

TEST_F(ProxyTest, AMessagePastTheCapClosesItsConnection) {
  const std::uint16_t port = StartServer();
  Connect(port, "c1");
  ASSERT_TRUE(Pump([&] { return !attached.empty(); }));
  Write("c1", "before" + kNul);
  Expect({"before"});
  ASSERT_TRUE(peer.Do({{"cmd", "big"}, {"conn", "c1"}, {"bytes", ProxySocket::kMaxPending + 1}}));
  ExpectPeerClosed("c1");
  EXPECT_EQ(Lines("passed 1048576 bytes without its end").size(), 1u);
  EXPECT_TRUE(got.empty());
}

TEST_F(ProxyTest, TheClientDropsSendsBeforeItConnectedAndRaisesItsMessagesOnTheMainThread) {
  auto listening = peer.Do({{"cmd", "listen"}});
  ASSERT_TRUE(listening);
  auto port = peer.Expect("listening");
  ASSERT_TRUE(port);
  ProxyServer::port = (*port)["port"].get<std::uint16_t>();
  ProxyClient::Send("before the client");
  {
    // The client's connection cannot open before the hold goes: the send is made while it
    // connects.
    NetworkThreadHold hold;
    ASSERT_TRUE(hold.Holding());
    ProxyClient::StartClient();
    ProxyClient::Send("while connecting");
    EXPECT_FALSE(ProxyClient::IsConnected());
  }
  ASSERT_TRUE(peer.Expect("accepted"));
  ASSERT_TRUE(Pump([&] { return clientConnected; }));
  EXPECT_TRUE(ProxyClient::IsConnected());
  ProxyClient::StartClient();  // one client only
  ProxyClient::Send("connected");
  EXPECT_EQ(PeerMessage("p1"), "connected");  // the first the peer got

  Write("p1", "Callback_1" + kSep + "{}" + kNul + "骰" + kNul + "last", {11, 17});
  Write("p1", kNul);
  Expect({"Callback_1" + kSep + "{}", "骰", "last"});
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::devtest
