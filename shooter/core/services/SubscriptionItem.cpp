/*
 * Hooks the button's click after its design is built; a click then reads the current battle-pass
 * record to choose one of two optional hooks, and logs a warning when the chosen one is not set.
 */
#include "shooter/core/services/SubscriptionItem.h"

#include "engine/core/Log.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"

namespace XGame {

void SubscriptionItem::ConstructFromDesign(const engine::ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  onClick().Add({this, "subscription"}, [this] { OnClick(); });
}

void SubscriptionItem::OnClick() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  const auto& pass = GameData::BPInfo();
  // The null test comes first because the VIP test dereferences the record.
  if (!pass || !pass->IsVip) {
    if (CoreHooks::showBpWindow) {
      CoreHooks::showBpWindow();
    } else {
      engine::Log::Warning("SubscriptionItem: no battle-pass purchase window to show");
    }
    return;
  }
  if (CoreHooks::openLobbyForm) {
    CoreHooks::openLobbyForm(kBattlePassPackage, kBattlePassForm);
  } else {
    engine::Log::Warning("SubscriptionItem: no lobby page for " + std::string(kBattlePassForm));
  }
}

}  // namespace XGame
