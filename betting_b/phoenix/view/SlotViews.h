#pragma once
// The game's classes of the reel, win counter and win-line items of package "Phoenix",
// registered after the package's bindings in place of their binding classes. The win-line
// layer is the bound component itself for now.

#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "betting_b/phoenix/view/SlotScroller.h"

namespace betting_b::phoenix {

class SlotRewardLine : public PhoenixComponent {
 public:
  using PhoenixComponent::PhoenixComponent;
};

}  // namespace betting_b::phoenix
