#pragma once
// The family-B frame timer: millisecond timeouts and intervals run in the frame update of a
// `timer` component that the game scene carries, a wall-clock reading, and a place to start
// per-frame routines. Each game has its own copy (Timer<Game>) with its own class-wide state.
//
//   using timer = betting_b::Timer<betting_b::GreedyGame>;
//   auto id = timer::setTimeout([](double elapsed) { ... }, 1500);
//   timer::clearTimeout(id);
//
// Scheduling runs on the engine's frame clock (scaled game time, constant within a frame).
// Due timeouts fire in insertion order, each once; a timeout added by a timeout callback is
// examined in the same pass, so a 0 ms delay made there runs in the same frame. An interval
// fires at most once per frame and counts its next period from the frame it fired in.
// Handles come from one counter per game (the first is 2) and are never reused. Main thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "betting_b/common/GameProfile.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace betting_b {

using TimerCallback = std::function<void(double elapsedSeconds)>;

struct TimeInfo {
  std::int64_t id = 0;
  double time = 0;       // delay or period, seconds
  double last_time = 0;  // frame clock from which `time` counts
  std::shared_ptr<const TimerCallback> callback;
  bool deleted = false;  // marked for removal; never fires again
};

class TimerComponent;

// The class-wide part of one game's timer.
struct TimerState {
  engine::Ref<TimerComponent> ins;  // the live instance: the last to wake
  std::int64_t seq_id = 1;          // last handle given out
  double cur_time = 0;              // frame clock at the latest frame update
};

class TimerComponent : public engine::Component {
 public:
  std::vector<TimeInfo> time_list;
  std::vector<TimeInfo> interval_list;

  void Awake() override;
  void Update() override;

  // The operations of a game's timer on its class-wide state (Timer<Game> forwards here).
  static std::int64_t SetTimeout(TimerState& state, TimerCallback callback, std::int32_t ms);
  static std::int64_t SetInterval(TimerState& state, TimerCallback callback, std::int32_t ms);
  static void ClearHandle(TimerState& state, std::int64_t id);
  static void ClearAll(TimerState& state);
  static void StartRoutine(TimerState& state, engine::Routine routine);
  // Current UTC wall-clock time in Unix milliseconds.
  static std::int64_t Now();

 protected:
  TimerComponent(TimerState& state, TimerFailures failures);

 private:
  void DoDelay(double t);
  void DoInterval(double t);
  void Run(const TimerCallback& callback, double elapsed, bool isTimeout);

  TimerState& state_;
  TimerFailures failures_;
};

template <class Game>
class Timer final : public TimerComponent {
 public:
  Timer() : TimerComponent(state(), Game::profile.timerFailures) {}

  static std::int64_t setTimeout(TimerCallback callback, std::int32_t ms) {
    return SetTimeout(state(), std::move(callback), ms);
  }
  static std::int64_t delay(TimerCallback callback, std::int32_t ms) {
    return SetTimeout(state(), std::move(callback), ms);
  }
  static std::int64_t setInterval(TimerCallback callback, std::int32_t ms) {
    return SetInterval(state(), std::move(callback), ms);
  }
  static void clearTimeout(std::int64_t id) { ClearHandle(state(), id); }
  static void clearInterval(std::int64_t id) { ClearHandle(state(), id); }
  static void clearHandle(std::int64_t id) { ClearHandle(state(), id); }
  static void clearAll() { ClearAll(state()); }
  static std::int64_t now() { return Now(); }
  static void startCoroutine(engine::Routine routine) { StartRoutine(state(), std::move(routine)); }

  static TimerComponent* ins() { return state().ins.get(); }
  static std::int64_t seq_id() { return state().seq_id; }
  static double cur_time() { return state().cur_time; }

  static TimerState& state() {
    static TimerState s;
    return s;
  }
};

}  // namespace betting_b
