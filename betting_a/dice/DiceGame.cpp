/*
 * Builds the dice game's profile and single game state, and plugs the dice parts into the shared
 * frame through hooks. Wire stores the hooks without running them; the UI classes are registered,
 * and the reveal is set up, when the hooks are called.
 */
#include "betting_a/dice/DiceGame.h"

#include "betting_a/common/Bet.h"
#include "betting_a/common/Binder.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/MainView.h"
#include "betting_a/dice/CardGame.h"
#include "betting_a/dice/Dice.h"
#include "betting_a/dice/DiceDot.h"

namespace qel::dice {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::Dice);
  return profile;
}

namespace {

// The game's UI classes: the generated ones, then the round table's in their place.
void InitUiExtensions(betting_a::Game& game) {
  // These names must be registered after bindAll has run, because they take the place of generated
  // classes.
  betting_a::RegisterLogic<betting_a::MainView>(game, "Main");
  betting_a::RegisterLogic<betting_a::CardItem>(game, "CardItem");
  betting_a::RegisterLogic<betting_a::Bet>(game, "Combet");
  betting_a::RegisterLogic<Dice>(game, "Component153");
  betting_a::RegisterLogic<DiceDot>(game, "Component161");
}

}  // namespace

void Wire(betting_a::Game& game) {
  game.hooks.bindAll = [] { betting_a::BindAll(betting_a::GameKind::Dice); };
  game.hooks.initUiExtensions = [&game] { InitUiExtensions(game); };
  // Init and CloseBox reach the same CardGame through the game's Instance, so the bet phase closes
  // the cup that the reveal opened.
  game.hooks.revealInit = [&game](betting_a::MainView& view) { game.Instance<CardGame>().Init(view); };
  game.hooks.onBetPhase = [&game] { game.Instance<CardGame>().CloseBox(); };
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  // A static initialiser runs once, so later calls return the game without setting its hooks
  // again.
  static const bool wired = [] {
    Wire(game);
    return true;
  }();
  (void)wired;
  return game;
}

}  // namespace qel::dice
