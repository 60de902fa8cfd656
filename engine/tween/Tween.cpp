/*
 * Runs tweens and sequences from one list that the player loop updates in its Tweens stage.
 * Tweens::Update calls Advance, which adds the frame's delta and calls Goto; Goto begins the tween
 * once its delay is over, finds the loop and hands the eased share to Apply. A sequence is itself
 * a tween: its Apply turns the share into a timeline time and calls Goto on its parts, which are
 * marked nested so that the list skips them. Tweens must be owned by a shared_ptr, as the setters
 * return shared_from_this.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float Bounce(float t) {
  const float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

float PowIn(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float PowOut(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 2 the first gives 2 * 0.25 and the
// second 1 - 1 / 2.
float PowInOut(float t, int n) {
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}

std::vector<TweenPtr>& Active() {
  static std::vector<TweenPtr> active;
  return active;
}

// Connects on the first registration only; a second connection would advance every tween twice a
// frame.
void EnsureDriven() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  PlayerLoop::stage(PlayerLoop::Stage::Tweens)
      .Connect([] { Tweens::Update(static_cast<float>(Time::deltaTime()), static_cast<float>(Time::unscaledDeltaTime())); })
      .Release();
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Besides bounding the input, this makes the exact comparisons with 0 and 1 below hold at both
  // ends.
  t = std::clamp(t, 0.0f, 1.0f);
  const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  const float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return PowIn(t, 2);
    case Ease::OutQuad: return PowOut(t, 2);
    case Ease::InOutQuad: return PowInOut(t, 2);
    case Ease::InCubic: return PowIn(t, 3);
    case Ease::OutCubic: return PowOut(t, 3);
    case Ease::InOutCubic: return PowInOut(t, 3);
    case Ease::InQuart: return PowIn(t, 4);
    case Ease::OutQuart: return PowOut(t, 4);
    case Ease::InOutQuart: return PowInOut(t, 4);
    case Ease::InQuint: return PowIn(t, 5);
    case Ease::OutQuint: return PowOut(t, 5);
    case Ease::InOutQuint: return PowInOut(t, 5);
    // The power alone would give about 0.001 at the start, so the end value is returned exactly.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - Bounce(1 - t);
    case Ease::OutBounce: return Bounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2;
  }
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  static const char* families[] = {"Sine", "Quad", "Cubic", "Quart", "Quint", "Expo", "Circ", "Back", "Elastic", "Bounce"};
  if (name == "Linear") return Ease::Linear;
  for (int f = 0; f < 10; ++f) {
    const std::string fam = families[f];
    const std::string forms[3][2] = {{"In" + fam, fam + "In"}, {"Out" + fam, fam + "Out"}, {"InOut" + fam, fam + "InOut"}};
    for (int k = 0; k < 3; ++k) {
      // Relies on the enum listing Linear first and then In, Out and InOut of each family in the
      // table's order. "OutQuad" has f = 1 and k = 1, giving 1 + 3 + 1 = 5. Changing one order
      // without the other would return wrong eases.
      if (name == forms[k][0] || name == forms[k][1]) return static_cast<Ease>(1 + f * 3 + k);
    }
  }
  return std::nullopt;
}

// ----- Tween

TweenPtr Tween::SetEase(Ease ease) {
  ease_ = ease;
  return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
  delay_ = std::max(seconds, 0.0f);
  return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  // Zero counts as a single run; a negative number means endless.
  loops_ = loops == 0 ? 1 : loops;
  loopType_ = type;
  return shared_from_this();
}
TweenPtr Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target) {
  target_ = target;
  return shared_from_this();
}
TweenPtr Tween::OnUpdate(std::function<void()> callback) {
  onUpdate_ = std::move(callback);
  return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return shared_from_this();
}

// The delay counts once, not per loop: a delay of 0.5 with three loops of 1 second gives 3.5.
float Tween::fullDuration() const {
  if (loops_ < 0) return -1;
  return delay_ + duration_ * static_cast<float>(loops_);
}

float Tween::ShareAt(float tInLoop, int loopIndex) const {
  // A tween without duration is at its end at once, which also avoids a division by zero.
  float raw = duration_ > 0 ? std::clamp(tInLoop / duration_, 0.0f, 1.0f) : 1.0f;
  // Odd loops run mirrored, before the ease is applied. With two loops the last has index 1, so
  // the tween ends back at its start value.
  if (loopType_ == LoopType::Yoyo && loopIndex % 2 == 1) raw = 1 - raw;
  return EaseValue(ease_, raw);
}

// Pausing is checked here and not in Goto, so it holds back the frame update but not a sequence
// that places the tween directly.
void Tween::Advance(float dt) {
  if (!isActive() || paused_) return;
  Goto(elapsed_ + dt);
}

void Tween::Goto(float t) {
  if (killed_) return;
  elapsed_ = std::max(t, 0.0f);
  if (elapsed_ < delay_) return;
  // Begin runs once in a tween's life, so later loops and rewinds keep the start value taken here.
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  const float full = fullDuration();
  if (full >= 0 && elapsed_ >= full) {
    // A sequence may keep calling Goto past a part's end; this stops the callbacks from running
    // again.
    if (completed_) return;
    const int lastLoop = std::max(loops_ - 1, 0);
    Apply(ShareAt(duration_, lastLoop));
    if (onUpdate_) onUpdate_();
    // Set before the completion callback, so that the callback already sees the tween as complete.
    completed_ = true;
    if (onComplete_) onComplete_();
    return;
  }
  const float run = elapsed_ - delay_;
  // With a delay of 0.5, a duration of 2 and 5 seconds elapsed, run is 4.5, loop is 2 and inLoop
  // is 0.5.
  int loop = 0;
  float inLoop = run;
  if (duration_ > 0) {
    loop = static_cast<int>(run / duration_);
    inLoop = run - static_cast<float>(loop) * duration_;
  }
  // Going back to an earlier time makes a completed tween active again.
  completed_ = false;
  Apply(ShareAt(inLoop, loop));
  if (onUpdate_) onUpdate_();
}

void Tween::Complete() {
  if (!isActive()) return;
  // Endless loops have no full duration to jump to, so the end of the first loop is applied by
  // hand, beginning the tween first if it is still in its delay.
  if (loops_ < 0) {
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    Apply(ShareAt(duration_, 0));
    if (onUpdate_) onUpdate_();
    completed_ = true;
    if (onComplete_) onComplete_();
    return;
  }
  Goto(fullDuration());
}

void Tween::Kill(bool complete) {
  if (!isActive()) return;
  // Must come before killed_ is set, since Goto does nothing on a killed tween.
  if (complete) Complete();
  killed_ = true;
}

// ----- Sequence

SequencePtr Sequence::Append(TweenPtr tween) { return Insert(duration_, std::move(tween)); }

SequencePtr Sequence::Insert(float at, TweenPtr tween) {
  auto self = std::static_pointer_cast<Sequence>(shared_from_this());
  // A sequence inside itself would own itself and call its own Apply without end.
  if (!tween || tween.get() == this) return self;
  Tweens::Unregister(tween.get());
  tween->nested_ = true;
  float full = tween->fullDuration();
  if (full < 0) {
    tween->loops_ = 1;  // endless loops cannot sit inside a timeline
    full = tween->fullDuration();
  }
  at = std::max(at, 0.0f);
  entries_.push_back({at, std::move(tween), nullptr});
  // Appending parts of 0.2 and 0.3 seconds puts the second at 0.2 and makes the sequence 0.5 long;
  // inserting 0.4 at time 0 then leaves that unchanged. A part's delay and loops count towards its
  // length.
  duration_ = std::max(duration_, at + full);
  return self;
}

SequencePtr Sequence::AppendInterval(float seconds) {
  duration_ += std::max(seconds, 0.0f);
  return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(duration_, std::move(callback));
}

SequencePtr Sequence::InsertCallback(float at, std::function<void()> callback) {
  entries_.push_back({std::max(at, 0.0f), nullptr, std::move(callback)});
  duration_ = std::max(duration_, at);
  return std::static_pointer_cast<Sequence>(shared_from_this());
}

void Sequence::Apply(float share) {
  // Back and elastic eases leave the range 0 to 1; the clamp keeps the timeline within its ends.
  const float t = std::clamp(share * duration_, 0.0f, duration_);
  // position_ starts at -1, so the first call never counts as going back.
  if (t < position_) {
    // The timeline went back (a new loop): every entry runs again.
    for (auto& e : entries_) {
      e.called = false;
      if (e.tween) {
        e.tween->completed_ = false;
        e.tween->elapsed_ = 0;
      }
    }
  }
  position_ = t;
  // Entries run in the order they were added, not by their times, which shows when one step passes
  // several.
  for (auto& e : entries_) {
    // A part not reached yet waits, unless it is under way (a new loop sets every part back to
    // its start, so a part that began in an earlier loop is not under way).
    if (t < e.at && !(e.tween && e.tween->elapsed_ > 0 && !e.tween->completed_)) continue;
    if (e.tween) {
      // Goto wants time from the part's own start: at timeline time 0.7 a part placed at 0.5 is
      // put at 0.2.
      if (!e.tween->killed_) e.tween->Goto(t - e.at);
    } else if (!e.called && t >= e.at) {
      e.called = true;
      if (e.callback) e.callback();
    }
  }
}

// ----- Tweens

void Tweens::Register(const TweenPtr& tween) {
  EnsureDriven();
  Active().push_back(tween);
}

// A tween put into a sequence leaves the list at the next update; until then it is skipped.
void Tweens::Unregister(Tween* tween) { tween->nested_ = true; }

SequencePtr Tweens::NewSequence() {
  auto s = std::make_shared<Sequence>();
  Register(s);
  return s;
}

int Tweens::Kill(const void* target, bool complete) {
  int n = 0;
  // Works on a copy, because completing a tween runs callbacks that may register new ones and so
  // move the live list's storage.
  for (auto& t : std::vector<TweenPtr>(Active())) {
    if (t->isActive() && !t->nested_ && t->target_ == target) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

int Tweens::KillAll(bool complete) {
  int n = 0;
  for (auto& t : std::vector<TweenPtr>(Active())) {
    if (t->isActive() && !t->nested_) {
      t->Kill(complete);
      ++n;
    }
  }
  Active().clear();
  return n;
}

bool Tweens::IsTweening(const void* target) {
  for (auto& t : Active()) {
    if (t->isActive() && !t->nested_ && t->target_ == target) return true;
  }
  return false;
}

size_t Tweens::ActiveCount() {
  size_t n = 0;
  for (auto& t : Active()) n += t->isActive() && !t->nested_ ? 1 : 0;
  return n;
}

void Tweens::Update(float scaledDelta, float unscaledDelta) {
  auto& a = Active();
  const size_t count = a.size();  // tweens made during this update start next frame
  // The size is checked again each time, as a callback may empty the list through KillAll or
  // Reset.
  for (size_t i = 0; i < count && i < a.size(); ++i) {
    // Held by value, so the tween outlives its list entry if a callback changes the list.
    TweenPtr t = a[i];
    if (t->isActive() && !t->nested_) t->Advance(t->unscaled_ ? unscaledDelta : scaledDelta);
  }
  // Finished, killed and nested tweens are removed only after the loop, so its indexes stay valid.
  a.erase(std::remove_if(a.begin(), a.end(), [](const TweenPtr& t) { return !t->isActive() || t->nested_; }),
          a.end());
}

void Tweens::Reset() {
  // Marking them killed lets handles held elsewhere see that the tween is no longer active; no
  // callback runs.
  for (auto& t : Active()) t->killed_ = true;
  Active().clear();
}

}  // namespace engine

// At quit every tween goes, without completing.
TREVIK_ON_QUIT(DropAllTweens, 0) { engine::Tweens::Reset(); }
