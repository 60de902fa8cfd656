/*
 * Checks that the Quit hook shuts the network module down under load and that it can be used again
 * afterwards. A TCP connection, a WebSocket, a waiting request and a download are all open when
 * the hook runs, and their handlers feed one counter that `quitting` switches over.
 */
#include "engine/net/NetThread.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/RuntimeHooks.h"
#include "engine/net/HttpClient.h"
#include "engine/net/TcpClient.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/tests/NetTestSupport.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;

TEST(NetThreadTest, QuitWithConnectionsOpenJoinsTheThreadsAndTheNextUseStartsAgain) {
  test::NetPeer peer;
  int events = 0;
  int afterQuit = 0;
  bool quitting = false;
  auto count = [&] { quitting ? ++afterQuit : ++events; };

  TcpClient tcp;
  tcp.SetHandlers({.onConnected = count, .onConnectFailed = [&](auto&) { count(); },
                   .onData = [&](auto) { count(); }, .onClosed = [&](auto, auto&) { count(); }});
  ASSERT_TRUE(tcp.Connect("127.0.0.1", peer.tcpPort(), test::kEventDeadline));
  WebSocketClient ws(peer.Ws("/echo"));
  ws.SetHandlers({.onOpen = count, .onMessage = [&](auto&) { count(); },
                  .onError = [&](auto&) { count(); }, .onClose = [&](int, auto&) { count(); }});
  ASSERT_TRUE(ws.Connect());
  ASSERT_TRUE(PumpUntil([&] { return tcp.IsConnected() && ws.IsOpen(); }));
  // The server never answers this path, so both requests are certain to be in progress at quit.
  HttpHandle hanging = HttpClient::Send(HttpRequest::Get(peer.Http("/hang")), [&](auto&) { count(); });
  auto download = HttpRequest::Download(peer.Http("/hang"), testing::TempDir() + "quit.bin");
  HttpClient::Send(std::move(download), [&](auto&) { count(); });
  ASSERT_TRUE(tcp.Send(std::string_view("pending")));
  ASSERT_TRUE(ws.SendText("pending"));
  EXPECT_TRUE(NetThread::IsRunning());

  // Set before the hook, so that an event delivered while it runs is counted as well.
  quitting = true;
  RuntimeHooks::Run(RuntimeHooks::Phase::Quit);
  EXPECT_FALSE(NetThread::IsRunning());
  // Runs what may still be queued: an event posted before the quit must not reach its handler now.
  MainThread::Drain();
  EXPECT_EQ(afterQuit, 0);
  // The clients report Closed although no close event was delivered to them.
  EXPECT_EQ(tcp.GetState(), TcpClient::State::Closed);
  EXPECT_EQ(ws.GetState(), WebSocketClient::State::Closed);
  EXPECT_FALSE(tcp.Send(std::string_view("after quit")));
  EXPECT_FALSE(ws.SendText("after quit"));
  EXPECT_FALSE(std::filesystem::exists(testing::TempDir() + "quit.bin.part"));
  // The request ended with the network thread; cancelling through the old handle has to remain
  // possible.
  hanging.Cancel();

  // The module may start again in the same process.
  quitting = false;
  // Connecting is enough to start the thread again. The echo proves that data flows both ways, not
  // just that the thread exists.
  WebSocketClient again(peer.Ws("/echo"));
  std::string echo;
  again.SetHandlers({.onOpen = [&] { again.SendText("back"); },
                     .onMessage = [&](const WebSocketClient::Message& m) { echo = m.data; }});
  ASSERT_TRUE(again.Connect());
  ASSERT_TRUE(PumpUntil([&] { return echo == "back"; }));
  EXPECT_TRUE(NetThread::IsRunning());
  NetThread::Stop();
}

}  // namespace
}  // namespace engine
