#pragma once
// The level objects the stage-clear chain talks to, as far as the battle flow needs them so
// far: the level portal (the merchant and the angel are in level/NPC.h). Opening the portal
// is only counted until the portal exists.
// Main thread only.

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/EventData.h"
#include "shooter/battle/level/NPC.h"

namespace XGame {

class Transporter {
 public:
  // Shows the level portal at the captain. Counted only, until the portal exists.
  static void CreateTransporter(const glm::vec3& position);
  // Portal openings asked for in this process.
  static int Requests() { return requests; }

 private:
  static inline int requests = 0;
};

}  // namespace XGame
