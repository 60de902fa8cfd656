/*
 * Runs callbacks once after a delay or again and again at a period, measured in engine frame time.
 * Each setter goes through Add, which stamps the entry with the current frame time and appends it
 * to one of two lists shared by the whole process. Update walks the one-shot list first and the
 * repeating list second. Cancelling by handle or by callback only marks an entry and leaves the
 * erasing to those walks, so a callback may cancel timers while a list is being walked.
 */
#include "ludo/toolkit/timer.h"

#include <exception>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {
namespace {

struct State {
  engine::Ref<timer> ins;
  // Both lists draw from this counter, and emptying them does not reset it, so an old handle
  // cannot hit a newer timer.
  std::int64_t seq_id = 1;
  std::vector<TimeInfo> time_list;      // one-shot timers
  std::vector<TimeInfo> interval_list;  // repeating timers
};

State& s() {
  static State state;
  return state;
}

float FrameTime() { return static_cast<float>(engine::Time::time()); }
float Seconds(std::int32_t ms) { return static_cast<float>(ms) / 1000.0f; }

// Ids are unique, so the first match ends the search. An absent id changes nothing, which lets
// unschedule try both lists.
void Mark(std::vector<TimeInfo>& list, std::int64_t id) {
  for (TimeInfo& t : list) {
    if (t.id == id) {
      t.deleted = true;
      return;
    }
  }
}

}  // namespace

std::int64_t timer::Add(std::vector<TimeInfo>& list, TimerCallback callback, float seconds) {
  std::int64_t id = ++s().seq_id;
  list.push_back(TimeInfo{id, seconds, FrameTime(), std::move(callback), false});
  return id;
}

std::int64_t timer::delay(TimerCallback callback, std::int32_t time) {
  return Add(s().time_list, std::move(callback), Seconds(time));
}
std::int64_t timer::setTimeout(TimerCallback callback, std::int32_t time) {
  return Add(s().time_list, std::move(callback), Seconds(time));
}
std::int64_t timer::setInterval(TimerCallback callback, std::int32_t time) {
  return Add(s().interval_list, std::move(callback), Seconds(time));
}
std::int64_t timer::schedule(TimerCallback callback, float sec) {
  return Add(s().interval_list, std::move(callback), sec);
}
void timer::scheduleOnce(TimerCallback callback, float sec) { Add(s().time_list, std::move(callback), sec); }

void timer::clearTimeout(std::int64_t id) { unschedule(id); }
void timer::clearInterval(std::int64_t id) { unschedule(id); }
void timer::unschedule(std::int64_t id) {
  Mark(s().time_list, id);
  Mark(s().interval_list, id);
}

void timer::unschedule(const TimerCallback& callback) {
  for (TimeInfo& t : s().interval_list) {
    if (t.callback == callback) t.deleted = true;
  }
}

engine::RoutineHandle timer::startCoroutine(engine::Routine routine) {
  timer* ins = getInstance();
  if (!ins) {
    console::error("timer startCoroutine: there is no timer instance; the routine does not run");
    return {};
  }
  return ins->StartCoroutine(std::move(routine));
}

timer* timer::getInstance() { return s().ins.get(); }

void timer::delInstance() {
  if (s().ins) {
    s().time_list.clear();
    s().interval_list.clear();
  }
  s().ins.reset();
}

void timer::clear() {
  Logger::info("timer clear");
  s().time_list.clear();
  s().interval_list.clear();
}

const std::vector<TimeInfo>& timer::time_list() { return s().time_list; }
const std::vector<TimeInfo>& timer::interval_list() { return s().interval_list; }
std::int64_t timer::seq_id() { return s().seq_id; }

// The instance is set nowhere else, so a component that is already awake does not take over when
// the first one goes.
void timer::Awake() {
  if (!s().ins) {
    s().ins = this;
    Logger::debug("timer Awake ins==null");
  }
  Logger::debug("timer Awake");
}

// One-shots go first, so a 0 ms interval set by a one-shot callback already fires in this update.
void timer::Update() {
  if (!s().time_list.empty()) RunOnce(FrameTime());
  if (!s().interval_list.empty()) RunRepeating(FrameTime());
}

void timer::RunOnce(float now) {
  auto& list = s().time_list;
  std::size_t i = 0;
  while (i < list.size()) {
    TimeInfo& t = list[i];
    if (t.deleted) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (now >= t.last_time + t.time) {
      float old = t.last_time;
      // The callback and the old time are taken out first, because erasing invalidates the entry
      // they sit in.
      TimerCallback callback = std::move(t.callback);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      try {
        if (callback) callback(now - old);
      } catch (const std::exception& e) {
        console::error(e.what());
      } catch (...) {
        console::error("timer: a timeout callback failed");
      }
    } else {
      ++i;
    }
  }
}

void timer::RunRepeating(float now) {
  auto& list = s().interval_list;
  bool seenMark = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    TimeInfo& t = list[i];
    if (t.deleted) {
      seenMark = true;
      continue;
    }
    if (now >= t.last_time + t.time) {
      float old = t.last_time;
      // Set before the call, since the callback may grow the list and leave t dangling. A 1 s
      // interval that fires at 1.04 is next due at 2.04.
      t.last_time = now;
      TimerCallback callback = t.callback;  // the list may change while it runs
      try {
        if (callback) callback(now - old);
      } catch (...) {
        // Errors of repeating timers are dropped.
      }
    }
  }
  // Erasing waits until the loop is over, so indices hold during it. An entry marked after the
  // loop has passed it may stay until the next pass, where the mark keeps it from firing.
  if (seenMark) std::erase_if(list, [](const TimeInfo& t) { return t.deleted; });
}

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::timer, "Tessaro.TrevikGame.timer");

}  // namespace Tessaro::TrevikGame
