/*
 * Tests the client socket on its own against real loopback peers: frames in both directions, bad
 * input, connecting, closing, and what its owner may do inside a callback. Network events wait as
 * records until Update hands them to the owner, so tests call Update until the expected effect
 * shows. A direct Disconnect is different, as it tells the owner before it returns. The owner here
 * writes down each call and unpacks each body, and tests hang extra behaviour on its two function
 * members.
 */
#include "shooter/live/net/XNetSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "shooter/live/net/ReqSocketMsg.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/net/XNetHelper.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/live/tests/LiveTestSupport.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using namespace XServerData;
using namespace std::chrono_literals;
using json = nlohmann::json;
using testing::Hex;

// The socket's owner: records what the dispatch tells it and reads each body as a message.
struct Owner : ISocket {
  void OnConnect(bool ok) override { connects.push_back(ok); }
  // The count goes up before the callback runs, so it is right even if the callback destroys the
  // socket.
  void OnDisconnected() override {
    ++disconnects;
    if (onDisconnected) onDisconnected();
  }
  // Counts a body before trying to read it, so bodies also covers those that fail to unpack, while
  // texts and events do not. Both lists are filled before onMessage, so an exception from there
  // loses nothing already recorded.
  void OnMsgReceived(const Bytes& body) override {
    ++bodies;
    SocketMsg msg;
    const auto text = msg.Unpack(body);
    if (!text) return;
    texts.push_back(*text);
    events.push_back(msg.event);
    if (onMessage) onMessage(msg, *text);
  }

  std::vector<bool> connects;
  int disconnects = 0;
  int bodies = 0;
  std::vector<std::string> texts;   // of the messages that unpacked
  std::vector<std::string> events;  // their event names
  std::function<void(const SocketMsg&, const std::string& text)> onMessage;  // for those that unpacked
  std::function<void()> onDisconnected;
};

// Each test has its own peer, owner and socket. The settings and the compression switch are static
// and would carry over, so SetUp puts both back.
class XNetSocketTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    engine::test::ResetEngine();
    XNetSocket::SetSettings({});
    XNetHelper::enableCompress = true;
    port_ = peer_.Expect("listening").value().value("port", 0);
  }
  void TearDown() override {
    socket_.reset();
    XNetSocket::SetSettings({});
  }

  // Runs Update until `done` holds (Update may destroy the socket).
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return engine::test::WaitUntil([&] {
      if (socket_) socket_->Update();
      return done();
    }, {}, limit);
  }
  // Connects and waits until both sides know it: the client's side first, since a short
  // receive time-out may end the link while the peer's line is on its way.
  void Connect() {
    socket_->BeginConnect("127.0.0.1", port_);
    ASSERT_TRUE(PumpUntil([&] { return !owner_.connects.empty(); }));
    ASSERT_EQ(owner_.connects, std::vector<bool>{true});
    ASSERT_TRUE(socket_->Connected());
    ASSERT_TRUE(peer_.Expect("connection"));
  }
  // Has the peer run a command and checks that it did.
  void Do(const json& command) {
    const auto done = peer_.Do(command);
    ASSERT_TRUE(done);
    ASSERT_FALSE(done->contains("error")) << done->dump();
  }
  // The payload may be null, which reaches the peer as an empty object.
  void SendRequest(const std::string& event, std::int32_t id, const Req* payload) {
    ReqSocketMsg msg;
    msg.Set(id, event, payload);
    const auto packed = msg.Pack();
    ASSERT_TRUE(packed);
    socket_->Send(*packed);
  }

  engine::test::LogCapture log_;
  trevik::test::EventPeer peer_{"liveroom_server.js"};
  int port_ = 0;
  Owner owner_;
  // Declared after owner_ so that it is destroyed first, as it refers to that owner. It is built
  // before SetUp runs, so the settings made there come after its construction.
  std::unique_ptr<XNetSocket> socket_ = std::make_unique<XNetSocket>(owner_);
};

