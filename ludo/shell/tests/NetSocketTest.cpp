// The game socket and its connection against the loopback Ludo server (tests/peers/ludo_server.js)
// through the real WebSocket client, with engine time driven by the test: frame numbers and the
// delay estimate, the ping count, the sign-in time-out, error frames and the wait view, bad
// frames, connection failures and stale connections; the connect time-out against a listener
// that accepts and never answers the upgrade (until the test makes it answer).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/routine/MainThread.h"
#include "engine/text/Base64.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/G.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetConfig.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/Radio.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/cc/Methods.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;
using nlohmann::json;

class NetUI : public engine::Component {
 public:
  void onCreate(JsonValue) {}
  void onMessage(std::string event, JsonValue args, std::int32_t id) {
    Calls().push_back("onMessage " + event + " " + args.toJson() + " " + std::to_string(id));
  }
  bool onError(std::int32_t code, std::string event, std::string message) {
    Calls().push_back("onError " + std::to_string(code) + " " + event + " " + message);
    return true;  // the manager answers false whatever the script says
  }
  void ReloadConnect(Boxed) { Calls().push_back("ReloadConnect"); }
};
[[maybe_unused]] const bool kScripts = [] {
  cc::Methods<NetUI>::add("onCreate", &NetUI::onCreate);
  cc::Methods<NetUI>::add("onMessage", &NetUI::onMessage);
  cc::Methods<NetUI>::add("onError", &NetUI::onError);
  cc::Methods<NetUI>::add("ReloadConnect", &NetUI::ReloadConnect);
  return true;
}();

// A loopback listener that accepts one connection, reads the WebSocket upgrade request and
// answers it only when asked.
class HangingListener {
 public:
  HangingListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      int conn = ::accept(listener_, nullptr, nullptr);
      if (conn < 0) return;
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(conn, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      std::lock_guard lock(mutex_);
      conn_ = conn;
      request_ = request;
    });
  }
  ~HangingListener() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    if (conn_ >= 0) ::close(conn_);
  }
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/s"; }
  bool HasRequest() {
    std::lock_guard lock(mutex_);
    return request_.find("\r\n\r\n") != std::string::npos;
  }
  // Completes the upgrade: the 101 answer with the key's accept value (false when it could not
  // be written).
  bool AnswerUpgrade() {
    std::lock_guard lock(mutex_);
    const std::string name = "Sec-WebSocket-Key: ";
    auto at = request_.find(name);
    if (at == std::string::npos) return false;
    auto end = request_.find("\r\n", at);
    std::string key = request_.substr(at + name.size(), end - at - name.size()) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Accept: " +
                         engine::text::Base64Encode(std::span<const std::uint8_t>(digest, sizeof digest)) + "\r\n\r\n";
    return ::send(conn_, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size());
  }

 private:
  int listener_ = -1;
  int conn_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string request_;
};

class NetSocketTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ServeScenes({{"NetUI", "NetUI"}});
    launch = BuildLaunch();
    m = launch->manager();
    RunFrames(3);
    m->changeUI("NetUI");
    RunFrames(1);
    ASSERT_TRUE(RunUntil([&] { return !m->paused() && m->count() == 0 && m->getSceneScript(); }));
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    url = "ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>()) + "/s";
    net = NetSocket::getInstance();
    // The socket alone: without the account service's lobby sign-in behind "tel".
    NetSocket::lobbySignin = nullptr;
    Calls().clear();
    log.lines.clear();
  }
  void TearDown() override {
    NetSocket::lobbySignin = nullptr;
    NetSocket::replayPlaying = nullptr;
    engine::Time::SetUtcClock(nullptr);
    NetSocket::delInstance();
    MySocket::delInstance();
    MsgCache::delInstance();
    Launch::Release();
    ShellFixture::TearDown();
  }

  // Frames without engine time until `done` holds (bounded in real time).
  static bool Pump(const std::function<bool()>& done) { return engine::test::FramesUntil(done, 0.0); }
  // One frame of that many seconds (and a hair more: the scheduler compares 32-bit times).
  static void Advance(double seconds) { engine::test::RunLongFrame(seconds + 1e-3); }
  static bool Called(const std::string& line) {
    return std::find(Calls().begin(), Calls().end(), line) != Calls().end();
  }

  void Connect() {
    opened = false;
    net->buildConnect(url, [this] { opened = true; });
    ASSERT_TRUE(Pump([&] { return net->isOnConnect(); }));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(peer.Expect("connection"));
  }
  // The next client frame the server received.
  json Frame() {
    auto line = peer.Expect("frame");
    EXPECT_TRUE(line) << "no frame reached the server";
    return line ? (*line)["frame"] : json();
  }
  void Push(const json& frame) { ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"frame", frame}})); }
  void PushText(const std::string& text) { ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"text", text}})); }
  // Pushes a notice and runs until the scene script has it.
  void Notice(const std::string& event) {
    Push({{"event", event}, {"id", 0}, {"payload", json::object()}});
    ASSERT_TRUE(Pump([&] { return Called("onMessage " + event + " {} 0"); }));
  }

  trevik::test::EventPeer peer{"ludo_server.js"};
  std::string url;
  Launch* launch = nullptr;
  Manager* m = nullptr;
  NetSocket* net = nullptr;
  bool opened = false;
};

