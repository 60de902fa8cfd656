/*
 * Exercises TcpClient against the shared loopback server and against listeners that refuse, stall
 * or never read. A Recorder supplies the handlers and keeps what they were told; tests pump the
 * main thread until the record shows what they wait for, then compare order, close kind and error
 * text. With main-thread delivery the record changes only while a test pumps. The last test covers
 * delivery on the network thread, where a mutex guards the shared data.
 */
#include "engine/net/TcpClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/NetThread.h"
#include "engine/net/tests/NetTestSupport.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;

// What a client told its handlers, in order.
struct Recorder {
  // Holds connection events only; received bytes go to `data`, because the number of reads they
  // arrive in is not fixed.
  std::vector<std::string> events;
  std::string data;
  TcpClient::CloseKind closeKind = TcpClient::CloseKind::Local;
  std::string error;
  // Counts the events that end an attempt or a connection. One Connect must produce exactly one,
  // so tests wait for this to leave zero and some check that it stays at 1.
  int finals = 0;

  // The handlers capture `this`, so the recorder must stay in place and alive while the client can
  // still deliver events.
  TcpClient::Handlers Handlers() {
    return {
        .onConnected = [this] { events.push_back("connected"); },
        .onConnectFailed =
            [this](const std::string& e) {
              events.push_back("failed");
              error = e;
              ++finals;
            },
        .onData = [this](std::span<const std::uint8_t> b) { data.append(b.begin(), b.end()); },
        .onClosed =
            [this](TcpClient::CloseKind kind, const std::string& e) {
              events.push_back("closed");
              closeKind = kind;
              error = e;
              ++finals;
            },
    };
  }
};

class TcpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<test::NetPeer>(); }
  static void TearDownTestSuite() {
    NetThread::Stop();
    peer_.reset();
  }
  // A failed ASSERT here leaves this helper, not the test that called it. The wait ends at the
  // first event of either kind, so a refused connection shows its error at once instead of running
  // into the deadline.
  void Open(TcpClient& client, Recorder& r) {
    client.SetHandlers(r.Handlers());
    ASSERT_TRUE(client.Connect("127.0.0.1", peer_->tcpPort(), test::kEventDeadline));
    ASSERT_TRUE(PumpUntil([&] { return !r.events.empty(); }));
    ASSERT_EQ(r.events, std::vector<std::string>{"connected"}) << r.error;
  }
  static std::unique_ptr<test::NetPeer> peer_;
};
std::unique_ptr<test::NetPeer> TcpClientTest::peer_;

TEST_F(TcpClientTest, StreamsBytesBothWaysAndReportsAnOrderlyPeerClose) {
  TcpClient client;
  Recorder r;
  Open(client, r);
  EXPECT_EQ(client.GetState(), TcpClient::State::Open);
  EXPECT_EQ(client.RemoteAddress(), "127.0.0.1");

  std::string sent;
  // The numbered pieces take 1890 bytes, so lost or reordered data shows in the comparison; the
  // filler brings the total to 301890.
  for (int i = 0; i < 200; ++i) sent += "frame " + std::to_string(i) + ";";
  sent += std::string(300000, 'x');  // several reads' worth
  // The cut falls inside "frame 12;", two characters in. TCP keeps no message boundaries, so the
  // two sends must arrive as one unbroken stream.
  ASSERT_TRUE(client.Send(sent.substr(0, 100)));
  ASSERT_TRUE(client.Send(sent.substr(100)));
  // Waiting for at least the expected size lets surplus bytes through to the comparison, which
  // then fails with the data at hand.
  ASSERT_TRUE(PumpUntil([&] { return r.data.size() >= sent.size(); }));
  EXPECT_EQ(r.data, sent);

  r.data.clear();
  // The server replies "bye" to this and closes. The client must hand over those last bytes as
  // well as report the close as the peer's.
  ASSERT_TRUE(client.Send(std::string_view("#END")));
  ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
  EXPECT_EQ(r.data, "bye");
  EXPECT_EQ(r.events, (std::vector<std::string>{"connected", "closed"}));
  EXPECT_EQ(r.closeKind, TcpClient::CloseKind::Peer);
  EXPECT_EQ(client.GetState(), TcpClient::State::Closed);
  EXPECT_FALSE(client.Send(std::string_view("late")));
}

