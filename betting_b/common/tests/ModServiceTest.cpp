/*
 * Checks the per-game service objects by running them over a socket connection to a scripted peer.
 * A test starts a context, gets services from it, registers callbacks with post or receive, and
 * lets the peer send answers and pushes while frames are pumped. Handlers and the data step append
 * lines to the shared `events` list, in the form name, route, error ("-" when there is none) and
 * data. Comparing the whole list therefore checks who was called, in which order and how often.
 * The route table that the services are built from is checked first, without a connection.
 */
#include "betting_b/common/ModServiceBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/tests/FacadeFixture.h"

namespace betting_b::test {
namespace {

using namespace std::chrono_literals;
using ModServiceTest = FacadeFixture;
using Strings = std::vector<std::string>;

TEST(ServiceDefTable, HoldsTheRoutesInOrder) {
  Strings names, rows;
  for (const auto& [key, def] : ServiceDef::ALL) {
    names.push_back(key);
    // An absent route prints as "-", so a row shows which direction a service lacks: "phase -
    // onPhaseChange" can only receive.
    rows.push_back(def->name + " " + def->out_data_def.value_or("-") + " " + def->in_data_def.value_or("-"));
  }
  // The full key list is compared, so an added, removed or moved entry fails here. The row indexes
  // below rely on this order: 4 is PHASE, 5 is BET and 11 is SERVER_CLOSING.
  EXPECT_EQ(names, (Strings{"GATE", "LOGIN", "SYNC", "SYS_BANKER", "PHASE", "BET", "TOTAL_BET", "TASK",
                            "SYS_NOTICE", "USER_IN", "USER_OUT", "SERVER_CLOSING"}));
  EXPECT_EQ(rows[0], "gate gate.gateHandler.queryEntry gate.gateHandler.queryEntry");
  EXPECT_EQ(rows[4], "phase - onPhaseChange");
  EXPECT_EQ(rows[5], "bet data.dataHandler.betOn onBetChange");
  EXPECT_EQ(rows[11], "server_closing - onStopServer");

  // The carnival edition adds the two ranking queries, both named "rank".
  ASSERT_EQ(lu::casino::greedy::model::ServiceDef::ALL.size(), 14u);
  const IServiceDef* rank = CarnivalServiceDef::ALL.find("RANK");
  const IServiceDef* myRank = CarnivalServiceDef::ALL.find("MY_RANK");
  ASSERT_TRUE(rank && myRank);
  // The two entries share a name and differ only in key and routes, so a name alone does not
  // identify an entry.
  EXPECT_EQ(rank->name, "rank");
  EXPECT_EQ(myRank->name, "rank");
  EXPECT_EQ(*myRank->out_data_def, "data.dataHandler.getMyRanking");
  EXPECT_EQ(qel::greedy::mod::ServiceDef::ALL.find("RANK"), nullptr);
  EXPECT_EQ(qel::horse::mod::ServiceDef::ALL.size(), 12u);

  // A member missing from the record leaves the optional empty instead of holding an empty text.
  const IServiceDef fromRecord = IServiceDef::FromJson(DynValue::Parse(R"({"name":"x","in_data_def":"onX"})"));
  EXPECT_FALSE(fromRecord.out_data_def.has_value());
  EXPECT_EQ(fromRecord.in_data_def, "onX");
}

TEST_F(ModServiceTest, OneServicePerEntryUntilClearAll) {
  Start<Fresh<__COUNTER__>>();
  auto login = ModServiceBase::getService(*ctx, ServiceDef::LOGIN);
  EXPECT_EQ(ModServiceBase::getService(*ctx, ServiceDef::LOGIN), login);
  EXPECT_NE(ModServiceBase::getService(*ctx, ServiceDef::GATE), login);
  EXPECT_EQ(login->name(), "login");
  // Login uses one route for its request and its receipts. Bet has two different ones, which is
  // why their answers are passed on differently in the tests below.
  EXPECT_EQ(login->receiveRouter(), "connector.entryHandler.enter");
  EXPECT_EQ(login->postRouter(), "connector.entryHandler.enter");
  ModServiceBase::clearAll(*ctx);
  EXPECT_EQ(ctx->services().size(), 0u);
  EXPECT_NE(ModServiceBase::getService(*ctx, ServiceDef::LOGIN), login);

  // A handler carried by the entry takes the data in place of the data model.
  IServiceDef def = IServiceDef::FromJson(DynValue::Parse(R"({"name":"own","in_data_def":"onOwn"})"));
  // The handler and the token that bounds its life are set on the entry before the service is made
  // from it.
  def.handler = Handler("own handler");
  def.handlerCtx = life.token();
  auto own = ModServiceBase::getService(*ctx, def);
  int conn = Connect();
  peer.Send(conn, {PomeloPeer::Push("onOwn", R"({"code":200})")});
  ASSERT_TRUE(PumpUntilEvents(1));
  // No "handle" line comes before this one, which shows that the data model was passed over.
  EXPECT_EQ(events, Strings{R"(own handler onOwn - {"code":200})"});
}

TEST_F(ModServiceTest, PostSendsTheEntrysRequestAndKeepsOneCallback) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto phase = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  // PHASE has no request route, so post must neither send a packet nor keep the callback, which no
  // answer could ever use up.
  phase->post(DynValue::Object(), Handler("phase poster"), life.token());
  EXPECT_FALSE(phase->hasPostCallback());
  // The marker goes out after the post. If the post had sent anything, the peer would read that
  // packet first and the route check would fail.
  socket->req("marker", nullptr);
  EXPECT_EQ(peer.NextPacket()["msg"]["route"], "marker");  // the push-only service sent nothing

