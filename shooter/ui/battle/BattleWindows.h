#pragma once
// The windows and HUD controls the battle HUD manager opens and builds whose screens come
// later: the pause window (its data: the effect volume before the pause, a float), the
// level-change window (its data: the ChangeSceneDate of the next level), the top bar, the
// gift head list and the bullet-comment lanes; and the battle's further question windows
// with their data: the free chick (FreeChickenWindowData), the extra chick (the chick id, an
// int32), the event quiz (the event id, an int32), the extra life (no data), the special
// skill (its ShowSpecialSkillUIEvent).
// Each is made at its place and shows nothing of its own yet. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Component.h"
#include "shooter/core/data/EventData.h"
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

class PauseWindow : public EmptyBattleWindow {};

class ChangeSceneWindow : public EmptyBattleWindow {};

struct FreeChickenWindowData {
  std::int32_t type = 0;  // 0 the level's first chick, 1 a free chick from the angel
  std::int32_t id = 0;    // the offered chick
};

class FreeChickenWindow : public EmptyBattleWindow {};
class ExtraChickenWindow : public EmptyBattleWindow {};
class EventWindow : public EmptyBattleWindow {};
class AddLifeWindow : public EmptyBattleWindow {};
class SpecialSkillWindow : public EmptyBattleWindow {};

class BattleTopUIControl {
 public:
  explicit BattleTopUIControl(engine::ui::Component* /*hud*/) {}
  void Dispose() {}
};

class XBuffHeadUI {
 public:
  explicit XBuffHeadUI(engine::ui::Component* /*hud*/) {}
  void UpdateBuffTime() {}
};

class XBarrageUI {
 public:
  explicit XBarrageUI(engine::ui::Component* /*hud*/) {}
  void ShowBarrage(std::int32_t /*type*/, const std::string& /*text*/) {}
};

}  // namespace XGame
