/*
 * Plays a timeline of property changes on a component and its children. Play and PlayReverse both
 * go through Start, which enters the transition in a shared list that UpdateAll walks; Advance
 * then moves the time, fires the hooks of labels passed and applies the item values, until Finish
 * takes it off the list. A transition is listed exactly while playing_ is true. Hooks may stop it,
 * so Advance tests playing_ again after each FireHooks.
 */
#include "engine/ui/Transition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"

namespace engine::ui {
namespace {
// The transitions that play. One kept by a static object made before the first play goes only
// after this list, at the end of the process: it then has nothing to leave.
struct PlayingList {
  std::vector<Transition*> list;
};
std::vector<Transition*>& Playing() { return StaticRegistry<PlayingList>::Get()->list; }
void Unlist(Transition* t) {
  if (PlayingList* playing = StaticRegistry<PlayingList>::Get()) std::erase(playing->list, t);
}
}  // namespace

float TransitionDesign::Duration() const {
  float d = 0;
  for (auto& it : items) d = std::max(d, it.time + it.duration);
  for (auto& l : labels) d = std::max(d, l.time);
  return d;
}

Transition::Transition(Component* owner, TransitionDesign design)
    : owner_(owner), design_(std::move(design)), duration_(design_.Duration()), touched_(design_.items.size()) {}

Transition::~Transition() { Unlist(this); }

float Transition::LabelTime(std::string_view label) const {
  for (auto& l : design_.labels) {
    if (l.name == label) return l.time;
  }
  return -1;
}

void Transition::SetHook(const std::string& label, std::function<void()> hook) {
  if (hook) {
    hooks_[label] = std::move(hook);
  } else {
    hooks_.erase(label);
  }
}

// endTime is settled first because it is the upper bound of the clamp. With a duration of 2, a
// start of 3 and the default end both become 2, a range without length.
void Transition::Play(std::function<void()> onComplete, int times, float delay, float startTime, float endTime) {
  if (endTime < 0 || endTime > duration_) endTime = duration_;
  startTime = std::clamp(startTime, 0.0f, endTime);
  Start(std::move(onComplete), times, delay, startTime, endTime, false);
}

void Transition::PlayReverse(std::function<void()> onComplete, int times, float delay) {
  Start(std::move(onComplete), times, delay, 0, duration_, true);
}

void Transition::Start(std::function<void()> onComplete, int times, float delay, float from, float to, bool reversed) {
  if (!owner_ || owner_->isDisposed()) return;
  if (playing_) Stop(false, false);
  onComplete_ = std::move(onComplete);
  timesLeft_ = times == 0 ? 1 : times;
  delayLeft_ = std::max(delay, 0.0f);
  start_ = from;
  end_ = to;
  reversed_ = reversed;
  time_ = reversed ? end_ : start_;
  firstStep_ = true;
  std::fill(touched_.begin(), touched_.end(), false);
  playing_ = true;
  Playing().push_back(this);
  // During a delay the targets keep their present values; Advance applies the first ones when it
  // runs out.
  if (delayLeft_ <= 0) ApplyAt(time_);
}

void Transition::Stop(bool setToComplete, bool processCallback) {
  if (!playing_) return;
  if (setToComplete) ApplyAt(reversed_ ? start_ : end_);
  Finish(processCallback);
}

// The callback is moved out and the state settled before it runs, so it may call Play again
// without its new completion being wiped.
void Transition::Finish(bool processCallback) {
  playing_ = false;
  Unlist(this);
  auto cb = std::move(onComplete_);
  onComplete_ = nullptr;
  if (processCallback && cb) cb();
}

void Transition::Detach() {
  playing_ = false;
  onComplete_ = nullptr;
  Unlist(this);
  owner_ = nullptr;
  hooks_.clear();
}

void Transition::ApplyAt(float t) {
  if (!owner_ || owner_->isDisposed()) return;
  for (size_t i = 0; i < design_.items.size(); ++i) {
    const TransitionItemDesign& item = design_.items[i];
    // An item not yet reached leaves its target alone, but once touched in a run it is applied
    // even before its time, with share 0. Playing backwards relies on this to bring the property
    // back to its from value.
    if (t < item.time && !touched_[i]) continue;
    Node* target = owner_;
    NodePtr keep;
    if (!item.target.empty()) {
      keep = owner_->GetChild(item.target);
      target = keep.get();
    }
    if (!target) continue;
    touched_[i] = true;
    float share = item.duration > 0 ? std::clamp((t - item.time) / item.duration, 0.0f, 1.0f) : (t >= item.time ? 1.0f : 0.0f);
    const Ease ease = EaseFromName(item.ease).value_or(Ease::Linear);
    const float k = EaseValue(ease, share);
    auto value = [&](size_t n) {
      // A missing from value takes the to value, so the property holds still. An item at time 1
      // with duration 2, going from 0 to 100 with linear easing, gives 50 at t = 2.
      float to = n < item.to.size() ? item.to[n] : 0;
      float from = n < item.from.size() ? item.from[n] : to;
      return from + (to - from) * k;
    };
    const std::string& p = item.property;
    if (p == "xy") {
      target->SetXY(value(0), value(1));
    } else if (p == "size") {
      target->SetSize(value(0), value(1));
    } else if (p == "scale") {
      target->SetScale(value(0), value(1));
    } else if (p == "alpha") {
      target->SetAlpha(value(0));
    } else if (p == "rotation") {
      target->SetRotation(value(0));
    } else if (p == "visible") {
      const auto& v = share >= 1 ? item.to : (item.from.empty() ? item.to : item.from);
      target->SetVisible(!v.empty() && v[0] != 0);
    } else if (p == "color") {
      auto c = [&](size_t n) { return static_cast<uint8_t>(std::clamp(value(n), 0.0f, 255.0f)); };
      target->SetColor(Color(c(0), c(1), c(2)));
    }
  }
}

void Transition::FireHooks(float from, float to) {
  if (hooks_.empty()) return;
  std::vector<const TransitionLabel*> due;
  for (auto& l : design_.labels) {
    // The stretch leaves out its starting point except on the first step, so a label at 0.5 fires
    // once when the steps are 0 to 0.5 and 0.5 to 1.
    const bool hit = !reversed_ ? ((firstStep_ ? from <= l.time : from < l.time) && l.time <= to)
                                : (to <= l.time && (firstStep_ ? l.time <= from : l.time < from));
    if (hit) due.push_back(&l);
  }
  std::stable_sort(due.begin(), due.end(), [this](const TransitionLabel* a, const TransitionLabel* b) {
    return reversed_ ? a->time > b->time : a->time < b->time;
  });
  firstStep_ = false;
  for (const TransitionLabel* l : due) {
    auto it = hooks_.find(l->name);
    if (it == hooks_.end()) continue;
    // A copy, since the hook may replace or clear its own entry while it runs.
    auto hook = it->second;
    try {
      hook();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
    if (!playing_) return;
  }
}

void Transition::Advance(float dt) {
  if (!playing_ || !owner_) return;
  dt *= timeScale_;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;
    delayLeft_ = 0;
    ApplyAt(time_);
  }
  // A range without length completes at once, whatever times says; with times at -1 the loop below
  // would never leave it.
  if (end_ <= start_) {
    FireHooks(start_, end_);
    if (!playing_) return;
    ApplyAt(reversed_ ? start_ : end_);
    Finish(true);
    return;
  }
  const float length = end_ - start_;
  float prev = time_;
  time_ += reversed_ ? -dt : dt;
  while (reversed_ ? time_ <= start_ : time_ >= end_) {
    const float edge = reversed_ ? start_ : end_;
    FireHooks(prev, edge);
    if (!playing_) return;
    ApplyAt(edge);
    if (timesLeft_ > 0 && --timesLeft_ == 0) {
      time_ = edge;
      Finish(true);
      return;
    }
    const float over = reversed_ ? start_ - time_ : time_ - end_;
    std::fill(touched_.begin(), touched_.end(), false);
    prev = reversed_ ? end_ : start_;
    // The excess is capped at one length, so a huge step ends at most two runs. On a range of 0 to
    // 1, a step of 5.3 ends one run, lands on 1, ends a second and is left at 0.
    time_ = reversed_ ? end_ - std::min(over, length) : start_ + std::min(over, length);
    firstStep_ = true;
    ApplyAt(prev);
  }
  FireHooks(prev, time_);
  if (!playing_) return;
  ApplyAt(time_);
}

void Transition::UpdateAll(float dt) {
  auto list = Playing();
  for (Transition* t : list) {
    // Hooks and completions may stop or destroy transitions that come later in the copy, so each
    // pointer is looked up before it is used.
    if (std::find(Playing().begin(), Playing().end(), t) != Playing().end()) t->Advance(dt);
  }
}

}  // namespace engine::ui
