#include "betting_a/dice/DiceGame.h"

namespace qel::dice {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = [] {
    betting_a::Profile p;
    p.kind = betting_a::GameKind::Dice;
    p.name = "dice";
    p.gameName = "dice";
    p.version = "v1.0.13";
    p.logSuffix = "";
    p.apiPath = "/trevikdice_api/";
    return p;
  }();
  return profile;
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  return game;
}

}  // namespace qel::dice
