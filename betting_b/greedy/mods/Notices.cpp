/*
 * Opens a message box with the amount of an early win, read from `Data.lastReward` and put into
 * the edition's own text.
 */
#include "betting_b/greedy/mods/Notices.h"

#include <memory>

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UILayer.h"

namespace betting_b::greedy {

void LastRewardView::update(const std::string&) {
  // An amount of 0 or less means there is no early win to tell, so no box opens.
  if (data_.lastReward <= 0) return;
  const char* key = data_.edition().carnival ? "carnival_early_win" : "greedy_early_win";
  const std::string text =
      ReplacePercentC(context_.locale().getString(key), std::vector<DynValue>{DynValue(std::to_string(data_.lastReward))});
  context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_), PopupArgs{text});
}

LastReward::LastReward(GameContext& context, Data& data) {
  setModel(std::make_unique<LastRewardModel>(context));
  // Both view classes behave alike; the layout decides only the type.
  if (FullScreenLayout(context, data)) {
    setView(std::make_unique<LastRewardViewFullScreen>(context, data));
  } else {
    setView(std::make_unique<LastRewardView>(context, data));
  }
}

}  // namespace betting_b::greedy
