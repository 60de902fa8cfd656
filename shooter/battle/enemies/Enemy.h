#pragma once
// The battle's enemies: the base every monster, mini boss and boss derives from, the monster
// kind and the live-room identity of an enemy. Main thread only.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderable.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/frame/XFrameCmds.h"

namespace XGame {

// The kind of enemy a live-room identity names.
enum class ESyncType : std::int32_t { None = 0, Monster = 1, MiniBoss = 2, Boss = 3 };

// The lasting reward an enemy carries, dropped where it dies.
enum class DropType : std::int32_t { None = 0, Equip = 1, EquipAdd = 2, SkinFragment = 3 };

// An enemy's identity in the live room: its id, the enemy it stems from (`oid`), the template
// id of one made by value (`cid`), the viewer who sent it (`pid`, 0 for the level's own) and
// the parameter of one made from frame data.
class XEnemySync : public engine::Component {
 public:
  std::int32_t pid = 0;
  std::int64_t id = 0;
  std::int32_t oid = 0;
  std::int32_t cid = 0;
  std::int32_t parameter = 0;
  ESyncType type = ESyncType::None;
};

// A pickup's identity in the live room: its id, and for one a viewer sent, the item and the
// sender.
class XPropSync : public engine::Component {
 public:
  std::int32_t id = 0;
  std::int32_t pid = 0;
  std::int32_t itemId = 0;
};

class HPUI;
class DamageUI;

// The base of every hostile unit. Hit points change only on the streamer's client (CurHP);
// viewers take them from the state frames (SyncHP). Touching the unit hurts the captain once
// per contact window of `touch_delta` seconds; every change of hit points flashes the unit
// white; a kill plays "die" and the unit goes 2 s later (Die).
class Enemy : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  Enemy();

  std::int32_t flickerCnt = 0;
  engine::Ref<engine::AnimationMachine> anim;
  engine::Ref<engine::KinematicBody> rig;
  engine::Ref<HPUI> hpui;
  engine::Ref<DamageUI> dui;
  engine::Ref<engine::GameObject> Target;
  bool attacking = false;
  engine::Ref<engine::CapsuleCollider> cc;
  // Template values: the height of the overhead labels; whether a dying unit holds the stage.
  float HPOff = 0.0f;
  bool Died = false;
  std::int64_t touchDamage = 0;  // contact damage per second
  bool waitDie = false;
  engine::Event<> OnBeDamage;
  std::vector<engine::Ref<engine::GameObject>> hits;  // hurt in the current contact window
  // State flags: 1 makes every write of CurHP take exactly 1 HP; 2 hides the enemy from
  // targeting and holds the contact window.
  std::vector<std::int32_t> stats;
  bool bkrd = false;  // the execute roll was made
  std::int64_t curHP = 0;
  XPlayerFrame4Cmd::EType type = XPlayerFrame4Cmd::EType::Monster;
  std::int64_t MaxHP = 0;
  float slowDur = 0;  // seconds of slowing left
  float slowPer = 100.0f;
  // The reward this enemy carries (chosen by the drop manager at the start of a level).
  XGame::DropType DropType = XGame::DropType::None;

  std::int64_t CurHP() const { return curHP; }
  // The streamer's write; nothing on a viewer. At 0 or below the unit is killed (a write to a
  // dead unit only reports the kill again).
  void CurHP(std::int64_t value);
  // The viewer's replay of the hit points from the state frames.
  void SyncHP(std::int64_t value);

  bool HasStat(std::int32_t code) const { return std::find(stats.begin(), stats.end(), code) != stats.end(); }
  bool IsHide() const { return HasStat(2); }

  // The damage and crit numbers over the enemy, also sent to the viewers (0 does nothing).
  virtual void ShowDamage(std::int64_t amount);
  virtual void ShowCrit(std::int64_t amount);
  // Slowed to 100 - per percent for dur seconds; ignored once dead.
  virtual void Slow(float per, float dur);
  // The execute: the scythe's sound and effect, then a kill 0.3 s later.
  engine::Routine IBeKilled();
  void SyncBeKilled() { StartCoroutine(IBeKilled()); }
  // The death, 2 s after the kill: the effect "EnemyDie", and the unit given back.
  virtual void Die();

  // The live-room identity: on the enemy's object or the nearest parent with one (the
  // template's root), added to the enemy's object when missing.
  XEnemySync* Sync();
  void Sync(XEnemySync* sync) { m_sync = sync; }

  // The contact window in seconds (`touch_delta` of the settings; 0.1 when that is not
  // positive, logged once).
  static float TouchDelta();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  // The enemy base's first-frame step (the labels and the routines); kinds that have a start
  // of their own call it from there.
  void StartEnemy();
  // The per-frame step of the base (the slow countdown).
  void UpdateEnemy();
  engine::Routine IDamage();
  engine::Routine IFlicker();

 private:
  void Killed();
  void TouchLeader(engine::Collider& other, bool collision);
  void SetFlash(const glm::vec4& colour);
  engine::Ref<XEnemySync> m_sync;
  std::vector<engine::Ref<engine::Renderable>> renderers;
  bool missingLogged = false;
};

class Monster : public Enemy {
 public:
  // How the monster moves, as its layout record says.
  float PatrolRadius = 0.0f;
  bool TrackPlayer = false;
  bool FollowPlayer = false;
  bool BeatBack = false;
  bool noDizzy = false;
  bool IsMiniBoss = false;
  float dizzyDur = 0;
  // Where the monster's shots leave from.
  engine::Ref<engine::GameObject> FirePoint;
  // Stunned for dur seconds; ignored once dead, for a mini boss and for one marked noDizzy.
  virtual void Dizzy(float dur);
};

}  // namespace XGame
