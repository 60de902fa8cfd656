/*
 * Hooks the roster's pages and windows into slots that other screens call without knowing these
 * classes. For lobby pages, page components and windows by name, the binding already in the slot
 * is fetched first and gets whatever the new one does not serve.
 */
#include "shooter/ui/roster/RosterScreens.h"

#include <any>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/roster/ChickenPage.h"
#include "shooter/ui/roster/UIFormChooseCaptain.h"

namespace XGame {

namespace ui = engine::ui;

void BindRosterScreens() {
  // Fetched before Bind replaces it and captured by value; asking the slot from inside the new
  // binding would call that binding again without end. It may be empty, hence the test before its
  // use.
  auto pages = UiNeighbours::createLobbyPage.call();
  UiNeighbours::createLobbyPage.Bind([pages](int position, ui::Component* item) -> UIFormBase* {
    if (position != 1 && position != 3) return pages ? pages(position, item) : nullptr;
    // Positions 1 and 3 are never handed on: without the package the page is null, and the earlier
    // binding is not tried.
    if (!ui::Package::GetByName(UIFormChooseChicken::kPackage)) {
      engine::Log::Warning(std::string("lobby: the UI package ChooseRole is not loaded; the ") +
                           (position == 1 ? "chick" : "captain") + " page is left out");
      return nullptr;
    }
    if (position == 3) {
      return UIFormMgr::Instance().AddUIForm<UIFormChooseCaptain>(UIFormChooseCaptain::kPackage,
                                                                  UIFormChooseCaptain::kComponent, item, false);
    }
    return UIFormMgr::Instance().AddUIForm<UIFormChooseChicken>(UIFormChooseChicken::kPackage,
                                                                UIFormChooseChicken::kComponent, item, false);
  });
  auto components = UiNeighbours::pageComponent.call();
  UiNeighbours::pageComponent.Bind([components](const std::string& page) -> ui::Component* {
    const UIFormBase* form = nullptr;
    if (page == "UIFormChooseChicken") {
      form = UIFormMgr::Instance().GetUIForm<UIFormChooseChicken>();
    } else if (page == "UIFormChooseCaptain") {
      form = UIFormMgr::Instance().GetUIForm<UIFormChooseCaptain>();
    } else {
      return components ? components(page) : nullptr;
    }
    // Null for a roster page whose form has not been added.
    return form ? form->com() : nullptr;
  });
  auto windows = UiNeighbours::showWindow.call();
  // `data` is moved in exactly one branch, so whichever window opens gets it whole.
  UiNeighbours::showWindow.Bind([windows](const std::string& window, std::any data) {
    if (window == "GetChickenWindow") {
      UIHelper::ShowWindow<GetChickenWindow>(std::move(data));
    } else if (window == "GetCaptainWindow") {
      UIHelper::ShowWindow<GetCaptainWindow>(std::move(data));
    } else if (window == "CaptainLvUpWindow") {
      UIHelper::ShowWindow<CaptainLvUpWindow>(std::move(data));
    } else if (windows) {
      windows(window, std::move(data));
    } else {
      engine::Log::Warning("UiNeighbours: no window " + window + " is bound; nothing opens");
    }
  });
  // This slot has no chain: an earlier binding is simply replaced.
  UiNeighbours::openGetCaptainWindow.Bind([](std::int32_t id) { UIHelper::ShowWindow<GetCaptainWindow>(id); });
}

}  // namespace XGame
