#pragma once
// A stand-in battle HUD for hosts that load a stage directly (the demo), beside the screens'
// HUD that the login flow starts: it starts the battle session, puts the HUD component "BattleMainUI" of the UI package "Battle" over the
// whole screen with the joystick for the streamer, and answers every choice the battle asks
// for at once: a level-up takes the first buff offered, a chick choice the first chick, and
// the special event closes straight away. Nothing is drawn beyond the package's own parts.
//
//   StandInHud::InitNewBattle(false);   // a session, the HUD, the listeners
//   StandInHud::Instance().Clear();     // the listeners and the HUD component go
//
// One instance per process; it is the battle's HUD (HudHooks) from the battle it starts on.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Task.h"
#include "engine/ui/Component.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class JoystickControl;

class StandInHud : public IBattleHud {
 public:
  static constexpr const char* kPackage = "Battle";
  static constexpr const char* kMainComponent = "BattleMainUI";

  static StandInHud& Instance();
  // Clears, starts a session with the chapter's play type (`level_config` `play_type`, 1 for
  // chapter 0 or without a row), builds the HUD and subscribes the listeners.
  static void InitNewBattle(bool isContinue);

  // Removes the listeners, the joystick and the HUD component.
  void Clear();

  const std::shared_ptr<engine::ui::Component>& MainUI() const { return mainUI; }
  JoystickControl* Joystick() const { return joystick.get(); }
  bool HasListeners() const { return !listeners.empty(); }

  ~StandInHud() override;

 private:
  StandInHud() = default;
  void BuildHud();
  void AddListeners();
  std::shared_ptr<engine::ui::Component> mainUI;
  std::unique_ptr<JoystickControl> joystick;
  std::vector<engine::Connection> listeners;
};

// A stage entry for a host that loads a battle directly (the demo): on its first frame it sets
// the player's chapter, level, captain and squad (each squad chick owned at quality 1), seeds
// the battle's random source when `Seed` is not 0, adds the UI package "UI/Battle", starts the
// battle through the HUD and loads the stage's scene as the login flow does.
class StandInBattleStart : public GameBehaviour {
 public:
  std::int32_t Chapter = 1;
  std::int32_t ChapterLv = 1;
  std::int32_t Leader = 1;
  std::vector<std::int32_t> Roles;
  std::int32_t Seed = 0;

  void Start() override;

 private:
  engine::Task<> Enter();
};

}  // namespace XGame
