#pragma once
// The table screen of a family-A game (the "Main" component). Creating it starts the poll;
// putting it on the stage hands it to the table's controllers: the bet areas, the reveal, the
// payout and the HUD, in that order, then fetches the round history.

#include <functional>
#include <string>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {

class Game;

class MainView : public GenComponent {
 public:
  MainView(Game& game, const UiClass* cls);
  ~MainView() override;

  Game& game() const { return game_; }

  void OnAdded();
  void OnRemoved();
  void CallBack(const std::string&, const std::string&) {}

 private:
  Game& game_;
};

}  // namespace qel::betting_a
