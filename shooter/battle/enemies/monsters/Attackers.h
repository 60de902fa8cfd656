#pragma once
// The walking monster kinds 16 to 21: four fire from their animation's event (the frame step
// only starts the fire animation), one blinks to the captain, one lobs a bomb onto a growing
// circle. Main thread only.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderable.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"

namespace XGame {

// Channels a spray for a fixed time, then stuns itself.
class Monster16 : public Monster {
 public:
  std::string FireSound, BulletSound, DieSound;
  glm::vec3 tpos{0.0f};
  engine::Ref<engine::GameObject> DizzyFx, PreFireFx;
  bool lastDie = false;
  Monster16();
  void Update() override;
  void Fire();
  engine::Routine IFire();
};

// Vanishes, reappears near the captain and explodes around itself.
class Monster17 : public Monster {
 public:
  std::string FlashSound, FireSound, DieSound;
  std::vector<engine::Ref<engine::Renderable>> renderers;
  engine::Ref<engine::GameObject> HideFx, ShowFx;
  bool lastDie = false;
  void Start() override;
  void Update() override;
  engine::Routine IFire();
};

// One bullet that bursts into a ring of smaller ones.
class Monster18 : public Monster {
 public:
  std::string FireSound, DieSound;
  glm::vec3 tpos{0.0f};
  bool lastDie = false;
  Monster18();
  void Update() override;
  void Fire();
  engine::Routine IFire();
};

// One homing bullet on the fire animation's event.
class Monster19 : public Monster {
 public:
  std::string DrinkSound, FireSound, DieSound;
  engine::Ref<engine::GameObject> PreFireFx;
  bool lastDie = false;
  Monster19();
  void Update() override;
  void Drink();
  void Fire();
};

// One straight bullet, then it flees.
class Monster20 : public Monster {
 public:
  std::string FireSound, DieSound, BulletSound;
  engine::Ref<engine::GameObject> PreFireFx;
  bool lastDie = false;
  Monster20();
  void Update() override;
  void Fire();
};

// Marks the target's spot with a growing circle and lobs an arcing bomb onto it.
class Monster21 : public Monster {
 public:
  static constexpr const char* kDieClip = "小怪：青蛙死亡~1";
  static constexpr const char* kSpitClip = "小怪：青蛙吐水泡攻击~1";
  std::string FireSound;
  glm::vec3 tpos{0.0f};
  bool lastDie = false;
  Monster21();
  void Update() override;
  void Fire1();
  engine::Routine IAttack();
};

}  // namespace XGame
