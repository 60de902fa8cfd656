#pragma once
// The match screen's reroll tip, shown when the player presses the reroll button while no
// reroll is ready: the user's reroll items (item "1001") and the automatic-reroll switch, on
// while the user's seat does not skip rerolls (fixed in a tower room). Turning the switch
// sends the match event "skipreroll" {"state": 0 on, 1 off}; the server's answer sets the
// seat's flag. The tip reads its state each time it becomes active.
//
// Main thread only.

#include <string>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

class WinRerollTip : public engine::Component {
 public:
  engine::Ref<engine::CanvasText> labTitle, labRerollItemNum;
  engine::Ref<engine::CanvasToggle> togOpen;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  JsonValue m_userInfo;

  void OnEnable() override;
  void OnDisable() override;

  // Hides the tip.
  void onMainClicked();
  void onOpenTogClicked(engine::CanvasToggle& toggle);

 private:
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
