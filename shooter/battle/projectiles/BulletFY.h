#pragma once
// The captain's feather shot: it hovers MoveDelay seconds where it appears, then flies
// straight at its launch height of 1; its damage is a percentage of the struck enemy's max HP.

#include "shooter/battle/projectiles/Bullet.h"

namespace XGame {

class BulletFY : public Bullet {
 public:
  engine::Ref<engine::GameObject> AppearFx;
  float MoveDelay = 0.2f;
  float mt = 0;
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;

  void Init(engine::GameObject* from, glm::vec3 start, const glm::vec3& target, std::int64_t damage,
            float speed, std::int32_t side);
  void Update() override;
};

}  // namespace XGame
