/*
 * Drives a boss that walks after its target in skill 2 and stands still to fire homing shots in
 * skill 1. Each frame passes through Alive, then the base step, then the branch for nowSkill. The
 * skills are paced by curCD1 and curCD2, which are renewed here as an attack starts.
 */
#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

void Boss20::Start() {
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
}

void Boss20::Update() {
  if (!BossRules::Alive(*this, nma.get())) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    if (curCD2 == 0.0f && BossRules::InRangeOf(*this, "Boss20", "attack_range2", row->attack_range2())) {
      // Renewed before the coroutine starts, so with a MaxCD2 above zero the next frame fails the
      // zero test. The return skips Walk, so the agent keeps its earlier destination for this
      // frame.
      curCD2 = MaxCD2();
      StartCoroutine(IFire2());
      return;
    }
    if (Target) BossRules::Walk(*this, nma.get(), Target->transform().position());
  } else if (nowSkill == 1) {
    if (Target && !attacking) BossRules::Turn(*this);
    if (BossRules::Ready(*this, curCD1, "Boss20", "attack_range1", row->attack_range1())) {
      curCD1 = MaxCD1();
      Fire1();
    }
    BossRules::Stand(*this, nma.get());
  }
}

void Boss20::Fire1() {
  if (Died || !CfgRd()) return;
  const auto& row = *CfgRd();
  if (anim) anim->SetTrigger("skill1");
  BossRules::Sound(Sound1);
  // The trigger and the sound come before this check, so they play even when no fire point is set;
  // the cooldown has been spent by then too.
  engine::GameObject* point = BossRules::Point(*this, "Boss20", "FirePoint", FirePoint);
  if (!point) return;
  BossRules::Flash(FireFx1, point, row.bullet_dur1());
  if (!Target) return;  // a homing shot needs its target
  if (auto* shot = BossRules::Projectile<BulletTurn>(*this, nowSkill)) {
    // The same column sets how long the flash lives and the shot's FollowDur.
    shot->FollowDur = row.bullet_dur1();
    shot->Init(gameObject(), point->transform().position(), Target.get(), damage1, row.bullet_speed1(),
               BossRules::kTeam, row.bullet_rotate_speed1());
  }
}


TREVIK_REGISTER_COMPONENT(Boss20, "XGame.Boss20",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss20::FireFx1)
                              .Field("FireFx2", &Boss20::FireFx2)
                              .Field("FirePoint", &Boss20::FirePoint)
                              .Field("Sound1", &Boss20::Sound1)
                              .Field("Sound2", &Boss20::Sound2));

}  // namespace XGame
