#pragma once
// The lobby's subscription button, a designed button of the UI toolkit: bound to its design's
// address by the screens, it plays "Button_on" on a tap and then opens the battle pass: the
// purchase window (CoreHooks::showBpWindow) for a player without the battle-pass VIP state
// (or without a battle-pass record yet), else the page "BattlePassUI" of the package
// "BattlePass" under the lobby (CoreHooks::openLobbyForm). Main thread only.
//
//   engine::ui::ObjectFactory::SetExtension<XGame::SubscriptionItem>(url);

#include "engine/ui/Widgets.h"

namespace XGame {

class SubscriptionItem : public engine::ui::Button {
 public:
  static constexpr const char* kBattlePassPackage = "BattlePass";
  static constexpr const char* kBattlePassForm = "BattlePassUI";

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

 private:
  void OnClick();
};

}  // namespace XGame
