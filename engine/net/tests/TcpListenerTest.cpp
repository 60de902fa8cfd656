// The TCP listener on loopback, with the engine's own TCP client as the other end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/net/TcpClient.h"
#include "engine/net/TcpListener.h"
#include "engine/net/tests/NetTestSupport.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// The listeners and clients are locals of each test, so they are destroyed before TearDown stops
// the net thread.
class TcpListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { NetThread::Stop(); }

  static std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }
};

TEST_F(TcpListenerTest, AcceptedConnectionsSendReceiveAndClose) {
  TcpListener listener;
  std::vector<std::unique_ptr<TcpClient>> served;
  std::vector<std::string> serverSaw;
  listener.SetHandlers({.onAccepted = [&](TcpAccepted accepted) {
    EXPECT_EQ(accepted.RemoteAddress(), "127.0.0.1");
    // The peer lives behind a unique_ptr because its handlers capture the raw pointer p. When the
    // second client makes the vector grow, only the unique_ptrs move and p stays valid.
    auto& peer = served.emplace_back(std::make_unique<TcpClient>());
    TcpClient* p = peer.get();
    // Handlers go in before Adopt, so the connected event has somewhere to be recorded.
    p->SetHandlers({.onConnected = [&serverSaw] { serverSaw.push_back("open"); },
                    .onData = [p, &serverSaw](std::span<const std::uint8_t> bytes) {
                      serverSaw.push_back(Text(bytes));
                      p->Send("echo:" + Text(bytes));
                    },
                    .onClosed = [&serverSaw](TcpClient::CloseKind kind, const std::string&) {
                      serverSaw.push_back(kind == TcpClient::CloseKind::Peer ? "peer closed" : "closed");
                    }});
    EXPECT_TRUE(p->Adopt(std::move(accepted)));
    // Adopt takes the connection out of the TcpAccepted, which must be left empty; from here on
    // the TcpClient owns it.
    EXPECT_FALSE(accepted.valid());
  }});
  // Port 0 lets the system pick a free port, so runs do not collide; LocalPort tells which one it
  // was.
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0)) << listener.LastError();
  ASSERT_TRUE(listener.IsListening());
  const std::uint16_t port = listener.LocalPort();
  ASSERT_NE(port, 0);
  EXPECT_FALSE(listener.Listen("127.0.0.1", 0));  // once at a time
  EXPECT_EQ(listener.LastError(), "already listening");

  std::string got;
  TcpClient client;
  client.SetHandlers({.onConnected = [&] { client.Send("hello"); },
                      .onData = [&](std::span<const std::uint8_t> bytes) { got += Text(bytes); }});
  client.Connect("127.0.0.1", port, test::kEventDeadline);
  // TCP is a byte stream and may deliver the answer in pieces, so got is appended to and compared
  // as a whole.
  ASSERT_TRUE(test::PumpUntil([&] { return got == "echo:hello"; }));
  ASSERT_EQ(served.size(), 1u);
  EXPECT_TRUE(served[0]->IsConnected());
  EXPECT_EQ(served[0]->RemoteAddress(), "127.0.0.1");

  // A second client is accepted as well; the policy is the user's.
  TcpClient second;
  second.Connect("127.0.0.1", port, test::kEventDeadline);
  // The size test comes first, so served[1] is not read before it exists.
  ASSERT_TRUE(test::PumpUntil([&] { return served.size() == 2 && served[1]->IsConnected(); }));

  client.Close();
  // back() is valid here, because the echo above required the server side to have recorded at
  // least the "hello" data.
  ASSERT_TRUE(test::PumpUntil([&] { return serverSaw.back() == "peer closed"; }));
  EXPECT_EQ(serverSaw.front(), "open");

  // Closed: nothing more is accepted.
  listener.Close();
  EXPECT_FALSE(listener.IsListening());
  bool failed = false;
  TcpClient late;
  late.SetHandlers({.onConnectFailed = [&](const std::string&) { failed = true; }});
  late.Connect("127.0.0.1", port, test::kEventDeadline);
  ASSERT_TRUE(test::PumpUntil([&] { return failed; }));
  // Still two: the late client was not accepted before its connect failed.
  EXPECT_EQ(served.size(), 2u);
}

TEST_F(TcpListenerTest, BadAddressAndTakenPortFail) {
  TcpListener bad;
  EXPECT_FALSE(bad.Listen("not-an-address", 0));
  EXPECT_NE(bad.LastError().find("not an address"), std::string::npos);

  TcpListener first, second;
  ASSERT_TRUE(first.Listen("127.0.0.1", 0));
  // first stays alive and keeps its port, so second is refused the same address and port and must
  // report no local port.
  EXPECT_FALSE(second.Listen("127.0.0.1", first.LocalPort()));
  EXPECT_NE(second.LastError().find("cannot listen"), std::string::npos);
  EXPECT_EQ(second.LocalPort(), 0);
}

TEST_F(TcpListenerTest, AConnectionNobodyAdoptsIsClosed) {
  TcpListener listener;
  int accepted = 0;
  // The TcpAccepted is taken by value and dies when the handler returns. Nobody moved it into a
  // client, so its end closes the connection, which the far side sees as onClosed. The counter
  // proves that the connection reached the handler first.
  listener.SetHandlers({.onAccepted = [&](TcpAccepted) { ++accepted; }});  // dropped at once
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
  bool closed = false;
  TcpClient client;
  client.SetHandlers({.onClosed = [&](TcpClient::CloseKind, const std::string&) { closed = true; }});
  client.Connect("127.0.0.1", listener.LocalPort(), test::kEventDeadline);
  ASSERT_TRUE(test::PumpUntil([&] { return closed; }));
  EXPECT_EQ(accepted, 1);
}

}  // namespace
}  // namespace engine
