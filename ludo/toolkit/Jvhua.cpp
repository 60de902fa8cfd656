/*
 * Registers a component under a string name and connects its click handler when it wakes.
 */
#include "ludo/toolkit/Jvhua.h"

#include <string>

#include "engine/canvas/CanvasInput.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {

void Jvhua::MainClicked() {
  engine::CanvasInput* input = engine::CanvasInput::current();
  Logger::info("Jvhua MainClicked btnname:" + (input ? input->gameObject()->name() : std::string()));
}

void Jvhua::Awake() {
  // The handler is found by this string, so it must match the name that scene documents bind.
  RegisterMessage("MainClicked", [this] { MainClicked(); });
}

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Jvhua, "Tessaro.TrevikGame.Jvhua");

}  // namespace Tessaro::TrevikGame
