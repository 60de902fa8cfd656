#pragma once
// The ten chick kinds. Each sets its roles row id, runs the chick's base each frame and,
// when its cooldown is out and it has a target, restarts the cooldown, plays its firing
// animation and fires after its delay (a delayed call of "Fire"):
//
//   Role1   straight shots in bursts (con_cnt shots, bre_cnt skipped calls), keep-fire
//   Role2   a homing shot that stuns (dizzy_dur)
//   Role3   one lasting spray that burns, reused at every shot, keep-fire with a looping sound
//   Role4   a lobbed bomb that slows (slow_per, slow_dur)
//   Role5   a shot that jumps on (jump_times, jump_dis)
//   Role6   a beam (damage_dur) that hits each enemy once
//   Role7   a fan of straight shots (bullet_cnt, bullet_angle, bullet_interval)
//   Role8   an arc at the target; grants an attack bonus to one chick once
//   Role9   straight shots; adds shield faces to the captain once
//   Role10  a boomerang (bullet_dur)
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/config.pb.h"

namespace XGame {

class BulletHold;

// The shared frame of the kinds: `Fire` registered as a delayed call, the firing rule.
class FiringRole : public Role {
 public:
  std::string FireSound;

  virtual void Fire() = 0;
  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  FiringRole(std::int32_t kind, float delay) : kind(kind), delay(delay) { CfgID = kind; }
  // The firing animation; the keep-fire kinds replace it.
  virtual void FireAnim();
  // A projectile of this chick, or none (logged by the loader).
  engine::GameObject* Shot();
  // The speed column at rank - 1.
  float BulletSpeed() { return ByRank(Row().bullet_speed(), "bullet_speed"); }
  glm::vec3 TargetPosition() const;

 private:
  std::int32_t kind;
  float delay;
};

// The keep-fire animation of Role1 and Role3: one firing loop while shots follow each
// other within 0.3 s of real time.
class KeepFireRole : public FiringRole {
 public:
  static constexpr double kKeepFire = 0.3;
  double fireAt = 0;

 protected:
  using FiringRole::FiringRole;
  void FireAnim() override;
  virtual engine::Routine IKeepFire();
  bool KeepFireOn() const;
  void KeepFire(bool on);

 private:
  bool keepFire = false;
};

class Role1 : public KeepFireRole {
 public:
  std::int32_t cc = 0;
  std::int32_t bc = 0;
  Role1() : KeepFireRole(1, 0.5f) {}
  void Fire() override;
};

class Role2 : public FiringRole {
 public:
  Role2() : FiringRole(2, 0.5f) {}
  void Fire() override;
};

class Role3 : public KeepFireRole {
 public:
  engine::Ref<BulletHold> bh;
  Role3() : KeepFireRole(3, 0) {}
  void Update() override;
  void Fire() override;

 protected:
  engine::Routine IKeepFire() override;
};

class Role4 : public FiringRole {
 public:
  Role4() : FiringRole(4, 0.3f) {}
  void Fire() override;
};

class Role5 : public FiringRole {
 public:
  Role5() : FiringRole(5, 0.3f) {}
  void Fire() override;
};

class Role6 : public FiringRole {
 public:
  Role6() : FiringRole(6, 0.3f) {}
  void Fire() override;
};

class Role7 : public FiringRole {
 public:
  static constexpr float kHalfGap = 0.2f;
  Role7() : FiringRole(7, 0.3f) {}
  void Fire() override;
  engine::Routine IFire();
};

// Role8 and Role9: a one-time act 0.5 s after the start.
class BuffRole : public FiringRole {
 public:
  static constexpr double kBuffDelay = 0.5;
  static constexpr float kBuffFxSeconds = 2;
  engine::Ref<engine::GameObject> AddBuffFx;
  void Start() override;
  engine::Routine IAddBuff();

 protected:
  using FiringRole::FiringRole;
  virtual void Act() = 0;
};

class Role8 : public BuffRole {
 public:
  Role8() : BuffRole(8, 0.3f) {}
  void Fire() override;

 protected:
  void Act() override;
};

class Role9 : public BuffRole {
 public:
  Role9() : BuffRole(9, 0.3f) {}
  void Fire() override;

 protected:
  void Act() override;
};

class Role10 : public FiringRole {
 public:
  Role10() : FiringRole(10, 0.5f) {}
  void Fire() override;
};

}  // namespace XGame