  model.id = "u-1";
  auto sync = ModServiceBase::getService(*ctx, ServiceDef::SYNC);
  // With null data the body still carries the model's id. It travels as JSON text inside the
  // message, hence the comparison with a string.
  sync->post(nullptr, Handler("first"), life.token());
  json first = peer.NextPacket()["msg"];
  EXPECT_EQ(first["route"], "connector.entryHandler.syncData");
  EXPECT_EQ(first["body"], R"({"id":"u-1"})");
  sync->post(nullptr, Handler("second"), life.token());  // replaces the first callback
  int secondId = NextRequestId();
  // The first answer finds the second callback in the single slot and uses it up, so the second
  // answer has no poster left. The slot belongs to the service and is not matched to a request id.
  peer.Send(conn, {PomeloPeer::Response(first["id"].get<int>(), R"({"code":200,"n":1})"),
                   PomeloPeer::Response(secondId, R"({"code":200,"n":2})")});
  ASSERT_TRUE(PumpUntilEvents(5));  // the data step of both answers, twice each
  // Five events are already there; pumping on past a marker gives a wrong sixth one the chance to
  // appear before the exact comparison.
  ASSERT_TRUE(PumpPastMarker(conn));
  const std::string route = "connector.entryHandler.syncData";
  EXPECT_EQ(events, (Strings{"handle " + route + R"( - {"code":200,"n":1})",
                             "second " + route + R"( - {"code":200,"n":1})",
                             "handle " + route + R"( - {"code":200,"n":1})",
                             "handle " + route + R"( - {"code":200,"n":2})",
                             "handle " + route + R"( - {"code":200,"n":2})"}));
}

TEST_F(ModServiceTest, APostMadeByThePostCallbackKeepsItsOwnCallback) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto bet = ModServiceBase::getService(*ctx, ServiceDef::BET);
  DataHandler again = Handler("again");
  // The object's own address serves as its key, so taking it inside its own initializer is fine.
  // The lambda refers to locals by reference, and they outlive the pumping below.
  DataHandler first = DataHandler::Keyed(&first, [&](const DynValue&, const DynValue&, const std::string&) {
    events.push_back("first");
    // The service has to empty its slot before it calls the callback. Emptying it afterwards would
    // throw away the callback stored by this nested post.
    bet->post(nullptr, again, life.token());
  });
  bet->post(nullptr, first, life.token());
  peer.Send(conn, {PomeloPeer::Response(NextRequestId(), R"({"code":200})")});
  int second = NextRequestId();
  // The second request is sent from inside the first callback, so once the peer has read it the
  // slot must hold "again".
  EXPECT_TRUE(bet->hasPostCallback());
  peer.Send(conn, {PomeloPeer::Response(second, R"({"code":200,"n":2})")});
  // Each bet answer gives one data step and one poster call: handle, first, handle, again.
  ASSERT_TRUE(PumpUntilEvents(4));
  EXPECT_EQ(events.back(), R"(again data.dataHandler.betOn - {"code":200,"n":2})");
}