TEST_F(NetSocketTest, FramesAreNumberedFromAHundredCarryTheDelayAndLogWithTheTokenMasked) {
  Connect();
  EXPECT_TRUE(m->waitShown() == false);  // the open hid the connect's wait view
  net->send("x");
  EXPECT_EQ(Frame(), json::parse(R"({"event":"x","id":100,"payload":{"netstatus":0}})"));
  JsonValue own = JsonValue::parse(R"({"netstatus":5,"seat":2})");
  net->send("y", own);
  EXPECT_EQ(Frame(), json::parse(R"({"event":"y","id":101,"payload":{"netstatus":5,"seat":2}})"));
  net->send("lobby.signin", JsonValue::parse(R"({"token":"tok-4711"})"));
  EXPECT_EQ(Frame()["payload"]["token"], "tok-4711");
  auto up = Lines("上行:");
  ASSERT_EQ(up.size(), 3u);
  EXPECT_NE(up[2].find(R"("token":"***")"), std::string::npos) << up[2];
  EXPECT_FALSE(log.Contains("tok-4711"));

  // After 100000000 comes 100.
  net->resumeNumbering(100000000);
  net->send("a");
  net->send("b");
  EXPECT_EQ(Frame()["id"], 100000000);
  EXPECT_EQ(Frame()["id"], 100);

  // Pings and their answers stay out of the log; answers log as "下行:", notices as "通知:".
  net->startPing();
  Advance(1.0);
  EXPECT_EQ(Frame()["event"], "ping");
  ASSERT_TRUE(Pump([&] { return net->pingCount() == 0; }));
  Push({{"event", "countdown"}, {"id", 0}, {"payload", {{"n", 3}}}});
  Push({{"event", "a"}, {"id", 100}, {"payload", {{"ok", 1}}}});
  Notice("room.info");
  EXPECT_EQ(Lines("上行:").size(), 5u);
  EXPECT_TRUE(Lines("ping").empty());
  EXPECT_TRUE(Lines("countdown").empty());
  EXPECT_EQ(Lines(R"(下行:a{"event":"a","id":100,"payload":{"ok":1}})").size(), 1u);
  EXPECT_EQ(Lines(R"(通知:room.info{"event":"room.info","id":0,"payload":{}})").size(), 1u);
  EXPECT_TRUE(Called("onMessage countdown {\"n\":3} 0"));
}

TEST_F(NetSocketTest, ThePingAnswerSetsTheDelayAndASilentServerEndsAtTheEighthTick) {
  using namespace std::chrono;
  const system_clock::time_point t0{milliseconds(1'800'000'000'000)};
  system_clock::time_point now = t0;
  engine::Time::SetUtcClock([&] { return now; });
  Connect();
  net->startPing();
  for (int late : {300, 301}) {
    Advance(1.0);
    json ping = Frame();
    EXPECT_EQ(ping["payload"]["pingtime"], duration_cast<milliseconds>(now.time_since_epoch()).count());
    now += milliseconds(late);
    ASSERT_TRUE(Pump([&] { return net->pingCount() == 0; }));
    EXPECT_EQ(net->getDelay(), 150) << late;
    EXPECT_GT(net->getServerTime(), 1'700'000'000);
  }
  net->send("z");
  EXPECT_EQ(Frame()["payload"]["netstatus"], 150);
  // A ping time more than a day from the local clock leaves the delay; a day ago is taken.
  const std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  constexpr std::int64_t day = 86'400'000;
  struct Late {
    std::int64_t pingtime;
    std::int32_t delay;
  };
  for (const Late& c : {Late{std::numeric_limits<std::int64_t>::min(), 150}, Late{ms + day + 1, 150},
                        Late{ms - day - 1, 150}, Late{ms - day, day / 2}}) {
    Push({{"event", "ping"}, {"id", 0}, {"payload", {{"pingtime", c.pingtime}}}});
    Notice("after" + std::to_string(c.pingtime));
    EXPECT_EQ(net->getDelay(), c.delay) << c.pingtime;
  }
  Calls().clear();  // (the ping answers reached the scene script)

  // Silent: pings at ticks 1 to 7, the eighth raises -104 and sends nothing.
  ASSERT_TRUE(peer.Do({{"cmd", "silent"}, {"on", true}}));
  for (int tick = 1; tick <= 7; ++tick) {
    Advance(1.0);
    EXPECT_EQ(Frame()["event"], "ping") << tick;
    EXPECT_EQ(net->pingCount(), tick);
  }
  EXPECT_TRUE(Calls().empty());
  Advance(1.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -104  "});
  EXPECT_FALSE(net->pingRunning());
  net->send("marker");
  EXPECT_EQ(Frame()["event"], "marker");  // no eighth ping went before it
}

TEST_F(NetSocketTest, ANoticeASecondKeepsThePingCountAtOneOrBelow) {
  Connect();
  ASSERT_TRUE(peer.Do({{"cmd", "silent"}, {"on", true}}));
  net->startPing();
  for (int second = 0; second < 12; ++second) {
    Advance(1.0);
    EXPECT_LE(net->pingCount(), 1);
    Notice("tick" + std::to_string(second));
    EXPECT_EQ(net->pingCount(), 0);
  }
  EXPECT_TRUE(net->pingRunning());
  EXPECT_EQ(Lines("onError").size(), 0u);
}

TEST_F(NetSocketTest, TheSignInTimeOutRaisesMinus103AndAnyErrorOrAReleaseStopsIt) {
  Connect();
  net->send("lobby.signin", {}, true);
  EXPECT_TRUE(net->timeoutRunning());
  EXPECT_TRUE(m->waitShown());
  Advance(9.9);
  EXPECT_TRUE(Calls().empty());
  Advance(0.2);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -103  "});
  EXPECT_FALSE(m->waitShown());
  EXPECT_FALSE(net->waitEvent());
  Advance(0.01);  // the global handling releases the socket 1 ms later for a reconnect
  EXPECT_FALSE(net->hasSocket());
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));

  Calls().clear();
  Connect();
  net->send("lobby.signin", {}, true);
  Push({{"event", "other"}, {"id", 0}, {"error", {{"code", 5}}}});
  ASSERT_TRUE(Pump([&] { return !Calls().empty(); }));
  EXPECT_FALSE(net->timeoutRunning());
  EXPECT_TRUE(m->waitShown());  // an error for another event with a positive code leaves the view
  Advance(11.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError 5 other "});

  Calls().clear();
  log.lines.clear();
  net->send("lobby.signin");
  EXPECT_TRUE(net->timeoutRunning());
  net->release();
  Advance(11.0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Lines("onError").size(), 0u);
}

TEST_F(NetSocketTest, ErrorFramesReachTheSceneScriptAsErrorsAndTheWaitViewWaitsForTheFirstRequest) {
  Connect();
  struct Case {
    json error;
    std::string call;
  };
  const std::vector<Case> cases = {
      {{{"code", "12"}, {"message", "x"}}, "onError 12 e x"},
      {{{"code", "x"}, {"message", "m"}}, "onError 0 e m"},
      {{{"message", "11"}}, "onError -1 e 11"},
      {{{"code", 7}}, "onError 7 e "},
  };
  for (const auto& c : cases) {
    Calls().clear();
    Push({{"event", "e"}, {"id", 101}, {"error", c.error}, {"payload", json::object()}});
    ASSERT_TRUE(Pump([&] { return !Calls().empty(); }));
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call});  // never also an event
  }

  Calls().clear();
  net->send("a", {}, true);
  net->send("b", {}, true);
  EXPECT_EQ(net->waitEvent(), "a");
  Notice("b");  // (any frame named "b")
  EXPECT_TRUE(m->waitShown());
  Push({{"event", "c"}, {"id", 0}, {"error", {{"code", 5}}}});
  ASSERT_TRUE(Pump([&] { return Called("onError 5 c "); }));
  EXPECT_TRUE(m->waitShown());
  Push({{"event", "a"}, {"id", 100}, {"payload", json::object()}});
  ASSERT_TRUE(Pump([&] { return Called("onMessage a {} 100"); }));
  EXPECT_FALSE(m->waitShown());
  EXPECT_FALSE(net->waitEvent());

  net->send("d", {}, true);
  EXPECT_TRUE(m->waitShown());
  Push({{"event", "c"}, {"id", 0}, {"error", {{"code", -5}}}});
  ASSERT_TRUE(Pump([&] { return Called("onError -5 c "); }));
  EXPECT_FALSE(m->waitShown());
}

