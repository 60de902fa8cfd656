#include "betting_b/phoenix/Phoenix.h"

#include "engine/core/ComponentRegistry.h"

// The HTTP client is placed on an object of the game's scene.
TREVIK_REGISTER_COMPONENT(qel::phoenix::network::HttpManager, "qel.phoenix.network.HttpManager");

namespace betting_b::phoenix {

void BindPhoenixClasses() {
  PhoenixBinder::BindAll();
  PhoenixBinder::Register<SlotScroller>("SlotScroller");
  PhoenixBinder::Register<SlotNumberScroller>("SlotNumberScroller");
  PhoenixBinder::Register<SlotRewardLine>("SlotRewardLine");
}

}  // namespace betting_b::phoenix
