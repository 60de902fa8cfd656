/*
 * Runs the socket manager against a scripted Node peer over loopback and checks what reaches
 * commands, notices, the log and the tip hooks. The link is real, so tests run frames until an
 * expected effect shows; time is not, as the manager reads a clock that moves when a test sets it,
 * which lets a minute of silence pass at once. A test connects, tells the peer what to answer or
 * send, issues commands, then runs frames before it looks at the results. The peer confirms each
 * instruction before the test goes on, which fixes the order between the two processes.
 */
#include "shooter/live/XNetSocketMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveCmdSupport.h"
#include "shooter/live/tests/LiveTestSupport.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using json = nlohmann::json;

// Counts pings apart from the other two callbacks, so a test can show both how often the ping came
// and that nothing else was called.
struct CountingMiddleware : ISocketMiddleware {
  void OnPing() override { ++pings; }
  void OnDisconnected() override { ++other; }
  void OnReconnected() override { ++other; }
  int pings = 0;
  int other = 0;
};

// The manager keeps a pointer to middleware_ and its clock reads now_, so the world has to be
// destroyed while the fixture's members still exist. TearDown does that; leaving it to later would
// let the manager outlive what it points to.
class XNetSocketMgrTest : public ::testing::Test {
 protected:
  // The network thread serves the whole suite and is stopped once, after its last test.
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    engine::test::ResetEngine();
    // With SocketID at 0 the next command draws its id from the random hook, here 50100, and later
    // ones count up from there. Both lines are needed for the fixed ids the tests expect.
    XConfig::SocketID = 0;
    hooks_.random.rangeValues = {50100};
    // The peer reports its port in its first line, so the address can be set only after that line
    // has come.
    port_ = peer_.Expect("listening").value().value("port", 0);
    PointAt(port_);
    // The lambda captures the fixture, so TearDown has to clear the clock before the fixture is
    // gone.
    XNetSocketMgr::SetClock([this] { return now_; });
    world_ = engine::GameObject::Create("World");
    mgr_ = world_->AddComponent<XNetSocketMgr>();
    mgr_->Middleware = &middleware_;
  }
  void TearDown() override {
    engine::World::DestroyAll();
    engine::test::RunFrames(1);
    XNetSocketMgr::SetClock({});
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
  }
  // Takes effect at the next connect: some tests call it after the manager was created, and the
  // new address is still the one used.
  static void PointAt(int port) {
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
  }

  // Runs frames, each before `done` is asked, until it holds.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1);
      return done();
    }, {}, limit);
  }
  // Runs the connect to its end and also consumes the peer's "connection" line. A later
  // Expect("connection") therefore sees a new link and not this one.
  void Connect() {
    connect_ = mgr_->StartCoroutine(mgr_->IConnect());
    ASSERT_TRUE(FramesUntil([&] { return connect_.IsFinished(); }));
    ASSERT_TRUE(mgr_->Connected());
    ASSERT_TRUE(peer_.Expect("connection"));
  }
  // Returns after the peer has confirmed the command, so whatever the test does next happens with
  // it in force. An "error" member in the confirmation fails the test and prints the reply.
  void Do(const json& command) {
    const auto done = peer_.Do(command);
    ASSERT_TRUE(done);
    ASSERT_FALSE(done->contains("error")) << done->dump();
  }
  // Replaces the whole answer table, because of "clear". A path without an entry gets no answer,
  // which is how tests keep a request pending.
  void Script(const json& answers) { Do({{"cmd", "script"}, {"clear", true}, {"answers", answers}}); }
  // Sends one message as it stands, whatever its id, so it also serves for answers nobody asked
  // for.
  void Notice(const json& message) { Do({{"cmd", "send"}, {"messages", {{{"json", message}}}}}); }
  // Path and request are set before Send, since an answer of -1 can arrive inside that call. The
  // returned pointer keeps the command readable after the manager has dropped it from its pending
  // list.
  template <class Cmd>
  std::shared_ptr<Cmd> Sent(const std::string& path, std::int32_t n = 0) {
    auto cmd = std::make_shared<Cmd>();
    cmd->path = path;
    auto req = std::make_shared<TestReq>();
    req->n = n;
    cmd->Send(req);
    return cmd;
  }

  engine::test::LogCapture log_;
  FakeLiveHooks hooks_;
  trevik::test::EventPeer peer_{"liveroom_server.js"};
  int port_ = 0;
  // Seconds, as the manager sees them. Running frames does not move it.
  double now_ = 100.0;
  CountingMiddleware middleware_;
  engine::GameObject* world_ = nullptr;
  XNetSocketMgr* mgr_ = nullptr;
  engine::RoutineHandle connect_;
};

