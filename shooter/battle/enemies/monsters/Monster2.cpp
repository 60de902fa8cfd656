/*
 * Update starts the attack routine, and the "Fire" message launches a bomb from the fire point to
 * tpos.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

Monster2::Monster2() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster2::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  StartCoroutine(IAttack());
}

void Monster2::Fire() {
  // A stun also cancels the shot, so a message that arrives during one does nothing.
  if (!Target || Died || dizzyDur > 0.0f) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, point);
  if (auto* bomb = MonsterFrame::Projectile<BulletArcBomb>(*this, "BulletArcBomb")) {
    // The bomb flies to the stored tpos, not to where the target stands now; Target only has to
    // exist.
    bomb->Init(gameObject(), point->transform().position(), tpos, damage, CfgRd()->bullet_speed(), 1,
               CfgRd()->bomb_range());
  }
}

TREVIK_REGISTER_COMPONENT(Monster2, "XGame.Monster2",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("FireSound", &Monster2::FireSound));

}  // namespace XGame
