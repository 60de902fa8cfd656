#pragma once
// The dice result pop-up ("Popup_jieguo" of the dice package, shown over the table): the
// three dice, the name of the winning area and the sum of the dice.

#include "betting_a/common/PopupBase.h"
#include "betting_a/common/Records.h"

namespace qel::dice {

class DiceResult : public betting_a::PopupBase<betting_a::PhaseData> {
 public:
  DiceResult(betting_a::Game& game, betting_a::PhaseData payload);

 protected:
  void OnCreate() override;
};

}  // namespace qel::dice
