#include "engine/routine/Scheduler.h"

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
  int64_t frameAndKind = 0;  // the frame it began to wait in, and its kind in the low byte

  int64_t frame() const { return frameAndKind >> 8; }
  Kind kind() const { return static_cast<Kind>(frameAndKind & 0xff); }
};

// The waiters in order of id, as a ring: waiters resume in the order they started waiting, ids
// only grow and new waiters go to the back. A removed or resumed waiter loses its handle and
// keeps its place; finished places leave from the front without moving the others.
class WaitList {
 public:
  size_t size() const { return size_; }
  Waiter& operator[](size_t i) { return ring_[(head_ + i) & mask_]; }
  // Each member written in place: one store each, nothing staged.
  void push_back(Scheduler::Id id, std::coroutine_handle<> h, double target, int64_t frame, Kind kind) {
    if (size_ == capacity_) [[unlikely]] return GrowAndPush(id, h, target, frame, kind);
    Waiter& w = ring_[(head_ + size_) & mask_];
    w.id = id;
    w.handle = h;
    w.target = target;
    w.frameAndKind = frame * 256 + static_cast<int64_t>(kind);
    ++size_;
  }
  void pop_front(size_t count = 1) {
    head_ = (head_ + count) & mask_;
    size_ -= count;
  }
  // The position of the waiter with this id, or size() when there is none.
  size_t Find(Scheduler::Id id) {
    size_t lo = 0;
    size_t hi = size_;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if ((*this)[mid].id < id) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo < size_ && (*this)[lo].id == id ? lo : size_;
  }
  // Keeps only the waiters that still have a handle, in order.
  void DropFinished() {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if ((*this)[i].handle) (*this)[kept++] = (*this)[i];
    }
    size_ = kept;
  }

 private:
  // Out of line, so that the common push keeps nothing across a call.
  [[gnu::noinline]] void GrowAndPush(Scheduler::Id id, std::coroutine_handle<> h, double target, int64_t frame,
                                     Kind kind) {
    std::vector<Waiter> bigger(ring_.empty() ? 64 : ring_.size() * 2);
    for (size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
    ring_ = std::move(bigger);
    head_ = 0;
    capacity_ = ring_.size();
    mask_ = capacity_ - 1;
    push_back(id, h, target, frame, kind);
  }

  std::vector<Waiter> ring_;  // a power of two in size
  size_t head_ = 0;
  size_t size_ = 0;
  size_t capacity_ = 0;  // of ring_
  size_t mask_ = 0;
};

// The clock as a phase found it.
struct Clock {
  double scaled = 0;
  double real = 0;
  int64_t frame = 0;
};

struct State {
  // Positions stay put while a phase runs; finished places go once no phase is running.
  WaitList waiters;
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
  s.waiters.push_back(id, h, target, s.clock.frame, kind);
  ++s.live;
  if (kind == Kind::EndOfFrame) ++s.liveEndOfFrame;
  return id;
}

// Takes the waiter out of the live set, dropping its predicate.
inline std::coroutine_handle<> take(State& s, Waiter& w) {
  auto h = w.handle;
  w.handle = {};
  --s.live;
  if (w.kind() == Kind::EndOfFrame) --s.liveEndOfFrame;
  if (w.kind() == Kind::Predicate) s.predicates.erase(w.id);
  return h;
}

// Drops the places of finished waiters while no phase counts on positions in the list: those at
// the front at once (the caller may know that the first `finishedFront` are), the others once
// they outnumber the live ones (so a run of removals costs little each).
void compact(State& s, size_t finishedFront = 0) {
  if (s.phaseDepth > 0) return;
  s.waiters.pop_front(finishedFront);
  while (s.waiters.size() > 0 && !s.waiters[0].handle) s.waiters.pop_front();
  if (s.waiters.size() - s.live > s.live) s.waiters.DropFinished();
}

inline void resume(std::coroutine_handle<> h) {
  try {
    h.resume();
  } catch (...) {
    ReportUnhandled(std::current_exception(), "routine");
  }
}

// Predicates aside: whether a waiter is due on the clock a phase found.
bool due(const Waiter& w, const Clock& c) {
  switch (w.kind()) {
    case Kind::NextFrame:
      return c.frame > w.frame();
    case Kind::Timed:
      return c.frame > w.frame() && c.scaled + kTimeEpsilon >= w.target;
    case Kind::TimedReal:
      return c.frame > w.frame() && c.real + kTimeEpsilon >= w.target;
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
  for (size_t i = 0; i < s.waiters.size(); ++i) {
    const Waiter& w = s.waiters[i];
    if (w.handle && w.kind() == Kind::Predicate && s.clock.frame > w.frame()) asked.push_back(w.id);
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
// The finished places at the front are counted on the way (a finished waiter never waits
// again), so that they leave without being read twice.
constexpr size_t kPrefetchAhead = 4;
template <class Due>
void runPhase(Due isDue) {
  auto& s = state();
  ++s.phaseDepth;
  const size_t count = s.waiters.size();
  size_t finishedFront = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) {
      if (void* frame = s.waiters[i + kPrefetchAhead].handle.address()) {
        __builtin_prefetch(frame);
        __builtin_prefetch(static_cast<char*>(frame) + 64);
      }
    }
    Waiter& w = s.waiters[i];
    if (w.handle) {
      if (!isDue(w)) continue;
      resume(take(s, w));  // `w` may have moved
    }
    if (finishedFront == i) ++finishedFront;
  }
  --s.phaseDepth;
  compact(s, finishedFront);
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
  const size_t at = s.waiters.Find(id);
  if (at == s.waiters.size() || !s.waiters[at].handle) return;
  take(s, s.waiters[at]);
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
    if (w.kind() == Kind::NextFrame) [[likely]] return clock.frame > w.frame();
    if (w.kind() != Kind::Predicate) return due(w, clock);
    while (nextPredicate != predicates.end() && *nextPredicate < w.id) ++nextPredicate;
    return nextPredicate != predicates.end() && *nextPredicate == w.id;
  });
}

void Scheduler::RunEndOfFrame() {
  if (state().liveEndOfFrame == 0) return;
  runPhase([](const Waiter& w) { return w.kind() == Kind::EndOfFrame; });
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
  for (size_t i = 0; i < s.waiters.size(); ++i) {
    if (s.waiters[i].handle) take(s, s.waiters[i]);
  }
  compact(s);
}

size_t Scheduler::TrackedFrames() { return state().frames.size(); }

}  // namespace engine