TEST_F(XNetSocketTest, RequestsReachThePeerAsTheFrameTablesSay) {
  Connect();
  EXPECT_EQ(socket_->RemoteAddr(), "127.0.0.1");
  ReqNotice notice;
  notice.lang = "ar";
  ReqCastBarrage barrage;
  // Text with two-byte and four-byte UTF-8 sequences, to show that the bytes arrive unchanged.
  barrage.Reset(1, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x8E\x89");
  const ReqFrameSync frame = testing::StateFrame(100);
  struct Case {
    const char* event;
    std::int32_t id;
    const Req* payload;
    bool compressed;
  } cases[] = {
      {"pkgame.ready", 50100, nullptr, false},
      {"notice", 50101, &notice, false},
      {"pkgame.castbarrage", 50102, &barrage, false},
      {"f", 50103, &frame, true},
  };
  // All four go out before the first is read, so the loop below also checks their order.
  for (const Case& c : cases) SendRequest(c.event, c.id, c.payload);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const auto got = peer_.Expect("frame");
    ASSERT_TRUE(got);
    ReqSocketMsg msg;
    msg.Set(c.id, c.event, c.payload);
    // Packed again from the same input to learn the expected size. The length field is 4 more than
    // that: 40 packed bytes would be announced as 44.
    const Bytes packed = *msg.Pack();
    EXPECT_EQ((*got)["event"], c.event);
    EXPECT_EQ((*got)["id"], c.id);
    EXPECT_EQ((*got)["seq"], 0);
    EXPECT_EQ((*got)["length"], packed.size() + 4);
    // The state frame is the one that gets compressed, and its flag is 0x80 with the bit of 2
    // added.
    EXPECT_EQ((*got)["flag"], c.compressed ? 0x82 : 0x80);
    EXPECT_EQ((*got)["compressed"], c.compressed);
    EXPECT_EQ((*got)["payload"], c.payload ? c.payload->ToJson() : "{}");  // inflated by Node's zlib
  }
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(XNetSocketTest, MessagesOfEveryFlagArriveWholeAndInOrder) {
  Connect();
  const json answer = {{"id", 50100}, {"event", "pkgame.ready"}, {"payload", {{"idx", 3}, {"s", {{"e", {{"a", 10000004}}}}}}}};
  const json notice = {{"id", 0}, {"event", "barrage"}, {"payload", {{"type", 1}, {"msg", "\xE4\xBD\xA0\xE5\xA5\xBD"}}}};
  Do({{"cmd", "send"},
      {"messages",
       {{{"json", answer}},                                 // 0x80: plain
        {{"json", notice}, {"flag", 0x82}},                 // 0x82 from the server: plain as well
        {{"json", notice}, {"flag", 7}, {"seq", 99}},       // any other flag: plain
        {{"json", answer}, {"flag", 2}},                    // 2: Node's zlib stream
        {{"json", notice}, {"flag", 2}, {"level", 1}}}}});  // a stream of another level
  // Waiting for bodies and then checking texts separates a message that did not arrive from one
  // that could not be read.
  ASSERT_TRUE(PumpUntil([&] { return owner_.bodies == 5; }));
  ASSERT_EQ(owner_.texts.size(), 5u);
  EXPECT_EQ(owner_.events, (std::vector<std::string>{"pkgame.ready", "barrage", "barrage", "pkgame.ready", "barrage"}));
  for (const std::string& text : owner_.texts) {
    // The json type keeps its keys sorted, so dump gives the very text that was sent and can be
    // compared as a string.
    EXPECT_TRUE(text == answer.dump() || text == notice.dump()) << text;
  }
  RespSocketMsg<RespGameReady> ready;
  // Index 3 is the answer sent with flag 2, so this reads a record from inflated text.
  ASSERT_TRUE(ready.Unpack(owner_.texts[3]));
  EXPECT_EQ(ready.payload.idx, 3);
  EXPECT_EQ(ready.payload.s.e.a, 10000004);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(XNetSocketTest, AFrameInManyReadsOrManyFramesInOneReadGiveOneMessageEach) {
  Connect();
  auto message = [](int i) { return json{{"json", {{"id", i}, {"event", "e" + std::to_string(i)}}}}; };
  // The first two messages come byte by byte and the next two in uneven pieces, so the socket has
  // to keep an unfinished header or body between reads.
  Do({{"cmd", "send"}, {"messages", {message(1), message(2)}}, {"pieces", "bytes"}});
  Do({{"cmd", "send"}, {"messages", {message(3), message(4)}}, {"pieces", {1, 2, 3, 9, 30, 31}}});
  json burst = json::array();
  // Fifty-six messages in one command, which lets many frames arrive together. With the four
  // before them that makes 60.
  for (int i = 5; i <= 60; ++i) burst.push_back(message(i));
  Do({{"cmd", "send"}, {"messages", burst}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.bodies == 60; }));
  ASSERT_EQ(owner_.events.size(), 60u);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(owner_.events[i - 1], "e" + std::to_string(i));
  EXPECT_EQ(owner_.bodies, 60);
}

TEST_F(XNetSocketTest, BadInputIsOneErrorLineAndTheNextFrameStillArrives) {
  Connect();
  // A valid stream cut in half: it starts correctly and then runs out, unlike the broken one in
  // the table.
  const Bytes cut = [] {
    Bytes stream = XNetHelper::Compress(Bytes(200, 'x'));
    stream.resize(stream.size() / 2);
    return stream;
  }();
  // Puts the text where the captain's position is read. The message itself is valid JSON, so the
  // error comes only when the position is parsed.
  auto frameWithPosition = [](const char* position) {
    return json{{"json", {{"id", 0}, {"event", "f"}, {"payload", {{"idx", 1}, {"f", {{"s", {{"c", {{"p", position}}}}}}}}}}}};
  };
  // Each case names the text its error line must contain. Some sit just past a limit: 3 bytes
  // where the header alone takes 7, 5000000 inflated bytes against 4194304 allowed, and
  // 4294967296, which is one more than 32 bits can hold.
  struct Case {
    const char* name;
    json message;
    const char* error;
  } cases[] = {
      {"a body under 7 bytes", {{"body", "800000"}}, "a message body of 3 bytes is shorter than its 7-byte header"},
      {"an empty body", {{"body", ""}}, "a message body of 0 bytes"},
      {"a broken stream", {{"hex", "78da0102030405"}, {"flag", 2}, {"zip", false}}, "does not inflate: the stream is broken"},
      {"a cut stream", {{"hex", Hex(cut)}, {"flag", 2}, {"zip", false}}, "does not inflate: the stream ends before"},
      {"an inflate bomb", {{"repeat", {"0", 5000000}}, {"flag", 2}}, "does not inflate: it inflates to more than 4194304"},
      {"invalid UTF-8", {{"hex", Hex(Bytes{'{', '"', 'e', 'v', 'e', 'n', 't', '"', ':', '"', 0xFF, 0xC0, '"', '}'})}},
       "is not valid UTF-8"},
      {"JSON that is no object", {{"text", "[1,2,3]"}}, "json parse err [1,2,3]"},
      {"unreadable JSON", {{"text", "{\"id\":7,"}}, "json parse err {\"id\":7,"},
      {"a member of the wrong type", {{"json", {{"id", "12"}, {"event", "x"}}}}, "SocketMsg.id"},
      {"a position with two parts", frameWithPosition("1:2"), "the position text \"1:2\""},
      {"a position with letters", frameWithPosition("a:b:c"), "the position text \"a:b:c\""},
      {"a position beyond 32 bits", frameWithPosition("1:2:4294967296"), "the position text \"1:2:4294967296\""},
  };
  // The owner also reads the captain's position of a state frame, as the battle's frame model does.
  owner_.onMessage = [](const SocketMsg& msg, const std::string& text) {
    // Other events have no position, "next" among them, and reading one there could add an error
    // that the case did not cause.
    if (msg.event != "f") return;
    NotifyMsg<NotifyFrameSync> frame;
    frame.Unpack(text);
    frame.payload.f.s.c.Position();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t errors = log_.Count(engine::LogType::Error);
    // Without this the "next" of the case before would end the wait at once.
    owner_.events.clear();
    // The good message follows the bad one in the same command. Its arrival shows that the socket
    // found the start of the next frame and that the bad one has been dealt with.
    Do({{"cmd", "send"}, {"messages", {c.message, {{"json", {{"id", 0}, {"event", "next"}}}}}}});
    ASSERT_TRUE(PumpUntil([&] { return !owner_.events.empty() && owner_.events.back() == "next"; }));
    EXPECT_EQ(log_.Count(engine::LogType::Error), errors + 1);
    EXPECT_TRUE(log_.Contains(c.error));
  }
  EXPECT_EQ(owner_.disconnects, 0);
  EXPECT_TRUE(socket_->Connected());

  // A header cut off by the end of the link: the link ends, with one error line for the cut frame.
  const std::size_t errors = log_.Count(engine::LogType::Error);
  // A single byte is too little for any header, so the socket is still waiting for the rest when
  // the peer ends the link.
  Do({{"cmd", "write"}, {"hex", "00"}});
  Do({{"cmd", "end"}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.disconnects == 1; }));
  EXPECT_EQ(log_.Count(engine::LogType::Error), errors + 1);
  EXPECT_TRUE(log_.Contains("the link ended inside a frame: its 1 bytes received so far are dropped"));
}

