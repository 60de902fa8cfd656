#pragma once
// The game's classes of the reel, win counter and win-line items of package "Phoenix",
// registered after the package's bindings in place of their binding classes. For now they
// are the bound components themselves.

#include "betting_b/phoenix/ui/PhoenixBinder.h"

namespace betting_b::phoenix {

class SlotScroller : public PhoenixComponent {
 public:
  using PhoenixComponent::PhoenixComponent;
};

class SlotNumberScroller : public PhoenixComponent {
 public:
  using PhoenixComponent::PhoenixComponent;
};

class SlotRewardLine : public PhoenixComponent {
 public:
  using PhoenixComponent::PhoenixComponent;
};

}  // namespace betting_b::phoenix
