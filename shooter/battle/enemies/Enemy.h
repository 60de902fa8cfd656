#pragma once
// The battle's enemies: the base every monster, mini boss and boss derives from, the monster
// kind and the live-room identity of an enemy. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderable.h"
#include "engine/core/Json.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/records/FrameRecords.h"

namespace XGame {

// The kind of enemy a live-room identity names.
enum class ESyncType : std::int32_t { None = 0, Monster = 1, MiniBoss = 2, Boss = 3 };

// The lasting reward an enemy carries, dropped where it dies.
enum class DropType : std::int32_t { None = 0, Equip = 1, EquipAdd = 2, SkinFragment = 3 };

// The smallest re-arm interval of a contact or a blast zone. A setting below it would re-arm
// many times in one frame, and one below the step of the running time would never leave the
// frame, so it is raised to this one (with an error line).
inline constexpr float kMinRearmInterval = 0.02f;

class Enemy;
class Prop;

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

  // The enemy on this object or among its children (found once); null without one.
  XGame::Enemy* GetEnemy();
  // The record of this enemy now (one record, reused): the identity, the object's world
  // position and local scale, the enemy's hit points.
  const XServerData::FrameState::SceneData::EnemyData& SyncData();

 private:
  engine::Ref<XGame::Enemy> m_enemy;
  XServerData::FrameState::SceneData::EnemyData m_data;
};

// A pickup's identity in the live room: its id, and for one a viewer sent, the item and the
// sender.
class XPropSync : public engine::Component {
 public:
  std::int32_t id = 0;
  std::int32_t pid = 0;
  std::int32_t itemId = 0;

  // The pickup on this object or among its children (found once); null without one.
  XGame::Prop* GetProp();
  // The record of this pickup now (one record, reused): id, sender, item, world position.
  const XServerData::FrameState::SceneData::PropData& SyncData();

 private:
  engine::Ref<XGame::Prop> m_prop;
  XServerData::FrameState::SceneData::PropData m_data;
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
  // The particle emitters of the movement effect (none without one).
  std::vector<engine::Ref<engine::ParticleEmitter>> movePss;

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
  // positive or not finite, and the smallest re-arm interval when it is below that one; logged
  // once).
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
  // Takes the unit out of play without a kill (no kill events, not counted as dying): the
  // reason is logged once per key, the unit deactivated and destroyed.
  void LeaveOutOfPlay(const std::string& key, const std::string& reason);
  // The movement effect: an instance of `fx` parented to the unit at local zero (null for
  // none), its particle emitters collected into movePss and stopped.
  engine::GameObject* PlaceMoveFx(engine::GameObject* fx);
  // The squared distance to the captain, or a negative value when the scene has none.
  float CaptainDistance2(engine::GameObject** captain) const;

 private:
  void Killed();
  void TouchLeader(engine::Collider& other, bool collision);
  void SetFlash(const glm::vec4& colour);
  engine::Ref<XEnemySync> m_sync;
  std::vector<engine::Ref<engine::Renderable>> renderers;
  bool missingLogged = false;
};

// The base of every normal monster and mini boss: the behaviour row by difficulty and kind,
// the stats of the chapter, the navigation agent, and each frame the dizzy, escape and
// cooldown timers, the sight line to the captain and the curse. A unit whose row or stats are
// missing is taken out of play.
class Monster : public Enemy {
 public:
  engine::Ref<engine::GameObject> MoveFx;  // template; the instance once started
  float curCD = 0;
  std::int32_t CfgID = 0;
  engine::Ref<engine::NavAgent> nma;
  // How the monster moves, as its layout record says.
  float PatrolRadius = 0.0f;
  bool TrackPlayer = false;
  bool FollowPlayer = false;
  bool BeatBack = false;
  // Where the monster's shots leave from, and their muzzle effect.
  engine::Ref<engine::GameObject> FirePoint;
  engine::Ref<engine::GameObject> FireFx;
  std::int64_t damage = 0;  // of one of the unit's projectiles
  bool fdp = false;          // the captain has been found
  glm::vec3 origin{0.0f};   // centre of the patrol
  float moveSpeed = 0.0f;
  bool IsMiniBoss = false;
  XGame::LayerMask ActStop;  // layers that block the unit's sight
  float dizzyDur = 0;
  float escapeDur = 0;
  engine::Ref<engine::GameObject> dizzyFx;
  bool hasZuzhoued = false;
  bool noDizzy = false;
  // The movement routine's state: the roaming or escape destination, and the movement level
  // (0 standing, 0.5 walking, 1 running).
  glm::vec3 tpos{0.0f};
  float ams = 0;

