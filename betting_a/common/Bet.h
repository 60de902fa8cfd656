#pragma once
// One chip on a family-A table (the game's chip item): it flies from its owner to its place in
// 0.6 s (ease-out, turning to a random angle) and asks for the drop sound once per flight.

#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {

class Game;

class Bet : public GenComponent {
 public:
  Bet(Game& game, const UiClass* cls) : GenComponent(cls), game_(game) {}

  bool _isPlayEffect = false;
  int32_t pos = 0;
  std::string uid;
  int32_t cost = 0;

  // Flies from startP to endP (view coordinates) after `delay` seconds. Hidden until the flight
  // begins unless isRemove (a chip flying away stays shown, and is hidden when it arrives).
  void UpdateBetPosition(glm::vec2 startP, glm::vec2 endP, bool isRemove, float delay, std::function<void()> call,
                         bool ispatchRemove = false);
  // Flights started and not ended.
  int flying() const { return flying_; }

 private:
  Game& game_;
  int flying_ = 0;
};

}  // namespace qel::betting_a
