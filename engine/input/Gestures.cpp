/*
 * Drives the registered recognisers through their states from one frame's touches, and works out
 * the pinch and pan values. GestureStepper holds the state machine and calls the virtual Start,
 * Moved, Step and Rest; the recognisers only measure. The registry maps a serial to a pointer it
 * does not own. The serial tells whether a recogniser is still there, since a handler may
 * unregister or destroy it during a notice, so code goes by Notify's result before it touches the
 * recogniser again.
 */
#include "engine/input/Gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StaticRegistry.h"

namespace engine::input {
namespace {

struct LiveRecognizers {
  std::map<uint64_t, GestureRecognizer*> live;  // by registration, in registration order
  // Raised before use, so serials start at 1 and 0 is free to mean unregistered. It never goes
  // back, so an old serial cannot find a later registration.
  uint64_t next = 0;
};

// The registry while the process runs. A recogniser that the world's objects hold past its end
// (a process that ends without a quit) leaves through StaticRegistry::Get, which is null then.
LiveRecognizers& registry() { return *StaticRegistry<LiveRecognizers>::Get(); }

void Leave(uint64_t registration) {
  if (LiveRecognizers* r = StaticRegistry<LiveRecognizers>::Get()) r->live.erase(registration);
}

bool Working(GestureState s) { return s == GestureState::Began || s == GestureState::Executing; }

bool Intersects(const std::vector<int>& a, const std::vector<int>& b) {
  return std::any_of(a.begin(), a.end(), [&](int id) { return std::find(b.begin(), b.end(), id) != b.end(); });
}

glm::vec2 Centre(const std::vector<const Touch*>& touches) {
  glm::vec2 sum(0.0f);
  for (const Touch* t : touches) sum += t->position;
  return touches.empty() ? sum : sum / static_cast<float>(touches.size());
}

}  // namespace

// ---- the recogniser ----------------------------------------------------------------------

GestureRecognizer::~GestureRecognizer() {
  stateUpdated_.Clear();  // a notice under way reaches no further handler
  // Partner links are raw pointers kept on both sides, so each partner has to drop this one before
  // it goes.
  for (GestureRecognizer* p : partners_) std::erase(p->partners_, this);
  if (registration_ != 0) Leave(registration_);
}

void GestureRecognizer::AllowSimultaneous(GestureRecognizer& other) {
  if (&other == this || RunsWith(other)) return;
  partners_.push_back(&other);
  other.partners_.push_back(this);
}

bool GestureRecognizer::RunsWith(const GestureRecognizer& other) const {
  return std::find(partners_.begin(), partners_.end(), &other) != partners_.end();
}

// Raises no notice. With started_ false, touches still down pass through Start again before they
// can begin a gesture. The partners and the focus stay.
void GestureRecognizer::Restart() {
  state_ = GestureState::Possible;
  started_ = false;
  ids_.clear();
  failedOn_.clear();
  last_.clear();
  Rest();
}

// ---- pinch and pan -----------------------------------------------------------------------

namespace {
// The distance of the first two touches.
float Spread(const std::vector<const Touch*>& t) {
  return t.size() < 2 ? 0.0f : glm::length(t[1]->position - t[0]->position);
}
}  // namespace

void PinchGestureRecognizer::Start(const Touches& touches) {
  start_ = distance_ = Spread(touches);
  multiplier_ = 1;
}

// Absolute, so closing counts like opening: from 100 to 88 pixels is a movement of 12.
float PinchGestureRecognizer::Moved(const Touches& touches) const { return std::abs(Spread(touches) - start_); }

void PinchGestureRecognizer::Step(const Touches& touches, bool same) {
  const float d = Spread(touches);
  // With a last distance of 100, a new one of 110 and zoomSpeed 2, this gives 1 + 0.1 × 2 = 1.2.
  // Other touches, or a last distance of 0, leave no ratio to take, hence 1.
  multiplier_ = same && distance_ > 0 ? 1 + (d / distance_ - 1) * zoomSpeed : 1;
  distance_ = d;
}

void PanGestureRecognizer::Start(const Touches& touches) {
  start_ = Centre(touches);
  delta_ = glm::vec2(0.0f);
}

float PanGestureRecognizer::Moved(const Touches& touches) const { return glm::length(Centre(touches) - start_); }

// Reads last_, so it has to run before Record overwrites it. If two touches move 4 and 6 pixels
// right while a third lands, delta is 10 / 2 = 5: the newcomer shifts the centre but not the
// delta.
void PanGestureRecognizer::Step(const Touches& touches, bool) {
  glm::vec2 sum(0.0f);
  int common = 0;
  for (const Touch* t : touches) {
    auto it = last_.find(t->fingerId);
    if (it == last_.end()) continue;
    sum += t->position - it->second;
    ++common;
  }
  delta_ = common > 0 ? sum / static_cast<float>(common) : glm::vec2(0.0f);
}

// ---- the service -------------------------------------------------------------------------

class GestureStepper {
 public:
  using Touches = GestureRecognizer::Touches;