  float MaxCD() const { return maxCD; }
  void MaxCD(float value) { maxCD = value; }
  const std::shared_ptr<const Config::monsters_Record>& CfgRd() const { return cfgRd; }
  void CfgRd(std::shared_ptr<const Config::monsters_Record> row) { cfgRd = std::move(row); }

  // A random reachable patrol point around `centre` (the zero vector when no draw of 101 lay
  // 3 or more away, or the stage has no navigation mesh).
  glm::vec3 getNavPoint(const glm::vec3& centre);
  // Stunned for dur seconds (a new stun replaces the time left); ignored once dead, for a
  // mini boss and for one marked noDizzy.
  virtual void Dizzy(float dur);
  // A 10 s escape window, unless dead.
  void Escape();

  using FrameEnemy = XServerData::FrameState::SceneData::EnemyData;
  // The viewer's latest state frame: the record of the enemy with this sync id, or null. The
  // viewer's frame model answers it; without one no frame places a unit.
  static inline std::function<const FrameEnemy*(std::int64_t)> FrameEnemyOf;

  void Start() override;
  void Update() override;

  // The template fields of every monster kind, registered in one place.
  template <class Builder>
  static void TemplateFields(Builder& b) {
    b.Field("HPOff", &Monster::HPOff)
        .Field("waitDie", &Monster::waitDie)
        .Field("IsMiniBoss", &Monster::IsMiniBoss)
        .Field("CfgID", &Monster::CfgID)
        .Field("noDizzy", &Monster::noDizzy)
        .Field("FirePoint", &Monster::FirePoint)
        .Field("FireFx", &Monster::FireFx)
        .Field("MoveFx", &Monster::MoveFx)
        .Field(
            "ActStop",
            [](Monster& m, const nlohmann::json& j) {
              m.ActStop = j.is_object() ? (j.contains("m_Mask") ? engine::JsonAs<std::int32_t>(j["m_Mask"]) : 0)
                                        : engine::JsonAs<std::int32_t>(j);
            },
            [](const Monster& m) { return nlohmann::json(m.ActStop.m_Mask); });
  }

 protected:
  // The monster's first-frame step; false when the unit was taken out of play (the caller's
  // own start must then stop).
  bool StartMonster();
  // The monster's per-frame step; false when the rest of the frame is skipped (dizzy).
  bool UpdateMonster();
  // The streamer's movement and the viewer's replay.
  virtual engine::Routine IMoving();
  virtual engine::Routine IMovingByPlayer();

 private:
  // One frame of IMoving on a living unit.
  void MoveStep();
  // Where an escaping unit runs; false when there is no captain to run from.
  bool EscapeStep(const glm::vec3& position);
  // Hands the agent its destination.
  void Steer(const glm::vec3& destination);
  // The level's speed, animation and movement particles (`stopParticles` off for viewers).
  void ApplyMovement(float speed, float level, bool stopParticles);
  // Turns toward `target` by the frame's share of the way.
  void TurnToward(const glm::vec3& target);
  void SeeCaptain();
  bool SightBlocked(const glm::vec3& target) const;
  float maxCD = 0;
  std::shared_ptr<const Config::monsters_Record> cfgRd;
  engine::Connection beatBack;
};

// The base of every boss: the row by difficulty, hit points and the damages of its two skills
// from the chapter's stats, two cooldowns, the captain as target by view range, and the skill
// alternation 1, pause, 2, pause, 1 that the kinds act on.
class Boss : public Enemy {
 public:
  engine::Ref<engine::GameObject> MoveFx;
  float curCD1 = 0;
  float curCD2 = 0;
  float SkillDur1 = 0, SkillDur2 = 0;
  float SkillInterval1 = 0, SkillInterval2 = 0;
  std::int32_t nowSkill = 0;  // 0 none, 1 or 2
  float nowSkillDur = 0;
  float nowSkillInterval = 0;
  std::int32_t nextSkill = 1;
  std::int32_t CfgID = 0;
  std::int64_t damage1 = 0, damage2 = 0;
  float moveSpeed = 0;

  float MaxCD1() const { return maxCD1; }
  void MaxCD1(float value) { maxCD1 = value; }
  float MaxCD2() const { return maxCD2; }
  void MaxCD2(float value) { maxCD2 = value; }
  const std::shared_ptr<const Config::bosses_Record>& CfgRd() const { return cfgRd; }
  void CfgRd(std::shared_ptr<const Config::bosses_Record> row) { cfgRd = std::move(row); }

  void Start() override;
  void Update() override;

 protected:
  bool StartBoss();
  void UpdateBoss();

 private:
  float maxCD1 = 0, maxCD2 = 0;
  std::shared_ptr<const Config::bosses_Record> cfgRd;
};

}  // namespace XGame
