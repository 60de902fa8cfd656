/*
 * Tests when the body of a value-returning routine starts, when its value or exception reaches the
 * awaiting Routine or Task, and what remains after a stop. Time moves only by hand: a call to
 * Frame() sets the scheduler's clock one step on and then resumes what waits for a frame. Teardown
 * requires that the scheduler tracks no frames once all have been destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/routine/Awaitables.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Task.h"
#include "engine/routine/Unhandled.h"
#include "engine/routine/ValueRoutine.h"

using namespace engine;

namespace {

class ValueRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scheduler and the main-thread queue are static, so what an earlier test left is cleared
    // before the new clock and handler are set.
    Scheduler::DestroyAllFrames();
    MainThread::Clear();
    MainThread::SetMainThread(std::this_thread::get_id());
    Scheduler::SetClock(0, 0, 0);
    SetUnhandledHandler([this](std::exception_ptr e, std::string_view) { unhandled.push_back(DescribeException(e)); });
  }
  void TearDown() override {
    Scheduler::DestroyAllFrames();
    // The handler captures `this`, so it has to be removed before the fixture is destroyed.
    SetUnhandledHandler(nullptr);
    EXPECT_EQ(Scheduler::TrackedFrames(), 0u);
  }
  void Frame() {
    // Clock and counter move on before anything resumes, so a routine resumed in the first call
    // already sees frame 1 and time 0.1.
    Scheduler::SetClock(0.1 * (frame + 1), 0.1 * (frame + 1), frame + 1);
    ++frame;
    MainThread::Drain();
    Scheduler::RunFramePhase();
    Scheduler::RunEndOfFrame();
  }
  int64_t frame = 0;
  std::vector<std::string> unhandled;
};

ValueRoutine<int> Counted(int* runs, int frames, int value) {
  ++*runs;
  // With `frames` at 0 the loop never suspends, and the routine ends in the step that awaited it.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  co_return value;
}

TEST_F(ValueRoutineTest, NothingRunsBeforeItIsAwaitedAndTheAwaitGivesTheValue) {
  int runs = 0;
  std::vector<int64_t> got;
  auto inner = Counted(&runs, 2, 7);
  EXPECT_EQ(runs, 0);
  // The lambda captures nothing and takes parameters instead: a coroutine frame keeps its
  // parameters, while captures would die with the temporary lambda object at the end of this
  // statement.
  auto outer = StartRoutine([](ValueRoutine<int>& r, std::vector<int64_t>& out, int64_t& f) -> Routine {
    const int v = co_await r;
    out = {v, f};
  }(inner, got, frame));
  EXPECT_EQ(runs, 1);
  Frame();
  EXPECT_TRUE(got.empty());
  Frame();
  EXPECT_EQ(got, (std::vector<int64_t>{7, 2}));
  EXPECT_EQ(inner.Result(), 7);
  EXPECT_TRUE(outer.IsFinished());
}

TEST_F(ValueRoutineTest, ARoutineThatEndsWithoutSuspendingLetsItsCallerGoOnInTheSameStep) {
  int runs = 0;
  std::vector<int> steps;
  auto outer = StartRoutine([](int& n, std::vector<int>& s) -> Routine {
    s.push_back(co_await Counted(&n, 0, 1));
    s.push_back(co_await Counted(&n, 0, 2));
    co_await NextFrame{};
    s.push_back(3);
  }(runs, steps));
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));  // before any frame ran
  Frame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST_F(ValueRoutineTest, ATaskAwaitsIt) {
  int runs = 0;
  auto task = [](int& n) -> Task<int> { co_return 10 + co_await Counted(&n, 1, 5); }(runs);
  EXPECT_FALSE(task.IsCompleted());
  Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 15);
}

TEST_F(ValueRoutineTest, RestartingRaisesNotSupported) {
  int runs = 0;
  auto r = Counted(&runs, 0, 4);
  // The refused reset leaves the routine usable: the first await below still gives 4.
  EXPECT_THROW(r.Reset(), NotSupportedError);
  auto task = [](ValueRoutine<int>& routine) -> Task<int> {
    const int first = co_await routine;
    try {
      co_await routine;
    } catch (const NotSupportedError&) {
      // Reached only if the second await throws, giving 4 * 10 = 40; a result of -1 would mean
      // that it did not.
      co_return first * 10;
    }
    co_return -1;
  }(r);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 40);
  EXPECT_EQ(runs, 1);
}

TEST_F(ValueRoutineTest, ItsExceptionReachesTheAwaiter) {
  auto task = []() -> Task<std::string> {
    try {
      co_await []() -> ValueRoutine<int> {
        co_await NextFrame{};
        throw std::runtime_error("boom");
      }();
    } catch (const std::runtime_error& e) {
      co_return e.what();
    }
    co_return "";
  }();
  Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), "boom");
}

TEST_F(ValueRoutineTest, StoppingTheAwaiterDestroysTheSuspendedRoutine) {
  int runs = 0;
  bool after = false;
  auto outer = StartRoutine([](int& n, bool& a) -> Routine {
    co_await Counted(&n, 5, 1);
    a = true;
  }(runs, after));
  Frame();
  outer.Stop();
  // Four of the five waits are left at the stop, so six more frames would have been enough to
  // reach `a = true`.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(after);
  EXPECT_EQ(Scheduler::TrackedFrames(), 0u);
  // A routine that was never awaited is dropped with its frame.
  { auto idle = Counted(&runs, 1, 2); }
  // The 1 comes from the stopped routine; the idle one never entered its body.
  EXPECT_EQ(runs, 1);
}

}  // namespace
