/*
 * Builds the single roulette game and plugs the roulette parts into the shared betting code
 * through hooks. GetGame creates and wires the game on first use; the hooks then bind the UI
 * classes and pass the view, the bet phase and the highlights on to CardGame.
 */
#include "betting_a/roulette/RouletteGame.h"

#include "betting_a/common/Bet.h"
#include "betting_a/common/Binder.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/MainView.h"
#include "betting_a/roulette/CardGame.h"
#include "betting_a/roulette/Dice.h"
#include "betting_a/roulette/Wheel.h"
#include "betting_a/roulette/WheelBall.h"

namespace qel::roulette {

const betting_a::Profile& GameProfile() {
  static const betting_a::Profile profile = betting_a::Profile::For(betting_a::GameKind::Roulette);
  return profile;
}

namespace {

// The game's UI classes: the generated ones, then the round table's in their place.
void InitUiExtensions(betting_a::Game& game) {
  betting_a::RegisterLogic<betting_a::MainView>(game, "Main");
  betting_a::RegisterLogic<betting_a::CardItem>(game, "CardItem");
  betting_a::RegisterLogic<Dice>(game, "Component153");
  betting_a::RegisterLogic<betting_a::Bet>(game, "Com_bet");
  // CardGame looks up the table's n75 as a Wheel and the disc's n87 as a WheelBall, so these
  // classes must be registered before the view is built.
  betting_a::RegisterLogic<Wheel>(game, "Popup_jieguo");
  betting_a::RegisterLogic<WheelBall>(game, "Component168");
}

}  // namespace

// Works on any game passed in, so a test can wire its own. The hooks capture the game by reference
// and fetch CardGame at each call.
void Wire(betting_a::Game& game) {
  game.hooks.bindAll = [] { betting_a::BindAll(betting_a::GameKind::Roulette); };
  game.hooks.initUiExtensions = [&game] { InitUiExtensions(game); };
  game.hooks.revealInit = [&game](betting_a::MainView& view) { game.Instance<CardGame>().Init(view); };
  game.hooks.onBetPhase = [&game] { game.Instance<CardGame>()._openBox = false; };
  game.hooks.revealHighlight = [&game](const std::vector<int32_t>& areas) { game.Instance<CardGame>().SetHighLight(areas); };
}

betting_a::Game& GetGame() {
  static betting_a::Game game(GameProfile());
  // The static initialiser makes the wiring happen exactly once, after the game is constructed and
  // before the first caller gets it.
  static const bool wired = [] {
    Wire(game);
    return true;
  }();
  (void)wired;
  return game;
}

}  // namespace qel::roulette