TEST_F(ModServiceTest, ASyncAnswerPassesTheDataStepTwiceUserFirst) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto sync = ModServiceBase::getService(*ctx, ServiceDef::SYNC);
  // Sync's request route is also its receive route, so one answer is first handled as the reply to
  // the request and then as a message for the receipts.
  sync->receive(Handler("r1"), life.token(), DoneOf("d1"));
  sync->receive(Handler("r2"), life.token(), DoneOf("d2"));
  sync->post(nullptr, Handler("poster"), life.token());
  const std::string body = R"({"code":200,"user":{"uid":"u1","diamond":5}})";
  peer.Send(conn, {PomeloPeer::Response(NextRequestId(), body)});
  ASSERT_TRUE(PumpUntilEvents(9));
  const std::string route = " connector.entryHandler.syncData - " + body;
  const std::string user = R"(user {"uid":"u1","diamond":5})";
  // The first pass gives three events (user, handle, poster) and the second gives six (user,
  // handle, r1, r2, d1, d2), nine in all. The nested user record is handed over on its own before
  // the whole body, and the done callbacks wait until every receipt has run.
  EXPECT_EQ(events, (Strings{user, "handle" + route, "poster" + route,
                             user, "handle" + route, "r1" + route, "r2" + route, "d1", "d2"}));
  EXPECT_TRUE(log.Contains("[qel.greedy] sync receiveCallbacks.Count : 2"));
}

TEST_F(ModServiceTest, ABetAnswerReachesOnlyThePosterAndBetPushesTheReceipts) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto bet = ModServiceBase::getService(*ctx, ServiceDef::BET);
  // This receipt listens on onBetChange, while the answer comes back under data.dataHandler.betOn,
  // so the answer must not reach it.
  bet->receive(Handler("bets"), life.token());
  bet->post(DynValue::Parse(R"({"bets":[{"unit":1,"bet":100}]})"), Handler("poster"), life.token());
  json request = peer.NextPacket()["msg"];
  EXPECT_EQ(request["route"], "data.dataHandler.betOn");
  peer.Send(conn, {PomeloPeer::Response(request["id"].get<int>(), R"({"code":200})"),
                   PomeloPeer::Push("onBetChange", R"({"code":200,"b":1})")});
  ASSERT_TRUE(PumpUntilEvents(4));
  EXPECT_EQ(events, (Strings{R"(handle data.dataHandler.betOn - {"code":200})",
                             R"(poster data.dataHandler.betOn - {"code":200})",
                             R"(handle onBetChange - {"code":200,"b":1})",
                             R"(bets onBetChange - {"code":200,"b":1})"}));
  // The answer also goes through the dispatch by route, which finds nobody registered for it and
  // only logs that.
  EXPECT_TRUE(log.Contains("receive msg : data.dataHandler.betOn not register a callback"));
}

TEST_F(ModServiceTest, ErrorAnswersReachThePosterAloneOrNobody) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto login = ModServiceBase::getService(*ctx, ServiceDef::LOGIN);
  login->receive(Handler("receipt"), life.token());

  // The receipt above shares the login route, yet a failing code must bypass it.
  login->post(nullptr, Handler("poster"), life.token());
  peer.Send(conn, {PomeloPeer::Response(NextRequestId(), R"({"code":7})")});
  ASSERT_TRUE(PumpUntilEvents(1));
  // The poster gets the failing answer both as error and as data. There is no "handle" line, so an
  // error never reaches the data model.
  EXPECT_EQ(events, Strings{R"(poster connector.entryHandler.enter {"code":7} {"code":7})"});

  // A code with a dialog reaches nobody, and the callback stays for the next answer.
  events.clear();
  login->post(nullptr, Handler("poster"), life.token());
  peer.Send(conn, {PomeloPeer::Response(NextRequestId(), R"({"code":1002})")});
  // No event will mark the arrival of this answer, so the wait is on the log line instead.
  ASSERT_TRUE(peer.Pump([&] { return log.Contains("socket req return : connector.entryHandler.enter"); }));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(login->hasPostCallback());
}

