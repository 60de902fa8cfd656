#pragma once
// The stage's traps: spikes, a saw with its gear, a flame jet, an electric gate and a clamp.
// They hurt the captain, and some kinds also enemies, by a percent of the victim's maximum
// HP; the damage itself takes effect only on the streamer's client (Leader::Hurt and
// Enemy::CurHP act only there). Cooldowns measure real time since start (monotonic, driven
// by the frames), never the wall clock. Main thread only.

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/routine/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineStrip.h"
#include "engine/render/ParticleEmitter.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Enemy;

// Per-enemy hit times (ms); an entry of a destroyed enemy tests false and is dropped.
using EnemyTimes = std::vector<std::pair<engine::Ref<Enemy>, double>>;

// The trap's hit on the captain (when the battle scene controller and its captain exist) and
// on an enemy, both MaxHP x per / 100.
void TrapHurtCaptain(std::int32_t per);
void TrapHurtEnemy(Enemy& enemy, std::int32_t per);

class XJJianCi : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  std::int32_t StartDelay = 0, ActiveDuration = 0, DeactiveDuration = 0;  // ms
  engine::Ref<engine::GameObject> HitFx;
  std::int32_t Per = 25;
  engine::Ref<engine::AnimationMachine> animator;
  engine::Ref<engine::Collider> coll;
  static inline double lastTriggerTime = -1e18;  // ms
  static inline EnemyTimes enemyTriggerTime;
  float cd = 0;  // ms

  void ChuXian();
  void XiaoShi();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class XJChiLun : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  std::int32_t Per = 30;
  float RotateSpeed = 0;
  std::int32_t Interval = 500;
  float timer = 0;
  float cd = 0;  // ms
  static inline EnemyTimes enemyTriggerTime;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class XJJuChi : public GameBehaviour {
 public:
  engine::Ref<XJChiLun> ChiLun;
  float Size = 1, MoveSpeed = 1, RotateSpeed = 360;
  std::int32_t StartDelayTime = 0, Interval = 500, Per = 30;
  bool activated = false, inverse = false;
  glm::vec3 startPos{0.0f}, endPos{0.0f};

  void ChiLunMove();
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine Begin();
};

class XJPenHuo : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  float TriggerDelay = 1, OffDelay = 1;  // s
  engine::Ref<engine::ParticleEmitter> YuJingFx, PenHuoFx;
  engine::Ref<engine::GameObject> HitFx;
  std::int32_t Per = 25;
  engine::Ref<engine::GameObject> cool, fire;
  static inline double lastTriggerTime = -1e18;  // s
  float cd = 0;  // s
  bool isActivated = false, isPenHuo = false;
  engine::RoutineHandle coroutine_penhuo_start, coroutine_penhuo_end;

  void BeginYuJingFx();
  void EndYuJingFx();
  engine::Routine BeginPenHuoFx(float delay);
  engine::Routine EndPenHuoFx(float delay);
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class XJDianMen : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  struct Line {
    engine::Ref<engine::GameObject> S1, S2;
    engine::Ref<engine::LineStrip> L;
  };
  float Width = 5, FirstDelay = 0, WarningDuration = 0.5f, CloseDuration = 1, OpenDuration = 1;
  std::int32_t Per = 10;
  float cd = 0.5f;  // compared with elapsed milliseconds
  std::vector<Line> Lines;
  engine::Ref<engine::GameObject> YuJingFx;
  engine::Ref<engine::Collider> C;
  engine::Ref<engine::GameObject> O;
  static inline double lastTriggerTime = -1e18;  // ms
  engine::Ref<engine::GameObject> L, R;

  void UpdateLines();
  void Warning();
  void CloseDoor();
  void OpenDoor();
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class XJShouJia : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  engine::Ref<engine::GameObject> HeLongFx;
  std::int32_t Per = 25;
  std::string AnimatorStateName = "Trigger";
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::AnimationMachine> animator;

  void PlayIdleAnimation();
  void OnShouJiaHeLong();
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace XGame
