/*
 * Drives the timers frame by frame and checks their handles, due times, order, cancelling and
 * errors. Registrations go into lists shared by the whole process, and every timer component runs
 * a pass over them in a frame: first the one-shots, then the repeating timers. The first component
 * is the instance, which also runs routines. setTimeout and setInterval take milliseconds. Because
 * lists and instance outlive a test, the fixture creates one timer at the start and clears both at
 * the end.
 */
#include "ludo/toolkit/timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::test::RunFrames;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Logger::_option = {true, true, "LogTrevikLudo"};
    // Created before a test adds further timers, so this component is the instance the tests refer
    // to as main.
    main = engine::GameObject::Create("timer")->AddComponent<timer>();
  }
  void TearDown() override {
    // The callbacks hold references to locals of the finished test, so they are dropped before
    // anything else is taken down.
    timer::clear();
    timer::delInstance();
    engine::World::DestroyAll();
    Logger::_option = {};
  }
  // Runs frames until the engine's frame time reaches `t`.
  void FrameAt(double t) { engine::test::RunLongFrame(t - engine::Time::time()); }
  // The errors logged by the timers and their callbacks (not by a save of the preferences
  // that an earlier test left for the end of a frame).
  std::vector<std::string> TimerErrors() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines)
      if (line.type == engine::LogType::Error && line.text.rfind("preferences:", 0) != 0) out.push_back(line.text);
    return out;
  }
  timer* main = nullptr;
  std::vector<std::string> fired;
  engine::test::LogCapture log;
};

// Two methods with the same signature let the tests tell callbacks apart by object and by method.
struct Ticker {
  int ticks = 0;
  void tick(float) { ++ticks; }
  void other(float) {}
};

TEST(TimerHandles, TheFirstHandleIsTwo) {
  // A fresh process, as at start: the handle counter lives for the process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The handle values are tested in the child process and travel back as its exit code, because a
  // failed expectation in the child would not reach this test's result.
  EXPECT_EXIT(
      {
        engine::test::ResetEngine();
        bool first = timer::setTimeout([](float) {}, 10) == 2;
        bool second = timer::setInterval([](float) {}, 10) == 3;
        std::exit(first && second ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Clearing the lists or dropping the instance does not restart the counter, so an old handle kept
// by a caller cannot match a newer timer. One-shot and repeating timers draw from the same
// counter.
TEST_F(TimerTest, HandlesKeepGrowingAcrossClear) {
  std::int64_t a = timer::delay([](float) {}, 10);
  timer::clear();
  std::int64_t b = timer::setTimeout([](float) {}, 10);
  timer::delInstance();
  std::int64_t c = timer::schedule([](float) {}, 1.0f);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  EXPECT_TRUE(log.Contains("LogTrevikLudo timer clear"));
  EXPECT_TRUE(timer::time_list().empty());  // delInstance emptied the lists
}

TEST_F(TimerTest, TheFirstComponentIsTheInstance) {
  EXPECT_EQ(timer::getInstance(), main);
  engine::GameObject::Create("second")->AddComponent<timer>();
  EXPECT_EQ(timer::getInstance(), main);
  EXPECT_TRUE(log.Contains("LogTrevikLudo timer Awake ins==null"));
  // The comparison is for the whole text, so the "ins==null" line is not counted; the plain line
  // appears once per component.
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](auto& l) { return l.text == "LogTrevikLudo timer Awake"; }),
            2);
}

TEST_F(TimerTest, ATimeoutGetsTheRealElapsedTime) {
  FrameAt(10.0);
  float elapsed = -1;
  timer::setTimeout([&](float e) { elapsed = e; }, 500);
  FrameAt(10.3);
  // 0.3 s have passed and 0.5 are needed, so the start value -1 is still there.
  EXPECT_EQ(elapsed, -1);
  FrameAt(10.52);
  // The callback gets the time that really passed, 10.52 - 10.0, and not the requested 0.5.
  EXPECT_NEAR(elapsed, 0.52f, 1e-6);
  EXPECT_TRUE(timer::time_list().empty());
}

TEST_F(TimerTest, AnIntervalCountsFromTheFrameItFiredIn) {
  std::vector<float> at;
  timer::setInterval([&](float) { at.push_back(static_cast<float>(engine::Time::time())); }, 1000);
  FrameAt(0.99);
  EXPECT_TRUE(at.empty());
  FrameAt(1.02);
  // The frame at 1.02 fires and makes 2.02 the next due time, so 2.01 is too early. A late frame
  // shifts the following ones and is not caught up.
  FrameAt(2.01);
  FrameAt(2.03);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 1.02f, 1e-6);
  EXPECT_NEAR(at[1], 2.03f, 1e-6);  // due at 2.02, not at 2.00
  EXPECT_NEAR(timer::interval_list().front().last_time, 2.03f, 1e-6);
}

