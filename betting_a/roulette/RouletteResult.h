#pragma once
// The roulette table's result pop-up: the wheel panel ("Popup_jieguo") shown over the root.
// The round's result is shown by the wheel panel of the table itself, so this pop-up fills
// nothing in; nothing in the game opens it.

#include "betting_a/common/PopupBase.h"
#include "betting_a/common/Records.h"

namespace qel::roulette {

class RouletteResult : public betting_a::PopupBase<betting_a::PhaseData> {
 public:
  RouletteResult(betting_a::Game& game, betting_a::PhaseData payload);

 protected:
  void OnCreate() override {}
};

}  // namespace qel::roulette
