/*
 * Exercises the TCP client over real loopback sockets, mostly against a peer process that
 * enciphers and frames independently. What the link receives, and how it ends, waits as records
 * until Update hands them to the callbacks, so the tests either pump Update through Recorder or
 * look at the waiting records through TCPClientProbe first. They cover framing, time-outs,
 * connection failures, disconnects, and callbacks that throw, reconnect or destroy the client. The
 * transport settings are static and shared by all clients, and the fixture resets them around each
 * test. The global operator new is replaced for the whole program to measure allocations.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include "engine/core/TestSupport.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/net/TCPClient.h"
#include "shooter/core/tests/CoreTestSupport.h"
#include "tests/support/Loopback.h"

// The largest single allocation made through operator new, so that a test can show that a
// huge announced length allocated nothing of its size.
namespace {
// Atomic because allocations come from whatever thread is running, not just the test's.
std::atomic<std::size_t> g_largestAllocation{0};
void* Allocate(std::size_t n) {
  // Raises the maximum without a lock. A failed exchange reloads `seen`, and the loop ends once
  // the stored value is at least n: with n = 500 and another thread storing 800 meanwhile, 800
  // stays.
  std::size_t seen = g_largestAllocation.load();
  while (n > seen && !g_largestAllocation.compare_exchange_weak(seen, n)) {
  }
  // malloc(0) may return null, which operator new must not do on success, so an empty request
  // takes one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace
// The replaced forms of new and delete all rest on malloc and free, so memory from any of these
// forms can go back through any of these deletes.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (the standard library's temporary buffers, std::stable_sort's among
// them, ask through them and give back through the plain delete above).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // Allocate throws, and an exception leaving a noexcept function would end the program; the
  // nothrow form has to answer with null.
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace XGame {

// What the tests read of a client's insides: the records waiting.
struct TCPClientProbe {
  // Works on a snapshot and takes nothing away: the records seen here are still delivered by the
  // next Update.
  static std::vector<FramedLink::Kind> Records(const TCPClient& c) {
    std::vector<FramedLink::Kind> kinds;
    for (const auto& r : c.link_.Snapshot()) kinds.push_back(r.kind);
    return kinds;
  }
};

namespace {

using namespace XGame::testing;
using json = nlohmann::json;
using namespace std::chrono_literals;
using Kind = FramedLink::Kind;

// tests/peers/shooter_main_server.js under the test key.
class MainServer {
 public:
  // Blocks until the peer reports its port, so a constructed server can be connected to at once.
  MainServer() : process_("shooter_main_server.js", {"--key", kTestKeyHex}) {
    port_ = Expect("listening").value("port", 0);
  }
  int port() const { return port_; }

  // The next event of kind `ev`; events of other kinds are kept for later.
  json Expect(const std::string& ev, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    // Searched from the oldest, so events of one kind come out in the order they arrived. The line
    // is copied before erase destroys it.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if ((*it)["ev"] == ev) {
        json line = *it;
        kept_.erase(it);
        return line;
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // The wait is worked out anew from a fixed deadline each round, so a stream of other events
      // can't stretch the limit. With no time left the peer isn't asked again.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      auto line = left.count() > 0 ? process_.Next(left) : std::nullopt;
      if (!line) {
        ADD_FAILURE() << "the peer sent no \"" << ev << "\"";
        // An object and not null, because json's value() with a default throws on anything but an
        // object. The caller goes on with its defaults and the failure is already recorded.
        return json::object();
      }
      if ((*line)["ev"] == ev) return *line;
      kept_.push_back(*line);
    }
  }
  // Runs a command and waits until the peer has handed its bytes to the socket.
  void Do(json command) {
    // Frames or other events that arrive ahead of "done" are not lost: Expect keeps them for a
    // later call.
    process_.Send(command);
    const json done = Expect("done");
    EXPECT_FALSE(done.contains("error")) << done.dump();
  }
  Bytes Encode(const Bytes& plain) {
    process_.Send({{"cmd", "encode"}, {"plain", Hex(plain)}});
    return FromHex(Expect("encoded").value("hex", ""));
  }

 private:
  trevik::test::PeerProcess process_;
  int port_ = 0;
  std::deque<json> kept_;
};

// A client with recording callbacks.
struct Recorder {
  // The callbacks capture this Recorder, so it must stay where it was built; the helpers take it
  // by reference.
  Recorder() {
    client->OnResult = [this](bool ok) { results.push_back(ok); };
    client->OnMsgReceived = [this](const Bytes& plain) { messages.push_back(plain); };
    client->OnDisconnected = [this] { ++disconnects; };
  }
  // Runs Update, each before `done` is asked, until it holds.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    // The client is checked on each round because a callback may have reset it.
    return engine::test::WaitUntil([&] {
      if (client) client->Update();
      return done();
    }, {}, limit);
  }

  std::unique_ptr<TCPClient> client = std::make_unique<TCPClient>();
  std::vector<bool> results;
  std::vector<Bytes> messages;
  int disconnects = 0;
};

class TCPClientTest : public ::testing::Test {
 protected:
  // Default settings again before and after, so that a 200 ms time-out from one test doesn't reach
  // the next.
  void SetUp() override {
    engine::test::ResetEngine();
    TCPClient::SetSettings({});
  }
  void TearDown() override { TCPClient::SetSettings({}); }

  // Connects `r` to the main server and waits until both sides know it: the client's side
  // first, since a short receive time-out may end the link while the peer's line is on its way.
  void Connect(Recorder& r) {
    r.client->BeginConnect("127.0.0.1", server_.port());
    ASSERT_TRUE(r.PumpUntil([&] { return !r.results.empty(); }));
    ASSERT_EQ(r.results, std::vector<bool>{true});
    ASSERT_TRUE(r.client->Connected());
    server_.Expect("connection");
  }

  // Connects, then has the peer send two frames and waits until both records wait.
  void ConnectWithTwoMessagesWaiting(Recorder& r) {
    Connect(r);
    server_.Do({{"cmd", "send"}, {"plains", {Hex(Pattern(3)), Hex(Pattern(4))}}});
    // Waits without calling Update, which would drain the queue that the test wants to find
    // filled.
    ASSERT_TRUE(engine::test::WaitUntil([&] { return TCPClientProbe::Records(*r.client).size() == 2; }));
  }

  TestKeyScope key_;
  engine::test::LogCapture log_;
  MainServer server_;
};

TEST_F(TCPClientTest, FramesTravelBothWaysAsTheReferencePeerWritesThem) {
  Recorder r;
  Connect(r);
  EXPECT_EQ(r.client->RemoteAddr(), "127.0.0.1");
  // Two zero bytes and the empty message show that the length survives enciphering, and 200000
  // bytes stand for a message of many reads or writes. The frame built here is also compared byte
  // by byte with the peer's.
  const std::vector<Bytes> plains = {Bytes{0, 0}, {}, Pattern(1), Pattern(5), Pattern(300), Pattern(200000)};
  for (const Bytes& plain : plains) {
    r.client->Send(plain);
    const json frame = server_.Expect("frame");
    EXPECT_EQ(frame.value("size", -1), static_cast<int>(XXTEA::CipherSize(plain.size())));
    EXPECT_EQ(frame.value("plain", "?"), Hex(plain));
    EXPECT_EQ(server_.Encode(plain), FrameCodec::Build(plain, kTestKey));
  }
  // The echoes, enciphered by the peer, read back in order.
  ASSERT_TRUE(r.PumpUntil([&] { return r.messages.size() == plains.size(); }));
  EXPECT_EQ(r.messages, plains);
  EXPECT_EQ(r.disconnects, 0);
}

TEST_F(TCPClientTest, SeveralFramesInOneWriteGiveOneRecordEachInOrder) {
  Recorder r;
  Connect(r);
  // The second text is an empty message and the last is two zero bytes. Both must arrive as
  // messages of their own.
  server_.Do({{"cmd", "send"}, {"plains", {Hex(Pattern(3)), "", Hex(Pattern(40)), "0000"}}});
  ASSERT_TRUE(r.PumpUntil([&] { return r.messages.size() == 4; }));
  EXPECT_EQ(r.messages, (std::vector<Bytes>{Pattern(3), {}, Pattern(40), {0, 0}}));
}

TEST_F(TCPClientTest, AFrameCutAnywhereGivesOneRecord) {
  Recorder r;
  Connect(r);
  // Ten bytes are padded to 12, a 4-byte word is added to make 16, and the 8-byte header brings
  // the frame to 24.
  const Bytes plain = Pattern(10);  // a 24-byte frame
  // Cuts inside the header (1, 4, 7), exactly at its end (8), inside the payload (9, 15), before
  // the last byte (23), and several at once. They share one connection, so bytes left over from
  // one cut would spoil the next frame.
  const std::vector<std::vector<int>> cuts = {{1}, {4}, {7}, {8}, {9}, {15}, {23}, {2, 6, 8, 12, 20}};
  for (const auto& at : cuts) {
    server_.Do({{"cmd", "split"}, {"plain", Hex(plain)}, {"at", at}});
    ASSERT_TRUE(r.PumpUntil([&] { return !r.messages.empty(); })) << json(at).dump();
    EXPECT_EQ(r.messages, std::vector<Bytes>{plain}) << json(at).dump();
    r.messages.clear();
  }
  server_.Do({{"cmd", "split"}, {"plain", Hex(plain)}});  // byte by byte
  ASSERT_TRUE(r.PumpUntil([&] { return !r.messages.empty(); }));
  EXPECT_EQ(r.messages, std::vector<Bytes>{plain});
}

TEST_F(TCPClientTest, PercentRisesWithThePayloadAndReturnsToZero) {
  Recorder r;
  Connect(r);
  const Bytes plain = Pattern(296);
  const Bytes frame = server_.Encode(plain);  // 8 + 300 bytes
  ASSERT_EQ(frame.size(), 308u);
  // The percentage counts payload bytes without the header and is rounded down: of 300 bytes, 3
  // give 1, 75 give 25, 151 give 50 and 299 give 99.
  const std::vector<std::pair<std::size_t, int>> steps = {{8 + 3, 1}, {8 + 75, 25}, {8 + 151, 50}, {8 + 299, 99}};
  std::size_t sent = 0;
  for (const auto& [upTo, percent] : steps) {
    server_.Do({{"cmd", "write"}, {"hex", Hex(std::span(frame).subspan(sent, upTo - sent))}});
    sent = upTo;
    // Update isn't called while waiting, so the figure has to move as bytes arrive and not as
    // records are drained.
    EXPECT_TRUE(engine::test::WaitUntil([&, want = percent] { return r.client->Percent() == want; })) << r.client->Percent();
  }
  // With one byte of 300 still missing there is no record, so the drain delivers nothing.
  r.client->Update();
  EXPECT_TRUE(r.messages.empty());
  server_.Do({{"cmd", "write"}, {"hex", Hex(std::span(frame).subspan(sent))}});
  ASSERT_TRUE(r.PumpUntil([&] { return !r.messages.empty(); }));
  EXPECT_EQ(r.messages, std::vector<Bytes>{plain});
  EXPECT_EQ(r.client->Percent(), 0);
}

TEST_F(TCPClientTest, ABadHeaderEndsTheLinkWithOneDisconnectAndNoMessage) {
  for (const char* command : {"badcheck", "huge"}) {
    SCOPED_TRACE(command);
    Recorder r;
    Connect(r);
    // Reset after connecting, so that the measurement starts with the bad header and leaves out
    // the set-up.
    g_largestAllocation = 0;
    server_.Do({{"cmd", command}, {"plain", Hex(Pattern(20))}});
    ASSERT_TRUE(engine::test::WaitUntil([&] { return !TCPClientProbe::Records(*r.client).empty(); }));
    // The bound is 1 MiB, far above what the small test messages need.
    EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 20);
    EXPECT_EQ(TCPClientProbe::Records(*r.client), std::vector<Kind>{Kind::Disconnect});
    // Down before Update has run, since no received frame is waiting ahead of the disconnect
    // record.
    EXPECT_FALSE(r.client->Connected());
    r.client->Update();
    EXPECT_EQ(r.disconnects, 1);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_FALSE(log_.Contains("msg length err"));
    server_.Expect("close");
  }
}

TEST_F(TCPClientTest, TheSocketSendsSmallWritesAtOnceWithBuffersOfItsSize) {
  Recorder r;
  Connect(r);
  // Found through the port it is connected to, so the options are read from the client's real
  // socket.
  const auto socket = trevik::test::OptionsOfSocketConnectedTo(static_cast<std::uint16_t>(server_.port()));
  ASSERT_TRUE(socket);
  EXPECT_TRUE(socket->noDelay);
  EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->receiveBuffer, TCPClient::kSocketBufferBytes)) << socket->receiveBuffer;
  EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->sendBuffer, TCPClient::kSocketBufferBytes)) << socket->sendBuffer;
}

TEST_F(TCPClientTest, ASilentPeerEndsTheLinkAtTheReceiveTimeOut) {
  TransportSettings settings;
  // Short, so the test ends soon; the server sends nothing after the connection.
  settings.receiveTimeout = 200ms;
  TCPClient::SetSettings(settings);
  Recorder r;
  Connect(r);
  ASSERT_TRUE(r.PumpUntil([&] { return r.disconnects > 0; }));
  // One more drain, to show that the end of the link isn't reported twice.
  r.client->Update();
  EXPECT_EQ(r.disconnects, 1);
  EXPECT_FALSE(r.client->Connected());
  EXPECT_EQ(r.client->RemoteAddr(), "");
  server_.Expect("close");
}

TEST_F(TCPClientTest, ThePeerClosingOrResettingIsOneDisconnect) {
  // One orderly close and one abort, which must look alike to the client's owner.
  for (const char* command : {"end", "reset"}) {
    SCOPED_TRACE(command);
    Recorder r;
    Connect(r);
    server_.Do({{"cmd", command}});
    ASSERT_TRUE(r.PumpUntil([&] { return r.disconnects > 0; }));
    r.client->Update();
    EXPECT_EQ(r.disconnects, 1);
    EXPECT_FALSE(r.client->Connected());
    server_.Expect("close");
  }
}

TEST_F(TCPClientTest, MessagesReceivedBeforeThePeerClosedAreTakenBeforeTheLinkReadsAsDown) {
  Recorder r;
  Connect(r);
  server_.Do({{"cmd", "send"}, {"plains", {Hex(Pattern(3)), Hex(Pattern(4))}}});
  server_.Do({{"cmd", "end"}});
  ASSERT_TRUE(engine::test::WaitUntil([&] { return TCPClientProbe::Records(*r.client).size() == 3; }));
  ASSERT_EQ(TCPClientProbe::Records(*r.client), (std::vector<Kind>{Kind::Frame, Kind::Frame, Kind::Disconnect}));
  EXPECT_TRUE(r.client->Connected());  // the stream has ended, its two messages wait
  std::vector<bool> linked;
  // Replaced to sample Connected from inside the handler. A record leaves the queue before its
  // callback runs: during the first call one frame still waits and the link reads as up, during
  // the second none does and it reads as down.
  r.client->OnMsgReceived = [&](const Bytes& plain) {
    r.messages.push_back(plain);
    linked.push_back(r.client->Connected());
  };
  r.client->Update();
  EXPECT_EQ(r.messages, (std::vector<Bytes>{Pattern(3), Pattern(4)}));
  EXPECT_EQ(linked, (std::vector<bool>{true, false}));  // down once the last one is taken
  EXPECT_EQ(r.disconnects, 1);
  EXPECT_FALSE(r.client->Connected());
  server_.Expect("close");
}

TEST_F(TCPClientTest, ConnectingWhileConnectedFailsAndLeavesTheLinkWorking) {
  Recorder r;
  Connect(r);
  // The second attempt reports through OnResult like any other, but it neither replaces the link
  // nor raises a disconnect. The echo afterwards shows the first connection still working both
  // ways.
  r.client->BeginConnect("127.0.0.1", server_.port());
  ASSERT_TRUE(r.PumpUntil([&] { return r.results.size() == 2; }));
  EXPECT_EQ(r.results, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log_.Contains("重复连接!"));
  EXPECT_TRUE(r.client->Connected());
  r.client->Send(Pattern(6));
  ASSERT_TRUE(r.PumpUntil([&] { return !r.messages.empty(); }));
  EXPECT_EQ(r.messages, std::vector<Bytes>{Pattern(6)});
  EXPECT_EQ(r.disconnects, 0);
}

TEST_F(TCPClientTest, FailedAttemptsReportFalse) {
  trevik::test::StalledListener stalled;
  const trevik::test::RefusingPort refused;
  TransportSettings settings;
  // Bounds the attempt on the listener that never answers; the default would make the test wait
  // much longer.
  settings.connectTimeout = 200ms;
  TCPClient::SetSettings(settings);
  // The 70-letter label is longer than the 63 characters DNS allows, so it fails without depending
  // on a name server's answer. Ports 0 and 70000 are outside the range 1 to 65535 that can be
  // connected to.
  const std::vector<std::pair<std::string, int>> targets = {
      {"127.0.0.1", refused.port()},              // refused
      {"127.0.0.1", stalled.port()},              // never answers: the time-out
      {std::string(70, 'h') + ".invalid", server_.port()},  // a name that does not resolve
      {"", server_.port()},                                   // no name
      {"127.0.0.1", 0},
      {"127.0.0.1", 70000},
  };
  for (const auto& [addr, port] : targets) {
    Recorder r;
    r.client->BeginConnect(addr, port);
    ASSERT_TRUE(r.PumpUntil([&] { return !r.results.empty(); })) << addr << ":" << port;
    EXPECT_EQ(r.results, std::vector<bool>{false}) << addr << ":" << port;
    EXPECT_FALSE(r.client->Connected());
    // Unresolved tells a name problem from the other failures: it is true for the empty and the
    // unresolvable name, and false when refused, timed out or given a bad port.
    EXPECT_EQ(r.client->Unresolved(), addr.empty() || addr.ends_with(".invalid")) << addr;
  }
  // A host name resolves too, off the main thread.
  Recorder named;
  named.client->BeginConnect("localhost", server_.port());
  ASSERT_TRUE(named.PumpUntil([&] { return !named.results.empty(); }));
  EXPECT_EQ(named.results, std::vector<bool>{true});
}

TEST_F(TCPClientTest, ANeverConnectedClientIgnoresSendAndDisconnect) {
  Recorder r;
  r.client->Send(Pattern(4));
  EXPECT_TRUE(TCPClientProbe::Records(*r.client).empty());
  // With no link and no attempt there is nothing to end, so the callback stays silent.
  r.client->Disconnect();
  r.client->Update();
  EXPECT_TRUE(r.results.empty());
  EXPECT_EQ(r.disconnects, 0);
  EXPECT_FALSE(r.client->Connected());
  EXPECT_EQ(r.client->Percent(), 0);
  EXPECT_EQ(r.client->RemoteAddr(), "");
}

TEST_F(TCPClientTest, DisconnectCallsBackOnceAndMayBeCalledAgainFromTheCallback) {
  Recorder r;
  Connect(r);
  // The callback runs inside Disconnect on the calling thread, as the count of 1 before any Update
  // shows. The nested call must return without deadlock and without a second callback.
  r.client->OnDisconnected = [&] {
    ++r.disconnects;
    r.client->Disconnect();  // re-entered under its own lock
  };
  r.client->Disconnect();
  r.client->Disconnect();
  EXPECT_EQ(r.disconnects, 1);
  EXPECT_FALSE(r.client->Connected());
  r.client->Update();
  EXPECT_EQ(r.disconnects, 1);
  server_.Expect("close");
}

TEST_F(TCPClientTest, AConnectionAttemptIsAbandonedByDisconnect) {
  trevik::test::StalledListener stalled;
  Recorder r;
  r.client->BeginConnect("127.0.0.1", stalled.port());
  r.client->Disconnect();  // long before its 10 s
  // Giving up an attempt counts as a disconnect although no connection was made. The attempt's own
  // result, false, still follows through Update.
  EXPECT_EQ(r.disconnects, 1);
  // Its result comes well before the attempt's own time-out would give one.
  ASSERT_TRUE(r.PumpUntil([&] { return !r.results.empty(); }, engine::test::BeforeTimeOut(TCPClient::Settings().connectTimeout)));
  EXPECT_EQ(r.results, std::vector<bool>{false});
}

// The peer below reads nothing, so the write of a large frame blocks.
class StalledSendTest : public TCPClientTest {
 protected:
  // Connects to the silent peer in place of the main server, and accepts there itself before
  // waiting for the result.
  void ConnectSilent(Recorder& r) {
    r.client->BeginConnect("127.0.0.1", silent_.port());
    ASSERT_TRUE(silent_.Accept());
    ASSERT_TRUE(r.PumpUntil([&] { return !r.results.empty(); }));
    ASSERT_EQ(r.results, std::vector<bool>{true});
  }
  trevik::test::SilentPeer silent_;
};

TEST_F(StalledSendTest, FramesWaitingAtDisconnectAreNeverWritten) {
  Recorder r;
  ConnectSilent(r);
  const Bytes big = Pattern(1 << 20);
  r.client->Send(big);
  // Another pattern seed than the big message's, so that its frame can be searched for in the
  // bytes the peer got.
  const Bytes later = Pattern(64, 9);
  r.client->Send(later);
  r.client->Send(later);
  r.client->Disconnect();
  EXPECT_EQ(r.disconnects, 1);
  r.client->Send(later);  // not connected: dropped

  const std::string seen = silent_.ReadToEnd();
  // Fewer bytes than the whole big frame: Disconnect cut off the write under way instead of
  // letting it finish.
  EXPECT_LT(seen.size(), FrameCodec::kHeaderSize + XXTEA::CipherSize(big.size()));
  const Bytes laterFrame = FrameCodec::Build(later, kTestKey);
  EXPECT_EQ(seen.find(std::string(laterFrame.begin(), laterFrame.end())), std::string::npos);
}

TEST_F(StalledSendTest, AWriteThatTakesLongerThanTheSendTimeOutEndsTheLink) {
  TransportSettings settings;
  settings.sendTimeout = 200ms;
  TCPClient::SetSettings(settings);
  Recorder r;
  ConnectSilent(r);
  r.client->Send(Pattern(1 << 20));
  // The failed write queues the disconnect by itself; no Update is needed for the link to read as
  // down.
  ASSERT_TRUE(engine::test::WaitUntil([&] { return !TCPClientProbe::Records(*r.client).empty(); }));
  EXPECT_EQ(TCPClientProbe::Records(*r.client), std::vector<Kind>{Kind::Disconnect});
  EXPECT_FALSE(r.client->Connected());
  r.client->Send(Pattern(8));  // dropped
  r.client->Update();
  EXPECT_EQ(r.disconnects, 1);
  EXPECT_FALSE(r.client->Connected());
}

TEST_F(TCPClientTest, TheDrainLogsWhatFailsAndGoesOn) {
  Recorder r;
  Connect(r);
  // A payload that does not decipher, one that is not whole words, then a sound frame.
  const Bytes garbage = Pattern(8, 3);
  // Makes sure of the premise: eight bytes are whole words, so this payload must fail in
  // deciphering and not in the length check.
  ASSERT_FALSE(XXTEA::Decrypt(garbage, kTestKey).has_value());
  Bytes raw;
  for (const Bytes& payload : {garbage, Pattern(5)}) {
    // The headers are correct for both payloads, so the reader keeps its place in the stream. A
    // payload that can't be read costs its own message, not the link.
    const auto header = FrameCodec::Header(static_cast<std::uint32_t>(payload.size()));
    raw.insert(raw.end(), header.begin(), header.end());
    raw.insert(raw.end(), payload.begin(), payload.end());
  }
  server_.Do({{"cmd", "write"}, {"hex", Hex(raw)}});
  server_.Do({{"cmd", "send"}, {"plains", {Hex(Pattern(2))}}});
  ASSERT_TRUE(r.PumpUntil([&] { return !r.messages.empty(); }));
  EXPECT_EQ(r.messages, std::vector<Bytes>{Pattern(2)});
  EXPECT_TRUE(log_.Contains("8 bytes"));
  EXPECT_TRUE(log_.Contains("5 bytes"));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);

  // A callback that throws is logged; the next record still arrives.
  r.client->OnMsgReceived = [&](const Bytes& plain) {
    r.messages.push_back(plain);
    // Pattern(2) is already in the list, so the size reaches 2 with Pattern(3), which throws after
    // being recorded. Pattern(4) then makes it 3.
    if (r.messages.size() == 2) throw std::runtime_error("the handler broke");
  };
  server_.Do({{"cmd", "send"}, {"plains", {Hex(Pattern(3)), Hex(Pattern(4))}}});
  ASSERT_TRUE(r.PumpUntil([&] { return r.messages.size() == 3; }));
  EXPECT_EQ(r.messages.back(), Pattern(4));
  EXPECT_TRUE(log_.Contains("the handler broke"));
  EXPECT_TRUE(r.client->Connected());
}

TEST_F(TCPClientTest, ACallbackThatStartsANewConnectionMovesTheDrainToTheNewQueue) {
  Recorder r;
  ConnectWithTwoMessagesWaiting(r);
  r.client->OnMsgReceived = [&](const Bytes& plain) {
    r.messages.push_back(plain);
    // Disconnect comes first, because connecting while connected would be refused as a repeated
    // attempt and leave the old link in place.
    r.client->Disconnect();
    r.client->BeginConnect("", 1);  // fails at once, into the new queue
  };
  // A single Update does it all: it delivers Pattern(3), drops Pattern(4) with the old queue, and
  // goes on to the new queue, where the failed attempt's false is waiting.
  r.client->Update();
  EXPECT_EQ(r.messages, std::vector<Bytes>{Pattern(3)});  // the old queue's second record is gone
  EXPECT_EQ(r.results, (std::vector<bool>{true, false}));
  EXPECT_EQ(r.disconnects, 1);
}

TEST_F(TCPClientTest, ACallbackMayDestroyTheClient) {
  Recorder r;
  ConnectWithTwoMessagesWaiting(r);
  r.client->OnMsgReceived = [&](const Bytes& plain) {
    r.messages.push_back(plain);
    // The handler touches nothing after this. Update is still on the stack and must stop without
    // using the client again, so the second record is never delivered; the peer sees the socket
    // close.
    r.client.reset();
  };
  r.client->Update();
  EXPECT_EQ(r.messages.size(), 1u);
  server_.Expect("close");
}

}  // namespace
}  // namespace XGame
