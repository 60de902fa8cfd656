#pragma once
// The dice game: its profile and its one copy of the family-A frame.

#include "betting_a/common/Game.h"

namespace qel::dice {

const betting_a::Profile& GameProfile();
// The game's frame state, made at first use and kept for the life of the process.
betting_a::Game& GetGame();
// Sets the game's parts into a frame state: its UI classes, its reveal and its hooks.
void Wire(betting_a::Game& game);

}  // namespace qel::dice
