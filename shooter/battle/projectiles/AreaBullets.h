#pragma once
// The projectiles that damage an area instead of ending at their first contact. They live by
// time and hit what is inside them; a re-arm (the damage collider switched off and on, and
// `hits` emptied) makes everything still inside count as a new contact:
//
//   BulletArcBomb   lobbed; on landing its blast is on for 0.05 s
//   BulletBalloon   a blast `delay` seconds after its launch, with a look drawn from RenderFxs
//   BulletBomb      a blast zone: once, or re-armed every DamageDelta for Duration; may follow
//   BulletEgg       dropped under its sender; bursts after `delay` or at a captain or enemy
//   BulletHold      a spray on its sender's fire point, renewed by the launcher, with burns
//   BulletLine      a beam that lasts `dur`, re-armed every touchDelta (MultiDamages)
//   BulletCircle    lands, then turns into a spinning beam and a ring for circleDur
//
// The scaled templates record their size when created and scale it per launch by a range:
// a sphere's radius, or a mesh object's scale with its children kept at their size. A pooled
// projectile is made whole again at each launch (the balloon's look and the ring's line-end
// effect of the last launch go, the bomb's children show again). Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/LineStrip.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/projectiles/Bullet.h"

namespace XGame {

class BulletArcBomb : public Bullet {
 public:
  engine::Ref<engine::GameObject> target;
  float MaxY = 10;
  glm::vec3 ors{1.0f};
  std::vector<glm::vec3> ocs;
  float ord = 0;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side, float bombRange);
  void Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
            float speed, std::int32_t side, float bombRange);
  using Bullet::Hit;
  // The landing.
  void Hit();
  void Awake() override;

 private:
  void Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
              float speed, std::int32_t side, float bombRange);
  engine::Routine IReturn();
};

class BulletBalloon : public Bullet {
 public:
  std::vector<engine::Ref<engine::GameObject>> RenderFxs;
  std::string BoomSound;
  float BoomSoundVolume = 1;
  float delay = 0;
  float ord = 0;

  // A template without a sphere collider is refused: logged, the balloon goes back.
  void Init(engine::GameObject* from, const glm::vec3& start, std::int64_t damage, float bombRange, float wait,
            std::int32_t side);
  engine::Routine IBoom();
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> look_;
};

class BulletBomb : public Bullet {
 public:
  float Duration = 0;
  bool NeedStop = false;
  std::vector<engine::Ref<engine::ParticleEmitter>> pss;
  float DamageDelta = 0;
  engine::Ref<engine::Collider> cd;
  engine::Ref<engine::GameObject> Follow;
  bool hasFollow = false;
  glm::vec3 ors{1.0f};
  std::vector<glm::vec3> ocs;
  float ord = 0;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            std::int32_t side, float bombRange);
  engine::Routine IDamage();
  engine::Routine IDestroy(float dur);
  void Awake() override;
  void LateUpdate() override;
};

class BulletEgg : public Bullet {
 public:
  bool boomed = false;
  float range = 0;
  float delay = 0;
  float DownDelay = 0.83f;
  std::string DownSound;
  std::string BoomSound;
  float ord = 0;

  // A template without a sphere collider is refused: logged, the egg goes back.
  void Init(engine::GameObject* from, std::int64_t damage, std::int32_t side, float bombRange, float wait);
  void boom();
  engine::Routine IBoom();
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine IReturn();
};

class BulletHold : public Bullet {
 public:
  float survival = 0;
  std::vector<engine::Ref<engine::ParticleEmitter>> pss;
  bool active = false;
  engine::RoutineHandle dc;
  float sprayRange = 0;
  float sprayDur = 0;
  float BurnDur = 0;
  float BurnK = 0;
  engine::Ref<engine::GameObject> BurnFx;
  // The burn started for an enemy collider; the key tests false once the collider is gone.
  std::vector<std::pair<engine::Ref<engine::Collider>, engine::Ref<engine::GameObject>>> burns;
  glm::vec3 ors{1.0f};
  engine::Ref<engine::GameObject> FollowTran;

  void Init(engine::GameObject* from, std::int64_t damage, std::int32_t side, float range, float dur);
  // The next pulse of the spray, with its damage.
  void Reactive(std::int64_t damage);
  // Ends the spray in the next frame.
  void Stop() { survival = 0; }
  engine::Routine IDestroy();
  void Awake() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Whether the sender has a trail link without a target.
  bool SenderLostTarget() const;
  void Burn(engine::Collider& other);
};

class BulletLine : public Bullet {
 public:
  bool MultiDamages = true;
  engine::Ref<engine::Collider> c;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage, float dur,
            std::int32_t side);
  engine::Routine IDamage();
  void Awake() override;

 private:
  engine::Routine IReturn(float dur);
};

class BulletCircle : public Bullet {
 public:
  bool Finished = false;
  float MaxY = 10;
  engine::Ref<engine::LineStrip> Line;
  engine::Ref<engine::GameObject> Circle;
  std::vector<engine::Ref<engine::BoxCollider>> bcs;
  engine::Ref<engine::GameObject> ShowFx;
  engine::Ref<engine::GameObject> HideFx;
  engine::Ref<engine::GameObject> LineEndFx;
  float range = 0;
  float rotateSpeed = 0;
  float circleDur = 0;
  std::string ShowCircleSound;
  std::string CircleLoopSound;
  std::string HideCircleSound;
  std::string BoomSound;

  // A template with fewer than two box colliders is refused: logged, the ring goes back
  // (Finished, so that nothing waits for it).
  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side, float circleRange, float turnSpeed, float dur);
  using Bullet::Hit;
  void Hit();
  engine::Routine IShowCircle(float flight);
  engine::Routine IDamage();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DrawBeam();
  engine::Ref<engine::GameObject> lineEnd_;
  // Carries the loop sound; it goes with the ring.
  engine::Ref<engine::GameObject> carrier_;
};

}  // namespace XGame