  static bool Alive(uint64_t serial) { return registry().live.count(serial) != 0; }

  // Raises the notice; false when the recogniser is gone or unregistered after it.
  static bool Notify(uint64_t serial, GestureRecognizer& r) {
    // Taken before the notice, because the recogniser itself cannot be asked once a handler has
    // destroyed it.
    std::weak_ptr<int> life = r.life_;
    ++r.notifying_;
    r.stateUpdated_.Raise(r);
    if (life.expired()) return false;  // destroyed by a handler
    --r.notifying_;
    if (Alive(serial)) return true;
    // Only the outermost notice restarts it. If a handler registered it again, registration_ is
    // not 0 and Register has already restarted it.
    if (r.registration_ == 0 && r.notifying_ == 0) r.Restart();  // unregistered by a handler
    return false;
  }

  static bool InRange(const GestureRecognizer& r, size_t count) {
    const auto n = static_cast<long long>(count);
    // The floor of 1 keeps a step without touches out of range even when minimumTouches is 0.
    return n >= std::max(1, r.minimumTouches) && n <= r.maximumTouches;
  }

  static void Record(GestureRecognizer& r, const Touches& touches, const std::vector<int>& ids) {
    r.last_.clear();
    for (const Touch* t : touches) r.last_[t->fingerId] = t->position;
    r.ids_ = ids;
    r.focus_ = Centre(touches);
  }

  static void Finish(uint64_t serial, GestureRecognizer& r, GestureState how) {
    r.state_ = how;
    // Handlers of the final notice read resting values, but still the ids and focus of the last
    // step, which is why Restart comes after.
    r.Rest();
    if (Notify(serial, r)) r.Restart();
  }

  static bool HeldByOther(const GestureRecognizer& r, const std::vector<int>& ids) {
    for (auto& [serial, o] : registry().live) {
      if (o != &r && Working(o->state_) && !r.RunsWith(*o) && Intersects(o->ids_, ids)) return true;
    }
    return false;
  }

  static void StepOne(uint64_t serial, GestureRecognizer& r, const Touches& touches, const std::vector<int>& ids) {
    const bool inRange = InRange(r, touches.size());
    if (Working(r.state_)) {
      if (!inRange) return Finish(serial, r, GestureState::Ended);
      r.Step(touches, ids == r.ids_);
      Record(r, touches, ids);
      r.state_ = GestureState::Executing;
      Notify(serial, r);
      return;
    }
    if (r.state_ == GestureState::Failed) {
      // Failed on touches 1 and 2, it stays so while either is down; with only touch 3 down it
      // restarts and goes on as Possible in this same step.
      if (Intersects(r.failedOn_, ids)) return;
      r.Restart();
    }
    if (!inRange) {
      r.started_ = false;
      r.ids_.clear();
      return;
    }
    // A changed set moves the start, so the threshold is measured afresh and nothing begins in the
    // step that first sees the set.
    if (!r.started_ || ids != r.ids_) {
      r.Start(touches);
      r.started_ = true;
      Record(r, touches, ids);
      return;
    }
    if (HeldByOther(r, ids)) {
      r.state_ = GestureState::Failed;
      r.failedOn_ = ids;
      r.Rest();
      Notify(serial, r);
      return;
    }
    const float moved = r.Moved(touches);
    if (moved > 0 && moved >= r.threshold) {
      r.state_ = GestureState::Began;
      r.Rest();
      // A handler that calls Cancel leaves it registered but Possible, so Notify's result alone is
      // not enough.
      if (!Notify(serial, r) || r.state_ != GestureState::Began) return;
      // last_ is still the previous step's. A pan with threshold 10 that moves 6 and then 6 begins
      // at 12, and its first Executing delta is 6, not 12.
      r.Step(touches, true);
      Record(r, touches, ids);
      r.state_ = GestureState::Executing;
      Notify(serial, r);
      return;
    }
    // Step keeps the pinch's distance current for the next ratio; Rest then hides the movement, as
    // nothing has begun.
    r.Step(touches, true);
    r.Rest();
    Record(r, touches, ids);
  }

