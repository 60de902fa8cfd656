/*
 * Simulates emission by arithmetic: a live particle is nothing but its time of death in a queue,
 * and emission events are numbered from 1 at fixed times on the emitter's clock. Each frame Update
 * hands the elapsed time to Advance, which takes the events due in that span, removes the dead and
 * lets Settle end the playing. An emitter is paused or emitting only while it is also playing.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Times that frames add up to (0.1 + 0.2 ...) are taken as reached within this margin.
constexpr double kEpsilon = 1e-9;
// The events an emitter counts at most (so that the count fits its integer exactly).
constexpr double kLastEvent = 9.0e15;
}  // namespace

template <class F>
void ParticleEmitter::ForEach(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleEmitter* e : gameObject()->GetComponentsInChildren<ParticleEmitter>(true)) f(*e);
}

void ParticleEmitter::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleEmitter& e) { e.PlaySelf(); });
}

void ParticleEmitter::Stop(bool withChildren, StopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleEmitter& e) { e.StopSelf(behavior); });
}

void ParticleEmitter::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleEmitter& e) {
    if (e.playing_) e.paused_ = true;
  });
}

void ParticleEmitter::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleEmitter& e) {
    e.deaths_.clear();
    e.Settle();
  });
}

void ParticleEmitter::PlaySelf() {
  // Paused while emitting, it just goes on. Paused after emission had ended, with particles still
  // dying, it falls through to a new start.
  if (paused_) {
    paused_ = false;
    if (emitting_) return;
  }
  if (playing_ && emitting_) return;
  // A new start: particles still alive keep the rest of their lives.
  for (double& death : deaths_) death -= clock_;
  // With the clock at 7, a death due at 9 has just become 2, so the particle still has two seconds
  // left once the clock is back at 0.
  clock_ = 0;
  events_ = 0;
  playing_ = true;
  emitting_ = true;
}

void ParticleEmitter::StopSelf(StopBehavior behavior) {
  if (!playing_) return;
  emitting_ = false;
  // The pause has to end too, or Advance would return early and the remaining particles would not
  // die.
  paused_ = false;
  if (behavior == StopBehavior::StopEmittingAndClear) deaths_.clear();
  Settle();
}

int64_t ParticleEmitter::FirstEventAtOrAfter(double t, int64_t atLeast) const {
  // Inverts EventTime, and the loops below correct the rounding: with no delay and rate 10, t =
  // 0.25 gives ceil(2.5) = 3, the event at 0.3.
  double estimate = std::ceil((t - startDelay) * emissionRate - kEpsilon);
  const double least = static_cast<double>(atLeast);
  // Clamped while still a double, since converting one beyond the integer's range is undefined.
  // The inner max keeps the upper bound from falling below the lower.
  auto k = static_cast<int64_t>(std::clamp(estimate, least, std::max(least, kLastEvent)));
  // Past the last event that is counted nothing is emitted; there the estimate stands.
  if (k >= static_cast<int64_t>(kLastEvent)) return k;
  while (EventTime(k) + kEpsilon < t) ++k;
  while (k > atLeast && EventTime(k - 1) + kEpsilon >= t) --k;
  return k;
}

double ParticleEmitter::EventTime(int64_t k) const { return startDelay + static_cast<double>(k) / emissionRate; }

int64_t ParticleEmitter::EventsUntil(double t) const {
  if (!(emissionRate > 0) || t + kEpsilon < startDelay) return 0;
  double emittingTime = t - startDelay;
  if (!looping) emittingTime = std::min(emittingTime, duration);
  // Eight steps of 0.1 add up to just under 0.8; at rate 10 the margin still counts event 8.
  double events = std::floor(emittingTime * emissionRate + kEpsilon);
  return events <= 0 ? 0 : static_cast<int64_t>(std::min(events, kLastEvent));
}

void ParticleEmitter::RemoveDead(double until) {
  while (!deaths_.empty() && deaths_.front() <= until + kEpsilon) deaths_.pop_front();
}

void ParticleEmitter::Advance(double seconds) {
  if (!playing_ || paused_ || !(seconds > 0)) return;
  const double end = clock_ + seconds;
  if (emitting_) {
    const int64_t last = EventsUntil(end);
    const size_t room = static_cast<size_t>(std::clamp(capacity, 0, kMaxParticles));
    for (int taken = 0; events_ < last; ++taken) {
      // Bounds the work of one call. A round that skips a whole full stretch counts as one.
      if (taken == kMaxParticles) {
        events_ = last;  // dropped
        break;
      }
      const double at = EventTime(events_ + 1);
      RemoveDead(at);
      if (deaths_.size() < room) {
        // Dated from the event, not from the end of the step, so a particle can be born and die
        // within one long step.
        deaths_.push_back(at + lifetime);
        ++events_;
        continue;
      }
      // Full: this event and every later one before the next death are dropped.
      if (deaths_.empty()) {
        events_ = last;
        break;
      }
      // Jumps to just before the first event at which the oldest particle is dead. With no delay,
      // rate 10, capacity 1 and lifetime 0.15, the first particle dies at 0.25, event 2 is dropped
      // and the loop goes on with event 3 at 0.3. Searching from events_ + 2 makes each jump drop
      // at least one event, so the loop ends.
      events_ = std::min(FirstEventAtOrAfter(deaths_.front(), events_ + 2) - 1, last);
    }
    if (!looping && end + kEpsilon >= startDelay + duration) emitting_ = false;
  }
  clock_ = end;
  RemoveDead(clock_);
  Settle();
}

void ParticleEmitter::Settle() {
  if (!playing_ || emitting_ || !deaths_.empty()) return;
  // Cleared before the action runs, so a later call returns at the first test and the action runs
  // once per play.
  playing_ = false;
  paused_ = false;
  switch (stopAction) {
    case StopAction::None:
      break;
    case StopAction::Disable:
      if (gameObject()) gameObject()->SetActive(false);
      break;
    case StopAction::Destroy:
      if (gameObject()) World::Destroy(gameObject());
      break;
  }
}

void ParticleEmitter::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleEmitter::Update() { Advance(Time::deltaTime()); }

// These names are what the JSON holds; a value that matches none of them reads as the first entry,
// None.
NLOHMANN_JSON_SERIALIZE_ENUM(ParticleEmitter::StopAction, {{ParticleEmitter::StopAction::None, "None"},
                                                           {ParticleEmitter::StopAction::Disable, "Disable"},
                                                           {ParticleEmitter::StopAction::Destroy, "Destroy"}})

}  // namespace engine

TREVIK_REGISTER_COMPONENT(engine::ParticleEmitter, "ParticleEmitter",
                          .With(engine::Renderable::Fields<engine::ParticleEmitter>)
                          .Field("duration", &engine::ParticleEmitter::duration)
                          .Field("looping", &engine::ParticleEmitter::looping)
                          .Field("startDelay", &engine::ParticleEmitter::startDelay)
                          .Field("emissionRate", &engine::ParticleEmitter::emissionRate)
                          .Field("lifetime", &engine::ParticleEmitter::lifetime)
                          .Field("capacity", &engine::ParticleEmitter::capacity)
                          .Field("playOnAwake", &engine::ParticleEmitter::playOnAwake)
                          .Field("stopAction", &engine::ParticleEmitter::stopAction));
