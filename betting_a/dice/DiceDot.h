#pragma once
// One die on the dice cup (the "Component161" component): controller c1 pages 0 to 5 show the
// faces 1 to 6. While the cup is lifted it runs through its faces every 0.1 s from a random
// one, until the result is set.

#include <any>
#include <memory>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {
class Game;
}

namespace qel::dice {

class DiceDot : public betting_a::GenComponent {
 public:
  DiceDot(betting_a::Game& game, const betting_a::UiClass* cls);
  ~DiceDot() override;

  int _playIndex = 0;
  bool _setResult = false;

  void Play();
  // Shows the face `value` (1 to 6; any other value shows 1) and ends the cycling.
  void SetResult(int value);
  int face() const;  // the face shown, 1 to 6

 private:
  void Cycle();
  betting_a::Game& game_;
  std::weak_ptr<void> alive_;
};

}  // namespace qel::dice
