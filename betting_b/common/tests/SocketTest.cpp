/*
 * Runs the socket facade against a scripted peer and checks what reaches listeners, callbacks, the
 * error table and the log. Every test calls Start first, and most then call Connect, which takes
 * the connection through its handshake before the peer sends anything. Results gather in `events`,
 * `errors.codes` and `log`, so a test that goes through several messages clears the first two
 * where it compares them exactly. Because delivery needs pumping, a check that something did not
 * happen usually waits for a later message or lets engine time pass first.
 */
#include "betting_b/common/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/FacadeFixture.h"
#include "engine/core/Time.h"

namespace betting_b::test {
namespace {

using namespace std::chrono_literals;
using SocketTest = FacadeFixture;

// The player's id is added to a body only when the body has no "id" of its own, and a missing body
// becomes an object holding just the id. An unknown player is sent as an explicit null.
TEST_F(SocketTest, RequestsCarryThePlayersIdAndNotificationsHaveNoCallback) {
  Start<Fresh<__COUNTER__>>();
  Connect();
  auto ignore = [](const DynValue&, const DynValue&) {};
  struct Case {
    const char* what;
    DynValue uid;
    DynValue body;
    bool callback;
    const char* sent;
  } cases[] = {
      {"no body, the player unknown", nullptr, nullptr, true, R"({"id":null})"},
      {"no body", "u-7", nullptr, true, R"({"id":"u-7"})"},
      {"a body without id", "u-7", DynValue::Parse(R"({"x":1})"), true, R"({"x":1,"id":"u-7"})"},
      {"a body with its own id", "u-7", DynValue::Parse(R"({"id":"mine","x":1})"), true, R"({"id":"mine","x":1})"},
      {"no callback: a notification", "u-7", nullptr, false, R"({"id":"u-7"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the request, since the id goes into the packet that this req() sends.
    model.id = c.uid;
    socket->req("area.handler.x", c.body, c.callback ? SocketCallback(ignore) : SocketCallback(), life.token());
    json msg = peer.NextPacket()["msg"];
    EXPECT_EQ(msg["type"], c.callback ? 0 : 1);  // request or notify
    EXPECT_EQ(msg["route"], "area.handler.x");
    // The body is compared as text, so member order counts: an added id comes after the existing
    // members, as in {"x":1,"id":"u-7"}, while a body's own id keeps its place.
    EXPECT_EQ(msg["body"], c.sent);
  }
  // An array has no members to put an id in, so it is refused with an exception.
  EXPECT_THROW(socket->req("area.handler.x", DynValue::Array()), DynValueError);
}

// Secrets are planted in a request, its answer and three pushes, at the top level, nested under
// "user", and in "code" itself as a login code.
TEST_F(SocketTest, CredentialsNeverReachTheLog) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  const char* secrets[] = {"ac-s3cret", "ut-s3cret", "at-s3cret", "rt-s3cret", "tk-s3cret", "lc-s3cret"};
  socket->on("onNotice", RouteListener("notice"), life.token());

  socket->req("connector.entryHandler.enter",
              DynValue::Parse(R"({"authCode":"ac-s3cret","userToken":"ut-s3cret","access_token":"at-s3cret",)"
                              R"("refresh_token":"rt-s3cret","roomId":"room-1"})"),
              [](const DynValue&, const DynValue&) {}, life.token());
  // The answer must carry the id of the request the peer received, or it could not be matched to
  // that request.
  int id = NextRequestId();
  peer.Send(conn, {PomeloPeer::Response(id, R"({"code":200,"user":{"token":"tk-s3cret"},"code2":"x"})"),
                   PomeloPeer::Push("onNotice", R"({"code":200,"refresh_token":"rt-s3cret"})"),
                   PomeloPeer::Push("onNotice", R"({"code":"lc-s3cret"})"),
                   PomeloPeer::Push("onNotice", R"({"access_token":"at-s3cret"})")});
  // Only the last push gives this line, because it has no "code". Once the line is there the
  // earlier messages have been through the log too, so the absence checks below do not pass merely
  // by running early.
  ASSERT_TRUE(peer.Pump([&] { return log.Contains("error message : onNotice"); }));

  // These lines prove that the traffic was logged, with harmless members such as roomId intact;
  // without them an empty log would satisfy the loop over the secrets.
  EXPECT_TRUE(log.Contains("[qel.greedy] [Socket]out:connector.entryHandler.enter {"));
  EXPECT_TRUE(log.Contains("room-1"));
  EXPECT_TRUE(log.Contains("[Socket]in(callback):connector.entryHandler.enter"));
  EXPECT_TRUE(log.Contains("[Socket]in:onNotice"));
  for (const char* secret : secrets) EXPECT_FALSE(log.Contains(secret)) << secret;
}

// Each body goes out once as an answer and once as a push. Code 200 arrives as data with a null
// error, and 1002 goes to the error table alone. Another code arrives as the error: the callback
// gets the message in both arguments, a route listener gets it as the error with null data.
TEST_F(SocketTest, TheCodeCheckSortsAnswersAndPushes) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  DynValue toCallback, toListener;
  socket->on("area.handler.q", SocketListener::Keyed(&toListener, [&](const DynValue& e, const DynValue& d) {
               // Keeps whichever argument holds the message, so it can be compared with the
               // callback's answer for successes and errors alike.
               toListener = e.IsNull() ? d : e;
               events.push_back("listener " + Show(e) + " " + Show(d));
             }), life.token());
  socket->on("onPhaseChange", RouteListener("push"), life.token());
  socket->on("marker", RouteListener("marker"), life.token());

