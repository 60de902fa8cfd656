#pragma once
// One link of the squad's trail. The head (no Front) walks along its direction; each follower
// stands a fixed path distance behind its Front on the path that link took, read from the
// Front's Trail of recent positions (thousandths of a unit, octagonal distance, so every
// client computes the same places). The head steps the whole chain once per frame:
//
//   head->SetMoveDir(1, 0);            // the joystick
//   head->Step(true, 0.033f);           // battle flow's walk-in steps it directly
//
// Main thread only.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shooter/battle/components/Common.h"

namespace engine {
class AnimationMachine;
class GameObject;
class ParticleEmitter;
}  // namespace engine

namespace XGame {

class Mover : public engine::Component {
 public:
  // The first steps that may leave the navigation mesh are put back, until this many
  // on-mesh steps have passed.
  static constexpr std::int32_t kChances = 300;
  static constexpr float kMeshDistance = 0.2f;
  // Walking speed added while the wings gift is in force.
  static constexpr float kWingsSpeed = 5.0f;

  glm::vec3 moveDir{0.0f};
  float MoveSpeed = 0;
  engine::Ref<Mover> Front;
  float FrontDis = 0;
  engine::Ref<Mover> Behind;
  std::vector<Point> Trail;
  engine::Ref<engine::AnimationMachine> anim;
  engine::Ref<engine::GameObject> Target;
  std::int32_t oneChance = kChances;
  engine::Ref<engine::GameObject> MoveFx;
  std::vector<engine::Ref<engine::ParticleEmitter>> movePss;
  float ams = 0;

  bool Stop() const { return stop; }
  void Stop(bool value);
  void SetMoveDir(float x, float z);
  void Step(bool running, float dt);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Blend(bool running, float dt);
  void Walk(float dt);
  void Follow();
  void Guard();
  void Record();
  void Effects(bool running);

  bool stop = false;
  bool hasPss = false;
};

}  // namespace XGame
