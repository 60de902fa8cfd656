#include "betting_a/roulette/RouletteGame.h"

namespace qel::roulette {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = [] {
    betting_a::Profile p;
    p.kind = betting_a::GameKind::Roulette;
    p.name = "roulette";
    p.gameName = "roulette";
    p.version = "v1.0.10";
    p.logSuffix = "roulette";
    p.apiPath = "/silverroulette_api/";
    return p;
  }();
  return profile;
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  return game;
}

}  // namespace qel::roulette