  struct Case {
    const char* body;
    std::vector<std::string> answered;  // the request's callback, then its route's listener
    std::vector<std::string> pushed;
    // In order of arrival: answer, push, marker. Code 7 therefore gives {7, 7, 0}, and code 200
    // leaves just the marker's 0.
    std::vector<int> reported;  // to the error table (the marker push has no "code" either)
  } cases[] = {
      {R"({"code":200,"n":1})",
       {R"(callback - {"code":200,"n":1})", R"(listener - {"code":200,"n":1})"},
       {R"(push - {"code":200,"n":1})"},
       {0}},
      {R"({"code":1002})", {}, {}, {1002, 1002, 0}},  // a dialog: nobody else hears of it
      {R"({"code":7})",
       {R"(callback {"code":7} {"code":7})", R"(listener {"code":7} -)"},
       {R"(push {"code":7} -)"},
       {7, 7, 0}},
      {R"({"n":1})",  // no "code" counts as 0
       {R"(callback {"n":1} {"n":1})", R"(listener {"n":1} -)"},
       {R"(push {"n":1} -)"},
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    events.clear();
    errors.codes.clear();
    socket->req("area.handler.q", nullptr, [&](const DynValue& e, const DynValue& answer) {
      toCallback = answer;
      events.push_back("callback " + Show(e) + " " + Show(answer));
    }, life.token());
    peer.Send(conn, {PomeloPeer::Response(NextRequestId(), c.body), PomeloPeer::Push("onPhaseChange", c.body),
                     PomeloPeer::Push("marker", "{}")});
    // The marker is sent last, so its event shows that both messages before it are done. The 1002
    // case depends on this, as it produces no events of its own.
    ASSERT_TRUE(peer.Pump([&] { return !events.empty() && events.back() == "marker {} -"; }));
    std::vector<std::string> expected = c.answered;
    expected.insert(expected.end(), c.pushed.begin(), c.pushed.end());
    expected.push_back("marker {} -");
    EXPECT_EQ(events, expected);
    // After 1002 neither variable was written in this pass and both still hold values from the
    // pass before, so there is nothing to compare.
    if (!c.answered.empty()) {
      EXPECT_TRUE(toCallback.SameAs(toListener));  // one value for both
    }
    EXPECT_EQ(errors.codes, c.reported);
  }
  // A message without "code" writes an engine line (without the game tag) with its route.
  EXPECT_TRUE(log.Contains(R"(error message : area.handler.q {"n":1})"));
  EXPECT_FALSE(log.Contains(R"([qel.greedy] error message : )"));
}

TEST_F(SocketTest, TheServerClockFollowsServerTimeAndTheHackOffset) {
  Start<Fresh<__COUNTER__>>();
  std::int64_t local = 1'700'000'000'000;
  // The clock reads `local` by reference, so changing that variable moves the time the facade
  // sees.
  engine::Time::SetUtcClock([&] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(local)); });
  EXPECT_EQ(socket->getServerTime(), local);  // before any message: the local clock