TEST_F(XNetSocketTest, TheSocketIsSetUpForManySmallFrames) {
  const XNetSocket::Settings defaults;
  EXPECT_EQ(defaults.receiveTimeout, 180000ms);
  EXPECT_EQ(defaults.sendTimeout, 5000ms);
  XNetSocket::Settings quick;
  quick.receiveTimeout = 300ms;
  // The socket already exists here, so the settings have to be read when it connects and not when
  // it is built.
  XNetSocket::SetSettings(quick);
  socket_->BeginConnect("127.0.0.1", port_);
  ASSERT_TRUE(PumpUntil([&] { return !owner_.connects.empty(); }));
  ASSERT_EQ(owner_.connects, std::vector<bool>{true});
  // Read at once: the time-out ends the link, maybe before the peer's line of it comes.
  const auto socket = trevik::test::OptionsOfSocketConnectedTo(static_cast<std::uint16_t>(port_));
  ASSERT_TRUE(socket);
  ASSERT_TRUE(peer_.Expect("connection"));
  EXPECT_TRUE(socket->noDelay);
  // Systems may report another buffer size than the one asked for, Linux for example twice as
  // much, so a helper compares them instead of a plain equality.
  EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->receiveBuffer, XNetSocket::kSocketBufferBytes)) << socket->receiveBuffer;
  EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->sendBuffer, XNetSocket::kSocketBufferBytes)) << socket->sendBuffer;
  // A silent server ends the link at the receive time-out.
  ASSERT_TRUE(PumpUntil([&] { return owner_.disconnects == 1; }));
  EXPECT_TRUE(log_.Contains("nothing received for 300 ms"));
  EXPECT_FALSE(socket_->Connected());
  EXPECT_EQ(socket_->RemoteAddr(), "");
}

