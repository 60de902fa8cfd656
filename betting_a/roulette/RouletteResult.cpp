/*
 * Sets up a display-type pop-up on the wheel panel component, taking the package name from the
 * game's profile.
 */
#include "betting_a/roulette/RouletteResult.h"

#include "betting_a/common/Game.h"

namespace qel::roulette {

RouletteResult::RouletteResult(betting_a::Game& game, betting_a::PhaseData payload)
    : PopupBase(game, game.profile().name, "Popup_jieguo", std::move(payload)) {
  betting_a::PopupOptions o;
  o.type = betting_a::PopupType::display;
  setOptions(o);
}

}  // namespace qel::roulette