  int conn = Connect();
  socket->on("onPhaseChange", RouteListener("push"), life.token());
  auto push = [&](const std::string& body) {
    events.clear();
    peer.Send(conn, {PomeloPeer::Push("onPhaseChange", body)});
    ASSERT_TRUE(PumpUntilEvents(1));
  };
  push(R"({"code":200,"serverTime":1000000})");
  EXPECT_EQ(socket->getServerTime(), 1'000'000);
  local += 250;
  // The last server time plus the local time gone by since: 1000000 + 250.
  EXPECT_EQ(socket->getServerTime(), 1'000'250);

  push(R"({"code":200,"hackServerTime":5000})");
  // While a hack offset is in force it is added to the local clock, and the earlier server time is
  // not used.
  EXPECT_EQ(socket->getServerTime(), local + 5000);
  local += 1000;
  EXPECT_EQ(socket->getServerTime(), local + 5000);
  push(R"({"code":200,"hackServerTime":-1})");  // no longer in force
  // The server time base outlived the offset and went on counting: 1000000 + 250 + 1000.
  EXPECT_EQ(socket->getServerTime(), 1'001'250);

  // Server times at the ends of their range stay there as the local clock runs on.
  push(R"({"code":200,"serverTime":9223372036854775807})");
  local += 250;
  EXPECT_EQ(socket->getServerTime(), INT64_MAX);
  push(R"({"code":200,"serverTime":-9223372036854775808})");
  local -= 500;  // a local clock set back
  EXPECT_EQ(socket->getServerTime(), INT64_MIN);
  push(R"({"code":200,"hackServerTime":9223372036854775807})");
  // Local time plus this offset would pass the top of the 64-bit range, so the result is held at
  // the maximum.
  EXPECT_EQ(socket->getServerTime(), INT64_MAX);
  // The clock function refers to a local variable of this test and must be gone before that
  // variable is.
  engine::Time::SetUtcClock({});
}

TEST_F(SocketTest, ConnectListenersRunAfterEveryHandshakeTheCallbackAfterTheFirst) {
  Start<Fresh<__COUNTER__>>();
  socket->on("connect", RouteListener("connect"), life.token());
  int conn = Connect([&] { events.push_back("callback"); });
  EXPECT_EQ(events, (std::vector<std::string>{"connect - -", "callback"}));
  EXPECT_TRUE(socket->connected());
  EXPECT_TRUE(log.Contains("[qel.greedy] [Socket]已连接"));

  // The client repairs a dropped connection by itself: listeners again, not the callback.
  peer.Close(conn);
  ASSERT_TRUE(peer.Pump([&] { return !socket->connected(); }));
  // connected() follows the handshaken connection, while isConnected() remains true as long as the
  // client is still repairing it.
  EXPECT_TRUE(socket->isConnected());
  // Lets the client's wait before its repair attempt run out; the peer can then complete a second
  // handshake.
  Advance(2.0);
  peer.Handshake();
  EXPECT_EQ(events, (std::vector<std::string>{"connect - -", "callback", "connect - -"}));
  EXPECT_TRUE(socket->connected());

  // The facade's own retry: a new connection, whose handshake resets the count.
  socket->reconnect();
  EXPECT_EQ(socket->retry(), 1);
  // An interval other than -1 means the retry mark is set; the handshake below clears it together
  // with the count.
  EXPECT_NE(socket->retryInterval(), -1);
  int third = peer.Handshake();
  EXPECT_EQ(socket->retry(), 0);
  EXPECT_EQ(socket->retryInterval(), -1);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events.back(), "connect - -");
  ASSERT_TRUE(peer.Pump([&] { return peer.Live() == 1; }));  // the replaced one is closed

  // "connect" is the facade's own: a server push of that name feeds no listener.
  socket->on("marker", RouteListener("marker"), life.token());
  peer.Send(third, {PomeloPeer::Push("connect", R"({"code":200})"), PomeloPeer::Push("marker", R"({"code":200})")});
  // Four events exist already, so the fifth must be the marker. It was sent after the "connect"
  // push, which shows that the push was passed over and not just late.
  ASSERT_TRUE(PumpUntilEvents(5));
  EXPECT_EQ(events.back(), R"(marker - {"code":200})");
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(SocketTest, FiveReconnectsWithoutAHandshakeGiveUpWithErrorOne) {
  Start<Fresh<__COUNTER__>>();
  socket->connect(peer.url());
  // The peer takes the connection but never answers with a handshake, so nothing resets the retry
  // count between the calls below.
  peer.NextOf("connection");
  for (int call = 1; call <= 4; ++call) {
    socket->reconnect();
    EXPECT_EQ(socket->retry(), call);
    peer.NextOf("connection");
  }
  EXPECT_TRUE(errors.codes.empty());
  // The fifth call reports error 1, sets the count back to 0 and clears the mark, so the
  // reconnect() further down starts a new round.
  socket->reconnect();
  EXPECT_EQ(socket->retry(), 0);
  EXPECT_EQ(errors.codes, std::vector<int>{1});
  EXPECT_EQ(socket->retryInterval(), -1);

  // The retry mark only marks: when it lapses no attempt follows (an attempt would put a new
  // socket in the client's hands), and the server's count settles at the one connection.
  socket->reconnect();
  EXPECT_NE(socket->retryInterval(), -1);
  peer.NextOf("connection");
  // Comparing this pointer after the wait reveals whether the lapsed mark opened another socket.
  const engine::WebSocketClient* attempt = socket->pomelo().socket();
  Advance(3.0);
  EXPECT_EQ(socket->retryInterval(), -1);
  EXPECT_EQ(socket->pomelo().socket(), attempt);
  ASSERT_TRUE(peer.Pump([&] { return peer.Live() == 1; }));
  EXPECT_TRUE(log.Contains("[Socket]重连4"));
}