TEST_F(NetSocketTest, TheNetworkTimeOutPopUpClosesOnTheNextFrameAndALocalErrorOnlyForgetsIt) {
  UseDialogTemplate();
  Connect();
  int heard = 0;
  net->showTimeoutDialog([&](std::int32_t) { ++heard; }, 0);
  ASSERT_TRUE(net->timeoutDialogShown());
  std::int32_t tag = Dialog::sTag;
  ASSERT_TRUE(Dialog::dialogs.contains(tag));
  EXPECT_FALSE(net->pingRunning());
  // A local error (here the sign-in time-out) restarts the ping and forgets the pop-up.
  net->send("lobby.signin");
  Advance(10.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -103  "});
  EXPECT_TRUE(net->pingRunning());
  EXPECT_FALSE(net->timeoutDialogShown());
  EXPECT_TRUE(Dialog::dialogs.contains(tag));  // it stays on screen until the next scene change

  net->stopPing();
  net->showTimeoutDialog([&](std::int32_t) { ++heard; }, 0);
  tag = Dialog::sTag;
  Notice("n");
  EXPECT_FALSE(net->timeoutDialogShown());
  EXPECT_FALSE(Dialog::dialogs.contains(tag));
  EXPECT_TRUE(net->pingRunning());
  EXPECT_EQ(heard, 0);
}

// Each bad frame is lost unread: while the event cache is open it asks for the whole state,
// since the event it held is missing from the match.
TEST_F(NetSocketTest, FramesWithoutIdOnlySetTheServerClockAndBadFramesAreLoggedAndDropped) {
  Connect();
  MsgCache::getInstance()->openCache({"n", "e"});
  NetData::setSyncFlag(0);
  int asked = 0;
  MsgCache::getInstance()->setOverflow([&] { ++asked; });
  Push({{"event", "n"}, {"payload", {{"servertimestamp", 1234}}}});
  ASSERT_TRUE(Pump([&] { return net->getServerTime() == 1234; }));

  const std::vector<std::string> bad = {
      "not json",
      "[1,2]",
      "7",
      R"({"event":"e","id":0,"error":"boom"})",
      R"({"event":"e","id":"5","payload":{}})",
      R"({"event":5,"id":0})",
      R"({"id":0,"payload":{}})",
  };
  for (const auto& text : bad) PushText(text);
  ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"fill", 1 << 20}}));
  Notice("good");
  EXPECT_EQ(Calls(), std::vector<std::string>{"onMessage good {} 0"});
  EXPECT_EQ(MsgCache::getInstance()->cacheSize(), 0u);
  EXPECT_EQ(Lines("MySocket onMessage not JSON").size(), 2u);
  EXPECT_EQ(Lines("NetSocket doMessage dropped a frame").size(), bad.size() - 1);
  for (const auto& l : log.lines) EXPECT_LT(l.text.size(), 2000u);
  const auto lost = static_cast<int>(Lines("MySocket onMessage not JSON").size() +
                                     Lines("NetSocket doMessage dropped a frame").size());
  EXPECT_EQ(asked, lost);
  EXPECT_EQ(NetData::getSyncFlag(), 1);
  // A name cut inside a character (read with U+FFFD for the bytes cut off) is no text either.
  net->doMessage(JsonValue::parse("{\"event\":\"e\xE2\x82\",\"id\":0,\"payload\":{}}"));
  EXPECT_EQ(asked, lost + 1);
  EXPECT_EQ(Lines("dropped a frame whose event is not text").size(), 3u);
  // With the cache closed (no match on) a bad frame is only dropped.
  MsgCache::getInstance()->closeCache();
  NetData::setSyncFlag(0);
  net->doMessage(JsonValue::parse(R"({"id":0,"payload":{}})"));
  EXPECT_EQ(NetData::getSyncFlag(), 0);
}

// A frame whose name the server cut inside an emoji (the lone half escaped, as a server in
// JavaScript writes it; a text frame itself is always UTF-8) reaches the scene whole, the name
// with U+FFFD in place of the half.
TEST_F(NetSocketTest, AFrameWithANameCutInsideAnEmojiIsTaken) {
  Connect();
  PushText(R"({"event":"e","id":0,"payload":{"players":[{"nick":"ab\ud83d","id":7},{"nick":"\ude00c","id":8}]}})");
  Notice("good");
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "onMessage e {\"players\":[{\"nick\":\"ab\uFFFD\",\"id\":7},{\"nick\":\"\uFFFDc\",\"id\":8}]} 0",
                         "onMessage good {} 0"}));
  EXPECT_TRUE(Lines("MySocket onMessage not JSON").empty());
}

