#pragma once
// The voice-room lobby's rules layer (window AUDIORULE): pages of game rules chosen by the
// toggles "toggle" + page number, and the Ludo content version ("stage " + version in the
// environment 2, "v" + version otherwise). "guanbi" hides it.
//
//   lobby->showUIWindow(AudioMainDef::WINS::get().AUDIORULE, JsonValue());
//
// Follows the window pattern. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"

namespace Tessaro::TrevikGame {

class layer_audiorule : public UIWindowBase {
 public:
  std::vector<engine::Ref<engine::GameObject>> mrules;  // page n is element n - 1
  engine::Ref<engine::CanvasText> mLabVersion;
  engine::Ref<engine::CanvasToggleGroup> toggle_rule;

  void OnEnable() override;
  void OnDisable() override;

  // Shows page n only.
  void choiceRule(std::int32_t n);
  // The window's data; nothing is read from it.
  void show(const Boxed& table);
  void MainBtnClick(Boxed eventdata);
  void GameTypeClicked(engine::CanvasToggle& toggle);

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { show(data); }

 private:
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