TEST_F(TcpClientTest, AResetIsAnErrorClose) {
  TcpClient client;
  Recorder r;
  Open(client, r);
  ASSERT_TRUE(client.Send(std::string_view("#RESET")));
  ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
  // A reset is kept apart from an orderly close: the kind is Error, not Peer, and there is a text
  // to go with it.
  EXPECT_EQ(r.closeKind, TcpClient::CloseKind::Error);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.finals, 1);
}

TEST_F(TcpClientTest, LocalCloseIsReportedOnceAndTheClientCanConnectAgain) {
  TcpClient client;
  Recorder r;
  Open(client, r);
  client.Close();
  // Close changes the state at once, but the closed event arrives through the main-thread queue.
  // Until it has run, both Send and Connect refuse.
  EXPECT_EQ(client.GetState(), TcpClient::State::Closing);
  EXPECT_FALSE(client.Send(std::string_view("after close")));
  EXPECT_FALSE(client.Connect("127.0.0.1", peer_->tcpPort(), 5s));  // not closed yet
  ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
  EXPECT_EQ(r.closeKind, TcpClient::CloseKind::Local);
  // Gives a second closed event the chance to show itself before the count is checked.
  MainThread::Drain();
  EXPECT_EQ(r.finals, 1);

  // A fresh recorder replaces the handlers, so nothing from the first connection can satisfy the
  // checks on the second.
  Recorder again;
  Open(client, again);
  ASSERT_TRUE(client.Send(std::string_view("ping")));
  ASSERT_TRUE(PumpUntil([&] { return again.data == "ping"; }));
}

TEST_F(TcpClientTest, FailedAttemptsEndInOneConnectFailed) {
  test::StalledListener stalled;
  const test::RefusingPort refused;
  struct Case {
    const char* name;
    std::uint16_t port;
    std::chrono::milliseconds timeout;
    bool closeAtOnce;
    const char* errorHas;
  } cases[] = {
      {"refused", refused.port(), 5000ms, false, "refused"},
      {"time-out", stalled.port(), 300ms, false, "timed out after 300 ms"},
      {"closed while connecting", stalled.port(), 5000ms, true, "closed before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcpClient client;
    Recorder r;
    client.SetHandlers(r.Handlers());
    ASSERT_TRUE(client.Connect("127.0.0.1", c.port, c.timeout));
    if (c.closeAtOnce) client.Close();
    ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
    EXPECT_EQ(r.events, std::vector<std::string>{"failed"});
    EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    EXPECT_EQ(client.GetState(), TcpClient::State::Closed);
  }
}

// A label longer than 63 characters never leaves the machine: the resolver refuses it.
TEST_F(TcpClientTest, ANameThatDoesNotResolveEndsInItsOwnEventWhenOneIsSet) {
  // (Appended in place: GCC 12 at -O2 warns, wrongly, about the copy that operator+ makes.)
  std::string unresolvable(70, 'a');
  unresolvable += ".invalid";
  // Without onResolveFailed the failure falls back to onConnectFailed. With it set, that handler
  // is called instead of the general one, not in addition.
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    TcpClient client;
    Recorder r;
    auto handlers = r.Handlers();
    if (own) {
      handlers.onResolveFailed = [&r](const std::string& e) {
        r.events.push_back("unresolved");
        r.error = e;
        ++r.finals;
      };
    }
    client.SetHandlers(handlers);
    ASSERT_TRUE(client.Connect(unresolvable, 80, 5000ms));
    ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
    EXPECT_EQ(r.events, std::vector<std::string>{own ? "unresolved" : "failed"});
    EXPECT_NE(r.error.find("cannot resolve"), std::string::npos) << r.error;
  }
}

TEST_F(TcpClientTest, TheSocketIsSetUpAsTheOptionsSay) {
  struct Case {
    const char* name;
    TcpClient::Options options;
  } cases[] = {
      {"defaults", {}},
      {"asked", {.noDelay = false, .receiveBufferBytes = 20000, .sendBufferBytes = 30000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcpClient client;
    // Options are given before Connect, which is when the socket they describe is set up.
    client.SetOptions(c.options);
    Recorder r;
    Open(client, r);
    const auto socket = trevik::test::OptionsOfSocketConnectedTo(peer_->tcpPort());
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->noDelay, c.options.noDelay);
    // Sizes that were not asked for are left to the system, so there is nothing fixed to compare
    // them with.
    if (c.options.receiveBufferBytes > 0) {
      // Linux doubles a requested buffer size for its own bookkeeping, so a plain comparison with
      // 20000 would not do.
      EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->receiveBuffer, c.options.receiveBufferBytes)) << socket->receiveBuffer;
      EXPECT_TRUE(trevik::test::IsBufferAsAsked(socket->sendBuffer, c.options.sendBufferBytes)) << socket->sendBuffer;
    }
  }
}

