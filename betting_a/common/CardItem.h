#pragma once
// One bet area of a family-A table (the "CardItem" component): its number and the
// winning-area highlight.

#include <cstdint>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {

class Game;

class CardItem : public GenComponent {
 public:
  CardItem(Game& game, const UiClass* cls) : GenComponent(cls), game_(game) {}

  int32_t pos = 0;

  // Lit: page 1 of c1; teen patti shows "pos_icon_" + pos + pos (else "pos_icon_" + pos), dice
  // and roulette play t0 endlessly (else stop it).
  void SetHighLight(bool isLight);

 private:
  Game& game_;
};

}  // namespace qel::betting_a
