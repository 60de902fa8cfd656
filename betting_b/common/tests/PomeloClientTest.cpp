#include "betting_b/common/PomeloClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/PomeloPeer.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"

namespace betting_b {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using Client = PomeloClientWebSocket<GreedyGame>;
using T = Timer<GreedyGame>;
constexpr double kFrame = 0.125;

const char* const kHandshake =
    R"({"sys":{"type":"js-websocket","version":"0.0.1","rsa":{},"protoVersion":0},"user":null})";

// Every event of a client, in order, with its arguments.
struct Recorder {
  std::vector<std::pair<std::string, Value>> events;

  Recorder(Emitter& e, const std::vector<std::string>& pushRoutes) {
    for (const char* name : {"reconnect", "closed", "heartbeat timeout", "json-parse-error"}) {
      e.on(name, Listener::Keyed(this, [this, name] { events.push_back({name, Value::array()}); }));
    }
    for (const char* name : {"io-error", "close", "disconnect", "onKick"}) {
      e.on(name, Listener::Keyed(this, [this, name](const Value& v) { events.push_back({name, Value::array({v})}); }));
    }
    e.on("error", Listener::Keyed(this, [this](const Value& code, const Value& text) {
           events.push_back({"error", Value::array({code, text})});
         }));
    for (const auto& route : pushRoutes) {
      e.on(route, Listener::Keyed(this, [this, route](const Value& v) { events.push_back({route, Value::array({v})}); }));
    }
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& [e, args] : events) n += e == name;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& [e, args] : events) names.push_back(e);
    return names;
  }
  const Value* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->first == name) return &it->second;
    }
    return nullptr;
  }
};

constexpr auto Push = &test::PomeloPeer::Push;
constexpr auto Response = &test::PomeloPeer::Response;
json CompressedPush(int code, const std::string& body) {
  return {{"type", 4}, {"msg", {{"type", 3}, {"compress", true}, {"route", code}, {"body", body}}}};
}

class PomeloClientTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    engine::test::ResetEngine();
    T::state().cur_time = 0;
    timerComponent = engine::GameObject::Create("timer")->AddComponent<T>();
    engine::PlayerLoop::RunFrame(0);
    peer = std::make_unique<test::PomeloPeer>();
    ASSERT_TRUE(peer->started()) << "the test peer did not start (is tests/peers installed with npm ci?)";
    url = peer->url();
    client = std::make_unique<Client>();
    recorder = std::make_unique<Recorder>(*client, pushRoutes);
  }
  void TearDown() override {
    client.reset();
    peer.reset();
    engine::World::DestroyAll();
  }

  // Runs frames without moving the clock until `done` holds; bounded in real time.
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return peer->Pump(done, limit);
  }
  // The first server event named `ev` not taken yet, in arrival order.
  json NextOf(const std::string& ev) { return peer->NextOf(ev); }
  json NextPacket() { return peer->NextPacket(); }
  void Advance(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine::PlayerLoop::RunFrame(kFrame);
  }
  void Send(int conn, std::vector<json> packages) { peer->Send(conn, std::move(packages)); }
  // init, then the handshake with `reply`; returns the server's connection number.
  int Connect(const std::string& reply, PomeloClient::IInitParams params = {}) {
    params.url = url;
    client->init(std::move(params), nullptr);
    return peer->Handshake(reply);
  }

  std::vector<std::string> pushRoutes = {"onPhaseChange", "connector.entryHandler.enter", "7", "onName", "A", "B", "C"};
  TimerComponent* timerComponent = nullptr;
  std::unique_ptr<test::PomeloPeer> peer;
  std::string url;
  std::unique_ptr<Client> client;
  std::unique_ptr<Recorder> recorder;
  engine::test::LogCapture log;
};