TEST_F(TimerTest, AZeroTimeoutFromAOneShotFiresInTheSamePass) {
  // The pass reaches one-shots added while it runs, so the inner one fires in the same frame.
  // Repeating timers come after the one-shots, and what they add waits for the next frame.
  timer::delay([&](float) {
    fired.push_back("outer");
    timer::delay([&](float) { fired.push_back("from one-shot"); }, 0);
  }, 0);
  timer::setInterval([&](float) {
    // The size is 2 just after both one-shots have fired, so this adds a single further timer.
    if (fired.size() == 2) timer::delay([&](float) { fired.push_back("from interval"); }, 0);
  }, 0);
  RunFrames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"outer", "from one-shot"}));
  RunFrames(1);
  EXPECT_EQ(fired.back(), "from interval");
}

TEST_F(TimerTest, EveryComponentRunsThePass) {
  engine::GameObject::Create("node")->AddComponent<timer>();
  int repeats = 0, once = 0;
  timer::setInterval([&](float) { ++repeats; }, 0);
  timer::setTimeout([&](float) { ++once; }, 0);
  RunFrames(3);
  // Two components times three frames give six calls for a zero interval. A one-shot leaves the
  // list when it fires, so it runs once in total.
  EXPECT_EQ(repeats, 6);
  EXPECT_EQ(once, 1);
}

TEST_F(TimerTest, UnscheduleByCallbackMarksOnlyRepeatingTimersOfThatCallback) {
  Ticker a, b;
  timer::schedule(TimerCallback::bind(&a, &Ticker::tick), 0);
  timer::setInterval(TimerCallback::bind(&a, &Ticker::tick), 0);
  timer::setInterval(TimerCallback::bind(&b, &Ticker::tick), 0);
  timer::setInterval(TimerCallback::bind(&a, &Ticker::other), 0);
  timer::setTimeout(TimerCallback::bind(&a, &Ticker::tick), 0);
  TimerCallback lambda = [&](float) { fired.push_back("lambda"); };
  timer::setInterval(lambda, 0);
  // Both repeating entries for a.tick go, whether made by schedule or setInterval; the one-shot
  // with the same callback stays.
  timer::unschedule(TimerCallback::bind(&a, &Ticker::tick));
  // A lambda written again with the same body is a different callback, so this cancels nothing. To
  // cancel later, keep the TimerCallback that was registered.
  timer::unschedule(TimerCallback([&](float) { fired.push_back("lambda"); }));  // another lambda
  RunFrames(1);
  EXPECT_EQ(a.ticks, 1);  // the one-shot only
  EXPECT_EQ(b.ticks, 1);
  EXPECT_EQ(fired.size(), 1u);
  // Five repeating timers were added and two removed, which leaves b.tick, a.other and the lambda.
  EXPECT_EQ(timer::interval_list().size(), 3u);
  timer::unschedule(lambda);  // a copy is the same callback
  RunFrames(1);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, ClearedTimersNeverFireAgain) {
  std::int64_t self = 0;
  int calls = 0;
  self = timer::setInterval([&](float) {
    ++calls;
    // The handle is known after setInterval returns, so the lambda captures self by reference. A
    // callback may cancel its own timer while it runs.
    timer::clearInterval(self);
  }, 0);
  std::int64_t later = 0;
  // This timer stands before "later" in the list and cancels it before the pass gets there, so
  // "later" does not fire even once. clearTimeout also works on the handle of a repeating timer.
  timer::setInterval([&](float) { timer::clearTimeout(later); }, 0);  // marked within the pass
  later = timer::setInterval([&](float) { fired.push_back("later"); }, 0);
  timer::clearTimeout(9999);  // matches nothing
  RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(timer::interval_list().size(), 1u);
}

