/*
 * Drives a boss that stands to attack in skill 1 and, in skill 2, runs from the captain after its
 * hit points change and chases its target otherwise. The two movements share tpos, the point being
 * walked to, and escapeDur, the time left to flee. Update keeps that clock going in both skills.
 */
#include <glm/geometric.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

float Distance2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

void Boss8::Start() {
  RegisterMessage("Skill1", [this] { Skill1(); });
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
  tpos = transform().position();
  // Starting from the current hit points keeps the first Update from taking them for a change and
  // setting off a flight.
  lch = curHP;
}

void Boss8::Update() {
  if (!BossRules::Alive(*this, nma.get())) return;
  const auto& row = CfgRd();
  // The flight clock: renewed by every change of hit points.
  if (curHP != lch) {
    lch = curHP;
    if (row) escapeDur = row->escape_dur();
  }
  if (escapeDur > 0.0f) escapeDur -= static_cast<float>(engine::Time::deltaTime());
  UpdateBoss();
  if (!row) return;
  if (nowSkill == 2 && Target) {
    if (!skc2) skc2 = StartCoroutine(ISkill2());
    if (afraid) {
      BossRules::Stand(*this, nma.get());
      return;
    }
    PVPMgr* pvp = PVPMgr::Ins();
    if (escapeDur > 0.0f && pvp && pvp->Leader) {
      const glm::vec3 captain = pvp->Leader->gameObject()->transform().position();
      const float far2 = row->escape_dis() * row->escape_dis();
      // The old goal is kept while it is far enough from the captain. With an escape_dis of 10 the
      // limit is 100: a goal 8 away gives 64 and is redrawn. If 100 draws all fail, the last one
      // is used.
      if (Distance2(tpos, captain) < far2) {
        for (int i = 0; i < 100; ++i) {
          tpos = getNavPoint(transform().position(), row->escape_dis());
          if (Distance2(tpos, captain) > far2) break;
        }
      }
      // Coming within one unit of the goal ends the flight early, so the next frame chases the
      // target unless the hit points change again.
      if (Distance2(transform().position(), tpos) < 1.0f) escapeDur = 0.0f;
    } else {
      tpos = Target->transform().position();
    }
    BossRules::Walk(*this, nma.get(), tpos);
  } else if (nowSkill == 1) {
    if (Target && !attacking) BossRules::Turn(*this);
    if (BossRules::Ready(*this, curCD1, "Boss8", "attack_range1", row->attack_range1())) {
      attacking = true;
      if (anim) anim->SetTrigger("skill1");
    }
    BossRules::Stand(*this, nma.get());
    // Keeps the goal on the boss itself, so a later flight does not head for a point left over
    // from an earlier skill 2.
    tpos = transform().position();
  }
}

glm::vec3 Boss8::getNavPoint(const glm::vec3& centre, float range) {
  glm::vec3 point = centre;
  for (int i = 0; i < 101; ++i) {
    const glm::vec3 r = Random::insideUnitSphere();
    // Only x and z of the random point are used, so the result keeps the height of the centre.
    point = centre + glm::vec3(r.x * range, 0.0f, r.z * range);
    engine::NavPath path;
    if (nma && nma->ComputePath(point, path) && path.status() == engine::PathStatus::Complete) break;
  }
  // When no draw gave a complete path, or there is no agent, this is the last point drawn and may
  // be out of reach.
  return point;
}

void Boss8::Skill1() {
  if (!BossRules::Point(*this, "Boss8", "FirePoint", FirePoint)) {
    attacking = false;
    return;
  }
  StartCoroutine(ISkill1());
}


TREVIK_REGISTER_COMPONENT(Boss8, "XGame.Boss8",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss8::FireFx1)
                              .Field("FireFx2", &Boss8::FireFx2)
                              .Field("FirePoint", &Boss8::FirePoint)
                              .Field("Skill1Sound1", &Boss8::Skill1Sound1)
                              .Field("Skill1Sound2", &Boss8::Skill1Sound2)
                              .Field("Skill2Sound", &Boss8::Skill2Sound));

}  // namespace XGame
