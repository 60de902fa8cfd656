#include "betting_b/common/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"

namespace betting_b {
namespace {

using engine::test::RunFrames;
constexpr double kFrame = 0.125;  // exact in binary, so frame clocks compare exactly

// A game of its own, so that its class-wide state starts as at process start.
struct FreshGame {
  static constexpr GameProfile profile{"test.fresh", TimerFailures::Contained, false, false};
};

template <class Game>
class TimerFixture : public ::testing::Test {
 protected:
  using T = Timer<Game>;
  void SetUp() override {
    engine::test::ResetEngine();
    T::state().cur_time = 0;  // the engine clock starts again in every test
    component = engine::GameObject::Create("timer")->AddComponent<T>();
  }
  void TearDown() override { engine::World::DestroyAll(); }
  TimerComponent* component = nullptr;
  std::vector<std::string> fired;
  engine::test::LogCapture log;
};

using GreedyTimerTest = TimerFixture<GreedyGame>;
using G = Timer<GreedyGame>;

TEST(TimerHandles, StartAtTwoAndAreSharedByTimeoutsAndIntervals) {
  engine::test::ResetEngine();
  using F = Timer<FreshGame>;
  EXPECT_EQ(F::seq_id(), 1);
  auto* go = engine::GameObject::Create("timer");
  go->AddComponent<F>();
  EXPECT_EQ(F::setTimeout([](double) {}, 10), 2);
  EXPECT_EQ(F::setInterval([](double) {}, 10), 3);
  EXPECT_EQ(F::delay([](double) {}, 10), 4);
  F::clearAll();
  engine::World::DestroyImmediate(go);
  engine::GameObject::Create("again")->AddComponent<F>();
  EXPECT_EQ(F::setTimeout([](double) {}, 10), 5);  // never reused, not reset by a new instance
  engine::World::DestroyAll();
}

TEST_F(GreedyTimerTest, DueTimeoutsFireInInsertionOrderWithTheirElapsedTime) {
  std::vector<double> elapsed;
  G::setTimeout([&](double e) { fired.push_back("long"); elapsed.push_back(e); }, 300);
  G::setTimeout([&](double e) { fired.push_back("short"); elapsed.push_back(e); }, 100);
  G::setTimeout([&](double) { fired.push_back("later"); }, 1000);
  engine::test::RunLongFrame(0.5);  // both first timeouts are due in the same frame
  EXPECT_EQ(fired, (std::vector<std::string>{"long", "short"}));
  EXPECT_EQ(elapsed, (std::vector<double>{0.5, 0.5}));
  RunFrames(1, 0.25);
  EXPECT_EQ(fired.size(), 2u);
  RunFrames(1, 0.25);
  EXPECT_EQ(fired.back(), "later");
}

TEST_F(GreedyTimerTest, ZeroDelayFromATimeoutRunsInTheSameFrameOnlyThere) {
  G::setTimeout([&](double) {
    fired.push_back("timeout");
    G::delay([&](double) { fired.push_back("from timeout"); }, 0);
  }, 0);
  auto interval = G::setInterval([&](double) {
    fired.push_back("interval");
    G::delay([&](double) { fired.push_back("from interval"); }, 0);
  }, 0);
  G::delay([&](double) { fired.push_back("outside"); }, 0);
  RunFrames(1, kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{"timeout", "outside", "from timeout", "interval"}));
  G::clearInterval(interval);
  fired.clear();
  RunFrames(1, kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{"from interval"}));
}

TEST_F(GreedyTimerTest, AnIntervalFiresAtMostOncePerFrameAndCountsFromItsFiring) {
  int fast = 0, slow = 0;
  G::setInterval([&](double) { ++fast; }, 1);
  G::setInterval([&](double) { ++slow; }, 200);  // due every second frame of 0.125 s
  RunFrames(5, kFrame);
  EXPECT_EQ(fast, 5);
  EXPECT_EQ(slow, 2);  // at 0.25 and 0.5: the period counts from the frame it fired in
}