TEST_F(SocketTest, AClosedClientEndsInErrorOneAMillisecondLater) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  int closes = 0;
  socket->pomelo().on("close", Listener::Keyed(&closes, [&](const Value&) { ++closes; }));
  // Stopped before the close, so that each attempt of the client to come back fails and ends in a
  // close of its own.
  peer.Stop();
  peer.Close(conn);
  ASSERT_TRUE(peer.Pump([&] { return closes == 1; }));
  // One close for the lost connection and one for each of five failed attempts make six in all.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    Advance(2.0);
    ASSERT_TRUE(peer.Pump([&] { return closes == 1 + attempt; })) << attempt;
  }
  EXPECT_TRUE(log.Contains("[Socket]服务器断开连接"));
  EXPECT_FALSE(socket->isConnected());
  EXPECT_TRUE(errors.codes.empty());  // not yet
  // The error is put off by a timer, so it takes one more frame after the last close to show up.
  engine::PlayerLoop::RunFrame(kFrame);
  EXPECT_EQ(errors.codes, std::vector<int>{1});
}

TEST_F(SocketTest, ABodyThatDoesNotParseEndsTheConnection) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", "{not json")});
  // Waits until the server sees the close, which proves the client ended the connection itself.
  EXPECT_EQ(peer.NextOf("close")["conn"], conn);
  EXPECT_TRUE(log.Contains("[Socket]JSON Parse 失败"));
  EXPECT_EQ(errors.codes.front(), 2);
  EXPECT_FALSE(socket->isConnected());
  const engine::WebSocketClient* closed = socket->pomelo().socket();
  Advance(5.0);  // nothing reconnects by itself: no new socket, and the server holds none
  EXPECT_EQ(socket->pomelo().socket(), closed);
  ASSERT_TRUE(peer.Pump([&] { return peer.Live() == 0; }));
}

