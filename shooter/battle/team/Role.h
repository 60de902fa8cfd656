#pragma once
// A chick of the squad. Only what the captain and the projectiles read is here so far: its
// kind, its bond level, its crit bonus and its trail link. Main thread only.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Mover;

class Role : public GameBehaviour {
 public:
  std::int32_t CfgID = 0;
  std::int32_t JiBanLv = 0;
  // Crit-rate bonus of the chick's shots, in percentage points.
  std::int32_t AddCrit = 0;
  // Where the chick's shots leave from.
  engine::Ref<engine::GameObject> FirePoint;

  // The chick's trail link, on its own object.
  Mover* mover() const;
};

}  // namespace XGame