TEST_F(NetSocketTest, ReceivedEventsAreCachedWhenListedAndTheReleaseEmptiesTheCache) {
  MsgCache* cache = MsgCache::getInstance();
  cache->openCache({"audiopk.move"});
  std::vector<std::string> agent;
  cache->setAgent([&](const std::string& event, const JsonValue& args, std::int32_t id) {
    agent.push_back(event + " " + args.toJson() + " " + std::to_string(id));
    return true;
  });
  Connect();
  Push({{"event", "audiopk.move"}, {"id", 0}, {"payload", {{"step", 3}}}});
  Notice("audiopk.other");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"onMessage audiopk.move {\"step\":3} 0", "onMessage audiopk.other {} 0"}));
  ASSERT_EQ(cache->cacheSize(), 1u);
  EXPECT_TRUE(cache->handleMsg());
  EXPECT_EQ(agent, std::vector<std::string>{"audiopk.move {\"step\":3} 0"});
  Push({{"event", "audiopk.move"}, {"id", 0}, {"payload", json::object()}});
  ASSERT_TRUE(Pump([&] { return cache->cacheSize() == 1; }));
  net->release();
  EXPECT_EQ(cache->cacheSize(), 0u);
  EXPECT_TRUE(cache->isOpen());
  auto closed = peer.Expect("close");
  ASSERT_TRUE(closed);
  EXPECT_EQ((*closed)["code"], 1000);
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
  EXPECT_EQ(Calls().size(), 3u);  // the close this side asked for is not reported
}

TEST_F(NetSocketTest, APeerCloseReportsMinus103AndADroppedConnectionMinus102Once) {
  Connect();
  ASSERT_TRUE(peer.Do({{"cmd", "close"}, {"code", 4000}}));
  ASSERT_TRUE(Pump([&] { return !Calls().empty(); }));
  RunFrames(3, 0.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -103  "});
  EXPECT_FALSE(MySocket::current()->hasConnection());

  net->release();
  Calls().clear();
  Connect();
  ASSERT_TRUE(peer.Do({{"cmd", "drop"}}));
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
  RunFrames(3, 0.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -102  "});
  EXPECT_FALSE(net->isOnConnect());
  MySocket::current()->sendMessage(JsonValue::parse(R"({"event":"x"})"));
  EXPECT_EQ(Lines("The WebSocket is not Initialize!!!").size(), 1u);
}

TEST_F(NetSocketTest, ConnectionsAreNumberedAndEventsOfAnEarlierOneAreIgnored) {
  const std::int32_t before = MySocket::wsId();
  Connect();
  MySocket* socket = MySocket::current();
  EXPECT_EQ(socket->connectionNumber(), before + 1);
  // A notice on its way to the main thread when the connection is replaced.
  ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"frame", {{"event", "late"}, {"id", 0}}}}));
  ASSERT_TRUE(engine::test::WaitUntil([] { return engine::MainThread::Pending() > 0; }));
  socket->releaseSocket();
  socket->buildConnect(net, url, NetConfig::connectTimeOut);
  EXPECT_EQ(socket->connectionNumber(), before + 2);
  ASSERT_TRUE(Pump([&] { return socket->isOnConnect(); }));
  ASSERT_TRUE(peer.Expect("connection"));
  Notice("fresh");
  EXPECT_EQ(Calls(), std::vector<std::string>{"onMessage fresh {} 0"});
}

TEST_F(NetSocketTest, ABuildWhileThePreviousConnectionClosesWaitsAndOpensWithAFreshTimeOut) {
  Connect();
  HangingListener hanging;
  net->release();
  const std::int32_t before = MySocket::wsId();
  net->buildConnect(hanging.Url(), [this] { opened = true; });
  MySocket::current()->buildConnect(net, std::nullopt, NetConfig::connectTimeOut);  // asked twice: one wait
  ASSERT_TRUE(MySocket::current()->hasConnection());  // still closing
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
  EXPECT_EQ(MySocket::wsId(), before);
  Advance(9.5);  // the first wait tick: the previous one is gone
  EXPECT_EQ(MySocket::wsId(), before + 1);
  ASSERT_TRUE(Pump([&] { return hanging.HasRequest(); }));
  Advance(9.0);  // the first time-out would have run out by now
  EXPECT_TRUE(Calls().empty());
  Advance(1.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -100  "});
  EXPECT_EQ(Lines("MySocket connectTimeOut").size(), 1u);
  // Nothing waits any more: once this attempt is dropped no connection opens unasked.
  net->release();
  Advance(1.0);
  Advance(1.0);
  EXPECT_EQ(MySocket::wsId(), before + 1);
}

TEST_F(NetSocketTest, AConnectionThatOpensAfterItsTimeOutIsIgnoredAndAClosedAttemptReportsNothing) {
  {
    HangingListener hanging;
    net->buildConnect(hanging.Url(), [this] { opened = true; });
    EXPECT_TRUE(m->waitShown());
    ASSERT_TRUE(Pump([&] { return hanging.HasRequest(); }));
    Advance(10.0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"onError -100  "});
    EXPECT_FALSE(m->waitShown());
    ASSERT_TRUE(hanging.AnswerUpgrade());
    ASSERT_TRUE(Pump([&] { return log.Contains("MySocket onOpen this.mHandlerId error!!!"); }));
    RunFrames(3, 0.0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Calls().size(), 1u);
    net->release();
  }
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));  // its close came
  Calls().clear();
  {
    HangingListener hanging;
    net->buildConnect(hanging.Url(), [this] { opened = true; });
    ASSERT_TRUE(Pump([&] { return hanging.HasRequest(); }));
    MySocket::current()->closeConnect();
    EXPECT_FALSE(MySocket::current()->hasConnection());
    Advance(10.0);
    Advance(10.0);
    hanging.AnswerUpgrade();
    RunFrames(5, 0.0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(opened);
  }
}

