/*
 * Announces the node's horizontal scale through an event, once at the start and again on each
 * resize event, with int_callback sent along for the receiver.
 */
#include "ludo/toolkit/NodeAdapter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {
namespace {
constexpr const char* kViewResize = "view-resize";
}

void NodeAdapter::registerEvent() { EventManager::on(kViewResize, EventCallback::bind(this, &NodeAdapter::adapt), this); }

void NodeAdapter::adapt(const EventArgs&) {
  // The default of 0 counts as off.
  if (int_callback < 1) return;
  EventManager::emit("uinode-resize", {transform().localScale().x, int_callback});
}

void NodeAdapter::Awake() { registerEvent(); }

void NodeAdapter::Start() {
  Logger::info("NodeAdapter start");
  adapt({});
}

// Event, callback and target repeat those given in registerEvent, so that they name the
// subscription made in Awake.
void NodeAdapter::OnDestroy() { EventManager::off(kViewResize, EventCallback::bind(this, &NodeAdapter::adapt), this); }

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::NodeAdapter, "Tessaro.TrevikGame.NodeAdapter",
                          .Field("int_callback", &Tessaro::TrevikGame::NodeAdapter::int_callback));

}  // namespace Tessaro::TrevikGame
