#pragma once
// The boss kinds: each adds to the boss base how the boss walks and what its two skills do.
// Effect fields hold effect templates, fire points are objects inside the boss's model and
// sound fields hold clip names (empty: no sound), all set on the boss template; the rest is
// state. The animation-event receivers (Fire, Skill1, Skill2) are string messages that the
// template's attack animations send by name at the moment of the throw or shot; the routine
// entry points (ISkill1, IFire, ...) return a routine bound to the boss. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/NavAgent.h"
#include "engine/render/Renderable.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame {

// Walks after the captain; skill 1 throws a boomerang (no new throw until it is back), skill
// 2 a blast just in front of it.
class Boss1 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint;
  std::string Sound1, Sound2;
  engine::Ref<engine::NavAgent> nma;

  void Fire();
  void Start() override;
  void Update() override;
};

// Stands and turns; skill 1 drops five balloon bombs round the target, skill 2 charges.
class Boss2 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint1;
  std::string Sound1, Sound2;
  engine::Ref<engine::NavAgent> nma;

  void Skill1();
  engine::Routine ISkill1();
  engine::Routine ISkill2();
  void Start() override;
  void Update() override;
};

// The fan-firing half of a pair; fires in skill 2 too once its partner (Dog) is gone.
class Boss3_1 : public Boss {
 public:
  engine::Ref<engine::GameObject> FirePoint, FireFx;
  std::string FireSound;
  engine::Ref<engine::GameObject> Dog;

  void Fire();
  engine::Routine IFire();
  void Start() override;
  void Update() override;

 private:
  bool linked = false;  // the partner was there at the start
};

// The charging half of a pair: holds its post while its partner (Holder) lives, charging in
// skill 2; charges in every phase once the partner is gone.
class Boss3_2 : public Boss {
 public:
  engine::Ref<engine::GameObject> Holder, Trail;
  glm::vec3 origin{0.0f};
  engine::Ref<engine::NavAgent> nma;
  std::string ChargeSound;
  engine::RoutineHandle bc;

  engine::Routine IAttack();
  engine::Routine IBack();
  void Start() override;
  void Update() override;

 private:
  bool linked = false;
};

// Walks frame-synced; skill 1 three rings of weaving shots, skill 2 a circling projectile.
class Boss7 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint1, FirePoint2;
  std::string LaughSound, LightingSound, Skill1Sound, ShoutSound;
  engine::Ref<engine::GameObject> Weapon;
  engine::Ref<engine::NavAgent> nma;

  void Skill1();
  void Skill2();
  engine::Routine ISkill1();
  engine::Routine ISkill2();
  void Start() override;
  void Update() override;
};

// Walks; skill 1 a ring of boomerangs, skill 2 eggs laid while roaming and fleeing when hit.
class Boss8 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint;
  std::string Skill1Sound1, Skill1Sound2, Skill2Sound;
  engine::Ref<engine::NavAgent> nma;
  float escapeDur = 0;
  glm::vec3 tpos{0.0f};
  engine::RoutineHandle skc2;
  std::int64_t lch = 0;
  bool afraid = false;

  // A point round `centre` within `range` on the ground plane that the agent has a complete
  // path to, tried up to 101 times; the last one tried.
  glm::vec3 getNavPoint(const glm::vec3& centre, float range);
  void Skill1();
  engine::Routine ISkill1();
  engine::Routine ISkill2();
  void Start() override;
  void Update() override;
};

// Walks frame-synced; skill 1 a hidden dash at the target, skill 2 a ring of splitting shots.
class Boss9 : public Boss {
 public:
  engine::Ref<engine::GameObject> FirePoint, FireFx;
  std::string StatSound2, FireSound, StatSound1, TranSound, ChargeSound;
  engine::Ref<engine::GameObject> ChargeTrail;
  engine::Ref<engine::NavAgent> nma;
  engine::Ref<engine::GameObject> HideFx, ShowFx, IdleFx;
  engine::Ref<engine::GameObject> ifx;
  engine::Ref<engine::GameObject> DieFx;
  bool lastDie = false;
  engine::RoutineHandle fsc2;
  float fsd2 = 0;
  engine::RoutineHandle fsc1;
  float fsd1 = 0;

