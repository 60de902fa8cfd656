/*
 * Shows one page of rules at a time and a version text. Enabling the layer writes the version,
 * connects buttons and toggles, and starts on page 1; after that a toggle switched on reaches
 * GameTypeClicked, which reads the page number from its name and calls choiceRule. Disabling the
 * layer drops the connections, so they are made afresh each time it opens.
 */
#include "ludo/room/lobby/layer_audiorule.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<layer_audiorule>;
  M::add("choiceRule", &layer_audiorule::choiceRule);
  M::add("show", &layer_audiorule::show);
  M::add("MainBtnClick", &layer_audiorule::MainBtnClick);
  return true;
}();

}  // namespace

std::string layer_audiorule::notifyName() const { return AudioMainDef::WINS::get().AUDIORULE.notify; }

void layer_audiorule::OnEnable() {
  UIWindowBase::OnEnable();
  // Without the entry scene's configuration (logged by getInstance) there is no version text.
  const std::int32_t env = LocalDB::getInt("game_trelk_env", 2);
  if (mLabVersion) {
    AssetsManager* assets = AssetsManager::getInstance();
    // With version "1.2", environment 2 shows "stage 1.2" and any other "v1.2"; an unset version
    // leaves the prefix alone.
    mLabVersion->text = assets ? (env == 2 ? "stage " : "v") + assets->getLuLudoVersion().value_or("") : std::string();
  }
  engine::Ref<layer_audiorule> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->MainBtnClick(Boxed());
  }, {}, m_controls);
  UIWindow::connectToggles(toggle_rule.get(), [self](engine::CanvasToggle& toggle) {
    if (self) self->GameTypeClicked(toggle);
  }, m_controls);
  // The page toggles are not yet active while the layer becomes so: found among the group's
  // members.
  if (toggle_rule) {
    for (engine::CanvasToggle* toggle : toggle_rule->toggles()) {
      if (toggle->gameObject()->name() == "toggle1") toggle->SetIsOn(true);
    }
  }
  // Called directly as well, so page 1 shows even without a toggle group or when "toggle1" was
  // already on and reports no change.
  choiceRule(1);
}

void layer_audiorule::OnDisable() {
  UIWindowBase::OnDisable();
  m_controls.Clear();
}

// Pages count from 1: with three pages, 2 shows element 1 and hides elements 0 and 2. A number
// outside the range hides them all.
void layer_audiorule::choiceRule(std::int32_t n) {
  for (std::size_t i = 0; i < mrules.size(); ++i) {
    if (mrules[i]) mrules[i]->SetActive(static_cast<std::int32_t>(i) + 1 == n);
  }
}

void layer_audiorule::show(const Boxed&) {}

void layer_audiorule::MainBtnClick(Boxed) {
  if (UIWindow::selectedName() == "guanbi") close();
}

void layer_audiorule::GameTypeClicked(engine::CanvasToggle& toggle) {
  // Switching pages also reports the toggle going off; only the one now on may choose.
  if (!toggle.isOn()) return;
  const std::int32_t n = UIWindow::toggleValue(toggle.gameObject()->name());
  // A negative value keeps the current page.
  if (n >= 0) choiceRule(n);
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::layer_audiorule, "Tessaro.TrevikGame.layer_audiorule",
                          .Field("mrules", &Tessaro::TrevikGame::layer_audiorule::mrules)
                          .Field("mLabVersion", &Tessaro::TrevikGame::layer_audiorule::mLabVersion)
                          .Field("toggle_rule", &Tessaro::TrevikGame::layer_audiorule::toggle_rule));