TEST_F(GreedyTimerTest, ClearingMarksAndClearAllEndsTheFrame) {
  auto a = G::setTimeout([&](double) { fired.push_back("a"); }, 0);
  auto i = G::setInterval([&](double) { fired.push_back("i"); }, 0);
  G::clearTimeout(0);
  G::clearTimeout(i);  // an interval's handle stops the interval
  G::clearInterval(a);  // and the other way round
  G::clearTimeout(12345);
  RunFrames(2, kFrame);
  EXPECT_TRUE(fired.empty());

  G::setTimeout([&](double) {
    fired.push_back("clears");
    G::clearAll();
  }, 0);
  G::setTimeout([&](double) { fired.push_back("after"); }, 0);
  G::setInterval([&](double) { fired.push_back("interval"); }, 0);
  RunFrames(3, kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{"clears"}));
  EXPECT_TRUE(component->time_list.empty());
  EXPECT_TRUE(component->interval_list.empty());
}

TEST_F(GreedyTimerTest, ATimeoutSetBeforeTheFirstUpdateCountsFromZero) {
  G::setTimeout([&](double e) { fired.push_back(std::to_string(e)); }, 250);
  RunFrames(1, kFrame);
  EXPECT_TRUE(fired.empty());
  RunFrames(1, kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{std::to_string(0.25)}));
}

TEST_F(GreedyTimerTest, NowIsTheWallClockInUnixMilliseconds) {
  using namespace std::chrono;
  auto at = system_clock::time_point(milliseconds(1'700'000'000'123));
  engine::Time::SetUtcClock([&] { return at; });
  EXPECT_EQ(G::now(), 1'700'000'000'123);
  at += seconds(1);
  EXPECT_EQ(G::now(), 1'700'000'001'123);
  engine::Time::SetUtcClock({});
}

TEST_F(GreedyTimerTest, RoutinesRunOnTheLiveComponentAndGoneComponentsIgnoreClearing) {
  int steps = 0;
  G::startCoroutine([](int& n) -> engine::Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  }(steps));
  RunFrames(3, kFrame);
  EXPECT_GE(steps, 2);  // started, then resumed frame by frame

  int ran = 0;
  G::setTimeout([&](double) { ++ran; }, 0);
  engine::World::DestroyImmediate(component->gameObject());
  EXPECT_EQ(G::ins(), nullptr);
  G::clearAll();
  G::clearTimeout(1);
  int before = steps;
  RunFrames(2, kFrame);
  EXPECT_EQ(steps, before);  // the routine stopped with its component
  EXPECT_EQ(ran, 0);
  G::setTimeout([](double) {}, 0);
  EXPECT_TRUE(log.Contains("timer is null"));
}

TEST(TimerRegistry, EveryGameTimerCanBePlacedByName) {
  for (const char* name : {"qel.greedy.utils.timer", "lu.casino.greedy.utils.timer", "timer",
                           "qel.phoenix.utils.timer"}) {
    EXPECT_NE(engine::ComponentRegistry::Find(name), nullptr) << name;
  }
}

// A failing callback: contained per callback in the greedy, carnival and horse copies, not
// contained in the phoenix copy, where what is still due waits for the next frame.
template <class Game>
class TimerFailureTest : public TimerFixture<Game> {};
using FailureGames = ::testing::Types<GreedyGame, CarnivalGame, HorseGame, PhoenixGame>;
TYPED_TEST_SUITE(TimerFailureTest, FailureGames);

TYPED_TEST(TimerFailureTest, AFailingCallbackIsContainedAsTheGameSays) {
  using T = Timer<TypeParam>;
  const bool contained = TypeParam::profile.timerFailures == TimerFailures::Contained;
  auto& fired = this->fired;
  T::setTimeout([](double) { throw std::runtime_error("timeout broke"); }, 0);
  T::setTimeout([&](double) { fired.push_back("timeout"); }, 0);
  T::setInterval([](double) { throw std::runtime_error("interval broke"); }, 0);
  T::setInterval([&](double) { fired.push_back("interval"); }, 0);
  RunFrames(1, kFrame);
  if (contained) {
    EXPECT_EQ(fired, (std::vector<std::string>{"timeout", "interval"}));
    EXPECT_TRUE(this->log.Contains("timeout broke"));
    EXPECT_FALSE(this->log.Contains("interval broke"));
  } else {
    EXPECT_TRUE(fired.empty());
    RunFrames(1, kFrame);  // the rest runs next frame, where the failing interval stops it again
    EXPECT_EQ(fired, (std::vector<std::string>{"timeout"}));
  }
}

}  // namespace
}  // namespace betting_b
