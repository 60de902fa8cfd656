#pragma once
// A designed animation of a component: a timeline of property changes of its children, with
// named labels.

#include <string>
#include <string_view>

#include "engine/ui/Design.h"

namespace engine::ui {

class Component;

class Transition {
 public:
  Transition(Component* owner, TransitionDesign design);
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  const std::string& name() const { return design_.name; }
  Component* owner() const { return owner_; }
  const TransitionDesign& design() const { return design_; }
  // The time of the last item's end (or of the latest label).
  float totalDuration() const { return duration_; }
  // The time of a label, or -1 when there is none.
  float LabelTime(std::string_view label) const;

  void Detach() { owner_ = nullptr; }

 private:
  Component* owner_;
  TransitionDesign design_;
  float duration_;
};

}  // namespace engine::ui
