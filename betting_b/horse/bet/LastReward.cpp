/*
 * Shows `data_.lastReward` in a localised notice whenever the view is updated while the amount is
 * above zero. The amount is only read here, so an update that finds it unchanged shows the notice
 * again.
 */
#include "betting_b/horse/bet/LastReward.h"

#include <memory>
#include <vector>

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"

namespace betting_b::horse {

void LastRewardView::update(const std::string&) {
  if (data_.lastReward <= 0) return;
  const std::string text = ReplacePercentC(context_.locale().getString("horse_early_win"),
                                           std::vector<DynValue>{DynValue(std::to_string(data_.lastReward))});
  context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_), PopupArgs{text});
}

LastReward::LastReward(GameContext& context, const Data& data) {
  setModel(std::make_unique<LastRewardModel>(context));
  setView(std::make_unique<LastRewardView>(context, data));
}

}  // namespace betting_b::horse