TEST_F(PomeloClientTest, HandshakesAndAcknowledges) {
  Value user;
  bool initCalled = false;
  PomeloClient::IInitParams params;
  params.url = url;
  params.handshakeCallback = [&](const Value& u) { user = u; };
  client->init(params, [&](engine::WebSocketClient& s) { initCalled = s.IsOpen(); });

  int conn = NextOf("connection")["conn"];
  json handshake = NextPacket();
  EXPECT_EQ(handshake["type"], 1);
  EXPECT_EQ(handshake["text"], kHandshake);
  EXPECT_EQ(recorder->Names(), std::vector<std::string>{"reconnect"});  // the open after init

  Send(conn, {{{"type", 1}, {"text", R"({"code":200,"sys":{"heartbeat":10},"user":{"name":"x"}})"}}});
  json ack = NextPacket();
  EXPECT_EQ(ack["type"], 2);
  EXPECT_TRUE(ack["hex"].is_null());
  EXPECT_TRUE(initCalled);
  EXPECT_EQ(user, Value({{"name", "x"}}));
  EXPECT_EQ(client->heartbeatInterval(), 10000);
  EXPECT_EQ(client->heartbeatTimeout(), 20000);
  EXPECT_EQ(client->reconnectAttempts(), 0);
  EXPECT_TRUE(client->connected());
}

TEST_F(PomeloClientTest, RefusedHandshakesReportAndKeepTheSocket) {
  struct Case {
    const char* reply;
    Value code;
    const char* text;
  } cases[] = {
      {R"({"code":501})", 501, "client version not fullfill"},
      {R"({"code":500})", 500, "handshake fail"},
      {R"({"sys":{}})", nullptr, "handshake fail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    recorder->events.clear();
    client->init({.url = url}, nullptr);  // each init opens a new connection
    int conn = NextOf("connection")["conn"];
    EXPECT_EQ(NextPacket()["type"], 1);
    Send(conn, {{{"type", 1}, {"text", c.reply}}});
    ASSERT_TRUE(Pump([&] { return recorder->Count("error") == 1; }));
    EXPECT_EQ(*recorder->Last("error"), Value::array({c.code, c.text}));
    client->notify("marker", Value::object());
    EXPECT_EQ(NextPacket()["type"], 4);  // no acknowledgement went before it
    EXPECT_TRUE(client->socket()->IsOpen());
  }
}

TEST_F(PomeloClientTest, RequestsNotificationsAndResponses) {
  int conn = Connect(R"({"code":200,"sys":{"dict":{"connector.entryHandler.enter":1}}})");
  std::vector<std::string> answers;
  auto answer = [&](const Value& body) { answers.push_back(body.dump()); };

  client->request("connector.entryHandler.enter", Value::object(), answer);
  client->request("area.handler.bet", {{"a", 1}}, answer);
  client->notify("chat.handler.say", {{"t", "hi"}});
  EXPECT_EQ(client->reqId(), 2);

  json enter = NextPacket();
  EXPECT_EQ(enter["hex"], "010100017b7d");  // flag 01, id 1, route code 00 01, {}
  json bet = NextPacket();
  EXPECT_EQ(bet["msg"], json({{"id", 2}, {"type", 0}, {"compressRoute", false}, {"route", "area.handler.bet"}, {"body", R"({"a":1})"}}));
  json say = NextPacket();
  EXPECT_EQ(say["msg"], json({{"id", 0}, {"type", 1}, {"compressRoute", false}, {"route", "chat.handler.say"}, {"body", R"({"t":"hi"})"}}));

  // Answers in any order reach their own callbacks; a repeated answer finds none.
  // A push after them marks that the repeated answer was read.
  Send(conn, {Response(2, R"({"code":200,"n":2})"), Response(1, R"({"code":200,"n":1})"),
              Response(1, R"({"code":200,"n":9})"), Push("A", R"({"marker":1})")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("A") == 1; }));
  EXPECT_EQ(answers, (std::vector<std::string>{R"({"code":200,"n":2})", R"({"code":200,"n":1})"}));
  EXPECT_EQ(client->pendingRequests(), 0u);

  // A request without a route takes the message's own.
  client->request("", {{"route", "area.handler.sync"}}, answer);
  EXPECT_EQ(NextPacket()["msg"]["route"], "area.handler.sync");
  client->request("", {{"x", 1}}, answer);
  EXPECT_EQ(client->reqId(), 3);
}

TEST_F(PomeloClientTest, PushesArriveByRouteAndByDictionaryCode) {
  int conn = Connect(R"({"code":200,"sys":{"dict":{"connector.entryHandler.enter":1}}})");
  Send(conn, {Push("onPhaseChange", R"({"phase":1})"), CompressedPush(1, R"({"a":1})"),
              CompressedPush(7, R"({"b":2})")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("7") == 1; }));
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"reconnect", "onPhaseChange", "connector.entryHandler.enter", "7"}));
  EXPECT_EQ(*recorder->Last("onPhaseChange"), Value::array({{{"phase", 1}}}));
  EXPECT_EQ(*recorder->Last("connector.entryHandler.enter"), Value::array({{{"a", 1}}}));
  EXPECT_EQ(*recorder->Last("7"), Value::array({nullptr}));  // unknown code: an empty value

  // Without a server heartbeat in the reply, heartbeats are not answered.
  Send(conn, {{{"type", 3}}, Push("A", "{}")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("A") == 1; }));
  EXPECT_EQ(client->heartbeatId(), 0);
}

