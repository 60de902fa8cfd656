/*
 * Runs a boss with two skills, chosen by nowSkill: under 2 it walks at its target and fires a
 * bomb, under 1 it stands still and throws a boomerang. Update spends the cooldown and triggers
 * the "fire" animation, while the projectile is made later, in Fire, on the "Fire" message. After
 * a throw, attacking stays set until the boomerang reports back.
 */
#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

void Boss1::Start() {
  RegisterMessage("Fire", [this] { Fire(); });
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
}

void Boss1::Update() {
  if (!BossRules::Alive(*this, nma.get())) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    // The exact comparison needs a cooldown that stops at 0; one that ran below it would not pass.
    if (curCD2 == 0.0f && BossRules::InRangeOf(*this, "Boss1", "attack_range2", row->attack_range2())) {
      curCD2 = MaxCD2();
      if (anim) anim->SetTrigger("fire");
      return;  // the agent keeps its last destination
    }
    if (Target) BossRules::Walk(*this, nma.get(), Target->transform().position());
  } else if (nowSkill == 1) {
    // While the boomerang is out, attacking is set and the boss keeps its facing.
    if (Target && !attacking) BossRules::Turn(*this);
    if (BossRules::Ready(*this, curCD1, "Boss1", "attack_range1", row->attack_range1())) {
      curCD1 = MaxCD1();
      if (anim) anim->SetTrigger("fire");
    }
    BossRules::Stand(*this, nma.get());
  }
}

// Target, death and the row are tested again because the message comes after Update's own checks.
// nowSkill is also read afresh, so the projectile matches the skill at this moment.
void Boss1::Fire() {
  if (!Target || Died || !CfgRd()) return;
  const auto& row = *CfgRd();
  engine::GameObject* point = nullptr;
  if (nowSkill == 2) {
    if (!(point = BossRules::Point(*this, "Boss1", "FirePoint", FirePoint))) return;
    BossRules::Sound(Sound2);
    BossRules::Flash(FireFx2, point);
    if (auto* bomb = BossRules::Projectile<BulletBomb>(*this, 2)) {
      const glm::vec3 at = point->transform().position();
      // Aimed along the boss's own forward direction, not at Target. attack_range2 is both the
      // firing distance in Update and the bomb's last argument.
      bomb->Init(gameObject(), at, at + transform().forward(), damage2, BossRules::kTeam, row.attack_range2());
    }
  } else if (nowSkill == 1) {
    if (!(point = BossRules::Point(*this, "Boss1", "FirePoint", FirePoint))) return;
    BossRules::Sound(Sound1);
    BossRules::Flash(FireFx1, point);
    auto* shot = BossRules::Projectile<BulletBoomerang>(*this, 1);
    if (!shot) return;  // no boomerang to wait for
    shot->Init(gameObject(), point->transform().position(), Target->transform().position(), damage1,
               row.bullet_speed1(), row.bullet_dur1(), BossRules::kTeam);
    attacking = true;
    // The callback asks the Ref for the boss when the shot returns, and does nothing if there is
    // none.
    engine::Ref<Boss1> self(this);
    shot->OnBack = [self] {
      if (Boss1* boss = self.get()) boss->attacking = false;
    };
  }
}

TREVIK_REGISTER_COMPONENT(Boss1, "XGame.Boss1",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss1::FireFx1)
                              .Field("FireFx2", &Boss1::FireFx2)
                              .Field("FirePoint", &Boss1::FirePoint)
                              .Field("Sound1", &Boss1::Sound1)
                              .Field("Sound2", &Boss1::Sound2));

}  // namespace XGame
