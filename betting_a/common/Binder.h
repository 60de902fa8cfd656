#pragma once
// The class registrations of a family-A game's UI: every generated class for its item URL
// (BindAll), then the round table's logic classes in place of some of them.

#include <memory>
#include <stdexcept>
#include <string>

#include "betting_a/common/Game.h"
#include "betting_a/common/GenComponent.h"
#include "engine/ui/Package.h"

namespace qel::betting_a {

// Registers T (made with the game and the component's table row) for the component's URL.
template <class T>
void RegisterLogic(Game& game, const std::string& component) {
  const UiTable& table = UiTableOf(game.profile().kind);
  const UiClass* row = table.ByComponent(component);
  if (!row) throw std::logic_error("no component " + component + " in the UI table of " + game.profile().name);
  Game* g = &game;
  engine::ui::ObjectFactory::SetExtension(table.Url(*row), [g, row] { return std::make_shared<T>(*g, row); });
}

}  // namespace qel::betting_a
