#include "betting_a/teenpatti/TeenpattiGame.h"

namespace qel::teenpatti {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::TeenPatti);
  return profile;
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  return game;
}

}  // namespace qel::teenpatti