TEST_F(TimerTest, ErrorsOfCallbacksLeaveThePassRunning) {
  timer::setTimeout([](float) { throw std::runtime_error("one-shot failed"); }, 0);
  timer::setTimeout([&](float) { fired.push_back("after one-shot"); }, 0);
  timer::setInterval([](float) { throw std::runtime_error("interval failed"); }, 0);
  timer::setInterval([&](float) { fired.push_back("after interval"); }, 0);
  RunFrames(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"after one-shot", "after interval", "after interval"}));
  // The exception of the one-shot is logged as an error with its text; the one from the repeating
  // timer adds no error line.
  EXPECT_EQ(TimerErrors(), std::vector<std::string>{"one-shot failed"});
}

TEST_F(TimerTest, CallbacksMayClearEverything) {
  timer::setInterval([&](float) {
    fired.push_back("clears");
    // The lists are emptied while a pass is walking them, so the pass has to cope with entries
    // disappearing under it.
    timer::clear();
  }, 0);
  timer::setInterval([&](float) { fired.push_back("gone"); }, 0);
  // One-shots run before repeating timers, so the delay has to be longer than the first frame;
  // with 0 it would fire ahead of the clear.
  timer::setTimeout([&](float) { fired.push_back("gone too"); }, 50);
  RunFrames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"clears"}));
}

TEST_F(TimerTest, ScheduleOnceAndRoutinesRunOnTheInstance) {
  main->scheduleOnce([&](float) { fired.push_back("once"); }, 0.05f);
  // The vector is passed as a parameter and not captured. The lambda is a temporary that is gone
  // when the routine resumes after its wait, and captures would go with it, while parameters are
  // kept in the routine's frame.
  timer::startCoroutine([](std::vector<std::string>& out) -> engine::Routine {
    co_await engine::WaitForSeconds{0.1};
    out.push_back("routine");
  }(fired));
  RunFrames(5);
  EXPECT_EQ(fired, (std::vector<std::string>{"once", "routine"}));
  timer::delInstance();
  EXPECT_EQ(timer::getInstance(), nullptr);
  // Without an instance nothing can run the routine: the call returns one that is not running and
  // logs the error checked below.
  EXPECT_FALSE(timer::startCoroutine([]() -> engine::Routine { co_return; }()).IsRunning());
  EXPECT_EQ(TimerErrors(), std::vector<std::string>{"timer startCoroutine: there is no timer instance; the routine does not run"});
}

TEST_F(TimerTest, ACallbackBoundToADestroyedComponentDoesNothing) {
  struct Counter : engine::Component {
    int calls = 0;
    void tick(float) { ++calls; }
  };
  auto* go = engine::GameObject::Create("counter");
  Counter* c = go->AddComponent<Counter>();
  // Binding to a component lets the callback notice that its target has been destroyed, so the
  // pass can still call it.
  TimerCallback cb = TimerCallback::bind(c, &Counter::tick);
  timer::setInterval(cb, 0);
  RunFrames(1);
  EXPECT_EQ(c->calls, 1);
  // Destroyed at once and not at the end of the frame, so the next pass meets a callback whose
  // target is already gone.
  engine::World::DestroyImmediate(go);
  RunFrames(1);  // no use of the freed component (the sanitizers would see it)
  // The entry stays in the list and does nothing; destroying the target does not cancel the timer.
  EXPECT_EQ(timer::interval_list().size(), 1u);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
