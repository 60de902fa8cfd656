/*
 * Runs the WebSocket client against a loopback peer and checks what reaches its handlers; a table
 * test covers the address parser. A test installs a Recorder as the client's handlers, connects,
 * and pumps the main thread until the awaited event has been recorded, then compares the record.
 * The path in the address selects the peer's behaviour: /echo returns messages, /script obeys text
 * commands such as "close 4001 see you", and /hang leaves the handshake unfinished. The peer is
 * shared by the suite, while clients and recorders belong to single tests.
 */
#include "engine/net/WebSocketClient.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/net/NetThread.h"
#include "engine/net/WebSocketUrl.h"
#include "engine/net/tests/NetTestSupport.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using Message = WebSocketClient::Message;

// What a client told its handlers, in order, and on which thread.
struct Recorder {
  std::vector<std::string> events;  // "open", "message", "error", "close"
  std::vector<Message> messages;
  std::vector<std::string> errors;
  int closeCode = 0;
  std::string closeReason;
  int closes = 0;
  bool offMainThread = false;
  // Taken when the Recorder is constructed, so it has to be created on the thread that pumps the
  // events.
  std::thread::id mainThread = std::this_thread::get_id();

  // The lambdas keep a pointer to this Recorder, so it must stay at its address for as long as a
  // handler can still run.
  WebSocketClient::Handlers Handlers() {
    // note is a local, so each handler captures its own copy. It logs the event name before the
    // details are stored and checks the thread on each call.
    auto note = [this](const char* what) {
      events.push_back(what);
      if (std::this_thread::get_id() != mainThread) offMainThread = true;
    };
    return {
        .onOpen = [note] { note("open"); },
        .onMessage =
            [this, note](const Message& m) {
              note("message");
              messages.push_back(m);
            },
        .onError =
            [this, note](const std::string& e) {
              note("error");
              errors.push_back(e);
            },
        .onClose =
            [this, note](int code, const std::string& reason) {
              note("close");
              closeCode = code;
              closeReason = reason;
              ++closes;
            },
    };
  }
};

class WebSocketClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<test::NetPeer>(); }
  static void TearDownTestSuite() {
    // The net thread stops before the peer is destroyed, so no connection is being worked on while
    // its other end goes away.
    NetThread::Stop();
    peer_.reset();
  }
  // Settings are global: the 4096-byte limit of one test would otherwise apply to the clients of
  // later ones.
  void TearDown() override { NetThread::SetSettings({}); }

  // Connects and returns after the first event, which must be "open"; if it is an error, its text
  // is printed. A failed ASSERT leaves only this helper, and the calling test runs on.
  void Open(WebSocketClient& client, Recorder& r) {
    client.SetHandlers(r.Handlers());
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(PumpUntil([&] { return !r.events.empty(); }));
    ASSERT_EQ(r.events, std::vector<std::string>{"open"}) << (r.errors.empty() ? "" : r.errors[0]);
  }
  static std::unique_ptr<test::NetPeer> peer_;
};
std::unique_ptr<test::NetPeer> WebSocketClientTest::peer_;

