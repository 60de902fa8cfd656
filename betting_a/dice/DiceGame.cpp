#include "betting_a/dice/DiceGame.h"

#include "betting_a/common/Bet.h"
#include "betting_a/common/Binder.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/MainView.h"

namespace qel::dice {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::Dice);
  return profile;
}

namespace {

// The game's UI classes: the generated ones, then the round table's in their place.
void InitUiExtensions(betting_a::Game& game) {
  betting_a::RegisterLogic<betting_a::MainView>(game, "Main");
  betting_a::RegisterLogic<betting_a::CardItem>(game, "CardItem");
  betting_a::RegisterLogic<betting_a::Bet>(game, "Combet");
}

}  // namespace

void Wire(betting_a::Game& game) {
  game.hooks.bindAll = [] { betting_a::BindAll(betting_a::GameKind::Dice); };
  game.hooks.initUiExtensions = [&game] { InitUiExtensions(game); };
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  static const bool wired = [] {
    Wire(game);
    return true;
  }();
  (void)wired;
  return game;
}

}  // namespace qel::dice
