/*
 * Shows whether a bet area is lit, through a controller page and then either a swapped icon or a
 * running transition, depending on the game profile.
 */
#include "betting_a/common/CardItem.h"

#include "betting_a/common/Game.h"
#include "engine/ui/Widgets.h"

namespace qel::betting_a {

void CardItem::SetHighLight(bool isLight) {
  if (auto* c1 = Ctrl("c1")) c1->SetSelectedIndex(isLight ? 1 : 0);
  const Profile& p = game_.profile();
  if (p.teenPatti()) {
    if (auto* icon = Path<engine::ui::Loader>(this, {"n46", "n49"})) {
      std::string name = "pos_icon_" + std::to_string(pos);
      // With pos 3 the unlit name is pos_icon_3 and the lit one pos_icon_33.
      if (isLight) name += std::to_string(pos);
      icon->SetUrl(engine::ui::Package::GetItemUrl(p.name, name));
    }
    return;
  }
  if (auto* t0 = Trans("t0")) {
    if (isLight) {
      t0->Play({}, -1, 0);
    } else {
      t0->Stop(false, false);
    }
  }
}

}  // namespace qel::betting_a