TEST_F(XNetSocketMgrTest, AnswersReachTheirCommandsByIdAndNoticesByEvent) {
  Connect();
  EXPECT_TRUE(log_.Contains("socket connect：True"));
  // "both" has two errors and the one in the payload wins, giving 3. In "top" the payload error
  // has code 0, which counts as no error, so the outer 5 is used. "twice" is answered two times
  // under the same id.
  Script({{"both", {{"payloadError", {{"code", 3}, {"message", "payload three"}}}, {"error", {{"code", 7}, {"message", "top seven"}}}}},
          {"top", {{"payloadError", {{"code", 0}, {"message", ""}}}, {"error", {{"code", 5}, {"message", "top five"}}}}},
          {"ok", {{"payload", {{"value", 9}}}}},
          {"twice", {{"payload", {{"value", 4}}}, {"times", 2}}}});
  struct Case {
    const char* path;
    std::vector<std::int32_t> values;
    std::vector<std::pair<std::int32_t, std::string>> errors;
  } cases[] = {
      {"both", {}, {{3, "payload three"}}},
      {"top", {}, {{5, "top five"}}},
      {"ok", {9}, {}},
      {"twice", {4}, {}},  // the second answer is dropped
  };
  std::vector<std::shared_ptr<PlainCmd>> cmds;
  // Sending in table order gives case i the id 50100 + i, so "ok", the third, gets 50102 in the
  // log lines below.
  for (const Case& c : cases) cmds.push_back(Sent<PlainCmd>(c.path));
  ASSERT_TRUE(FramesUntil([&] { return mgr_->PendingCount() == 0; }));
  // The pending count drops at the first answer to "twice". These frames give the second one time
  // to arrive, or the check for a single value would prove little.
  engine::test::RunFrames(3);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(cmds[i]->ID(), 50100 + static_cast<std::int32_t>(i));
    EXPECT_TRUE(cmds[i]->HasResp());
    EXPECT_EQ(cmds[i]->values, cases[i].values);
    EXPECT_EQ(cmds[i]->errors, cases[i].errors);
  }
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);  // the two error answers, nothing for the duplicate
  EXPECT_TRUE(log_.Contains("<socket> [both-50100] error 3, payload three"));
  // The request's token appears as asterisks in the log.
  EXPECT_TRUE(log_.Contains(R"(<socket> [ok-50102] send {"n":0,"token":"***"})"));
  EXPECT_TRUE(log_.Contains(R"(<socket> [ok-50102] raw json {"id":50102,"event":"ok","payload":{"value":9}})"));
  EXPECT_TRUE(log_.Contains(R"(<socket> [ok-50102] response {"payload":{"value":9}})"));
  EXPECT_TRUE(log_.Contains(R"(msg receive [ok-50102] json {"id":50102,"event":"ok","payload":{"value":9}})"));

  // Notices go by event; an answer to an id never sent is an error; an id already handled is
  // dropped without a word.
  auto online = std::make_shared<RecordingNotify>("pkgame.online");
  ASSERT_TRUE(mgr_->Register({online}));
  EXPECT_TRUE(log_.Contains("Register the cmd pkgame.online"));
  Notice({{"id", 0}, {"event", "pkgame.online"}, {"payload", {{"text", "hi"}}}});
  Notice({{"id", 0}, {"event", "pkgame.nobody"}, {"payload", json::object()}});
  Notice({{"id", 999}, {"event", "ok"}, {"payload", json::object()}});
  Notice({{"id", 50102}, {"event", "ok"}, {"payload", json::object()}});
  // The first such line came with the real answer, the second comes with this repeat. Messages are
  // handled in order, so once it is there the three notices before it have been handled too.
  ASSERT_TRUE(FramesUntil([&] { return log_.CountContaining("msg receive [ok-50102]") == 2; }));
  EXPECT_EQ(online->texts, std::vector<std::string>{"hi"});
  EXPECT_TRUE(log_.Contains(R"(<notify> pkgame.online raw json {"event":"pkgame.online","id":0,"payload":{"text":"hi"}})"));
  EXPECT_TRUE(log_.Contains(R"(<notify> pkgame.online data {"text":"hi"})"));
  EXPECT_TRUE(log_.Contains("<notify> pkgame.nobody don't impl"));
  EXPECT_EQ(log_.CountContaining("never registered"), 1u);
  EXPECT_TRUE(log_.Contains("[ok-999] to a request never registered"));
  // Two error answers plus the id 999. An event nobody registered for is logged, but not as an
  // error.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 3u);
  ASSERT_EQ(hooks_.ui.tips.size(), 2u);  // the tips of codes 3 and 5
  EXPECT_EQ(hooks_.ui.tips[0].text, "<dating_pub_tip_6>(3)");
  EXPECT_EQ(hooks_.ui.tips[1].text, "<dating_pub_tip_6>(5)");
}

