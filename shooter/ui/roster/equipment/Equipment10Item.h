#pragma once
// The ten-draw offer tile ("ui://ChooseRole/Equipment10Item", made as this class by
// BindEquipmentItems): "value" shows the former price and "n18"'s "costValue" the price in
// gems (`equipment10_pre_cost` and `equipment10_cost` of the game-wide tuning row). A tap on
// "n18" with gems enough draws ten pieces (OpenAsync); short of gems nothing is sent.
//
// A drawn answer sets the gems to its `curGem`; a successful one files the pieces in answer
// order and opens the pack-opening window (quality 5, equipment cards) with them in an order
// drawn from XGame::Random. An answer that did not arrive changes nothing. Main thread only.

#include "engine/routine/Routine.h"
#include "engine/ui/Component.h"

namespace XGame {

class Equipment10Item : public engine::ui::Component {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  engine::Routine OpenAsync();

 private:
  void OnBuy();
};

}  // namespace XGame