TEST_F(PomeloClientTest, BodiesArePercentDecodedAndBadBodiesStillArrive) {
  int conn = Connect(R"({"code":200})");
  Send(conn, {Push("onName", R"({"name":"%E7%B3%BB","s":"a+b"})")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("onName") == 1; }));
  EXPECT_EQ(*recorder->Last("onName"), Value::array({{{"name", "\u7cfb"}, {"s", "a b"}}}));

  Value answered = "not called";
  client->request("area.handler.x", Value::object(), [&](const Value& v) { answered = v; });
  int id = NextPacket()["msg"]["id"];
  Send(conn, {Push("onName", "not json"), Response(id, "{broken")});
  ASSERT_TRUE(Pump([&] { return answered != Value("not called"); }));
  EXPECT_EQ(recorder->Count("json-parse-error"), 2);
  EXPECT_EQ(recorder->Count("onName"), 2);
  EXPECT_EQ(*recorder->Last("onName"), Value::array({nullptr}));
  EXPECT_TRUE(answered.is_null());
  EXPECT_TRUE(log.Contains("value case body"));

  Send(conn, {{{"type", 5}, {"text", "bye \"now\""}}});
  ASSERT_TRUE(Pump([&] { return recorder->Count("onKick") == 1; }));
  EXPECT_EQ(*recorder->Last("onKick"), Value::array({R"("bye \"now\"")"}));
}

// Values a hostile or broken server may send: refused or saturated, and the connection goes on.
TEST_F(PomeloClientTest, OutOfRangeHandshakeValuesAreRefusedAndTheConnectionGoesOn) {
  // A heartbeat whose milliseconds overflow: the longest timer instead.
  Connect(R"({"code":200,"sys":{"heartbeat":9223372036854775807}})");
  EXPECT_EQ(client->heartbeatInterval(), INT32_MAX);
  EXPECT_EQ(client->heartbeatTimeout(), INT32_MAX);

  // A code too large for any integer is no code.
  client->init({.url = url}, nullptr);
  int conn = NextOf("connection")["conn"];
  EXPECT_EQ(NextPacket()["type"], 1);
  Send(conn, {{{"type", 1}, {"text", R"({"code":1e300})"}}});
  ASSERT_TRUE(Pump([&] { return recorder->Count("error") == 1; }));
  EXPECT_EQ(*recorder->Last("error"), Value::array({nullptr, "handshake fail"}));
  EXPECT_TRUE(client->socket()->IsOpen());

  // Dictionary codes that are no route code leave their routes uncompressed; every request
  // still goes out.
  Connect(R"({"code":200,"sys":{"dict":{"a.b.text":"12","a.b.big":70000,"a.b.float":1e300,"a.b.ok":3}}})");
  EXPECT_TRUE(log.Contains("a.b.text, a.b.big, a.b.float; these routes go out uncompressed"));
  for (const char* route : {"a.b.text", "a.b.big", "a.b.float"}) {
    ASSERT_NO_THROW(client->request(route, Value::object(), nullptr)) << route;
    EXPECT_EQ(NextPacket()["msg"]["route"], route);
  }
  client->request("a.b.ok", Value::object(), nullptr);
  EXPECT_EQ(NextPacket()["msg"]["route"], 3);
}

TEST_F(PomeloClientTest, APushNestedTooDeepArrivesWithoutABody) {
  int conn = Connect(R"({"code":200})");
  std::string deep(30000, '[');
  deep += std::string(30000, ']');
  Send(conn, {Push("A", deep), Push("B", R"({"after":1})")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("B") == 1; }));
  EXPECT_EQ(recorder->Count("json-parse-error"), 1);
  EXPECT_EQ(*recorder->Last("A"), Value::array({nullptr}));
  EXPECT_EQ(*recorder->Last("B"), Value::array({{{"after", 1}}}));
  EXPECT_TRUE(log.Contains("message body refused: nested deeper than 512 levels"));
}