TEST_F(XNetSocketTest, ConnectingWhileConnectedFailsOnceAndLeavesTheLinkWorking) {
  Connect();
  // The refusal comes as an ordinary OnConnect(false), so an owner cannot read that call as the
  // loss of the link it has.
  socket_->BeginConnect("127.0.0.1", port_);
  ASSERT_TRUE(PumpUntil([&] { return owner_.connects.size() == 2; }));
  EXPECT_EQ(owner_.connects, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log_.Contains("重复连接!"));
  EXPECT_TRUE(socket_->Connected());
  // One frame each way shows that the first link still carries data in both directions.
  SendRequest("ping", 50200, nullptr);
  EXPECT_TRUE(peer_.Expect("frame"));
  Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 50200}, {"event", "ping"}}}}}}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.bodies == 1; }));
  // One more Update, so that a second refusal or a late disconnect would show in the counts.
  socket_->Update();
  EXPECT_EQ(owner_.connects.size(), 2u);
  EXPECT_EQ(owner_.disconnects, 0);
}

TEST_F(XNetSocketTest, AFailedConnectIsOneConnectFailed) {
  const trevik::test::RefusingPort refused;
  // A port that refuses, and two numbers no connection can be made to: 0, and 70000, which is
  // above the largest port 65535. All three must fail in the same way.
  const std::pair<std::string, int> targets[] = {
      {"127.0.0.1", refused.port()},
      {"127.0.0.1", 0},
      {"127.0.0.1", 70000},
  };
  for (const auto& [address, port] : targets) {
    SCOPED_TRACE(port);
    // Declared before the socket that refers to it, so it also outlives it at the end of each
    // round.
    Owner owner;
    XNetSocket socket(owner);
    socket.BeginConnect(address, port);
    ASSERT_TRUE(engine::test::WaitUntil([&] {
      socket.Update();
      return !owner.connects.empty();
    }));
    socket.Update();
    EXPECT_EQ(owner.connects, std::vector<bool>{false});
    EXPECT_FALSE(socket.Connected());
    // A link that never came up is not reported as lost; the failed connect is the one notice.
    EXPECT_EQ(owner.disconnects, 0);
  }
}

