#pragma once
// The entry component of the dice game ("qel.dice.Main" in scene documents) and its sound
// component ("qel.dice.DiceAudioModel", fields home, bet, win and shaizi: object paths of
// the sources).

#include "betting_a/common/AudioModel.h"
#include "betting_a/common/Main.h"

namespace qel::dice {

class Main : public betting_a::Main {
 public:
  betting_a::Game& game() override;
};

class DiceAudioModel : public betting_a::GameAudioModel {
 public:
  betting_a::Game& game() override;
};

}  // namespace qel::dice
