#pragma once
// Exact ray tests against the primitive shapes and convex meshes (inside the physics layer).
// The ray starts at `origin` with unit `direction` and ends at `length`; a ray that starts
// inside (or on) the shape meets nothing.

#include <optional>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

struct RayMeet {
  float distance;
  glm::vec3 normal;  // unit, outward
};

std::optional<RayMeet> RayBox(const glm::vec3& origin, const glm::vec3& direction, float length,
                              const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents);
std::optional<RayMeet> RaySphere(const glm::vec3& origin, const glm::vec3& direction, float length,
                                 const glm::vec3& center, float radius);
std::optional<RayMeet> RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float length,
                                  const glm::vec3& end0, const glm::vec3& end1, float radius);
// A convex mesh placed at `position` with `rotation` and (signed, non-zero) `scale`.
std::optional<RayMeet> RayHull(const glm::vec3& origin, const glm::vec3& direction, float length,
                               const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                               std::span<const Plane> planes);

// The collider's shape as last read, for any shape but a non-convex mesh.
std::optional<RayMeet> RayCollider(const ColliderState& s, const glm::vec3& origin, const glm::vec3& direction,
                                   float length);

}  // namespace engine::physics_detail
