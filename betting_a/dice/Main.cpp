/*
 * Ties both scene components to the one game state from GetGame, so entry and sound work on the
 * same data, and registers them under their scene names.
 */
#include "betting_a/dice/Main.h"

#include "betting_a/dice/DiceGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::dice {

betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& DiceAudioModel::game() { return GetGame(); }

}  // namespace qel::dice

TREVIK_REGISTER_COMPONENT(qel::dice::Main, "qel.dice.Main");
// The "shaizi" field fills `ownPath`; CardGame asks for that sound by the same name.
TREVIK_REGISTER_COMPONENT(qel::dice::DiceAudioModel, "qel.dice.DiceAudioModel",
                          .Field("home", &qel::dice::DiceAudioModel::homePath)
                          .Field("bet", &qel::dice::DiceAudioModel::betPath)
                          .Field("win", &qel::dice::DiceAudioModel::winPath)
                          .Field("shaizi", &qel::dice::DiceAudioModel::ownPath));
