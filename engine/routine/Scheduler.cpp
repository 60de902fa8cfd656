#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

enum class Kind : uint8_t { NextFrame, Timed, TimedReal, Predicate, EndOfFrame, Now };

struct Waiter {
  Scheduler::Id id = 0;
  std::coroutine_handle<> handle;  // none once removed or resumed
  double target = 0;
  int64_t frame = 0;
  Kind kind = Kind::Now;
};

// The clock as a phase found it.
struct Clock {
  double scaled = 0;
  double real = 0;
  int64_t frame = 0;
};

struct State {
  // In order of id, so waiters resume in the order they started waiting: ids only grow and
  // new waiters go to the end. A removed or resumed waiter loses its handle and keeps its
  // place until no phase is running and such places outnumber the live ones.
  std::vector<Waiter> waiters;
  size_t live = 0;
  size_t liveEndOfFrame = 0;
  std::map<Scheduler::Id, std::function<bool()>> predicates;  // of the waiting Predicate waiters
  int phaseDepth = 0;  // phases running (a resumed routine may run a frame of its own)
  Scheduler::Id nextId = 1;
  Clock clock;
  std::map<void*, std::coroutine_handle<>> frames;
};

State& state() {
  static State s;
  return s;
}

constexpr double kTimeEpsilon = 1e-9;

Scheduler::Id add(Kind kind, std::coroutine_handle<> h, double target = 0) {
  auto& s = state();
  Scheduler::Id id = s.nextId++;
  s.waiters.push_back(Waiter{id, h, target, s.clock.frame, kind});
  ++s.live;
  if (kind == Kind::EndOfFrame) ++s.liveEndOfFrame;
  return id;
}

// Takes the waiter out of the live set, dropping its predicate.
inline std::coroutine_handle<> take(State& s, Waiter& w) {
  auto h = w.handle;
  w.handle = {};
  --s.live;
  if (w.kind == Kind::EndOfFrame) --s.liveEndOfFrame;
  if (w.kind == Kind::Predicate) s.predicates.erase(w.id);
  return h;
}

// Drops the places of finished waiters once they outnumber the live ones (so a run of
// removals costs little each), while no phase counts on positions in the list.
void compact(State& s) {
  if (s.phaseDepth > 0 || s.waiters.size() - s.live <= s.live) return;
  std::erase_if(s.waiters, [](const Waiter& w) { return !w.handle; });
}

void resume(std::coroutine_handle<> h) {
  try {
    h.resume();
  } catch (...) {
    ReportUnhandled(std::current_exception(), "routine");
  }
}

// Predicates aside: whether a waiter is due on the clock a phase found.
bool due(const Waiter& w, const Clock& c) {
  switch (w.kind) {
    case Kind::NextFrame:
      return c.frame > w.frame;
    case Kind::Timed:
      return c.frame > w.frame && c.scaled + kTimeEpsilon >= w.target;
    case Kind::TimedReal:
      return c.frame > w.frame && c.real + kTimeEpsilon >= w.target;
    case Kind::Now:
      return true;
    case Kind::Predicate:
    case Kind::EndOfFrame:
      return false;
  }
  return false;
}

// The predicate waiters that are due when the phase starts, in order: every predicate is asked
// before any waiter of the phase resumes.
std::vector<Scheduler::Id> duePredicates(State& s) {
  std::vector<Scheduler::Id> ids;
  if (s.predicates.empty()) return ids;
  std::vector<Scheduler::Id> asked;
  for (const Waiter& w : s.waiters) {
    if (w.handle && w.kind == Kind::Predicate && s.clock.frame > w.frame) asked.push_back(w.id);
  }
  for (Scheduler::Id id : asked) {
    auto it = s.predicates.find(id);  // a predicate may have stopped a waiter asked later
    if (it == s.predicates.end()) continue;
    bool isDue = false;
    try {
      isDue = it->second();
    } catch (...) {
      ReportUnhandled(std::current_exception(), "wait-until predicate");
      isDue = true;  // let the routine go on rather than spin on a broken predicate
    }
    if (isDue) ids.push_back(id);
  }
  return ids;
}

// Resumes, in order, the waiters present when the phase starts that are due then. Each is
// looked at again at its turn, since an earlier one may have removed it; positions stay put
// while a phase runs, though the list may grow (and move) under a resumed routine.
template <class Due>
void runPhase(Due isDue) {
  auto& s = state();
  ++s.phaseDepth;
  const size_t count = s.waiters.size();
  for (size_t i = 0; i < count; ++i) {
    Waiter& w = s.waiters[i];
    if (w.handle && isDue(w)) resume(take(s, w));
  }
  --s.phaseDepth;
  compact(s);
}

}  // namespace

Scheduler::Id Scheduler::AddNextFrame(std::coroutine_handle<> h) { return add(Kind::NextFrame, h); }
Scheduler::Id Scheduler::AddTimed(double target, bool realtime, std::coroutine_handle<> h) {
  return add(realtime ? Kind::TimedReal : Kind::Timed, h, target);
}
Scheduler::Id Scheduler::AddPredicate(std::function<bool()> ready, std::coroutine_handle<> h) {
  Id id = add(Kind::Predicate, h);
  state().predicates.emplace(id, std::move(ready));
  return id;
}
Scheduler::Id Scheduler::AddEndOfFrame(std::coroutine_handle<> h) { return add(Kind::EndOfFrame, h); }
Scheduler::Id Scheduler::AddNow(std::coroutine_handle<> h) { return add(Kind::Now, h); }

void Scheduler::Remove(Id id) {
  auto& s = state();
  auto it = std::lower_bound(s.waiters.begin(), s.waiters.end(), id,
                             [](const Waiter& w, Id value) { return w.id < value; });
  if (it == s.waiters.end() || it->id != id || !it->handle) return;
  take(s, *it);
  compact(s);
}

void Scheduler::SetClock(double scaledTime, double realTime, int64_t frame) {
  state().clock = Clock{scaledTime, realTime, frame};
}

double Scheduler::Now(bool realtime) { return realtime ? state().clock.real : state().clock.scaled; }
int64_t Scheduler::Frame() { return state().clock.frame; }

void Scheduler::RunFramePhase() {
  auto& s = state();
  if (s.live == 0) return;
  const Clock clock = s.clock;
  const std::vector<Id> predicates = duePredicates(s);
  auto nextPredicate = predicates.begin();
  runPhase([&](const Waiter& w) {
    if (w.kind != Kind::Predicate) return due(w, clock);
    while (nextPredicate != predicates.end() && *nextPredicate < w.id) ++nextPredicate;
    return nextPredicate != predicates.end() && *nextPredicate == w.id;
  });
}

void Scheduler::RunEndOfFrame() {
  if (state().liveEndOfFrame == 0) return;
  runPhase([](const Waiter& w) { return w.kind == Kind::EndOfFrame; });
}

size_t Scheduler::WaiterCount() { return state().live; }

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
  for (auto& w : s.waiters) {
    if (w.handle) take(s, w);
  }
  compact(s);
}

size_t Scheduler::TrackedFrames() { return state().frames.size(); }

}  // namespace engine