TEST_F(ModServiceTest, ReceiptsAreKeptPerCallbackAndDoneAndOffPrefersThePostCallback) {
  Start<Fresh<__COUNTER__>>();
  auto phase = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  phase->receive(Handler("cb"), life.token(), DoneOf("d1"));
  // A receipt is identified by its callback and its done together. Repeating the same pair adds
  // nothing, while another done, or none at all, makes a new receipt; that gives three after the
  // four calls.
  phase->receive(Handler("cb"), life.token(), DoneOf("d1"));
  EXPECT_EQ(phase->receiptCount(), 1u);
  phase->receive(Handler("cb"), life.token(), DoneOf("d2"));
  phase->receive(Handler("cb"), life.token());
  EXPECT_EQ(phase->receiptCount(), 3u);

  auto sync = ModServiceBase::getService(*ctx, ServiceDef::SYNC);
  sync->receive(Handler("cb"), life.token());
  sync->post(nullptr, Handler("cb"), life.token());  // not connected: nothing goes out
  EXPECT_TRUE(sync->hasPostCallback());
  // The same callback is both poster and receipt here. One off takes away the post callback alone,
  // and a second call is needed to remove the receipt.
  sync->off(Handler("cb"));
  EXPECT_FALSE(sync->hasPostCallback());
  EXPECT_EQ(sync->receiptCount(), 1u);
  sync->off(Handler("cb"));
  EXPECT_EQ(sync->receiptCount(), 0u);

  // A service without a receive route takes no receipt.
  IServiceDef postOnly = IServiceDef::FromJson(DynValue::Parse(R"({"name":"p","out_data_def":"area.handler.p"})"));
  auto p = ModServiceBase::getService(*ctx, postOnly);
  // With no in_data_def there is no route to listen on, so the call leaves the list empty.
  p->receive(Handler("cb"), life.token());
  EXPECT_EQ(p->receiptCount(), 0u);

  int conn = Connect();
  phase->off(Handler("cb"));  // the first receipt with that callback, its done with it
  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", "{\"code\":200}")});
  // Two receipts remain, "cb" with d2 and "cb" without a done, so the events are handle, cb, cb
  // and d2. They were registered before the connection existed and still get the push.
  ASSERT_TRUE(PumpUntilEvents(4));
  const std::string push = R"( onPhaseChange - {"code":200})";
  EXPECT_EQ(events, (Strings{"handle" + push, "cb" + push, "cb" + push, "d2"}));
}

// A receipt (or done) that throws is logged; the rest of the push still runs. A push that the
// service's check refuses reaches neither the data model nor any receipt.
TEST_F(ModServiceTest, AFailingReceiptStopsNoOtherAndARefusedPushReachesNone) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto phase = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  DataHandler failing = DataHandler::Keyed(&failing, [&](const DynValue&, const DynValue& data, const std::string&) {
    events.push_back("failing");
    // The event is recorded before the throw, so the list proves that the receipt was entered.
    data.Get("status").AsInt32();  // a text: DynValueError
  });
  // The address of `conn` is only a distinct key for this done. It throws too, so that both stages
  // of the walk meet a failure.
  phase->receive(failing, life.token(), Done::Keyed(&conn, [] { throw std::runtime_error("done failed"); }));
  phase->receive(Handler("after"), life.token(), DoneOf("done after"));
  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", R"({"code":200,"status":"x"})")});
  ASSERT_TRUE(PumpUntilEvents(4));
  const std::string push = R"( onPhaseChange - {"code":200,"status":"x"})";
  EXPECT_EQ(events, (Strings{"handle" + push, "failing", "after" + push, "done after"}));
  EXPECT_TRUE(log.Contains("phase: a receipt of onPhaseChange failed: int32 wanted, text found"));
  // The done belongs to the receipt that threw and was still called, so a receipt's failure does
  // not cancel its done.
  EXPECT_TRUE(log.Contains("phase: a receipt of onPhaseChange failed: done failed"));

  events.clear();
  Lifetime checker;
  phase->setPushCheck([&](const DynValue& data) { return data.Has("status"); }, checker.token());
  // The first push has no status and is refused. The second carries a number, so the "failing"
  // receipt records its event without throwing this time, and all four events come from that push.
  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", R"({"code":200,"nextts":1})"),
                   PomeloPeer::Push("onPhaseChange", R"({"code":200,"status":1})")});
  ASSERT_TRUE(PumpUntilEvents(4));
  const std::string taken = R"( onPhaseChange - {"code":200,"status":1})";
  EXPECT_EQ(events, (Strings{"handle" + taken, "failing", "after" + taken, "done after"}));
}

