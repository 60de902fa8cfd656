/*
 * Swaps the game's view on the UI root and resizes it to the screen; both paths take the size from
 * ViewSize.
 */
#include "betting_a/common/UiManager.h"

#include <cmath>

#include "betting_a/common/Game.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace qel::betting_a {

// Rounding up avoids an uncovered edge: 1441 pixels at a factor of 1.8 are 800.56 units, so 801.
glm::vec2 UiManager::ViewSize() {
  const float f = engine::ui::Root::contentScaleFactor();
  const auto& stage = engine::ui::Stage::Instance();
  // In float, as the factor is: 1440 / 1.8f is 800, not the 800.00002 of double division.
  return {std::ceil(static_cast<float>(stage.width()) / f), std::ceil(static_cast<float>(stage.height()) / f)};
}

void UiManager::SwitchUi(const std::string& uiName) {
  auto* root = engine::ui::Root::Instance();
  Log& log = game().log();
  // The old view leaves its parent before currentView is replaced, or the root would go on showing
  // it. For a name other than MAIN the same view is added again below.
  if (currentView && currentView->parent()) currentView->parent()->RemoveChild(currentView.get());
  log.log("[UiManager]", "SwitchUi", uiName);
  if (uiName == MAIN) currentView = engine::ui::Package::CreateObject(game().profile().name, "Main");
  const glm::vec2 size = ViewSize();
  log.log("[UiManager]", "size", size.x, size.y, engine::ui::Root::contentScaleFactor());
  if (currentView) {
    currentView->SetSize(size.x, size.y);
    root->AddChild(currentView);
    log.log("[UiManager]", "view", currentView->name());
  } else {
    log.log("[UiManager]", "no current view");
  }
}

void UiManager::UpdateScreenSize() {
  const glm::vec2 size = ViewSize();
  // Dice skips only this log line; its view is still resized.
  if (!game().profile().dice()) {
    const auto& stage = engine::ui::Stage::Instance();
    game().log().log("[UiManager]", "UpdateScreenSize", size.x, size.y, engine::ui::Root::contentScaleFactor(),
                     stage.width(), stage.height());
  }
  if (currentView) {
    currentView->SetSize(size.x, size.y);
  } else {
    game().log().log("[UiManager]", "no current view");
  }
}

}  // namespace qel::betting_a
