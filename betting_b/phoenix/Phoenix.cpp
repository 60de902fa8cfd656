#include "betting_b/phoenix/Phoenix.h"

#include "engine/core/ComponentRegistry.h"

// The HTTP client is placed on an object of the game's scene.
TREVIK_REGISTER_COMPONENT(qel::phoenix::network::HttpManager, "qel.phoenix.network.HttpManager");

namespace {
// The slot's hooks are put in place when a scene makes its game component (or the
// development start-up), not at module start: a host that never opens the slot pays nothing.
[[maybe_unused]] const bool kPhoenixInstalled =
    (betting_b::GameInstallerOf<betting_b::PhoenixGame> = &betting_b::phoenix::Install<betting_b::PhoenixGame>, true);
}  // namespace

namespace betting_b::phoenix {

void BindPhoenixClasses(GameContext& context, SwfPlayerCaches& swf) {
  PhoenixBinder::BindAll();
  PhoenixBinder::RegisterWith("SlotScroller", [&context, &swf](const PhoenixClass* row) {
    return std::make_shared<SlotScroller>(row, context, swf);
  });
  PhoenixBinder::RegisterWith("SlotNumberScroller", [&context](const PhoenixClass* row) {
    return std::make_shared<SlotNumberScroller>(row, context);
  });
  PhoenixBinder::RegisterWith("SlotRewardLine", [&context, &swf](const PhoenixClass* row) {
    return std::make_shared<SlotRewardLine>(row, context, swf);
  });
}

}  // namespace betting_b::phoenix