// A phase push whose top winner's name a server cut inside an emoji (the lone half arrives in its
// three bytes) keeps its other members, shows no error and leaves the connection up.
TEST_F(SocketTest, ANameCutInsideAnEmojiKeepsThePushAndTheConnection) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  socket->on("onPhaseChange", RouteListener("push"), life.token());
  // The high and the low half of one surrogate pair, each sent without its partner.
  for (std::uint16_t half : {std::uint16_t{0xD83D}, std::uint16_t{0xDE00}}) {
    events.clear();
    peer.Send(conn, {PomeloPeer::PushUnits("onPhaseChange",
                                           PomeloPeer::UnitsWith(R"({"code":200,"top":[{"name":"ab%s","gold":5}],"n":1})", half)),
                     PomeloPeer::Push("onPhaseChange", R"({"code":200,"n":2})")});
    ASSERT_TRUE(PumpUntilEvents(2));
    // The lone half turns into a single replacement character; the rest of the name and the
    // members after it are unchanged.
    EXPECT_EQ(events[0], "push - {\"code\":200,\"top\":[{\"name\":\"ab\uFFFD\",\"gold\":5}],\"n\":1}");
    EXPECT_EQ(events[1], R"(push - {"code":200,"n":2})");
  }
  EXPECT_TRUE(errors.codes.empty());
  EXPECT_TRUE(socket->isConnected());
  EXPECT_FALSE(log.Contains("JSON Parse"));
  EXPECT_EQ(peer.Live(), 1);
}

TEST_F(SocketTest, GreedyReconnectsOnAHeartbeatTimeoutToOneLiveConnection) {
  Start<Fresh<__COUNTER__, GreedyGame>>();
  int conn = Connect({}, R"({"code":200,"sys":{"heartbeat":1}})");
  peer.Send(conn, {PomeloPeer::Heartbeat()});
  // The peer sends one heartbeat and then falls silent. Waiting for a heartbeat id makes sure the
  // client is counting before time is moved on.
  ASSERT_TRUE(peer.Pump([&] { return socket->pomelo().heartbeatId() > 0; }));
  // The client keeps the replaced socket until a later connection, so it can be watched.
  const engine::WebSocketClient* replaced = socket->pomelo().socket();
  while (!log.Contains("[Socket]心跳断开重连中") && engine::Time::time() < 10) Advance(kFrame);
  // The loop above also ends at 10 seconds of engine time, so a timeout that never comes fails
  // here and does not hang the test.
  ASSERT_TRUE(log.Contains("[Socket]心跳断开重连中"));
  EXPECT_EQ(socket->retry(), 1);
  int second = peer.Handshake();
  EXPECT_NE(second, conn);
  EXPECT_TRUE(socket->connected());

  // The replaced socket's late close starts nothing: one connection stays.
  ASSERT_TRUE(peer.Pump([&] { return replaced->GetState() == engine::WebSocketClient::State::Closed; }));
  const engine::WebSocketClient* current = socket->pomelo().socket();
  // Leaves time for a further reconnect to show itself; the same socket pointer afterwards means
  // there was none.
  Advance(6.0);
  EXPECT_EQ(socket->pomelo().socket(), current);
  ASSERT_TRUE(peer.Pump([&] { return peer.Live() == 1; }));
  EXPECT_TRUE(socket->connected());
  EXPECT_EQ(socket->retry(), 0);
}

// Same silent peer as in the greedy test, but here the facade starts no reconnect: the client
// closes the socket, repairs it, and the "connect" listeners run a second time.
TEST_F(SocketTest, TheCarnivalLeavesHeartbeatTimeoutsToTheClient) {
  Start<Fresh<__COUNTER__, CarnivalGame>>();
  socket->on("connect", RouteListener("connect"), life.token());
  int conn = Connect({}, R"({"code":200,"sys":{"heartbeat":1}})");
  peer.Send(conn, {PomeloPeer::Heartbeat()});
  ASSERT_TRUE(peer.Pump([&] { return socket->pomelo().heartbeatId() > 0; }));
  int closes = 0;
  socket->pomelo().on("close", Listener::Keyed(&closes, [&](const Value&) { ++closes; }));
  while (!log.Contains("server heartbeat timeout") && engine::Time::time() < 10) Advance(kFrame);
  EXPECT_EQ(peer.NextOf("close")["conn"], conn);
  ASSERT_TRUE(peer.Pump([&] { return closes == 1; }));
  EXPECT_FALSE(log.Contains("[Socket]心跳断开重连中"));
  EXPECT_TRUE(socket->isConnected());  // the client's own repair follows
  Advance(2.0);
  peer.Handshake();
  EXPECT_EQ(events, (std::vector<std::string>{"connect - -", "connect - -"}));
}