TEST_F(NetSocketTest, TelWithoutAConnectionStartsALobbySignInOnTheHostAndItsOutcomeReloads) {
  std::vector<std::string> signins;
  NetSocket::SigninCallback callback;
  NetSocket::lobbySignin = [&](const std::string& host, std::int32_t type, NetSocket::SigninCallback cb) {
    signins.push_back(host + " " + std::to_string(type));
    callback = std::move(cb);
  };
  net->setHost("ws://game.example:9202/s");
  net->send("tel");
  net->send("other");
  ASSERT_EQ(signins, std::vector<std::string>{"ws://game.example:9202/s 1"});
  EXPECT_FALSE(callback({}, {}));
  EXPECT_FALSE(callback(JsonValue::parse(R"([-103, 1])"), {}));
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(callback(JsonValue::parse(R"([{"user":{}}, 0])"), {}));
  EXPECT_EQ(Calls(), std::vector<std::string>{"ReloadConnect"});

  // With a connection "tel" is an ordinary frame; while a replay plays nothing goes out.
  Connect();
  net->send("tel");
  EXPECT_EQ(Frame()["event"], "tel");
  NetSocket::replayPlaying = [] { return true; };
  net->send("hidden");
  EXPECT_EQ(Lines("NetSocket send IsPlaying").size(), 1u);
  NetSocket::replayPlaying = nullptr;
  net->send("shown");
  json shown = Frame();
  EXPECT_EQ(shown["event"], "shown");
  EXPECT_EQ(shown["id"], 101);  // the hidden one used no number
  EXPECT_EQ(signins.size(), 1u);
}

TEST(MsgCacheTest, HoldsListedEventsWhileOpenAndReleasesOnePerCall) {
  MsgCache cache;
  cache.addMsg("a", {}, 0);
  EXPECT_FALSE(cache.isOpen());
  EXPECT_FALSE(cache.handleMsg());
  cache.openCache({});
  EXPECT_FALSE(cache.isOpen());
  cache.openCache({"a"});
  cache.openCache({"b"});
  for (const char* e : {"a", "b", "c", "a"}) cache.addMsg(e, JsonValue::parse(R"({"e":1})"), 7);
  EXPECT_EQ(cache.cacheSize(), 3u);

  std::vector<std::string> got;
  bool answer = true;
  cache.setAgent([&](const std::string& event, const JsonValue& args, std::int32_t id) {
    got.push_back(event + args.toJson() + std::to_string(id));
    return answer;
  });
  EXPECT_TRUE(cache.handleMsg());
  answer = false;
  EXPECT_FALSE(cache.handleMsg());
  EXPECT_EQ(got, (std::vector<std::string>{R"(a{"e":1}7)", R"(b{"e":1}7)"}));
  EXPECT_EQ(cache.cacheSize(), 1u);

  cache.closeCache();  // the agent goes with the queue
  EXPECT_FALSE(cache.handleMsg());
  cache.openCache({"a"});
  EXPECT_EQ(cache.cacheSize(), 0u);
  cache.addMsg("a", {}, 0);
  EXPECT_FALSE(cache.handleMsg());  // no agent: lost
  EXPECT_EQ(cache.cacheSize(), 0u);
  EXPECT_EQ(got.size(), 2u);
  cache.addMsg("b", {}, 0);  // the closed cache forgot "b"
  EXPECT_EQ(cache.cacheSize(), 0u);
}

// A frame lost unread while the cache is open flags a resync and asks for it, the events held
// back kept; a closed cache does nothing.
TEST(MsgCacheTest, AFrameLostUnreadAsksForAResyncWhileTheCacheIsOpen) {
  MsgCache cache;
  NetData::setSyncFlag(0);
  int asked = 0;
  cache.lostMsg("closed");
  EXPECT_EQ(NetData::getSyncFlag(), 0);
  cache.openCache({"m"});
  cache.setOverflow([&] { ++asked; });
  cache.addMsg("m", {}, 0);
  cache.lostMsg("a frame that is not JSON");
  EXPECT_EQ(NetData::getSyncFlag(), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cache.cacheSize(), 1u);
  NetData::setSyncFlag(0);
}

