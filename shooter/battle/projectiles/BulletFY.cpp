/*
 * Holds a shot in place for a countdown, then moves it along the heading Init fixed at launch;
 * Update never aims again.
 */
#include "shooter/battle/projectiles/BulletFY.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace XGame {

void BulletFY::Init(engine::GameObject* from, glm::vec3 start, const glm::vec3& target, std::int64_t damage,
                    float speed, std::int32_t side) {
  Arm(from, damage, side);
  start.y = 1;
  spos = start;
  tpos = target;
  moveSpeed = speed;
  transform().SetPosition(spos);
  // Start and aim point share height 1, so the heading is level whatever the target's own height.
  transform().LookAt(glm::vec3(tpos.x, 1.0f, tpos.z));
  initTrail();
  OnHit = [this] { StandardEnd(); };
  damagePer = true;
  // Set again on every launch, because a pooled shot comes back with this countdown already spent.
  mt = MoveDelay;
}

void BulletFY::Update() {
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  mt -= dt;
  if (mt <= 0) transform().Translate(transform().forward() * moveSpeed * dt);
}

TREVIK_REGISTER_COMPONENT(BulletFY, "XGame.BulletFY",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("AppearFx", &BulletFY::AppearFx)
                          .Field("MoveDelay", &BulletFY::MoveDelay));

}  // namespace XGame