  static void Step(const std::vector<Touch>& frame) {
    Touches touches;
    std::vector<int> ids, cancelled;
    for (const Touch& t : frame) {
      if (t.owner != TouchOwner::None && t.owner != TouchOwner::Scene) continue;
      if (t.phase == TouchPhase::Canceled) cancelled.push_back(t.fingerId);
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
      // Points into the frame, so the frame has to stay unchanged until the step is over.
      touches.push_back(&t);
      ids.push_back(t.fingerId);
    }
    // Handlers may change the registry, so the passes walk this copy and look each serial up
    // again. Recognisers registered during the step wait for the next one.
    std::vector<uint64_t> serials;
    for (auto& [serial, r] : registry().live) serials.push_back(serial);
    // A gesture that holds a cancelled touch is cancelled, not ended: it gives no result.
    for (uint64_t serial : serials) {
      auto it = registry().live.find(serial);
      if (it == registry().live.end()) continue;
      GestureRecognizer& r = *it->second;
      if (Working(r.state_) && Intersects(r.ids_, cancelled)) Finish(serial, r, GestureState::Cancelled);
    }
    // Ends first, so that touches an ending gesture held are free for the others this step.
    for (uint64_t serial : serials) {
      auto it = registry().live.find(serial);
      if (it == registry().live.end()) continue;
      GestureRecognizer& r = *it->second;
      if (Working(r.state_) && !InRange(r, touches.size())) Finish(serial, r, GestureState::Ended);
    }
    for (uint64_t serial : serials) {
      auto it = registry().live.find(serial);
      if (it != registry().live.end()) StepOne(serial, *it->second, touches, ids);
    }
  }

  static void Cancel(GestureRecognizer& r) {
    // One unregistered inside its own notice can still be in a working state here; it gets no
    // further notice.
    if (!Working(r.state_) || r.registration_ == 0) return;
    Finish(r.registration_, r, GestureState::Cancelled);
  }
};

void GestureRecognizer::Cancel() { GestureStepper::Cancel(*this); }

void GestureService::Register(GestureRecognizer& recognizer) {
  LiveRecognizers* r = StaticRegistry<LiveRecognizers>::Get();
  if (recognizer.registration_ != 0 || !r) return;
  detail::EnsureInputDriven();
  recognizer.Restart();
  recognizer.registration_ = ++r->next;
  r->live[recognizer.registration_] = &recognizer;
}

void GestureService::Unregister(GestureRecognizer& recognizer) {
  if (recognizer.registration_ == 0) return;
  Leave(recognizer.registration_);
  recognizer.registration_ = 0;
  // Inside a notice the state stays readable for the remaining handlers, and Notify restarts it
  // afterwards.
  if (recognizer.notifying_ == 0) recognizer.Restart();
}

bool GestureService::IsRegistered(const GestureRecognizer& recognizer) { return recognizer.registration_ != 0; }

void GestureService::Step(const std::vector<Touch>& touches) { GestureStepper::Step(touches); }

void GestureService::Reset() {
  // Emptied before the recognisers are restarted, so a step under way finds none of its serials.
  // No notices are raised.
  auto live = std::move(registry().live);
  registry().live.clear();
  for (auto& [serial, r] : live) {
    r->registration_ = 0;
    r->Restart();
  }
}

}  // namespace engine::input
