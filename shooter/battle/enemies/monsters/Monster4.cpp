/*
 * Update starts the cooldown and sets the fire trigger, and the "Fire" message then places a
 * BulletBomb at the fire point, heading the way the unit faces.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {
constexpr float kAgentRadius = 0.6f;
}

Monster4::Monster4() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster4::Start() {
  if (StartMonster() && nma) nma->radius = kAgentRadius;
}

void Monster4::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
}

void Monster4::Fire() {
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  // No target is needed here, as the blast follows the unit's own facing.
  if (!point || !CfgRd()) return;
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, point);
  if (auto* bomb = MonsterFrame::Projectile<BulletBomb>(*this, "BulletBomb")) {
    const glm::vec3 at = point->transform().position();
    // The second point lies one unit ahead: from (2, 1, 0) facing +z it is (2, 1, 1).
    bomb->Init(gameObject(), at, at + gameObject()->transform().forward(), damage, 1, CfgRd()->bomb_range());
  }
}

TREVIK_REGISTER_COMPONENT(Monster4, "XGame.Monster4",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("FireSound", &Monster4::FireSound));

}  // namespace XGame