TEST_F(PomeloClientTest, FramesAreProcessedInTheTimerInArrivalOrder) {
  int conn = Connect(R"({"code":200,"sys":{"heartbeat":10}})");
  std::vector<std::pair<std::string, std::int64_t>> order;  // push, heartbeat timer pending then
  for (const char* route : {"A", "B", "C"}) {
    client->on(route, Listener::Keyed(&order, [&, route](const Value&) { order.push_back({route, client->heartbeatId()}); }));
  }
  timerComponent->SetEnabled(false);
  Send(conn, {Push("A", "{}"), {{"type", 3}}, Push("B", "{}")});
  Send(conn, {Push("C", "{}")});
  ASSERT_TRUE(Pump([&] { return timerComponent->time_list.size() == 2; }));
  EXPECT_TRUE(order.empty());  // handed to the timer, not processed in the socket event

  timerComponent->SetEnabled(true);
  ASSERT_TRUE(Pump([&] { return order.size() == 3; }));
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].first, "A");
  EXPECT_EQ(order[0].second, 0);  // the heartbeat after it was not handled yet
  EXPECT_EQ(order[1].first, "B");
  EXPECT_GT(order[1].second, 0);
  EXPECT_EQ(order[2].first, "C");
}

TEST_F(PomeloClientTest, HeartbeatsAreAnsweredOneIntervalLaterAndSilenceEndsTheConnection) {
  int conn = Connect(R"({"code":200,"sys":{"heartbeat":10}})");
  Send(conn, {{{"type", 3}}});
  ASSERT_TRUE(Pump([&] { return client->heartbeatId() > 0; }));

  Advance(10.0 - kFrame);
  client->notify("marker", Value::object());
  EXPECT_EQ(NextPacket()["type"], 4);  // no heartbeat yet
  Advance(kFrame);
  EXPECT_EQ(NextPacket()["type"], 3);
  const double sent = engine::Time::time();

  while (recorder->Count("heartbeat timeout") == 0 && engine::Time::time() < sent + 30) Advance(kFrame);
  const double detected = engine::Time::time() - sent;
  EXPECT_GE(detected, 20.0 - 0.1);
  EXPECT_LE(detected, 20.0 + kFrame);
  EXPECT_TRUE(log.Contains("[pomelo] server heartbeat timeout"));
  EXPECT_EQ(NextOf("close")["conn"], conn);  // the client closed its socket
  ASSERT_TRUE(Pump([&] { return recorder->Count("disconnect") == 1; }));
  EXPECT_EQ(recorder->Count("reconnect"), 1);  // reconnection is off: nothing follows
}

TEST_F(PomeloClientTest, AnyReceivedFrameMovesTheHeartbeatDeadline) {
  int conn = Connect(R"({"code":200,"sys":{"heartbeat":10}})");
  Send(conn, {{{"type", 3}}});
  ASSERT_TRUE(Pump([&] { return client->heartbeatId() > 0; }));
  Advance(10.0);
  EXPECT_EQ(NextPacket()["type"], 3);
  const double sent = engine::Time::time();

  Advance(10.0);
  Send(conn, {Push("A", "{}")});
  ASSERT_TRUE(Pump([&] { return recorder->Count("A") == 1; }));
  while (recorder->Count("heartbeat timeout") == 0 && engine::Time::time() < sent + 40) Advance(kFrame);
  EXPECT_NEAR(engine::Time::time() - sent, 30.0, 0.1 + kFrame);
}