TEST_F(XNetSocketMgrTest, RegisterStopsAtAPathAlreadyRegistered) {
  auto a = std::make_shared<RecordingNotify>("a");
  auto b = std::make_shared<RecordingNotify>("b");
  auto again = std::make_shared<RecordingNotify>("a");
  auto c = std::make_shared<RecordingNotify>("c");
  // The list is worked through in order: a and b are stored, the second "a" stops it, and c is not
  // reached. What was stored before the stop stays registered, as the notice to b shows below.
  EXPECT_FALSE(mgr_->Register({a, b, again, c}));
  EXPECT_TRUE(log_.Contains("Register the cmd b"));
  EXPECT_FALSE(log_.Contains("Register the cmd c"));
  Connect();
  // "c" goes out ahead of "b", so when b has its text the notice to c has already been handled and
  // an empty c->texts means something.
  Notice({{"id", 0}, {"event", "c"}, {"payload", {{"text", "x"}}}});
  Notice({{"id", 0}, {"event", "b"}, {"payload", {{"text", "y"}}}});
  ASSERT_TRUE(FramesUntil([&] { return !b->texts.empty(); }));
  EXPECT_TRUE(c->texts.empty());
  EXPECT_TRUE(log_.Contains("<notify> c don't impl"));
}

TEST_F(XNetSocketMgrTest, PingsOncePerSecondOfRealTimeAndEndsALinkSilentForMoreThanAMinute) {
  Connect();
  const double t0 = now_;
  // The first ping is due a full second after the connect, so 0.999 is still too early however
  // many frames run.
  now_ = t0 + 0.999;
  engine::test::RunFrames(2);
  EXPECT_EQ(middleware_.pings, 0);
  now_ = t0 + 1.0;
  engine::test::RunFrames(1);
  EXPECT_EQ(middleware_.pings, 1);
  engine::test::RunFrames(3);  // no time passes
  EXPECT_EQ(middleware_.pings, 1);
  // The clock jumps 29 seconds, from 1.0 to 30.0, and one ping follows. Missed seconds are not
  // made up for.
  now_ = t0 + 30.0;  // a long frame: still one ping
  engine::test::RunFrames(1);
  EXPECT_EQ(middleware_.pings, 2);

  // No message has come since the connect, so silence is counted from t0. The limit has to be
  // exceeded: at 60.0 the link still gets its ping, at 60.001 it is ended.
  now_ = t0 + 60.0;  // exactly a minute without a message
  engine::test::RunFrames(2);
  EXPECT_EQ(middleware_.pings, 3);
  EXPECT_TRUE(mgr_->Connected());
  EXPECT_TRUE(hooks_.ui.tips.empty());
  now_ = t0 + 60.001;
  engine::test::RunFrames(1);
  EXPECT_FALSE(mgr_->Connected());
  EXPECT_TRUE(log_.Contains("NetSocketMgr Disconnect"));
  EXPECT_TRUE(log_.Contains("与主服务器断开连接"));
  ASSERT_EQ(hooks_.ui.tips.size(), 1u);
  EXPECT_EQ(middleware_.other, 0);  // the manager calls only OnPing
  // Forty seconds later a ping would be long overdue, so an unchanged count shows that the routine
  // has stopped.
  now_ = t0 + 100.0;
  engine::test::RunFrames(3);
  EXPECT_EQ(middleware_.pings, 3);  // the ping routine ended with the link
}

