#pragma once
// Value tweens and sequences, driven once per frame by the player loop.
//
//   auto t = engine::Tweens::To<float>([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.3f);
//   t->SetEase(engine::Ease::OutQuad)->SetDelay(0.1f)->SetUnscaled(true)->OnComplete([] { ... });
//
//   auto s = engine::Tweens::NewSequence();
//   s->Append(scaleUp)->Append(scaleDown)->Insert(0, fadeIn)->SetEase(engine::Ease::InSine);
//
// A tween takes its start value from the getter when it starts (after its delay), moves to the
// end value over its duration through its ease (default: kDefaultEase, out-quad) and then
// completes: the update callback runs after every step, the completion callback once at the
// end. Loops repeat the move (restart or back and forth); -1 loops for ever. Tweens advance
// on scaled time unless set unscaled, so a scaled tween stands still at time scale 0.
// A tween with a target is killed with Tweens::Kill(target): without completing it simply
// stops; with completing it jumps to its end and runs its completion. Tweens put into a
// sequence are driven by it and its ease applies to the sequence's whole timeline.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased share of the way at share t of the time (0 to 1).
float EaseValue(Ease ease, float t);
// An ease by name: "Linear", "OutQuad" or "QuadOut", and so on for every family; none when
// the name is unknown.
std::optional<Ease> EaseFromName(std::string_view name);

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  std::shared_ptr<Tween> SetEase(Ease ease);
  std::shared_ptr<Tween> SetDelay(float seconds);
  std::shared_ptr<Tween> SetLoops(int loops, LoopType type = LoopType::Restart);
  std::shared_ptr<Tween> SetUnscaled(bool unscaled);
  std::shared_ptr<Tween> SetTarget(const void* target);
  std::shared_ptr<Tween> OnUpdate(std::function<void()> callback);
  std::shared_ptr<Tween> OnComplete(std::function<void()> callback);

  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  bool unscaled() const { return unscaled_; }
  const void* target() const { return target_; }
  float duration() const { return duration_; }
  // Delay and every loop; -1 for endless loops.
  float fullDuration() const;
  // Time run so far, delay included.
  float elapsed() const { return elapsed_; }

  bool isActive() const { return !killed_ && !completed_; }
  bool isComplete() const { return completed_; }
  bool isPlaying() const { return isActive() && !paused_; }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Stops the tween; with complete it first jumps to its end and runs its completion.
  void Kill(bool complete = false);
  // Jumps to the end and completes.
  void Complete();

  // Advances by dt seconds (the manager or the owning sequence calls it).
  void Advance(float dt);
  // Puts the tween at time t (delay included) without running callbacks other than update.
  virtual void Goto(float t);

 protected:
  Tween() = default;
  // Starts a run: takes the start value.
  virtual void Begin() {}
  // Applies the eased share (0..1, may leave that range for back and elastic eases).
  virtual void Apply(float share) = 0;
  // The share of the way at time t within one loop, through the ease and the loop rule.
  float ShareAt(float tInLoop, int loopIndex) const;

  Ease ease_ = kDefaultEase;
  float delay_ = 0;
  float duration_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool unscaled_ = false;
  const void* target_ = nullptr;
  std::function<void()> onUpdate_, onComplete_;
  float elapsed_ = 0;
  bool begun_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool nested_ = false;  // driven by a sequence

  friend class Sequence;
  friend class Tweens;
};
using TweenPtr = std::shared_ptr<Tween>;

// A tween of a value through a getter and a setter.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
    duration_ = duration;
  }
  // Starts from this value instead of the getter's.
  std::shared_ptr<ValueTween> From(T start) {
    start_ = start;
    fixedStart_ = true;
    return std::static_pointer_cast<ValueTween>(shared_from_this());
  }
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Begin() override {
    if (!fixedStart_ && getter_) start_ = getter_();
  }
  void Apply(float share) override {
    if (setter_) setter_(start_ + (end_ - start_) * share);
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
  bool fixedStart_ = false;
};

// A timeline of tweens, intervals and callbacks.
class Sequence : public Tween {
 public:
  // A sequence's own ease is linear until set: its timeline runs as its parts say.
  Sequence() { ease_ = Ease::Linear; }
  // Adds at the current end of the sequence.
  std::shared_ptr<Sequence> Append(TweenPtr tween);
  // Adds at a time; the sequence lasts at least until its end.
  std::shared_ptr<Sequence> Insert(float at, TweenPtr tween);
  std::shared_ptr<Sequence> AppendInterval(float seconds);
  std::shared_ptr<Sequence> AppendCallback(std::function<void()> callback);
  std::shared_ptr<Sequence> InsertCallback(float at, std::function<void()> callback);

 protected:
  void Apply(float share) override;

 private:
  struct Entry {
    float at;
    TweenPtr tween;
    std::function<void()> callback;
    bool called = false;
  };
  std::vector<Entry> entries_;
  float position_ = -1;  // the last applied timeline time
};
using SequencePtr = std::shared_ptr<Sequence>;

class Tweens {
 public:
  template <class T>
  static std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(T)> setter, T end,
                                           float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    Register(t);
    return t;
  }
  static std::shared_ptr<ValueTween<float>> To(std::function<float()> getter, std::function<void(float)> setter,
                                               float end, float duration) {
    return To<float>(std::move(getter), std::move(setter), end, duration);
  }
  static SequencePtr NewSequence();

  // Kills the running tweens of a target; returns how many.
  static int Kill(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const void* target);
  static size_t ActiveCount();

  // One frame: scaled tweens by the scaled delta, unscaled ones by the real delta.
  static void Update(float scaledDelta, float unscaledDelta);
  // Drops every tween without completing (tests and engine resets).
  static void Reset();

 private:
  friend class Sequence;
  static void Register(const TweenPtr& tween);
  static void Unregister(Tween* tween);
};

}  // namespace engine
