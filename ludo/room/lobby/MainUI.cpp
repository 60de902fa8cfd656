#include "ludo/room/lobby/MainUI.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

// The main scene offers no method by name (no "onCreate").
[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<MainUI>::declare();
  return true;
}();

}  // namespace

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::MainUI, "Tessaro.TrevikGame.MainUI");
