/*
 * Ties the scene components to the one roulette game and registers them under the names that scene
 * documents use.
 */
#include "betting_a/roulette/Main.h"

#include "betting_a/roulette/RouletteGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::roulette {

// Both components return the same static game, so the sounds and the table share one state.
betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& RouletteAudioModel::game() { return GetGame(); }

}  // namespace qel::roulette

TREVIK_REGISTER_COMPONENT(qel::roulette::Main, "qel.roulette.Main");
// The quoted names are what documents hold; "wheel" fills the member ownPath, so changing a string
// breaks existing scenes.
TREVIK_REGISTER_COMPONENT(qel::roulette::RouletteAudioModel, "qel.roulette.RouletteAudioModel",
                          .Field("home", &qel::roulette::RouletteAudioModel::homePath)
                          .Field("bet", &qel::roulette::RouletteAudioModel::betPath)
                          .Field("win", &qel::roulette::RouletteAudioModel::winPath)
                          .Field("wheel", &qel::roulette::RouletteAudioModel::ownPath));