// The main module's first login reply removes its own receipt while the walk runs, and the
// receipts it adds there are reached in the same walk.
TEST_F(ModServiceTest, TheReceiptWalkGoesOverTheLiveList) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto phase = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  // The walk goes by position. The list starts as a, b; at position 0 the callback turns it into
  // b, c, d, so position 1 is already c and b is never visited.
  DataHandler a = DataHandler::Keyed(&a, [&](const DynValue&, const DynValue&, const std::string&) {
    events.push_back("a");
    phase->off(a);
    phase->receive(Handler("c"), life.token(), DoneOf("done c"));
    phase->receive(Handler("d"), life.token(), DoneOf("done d"));
  });
  phase->receive(a, life.token(), DoneOf("done a"));
  phase->receive(Handler("b"), life.token(), DoneOf("done b"));

  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", "{\"code\":200}")});
  // Seven events: the data step, then a, c and d, then the dones of b, c and d. The done of a went
  // away with its receipt.
  ASSERT_TRUE(PumpUntilEvents(7));
  const std::string push = R"( onPhaseChange - {"code":200})";
  // b moved into a's place and is passed over; every done that is left follows.
  EXPECT_EQ(events, (Strings{"handle" + push, "a", "c" + push, "d" + push, "done b", "done c", "done d"}));
}

TEST_F(ModServiceTest, ServicesOfAnEarlierLaunchAreNeverCalledAgain) {
  Start<Fresh<__COUNTER__>>();
  int conn = Connect();
  auto old = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  old->receive(Handler("old"), life.token());
  {
    // The token's owner ends with this block, so the receipt is dead before any push arrives.
    Lifetime module;  // a module that goes with its launch
    old->receive(Handler("gone module"), module.token());
  }
  ModServiceBase::clearAll(*ctx);  // teardown
  auto fresh = ModServiceBase::getService(*ctx, ServiceDef::PHASE);
  fresh->receive(Handler("new"), life.token());
  // Clearing has to take the earlier service off both the client and the socket wrapper. A
  // listener left on either would run the data step twice for one push.
  EXPECT_EQ(socket->pomelo().listeners("onPhaseChange").size(), 1u);
  EXPECT_EQ(socket->listenerCount("onPhaseChange"), 1u);

  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", "{\"code\":200}")});
  ASSERT_TRUE(PumpUntilEvents(2));
  ASSERT_TRUE(PumpPastMarker(conn));
  const std::string push = R"( onPhaseChange - {"code":200})";
  EXPECT_EQ(events, (Strings{"handle" + push, "new" + push}));

  // A receipt whose owner has gone is never called.
  events.clear();
  {
    Lifetime module;
    fresh->receive(Handler("gone module"), module.token());
  }
  peer.Send(conn, {PomeloPeer::Push("onPhaseChange", "{\"code\":200}")});
  ASSERT_TRUE(PumpUntilEvents(2));
  ASSERT_TRUE(PumpPastMarker(conn));
  EXPECT_EQ(events, (Strings{"handle" + push, "new" + push}));
  // The dead receipt no longer counts after the push, so such entries do not pile up in a service
  // that lives on.
  EXPECT_EQ(fresh->receiptCount(), 1u);
}

}  // namespace
}  // namespace betting_b::test
