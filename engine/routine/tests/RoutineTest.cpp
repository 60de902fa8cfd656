/*
 * Checks routines, tasks, cancellation and the main-thread queue by stepping time by hand instead
 * of sleeping. The Clock fixture owns the scaled time, real time and frame number; each Frame()
 * publishes them to Scheduler, drains MainThread and then resumes the waits that are due.
 * Coroutines run up to their first wait when started, so a test can look at state before any
 * frame. Errors that nobody observes land in the fixture's list. The queue tests use real threads
 * and the steady clock, without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/AsyncOperation.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Task.h"
#include "engine/routine/Unhandled.h"

using namespace engine;

namespace {

// Drives the wait lists the way the player loop does, without the rest of the engine.
class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scheduler and MainThread keep static state, so frames and actions left by an earlier test
    // are dropped first. The test thread then becomes the main thread, which lets a
    // TaskCompletionSource complete in place here.
    Scheduler::DestroyAllFrames();
    MainThread::Clear();
    MainThread::SetMainThread(std::this_thread::get_id());
    Scheduler::SetClock(0, 0, 0);
    SetUnhandledHandler([this](std::exception_ptr e, std::string_view) {
      unhandled.push_back(DescribeException(e));
    });
  }
  void TearDown() override {
    // Frames go while the handler is still set, since destroying them may drop a task's last
    // reference and report its error. The handler captures this fixture, so it must be gone before
    // the fixture is.
    Scheduler::DestroyAllFrames();
    SetUnhandledHandler(nullptr);
    EXPECT_EQ(Scheduler::TrackedFrames(), 0u);
  }
  // The clock moves before anything resumes, so a coroutine that reads the frame number sees the
  // current one; the first call is frame 1. Draining comes before the frame phase, so actions
  // posted by other threads run ahead of this frame's waits. Only scaled time follows `scale`;
  // real time takes the whole delta.
  void Frame(double delta = 0.1, double scale = 1.0) {
    scaled += delta * scale;
    real += delta;
    Scheduler::SetClock(scaled, real, ++frame);
    MainThread::Drain();
    Scheduler::RunFramePhase();
    Scheduler::RunEndOfFrame();
  }
  void Frames(int n, double delta = 0.1, double scale = 1.0) {
    for (int i = 0; i < n; ++i) Frame(delta, scale);
  }
  double scaled = 0, real = 0;
  int64_t frame = 0;
  std::vector<std::string> unhandled;
};

// The pointers stay in the suspended frame, so what they point to must outlive the routine. A
// result of -1 in the tests means it has not resumed, as frame numbers start at 0.
Routine WaitThenMark(double seconds, bool realtime, int64_t* resumedAt, const int64_t* frame) {
  if (realtime) {
    co_await WaitForSecondsRealtime{seconds};
  } else {
    co_await WaitForSeconds{seconds};
  }
  *resumedAt = *frame;
}

TEST_F(Clock, TimedWaitsResumeOnFirstFrameAtOrAfterTheirTime) {
  int64_t scaledAt = -1, realAt = -1;
  auto a = StartRoutine(WaitThenMark(1.0, false, &scaledAt, &frame));
  auto b = StartRoutine(WaitThenMark(1.0, true, &realAt, &frame));
  // Nine steps reach about 0.9 s, short of both waits. Adding 0.1 ten times in double gives
  // slightly less than 1, so the tenth frame passes only if the wait allows for rounding.
  Frames(9);
  EXPECT_EQ(scaledAt, -1);
  Frame();
  EXPECT_EQ(scaledAt, 10);  // 10 x 0.1 s reaches 1 s despite float steps
  EXPECT_EQ(realAt, 10);
  EXPECT_TRUE(a.IsFinished());
}

TEST_F(Clock, TimeScaleZeroFreezesScaledWaitsButNotRealTimeWaits) {
  int64_t scaledAt = -1, realAt = -1;
  auto a = StartRoutine(WaitThenMark(0.5, false, &scaledAt, &frame));
  auto b = StartRoutine(WaitThenMark(0.5, true, &realAt, &frame));
  // Scaled time stays at 0 for these 20 frames while real time reaches 0.5 s in frame 5. The five
  // frames at normal scale that follow bring scaled time to 0.5 s in frame 25.
  Frames(20, 0.1, 0.0);
  EXPECT_EQ(scaledAt, -1);
  EXPECT_EQ(realAt, 5);
  Frames(5, 0.1, 1.0);
  EXPECT_EQ(scaledAt, 25);
}

TEST_F(Clock, NextFrameWaitAddedDuringAFrameResumesInALaterFrame) {
  std::vector<int64_t> marks;
  // The references are parameters, not captures: parameters are kept in the coroutine frame, while
  // captures would stay in the temporary lambda, which is gone when the routine resumes.
  auto r = StartRoutine([](std::vector<int64_t>& m, int64_t& f) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame{};
      m.push_back(f);
    }
  }(marks, frame));
  // One frame more than the loop needs. Had a wait added during a frame resumed in that same
  // frame, the marks would repeat a number, as in 1, 1, 1.
  Frames(4);
  EXPECT_EQ(marks, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Clock, StoppingASuspendedRoutineDestroysItsFrameAndItsWait) {
  bool resumed = false;
  auto r = StartRoutine([](bool& flag) -> Routine {
    co_await WaitForSeconds{1};
    flag = true;
  }(resumed));
  EXPECT_TRUE(r.IsRunning());
  r.Stop();
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(Scheduler::WaiterCount(), 0u);
  // Twenty frames make 2 s, well past the 1 s wait, so a wait that survived the stop would have
  // set the flag.
  Frames(20);
  EXPECT_FALSE(resumed);
}

// Waiters of both kinds resume in the order they began to wait, however many around them
// were stopped before the frame (the wait list drops their places) or during it (by the first
// one to resume, most of the rest).
TEST_F(Clock, WaitersResumeInOrderAcrossStopsBeforeAndDuringAFrame) {
  constexpr int kCount = 40;
  std::vector<int> order;
  std::vector<RoutineHandle> handles(kCount);
  auto mark = [](std::vector<int>& o, std::vector<RoutineHandle>& hs, int i) -> Routine {
    for (;;) {
      if (i % 2) {
        co_await NextFrame{};
      } else {
        // Shorter than one 0.1 s frame, so even and odd routines are both due in every frame and
        // their relative order can be compared.
        co_await WaitForSeconds{0.05};
      }
      o.push_back(i);
      // Routine 0 is the first to resume and stops 2 to 9 while they are due in the same frame, so
      // none of them may still add its mark. In later frames it stops them again, which must
      // change nothing.
      if (i == 0) {
        for (int later = 2; later < 10; ++later) hs[later].Stop();
      }
    }
  };
  for (int i = 0; i < kCount; ++i) handles[i] = StartRoutine(mark(order, handles, i));
  for (int i = 10; i < kCount; ++i) {
    if (i % 7 != 0) handles[i].Stop();
  }
  // Routines 0 to 9 are untouched, and of 10 to 39 only the multiples of 7 remain: 14, 21, 28 and
  // 35. That makes 10 + 4 = 14.
  EXPECT_EQ(Scheduler::WaiterCount(), 14u);
  Frame();
  std::vector<int> expected{0, 1, 14, 21, 28, 35};
  EXPECT_EQ(order, expected);
  order.clear();
  handles[14].Stop();
  std::erase(expected, 14);
  Frames(2);
  std::vector<int> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  // Each frame must give 0, 1, 21, 28, 35, so two frames give that sequence twice; a waiter that
  // lost its place on waiting again would show here.
  EXPECT_EQ(order, twice);
  EXPECT_EQ(Scheduler::WaiterCount(), expected.size());
  for (int i : expected) EXPECT_TRUE(handles[i].IsRunning()) << i;
}

// The wait list's front moves on frame by frame: waiters keep their order, and can be stopped
// wherever they sit, after the list has gone round its storage and while it grows.
TEST_F(Clock, WaitersKeepTheirOrderAsTheWaitListTurnsOverAndGrows) {
  std::vector<int> order;
  std::vector<RoutineHandle> handles;
  std::vector<int> expected;
  auto cycle = [](std::vector<int>& o, int i) -> Routine {
    for (;;) {
      co_await NextFrame{};
      o.push_back(i);
    }
  };
  auto start = [&](int n) {
    for (int k = 0; k < n; ++k) {
      const int i = static_cast<int>(handles.size());
      handles.push_back(StartRoutine(cycle(order, i)));
      expected.push_back(i);
    }
  };
  start(25);
  // This local hides the fixture's frame number, which Frame() still advances. Routines started in
  // step 5 wait before Frame() runs, so they already count in that step: 25 + 100 = 125.
  for (int frame = 0; frame < 12; ++frame) {
    if (frame == 5) start(100);
    if (frame == 8) {
      // Takes one from the first group, two from the middle of the second and the very last one,
      // leaving 121 waiters.
      for (int i : {3, 40, 77, 124}) {
        handles[i].Stop();
        std::erase(expected, i);
      }
    }
    order.clear();
    Frame();
    EXPECT_EQ(order, expected) << "frame " << frame;
    EXPECT_EQ(Scheduler::WaiterCount(), expected.size()) << "frame " << frame;
  }
}

TEST_F(Clock, ARoutineThatStopsItselfEndsAtItsNextAwait) {
  RoutineHandle self;
  int steps = 0;
  self = StartRoutine([](RoutineHandle& me, int& n) -> Routine {
    ++n;
    // This wait also lets StartRoutine return and `self` be assigned before the routine uses it
    // through `me`.
    co_await NextFrame{};
    ++n;
    me.Stop();  // running: takes effect at the next await
    ++n;
    co_await NextFrame{};
    ++n;
  }(self, steps));
  Frames(3);
  // The first step runs at the start, the second and third in frame 1. The second await ends the
  // routine, so the fourth is never reached.
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(self.IsFinished());
}

TEST_F(Clock, NestedRoutinesWaitAndPassExceptionsUp) {
  std::string caught;
  auto outer = StartRoutine([](std::string& out) -> Routine {
    try {
      co_await []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
      }();
    } catch (const std::exception& e) {
      out = e.what();
    }
  }(caught));
  Frames(2);
  EXPECT_EQ(caught, "inner failed");
  // The outer routine caught the exception, so it counts as handled and must not be reported as
  // well.
  EXPECT_TRUE(unhandled.empty());
}

TEST_F(Clock, StoppingAnOuterRoutineStopsTheRoutineItAwaits) {
  bool innerEnded = false;
  auto outer = StartRoutine([](bool& ended) -> Routine {
    co_await [](bool& e) -> Routine {
      co_await WaitForSeconds{5};
      e = true;
    }(ended);
  }(innerEnded));
  outer.Stop();
  // Sixty frames pass the inner 5 s wait, so an inner routine left behind would have ended and set
  // the flag.
  Frames(60);
  EXPECT_FALSE(innerEnded);
  EXPECT_EQ(Scheduler::TrackedFrames(), 0u);
}

TEST_F(Clock, AnExceptionNobodyAwaitsIsReportedNotLost) {
  {
    auto r = StartRoutine([]() -> Routine {
      co_await NextFrame{};
      throw std::runtime_error("routine boom");
    }());
    Frame();
  }
  {
    auto t = []() -> Task<int> {
      co_await NextFrame{};
      throw std::runtime_error("task boom");
    }();
    // The coroutine frame is gone after this, but `t` still holds the state with the error.
    // Nothing calls Result() or awaits it, so the state's destructor reports it at the closing
    // brace.
    Frame();
  }  // the task object goes: its unobserved exception is reported
  ASSERT_EQ(unhandled.size(), 2u);
  EXPECT_EQ(unhandled[0], "routine boom");
  EXPECT_EQ(unhandled[1], "task boom");
}

Task<int> AddLater(int a, int b) {
  co_await NextFrame{};
  co_return a + b;
}

TEST_F(Clock, TasksChainResultsAndRunEagerly) {
  int result = 0;
  bool startedSynchronously = false;
  auto t = [](int& out, bool& started) -> Task<> {
    started = true;
    int x = co_await AddLater(1, 2);
    int y = co_await AddLater(x, 10);
    out = y;
  }(result, startedSynchronously);
  EXPECT_TRUE(startedSynchronously);
  EXPECT_FALSE(t.IsCompleted());
  // Frame 1 completes the first AddLater with 3, which resumes the task at once and starts the
  // second call. That one waits for frame 2 and gives 3 + 10 = 13.
  Frames(2);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(result, 13);
  EXPECT_EQ(Task<int>::FromResult(4).Result(), 4);
}

TEST_F(Clock, CompletionFromAnotherThreadResumesOnTheMainThread) {
  TaskCompletionSource<std::string> source;
  std::thread::id resumedOn;
  std::string value;
  auto t = [](Task<std::string> pending, std::thread::id& where, std::string& out) -> Task<> {
    out = co_await pending;
    where = std::this_thread::get_id();
  }(source.GetTask(), resumedOn, value);
  std::thread worker([&] {
    EXPECT_TRUE(source.TrySetResult("from worker"));
    // Refused although the task is not done yet: the first call claims the source at once and only
    // its completion is posted.
    EXPECT_FALSE(source.TrySetResult("second"));
  });
  worker.join();
  // The join guarantees that the completion has been posted, yet it stays queued until Frame()
  // drains it, so this check does not depend on timing.
  EXPECT_FALSE(t.IsCompleted());  // handed over, not run on the worker
  Frame();
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(value, "from worker");
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(Clock, CancellationEndsADelayEarlyAndRaisesAtTheNextAwait) {
  CancellationTokenSource cts;
  bool canceledInDelay = false, canceledAtAwait = false;
  auto delayed = [](CancellationToken token, bool& flag) -> Task<> {
    try {
      co_await Delay(10'000, token);
    } catch (const OperationCanceledException&) {
      flag = true;
    }
  }(cts.Token(), canceledInDelay);
  auto bound = [](CancellationToken token, bool& flag) -> Task<> {
    co_await BindCancellation(token);
    // The first await is outside the try, so the flag proves that the exception comes from a wait
    // after the binding and not from the binding itself.
    try {
      co_await NextFrame{};
      co_await NextFrame{};
    } catch (const OperationCanceledException&) {
      flag = true;
    }
  }(cts.Token(), canceledAtAwait);
  Frame();
  cts.Cancel();
  Frame();
  EXPECT_TRUE(canceledInDelay);
  EXPECT_TRUE(canceledAtAwait);
  EXPECT_TRUE(delayed.IsCompleted());
  auto canceled = [](CancellationToken token) -> Task<> {
    co_await Delay(5, token);
  }(cts.Token());
  // No frame runs in between: with a token already canceled the delay must fail at once, and the
  // eagerly started task is complete when the lambda returns. IsCanceled() does not mark the error
  // as observed, so it goes to the handler when `canceled` is destroyed.
  EXPECT_TRUE(canceled.IsCanceled());
}

TEST_F(Clock, AsyncOperationsAreAwaitedAndCanBeWaitedForWithoutFrames) {
  auto op = std::make_shared<ManualOperation>();
  bool after = false;
  auto t = [](std::shared_ptr<AsyncOperation> o, bool& flag) -> Task<> {
    co_await o;
    flag = true;
  }(op, after);
  std::thread worker([op] { MainThread::Post([op] { op->Finish(); }); });
  // Finish() is only posted by the worker, so the wait must run main-thread actions itself or it
  // would never end. The task's continuation has to run within this call too, as `after` is
  // checked with no frame in between.
  EXPECT_TRUE(op->WaitForCompletion());  // no frame runs: the hand-over does it
  worker.join();
  EXPECT_TRUE(after);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(Clock, DestroyingAllFramesAtQuitLeavesNothingSuspended) {
  auto t = []() -> Task<> { co_await WaitForSeconds{100}; }();
  auto r = StartRoutine([]() -> Routine { co_await WaitUntil([] { return false; }); }());
  EXPECT_EQ(Scheduler::TrackedFrames(), 2u);
  Scheduler::DestroyAllFrames();
  EXPECT_EQ(Scheduler::TrackedFrames(), 0u);
  EXPECT_EQ(Scheduler::WaiterCount(), 0u);
  // The handle outlives the destroyed frame and must still answer.
  EXPECT_FALSE(r.IsRunning());
}

// Odd threads hand their actions over in batches, with drains running meanwhile.
TEST(MainThreadQueue, ActionsFromManyThreadsRunInPostOrderPerThread) {
  MainThread::Clear();
  MainThread::SetMainThread(std::this_thread::get_id());
  constexpr int kThreads = 4, kEach = 1000, kBatch = 7;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> leftovers{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen, &leftovers] {
      std::vector<MainThread::Action> batch;
      for (int i = 0; i < kEach; ++i) {
        // Only the thread that drains touches `seen`, so it needs no lock; its size is fixed
        // before the threads start.
        MainThread::Action action = [t, i, &seen] { seen[t].push_back(i); };
        if (t % 2 == 0) {
          MainThread::Post(std::move(action));
          continue;
        }
        batch.push_back(std::move(action));
        // The second condition flushes the rest: 1000 actions make 142 batches of 7 and a last one
        // of 6. Waking alternates by batch number, so both ways of posting are mixed.
        if (batch.size() == kBatch || i == kEach - 1) {
          MainThread::PostAll(batch, /*wake=*/(i / kBatch) % 2 == 0);
          // PostAll must hand the vector back empty, since it is filled again for the next batch;
          // anything left in it is counted here.
          leftovers += static_cast<int>(batch.size());
        }
      }
    });
  }
  for (int i = 0; i < 50; ++i) MainThread::Drain();
  for (auto& th : threads) th.join();
  // After the joins nothing more can be posted, so this drain collects whatever the concurrent
  // ones missed.
  MainThread::Drain();
  EXPECT_EQ(leftovers, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

// A waiter returns for work posted while it looks for some and after it went to sleep, and
// waits out its time when nothing is left after a drain.
TEST(MainThreadQueue, AWaiterWakesForEveryPostAndWaitsAfterADrain) {
  using namespace std::chrono;
  MainThread::Clear();
  MainThread::SetMainThread(std::this_thread::get_id());
  const struct {
    const char* when;
    milliseconds delay;
    bool batch;
    bool wake = true;
  } cases[] = {{"at once", milliseconds(0), false},
               {"after the waiter sleeps", milliseconds(30), false},
               {"a batch after the waiter sleeps", milliseconds(30), true},
               {"a batch that leaves the waiter asleep", milliseconds(30), true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    // A plain int is enough, because the posted actions change it only inside Drain() on this
    // thread.
    int ran = 0;
    std::thread poster([&] {
      std::this_thread::sleep_for(c.delay);
      if (c.batch) {
        std::vector<MainThread::Action> actions{[&] { ++ran; }};
        MainThread::PostAll(actions, c.wake);
      } else {
        MainThread::Post([&] { ++ran; });
      }
    });
    const auto start = steady_clock::now();
    // The time limit keeps a lost action from hanging the test. A single missed wake-up would use
    // up the 10 s wait and fail the 5 s check below.
    while (ran == 0 && steady_clock::now() - start < seconds(20)) {
      MainThread::WaitForWork(seconds(10));
      MainThread::Drain();
    }
    poster.join();
    EXPECT_EQ(ran, 1);
    EXPECT_LT(steady_clock::now() - start, seconds(5));  // woken or looked again, not timed out
  }
  const auto start = steady_clock::now();
  // Earlier posts must leave no pending wake-up behind, or this wait would return before its 30 ms
  // are over.
  MainThread::WaitForWork(milliseconds(30));
  EXPECT_GE(steady_clock::now() - start, milliseconds(30));
  EXPECT_EQ(MainThread::Drain(), 0u);
}

}  // namespace

namespace {

TEST(TaskCompletionSourceTest, ValuesWithListInitialisationArriveUnchanged) {
  MainThread::SetMainThread(std::this_thread::get_id());
  TaskCompletionSource<std::vector<int>> list;
  list.TrySetResult(std::vector<int>{1, 2, 3});
  // This thread is the main thread, so the completion ran inside TrySetResult and no drain is
  // needed. Result() refers into the shared state, which `list` keeps alive after the temporary
  // task is gone.
  EXPECT_EQ(list.GetTask().Result(), (std::vector<int>{1, 2, 3}));
  TaskCompletionSource<std::vector<int>> sized;
  sized.TrySetResult(size_t{2});  // constructs, does not list-initialise
  // The value is built as vector(2), two zero elements, and not as a list holding the number 2.
  EXPECT_EQ(sized.GetTask().Result().size(), 2u);
  TaskCompletionSource<> none;
  none.TrySetResult();
  EXPECT_TRUE(none.GetTask().IsCompleted());
}

}  // namespace
