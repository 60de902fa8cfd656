#pragma once
// The monster kinds 1 to 15. Each is a Monster whose template names it; it adds its attack
// (when it starts, what it fires, in which pattern) and for some a death of its own. The
// number only names the kind: the unit's `CfgID` chooses its rows. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderable.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"

namespace XGame {

class BulletLine;

// A straight shot at the target, on the fire animation's event.
class Monster1 : public Monster {
 public:
  std::string Sound;
  glm::vec3 tpos{0.0f};
  Monster1();
  void Update() override;
  void Fire();
};

// A lobbed bomb with a ground warning.
class Monster2 : public Monster {
 public:
  std::string FireSound;
  glm::vec3 tpos{0.0f};
  Monster2();
  void Update() override;
  void Fire();
  engine::Routine IAttack();
};

// A fan of straight shots, started by the fire animation's event.
class Monster3 : public Monster {
 public:
  std::string FireSound;
  Monster3();
  void Update() override;
  void Fire();
  engine::Routine IFire();
};

// A blast in front of itself on the fire animation's event.
class Monster4 : public Monster {
 public:
  std::string FireSound;
  Monster4();
  void Start() override;
  void Update() override;
  void Fire();
};

// Contact damage only; a sound on the first step after its death.
class Monster5 : public Monster {
 public:
  std::string MoveSound;
  bool lastDie = false;
  void Update() override;
};

// A charge along its forward axis after a short aim, again and again while the target stays.
class Monster6 : public Monster {
 public:
  std::string ChargeSound;
  engine::Ref<engine::GameObject> Trail;
  void Update() override;
  engine::Routine IAttack();
};

// Contact damage only; splits into smaller copies when it dies.
class Monster7 : public Monster {
 public:
  std::vector<engine::Ref<engine::GameObject>> SplitMoveFx;
  std::int32_t SplitNum = 0;
  bool lastDie = false;
  engine::Ref<engine::GameObject> Circle;
  void Start() override;
  void Update() override;
  void Die() override;
};

// A beam after a warning line.
class Monster8 : public Monster {
 public:
  std::string FireSound;
  glm::vec3 tpos{0.0f};
  Monster8();
  void Update() override;
  void Fire();
  engine::Routine IAttack();
  engine::Routine IFollow(engine::Ref<BulletLine> line);
};

// A charge with one-HP armour; blows itself up on the captain and leaves a lasting blast.
class Monster9 : public Monster {
 public:
  std::string ChargeSound;
  engine::Ref<engine::GameObject> Trail;
  engine::Ref<engine::GameObject> lt;
  engine::Ref<engine::GameObject> DizzyFx;
  std::string BoomSound;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Die() override;
  engine::Routine IAttack();
};

// A held spray in front of itself while the target stays in range.
class Monster10 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  void Update() override;
  engine::Routine IAttack();
};

// A fan from the middle out, then it vanishes and reappears near the captain.
class Monster11 : public Monster {
 public:
  std::string ShowSound, HideSound, FireSound, DieSound;
  bool lastDied = false;
  std::vector<engine::Ref<engine::Renderable>> renderers;
  engine::Ref<engine::GameObject> HideFx, ShowFx;
  void Start() override;
  void Update() override;
  engine::Routine IFire();
};

// One widening bullet half a second after its fire animation starts.
class Monster12 : public Monster {
 public:
  std::string DieSound, MoveSound, FireSound;
  bool lastDie = false;
  Monster12();
  void Start() override;
  void Update() override;
  void Fire();
};

// No attack; 2 s after its death a lasting blast on the ground.
class Monster13 : public Monster {
 public:
  std::string BoomSound, DieSound;
  bool lastDie = false;
  engine::Ref<engine::GameObject> Circle;
  void Start() override;
  void Update() override;
  void Die() override;
};

// No attack; at its death it splits into smaller copies and leaves a lasting blast.
class Monster14 : public Monster {
 public:
  std::vector<engine::Ref<engine::GameObject>> SplitMoveFx;
  std::int32_t SplitNum = 0;
  std::string SplitSound, BoomSound, DieSound;
  bool lastDie = false;
  engine::Ref<engine::GameObject> Circle;
  void Start() override;
  void Update() override;
  void Die() override;
};

// Hurt, it drops an egg bomb and flees.
class Monster15 : public Monster {
 public:
  std::int64_t lastHP = 0;
  std::string FireSound, DieSound;
  bool lastDie = false;
  void Start() override;
  void Update() override;
  engine::Routine IAttack();
};

}  // namespace XGame