TEST_F(WebSocketClientTest, ExchangesTextAndBinaryMessagesWithTheWsPeer) {
  WebSocketClient client(peer_->Ws("/echo"));
  Recorder r;
  Open(client, r);
  EXPECT_TRUE(client.IsOpen());

  // Zero bytes and bytes that are not valid UTF-8 show that binary data is carried by length and
  // is not treated as text.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xff, 0, 0x80};
  std::string large(300000, '\0');
  // The cast keeps the low byte of i * 7: i = 37 gives 259, stored as 3. The pattern repeats only
  // every 256 bytes, so lost or shifted parts show up in the comparison.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(client.SendText("h\xc3\xa9llo"));
  ASSERT_TRUE(client.SendBinary(bytes));
  // An empty message is still a message: it must come back as the third of four.
  ASSERT_TRUE(client.SendText(""));
  ASSERT_TRUE(client.SendBinary({reinterpret_cast<const std::uint8_t*>(large.data()), large.size()}));
  // Waits for at least four and then demands exactly four, so a duplicate that has already arrived
  // fails the test.
  ASSERT_TRUE(PumpUntil([&] { return r.messages.size() >= 4; }));

  ASSERT_EQ(r.messages.size(), 4u);
  EXPECT_FALSE(r.messages[0].binary);
  EXPECT_EQ(r.messages[0].Text(), "h\xc3\xa9llo");
  EXPECT_TRUE(r.messages[1].binary);
  EXPECT_EQ(std::vector<std::uint8_t>(r.messages[1].Bytes().begin(), r.messages[1].Bytes().end()), bytes);
  EXPECT_FALSE(r.messages[2].binary);
  EXPECT_EQ(r.messages[2].Text(), "");
  EXPECT_TRUE(r.messages[3].binary);
  EXPECT_TRUE(r.messages[3].data == large);

  // The peer answers the closing handshake with the same code (and no reason).
  ASSERT_TRUE(client.Close(4000, "done"));
  // Close only starts the handshake. Sending is refused from this moment, but the state becomes
  // Closed only once the peer's answer has been handled.
  EXPECT_EQ(client.GetState(), WebSocketClient::State::Closing);
  EXPECT_FALSE(client.SendText("too late"));
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  EXPECT_EQ(r.closeCode, 4000);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(client.GetState(), WebSocketClient::State::Closed);
  EXPECT_FALSE(client.Connect());  // a client connects once
}

// Messages sent in one frame go out as one batch and their buffers are used again: every one
// comes back whole, in order and with its type, also when a short message reuses the buffer
// of a long one.
TEST_F(WebSocketClientTest, ManyMessagesSentInOneFrameComeBackInOrder) {
  WebSocketClient client(peer_->Ws("/echo"));
  Recorder r;
  Open(client, r);

  // Content depends only on round and i, so the expected data can be rebuilt for the comparison.
  // Round 0 gives mixed lengths up to 4995 bytes (i = 135), with i = 136 falling back to 32; round
  // 1 gives 0 to 6 bytes, so short messages follow long ones.
  auto payload = [](int round, int i) {
    const std::size_t size = round == 0 ? static_cast<std::size_t>(i * 37 % 5000) : static_cast<std::size_t>(i % 7);
    std::string data(size, '\0');
    for (std::size_t k = 0; k < size; ++k) data[k] = static_cast<char>('a' + (i + k) % 26);
    return data;
  };
  constexpr int kCount = 300;
  for (int round = 0; round < 2; ++round) {
    // Cleared so that index i again stands for message i in the second round.
    r.messages.clear();
    // Nothing is pumped inside this loop, so all 300 messages are queued within one frame. Every
    // third is binary (0, 3, 6 and so on), which mixes the types within the batch.
    for (int i = 0; i < kCount; ++i) {
      const std::string data = payload(round, i);
      ASSERT_TRUE(i % 3 == 0 ? client.SendBinary({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()})
                             : client.SendText(data));
    }
    ASSERT_TRUE(PumpUntil([&] { return r.messages.size() >= kCount; }));
    ASSERT_EQ(r.messages.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
      ASSERT_EQ(r.messages[i].data, payload(round, i)) << "round " << round << ", message " << i;
      ASSERT_EQ(r.messages[i].binary, i % 3 == 0) << "round " << round << ", message " << i;
    }
  }
  EXPECT_TRUE(r.errors.empty());
}

// A message sent in the same frame as Close still goes out before the closing handshake: the
// peer acts on it (it closes with its own code) before it sees the client's close.
TEST_F(WebSocketClientTest, AMessageSentRightBeforeCloseGoesOutFirst) {
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.SendText("close 4100 scripted"));
  ASSERT_TRUE(client.Close(1000));
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  // The client asked for 1000. Seeing 4100 proves that the peer acted on the text before it
  // handled the client's close.
  EXPECT_EQ(r.closeCode, 4100);
  EXPECT_EQ(r.closeReason, "scripted");
  EXPECT_TRUE(r.errors.empty());
}