TEST_F(PomeloClientTest, ReconnectsEveryTwoSecondsUpToTheLimit) {
  PomeloClient::IInitParams params;
  params.reconnect = true;
  int conn = Connect(R"({"code":200,"sys":{"protos":{"version":7}}})", params);

  peer->Close(conn);
  ASSERT_TRUE(Pump([&] { return recorder->Count("close") == 1; }));
  EXPECT_EQ(recorder->Count("disconnect"), 1);
  EXPECT_FALSE(client->connected());
  auto* old = client->socket();
  Advance(2.0 - kFrame);
  EXPECT_EQ(client->socket(), old);
  Advance(kFrame);
  EXPECT_NE(client->socket(), old);

  conn = NextOf("connection")["conn"];
  json handshake = NextPacket();
  EXPECT_NE(handshake["text"].get<std::string>().find(R"("protoVersion":7)"), std::string::npos);
  Send(conn, {{{"type", 1}, {"text", R"({"code":200})"}}});
  EXPECT_EQ(NextPacket()["type"], 2);
  EXPECT_EQ(recorder->Count("reconnect"), 1);  // an open from a reconnect attempt emits nothing
  EXPECT_EQ(client->reconnectAttempts(), 0);
  EXPECT_TRUE(client->connected());

  // A server that stays away: five attempts, two seconds after each close, then "closed".
  peer->Stop();
  peer->Close(conn);
  ASSERT_TRUE(Pump([&] { return recorder->Count("close") == 2; }));
  for (int attempt = 1; attempt <= 5; ++attempt) {
    EXPECT_EQ(client->reconnectAttempts(), attempt);
    auto* before = client->socket();
    Advance(2.0);
    EXPECT_NE(client->socket(), before) << attempt;
    ASSERT_TRUE(Pump([&] { return recorder->Count("close") == 2 + attempt; })) << attempt;
  }
  EXPECT_EQ(recorder->Count("closed"), 1);
  EXPECT_TRUE(log.Contains("pomelo 5 5"));
  auto* last = client->socket();
  Advance(5.0);
  EXPECT_EQ(client->socket(), last);
}

// `init` without a URL builds it from host and port (any port value, by its text), sends the
// given user in the handshake and keeps to the given number of reconnect attempts.
TEST_F(PomeloClientTest, InitBuildsTheUrlSendsTheUserAndKeepsToItsAttempts) {
  const std::string port = url.substr(url.rfind(':') + 1);
  const std::string sys = R"({"sys":{"type":"js-websocket","version":"0.0.1","rsa":{},"protoVersion":0},)";
  struct Case {
    const char* name;
    Value port;
    Value user;
    int maxReconnectAttempts;  // with reconnection on; 0 leaves it off
    std::string handshake;
  } cases[] = {
      {"a numeric port", Value(std::stoi(port)), nullptr, 0, sys + R"("user":null})"},
      {"a port as text and a user", Value(port), Value({{"uid", 7}, {"name", "x"}}), 0,
       sys + R"("user":{"uid":7,"name":"x"}})"},
      {"a text user and two attempts", Value(port), Value("guest"), 2, sys + R"("user":"guest"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->events.clear();
    PomeloClient::IInitParams params;
    params.host = "127.0.0.1";
    params.port = c.port;
    params.user = c.user;
    params.reconnect = c.maxReconnectAttempts > 0;
    params.maxReconnectAttempts = c.maxReconnectAttempts;
    client->init(params, nullptr);
    int conn = NextOf("connection")["conn"];
    EXPECT_TRUE(log.Contains("connect to ws://127.0.0.1:" + port));
    json handshake = NextPacket();
    EXPECT_EQ(handshake["type"], 1);
    EXPECT_EQ(handshake["text"], c.handshake);
    Send(conn, {{{"type", 1}, {"text", R"({"code":200})"}}});
    EXPECT_EQ(NextPacket()["type"], 2);
    if (c.maxReconnectAttempts == 0) continue;

    // The server goes away: the given number of attempts, two seconds apart, then "closed".
    peer->Stop();
    peer->Close(conn);
    ASSERT_TRUE(Pump([&] { return recorder->Count("close") == 1; }));
    for (int attempt = 1; attempt <= c.maxReconnectAttempts; ++attempt) {
      EXPECT_EQ(client->reconnectAttempts(), attempt);
      Advance(2.0);
      ASSERT_TRUE(Pump([&] { return recorder->Count("close") == 1 + attempt; })) << attempt;
    }
    EXPECT_EQ(recorder->Count("closed"), 1);
    EXPECT_TRUE(log.Contains("pomelo 2 2"));
    auto* last = client->socket();
    Advance(5.0);
    EXPECT_EQ(client->socket(), last);
  }
}

TEST_F(PomeloClientTest, WithoutReconnectACloseEndsItAndDropsPendingRequests) {
  int conn = Connect(R"({"code":200})");
  client->request("area.handler.slow", Value::object(), [](const Value&) { FAIL() << "never answered"; });
  NextPacket();
  EXPECT_EQ(client->pendingRequests(), 1u);
  recorder->events.clear();

  peer->Close(conn);
  ASSERT_TRUE(Pump([&] { return recorder->Count("disconnect") == 1; }));
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"close", "disconnect"}));
  EXPECT_EQ(client->pendingRequests(), 0u);
  EXPECT_TRUE(log.Contains("dropped 1 pending request(s)"));
  auto* socket = client->socket();
  Advance(5.0);
  EXPECT_EQ(client->socket(), socket);
  EXPECT_EQ(recorder->events.size(), 2u);

  client->request("area.handler.late", Value::object(), [](const Value&) {});
  EXPECT_EQ(client->pendingRequests(), 0u);
  EXPECT_EQ(client->reqId(), 2);
  EXPECT_TRUE(log.Contains("request area.handler.late not sent"));
}

