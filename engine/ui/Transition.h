#pragma once
// A designed animation of a component: a timeline of property changes of its children, with
// named labels.
//
// Play runs the timeline from a start time to an end time `times` times (-1: for ever), after
// a delay; PlayReverse runs it backwards and ends at time 0. The completion runs once, when
// the last run ends. A hook set on a label runs when the timeline passes the label, in label
// order (reverse order when playing backwards). Transitions run on real (unscaled) time, so
// they play while the game's time scale is 0; their own time scale speeds or slows them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Design.h"

namespace engine::ui {

class Component;

class Transition {
 public:
  Transition(Component* owner, TransitionDesign design);
  ~Transition();
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  const std::string& name() const { return design_.name; }
  Component* owner() const { return owner_; }
  const TransitionDesign& design() const { return design_; }
  // The time of the last item's end (or of the latest label).
  float totalDuration() const { return duration_; }
  // The time of a label, or -1 when there is none.
  float LabelTime(std::string_view label) const;

  void Play(std::function<void()> onComplete = {}, int times = 1, float delay = 0, float startTime = 0,
            float endTime = -1);
  void PlayReverse(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
  // Stops; with setToComplete the timeline jumps to its end (its start when reversed), with
  // processCallback the completion runs.
  void Stop(bool setToComplete = true, bool processCallback = false);
  bool playing() const { return playing_; }
  // The current timeline time.
  float time() const { return time_; }
  bool reversed() const { return reversed_; }

  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  void SetHook(const std::string& label, std::function<void()> hook);
  void ClearHooks() { hooks_.clear(); }

  // Puts every item at its value for the time (no hooks).
  void ApplyAt(float t);
  void Advance(float dt);
  static void UpdateAll(float dt);

  void Detach();

 private:
  void Start(std::function<void()> onComplete, int times, float delay, float from, float to, bool reversed);
  void FireHooks(float from, float to);
  void Finish(bool processCallback);

  Component* owner_;
  TransitionDesign design_;
  float duration_;
  std::map<std::string, std::function<void()>> hooks_;
  std::function<void()> onComplete_;
  bool playing_ = false;
  bool reversed_ = false;
  int timesLeft_ = 0;
  float delayLeft_ = 0;
  float start_ = 0, end_ = 0;
  float time_ = 0;
  float timeScale_ = 1;
  bool firstStep_ = false;
  std::vector<bool> touched_;
};

}  // namespace engine::ui
