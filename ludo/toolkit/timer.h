#pragma once
// The Ludo game's frame-driven scheduler: one-shot timeouts and repeating intervals in
// milliseconds (or seconds), named by 64-bit handles, fired from the frame update of the
// `timer` components on the main thread.
//
//   auto id = timer::setTimeout([](float elapsed) { ... }, 500);
//   timer::clearTimeout(id);
//   timer::setInterval(TimerCallback::bind(this, &Seat::tick), 1000);
//   timer::unschedule(TimerCallback::bind(this, &Seat::tick));   // finds it again
//
// All timers live in two process-wide lists; every live `timer` component runs the pass over
// them once per frame (so a 0 ms interval fires once per component). Times are the engine's
// frame time as a 32-bit float; a callback gets the seconds since the timer was set or last
// fired. A one-shot leaves its list before its callback runs, so a zero-delay timeout set from
// a one-shot callback fires in the same pass, one set elsewhere in the next. An interval fires
// at most once per pass and counts its next period from the frame it fired in. A cleared timer
// never fires again. Handles start at 2 and are never reused. An error raised by a one-shot
// callback is logged at error level, one raised by an interval's callback is dropped; either
// way the pass goes on.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "ludo/toolkit/Callback.h"

namespace Tessaro::TrevikGame {

using TimerCallback = Callback<void(float)>;

struct TimeInfo {
  std::int64_t id = 0;
  float time = 0;       // the delay or the period, seconds
  float last_time = 0;  // frame time when set, then when it last fired
  TimerCallback callback;
  bool deleted = false;  // removal mark
};

class timer : public engine::Component {
 public:
  static std::int64_t delay(TimerCallback callback, std::int32_t time);
  static std::int64_t setTimeout(TimerCallback callback, std::int32_t time);
  static std::int64_t setInterval(TimerCallback callback, std::int32_t time);
  static std::int64_t schedule(TimerCallback callback, float sec);
  // A one-shot without a handle: only clear and delInstance cancel it.
  void scheduleOnce(TimerCallback callback, float sec);

  // Mark the timer with that handle (one-shot or repeating); unknown handles are ignored.
  static void clearTimeout(std::int64_t id);
  static void clearInterval(std::int64_t id);
  static void unschedule(std::int64_t id);
  // Marks every repeating timer whose callback is that callback.
  static void unschedule(const TimerCallback& callback);

  // Starts the routine on the main instance (logged and dropped when there is none).
  static engine::RoutineHandle startCoroutine(engine::Routine routine);
  static timer* getInstance();
  // Empties both lists when the main instance is alive, then forgets it.
  static void delInstance();
  // Logs "timer clear" and empties both lists.
  static void clear();

  static const std::vector<TimeInfo>& time_list();
  static const std::vector<TimeInfo>& interval_list();
  // The last handle given out.
  static std::int64_t seq_id();

  void Awake() override;
  void Update() override;

 private:
  static std::int64_t Add(std::vector<TimeInfo>& list, TimerCallback callback, float seconds);
  static void RunOnce(float now);
  static void RunRepeating(float now);
};

}  // namespace Tessaro::TrevikGame
