/*
 * Ties the shared entry and sound components to this game by returning GetGame()'s single instance
 * from both, and registers them under the names scene documents use.
 */
#include "betting_a/teenpatti/Main.h"

#include "betting_a/teenpatti/TeenpattiGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::teenpatti {

betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& TeenpattiAudioModel::game() { return GetGame(); }

}  // namespace qel::teenpatti

TREVIK_REGISTER_COMPONENT(qel::teenpatti::Main, "qel.teenpatti.Main");
// "flipCard" is also the sound name the cards send with PLAY_BET_AUDIO; its path goes to
// `ownPath`.
TREVIK_REGISTER_COMPONENT(qel::teenpatti::TeenpattiAudioModel, "qel.teenpatti.TeenpattiAudioModel",
                          .Field("home", &qel::teenpatti::TeenpattiAudioModel::homePath)
                          .Field("bet", &qel::teenpatti::TeenpattiAudioModel::betPath)
                          .Field("win", &qel::teenpatti::TeenpattiAudioModel::winPath)
                          .Field("flipCard", &qel::teenpatti::TeenpattiAudioModel::ownPath));