// The world's middleware sends a ping on each OnPing; the peer answers until it falls silent.
TEST_F(XNetSocketMgrTest, AnsweredPingsKeepTheLinkUntilTheServerFallsSilent) {
  // Keeps every ping it sent, so the test can wait for each answer and later look at the one left
  // pending.
  struct PingingMiddleware : ISocketMiddleware {
    void OnPing() override {
      auto cmd = std::make_shared<PlainCmd>();
      cmd->path = "ping";
      cmd->Send();
      sent.push_back(cmd);
    }
    void OnDisconnected() override {}
    void OnReconnected() override {}
    std::vector<std::shared_ptr<PlainCmd>> sent;
  } pinging;
  mgr_->Middleware = &pinging;
  Script({{"ping", {{"payload", {{"value", 1}}}}}});
  Connect();
  const double t0 = now_;
  // Ninety seconds is well past the one-minute limit, so the link lasts only because each answer
  // restarts the count. The clock moves on after the current ping is answered, which keeps the
  // number sent equal to the number of seconds.
  for (int second = 1; second <= 90; ++second) {
    now_ = t0 + second;
    ASSERT_TRUE(FramesUntil([&] { return pinging.sent.size() == static_cast<std::size_t>(second) && pinging.sent.back()->HasResp(); }));
  }
  EXPECT_TRUE(mgr_->Connected());
  EXPECT_EQ(log_.CountContaining("[ping-"), 0u);  // ping traffic is never logged
  // The peer confirms its silence before the clock moves, so the next ping is sure to go
  // unanswered.
  Do({{"cmd", "silent"}, {"on", true}});
  const double quiet = now_;  // the last answer came at this time
  now_ = quiet + 60.0;
  engine::test::RunFrames(5);
  EXPECT_TRUE(mgr_->Connected());
  EXPECT_FALSE(pinging.sent.back()->HasResp());
  // Half a second after the last ping no new one is due, so sent.back() is still the unanswered
  // one when the link ends.
  now_ = quiet + 60.5;
  engine::test::RunFrames(1);
  EXPECT_FALSE(mgr_->Connected());
  ASSERT_EQ(hooks_.ui.tips.size(), 1u);
  EXPECT_EQ(hooks_.ui.tips[0].text, "<dating_pub_tip_29>");
  EXPECT_TRUE(pinging.sent.back()->HasResp());  // the pending ping got -1 without a second tip
  EXPECT_EQ(pinging.sent.back()->errors.size(), 1u);
}

TEST_F(XNetSocketMgrTest, AMessageRefreshesTheLink) {
  Connect();
  const double t0 = now_;
  // The message restarts the minute at 59, which moves the limit to 119: at 119.0 the link holds,
  // at 119.01 it ends. No handler is registered for this event, so even a message without a taker
  // counts as a sign of life.
  now_ = t0 + 59.0;
  Notice({{"id", 0}, {"event", "ping"}, {"payload", json::object()}});
  // The frames run until the message is handled while the clock still says 59. Moving the clock
  // sooner would credit it to a later time.
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("<notify> ping don't impl"); }));
  now_ = t0 + 119.0;
  engine::test::RunFrames(1);
  EXPECT_TRUE(mgr_->Connected());
  now_ = t0 + 119.01;
  engine::test::RunFrames(1);
  EXPECT_FALSE(mgr_->Connected());
}

