#pragma once
// A particle emitter, as state: it plays, emits and counts its live particles, all of it
// following from its settings and the time it has played (no particle is drawn or moved).
//
// Once played, after `startDelay` seconds the k-th particle (k = 1, 2, ...) is emitted at
// k / emissionRate seconds of emitting time and lives `lifetime` seconds; one emitted while
// `capacity` particles (at most kMaxParticles) are alive is dropped. A looping emitter emits until stopped; one that
// does not loop stops emitting after `duration` seconds. An emitter plays until it emits no
// more and its last particle has died; then its stopAction runs (disable or destroy its
// object, the latter at the end of the frame). It advances with the frame (scaled time)
// while its object is active and it is enabled.
//
// Play, Stop, Pause and Clear act on the emitters below the object as well unless told not
// to (withChildren).

#include <cstdint>
#include <deque>

#include "engine/render/Renderable.h"

namespace engine {

class ParticleEmitter : public Renderable {
 public:
  enum class StopAction { None, Disable, Destroy };
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  // Whatever its settings, an emitter holds at most this many live particles, and one
  // advance takes at most this many of its emission events (the rest are dropped, as when it
  // is full): a scene's effects hold a few hundred.
  static constexpr int kMaxParticles = 100000;

  double duration = 5.0;
  bool looping = true;
  double startDelay = 0.0;
  double emissionRate = 10.0;  // particles per second
  double lifetime = 5.0;       // seconds
  int capacity = 1000;         // live particles at most
  bool playOnAwake = true;     // plays when it becomes enabled and active
  StopAction stopAction = StopAction::None;

  // Starts playing (from the start, keeping particles still alive) unless it is emitting
  // already; a paused emitter resumes.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Holds it where it is; Play resumes.
  void Pause(bool withChildren = true);
  // Removes the live particles.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Seconds played since the last start (the start delay included, paused time not).
  double time() const { return clock_; }
  int particleCount() const { return static_cast<int>(deaths_.size()); }

  // Moves it on by this many seconds (the frame does this by itself).
  void Advance(double seconds);

  void OnEnable() override;
  void Update() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  // The last emission event at or before t (events counted from 1); 0 before the first.
  int64_t EventsUntil(double t) const;
  double EventTime(int64_t k) const;
  // The first event at or after time t, and not before event `atLeast`.
  int64_t FirstEventAtOrAfter(double t, int64_t atLeast) const;
  void RemoveDead(double until);
  // Ends playing once nothing is emitted or alive, and runs the stop action.
  void Settle();

  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  double clock_ = 0;
  int64_t events_ = 0;        // emission events so far (emitted or dropped)
  std::deque<double> deaths_;  // of the live particles, on the clock, earliest first
};

}  // namespace engine
