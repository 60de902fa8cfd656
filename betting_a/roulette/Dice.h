#pragma once
// The "Component153" component of the roulette table (inside the bet areas' panel). It keeps
// the cup operations of the dice table, which do nothing here: the roulette reveal is the
// wheel.

#include <functional>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {
class Game;
}

namespace qel::roulette {

class Dice : public betting_a::GenComponent {
 public:
  Dice(betting_a::Game& game, const betting_a::UiClass* cls);

  void Play(int times, float delay, float startTime, float endTime, std::function<void()> done);
  void Stop();
};

}  // namespace qel::roulette
