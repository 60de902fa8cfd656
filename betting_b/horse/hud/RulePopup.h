#pragma once
// The horse race's rules pop-up, "Popup_rule" of "wheel": its title and rule text from the
// texts table and a close button. No part of the game opens it (the rules are a host page).
// Main thread only.

#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/GameContext.h"

namespace betting_b::horse {

class RulePopup final : public BasePopup {
 public:
  explicit RulePopup(GameContext& context) : BasePopup(context, "wheel", "Popup_rule", 0.7f, false) {}
  void onClickClose() { hide(); }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;
};

}  // namespace betting_b::horse
