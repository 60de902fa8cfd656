#pragma once
// A body: the colliders on its object and on its descendants (down to the next body) belong
// to it and move with it. At every physics step the body's object moves by `velocity` and
// turns by `angularVelocity` over the fixed step; nothing else ever moves it: there is no
// gravity, no force and no push. Only pairs with at least one collider on a body are
// reported; the colliders of one body never pair with each other.
//
// Document fields: "velocity", "angularVelocity".

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

namespace physics_detail {
class PhysicsWorld;
}

class KinematicBody : public Component {
 public:
  ~KinematicBody() override;

  glm::vec3 velocity{0.0f};         // world units per second
  glm::vec3 angularVelocity{0.0f};  // radians per second about the world axes

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::PhysicsWorld;
  bool registered_ = false;
  bool reportedBadVelocity_ = false;
};

}  // namespace engine
