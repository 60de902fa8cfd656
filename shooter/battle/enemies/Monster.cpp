#include <algorithm>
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
constexpr float kMinPatrolOffset2 = 9.0f;
constexpr int kMaxNavDraws = 101;
constexpr float kSightHeight = 1.0f;

}  // namespace

void Monster::Start() { StartMonster(); }
void Monster::Update() { UpdateMonster(); }

bool Monster::StartMonster() {
  origin = gameObject()->transform().position();
  StartEnemy();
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

bool Monster::UpdateMonster() {
  UpdateEnemy();
  if (hpui && MaxHP != 0) hpui->SetHPPer(static_cast<float>(curHP) / static_cast<float>(MaxHP));
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (dizzyDur > 0.0f) {
    dizzyDur -= dt;
    if (dizzyDur > 0.0f) return false;
    if (anim) anim->SetTrigger("run");
    attacking = false;
    curCD += kWakeCooldown;
    if (dizzyFx) dizzyFx->SetActive(false);
  }
  if (escapeDur > 0.0f) escapeDur -= dt;
  curCD = std::max(0.0f, curCD - dt);
  engine::GameObject* captain = nullptr;
  const float d2 = CaptainDistance2(&captain);
  if (d2 < 0.0f) return true;
  SeeCaptain();

  if (!hasZuzhoued) {
    const XBuffModel* buffs = XBuffModel::Ins();
    if (buffs && buffs->isTriggerSwear) {
      hasZuzhoued = true;
      const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::teji>(), 2);
      if (row && row->add_value_size() > 0) {
        curHP = curHP * static_cast<std::int64_t>(row->add_value(0)) / 100 + 1;
      } else {
        engine::Log::Error("teji 2 has no add_value; the curse leaves the hit points");
      }
    }
  }
  return true;
}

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

bool Monster::SightBlocked(const glm::vec3& target) const {
  const glm::vec3 eye = FirePoint ? FirePoint->transform().position() : gameObject()->transform().position();
  return engine::Physics::Linecast(glm::vec3(eye.x, kSightHeight, eye.z), glm::vec3(target.x, kSightHeight, target.z),
                                   ActStop.m_Mask)
      .has_value();
}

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

// Until the kinds' own movement exists: the streamer walks the unit toward the captain while
// it is not attacking or dizzy; the agent stops once the unit has died.
engine::Routine Monster::IMoving() {
  while (enabled()) {
    if (Died) {
      if (nma) nma->stopped = true;
      co_return;
    }
    PVPMgr* pvp = PVPMgr::Ins();
    if (nma && nma->isOnMesh()) {
      const bool walk = pvp && pvp->Leader && !attacking && dizzyDur <= 0.0f;
      nma->stopped = !walk;
      nma->speed = slowPer * moveSpeed / 100.0f;
      if (walk) nma->SetDestination(pvp->Leader->gameObject()->transform().position());
    }
    co_await engine::NextFrame{};
  }
}

// Until the state frames place the viewers' units: the viewer's unit stands where the
// streamer's frames put it, so the agent only holds its speed.
engine::Routine Monster::IMovingByPlayer() {
  while (enabled()) {
    if (Died) {
      if (nma) nma->stopped = true;
      co_return;
    }
    if (nma) nma->speed = slowPer * moveSpeed / 100.0f;
    co_await engine::NextFrame{};
  }
}

TREVIK_REGISTER_COMPONENT(Monster, "XGame.Monster", .With([](auto& b) { Monster::TemplateFields(b); }));

}  // namespace XGame