  engine::Routine ICharge();
  engine::Routine IFire();
  engine::Routine IStatSound1();
  engine::Routine IStatSound2();
  void Start() override;
  void Update() override;

 private:
  void DropIdleFx();
};

// Walks; skill 1 a homing shot, skill 2 a blast just in front of it.
class Boss20 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint;
  std::string Sound1, Sound2;
  engine::Ref<engine::NavAgent> nma;

  void Fire1();
  engine::Routine IFire2();
  void Start() override;
  void Update() override;
};

// Stands and turns; skill 1 a rebounding shot, skill 2 three mortar shells round the target.
// Its step runs on after death, until the object goes.
class Boss21 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint1, FirePoint2;
  std::string Sound1, Sound2;

  void Fire1();
  engine::Routine IFire2();
  void Update() override;
};

// As Boss21, with volleys of paired weaving shots for skill 1.
class Boss22 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, FireFx2, FirePoint1, FirePoint2;
  std::string Sound1, Sound2;

  engine::Routine IFire1();
  engine::Routine IFire2();
  void Update() override;
};

// Walks after the captain; skill 1 throws a shot that bursts into a ring where the captain
// stood, skill 2 leaps onto the captain's spot (marked by a following warning circle) and
// lands with a blast. A viewer's copy takes its flight from the state frames.
class Boss13 : public Boss {
 public:
  engine::Ref<engine::GameObject> FireFx1, ChargeFx, FirePoint;
  std::string Sound1, Sound2;
  engine::Ref<engine::NavAgent> nma;
  engine::Ref<engine::GameObject> Wp;  // held in the hand before the throw
  bool lastDie = false;

  void Skill1();
  void Skill2() {}
  engine::Routine ISkill2();
  void Start() override;
  void Update() override;
};

// A frog that stands and turns: a fan of homing shots, then a dive (hidden, untouchable) and
// a resurfacing near the captain; on its death it splits into smaller copies, level by
// level, as the row's split lists say (splitNum: its level, 0 for one the level placed).
class Boss14 : public Boss {
 public:
  engine::Ref<engine::GameObject> FirePoint, FireFx, HideFx, ShowFx;
  std::int32_t splitNum = 0;
  std::string FireSound;
  std::vector<engine::Ref<engine::Renderable>> renderers;
  engine::Ref<engine::NavAgent> nma;

  void FireKing();
  void Fire();
  engine::Routine IFire();
  // A point round `centre` within `range`, at least 3 away, that the agent has a complete path
  // to, tried up to 101 times; the last one tried (zero when every draw was too near).
  glm::vec3 getNavPoint(const glm::vec3& centre, float range);
  void Die() override;
  void Start() override;
  void Update() override;

 private:
  void ShowRenderers(bool on);
};

// The raised turrets: each attack rises ("up"), spins and fires streams from FirePoint1-4,
// skill 2 adding a second weapon on FirePoint5-8, and sinks ("down"). They never move.
#define XGAME_TURRET_FIELDS                                                                     \
  engine::Ref<engine::GameObject> FireFx1, FireFx2;                                             \
  engine::Ref<engine::GameObject> FirePoint1, FirePoint2, FirePoint3, FirePoint4, FirePoint5,   \
      FirePoint6, FirePoint7, FirePoint8;                                                       \
  std::string UpSound, DownSound, Skill1Sound, Skill2Sound;                                     \
  void Update() override

// Skill 2: a growing warning circle, then held sprays beside the streams.
class Boss17 : public Boss {
 public:
  XGAME_TURRET_FIELDS;
  engine::Routine ISkill1();
  engine::Routine ISkill2();
};

// Skill 2: rebounding streams on a clock of their own beside the streams.
class Boss18 : public Boss {
 public:
  XGAME_TURRET_FIELDS;
  engine::Routine ISkill1();
  engine::Routine ISkill2();
};

// Skill 2: beams beside the streams. RS, a template value, is the spin rate it always shows.
class Boss19 : public Boss {
 public:
  XGAME_TURRET_FIELDS;
  float RS = 0;
  engine::Routine ISkill1();
  engine::Routine ISkill2();
};

#undef XGAME_TURRET_FIELDS

}  // namespace XGame
