#pragma once
// The entry component of the roulette game ("qel.roulette.Main" in scene documents) and its sound
// component ("qel.roulette.RouletteAudioModel", fields home, bet, win and wheel: object paths of
// the sources).

#include "betting_a/common/AudioModel.h"
#include "betting_a/common/Main.h"

namespace qel::roulette {

class Main : public betting_a::Main {
 public:
  betting_a::Game& game() override;
};

class RouletteAudioModel : public betting_a::GameAudioModel {
 public:
  betting_a::Game& game() override;
};

}  // namespace qel::roulette