TEST_F(XNetSocketTest, DisconnectNotifiesTheOwnerOnceUnlessToldToIgnoreIt) {
  struct Case {
    const char* name;
    // The first call decides: with {true, false} it closes the link silently, and the second finds
    // nothing left to report, so the count stays 0.
    std::vector<bool> calls;  // ignoreTips of each Disconnect
    int notified;
  } cases[] = {
      {"once", {false}, 1},
      {"twice", {false, false}, 1},
      {"ignoring", {true}, 0},
      {"ignoring, then not", {true, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning keeps owner_ at its address, so the old socket's reference stays valid until the
    // next line replaces that socket. It also empties connects, which Connect compares with a
    // single true.
    owner_ = Owner();
    socket_ = std::make_unique<XNetSocket>(owner_);
    Connect();
    const std::size_t lines = log_.CountContaining("NetSocket Disconnect");
    for (bool ignoreTips : c.calls) socket_->Disconnect(ignoreTips);
    EXPECT_EQ(owner_.disconnects, c.notified);
    // The line is written on each call, even one that notifies nobody: "twice" gives two lines and
    // one notice. The log is shared by the cases, hence the count taken before.
    EXPECT_EQ(log_.CountContaining("NetSocket Disconnect"), lines + c.calls.size());
    EXPECT_FALSE(socket_->Connected());
    EXPECT_TRUE(peer_.Expect("close"));
    socket_->Update();
    EXPECT_EQ(owner_.disconnects, c.notified);
    EXPECT_EQ(owner_.connects, std::vector<bool>{true});
  }
}

TEST_F(XNetSocketTest, APeerCloseOrResetIsOneDisconnect) {
  for (const char* command : {"end", "reset"}) {
    SCOPED_TRACE(command);
    owner_ = Owner();
    socket_ = std::make_unique<XNetSocket>(owner_);
    Connect();
    Do({{"cmd", command}});
    // Waits without calling Update, so the record of the ended link stays in the queue and the
    // owner's own close comes ahead of it.
    ASSERT_TRUE(engine::test::WaitUntil([&] { return !socket_->Connected(); }));
    // The owner closes first; the Disconnect record waiting behind it then does nothing.
    socket_->Disconnect(false);
    EXPECT_EQ(owner_.disconnects, 1);
    socket_->Update();
    EXPECT_EQ(owner_.disconnects, 1);
    EXPECT_TRUE(peer_.Expect("close"));
  }
  // Without the owner's own close, the record is the one notice.
  owner_ = Owner();
  socket_ = std::make_unique<XNetSocket>(owner_);
  Connect();
  Do({{"cmd", "reset"}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.disconnects == 1; }));
  socket_->Update();
  EXPECT_EQ(owner_.disconnects, 1);
  EXPECT_TRUE(log_.Contains("<socket> the link ended"));
}

TEST_F(XNetSocketTest, WhatTheOwnerThrowsIsLoggedAndTheNextRecordIsHandled) {
  Connect();
  // The exception text carries a token in JSON form. The log must keep the message but hide the
  // token's value, even in text the socket did not write.
  owner_.onMessage = [](const SocketMsg& msg, const std::string&) {
    if (msg.event == "boom") throw std::runtime_error("the handler broke on {\"token\":\"s3cret\"}");
  };
  Do({{"cmd", "send"},
      {"messages", {{{"json", {{"id", 0}, {"event", "boom"}}}}, {{"json", {{"id", 0}, {"event", "after"}}}}}}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.bodies == 2; }));
  // Both events are listed because the owner notes the event before it calls the handler that
  // throws.
  EXPECT_EQ(owner_.events, (std::vector<std::string>{"boom", "after"}));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(log_.Contains("the handler broke"));
  EXPECT_FALSE(log_.Contains("s3cret"));
  EXPECT_TRUE(socket_->Connected());
}