TEST_F(XNetSocketMgrTest, ALostLinkShowsOneTipAnswersThePendingRequestsAndNeverReconnects) {
  Connect();
  // A value set by hand, so that the reset to 0 on the loss can be seen.
  mgr_->RequestCnt = 5;
  auto pending = Sent<PlainCmd>("pkgame.check");
  // One command with a waiter and one without: the loss has to answer both, and the wait object
  // must stop waiting.
  auto waited = Sent<PooledCmd>("pkgame.check");
  auto wait = waited->WaitForCompletion();
  ASSERT_TRUE(wait);
  // The peer has received a request before it resets the link, so the loss hits requests that were
  // really sent.
  ASSERT_TRUE(peer_.Expect("frame"));
  Do({{"cmd", "reset"}});
  // The socket reports itself closed as soon as the network thread sees the reset; the manager
  // hears of it in a later frame, so wait for what the manager does.
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("与主服务器断开连接"); }));
  EXPECT_FALSE(mgr_->Connected());
  EXPECT_TRUE(hooks_.room.tipIsOn);
  EXPECT_EQ(mgr_->RequestCnt, 0);
  // The lost-connection tip, and for each pending request -1 without a second tip.
  ASSERT_EQ(hooks_.ui.tips.size(), 1u);
  const auto& tip = hooks_.ui.tips[0];
  EXPECT_EQ(tip.text, "<dating_pub_tip_29>");
  EXPECT_EQ(tip.type, TipsType::OneBtn);
  EXPECT_TRUE(tip.hideCloseBtn);
  ASSERT_EQ(pending->errors.size(), 1u);
  EXPECT_EQ(pending->errors[0].first, -1);
  EXPECT_TRUE(pending->HasResp());
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_EQ(mgr_->PendingCount(), 0u);

  // Sending now answers -1 at once; the tip is still up, so no second one.
  auto late = Sent<PlainCmd>("pkgame.check");
  EXPECT_EQ(late->errors, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "the socket.connect = false"}}));
  EXPECT_EQ(hooks_.ui.tips.size(), 1u);

  // Its button clears the flag and leaves; nothing reconnects.
  tip.first();
  EXPECT_FALSE(hooks_.room.tipIsOn);
  EXPECT_EQ(hooks_.ui.backToLauncher, 1);
  // These frames and the wait for the peer give a reconnect the chance to show itself. The peer's
  // line about the first link was consumed in Connect.
  engine::test::RunFrames(10);
  EXPECT_FALSE(peer_.Expect("connection", 300ms));
  auto after = Sent<PlainCmd>("pkgame.check");
  // The button cleared the flag, so -1 may show its tip again. The code in brackets tells it from
  // the tip of the loss itself, which has none.
  ASSERT_EQ(hooks_.ui.tips.size(), 2u);  // a new -1 shows again
  EXPECT_EQ(hooks_.ui.tips[1].text, "<dating_pub_tip_29>(-1)");
}

TEST_F(XNetSocketMgrTest, AFailedConnectIsALostLinkAndASendDuringTheConnectGetsMinusOne) {
  const trevik::test::RefusingPort closed;
  PointAt(closed.port());
  connect_ = mgr_->StartCoroutine(mgr_->IConnect());
  // No frame has run since the connect began, so its result cannot have been handled yet. The
  // command is refused at once and not held back until the link is up.
  auto early = Sent<PlainCmd>("pkgame.check");
  EXPECT_EQ(early->errors, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "the socket.connect = false"}}));
  ASSERT_TRUE(FramesUntil([&] { return connect_.IsFinished(); }));
  EXPECT_TRUE(log_.Contains("socket connect：False"));
  EXPECT_TRUE(log_.Contains("与主服务器断开连接"));
  EXPECT_FALSE(mgr_->Connected());
  // The early -1 showed its tip; the loss shows its own whatever is up.
  ASSERT_EQ(hooks_.ui.tips.size(), 2u);
  EXPECT_EQ(hooks_.ui.tips[0].text, "<dating_pub_tip_29>(-1)");
  EXPECT_EQ(hooks_.ui.tips[1].text, "<dating_pub_tip_29>");
  EXPECT_TRUE(hooks_.room.tipIsOn);
}

TEST_F(XNetSocketMgrTest, ADeliberateCloseEndsThePendingRequestsWithoutATipAndIdsGoOn) {
  Connect();
  auto waited = Sent<PlainCmd>("pkgame.check");
  auto wait = waited->WaitForCompletion();
  // The checks up to the log line run without a frame in between, so Disconnect has to settle the
  // pending requests before it returns. They end with neither a value nor an error; the log line
  // is the only trace of the missing answer.
  mgr_->Disconnect(true);
  EXPECT_FALSE(mgr_->Connected());
  EXPECT_TRUE(waited->HasResp());
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_TRUE(waited->errors.empty());
  EXPECT_TRUE(log_.Contains("<socket> [pkgame.check-50100] no answer: the link was closed"));
  engine::test::RunFrames(5);
  EXPECT_TRUE(hooks_.ui.tips.empty());

  Connect();
  Script({{"ok", {{"payload", {{"value", 1}}}}}});
  auto next = Sent<PlainCmd>("ok");
  // The first link used one id, 50100, and the count goes on over the new link instead of starting
  // again.
  EXPECT_EQ(next->ID(), 50101);
  ASSERT_TRUE(FramesUntil([&] { return next->HasResp(); }));
  EXPECT_EQ(next->values, std::vector<std::int32_t>{1});
}

