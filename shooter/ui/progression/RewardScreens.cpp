/*
 * Adds a link to the chain behind the shared window slot: names served here open their window with
 * the caller's data moved in, and other names go to the binding that was there before.
 */
#include "shooter/ui/progression/RewardScreens.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/daily/DailyWindows.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"

namespace XGame {

void BindRewardScreens() {
  engine::ui::ObjectFactory::SetExtension<LvRewardItem>("ui://Menu/LvRewardItem");
  // Read before Bind replaces it: the handler captures this earlier binding by value, and without
  // it the names of other screens would end in the warning below.
  auto windows = UiNeighbours::showWindow.call();
  UiNeighbours::showWindow.Bind([windows](const std::string& window, std::any data) {
    if (window == "LevelRewardWindow") {
      UIHelper::ShowWindow<LevelRewardWindow>(std::move(data));
    } else if (window == "LvUpWindow") {
      UIHelper::ShowWindow<LvUpWindow>(std::move(data));
    } else if (window == "LvUnLockWindow") {
      UIHelper::ShowWindow<LvUnLockWindow>(std::move(data));
    } else if (window == "SignWindow") {
      UIHelper::ShowWindow<SignWindow>(std::move(data));
    } else if (window == "AddEnergyWindow") {
      UIHelper::ShowWindow<AddEnergyWindow>(std::move(data));
    } else if (windows) {
      windows(window, std::move(data));
    } else {
      engine::Log::Warning("UiNeighbours: no window " + window + " is bound; nothing opens");
    }
  });
  UiNeighbours::openAddEnergyWindow.Bind([] { UIHelper::ShowWindow<AddEnergyWindow>(); });
}

}  // namespace XGame
