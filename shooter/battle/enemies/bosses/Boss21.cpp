/*
 * Drives two bosses that share one skill step and differ in skill 1: Boss21 fires within the
 * frame, Boss22 raises attacking and starts a coroutine. Each Update runs the base step first and
 * then MortarStep, passing its own skill 1 as a lambda.
 */
#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

// The skill step the two mortar bosses share after the base's step; it runs on after death,
// until the object goes. Skill 1 is the kind's own (`fire1`).
template <class B, class Fire1>
void MortarStep(B& boss, const char* kind, Fire1 fire1) {
  const auto& row = boss.CfgRd();
  if (!row) return;
  if (boss.nowSkill == 2) {
    // Attacking is not tested here, so the cooldown alone decides when skill 2 may start again.
    if (boss.curCD2 == 0.0f && BossRules::InRangeOf(boss, kind, "attack_range2", row->attack_range2())) {
      boss.attacking = true;
      boss.curCD2 = boss.MaxCD2();
      boss.StartCoroutine(boss.IFire2());
    }
  } else if (boss.nowSkill == 1) {
    if (boss.Target && !boss.attacking) BossRules::Turn(boss);
    // Ready takes the cooldown by value and changes nothing, so fire1 itself must renew curCD1.
    if (BossRules::Ready(boss, boss.curCD1, kind, "attack_range1", row->attack_range1())) fire1();
  }
}

}  // namespace

void Boss21::Update() {
  UpdateBoss();
  MortarStep(*this, "Boss21", [this] {
    // Boss21 does not raise attacking for this skill, so the renewed cooldown is what stops Ready
    // from passing again on the next frame.
    curCD1 = MaxCD1();
    Fire1();
  });
}

void Boss21::Fire1() {
  // The shared step also runs for a dead boss, so death has to be tested here.
  if (Died || !CfgRd()) return;
  const auto& row = *CfgRd();
  if (anim) anim->SetTrigger("skill1");
  BossRules::Sound(Sound1);
  engine::GameObject* point = BossRules::Point(*this, "Boss21", "FirePoint1", FirePoint1);
  if (!point) return;
  BossRules::Flash(FireFx1, point, row.bullet_dur1());
  if (!Target) return;
  if (auto* shot = BossRules::Projectile<BulletRef>(*this, nowSkill)) {
    // The shot is given the target's position at the moment of firing, not the target object, so
    // this call aims at a place.
    shot->Init(gameObject(), point->transform().position(), Target->transform().position(), damage1,
               row.bullet_speed1(), row.bullet_jump_times1(), BossRules::kTeam);
  }
}


void Boss22::Update() {
  UpdateBoss();
  MortarStep(*this, "Boss22", [this] {
    // Raised before the coroutine starts, so that if the routine lowers the flag, this line cannot
    // raise it again afterwards.
    attacking = true;
    curCD1 = MaxCD1();
    StartCoroutine(IFire1());
  });
}


TREVIK_REGISTER_COMPONENT(Boss21, "XGame.Boss21",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss21::FireFx1)
                              .Field("FireFx2", &Boss21::FireFx2)
                              .Field("FirePoint1", &Boss21::FirePoint1)
                              .Field("FirePoint2", &Boss21::FirePoint2)
                              .Field("Sound1", &Boss21::Sound1)
                              .Field("Sound2", &Boss21::Sound2));
TREVIK_REGISTER_COMPONENT(Boss22, "XGame.Boss22",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss22::FireFx1)
                              .Field("FireFx2", &Boss22::FireFx2)
                              .Field("FirePoint1", &Boss22::FirePoint1)
                              .Field("FirePoint2", &Boss22::FirePoint2)
                              .Field("Sound1", &Boss22::Sound1)
                              .Field("Sound2", &Boss22::Sound2));

}  // namespace XGame
