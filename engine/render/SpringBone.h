#pragma once
// Spring bones, as data: a chain of bones that swings from its root node, the colliders it
// keeps clear of, and the nodes of the chain left out of it. How a chain moves is not
// modelled; what is set up (and rebound, for worn items) is state that code reads.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// A sphere that spring bones keep out of: on its object, moved by `offset` (in the object's
// own space).
class SpringBoneCollider : public Component {
 public:
  // Defined with the type's registration, so that a program that uses the type links that too.
  ~SpringBoneCollider() override;
  float radius = 0.1f;
  glm::vec3 offset{0.0f};
};

class SpringBoneChain : public Component {
 public:
  ~SpringBoneChain() override;
  Ref<GameObject> root;
  std::vector<Ref<SpringBoneCollider>> colliders;
  std::vector<Ref<GameObject>> exclusions;
};

}  // namespace engine
