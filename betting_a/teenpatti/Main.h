#pragma once
// The entry component of the teenpatti game ("qel.teenpatti.Main" in scene documents) and its sound
// component ("qel.teenpatti.TeenpattiAudioModel", fields home, bet, win and flipCard: object paths of
// the sources).

#include "betting_a/common/AudioModel.h"
#include "betting_a/common/Main.h"

namespace qel::teenpatti {

class Main : public betting_a::Main {
 public:
  betting_a::Game& game() override;
};

class TeenpattiAudioModel : public betting_a::GameAudioModel {
 public:
  betting_a::Game& game() override;
};

}  // namespace qel::teenpatti
