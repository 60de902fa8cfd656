#include "betting_a/roulette/RouletteGame.h"

namespace qel::roulette {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::Roulette);
  return profile;
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  return game;
}

}  // namespace qel::roulette
