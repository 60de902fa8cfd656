#pragma once
// The small components the battle scene and its effects are built from. Plain engine
// components (not pooled): users add them, set their fields (templates set them by the
// registered names, "XGame.FlyTo" and so on) and let the engine run them. Their random draws
// come from the battle's shared generator (Random.h). Main thread only.
//
//   FlyTo              a lobbed flight that ends at the target's height, then `act`
//   FxFollow           an effect on its target; stops its particles and goes `Delay` s after
//                      the target is lost
//   Flicker            white and black 0.1 s phases of "_AddColor" for `Dur` s, then removes
//                      itself (the tint is black whenever it is disabled)
//   Lighting           a five-point line from FromPos to ToPos, jittered every frame
//   DamageText         a number that grows, shrinks and rises for 0.75 s, then goes
//   MoveDown           sinks by Speed units a second
//   AutoDestroy        goes after Duration s of real time (time scale 0 included)
//   BindDestroy        goes once Bind is gone
//   DelayReactive      deactivates and reactivates its object at the end of its first frame
//   LifeEvent          relays the engine moments to callbacks
//   SortingLayer       the renderer's sorting order, when enabled
//   UnderFoot          sorting layer 1, order 1 for every renderer below it
//   AnimMsg            (a state listener) a message with one argument when its state is entered
//   Boss14AnimControl  the lightning beam of one boss
//   EnemyAI            keeps its object's trail link

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/StateListener.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineStrip.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderable.h"

namespace engine {
class CanvasText;
}

namespace XGame {

class FlyTo : public engine::Component {
 public:
  static constexpr float minDur = 0.1f;

  float g = 0;
  glm::vec3 spos{0.0f};
  engine::Ref<engine::GameObject> target;
  float startY = 0;
  float ySpeed = 0;
  float t = 0;
  float dur = 0;
  glm::vec3 tpos{0.0f};
  float speed = 0;
  bool finished = true;
  std::function<void()> act;
  bool lockAngle = false;

  // Starts a flight to the fixed point and returns its duration: max(0.1, distance / speed);
  // g = 2 speed / dur x U[0.95, 1.05], or 2 maxY / dur^2 when that is greater.
  float Init(const glm::vec3& from, const glm::vec3& to, float flySpeed, std::function<void()> arrived, float maxY);
  // The same toward the object, whose position the flight follows while it exists and is
  // active (then its last position stays the goal).
  float Init(const glm::vec3& from, engine::GameObject* follow, float flySpeed, std::function<void()> arrived,
             float maxY);

  void Update() override;

 private:
  float Launch(const glm::vec3& from, const glm::vec3& to, float flySpeed, std::function<void()> arrived, float maxY);
};

class FxFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Target;
  float Delay = 0;
  float st = 0;
  std::vector<engine::Ref<engine::ParticleEmitter>> pss;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::Routine IDestroy();
};

class Flicker : public engine::Component {
 public:
  float Dur = 1;
  std::vector<engine::Ref<engine::Renderable>> rds;

  static constexpr const char* kColor = "_AddColor";

  void Start() override;
  void OnDisable() override;

 private:
  void Tint(const glm::vec4& colour);
  engine::Routine IFlicker();
};

class Lighting : public engine::Component {
 public:
  glm::vec3 FromPos{0.0f};
  glm::vec3 ToPos{0.0f};
  engine::Ref<engine::LineStrip> lr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine ILight();
};

class DamageText : public engine::Component {
 public:
  static constexpr float kDuration = 0.75f;
  static constexpr float kSmall = 0.2f;

  engine::Ref<engine::CanvasText> txt;

  void Init(const glm::vec4& colour, std::int64_t damage);

  void Awake() override;
  void Start() override;

 private:
  engine::Routine IFly();
};

class MoveDown : public engine::Component {
 public:
  float Speed = 0;
  void Update() override;
};

class AutoDestroy : public engine::Component {
 public:
  float Duration = 0;
  float st = 0;
  void OnEnable() override;
  void Update() override;
};

class BindDestroy : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Bind;
  void Update() override;
};

class DelayReactive : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Routine Reactivate();
};

class LifeEvent : public engine::Component {
 public:
  std::map<std::string, std::any> Args;
  std::function<void()> OnCreated, OnEnabled, OnStarted, OnFrame, OnLateFrame, OnDisabled, OnDestroyed;

  void Awake() override { Call(OnCreated); }
  void OnEnable() override { Call(OnEnabled); }
  void Start() override { Call(OnStarted); }
  void Update() override { Call(OnFrame); }
  void LateUpdate() override { Call(OnLateFrame); }
  void OnDisable() override { Call(OnDisabled); }
  void OnDestroy() override { Call(OnDestroyed); }

 private:
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }
};

class SortingLayer : public engine::Component {
 public:
  std::int32_t Order = -1;
  void OnEnable() override;
};

class UnderFoot : public engine::Component {
 public:
  static constexpr int kLayer = 1;
  static constexpr int kOrder = 1;
  void Start() override;
};

class AnimMsg : public engine::StateListener {
 public:
  std::string Event;
  float Float = 0;
  std::int32_t Int = 0;
  std::string String;
  engine::Ref<engine::GameObject> Object;

  void OnStateEnter(engine::AnimationMachine& machine, const engine::StateInfo& state, int layer) override;
};

class Boss14AnimControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Light;
  engine::Ref<engine::GameObject> LeftPos;
  engine::Ref<engine::GameObject> RightPos;

  static Boss14AnimControl* Ins() { return _ins; }

  void LeftFire();
  void RightFire();
  void EndFire();

  void Awake() override { _ins = this; }
  void OnDestroy() override {
    if (_ins == this) _ins = nullptr;
  }

 private:
  void Fire(engine::GameObject* toward);
  static inline Boss14AnimControl* _ins = nullptr;
};

class Mover;

class EnemyAI : public engine::Component {
 public:
  // The object's trail link, taken when the component is created.
  engine::Ref<Mover> mover;
  void Awake() override;
};

}  // namespace XGame