TEST_F(SocketTest, RouteListenersAreKeptOnceAndEachRouteIsForwardedOnce) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  socket->on("onPhaseChange", RouteListener("a"), life.token());
  socket->on("onPhaseChange", RouteListener("a"), life.token());
  socket->on("onPhaseChange", RouteListener("b"), life.token());
  EXPECT_EQ(socket->listenerCount("onPhaseChange"), 2u);
  // The facade puts one forwarder per route on the client and hands messages to its own listeners,
  // so more listeners do not mean more deliveries.
  EXPECT_EQ(socket->pomelo().listeners("onPhaseChange").size(), 1u);

  {
    Lifetime gone;
    socket->on("onPhaseChange", RouteListener("gone"), gone.token());
  }
  socket->off("onPhaseChange", RouteListener("b"));
  // Only "a" is left: "b" was taken off, and "gone" stopped counting when its Lifetime ended with
  // the block.
  EXPECT_EQ(socket->listenerCount("onPhaseChange"), 1u);
  socket->on("onPhaseChange", RouteListener("b"), life.token());
  EXPECT_EQ(socket->pomelo().listeners("onPhaseChange").size(), 1u);

  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", R"({"code":200})")});
  ASSERT_TRUE(PumpPastMarker(conn));
  EXPECT_EQ(events, (std::vector<std::string>{R"(a - {"code":200})", R"(b - {"code":200})"}));

  // Taking a listener off a route that never had one is not an error; it only writes a log line.
  socket->off("onNeverHeard", RouteListener("a"));
  EXPECT_TRUE(log.Contains("receive msg : onNeverHeard not register a callback， need not unregister"));
}

// A conversion that throws stops the remaining receivers of that message, while later messages and
// the connection carry on.
TEST_F(SocketTest, AFailingConversionEndsThatMessageOnly) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  socket->on("onPhaseChange", SocketListener::Keyed(&conn, [&](const DynValue&, const DynValue& d) {
               // Messages without "code" arrive as the error with null data, so this listener must
               // skip them before reading "n".
               if (!d.IsNull()) events.push_back("reads " + std::to_string(d["n"].AsInt32()));
             }), life.token());
  socket->on("onPhaseChange", RouteListener("next"), life.token());

  socket->req("area.handler.q", nullptr, [&](const DynValue&, const DynValue& answer) {
    events.push_back("callback " + std::to_string(answer["n"].AsInt32()));
  }, life.token());
  socket->on("area.handler.q", RouteListener("answer listener"), life.token());
  peer.Send(conn, {PomeloPeer::Response(NextRequestId(), R"({"code":200,"n":"x"})"),
                   PomeloPeer::Push("onPhaseChange", R"({"code":200,"n":"abc"})"),
                   PomeloPeer::Push("onPhaseChange", R"({"code":"two hundred"})"),
                   PomeloPeer::Push("onPhaseChange", R"({"code":200,"serverTime":"12"})"),
                   PomeloPeer::Push("onPhaseChange", "[1,2]"),
                   PomeloPeer::Push("onPhaseChange", "5"),
                   PomeloPeer::Push("onPhaseChange", R"({"code":200,"n":"7"})")});
  // Only the final push gives "next" a data object, so this prefix marks the end of the batch.
  ASSERT_TRUE(peer.Pump([&] { return !events.empty() && events.back().starts_with("next - {"); }));
  // "x" fails in the callback, so the answer listener is not reached, and "abc" fails in the first
  // listener, so "next" is not either. The unreadable code and server time fail before any
  // listener runs. The text "7" does convert to a 32-bit integer, whereas the text "12" is refused
  // as a 64-bit server time.
  EXPECT_EQ(events, (std::vector<std::string>{"next [1,2] -", "next 5 -", "reads 7", R"(next - {"code":200,"n":"7"})"}));
  for (const char* route : {"area.handler.q", "onPhaseChange"}) {
    EXPECT_TRUE(log.Contains(std::string("[qel.greedy] [Socket]message of ") + route + " not handled: ")) << route;
  }
  EXPECT_TRUE(log.Contains("int32 wanted, text found"));
  EXPECT_TRUE(log.Contains("int64 wanted, text found"));
  EXPECT_TRUE(log.Contains("error message : onPhaseChange [1,2]"));
  EXPECT_TRUE(socket->connected());
}

}  // namespace
}  // namespace betting_b::test