TEST_F(TcpClientTest, TheReceiveTimeOutCountsFromTheLastBytesReceived) {
  TcpClient client;
  client.SetOptions({.receiveTimeout = 300ms});
  Recorder r;
  Open(client, r);
  // Echoes keep coming for three time-outs' worth: the connection stays.
  const auto until = std::chrono::steady_clock::now() + 900ms;
  std::string sent;
  // Each round waits for its echo before sending again, so bytes keep arriving far more often than
  // every 300 ms. A time-out counted from the connect would end the connection about a third of
  // the way through.
  while (std::chrono::steady_clock::now() < until) {
    sent += "x";
    ASSERT_TRUE(client.Send(std::string_view("x")));
    ASSERT_TRUE(PumpUntil([&] { return r.data.size() == sent.size(); }));
  }
  EXPECT_EQ(r.finals, 0);
  // Then silence ends it.
  ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
  EXPECT_EQ(r.closeKind, TcpClient::CloseKind::Error);
  EXPECT_EQ(r.error, "nothing received for 300 ms");
}

TEST_F(TcpClientTest, AWriteThatDoesNotFinishInTimeEndsTheConnection) {
  trevik::test::SilentPeer silent;  // reads nothing
  TcpClient client;
  // The small send buffer and the silent peer leave little room for the data, so the 8 MiB below
  // cannot all be taken and the write stays unfinished.
  client.SetOptions({.sendBufferBytes = 8192, .writeTimeout = 200ms});
  Recorder r;
  client.SetHandlers(r.Handlers());
  ASSERT_TRUE(client.Connect("127.0.0.1", silent.port(), test::kEventDeadline));
  ASSERT_TRUE(silent.Accept());
  ASSERT_TRUE(PumpUntil([&] { return !r.events.empty(); }));
  // Send returns true because it queues the data; the failure comes later, as a closed event.
  ASSERT_TRUE(client.Send(std::string(8 << 20, 'w')));
  ASSERT_TRUE(PumpUntil([&] { return r.finals > 0; }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"connected", "closed"}));
  EXPECT_EQ(r.closeKind, TcpClient::CloseKind::Error);
  EXPECT_EQ(r.error, "a write did not finish within 200 ms");
}

TEST_F(TcpClientTest, EventsWaitForTheNextFrameUnlessAskedOnTheNetworkThread) {
  {
    TcpClient client;
    Recorder r;
    client.SetHandlers(r.Handlers());
    ASSERT_TRUE(client.Connect("127.0.0.1", peer_->tcpPort(), test::kEventDeadline));
    // Sees that work is queued without running it, which is what lets the next check show that the
    // handler has not been called yet.
    ASSERT_TRUE(test::WaitForPosted());
    EXPECT_TRUE(r.events.empty());  // posted, not yet run
    MainThread::Drain();
    EXPECT_EQ(r.events, std::vector<std::string>{"connected"});
  }

  std::mutex m;
  std::condition_variable cv;
  std::string received;
  bool onNetworkThread = false;
  // Declared after the mutex and the data its handlers use, so it is destroyed before them. The
  // lock taken below is released earlier still, so a handler waiting for it can finish.
  TcpClient client(Delivery::NetworkThread);
  client.SetHandlers({
      .onConnected = [&] { client.Send(std::string_view("direct")); },
      .onData =
          [&](std::span<const std::uint8_t> b) {
            std::lock_guard lock(m);
            onNetworkThread = NetThread::IsNetworkThread();
            // The echo may come in several pieces, so they are joined and the wait below compares
            // the whole text.
            received.append(b.begin(), b.end());
            cv.notify_all();
          },
  });
  // Clears what the first client may have left behind, so that the final count of zero speaks for
  // this client alone.
  MainThread::Drain();
  ASSERT_TRUE(client.Connect("127.0.0.1", peer_->tcpPort(), test::kEventDeadline));
  std::unique_lock lock(m);
  // The wait releases the mutex while it sleeps, so the handler can take it; the flag is then read
  // under the same lock.
  ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return received == "direct"; }));
  EXPECT_TRUE(onNetworkThread);
  EXPECT_EQ(MainThread::Pending(), 0u);
}

}  // namespace
}  // namespace engine
