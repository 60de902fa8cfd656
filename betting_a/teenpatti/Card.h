#pragma once
// A playing card of the teen patti table (the "Component10" component): dealt face down to its
// slot, then turned in two halves (t0: the back folds, t1: the face unfolds).

#include <cstdint>
#include <functional>

#include "betting_a/common/GenComponent.h"
#include "betting_a/common/Records.h"

namespace qel::betting_a {
class Game;
}

namespace qel::teenpatti {

class Card : public betting_a::GenComponent {
 public:
  Card(betting_a::Game& game, const betting_a::UiClass* cls) : GenComponent(cls), game_(game) {}

  int32_t pos = 0;  // the hand, 1 to 3
  int32_t col = 0;  // the column in the hand, 1 to 3

  // Shows the face "card_" + number + "_" + suit.
  void InitCard(const betting_a::ICard& card);
  // Flies from the start to the target in 0.4 s after `delay`, turning from 90° to 0° and
  // growing from 0.3 to 1; the flip sound is asked for 0.2 s after the flight begins.
  void DealCard(float startX, float startY, float targetX, float targetY, float delay);
  // Turns the card after (pos − 1) × 0.5 s; `callback` runs when the face shows.
  void FlipCard(std::function<void(Card&)> callback);

 private:
  betting_a::Game& game_;
};

}  // namespace qel::teenpatti