TEST_F(XNetSocketMgrTest, ADeliberateCloseDuringTheConnectShowsNoTip) {
  // A listener that leaves the connect hanging, so the close is sure to come in the middle of it.
  trevik::test::StalledListener stalled;
  PointAt(stalled.port());
  connect_ = mgr_->StartCoroutine(mgr_->IConnect());
  engine::test::RunFrames(3);
  ASSERT_FALSE(connect_.IsFinished());
  mgr_->Disconnect(true);
  engine::test::RunFrames(2);
  EXPECT_TRUE(connect_.IsFinished());
  EXPECT_FALSE(mgr_->Connected());
  // The text stops before True or False: an abandoned connect reports neither result.
  EXPECT_FALSE(log_.Contains("socket connect："));
  EXPECT_TRUE(hooks_.ui.tips.empty());
}

TEST_F(XNetSocketMgrTest, PooledCommandsGoBackWhenAnsweredOrWhenTheirWaiterSeesIt) {
  Connect();
  Script({{"ok", {{"payload", {{"value", 2}}}}}});
  auto& pool = PooledCmd::m_pool();
  const std::size_t spares = pool.SpareCount();

  std::shared_ptr<PooledCmd> unwaited = PooledCmd::New();
  unwaited->path = "ok";
  // An unlikely start value, so that a handler that is never called makes the comparison below
  // fail.
  std::size_t sparesInHandler = 99;
  // Records the pool's size while the handler runs. One more afterwards shows that the command
  // goes back once its handler is done, so the handler can still use it.
  unwaited->onResponse = [&] { sparesInHandler = pool.SpareCount(); };
  unwaited->Send(std::make_shared<TestReq>());
  ASSERT_TRUE(FramesUntil([&] { return unwaited->HasResp(); }));
  EXPECT_EQ(pool.SpareCount(), sparesInHandler + 1);
  EXPECT_FALSE(unwaited->WaitForCompletion());  // answered: nothing to wait for

  std::shared_ptr<PooledCmd> waited = PooledCmd::New();
  waited->path = "ok";
  bool waiterDone = false;
  // The coroutine takes what it needs as parameters, since those live in its own frame, while
  // captures would live in the lambda object. Its copy of the pointer keeps the command alive
  // across the wait.
  auto waiter = [](std::shared_ptr<PooledCmd> cmd, bool& done) -> engine::Routine {
    cmd->Send(std::make_shared<TestReq>());
    if (auto wait = cmd->WaitForCompletion()) co_await *wait;
    done = true;
  };
  // Taken after New, so the command is out of the pool and its return shows as exactly one more.
  const std::size_t before = pool.SpareCount();
  mgr_->StartCoroutine(waiter(waited, waiterDone));
  ASSERT_TRUE(FramesUntil([&] { return waited->HasResp(); }));
  // The waiter may resume in the same frame as the answer, so the state in between is checked only
  // if it can still be seen.
  if (!waiterDone) {
    EXPECT_EQ(pool.SpareCount(), before);  // answered, not yet seen
  }
  ASSERT_TRUE(FramesUntil([&] { return waiterDone; }));
  EXPECT_EQ(pool.SpareCount(), before + 1);
  EXPECT_GE(pool.SpareCount(), spares);
}