// A thousand held-back events are kept; one more empties the queue and asks for a resync.
TEST(MsgCacheTest, OneEventPastTheBoundClearsTheQueueForAResync) {
  MsgCache cache;
  NetData::setSyncFlag(0);
  int asked = 0;
  cache.openCache({"m"});
  cache.setOverflow([&] { ++asked; });
  for (std::size_t i = 0; i < MsgCache::MAX_EVENTS; ++i) cache.addMsg("m", {}, 0);
  EXPECT_EQ(cache.cacheSize(), MsgCache::MAX_EVENTS);
  EXPECT_EQ(NetData::getSyncFlag(), 0);
  EXPECT_EQ(asked, 0);
  cache.addMsg("m", {}, 0);
  EXPECT_EQ(cache.cacheSize(), 0u);
  EXPECT_EQ(NetData::getSyncFlag(), 1);
  EXPECT_EQ(asked, 1);
  cache.addMsg("m", {}, 0);  // held back again from an empty queue
  EXPECT_EQ(cache.cacheSize(), 1u);
  cache.closeCache();  // the handler goes with the queue
  cache.openCache({"m"});
  for (std::size_t i = 0; i <= MsgCache::MAX_EVENTS; ++i) cache.addMsg("m", {}, 0);
  EXPECT_EQ(asked, 1);
  NetData::setSyncFlag(0);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test


namespace Tessaro::TrevikGame::test {
namespace {

// The global handling between the socket and the scene script.
class GlobalHandlingTest : public NetSocketTest {
 protected:
  void SetUp() override {
    NetSocketTest::SetUp();
    savedServers = NetModel::servers;
    NetModel::reset();
    NetSocket::lobbySignin = [this](const std::string& host, std::int32_t, NetSocket::SigninCallback) {
      signins.push_back(host);
    };
  }
  void TearDown() override {
    EventHandler::clearEventListener(true);
    while (EventHandler::telCount() > 0) EventHandler::setTelCount(-1);
    NetData::reset();
    NetModel::servers = savedServers;
    NetModel::reset();
    NetSocketTest::TearDown();
  }
  // Two stage game servers on loopback ports; the first selected.
  void TwoServers() {
    NetModel::servers[0].userWsHost = "127.0.0.1:";
    NetModel::servers[0].svrPorts = {41001, 41002};
    NetModel::initServerList();
  }
  // Drops the connection at the server and runs until the reconnect has been asked for.
  void DropAndReconnect(std::size_t signinsBefore) {
    ASSERT_TRUE(peer.Do({{"cmd", "drop"}}));
    ASSERT_TRUE(Pump([&] { return Called("onError -102  "); }));
    Advance(0.01);  // 1 ms later
    ASSERT_EQ(signins.size(), signinsBefore + 1);
    ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
    Calls().clear();
  }

  std::array<NetModel::Servers, 2> savedServers;
  std::vector<std::string> signins;
};

TEST_F(GlobalHandlingTest, EventsPassTheSceneBoundThenTheGlobalListenersNewestFirstBeforeTheScene) {
  std::vector<std::string> heard;
  auto listener = [&](const std::string& who, bool take) {
    return [&heard, who, take](const std::string& event, const JsonValue&, std::int32_t) {
      heard.push_back(who + " " + event);
      return take;
    };
  };
  EventHandler::addEventListener("a", listener("old", true), "G1");
  EventHandler::addEventListener("a", listener("new", false), "G2");
  NetData::addEventListener("b", listener("scene", true), "S");
  Connect();
  Notice("c");  // nobody takes it: the scene script gets it
  Push({{"event", "a"}, {"id", 0}, {"payload", json::object()}});
  Push({{"event", "b"}, {"id", 0}, {"payload", json::object()}});
  Notice("d");
  EXPECT_EQ(heard, (std::vector<std::string>{"new a", "old a", "scene b"}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"onMessage c {} 0", "onMessage d {} 0"}));

  NetData::removeEventListener("b", std::nullopt);  // no tag: the list stays
  G::preChangeUI();                                // the scene change drops the scene-bound ones
  Notice("b");
  EXPECT_EQ(heard.size(), 3u);

  // The lobby sign-in answer stops its time-out, starts the ping and takes one off the count;
  // a full-state answer clears the resync flag.
  net->send("lobby.signin", {}, true);
  EXPECT_TRUE(net->timeoutRunning());
  NetData::setSyncFlag(1);
  Push({{"event", "lobby.signin"}, {"id", 100}, {"payload", json::object()}});
  Notice("audiopk.syncinfo");
  EXPECT_FALSE(net->timeoutRunning());
  EXPECT_TRUE(net->pingRunning());
  EXPECT_EQ(NetData::getSyncFlag(), 0);
}

TEST_F(GlobalHandlingTest, EveryErrorListenerSeesEveryErrorInRegistrationOrder) {
  std::vector<std::string> heard;
  auto listener = [&](const std::string& who, bool take) {
    return [&heard, who, take](std::int32_t code, const std::string& event, const std::string&) {
      heard.push_back(who + " " + std::to_string(code) + " " + event);
      return take;
    };
  };
  EventHandler::clearEventListener(true);  // without the account service's listeners
  EventHandler::addErrorListener("gameicon", listener("icon1", false));
  EventHandler::addErrorListener("signin", listener("signin", false));
  EventHandler::addErrorListener("gameicon", listener("icon2", false));
  Connect();
  Push({{"event", "signin"}, {"id", 0}, {"error", {{"code", 3}}}});
  ASSERT_TRUE(Pump([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"icon2 3 signin", "icon1 3 signin", "signin 3 signin"}));
  NetData::removeErrorListener("x", std::nullopt);
  NetData::addErrorListener("x", listener("scene", true));
  NetData::removeErrorListener("x", std::nullopt);  // no tag: the whole list goes
  Push({{"event", "signin"}, {"id", 0}, {"error", {{"code", 4}}}});
  ASSERT_TRUE(Pump([&] { return heard.size() == 6; }));
}

TEST_F(GlobalHandlingTest, TheFirstFailureReconnectsToTheSameServerAndTheSecondInARowMovesOn) {
  TwoServers();
  Connect();
  DropAndReconnect(0);
  ASSERT_EQ(signins.size(), 1u);
  EXPECT_EQ(signins[0], url);  // "tel" on the remembered server
  EXPECT_EQ(EventHandler::telCount(), 1);

  // A successful sign-in between two failures: the same server both times.
  Connect();
  Push({{"event", "lobby.signin"}, {"id", 100}, {"payload", json::object()}});
  ASSERT_TRUE(Pump([&] { return EventHandler::telCount() == 0; }));
  DropAndReconnect(1);
  ASSERT_EQ(signins.size(), 2u);
  EXPECT_EQ(signins[1], url);

  // Two in a row: the second selects the next server.
  Connect();
  DropAndReconnect(2);
  ASSERT_EQ(signins.size(), 3u);
  EXPECT_EQ(signins[2], NetModel::gameSvrList()[1]);
  EXPECT_EQ(net->getHost(), NetModel::gameSvrList()[1]);
  EXPECT_EQ(EventHandler::telCount(), 0);
}

TEST_F(GlobalHandlingTest, AConnectTimeOutMovesOnAndOutOfServersShowsPopUp29AndResetsTheShield) {
  NetModel::initServerList();  // one entry
  UseDialogTemplate();
  HangingListener hanging;
  NetModel::setUseDun(3);
  net->buildConnect(hanging.Url(), [] {});
  ASSERT_TRUE(Pump([&] { return hanging.HasRequest(); }));
  Advance(10.0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"onError -100  "});
  Advance(0.01);  // 1 ms later: released, and no server is left
  EXPECT_FALSE(net->hasSocket());
  EXPECT_TRUE(signins.empty());
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_ONE_BTN);
  EXPECT_EQ(NetModel::isUseDun(), 2);  // another value becomes 2
  // Its closing runs the back-to-login: by the button (result 0) with false.
  int checks = 0;
  NetData::hooks.loginCheck = [&](bool) { ++checks; };
  auto [tag, pop] = *Dialog::dialogs.begin();
  pop->m_result = TipPop::RESULT_OK;
  NetData::setBackToLogin(true);
  Dialog::hide(tag);
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(NetData::isBackToLogin());
  EXPECT_EQ(LocalDB::getInt("game_autologin_type"), -1);
  NetData::hooks.loginCheck = nullptr;
  for (auto [before, after] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {2, 0}}) {
    NetModel::setUseDun(before);
    NetData::ResetServer();
    EXPECT_EQ(NetModel::isUseDun(), after) << before;
  }
  // A server time-out code opens the network time-out pop-up until the next frame.
  Connect();
  Push({{"event", "e"}, {"id", 0}, {"error", {{"code", -101}}}});
  ASSERT_TRUE(Pump([&] { return net->timeoutDialogShown(); }));
  Notice("n");
  EXPECT_FALSE(net->timeoutDialogShown());
}

