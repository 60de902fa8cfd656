/*
 * Creates the one teen patti Game on first use and fills its hooks, which bind the UI classes,
 * register the logic classes and start the card show on a view.
 */
#include "betting_a/teenpatti/TeenpattiGame.h"

#include "betting_a/common/Bet.h"
#include "betting_a/common/Binder.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/MainView.h"
#include "betting_a/teenpatti/Card.h"
#include "betting_a/teenpatti/CardGame.h"

namespace qel::teenpatti {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::TeenPatti);
  return profile;
}

namespace {

// The game's UI classes: the generated ones, then the round table's in their place.
void InitUiExtensions(betting_a::Game& game) {
  betting_a::RegisterLogic<betting_a::MainView>(game, "Main");
  betting_a::RegisterLogic<betting_a::CardItem>(game, "CardItem");
  betting_a::RegisterLogic<betting_a::Bet>(game, "ComBet");
  // CardGame casts each created "Component10" to Card, so without this line it gets no cards.
  betting_a::RegisterLogic<Card>(game, "Component10");
}

}  // namespace

void Wire(betting_a::Game& game) {
  game.hooks.bindAll = [] { betting_a::BindAll(betting_a::GameKind::TeenPatti); };
  game.hooks.initUiExtensions = [&game] { InitUiExtensions(game); };
  game.hooks.revealInit = [&game](betting_a::MainView& view) { game.Instance<CardGame>().Init(view); };
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  // A static initializer, so the hooks are set once, on the first call, however often GetGame() is
  // called.
  static const bool wired = [] {
    Wire(game);
    return true;
  }();
  (void)wired;
  return game;
}

}  // namespace qel::teenpatti