TEST_F(WebSocketClientTest, EventsArriveOnTheMainThreadInOrderInTheNextFrame) {
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  client.SetHandlers(r.Handlers());
  ASSERT_TRUE(client.Connect());
  // Waits until the net thread has posted something but does not run it, so the record must still
  // be empty on the next line.
  ASSERT_TRUE(test::WaitForPosted());
  EXPECT_TRUE(r.events.empty());  // handed over, not run before the frame
  ASSERT_TRUE(PumpUntil([&] { return client.IsOpen(); }));

  constexpr int kCount = 500;
  ASSERT_TRUE(client.SendText("burst " + std::to_string(kCount)));
  // "burst 500" is answered with the texts m0 to m499 and then one binary message of 256 bytes,
  // hence kCount + 1.
  ASSERT_TRUE(PumpUntil([&] { return r.messages.size() >= kCount + 1; }));
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(r.messages[i].Text(), "m" + std::to_string(i));
    ASSERT_FALSE(r.messages[i].binary);
  }
  EXPECT_TRUE(r.messages[kCount].binary);
  EXPECT_EQ(r.messages[kCount].data.size(), 256u);
  // Covers each handler call of this test, the open event included.
  EXPECT_FALSE(r.offMainThread);
}

TEST_F(WebSocketClientTest, AServerCloseReportsItsCodeAndReason) {
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.SendText("close 4001 see you"));
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  // A close the server asks for is a normal end, so no "error" comes before it.
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(r.closeCode, 4001);
  EXPECT_EQ(r.closeReason, "see you");
  EXPECT_FALSE(client.SendText("after"));
}

TEST_F(WebSocketClientTest, AServerDroppingMidFrameEndsInOneClose) {
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.SendText("drop"));
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  // Runs whatever is still queued, so that a second close or a late error would show in the
  // record.
  MainThread::Drain();
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "error", "close"}));
  // 1006 is the reserved code for a connection that ended without a close frame; it is reported
  // locally and never sent.
  EXPECT_EQ(r.closeCode, 1006);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.closes, 1);
}

TEST_F(WebSocketClientTest, AMessageOverTheLimitIsAnError) {
  // Set before the client is created, so the connection opens with the limit already in place.
  NetThread::SetSettings({.maxMessageBytes = 4096});
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.SendText("big 4096"));  // at the limit: fine
  ASSERT_TRUE(PumpUntil([&] { return !r.messages.empty(); }));
  // Well over the limit: no second "message" may be reported, only the error and then the close
  // with 1009, the standard code for a message too big.
  ASSERT_TRUE(client.SendText("big 100000"));
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "message", "error", "close"}));
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("exceeds the limit of 4096 bytes"), std::string::npos) << r.errors[0];
  EXPECT_EQ(r.closeCode, 1009);
}

TEST_F(WebSocketClientTest, AnswersThePeersPing) {
  WebSocketClient client(peer_->Ws("/script"));
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.SendText("ping"));
  ASSERT_TRUE(PumpUntil([&] { return !r.messages.empty(); }));
  // The client's handlers have no event for pings. The evidence is the peer's own report: it sends
  // back, as text, the payload of the pong it received.
  EXPECT_EQ(r.messages[0].Text(), "pong:p");
}

