/*
 * Runs delayed and repeating callbacks from the component's frame update, with one list for
 * timeouts and one for intervals. The static operations reach the live instance through the shared
 * state. Callbacks may set or clear timers while a list is being walked, so the walks go by index
 * and clearing a handle only marks its entry.
 */
#include "betting_b/common/Timer.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace betting_b {

TimerComponent::TimerComponent(TimerState& state, TimerFailures failures)
    : state_(state), failures_(failures) {}

void TimerComponent::Awake() { state_.ins = this; }

void TimerComponent::Update() {
  const double t = engine::Time::time();
  // Stored before any callback runs, so a timeout set inside one counts from this frame.
  state_.cur_time = t;
  if (!time_list.empty()) DoDelay(t);
  if (!interval_list.empty()) DoInterval(t);
}

// A propagated exception leaves the frame update, and entries not yet reached wait for the next
// frame. Otherwise it stops here, and only a timeout's is logged.
void TimerComponent::Run(const TimerCallback& callback, double elapsed, bool isTimeout) {
  if (failures_ == TimerFailures::Propagated) {
    callback(elapsed);
    return;
  }
  try {
    callback(elapsed);
  } catch (const std::exception& e) {
    if (isTimeout) engine::Log::Error(std::string("timer callback failed: ") + e.what());
  } catch (...) {
    if (isTimeout) engine::Log::Error("timer callback failed");
  }
}

void TimerComponent::DoDelay(double t) {
  std::size_t i = 0;
  while (i < time_list.size()) {
    TimeInfo& entry = time_list[i];
    if (entry.deleted) {
      time_list.erase(time_list.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (t >= entry.last_time + entry.time) {
      // The callback is taken out and the entry erased before the call, because the callback may
      // add to or clear the list and leave `entry` dangling. `i` stays, as the next entry has
      // moved into its place.
      auto callback = std::move(entry.callback);
      double old = entry.last_time;
      time_list.erase(time_list.begin() + static_cast<std::ptrdiff_t>(i));
      if (callback && *callback) Run(*callback, t - old, true);
    } else {
      ++i;
    }
  }
}

void TimerComponent::DoInterval(double t) {
  bool anyDeleted = false;
  for (std::size_t i = 0; i < interval_list.size(); ++i) {
    TimeInfo& entry = interval_list[i];
    if (entry.deleted) {
      anyDeleted = true;
      continue;
    }
    if (t >= entry.last_time + entry.time) {
      double old = entry.last_time;
      // The next period counts from this frame, so lateness is not caught up: with a 0.5 s period
      // from 10.0, a frame at 10.7 passes 0.7 and the next call is due at 11.2.
      entry.last_time = t;
      auto callback = entry.callback;  // the list may grow while it runs
      if (callback && *callback) Run(*callback, t - old, false);
    }
  }
  if (anyDeleted) std::erase_if(interval_list, [](const TimeInfo& e) { return e.deleted; });
}

std::int64_t TimerComponent::SetTimeout(TimerState& state, TimerCallback callback, std::int32_t ms) {
  std::int64_t id = ++state.seq_id;
  if (TimerComponent* ins = state.ins.get()) {
    ins->time_list.push_back({id, ms / 1000.0, state.cur_time,
                              std::make_shared<const TimerCallback>(std::move(callback)), false});
  } else {
    engine::Log::Error("timer is null: timeout " + std::to_string(id) + " will not run");
  }
  return id;
}

std::int64_t TimerComponent::SetInterval(TimerState& state, TimerCallback callback, std::int32_t ms) {
  std::int64_t id = ++state.seq_id;
  if (TimerComponent* ins = state.ins.get()) {
    ins->interval_list.push_back({id, ms / 1000.0, engine::Time::time(),
                                  std::make_shared<const TimerCallback>(std::move(callback)), false});
  } else {
    engine::Log::Error("timer is null: interval " + std::to_string(id) + " will not run");
  }
  return id;
}

// Handles come from one counter, so at most one list holds the id. Marking keeps positions stable
// for a walk in progress; a later step or frame drops the entry.
void TimerComponent::ClearHandle(TimerState& state, std::int64_t id) {
  TimerComponent* ins = state.ins.get();
  if (!ins) return;
  for (auto* list : {&ins->time_list, &ins->interval_list}) {
    for (auto& entry : *list) {
      if (entry.id == id) {
        entry.deleted = true;
        break;
      }
    }
  }
}

void TimerComponent::ClearAll(TimerState& state) {
  if (TimerComponent* ins = state.ins.get()) {
    ins->time_list.clear();
    ins->interval_list.clear();
  }
}

void TimerComponent::StartRoutine(TimerState& state, engine::Routine routine) {
  if (TimerComponent* ins = state.ins.get()) {
    ins->Component::StartCoroutine(std::move(routine));
  } else {
    engine::Log::Error("timer is null: routine not started");
  }
}

std::int64_t TimerComponent::Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

}  // namespace betting_b
