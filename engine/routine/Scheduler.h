#pragma once
// The frame-driven wait lists behind every awaitable of the engine. The player loop sets the
// clock at the start of each frame and resumes the waiters in two phases:
//   RunFramePhase()  after Update: waiters for the next frame, for a time, for a predicate;
//   RunEndOfFrame()  at the end of the frame.
// A waiter added during a frame is resumed in a later frame, never in the one that added it
// (end-of-frame waiters excepted: they resume at the end of the frame that added them).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <unordered_set>

namespace engine {

class Scheduler {
 public:
  using Id = uint64_t;

  static Id AddNextFrame(std::coroutine_handle<> h);
  // Resumes once the clock (scaled or real) reaches `target` seconds.
  static Id AddTimed(double target, bool realtime, std::coroutine_handle<> h);
  static Id AddPredicate(std::function<bool()> ready, std::coroutine_handle<> h);
  static Id AddEndOfFrame(std::coroutine_handle<> h);
  // Resumes in the next frame phase regardless of what added it (used for cancellation).
  static Id AddNow(std::coroutine_handle<> h);
  static void Remove(Id id);

  static void SetClock(double scaledTime, double realTime, int64_t frame);
  static double Now(bool realtime);
  static int64_t Frame();

  static void RunFramePhase();
  static void RunEndOfFrame();

  static size_t WaiterCount();

  // Coroutine frames that are suspended and owned by nobody but the engine: tasks and routines
  // that run detached. Quit destroys what is left of them.
  static void TrackFrame(void* address, std::coroutine_handle<> h);
  static void UntrackFrame(void* address);
  static void DestroyAllFrames();
  static size_t TrackedFrames();
};

}  // namespace engine