// A connection made while the last one is still closing replaces it for good: the old socket
// is closed and its late close notice starts no reconnect, so one connection stays.
TEST_F(PomeloClientTest, ANewConnectionReplacesTheOldOneForGood) {
  PomeloClient::IInitParams params;
  params.reconnect = true;
  int first = Connect(R"({"code":200})", params);
  recorder->events.clear();
  const engine::WebSocketClient* old = client->socket();
  client->disconnect();
  params.url = url;
  client->init(params, nullptr);
  int second = NextOf("connection")["conn"];
  EXPECT_EQ(NextPacket()["type"], 1);
  Send(second, {{{"type", 1}, {"text", R"({"code":200})"}}});
  EXPECT_EQ(NextPacket()["type"], 2);
  EXPECT_EQ(NextOf("close")["conn"], first);

  // The old socket, kept retired until a later connection, has had its close notice.
  ASSERT_TRUE(Pump([&] { return old->GetState() == engine::WebSocketClient::State::Closed; }));
  auto* socket = client->socket();
  Advance(3.0);
  EXPECT_EQ(client->socket(), socket);
  EXPECT_TRUE(client->socket()->IsOpen());
  EXPECT_EQ(recorder->Count("close"), 0);
  EXPECT_TRUE(client->connected());
}

TEST_F(PomeloClientTest, AListenerMayConnectAgainFromTheCloseNotice) {
  Connect(R"({"code":200})");
  int closes = 0;
  client->on("close", Listener::Keyed(&closes, [&](const Value&) {
    if (++closes == 1) client->init({.url = url}, nullptr);
  }));
  client->disconnect();
  int second = NextOf("connection")["conn"];
  EXPECT_EQ(NextPacket()["type"], 1);
  Send(second, {{{"type", 1}, {"text", R"({"code":200})"}}});
  EXPECT_EQ(NextPacket()["type"], 2);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(client->socket()->IsOpen());
}

TEST_F(PomeloClientTest, AClientDestroyedWithWorkPendingLeavesNothingBehind) {
  int conn = Connect(R"({"code":200,"sys":{"heartbeat":1}})");
  Send(conn, {{{"type", 3}}});
  ASSERT_TRUE(Pump([&] { return client->heartbeatId() > 0; }));
  timerComponent->SetEnabled(false);
  Send(conn, {Push("A", "{}")});
  ASSERT_TRUE(Pump([&] { return timerComponent->time_list.size() == 2; }));
  client.reset();
  timerComponent->SetEnabled(true);
  Advance(5.0);
  EXPECT_EQ(NextOf("close")["conn"], conn);
}

TEST(PomeloClientCopies, TheHorseRaceTracesOutgoingMessagesWithoutCredentials) {
  engine::test::ResetEngine();
  engine::test::LogCapture log;
  const Value login = {{"authCode", "123456"}, {"userToken", "tok-secret"}, {"roomId", "room-1"},
                       {"code", "c0de-x"}, {"user", {{"token", "deep-secret"}}}};
  ::pomelo_client_websocket horse;
  horse.notify("connector.entryHandler.enter", login);
  ASSERT_TRUE(log.Contains("test:"));
  EXPECT_TRUE(log.Contains("room-1"));
  for (const char* secret : {"123456", "tok-secret", "c0de-x", "deep-secret"}) {
    EXPECT_FALSE(log.Contains(secret)) << secret;
  }

  engine::test::LogCapture quiet;
  qel::greedy::pomelo::pomelo_client_websocket greedy;
  lu::casino::greedy::pomelo::pomelo_client_websocket carnival;
  greedy.notify("connector.entryHandler.enter", login);
  carnival.notify("connector.entryHandler.enter", login);
  EXPECT_FALSE(quiet.Contains("test:"));
}

}  // namespace
}  // namespace betting_b