TEST_F(GlobalHandlingTest, ServerMessagesMapToPopUpsAndTheCacheOverflowAsksForAResync) {
  UseDialogTemplate();
  Connect();
  struct Case {
    std::string message;
    std::int32_t type;
  };
  const std::vector<Case> cases = {{"8", Dialog::TYPE_TWO_BTN},        {"11", Dialog::TYPE_TWO_BTN},
                                   {"7", Dialog::TYPE_TIP},            {"gvp1", Dialog::TYPE_TIP_NOBTN},
                                   {"gvp4", Dialog::TYPE_TWO_BTN},     {"some text", Dialog::TYPE_TIP}};
  for (const auto& c : cases) {
    Dialog::clear(-1);
    Push({{"event", "e"}, {"id", 0}, {"error", {{"code", 3}, {"message", c.message}}}});
    ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); })) << c.message;
    EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), c.type) << c.message;
  }
  // "8": OK opens the room-card top-up, whose success refreshes the screens; CANCEL does nothing.
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"roomcard":7}})"));
  std::vector<std::int32_t> charges;
  NetData::hooks.charge = [&](std::int32_t type, std::function<void(const JsonValue&)> done) {
    charges.push_back(type);
    if (done) done(JsonValue::parse(R"({"code":1})"));
  };
  std::vector<std::string> updates;
  cc::director::on("notify_update_playerinfo", cc::director::Listener([&](const Boxed& b) { updates.push_back(b.toText()); }));
  for (std::int32_t result : {TipPop::RESULT_CANCEL, TipPop::RESULT_OK}) {
    Dialog::clear(-1);
    Push({{"event", "e"}, {"id", 0}, {"error", {{"code", 3}, {"message", "8"}}}});
    ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
    auto [tag, pop] = *Dialog::dialogs.begin();
    pop->m_result = result;
    Dialog::hide(tag);
  }
  EXPECT_EQ(charges, std::vector<std::int32_t>{1});
  EXPECT_EQ(updates, std::vector<std::string>{R"({"info_update":{"roomcard":7}})"});
  NetData::hooks.charge = nullptr;

  Dialog::clear(-1);
  Push({{"event", "e"}, {"id", 0}, {"error", {{"code", 0}, {"message", "x"}}}});
  Push({{"event", "e"}, {"id", 0}, {"error", {{"code", 5}, {"message", ""}}}});
  Notice("n");
  EXPECT_TRUE(Dialog::dialogs.empty());

  int logins = 0;
  NetData::hooks.changeToLogin = [&] { ++logins; };
  Push({{"event", "e"}, {"id", 0}, {"error", {{"code", 9999}}}});
  ASSERT_TRUE(Pump([&] { return logins == 1; }));
  EXPECT_FALSE(net->hasSocket());
  NetData::hooks.changeToLogin = nullptr;

  // The app regains focus: a backlog over five cached events goes and a resync is flagged.
  MsgCache* cache = MsgCache::getInstance();
  cache->openCache({"m"});
  for (int n : {5, 6}) {
    cache->clearCache();
    NetData::setSyncFlag(0);
    for (int i = 0; i < n; ++i) cache->addMsg("m", {}, 0);
    engine::PlayerLoop::SetPaused(true);
    engine::PlayerLoop::SetPaused(false);
    EXPECT_EQ(cache->cacheSize(), n == 6 ? 0u : 5u);
    EXPECT_EQ(NetData::getSyncFlag(), n == 6 ? 1 : 0);
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

namespace Tessaro::TrevikGame::test {
namespace {

TEST_F(GlobalHandlingTest, BroadcastsSignInsAndNoticesAreRecorded) {
  UseDialogTemplate();
  Connect();
  Radio* radio = Radio::getInstance();
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 2}, {"msg", "a%20b+c%E6%97%A5"}}}});
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "x"}, {"times", 3}}}});
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "y"}}}});
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "z"}, {"times", 0}}}});
  Notice("n1");
  ASSERT_EQ(radio->getDefalutRadioData().count(), 1u);
  EXPECT_EQ(radio->getDefalutRadioData().at(0).get("content").toText(), "a b c日");
  ASSERT_EQ(radio->getHomeRadioData().size(), 4u);
  EXPECT_EQ(radio->getHomeRadioData().back().at("content").toText(), "y");

  struct Case {
    json payload;
    std::string playing;
  };
  for (const auto& c : std::vector<Case>{{{{"infos", {{"gameid", "audiopk"}, {"roomid", 4}}}}, R"({"gameid":"audiopk","roomid":4})"},
                                         {{{"infos", {{"roomid", 4}}}, {"matchinfo", {{"m", 1}}}}, R"({"matchinfo":{"m":1}})"},
                                         {json::object(), "null"}}) {
    Push({{"event", "lobby.signin"}, {"id", 100}, {"payload", c.payload}});
    Notice("l" + c.playing);
    EXPECT_EQ(NetData::getPlaying().toJson(), c.playing);
  }
  // The answer's lobby tables reach the global data.
  Push({{"event", "lobby.signin"}, {"id", 100}, {"payload", {{"chipspool", {{{"productid", "p1"}, {"n", 2}}}}}}});
  Notice("pool");
  EXPECT_EQ(Global::getInstance()->getChipPoolInfoByItemId("p1").toJson(), R"({"n":2,"productid":"p1"})");
  Push({{"event", "signin"}, {"id", 101}, {"payload", {{"gamename", "audiopk"}}}});
  Notice("n3");
  EXPECT_EQ(NetData::getSigninGameName(), "audiopk");
  Push({{"event", "signout"}, {"id", 0}, {"payload", json::object()}});
  Push({{"event", "emergency"}, {"id", 0}, {"payload", {{"shieldactivation", 1}}}});
  Notice("n4");
  EXPECT_FALSE(NetData::getSigninGameName());
  EXPECT_EQ(NetModel::isUseDun(), 1);
  Push({{"event", "cast.notice"}, {"id", 0}, {"payload", {{"content", "hello"}}}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_ONE_BTN);
}

