/*
 * Runs an ordinary monster or mini boss: set-up from config rows, sight of the captain, dizziness,
 * escape and movement. StartMonster ends by starting one of two per-frame routines: IMoving, which
 * chooses its own destinations, or IMovingByPlayer, which steers to positions from the viewer's
 * state frames. UpdateMonster runs beside the routine and maintains state that it reads, such as
 * Target, fdp and the dizzy and escape timers. Both routines pass speed, animation level and
 * particles through ApplyMovement.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/monsters/MonsterTables.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

namespace {

constexpr float kEscapeSeconds = 10.0f;
constexpr float kWakeCooldown = 0.2f;
// A squared distance: patrol points closer than 3 units to the centre are rejected.
constexpr float kMinPatrolOffset2 = 9.0f;
constexpr int kMaxNavDraws = 101;
constexpr float kSightHeight = 1.0f;
constexpr float kWalkLevel = 0.5f;
constexpr int kEscapeTries = 100;
constexpr float kTurnRate = 5.0f;

// Where the viewer's latest state frame puts the unit; none without its record (or without
// the viewer's frame model).
std::optional<glm::vec3> FramePosition(std::int64_t syncId) {
  const XPlayerFrameModel* viewer = XPlayerFrameModel::Ins();
  const XFrameModel::EnemyData* record = viewer ? viewer->GetEnemyData(syncId) : nullptr;
  if (!record) return std::nullopt;
  return record->Position();
}

float Distance2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

void Monster::Start() { StartMonster(); }
void Monster::Update() { UpdateMonster(); }

// Returns false when the monster has been left out of play for want of a usable config row. In
// that case neither the agent nor a movement routine exists, so later code tests nma and cfgRd
// before using them.
bool Monster::StartMonster() {
  origin = gameObject()->transform().position();
  StartEnemy();
  // A hit makes a BeatBack monster chase the captain even if it has never seen him, because
  // MoveStep follows once both flags are set.
  beatBack = OnBeDamage.Connect([this] {
    if (BeatBack) {
      FollowPlayer = true;
      fdp = true;
    }
  });

  const bool hard = GameData::HardMode();
  cfgRd = MonsterTables::BehaviourRow(CfgID, IsMiniBoss, hard);
  if (!cfgRd) {
    const std::string kind = std::string(hard ? (IsMiniBoss ? "mini_bosses_hard" : "monsters_hard")
                                              : (IsMiniBoss ? "mini_bosses" : "monsters")) +
                             " " + std::to_string(CfgID);
    LeaveOutOfPlay("row " + kind, objectName() + ": no behaviour row " + kind);
    return false;
  }
  maxCD = cfgRd->max_cd();
  curCD = maxCD;
  moveSpeed = cfgRd->move_speed();

  const std::int32_t chapter = GameData::Chapter().Value();
  // Used only in the out-of-play reports; chapter 3 gives "Config.monsters3" or
  // "Config.mini_bosses3".
  const std::string table = std::string(IsMiniBoss ? "Config.mini_bosses" : "Config.monsters") + std::to_string(chapter);
  try {
    const auto stats = MonsterTables::StatsFor(IsMiniBoss, chapter, CfgID, GameData::ChapterLv().Value(),
                                               DynamicDifficalData::HPParam(), DynamicDifficalData::DamageParam());
    MaxHP = stats.maxHp;
    damage = stats.damage;
    touchDamage = stats.touchDamage;
  } catch (const NoConfigTableError& e) {
    LeaveOutOfPlay(table, e.what());
    return false;
  } catch (const StatRangeError& e) {
    LeaveOutOfPlay(table, objectName() + ": " + e.what());
    return false;
  }
  curHP = EnemyStats::HitPointsAfterSetUp(curHP, MaxHP);

  if (engine::GameObject* fx = PlaceMoveFx(MoveFx.get())) MoveFx = fx;

  nma = gameObject()->AddComponent<engine::NavAgent>();
  nma->angularSpeed = 360.0f;
  const float sx = gameObject()->transform().localScale().x;
  // Divided by the object's x scale: at scale 2 an ordinary monster gets 0.5 and a mini boss 1. A
  // zero scale counts as 1 to avoid dividing by zero.
  nma->radius = (IsMiniBoss ? 2.0f : 1.0f) / (sx != 0.0f ? sx : 1.0f);
  nma->acceleration = 100.0f;
  nma->speed = moveSpeed;

  const XUserModel* user = XUserModel::Ins();
  if (user && user->IsPlayer()) {
    StartCoroutine(IMovingByPlayer());
  } else {
    StartCoroutine(IMoving());
  }
  return true;
}

// Returns false for a frame spent dizzy, and true otherwise. The early return also holds back the
// attack cooldown and the escape timer, so neither runs down while the monster is dizzy.
bool Monster::UpdateMonster() {
  UpdateEnemy();
  if (hpui && MaxHP != 0) hpui->SetHPPer(static_cast<float>(curHP) / static_cast<float>(MaxHP));
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (dizzyDur > 0.0f) {
    dizzyDur -= dt;
    if (dizzyDur > 0.0f) return false;
    if (anim) anim->SetTrigger("run");
    attacking = false;
    // Waking adds 0.2 s to whatever cooldown is left, so a monster that was ready to attack does
    // not strike in the frame it wakes.
    curCD += kWakeCooldown;
    if (dizzyFx) dizzyFx->SetActive(false);
  }
  if (escapeDur > 0.0f) escapeDur -= dt;
  curCD = std::max(0.0f, curCD - dt);
  engine::GameObject* captain = nullptr;
  const float d2 = CaptainDistance2(&captain);
  // A negative distance stands for no captain to measure to; sight and the curse are then skipped
  // for this frame.
  if (d2 < 0.0f) return true;
  SeeCaptain();

  if (!hasZuzhoued) {
    const XBuffModel* buffs = XBuffModel::Ins();
    if (buffs && buffs->isTriggerSwear) {
      // Set before the row is read, so the curse is tried once per monster and a missing value is
      // logged once, not every frame.
      hasZuzhoued = true;
      const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::teji>(), 2);
      if (row && row->add_value_size() > 0) {
        // Integer percentage plus one: 200 hit points at 25 become 51, and at 0 the monster is
        // left with 1.
        curHP = curHP * static_cast<std::int64_t>(row->add_value(0)) / 100 + 1;
      } else {
        engine::Log::Error("teji 2 has no add_value; the curse leaves the hit points");
      }
    }
  }
  return true;
}

// Takes or drops Target by view range and line of sight. fdp is set on first sight and is not
// cleared on loss, so a FollowPlayer monster goes on chasing after Target is null. The captain
// must exist here; UpdateMonster checks that before the call.
void Monster::SeeCaptain() {
  engine::GameObject* captain = nullptr;
  const float d2 = CaptainDistance2(&captain);
  const float range = cfgRd ? cfgRd->view_range() : 0.0f;
  if (!Target) {
    if (cfgRd && d2 < range * range && !SightBlocked(captain->transform().position())) {
      Target = captain;
      fdp = true;
    }
  } else if (d2 > range * range || SightBlocked(Target->transform().position())) {
    Target = nullptr;
  }
}

// Both ends of the line are put at height 1, so differences in height between shooter and target
// do not affect the result.
bool Monster::SightBlocked(const glm::vec3& target) const {
  const glm::vec3 eye = FirePoint ? FirePoint->transform().position() : gameObject()->transform().position();
  return engine::Physics::Linecast(glm::vec3(eye.x, kSightHeight, eye.z), glm::vec3(target.x, kSightHeight, target.z),
                                   ActStop.m_Mask)
      .has_value();
}

// Draws points around the centre, flat in y, until the agent finds a complete path or 101 draws
// are spent. Rejected draws count too. The result can therefore be the last candidate without a
// complete path, or the zero point if there is no mesh or no draw was far enough out.
glm::vec3 Monster::getNavPoint(const glm::vec3& centre) {
  glm::vec3 point(0.0f);
  if (!engine::NavMesh::Current()) return point;
  engine::NavPath path;
  int draws = 0;
  while (path.status() != engine::PathStatus::Complete && draws < kMaxNavDraws) {
    ++draws;
    const glm::vec3 r = Random::insideUnitSphere();
    const glm::vec3 offset(r.x * PatrolRadius, 0.0f, r.z * PatrolRadius);
    if (glm::dot(offset, offset) < kMinPatrolOffset2) continue;
    point = centre + offset;
    path.Clear();
    if (nma) nma->ComputePath(point, path);
  }
  return point;
}

// A second call replaces the time left and does not add to it. The effect object is made once,
// then hidden on waking and shown again.
void Monster::Dizzy(float dur) {
  if (Died || IsMiniBoss || noDizzy) return;
  dizzyDur = dur;
  if (anim) anim->SetTrigger("dizzy");
  if (!dizzyFx) {
    BattleResources* resources = BattleResources::Ins();
    if (engine::GameObject* fx = resources ? resources->EffectIns("眩晕") : nullptr) {
      fx->SetParent(gameObject());
      fx->transform().SetPosition(gameObject()->transform().position() + glm::vec3(0.0f, HPOff + 1.0f, 0.0f));
      dizzyFx = fx;
    }
  }
  if (dizzyFx) dizzyFx->SetActive(true);
}

void Monster::Escape() {
  if (!Died) escapeDur = kEscapeSeconds;
}

engine::Routine Monster::IMoving() {
  // Starting with tpos at the monster's own place makes the first patrol step find it already
  // reached and draw a new point.
  tpos = gameObject()->transform().position();
  ams = 0.0f;
  while (enabled()) {
    if (Died) {
      if (nma) nma->stopped = true;
      co_return;
    }
    MoveStep();
    co_await engine::NextFrame{};
  }
}

// The branch order is the priority: attacking or dizzy, escaping, a seen target, following,
// patrolling, standing. With no destination the agent keeps its earlier path.
void Monster::MoveStep() {
  const glm::vec3 position = gameObject()->transform().position();
  const PVPMgr* pvp = PVPMgr::Ins();
  const Leader* captain = pvp ? pvp->Leader.get() : nullptr;
  std::optional<glm::vec3> destination;
  if (attacking || dizzyDur > 0.0f) {
    destination = position;
    ams = 0.0f;
  } else if (escapeDur > 0.0f) {
    if (EscapeStep(position)) {
      destination = tpos;
      ams = 1.0f;
    }
  } else if (Target) {
    const glm::vec3 target = Target->transform().position();
    const float range = cfgRd ? cfgRd->attack_range() : 0.0f;
    if (TrackPlayer && Distance2(position, target) > range * range) {
      destination = target;
      ams = 1.0f;
    } else {
      destination = position;
      TurnToward(target);
      ams = 0.0f;
    }
  } else if (fdp && FollowPlayer) {
    if (captain) destination = captain->transform().position();
    ams = 1.0f;
  } else if (PatrolRadius > 0.0f) {
    if (Distance2(position, tpos) < 1.0f) tpos = getNavPoint(origin);
    destination = tpos;
    ams = kWalkLevel;
  } else {
    ams = 0.0f;
    destination = position;
  }
  if (destination) Steer(*destination);
  // slowPer is a percentage: at 50, with moveSpeed 4 and the walking level 0.5, the speed is 50 *
  // 2 / 100 = 1.
  ApplyMovement(slowPer * (ams * moveSpeed) / 100.0f, ams, true);
}

// Picks a new tpos only while the current one lies within escape_dis of the captain. Returns false
// without a captain.
bool Monster::EscapeStep(const glm::vec3& position) {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !pvp->Leader) return false;
  const glm::vec3 captain = pvp->Leader->transform().position();
  const float dis = cfgRd ? cfgRd->escape_dis() : 0.0f;
  const float dis2 = dis * dis;
  if (Distance2(tpos, captain) < dis2) {
    for (int tried = 0; tried < kEscapeTries; ++tried) {
      const float radius = PatrolRadius;
      // getNavPoint reads the radius from this member, so it is widened for the one call and put
      // back at once: radius 5 and escape_dis 8 draw within 13 on every try, without adding up.
      PatrolRadius += dis;
      tpos = getNavPoint(position);
      PatrolRadius = radius;
      if (Distance2(tpos, captain) > dis2) break;
    }
  }
  if (Distance2(position, tpos) < 1.0f) {
    // On arrival the refuge becomes the new patrol centre, so the monster does not walk back to
    // where it fled from.
    origin = position;
    escapeDur = 0.0f;
  }
  return true;
}

void Monster::Steer(const glm::vec3& destination) {
  // The same destination again keeps the path planned for it.
  if (!nma || (nma->hasPath() && nma->destination() == destination)) return;
  nma->SetDestination(destination);
}

// With stopParticles false, particles keep playing even at level 0. The isEmitting test avoids
// calling Play again on a running system.
void Monster::ApplyMovement(float speed, float level, bool stopParticles) {
  if (nma) nma->speed = speed;
  if (anim) anim->SetFloat("speed", level);
  for (const auto& ps : movePss) {
    if (!ps) continue;
    if (level > 0.0f || !stopParticles) {
      if (!ps->isEmitting()) ps->Play(false);
    } else {
      ps->Stop(false);
    }
  }
}

void Monster::TurnToward(const glm::vec3& target) {
  engine::Transform& t = gameObject()->transform();
  const glm::vec3 d = target - t.position();
  const float length = glm::length(d);
  // Written as a negated comparison so that a NaN length is refused as well as a zero one.
  if (!(length > 1e-6f) || !std::isfinite(length)) return;
  const glm::vec3 dir = d / length;
  // Looking almost straight up or down would make the usual up vector parallel to the direction,
  // so the z axis takes its place.
  const glm::quat facing = glm::quatLookAtLH(dir, std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
  // At 0.02 s per frame the turn covers 0.1 of the remaining angle; the clamp stops a long frame
  // from turning past the target.
  const float factor = std::clamp(kTurnRate * static_cast<float>(engine::Time::deltaTime()), 0.0f, 1.0f);
  t.SetRotation(glm::slerp(t.rotation(), facing, factor));
}

engine::Routine Monster::IMovingByPlayer() {
  while (enabled()) {
    if (Died) {
      if (nma) nma->stopped = true;
      co_return;
    }
    const glm::vec3 position = gameObject()->transform().position();
    // Without a record the agent keeps the destination from an earlier frame.
    if (const auto framed = FramePosition(Sync()->id)) Steer(*framed);
    float level = 0.0f;
    if (attacking || dizzyDur > 0.0f) {
      level = 0.0f;
    } else if (escapeDur > 0.0f && PVPMgr::Ins() && PVPMgr::Ins()->Leader) {
      level = 1.0f;
    } else if (!Target) {
      level = fdp && FollowPlayer ? 1.0f : PatrolRadius > 0.0f ? kWalkLevel : 0.0f;
    } else {
      const glm::vec3 target = Target->transform().position();
      const float range = cfgRd ? cfgRd->attack_range() : 0.0f;
      if (TrackPlayer && Distance2(position, target) > range * range) {
        level = 1.0f;
      } else {
        TurnToward(target);
      }
    }
    // The level follows MoveStep's order of cases but drives only the animation and particles
    // here. Speed is not scaled by it, so the agent can still reach a framed position while the
    // level is 0.
    ApplyMovement(slowPer * moveSpeed / 100.0f, level, false);
    co_await engine::NextFrame{};
  }
}

TREVIK_REGISTER_COMPONENT(Monster, "XGame.Monster", .With([](auto& b) { Monster::TemplateFields(b); }));

}  // namespace XGame
