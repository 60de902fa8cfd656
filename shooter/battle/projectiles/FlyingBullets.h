#pragma once
// The projectiles that fly through the battle and end at a contact, at the end of a flight
// or after a time. Launchers take the object from the battle resources, set the fields they
// own, then call Init:
//
//   auto* shot = BattleResources::Ins()->BulletInsMonster(7)->GetComponent<BulletTurn>();
//   shot->Delay = 0.5f;
//   shot->Init(monster, firePoint, captain, damage, 12, 1, 90);
//
//   BulletHit         straight, level at its launch height
//   Bullet2N          straight, then splits into N straight child shots (at a contact or DeadDur)
//   BulletArc         lobbed; its collider is on only in the second half of the arc
//   BulletTrack       rises, turns toward its target and dives on it
//   BulletTurn        steers toward its target after Delay seconds
//   BulletSin         weaves along a sine wave across its direction
//   BulletBoomerang   out for dur / 2 (or to the first wall), then back to its sender
//   BulletJump        jumps on to the nearest enemy not hit yet, jumpTimes times
//   BulletRef         bounces off the surfaces of its Ref layers, jumpTimes times
//   BulletSplit       a bar that widens to maxDis over dur as it flies
//   BulletSplitR      a spinning bar that widens and narrows again, over and over
//
// Fields that Init does not set keep their values from the last launch of a pooled object.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/render/LineStrip.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/projectiles/Bullet.h"

namespace XGame {

// A forward step: `moveSpeed` along the object's forward axis, for this frame.
void ForwardStep(engine::Transform& t, float moveSpeed);
// Turns the forward axis toward `target` (straight up or down included); nothing when the
// target is where the object is.
void Face(engine::Transform& t, const glm::vec3& target);
inline glm::vec3 AtHeight(glm::vec3 p, float y) {
  p.y = y;
  return p;
}

class BulletHit : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side);
  // Drifts by `dir` over `dur` seconds on top of the flight.
  void ExMove(float dur, const glm::vec3& dir);
  engine::Routine IMove(float dur, glm::vec3 dir);
  void Update() override;
};

class Bullet2N : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;
  float DeadDur = 0;
  std::int32_t N = 0;
  engine::Ref<engine::GameObject> CB;
  std::int64_t CDamage = 0;
  float CSpeed = 0;
  engine::RoutineHandle dc;
  std::string SplitSound;

  // A negative N is refused: logged, the shot goes back.
  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side);
  engine::Routine IDestroy(float dur);
  void Update() override;

 private:
  void Split();
};

class BulletArc : public Bullet {
 public:
  engine::Ref<engine::GameObject> target;
  bool hitted = false;
  float MaxY = 10;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side);
  void Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
            float speed, std::int32_t side);
  void FlyHalf();
  using Bullet::Hit;
  void Hit();

 private:
  void Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
              float speed, std::int32_t side);
  engine::Routine IHalf(float after);
};

class BulletTrack : public Bullet {
 public:
  engine::Ref<engine::GameObject> target;
  bool hitted = false;
  float MaxY = 10;
  float moveSpeed = 0;
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};

  void Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
            float speed, std::int32_t side);
  engine::Routine IFly();
  using Bullet::Hit;
  void Hit();

 private:
  void RefreshAim();
};

class BulletTurn : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  engine::Ref<engine::GameObject> target;
  float moveSpeed = 0;
  float Delay = 0;
  float FollowDur = 0;
  float rotateSpeed = 0;
  float t = 0;

  void Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
            float speed, std::int32_t side, float turnSpeed);
  engine::Routine IFollow();
  void Update() override;
};

class BulletSin : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  float moveSpeed = 0;
  glm::vec3 dirx{0.0f};
  glm::vec3 diry{0.0f};
  float t = 0;
  float SSY = 0;
  float XK = 1;
  float YK = 1;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side);
  void Update() override;
};

class BulletBoomerang : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;
  float dur = 0;
  std::function<void()> OnBack;
  bool hittedWall = false;

  // A dur of 0 or below is refused: logged, the shot goes back.
  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, float flightTime, std::int32_t side);
  engine::Routine IMove();
  void OnTriggerEnter(engine::Collider& other) override;
};

class BulletJump : public Bullet {
 public:
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;
  std::int32_t jumpTimes = 0;
  float jumpDis = 0;
  std::int32_t ActStop = 0;
  std::string BombSound;
  float BombSoundVolume = 1;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t jumps, float distance, std::int32_t side);
  void Update() override;
};

class BulletRef : public Bullet {
 public:
  static constexpr float kRayLength = 2000;
  static constexpr float kAimDistance = 1000;

  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;
  std::int32_t jumpTimes = 0;
  std::int32_t Ref = 0;
  std::string BombSound;
  float BombSoundVolume = 1;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t jumps, std::int32_t side);
  void Update() override;
};

// The two bar variants' ends and line, and the drawing of the bar between them.
class BarBullet : public Bullet {
 public:
  engine::Ref<engine::GameObject> S1;
  engine::Ref<engine::GameObject> S2;
  engine::Ref<engine::LineStrip> L;
  glm::vec3 spos{0.0f};
  glm::vec3 tpos{0.0f};
  float moveSpeed = 0;
  float dur = 0;
  float maxDis = 0;

  // Five points from S1 to S2, the inner three jittered (new offsets every call).
  void DrawBar();

 protected:
  // The launch common to both bars; false (logged, the bar goes back) for a dur or maxDis of
  // 0 or below, or a template without its ends.
  bool Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
              float speed, std::int32_t side, float widenTime, float width);
  // The ends and the box at `value` of dur.
  void Widen(float value);
};

class BulletSplit : public BarBullet {
 public:
  float t = 0;

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side, float widenTime, float width);
  void OnEnable() override;
  void Update() override;
};

class BulletSplitR : public BarBullet {
 public:
  float rotateSpeed = 0;
  glm::vec3 moveDir{0.0f};

  void Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
            float speed, std::int32_t side, float widenTime, float width, float turnSpeed);
  engine::Routine IMove();
  void LateUpdate() override;
};

}  // namespace XGame
