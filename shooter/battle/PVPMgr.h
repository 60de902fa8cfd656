#pragma once
// The battle scene controller: it creates the captain and the enemies of a stage and keeps
// the lists the battle's objects read. Only what the captain and the projectiles read is
// here so far: the living enemies, the recorded captain position and the captain. One per
// battle scene (Ins). Main thread only.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Enemy;
class Leader;

class PVPMgr : public GameBehaviour {
 public:
  // The controller of the running battle; null outside one.
  static PVPMgr* Ins() { return ins; }

  // The living enemies, in order of their appearance.
  std::vector<engine::Ref<Enemy>> Enemys;
  // Enemies killed and not yet gone (their death still playing).
  std::int32_t WaitDie = 0;
  // The captain's position as last recorded for the battle (the out-of-map centre).
  glm::vec3 LeaderPos{0.0f};
  // The captain, once created.
  engine::Ref<XGame::Leader> Leader;

  void Awake() override { ins = this; }
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

 private:
  static inline PVPMgr* ins = nullptr;
};

}  // namespace XGame
