#pragma once
// The battle scene controller, one per battle scene (Ins). On the scene's first frame it has
// the stage built from the battle's scene setting, creates the captain with its squad at the
// setting's start and walks the squad in, then hands over to the session's mode set-up; while
// the scene runs it keeps the registries the battle reads (the living enemies, the pickups,
// the caged chicks, enemies still dying), heals the captain on request, drives the special
// skills' clock, and runs the start of the end sequence (LeaderDie) and the revive (ReBirth).
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Enemy;
class Leader;
class Prop;
class PropRole;
class XEnemySync;
class XPropSync;

class PVPMgr : public GameBehaviour {
 public:
  // An enemy was killed (the enemy, where).
  static inline engine::Event<Enemy*, const glm::vec3&> OnEnemyDie;
  // A caged chick left the scene (where it was).
  static inline engine::Event<const glm::vec3&> OnPropRoleRemoved;
  // Called at the end of the end sequence's delay; the HUD sets it.
  static inline std::function<void()> OnLeaderDie;

  // The controller of the running battle; null outside one.
  static PVPMgr* Ins() { return ins; }

  // The living enemies, in order of their appearance.
  std::vector<engine::Ref<Enemy>> Enemys;
  // The pickups in the scene.
  std::vector<engine::Ref<Prop>> Props;
  // Enemies killed and not yet gone (their death still playing).
  std::int32_t WaitDie = 0;
  // The caged chicks in the scene, and the chick id of every cage registered in this scene
  // (in registration order; a removal keeps its id).
  std::vector<engine::Ref<PropRole>> PRS;
  std::vector<std::int32_t> PRIds;
  // The level portal is moving the squad.
  bool IsTransporting = false;
  // The captain's start position, start direction (normalised) and heading.
  glm::vec3 LeaderPos{0.0f};
  glm::vec3 MoveDir{0.0f};
  float LeaderRotationY = 0.0f;
  // The captain, once created.
  engine::Ref<XGame::Leader> Leader;

  // The walk-in's time step, seconds.
  static constexpr float kWalkInStep = 0.033f;

  // The first enemy (pickup) whose identity has this id, or null.
  XEnemySync* GetEnemySync(std::int64_t id) const;
  XPropSync* GetPropSync(std::int64_t id) const;
  // A caged chick registers when it becomes active and leaves when it stops being active;
  // leaving raises OnPropRoleRemoved with its position.
  void AddPropRole(PropRole* cage);
  void RemovePropRole(PropRole* cage);
  // The captain's position; the origin without a captain.
  glm::vec3 GetRoundPos() const;

  // The start of the end sequence: after the `lua` delay `fuhuoyanchi` (milliseconds) the
  // OnLeaderDie callback runs; the squad list is emptied at once.
  void LeaderDie();
  // The captain back with `fraction` of its maximum HP, its followers shown, and invincible
  // for 3 seconds.
  void ReBirth(float fraction);
  // `count` chicks of `roleId` join the captain's team with their appearance effect.
  void PickRole(std::int32_t roleId, std::int32_t count);
  // Heals about `percent` of the maximum HP in five steps over a second, then `amount`.
  void AddHP(float percent, std::int64_t amount);
  engine::Routine IAddHP(float percent, std::int64_t amount);
  // Runs `action` once after `seconds`.
  engine::Routine ITimeDo(float seconds, std::function<void()> action);

  // Also names the battle's layers in the engine's table.
  void Awake() override {
    ins = this;
    LayerMask::Install();
  }
  void Start() override;
  // The special skills' clock, outside a portal transport.
  void Update() override;
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

 private:
  void CreateLeader();
  void WalkIn();
  static inline PVPMgr* ins = nullptr;
};

}  // namespace XGame
