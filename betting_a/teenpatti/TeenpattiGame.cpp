#include "betting_a/teenpatti/TeenpattiGame.h"

namespace qel::teenpatti {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = [] {
    betting_a::Profile p;
    p.kind = betting_a::GameKind::TeenPatti;
    p.name = "teenpatti";
    p.gameName = "";
    p.version = "1.1.13";
    p.logSuffix = "";
    p.apiPath = "/teenpatti_api/";
    return p;
  }();
  return profile;
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  return game;
}

}  // namespace qel::teenpatti