TEST_F(WebSocketClientTest, FailedConnectionsReportOneErrorAndOneClose) {
  // Lives for the whole test, so the port keeps refusing while the cases run.
  const test::RefusingPort refused;
  // errorHas is a part of the expected error text. Only the /hang case has a short limit, 300 ms,
  // because it must run out; the others get 5000 ms so that their own failure comes first.
  struct Case {
    const char* name;
    std::string url;
    std::chrono::milliseconds timeout;
    const char* errorHas;
  } cases[] = {
      {"refused", "ws://127.0.0.1:" + std::to_string(refused.port()) + "/", 5000ms, "refused"},
      {"handshake time-out", peer_->Ws("/hang"), 300ms, "timed out after 300 ms"},
      {"not a WebSocket address", "http://127.0.0.1/", 5000ms, "not a ws:// or wss:// address"},
      {"no such path", peer_->Ws("/nothing-here"), 5000ms, "handshake"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebSocketClient client(c.url, {.connectTimeout = c.timeout});
    Recorder r;
    client.SetHandlers(r.Handlers());
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
    MainThread::Drain();
    EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find(c.errorHas), std::string::npos) << r.errors[0];
    EXPECT_EQ(r.closeCode, 1006);
  }
}

TEST_F(WebSocketClientTest, CloseWhileConnectingOnlyCloses) {
  WebSocketClient client(peer_->Ws("/hang"));
  Recorder r;
  client.SetHandlers(r.Handlers());
  ASSERT_TRUE(client.Connect());
  // The refused call must change nothing, because the plain Close below still has to work.
  // Elsewhere in these tests 1000 and 4000 are accepted.
  EXPECT_FALSE(client.Close(1001));  // not a code a client may send
  ASSERT_TRUE(client.Close());
  ASSERT_TRUE(PumpUntil([&] { return r.closes > 0; }));
  // Giving up during the handshake is the caller's choice, so there is no "error". The code is
  // 1006 because no closing handshake took place.
  EXPECT_EQ(r.events, std::vector<std::string>{"close"});
  EXPECT_EQ(r.closeCode, 1006);
}

TEST_F(WebSocketClientTest, ADestroyedClientDeliversNothing) {
  // Declared outside the block so that it outlives the client and could still record a stray
  // event.
  Recorder r;
  {
    auto client = std::make_unique<WebSocketClient>(peer_->Ws("/script"));
    Open(*client, r);
    ASSERT_TRUE(client->SendText("burst 200"));
    // Wait until part of the burst is handed over, then let go with events pending.
    ASSERT_TRUE(test::WaitForPosted());
  }
  // Runs what was posted before the client was destroyed. Those events must find it gone and call
  // no handler.
  MainThread::Drain();
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.closes, 0);
}

TEST(WebSocketUrlTest, ReadsWsAndWssAddresses) {
  // Fields after ok have defaults, so a row that must fail needs only its address and false.
  struct Case {
    const char* url;
    bool ok;
    bool secure = false;
    const char* host = "";
    std::uint16_t port = 0;
    const char* target = "";
    const char* hostHeader = "";
  } cases[] = {
      {"ws://example.com", true, false, "example.com", 80, "/", "example.com"},
      {"WSS://example.com/s?x=1#frag", true, true, "example.com", 443, "/s?x=1", "example.com"},
      {"ws://10.0.0.1:3010/s", true, false, "10.0.0.1", 3010, "/s", "10.0.0.1:3010"},
      {"wss://h:443?q", true, true, "h", 443, "/?q", "h"},
      {"ws://[::1]:8080/a/b", true, false, "::1", 8080, "/a/b", "[::1]:8080"},
      {"http://example.com/", false},
      {"ws://", false},
      {"ws://:80/", false},
      {"ws://host:0/", false},
      {"ws://host:65536/", false},
      {"ws://host:12ab/", false},
      {"ws://user@host/", false},
      {"ws://[::1/", false},
      {"ws://host/a b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    auto url = ParseWebSocketUrl(c.url, &error);
    // An ASSERT, because the checks below dereference url and need it to hold a value.
    ASSERT_EQ(url.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(url->secure, c.secure);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
    EXPECT_EQ(url->HostHeader(), c.hostHeader);
  }
}

}  // namespace
}  // namespace engine