// A broadcast repeated without bound adds at most ten copies, and the home queue keeps the
// newest hundred.
TEST_F(GlobalHandlingTest, BroadcastRepeatsAreHeldToTenAndTheHomeQueueToAHundred) {
  Connect();
  Radio* radio = Radio::getInstance();
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "a"}, {"times", 5'000'000}}}});
  Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "b"}, {"times", 2'147'483'647}}}});
  Notice("n1");
  ASSERT_EQ(radio->getHomeRadioData().size(), 20u);
  EXPECT_EQ(Lines("times 5000000 held to 10").size(), 1u);
  EXPECT_EQ(Lines("times 2147483647 held to 10").size(), 1u);
  for (int i = 0; i < 9; ++i) {
    Push({{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "c" + std::to_string(i)}, {"times", 10}}}});
  }
  Notice("n2");
  const auto& queue = radio->getHomeRadioData();
  ASSERT_EQ(queue.size(), 100u);
  EXPECT_EQ(queue.front().at("content").toText(), "b");  // the ten of "a" went first
  EXPECT_EQ(queue.back().at("content").toText(), "c8");
  EXPECT_EQ(Lines("held to").size(), 2u) << "a count within 1 to 10 is not logged";
}

TEST_F(GlobalHandlingTest, BoardNoticesAndTheServersCloseLeadToPopUpsAndTheLoginCheck) {
  UseDialogTemplate();
  int checks = 0;
  NetData::hooks.loginCheck = [&](bool) { ++checks; };
  Connect();
  Push({{"event", "board"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "maintenance"}}}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_TRUE(net->isOnConnect());
  EXPECT_TRUE(Calls().empty());  // taken: the scene script never sees it

  Dialog::clear(-1);
  LocalDB::setString("userOpenid", "u1");
  LocalDB::setString("userToken_u1", "tok-1");
  m->showWaitAni();
  Push({{"event", "board"}, {"id", 0}, {"payload", {{"type", 0}, {"code", 11}, {"msg", "bye"}}}});
  ASSERT_TRUE(Pump([&] { return !net->hasSocket(); }));
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(m->waitShown());
  EXPECT_EQ(LocalDB::getString("userToken_u1", "gone"), "gone");
  EXPECT_TRUE(log.Contains("NetData board code==11"));
  EXPECT_FALSE(log.Contains("tok-1"));

  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
  Connect();
  Push({{"event", "board"}, {"id", 0}, {"payload", {{"type", 0}, {"code", 8}}}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_EQ(checks, 1);  // after the pop-up "21" closes
  Dialog::hide(Dialog::dialogs.begin()->first);
  EXPECT_EQ(checks, 2);
  NetData::hooks.loginCheck = nullptr;

  // The server closes: pop-up "66", whose closing tells the host to quit.
  ASSERT_TRUE(Pump([&] { return !MySocket::current()->hasConnection(); }));
  Connect();
  Dialog::clear(-1);
  Push({{"event", "server.closed"}, {"id", 0}, {"payload", json::object()}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  Dialog::hide(Dialog::dialogs.begin()->first);
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back().substr(0, 5), "quit|");

  // A running game reported by the lobby sign-in is resumed through the game sign-in.
  std::vector<std::string> games;
  NetData::hooks.gameSignin = [&](const Hashtable& entry) { games.push_back(entry.at("gamename").toText()); };
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":3})"));
  EXPECT_TRUE(EventHandler::checkPlaying());
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"nosuch"})"));
  EXPECT_TRUE(EventHandler::checkPlaying());
  NetData::setPlaying({});
  EXPECT_FALSE(EventHandler::checkPlaying());
  EXPECT_EQ(games, std::vector<std::string>{"audiopk"});
  EXPECT_TRUE(log.Contains("error game index is nosuch"));
  NetData::hooks.gameSignin = nullptr;
}

TEST_F(GlobalHandlingTest, UserUpdatesRefreshTheUserAndTheWalletAndErrorsInPayloadsStopAtATip) {
  UseDialogTemplate();
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"gold":5,"nick":"a"}})"));
  int refresh = 0, updates = 0;
  cc::director::on("refUserInfo", cc::director::Listener([&](const Boxed&) { ++refresh; }));
  cc::director::on("notify_update_playerinfo", cc::director::Listener([&](const Boxed&) { ++updates; }));
  std::vector<std::string> bound;
  for (const char* e : {"r", "cast.user.update", "ping"}) {
    NetData::addEventListener(e, [&bound](const std::string& event, const JsonValue&, std::int32_t) {
      bound.push_back(event);
      return false;
    });
  }
  Connect();
  Push({{"event", "r"}, {"id", 100}, {"payload", {{"info_update", {{"gold", 10}}}}}});
  Notice("n1");
  EXPECT_EQ(Player::current()->getInfoBykey("gold").toText(), "10");
  EXPECT_EQ(refresh, 1);
  EXPECT_EQ(updates, 1);
  auto sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().find(R"(refreshWallet|)"), std::string::npos) << sent.back();
  EXPECT_NE(sent.back().find(R"({"balance":[{"type":0,"value":"10"}]})"), std::string::npos) << sent.back();
  EXPECT_EQ(bound, std::vector<std::string>{"r"});
  EXPECT_TRUE(Called("onMessage r {\"info_update\":{\"gold\":10}} 100"));

  Push({{"event", "cast.user.update"}, {"id", 0}, {"payload", {{"nick", "b"}}}});
  net->startPing();
  Advance(1.0);
  ASSERT_TRUE(Pump([&] { return net->pingCount() == 0 && refresh == 2; }));
  EXPECT_EQ(Player::current()->getInfoBykey("nick").toText(), "b");
  EXPECT_EQ(bound, std::vector<std::string>{"r"});  // neither the user update nor the ping

  Calls().clear();
  Push({{"event", "x"}, {"id", 100}, {"payload", {{"error", {{"message", "no seat"}}}}}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_TIP);
  Notice("n2");
  EXPECT_FALSE(Called("onMessage x {\"error\":{\"message\":\"no seat\"}} 100"));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::NetUI, "Tessaro.TrevikGame.NetUI");
