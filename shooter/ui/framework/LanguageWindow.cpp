/*
 * Fills the language list once, when the window is set up, and gives each row a click handler that
 * switches the language and restarts at login. The current language comes from LanguagesTool, and
 * a row's "state" page both marks it and tells the handler to ignore the tap.
 */
#include "shooter/ui/framework/LanguageWindow.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

void LanguageWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "LanguageWindow");
  if (!content) return;
  mList = content->GetChild<ui::List>("n6");
  if (auto close = content->GetChild("CloseBtn")) close->onClick().Add({this, "close"}, [this] { Hide(); });
  if (!mList) {
    engine::Log::Error("LanguageWindow: no list n6");
    return;
  }

  std::vector<Config::languages_setting::Record> rows;
  try {
    for (const auto& row : ListedRows(CfgMgr::GetTable<Config::languages_setting>())) {
      if (row->id() == LanguagesTool::LanguageName()) {
        // With rows A, B, C and B current, the list becomes B, A, C. If reading the table throws,
        // the rows gathered so far are still listed.
        rows.insert(rows.begin(), *row);
      } else {
        rows.push_back(*row);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  // Only the first row can be the current one.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto item = std::dynamic_pointer_cast<ui::Button>(mList->AddItemFromPool());
    if (!item) continue;
    const bool current = rows[i].id() == LanguagesTool::LanguageName();
    item->SetTitle(rows[i].language());
    if (ui::Controller* state = item->GetController("state")) state->SetSelectedIndex(current ? 1 : 0);
    // Copied for the handler, because rows is gone by the time of a click. The item is captured as
    // a bare pointer: a shared one inside its own handler would keep the item alive.
    const std::string id = rows[i].id();
    item->onClick().Set([item = item.get(), id] {
      ui::Controller* state = item->GetController("state");
      if (state && state->selectedIndex() == 1) return;
      SoundHelper::PlaySound("Button_on");
      // The language is switched before the login scene is loaded, so the screens built there
      // already read the new one.
      LanguagesTool::ResetLanguage(id);
      if (MainClient* client = MainClient::Ins()) client->Disconnect();
      UiNeighbours::loadScene("Scenes/login", engine::LoadSceneMode::Single);
    });
  }
}

void LanguageFont::OnEnable() {
  // The handler is empty; the connection is kept so that OnDisable can end it.
  mListening = LanguagesTool::OnLanguageChange().Connect([] {});
}

void LanguageFont::OnDisable() { mListening.Disconnect(); }

}  // namespace XGame
