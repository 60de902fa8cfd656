#include "engine/routine/Scheduler.h"

#include <map>
#include <vector>

#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

enum class Kind { NextFrame, Timed, TimedReal, Predicate, EndOfFrame, Now };

struct Waiter {
  Kind kind = Kind::Now;
  std::coroutine_handle<> handle;
  double target = 0;
  int64_t frame = 0;
  std::function<bool()> ready;
};

struct State {
  // Ordered by id, so waiters resume in the order they started waiting.
  std::map<Scheduler::Id, Waiter> waiters;
  Scheduler::Id nextId = 1;
  double scaled = 0;
  double real = 0;
  int64_t frame = 0;
  std::map<void*, std::coroutine_handle<>> frames;
};

State& state() {
  static State s;
  return s;
}

constexpr double kTimeEpsilon = 1e-9;

Waiter make(Kind kind, std::coroutine_handle<> h) {
  Waiter w;
  w.kind = kind;
  w.handle = h;
  return w;
}

Scheduler::Id add(Waiter w) {
  auto& s = state();
  w.frame = s.frame;
  Scheduler::Id id = s.nextId++;
  s.waiters.emplace(id, std::move(w));
  return id;
}

void resume(std::coroutine_handle<> h) {
  try {
    h.resume();
  } catch (...) {
    ReportUnhandled(std::current_exception(), "routine");
  }
}

bool due(const Waiter& w, const State& s) {
  switch (w.kind) {
    case Kind::NextFrame:
      return s.frame > w.frame;
    case Kind::Timed:
      return s.frame > w.frame && s.scaled + kTimeEpsilon >= w.target;
    case Kind::TimedReal:
      return s.frame > w.frame && s.real + kTimeEpsilon >= w.target;
    case Kind::Predicate:
      return s.frame > w.frame && w.ready();
    case Kind::Now:
      return true;
    case Kind::EndOfFrame:
      return false;
  }
  return false;
}

}  // namespace

Scheduler::Id Scheduler::AddNextFrame(std::coroutine_handle<> h) {
  return add(make(Kind::NextFrame, h));
}
Scheduler::Id Scheduler::AddTimed(double target, bool realtime, std::coroutine_handle<> h) {
  Waiter w = make(realtime ? Kind::TimedReal : Kind::Timed, h);
  w.target = target;
  return add(std::move(w));
}
Scheduler::Id Scheduler::AddPredicate(std::function<bool()> ready, std::coroutine_handle<> h) {
  Waiter w = make(Kind::Predicate, h);
  w.ready = std::move(ready);
  return add(std::move(w));
}
Scheduler::Id Scheduler::AddEndOfFrame(std::coroutine_handle<> h) {
  return add(make(Kind::EndOfFrame, h));
}
Scheduler::Id Scheduler::AddNow(std::coroutine_handle<> h) { return add(make(Kind::Now, h)); }

void Scheduler::Remove(Id id) { state().waiters.erase(id); }

void Scheduler::SetClock(double scaledTime, double realTime, int64_t frame) {
  auto& s = state();
  s.scaled = scaledTime;
  s.real = realTime;
  s.frame = frame;
}

double Scheduler::Now(bool realtime) { return realtime ? state().real : state().scaled; }
int64_t Scheduler::Frame() { return state().frame; }

void Scheduler::RunFramePhase() {
  auto& s = state();
  if (s.waiters.empty()) return;
  // Only waiters present when the phase starts are considered; each is looked up again
  // before it runs, since an earlier one may have removed it.
  Id last = s.nextId;
  std::vector<Id> ready;
  for (auto& [id, w] : s.waiters) {
    if (id >= last) break;
    bool isDue = false;
    try {
      isDue = due(w, s);
    } catch (...) {
      ReportUnhandled(std::current_exception(), "wait-until predicate");
      isDue = true;  // let the routine go on rather than spin on a broken predicate
    }
    if (isDue) ready.push_back(id);
  }
  for (Id id : ready) {
    auto it = s.waiters.find(id);
    if (it == s.waiters.end()) continue;
    auto h = it->second.handle;
    s.waiters.erase(it);
    resume(h);
  }
}

void Scheduler::RunEndOfFrame() {
  auto& s = state();
  Id last = s.nextId;
  std::vector<Id> ready;
  for (auto& [id, w] : s.waiters) {
    if (id >= last) break;
    if (w.kind == Kind::EndOfFrame) ready.push_back(id);
  }
  for (Id id : ready) {
    auto it = s.waiters.find(id);
    if (it == s.waiters.end()) continue;
    auto h = it->second.handle;
    s.waiters.erase(it);
    resume(h);
  }
}

size_t Scheduler::WaiterCount() { return state().waiters.size(); }

void Scheduler::TrackFrame(void* address, std::coroutine_handle<> h) {
  state().frames[address] = h;
}
void Scheduler::UntrackFrame(void* address) { state().frames.erase(address); }

void Scheduler::DestroyAllFrames() {
  auto& s = state();
  // Destroying one frame may destroy others it owns; each frame untracks itself.
  while (!s.frames.empty()) {
    auto it = s.frames.begin();
    auto h = it->second;
    s.frames.erase(it);
    h.destroy();
  }
  s.waiters.clear();
}

size_t Scheduler::TrackedFrames() { return state().frames.size(); }

}  // namespace engine
