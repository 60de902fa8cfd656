#pragma once
// The monster kinds that stand where they were placed and fire volleys from several fire
// points (30 to 54), and the walking volley shooters (57 to 60). A pinned kind is put back
// on its spot every physics step, alive or dead. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"

namespace XGame {

// Rises, fires batches of fans at the spot where the target stood, sinks.
class Monster30 : public Monster {
 public:
  std::string UpSound, DownSound, FireSound, DieSound;
  engine::Ref<engine::GameObject> FirePoint2, FirePoint3;
  bool lastDied = false;
  engine::Ref<engine::GameObject> UpFx, DownFx;
  glm::vec3 o{0.0f};
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster30();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();

 private:
  bool pinned = false;  // `o` taken
};

// Rises, fires batches straight out of each fire point, sinks.
class Monster33 : public Monster {
 public:
  std::string UpSound, DownSound, FireSound, DieSound;
  engine::Ref<engine::GameObject> FirePoint2;
  bool lastDied = false;
  engine::Ref<engine::GameObject> UpFx, DownFx;
  glm::vec3 o{0.0f};
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster33();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();

 private:
  bool pinned = false;  // `o` taken
};

// As 33 with weaving bullets in opposite phase.
class Monster36 : public Monster {
 public:
  std::string UpSound, DownSound, FireSound, DieSound;
  bool lastDied = false;
  engine::Ref<engine::GameObject> UpFx, DownFx;
  glm::vec3 o{0.0f};
  engine::Ref<engine::GameObject> FirePoint2;
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster36();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();

 private:
  bool pinned = false;  // `o` taken
};

// As 33 while spinning.
class Monster39 : public Monster {
 public:
  std::string UpSound, DownSound, FireSound, DieSound;
  bool lastDied = false;
  engine::Ref<engine::GameObject> UpFx, DownFx;
  glm::vec3 o{0.0f};
  engine::Ref<engine::GameObject> FirePoint2;
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster39();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// As 39 with four fire points.
class Monster42 : public Monster {
 public:
  std::string UpSound, DownSound, FireSound, DieSound;
  bool lastDied = false;
  engine::Ref<engine::GameObject> UpFx, DownFx;
  glm::vec3 o{0.0f};
  engine::Ref<engine::GameObject> FirePoint2, FirePoint3, FirePoint4;
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster42();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// Warns with a circle while spinning, then sweeps two sprays around itself.
class Monster45 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  engine::Ref<engine::GameObject> FirePoint2;
  glm::vec3 o{0.0f};
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IAttack();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// As 45 with four sprays.
class Monster48 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  engine::Ref<engine::GameObject> FirePoint2, FirePoint3, FirePoint4;
  glm::vec3 o{0.0f};
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IAttack();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// Fires batches straight out while spinning, the spin reversed every batch.
class Monster51 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  std::int32_t rs = 0;
  glm::vec3 o{0.0f};
  engine::Ref<engine::GameObject> FirePoint2;
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster51();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// As 51 with four fire points.
class Monster54 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  std::int32_t rs = 0;
  glm::vec3 o{0.0f};
  engine::Ref<engine::GameObject> FirePoint2, FirePoint3, FirePoint4;
  std::vector<engine::Ref<engine::GameObject>> fps;
  Monster54();
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  engine::Routine IFire();
  engine::Routine IRotate();

 private:
  bool pinned = false;  // `o` taken
};

// A volley of homing bullets.
class Monster57 : public Monster {
 public:
  std::string Sound, DieSound;
  bool lastDied = false;
  void Start() override;
  void Update() override;
  engine::Routine IFire();
};

// Aims a warning line, then fires a volley of straight bullets.
class Monster58 : public Monster {
 public:
  std::string Sound, DieSound;
  bool lastDied = false;
  void Update() override;
  engine::Routine IFire();
};

// As 58 with rebounding bullets.
class Monster59 : public Monster {
 public:
  std::string Sound, DieSound;
  bool lastDied = false;
  void Update() override;
  engine::Routine IFire();
};

// A volley of bullets that drift sideways into a spread.
class Monster60 : public Monster {
 public:
  std::string FireSound, DieSound;
  bool lastDied = false;
  void Update() override;
  engine::Routine IFire();
};

}  // namespace XGame
