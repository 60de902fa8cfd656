#pragma once
// The main-thread hand-over: work posted from any thread runs on the main thread, in post
// order, at the start of the next frame (or inside a blocking wait on the main thread). Safe
// to post from any thread until the process is gone: once its end has begun, what is posted
// (and what was pending) never runs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThread {
 public:
  using Action = std::function<void()>;

  // Safe from any thread.
  static void Post(Action action);
  // Posts every action of `actions` in order, in one hand-over, and empties it (its storage
  // stays for the caller's next batch). Safe from any thread. A poster in the middle of a
  // burst, with more to come soon, can leave a sleeping waiter asleep (`wake` false): waking
  // a thread costs the waker more than the hand-over itself, and a waiter looks again within
  // kLongestUnwokenWait (or at the next post that wakes it).
  static void PostAll(std::vector<Action>& actions, bool wake = true);
  static constexpr std::chrono::milliseconds kLongestUnwokenWait{1};

  // Runs everything posted so far (and what those actions post in turn is left for the next
  // drain). Main thread only. Returns the number of actions run. An action that throws is
  // reported through the unhandled-exception hook and the rest still run.
  static size_t Drain();

  // Blocks the calling (main) thread until something is posted or the time-out passes.
  static void WaitForWork(std::chrono::milliseconds timeout);

  // The thread that runs frames. Set by the engine at start; until then, the first thread
  // that drains is taken.
  static void SetMainThread(std::thread::id id);
  static bool IsMainThread();

  // Drops pending work (at quit, and at the next start what was handed over meanwhile: the
  // work of one run never runs in another). Returns how many actions were dropped.
  static size_t Clear();

  static size_t Pending();
};

}  // namespace engine
