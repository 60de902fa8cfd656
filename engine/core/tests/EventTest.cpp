/*
 * Checks what an Event does when its handlers change while it raises: one removes itself or
 * another, one throws, and several threads connect and disconnect at once. The tests hold each
 * Connection in a local, because a handler stays registered only while its Connection lives.
 * Captured locals record which handlers ran.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/TestSupport.h"

using namespace engine;

namespace {

TEST(EventTest, AHandlerMayRemoveItselfDuringARaise) {
  Event<int> e;
  std::vector<int> calls;
  // Declared before Connect so that the handler can capture it by reference and disconnect through
  // it.
  Connection self;
  self = e.Connect([&](int v) {
    calls.push_back(v);
    self.Disconnect();
  });
  Connection other = e.Connect([&](int v) { calls.push_back(v * 10); });
  e.Raise(1);
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 10, 20}));
}

TEST(EventTest, AHandlerDisconnectedEarlierInTheSameRaiseIsNotCalled) {
  Event<> e;
  int second = 0;
  Connection b;
  Connection a = e.Connect([&] { b.Disconnect(); });
  b = e.Connect([&] { ++second; });
  e.Raise();
  EXPECT_EQ(second, 0);
}

TEST(EventTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  test::LogCapture log;
  MainThread::SetMainThread(std::this_thread::get_id());
  Event<const std::string&> e;
  int ran = 0;
  Connection a = e.Connect([](const std::string&) { throw std::runtime_error("handler failed"); });
  Connection b = e.Connect([&](const std::string&) { ++ran; });
  e.Raise("x");
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains("handler failed"));
}

TEST(EventTest, DroppingTheConnectionDisconnectsAndOutlivingTheEventIsHarmless) {
  int calls = 0;
  Connection survivor;
  {
    Event<> e;
    {
      Connection c = e.Connect([&] { ++calls; });
      e.Raise();
    }
    e.Raise();
    EXPECT_EQ(calls, 1);
    survivor = e.Connect([&] { ++calls; });
  }
  EXPECT_FALSE(survivor.Connected());
  survivor.Disconnect();  // the event is gone: nothing happens
}

TEST(EventTest, ConnectAndDisconnectFromManyThreadsWhileRaising) {
  Event<> e;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        // c dies at the end of each pass, so every connect is paired with a disconnect and the
        // final count must be 0.
        Connection c = e.Connect([&] { calls.fetch_add(1); });
      }
    });
  }
  std::thread raiser([&] {
    while (!stop) e.Raise();
  });
  for (auto& t : threads) t.join();
  // Set only after the joins, so raising goes on until the last handler is gone.
  stop = true;
  raiser.join();
  EXPECT_EQ(e.HandlerCount(), 0u);
}

}  // namespace
