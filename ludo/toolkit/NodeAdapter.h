#pragma once
// Reports its node's scale to the match screen: once it first becomes active it logs
// "NodeAdapter start" and emits the local event "uinode-resize" with [local scale x,
// int_callback] (EventManager.h), and again whenever the local event "view-resize" is emitted
// (nothing in the module emits that one). An int_callback below 1 switches it off: it emits
// nothing. It subscribes when it is created and unsubscribes when destroyed. Main thread only.

#include <cstdint>

#include "engine/core/Component.h"
#include "ludo/toolkit/EventManager.h"

namespace Tessaro::TrevikGame {

class NodeAdapter : public engine::Component {
 public:
  std::int32_t int_callback = 0;

  // Subscribes adapt to "view-resize", the adapter being the subscription's target.
  void registerEvent();
  // An empty hook: the adapter unsubscribes by itself when it is destroyed.
  void unregisterEvent() {}
  // Emits "uinode-resize" unless int_callback < 1; the arguments are not read.
  void adapt(const EventArgs& args);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Tessaro::TrevikGame
