#pragma once
// The dice cup of the table (the "Component153" component): its transition t0 lifts the cup
// while the three dice cycle their faces; t1 puts the cup back.

#include <functional>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {
class Game;
}

namespace qel::dice {

class DiceDot;

class Dice : public betting_a::GenComponent {
 public:
  Dice(betting_a::Game&, const betting_a::UiClass* cls) : GenComponent(cls) {}

  // Plays t0 `times` times after `delay` over [startTime, endTime] (seconds), then `done`;
  // the three dice cycle meanwhile.
  void Play(int times, float delay, float startTime, float endTime, std::function<void()> done);
  // Stops the cup animation and puts the cup back.
  void Stop();
  // The dice in their order on the cup: n73, n71, n72.
  DiceDot* die(const char* name) const;
};

}  // namespace qel::dice
