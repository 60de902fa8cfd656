#pragma once
// The windows and HUD controls the battle HUD manager opens and builds whose screens come
// later: the level-change window (its data: the ChangeSceneDate of the next level) and the
// top bar. Each is made at its place and shows
// nothing of its own yet. The battle's windows that have their screens are included here for
// the HUD manager. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Component.h"
#include "shooter/core/data/EventData.h"
#include "shooter/ui/battle/ChickenWindows.h"
#include "shooter/ui/battle/EventWindow.h"
#include "shooter/ui/battle/PauseWindow.h"
#include "shooter/ui/battle/ReviveWindows.h"
#include "shooter/ui/battle/XBarrageUI.h"
#include "shooter/ui/battle/XBuffHeadUI.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

// Until their screens come: an empty full-screen content, shown and hidden like any window.
class EmptyBattleWindow : public WindowBase {
 protected:
  void OnInit() override {
    auto content = std::make_shared<engine::ui::Component>();
    content->MakeFullScreen();
    SetContentPane(std::move(content));
  }
};

class ChangeSceneWindow : public EmptyBattleWindow {};

class BattleTopUIControl {
 public:
  explicit BattleTopUIControl(engine::ui::Component* /*hud*/) {}
  void Dispose() {}
};

}  // namespace XGame