TEST_F(XNetSocketTest, TheOwnerMayDestroyTheSocketFromItsCalls) {
  Connect();
  // Two messages are sent and the first one's handler destroys the socket. The second body must
  // not be delivered after that, so the count stays 1.
  owner_.onMessage = [&](const SocketMsg&, const std::string&) { socket_.reset(); };
  Do({{"cmd", "send"}, {"messages", {{{"json", {{"event", "a"}}}}, {{"json", {{"event", "b"}}}}}}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.bodies > 0; }));
  EXPECT_EQ(owner_.bodies, 1);
  EXPECT_TRUE(peer_.Expect("close"));

  // The new owner has no onMessage, so the handler that destroys the socket is gone as well.
  owner_ = Owner();
  socket_ = std::make_unique<XNetSocket>(owner_);
  Connect();
  owner_.onDisconnected = [&] { socket_.reset(); };
  Do({{"cmd", "end"}});
  ASSERT_TRUE(PumpUntil([&] { return owner_.disconnects > 0; }));
  EXPECT_EQ(owner_.disconnects, 1);
}

TEST_F(XNetSocketTest, AConnectAbandonedByDisconnectEndsInConnectFailed) {
  trevik::test::StalledListener stalled;
  socket_->BeginConnect("127.0.0.1", stalled.port());
  // The owner is told of the disconnect at once although the link was never up. The result of the
  // attempt still follows through Update, as a failed connect.
  socket_->Disconnect(false);
  EXPECT_EQ(owner_.disconnects, 1);
  // Its result comes well before the attempt's own time-out would give one.
  ASSERT_TRUE(PumpUntil([&] { return !owner_.connects.empty(); },
                        engine::test::BeforeTimeOut(XNetSocket::GetSettings().connectTimeout)));
  socket_->Update();
  EXPECT_EQ(owner_.connects, std::vector<bool>{false});
}

// The peer below reads nothing, so writes back up.
TEST_F(XNetSocketTest, FramesWaitingAtDisconnectAreNeverWritten) {
  trevik::test::SilentPeer silent;
  socket_->BeginConnect("127.0.0.1", silent.port());
  ASSERT_TRUE(silent.Accept());
  ASSERT_TRUE(PumpUntil([&] { return !owner_.connects.empty(); }));
  // Sixty thousand equal letters would compress to almost nothing and never fill the buffers.
  // SetUp turns compression on again for the next test.
  XNetHelper::enableCompress = false;
  ReqNotice big;
  big.lang = std::string(60000, 'b');
  for (int i = 0; i < 20; ++i) SendRequest("notice", 50300 + i, &big);  // far more than the buffers hold
  ReqNotice last;
  last.lang = "the last one";
  // Last in the queue behind about 1.2 million bytes, so its text would reach the peer only if the
  // waiting frames were still written at the close.
  SendRequest("notice", 50399, &last);
  socket_->Disconnect(true);
  EXPECT_EQ(owner_.disconnects, 0);
  // The peer starts to read after the close, so it gets what had already left the socket. Less
  // than 20 times 60000 bytes means that part of the queue was dropped.
  const std::string seen = silent.ReadToEnd();
  EXPECT_LT(seen.size(), 20u * 60000u);
  EXPECT_EQ(seen.find("the last one"), std::string::npos);
}

}  // namespace
}  // namespace XGame