TEST_F(XNetSocketMgrTest, ACommandThatMustBeGivenARequestSendsNothingWithoutOne) {
  Connect();
  auto cmd = std::make_shared<MustCmd>();
  // The inner catch checks the text and throws again, because EXPECT_THROW has to see the
  // exception to check its type.
  EXPECT_THROW(
      {
        try {
          cmd->Send();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Must Req");
          throw;
        }
      },
      std::logic_error);
  // The missing request is noticed before an id is drawn, so the refused call leaves no gap and
  // the next one is still 50100.
  EXPECT_EQ(XConfig::SocketID, 0);  // no id taken
  EXPECT_EQ(mgr_->PendingCount(), 0u);
  cmd->Send(std::make_shared<TestReq>());
  const auto frame = peer_.Expect("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["id"], 50100);  // the first frame the peer saw
}

TEST_F(XNetSocketMgrTest, QuietPathsLogOnlyTheirErrorsAndTheHandlerStaysFlat) {
  Connect();
  Script({{"q", {{"payload", {{"value", 1}}}}}, {"f", {{"payload", json::object()}}}, {"ping", {{"error", {{"code", 11}, {"message", "eleven"}}}}}});
  constexpr int kRequests = 10000;
  std::vector<std::shared_ptr<PlainCmd>> cmds;
  std::size_t most = 0;
  // Odd numbers send "q" and even ones "f". A frame runs after every hundredth request, 100 in
  // all, so answers are taken in while requests are still going out.
  for (int i = 0; i < kRequests; ++i) {
    cmds.push_back(Sent<PlainCmd>(i % 2 ? "q" : "f", i));
    if (i % 100 == 99) engine::test::RunFrames(1);
    most = std::max(most, mgr_->PendingCount());
  }
  auto ping = Sent<PlainCmd>("ping");
  ASSERT_TRUE(FramesUntil([&] { return mgr_->PendingCount() == 0; }, engine::test::kManyEventsDeadline));  // every answer
  // A peak below 10000 shows that answered requests leave the list during the run and do not pile
  // up until its end.
  EXPECT_LT(most, static_cast<std::size_t>(kRequests));
  for (const auto& cmd : cmds) ASSERT_TRUE(cmd->HasResp());
  EXPECT_EQ(cmds[1]->values, std::vector<std::int32_t>{1});
  EXPECT_EQ(log_.CountContaining("[q-"), 0u);
  EXPECT_EQ(log_.CountContaining("[f-"), 0u);
  EXPECT_EQ(log_.CountContaining("msg receive"), 0u);
  // The ping's error is logged (code 11 shows no tip).
  EXPECT_TRUE(log_.Contains("<socket> [ping-" + std::to_string(ping->ID()) + "] error 11, eleven"));
  EXPECT_EQ(log_.CountContaining("[ping-"), 1u);
  EXPECT_TRUE(hooks_.ui.tips.empty());
}

TEST_F(XNetSocketMgrTest, BadMessagesAreLoggedAndTheLinkStays) {
  Connect();
  auto notice = std::make_shared<RecordingNotify>("big");
  ASSERT_TRUE(mgr_->Register({notice}));
  Script({{"ok", {{"payload", {{"value", 3}}}}}});
  // This command fixes a known id, so that its id plus 1000 below is sure to be one that was never
  // sent.
  auto wrong = Sent<PlainCmd>("ok");
  ASSERT_TRUE(FramesUntil([&] { return wrong->HasResp(); }));
  // Three bad messages, then a good one: no id or event, an error of the wrong type, JSON cut
  // short, and a compressed notice of 2 MiB. The arrival of the last shows that the link got past
  // the others.
  Do({{"cmd", "send"},
      {"messages",
       {{{"json", {{"payload", {{"text", "no id, no event"}}}}}},
        {{"json", {{"id", wrong->ID() + 1000}, {"event", "ok"}, {"error", "not a record"}}}},
        {{"text", "{\"id\": 5, \"event\""}},
        {{"json", {{"id", 0}, {"event", "big"}, {"payload", {{"text", std::string(2 * 1024 * 1024, 'y')}}}}}, {"flag", 2}}}}});
  ASSERT_TRUE(FramesUntil([&] { return notice->texts.size() == 1; }));
  EXPECT_EQ(notice->texts[0].size(), 2u * 1024 * 1024);
  // A message without an id is taken for a notice, and without an event its name is empty, hence
  // the two blanks.
  EXPECT_TRUE(log_.Contains("<notify>  don't impl"));
  auto after = Sent<PlainCmd>("ok");
  ASSERT_TRUE(FramesUntil([&] { return after->HasResp(); }));
  EXPECT_EQ(after->values, std::vector<std::int32_t>{3});
  EXPECT_TRUE(mgr_->Connected());
  EXPECT_GE(log_.Count(engine::LogType::Error), 3u);
  // Bad input ends up as error lines and not as exceptions that escaped to the engine.
  EXPECT_EQ(log_.Count(engine::LogType::Exception), 0u);
}

}  // namespace
}  // namespace XGame
