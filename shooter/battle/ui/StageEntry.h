#pragma once
// A stage entry for a host that loads a battle directly (the demo) instead of coming through
// the login scene: on its first frame it sets the player's chapter, level, captain (also in the
// player's record, when there is one) and squad
// (each squad chick owned at quality 1), seeds the battle's random source when `Seed` is not
// 0, sets up the UI as the boot scene does, adds the UI packages "UI/Battle" and "UI/Common", starts the battle through the screens'
// battle HUD (CoreHooks::initNewBattle) and loads the stage's scene as the login flow does.
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/routine/Task.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class StageEntry : public GameBehaviour {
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
