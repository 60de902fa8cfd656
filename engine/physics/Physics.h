#pragma once
// The physics world: collision detection between colliders (Collider.h) on Bullet's
// collision world, with notices and queries. Main thread only.
//
// The physics step runs after every fixed step of the player loop (Simulate). It moves every
// body by its velocity, reads the world placement of every collider that is enabled and
// active, finds the touching pairs and compares them with the previous step's. A pair counts
// when its layers collide (the layer matrix), at least one of its colliders belongs to a body,
// and the two do not belong to the same body. Notices then go out, all ends first, then all
// begins, then all stays, each in the order of the pairs' object ids: trigger notices when
// either collider is a trigger, contact notices otherwise. A notice reaches every enabled
// component that implements PhysicsReceiver on the collider's object and, when that is
// another object, on its body's object. What a receiver changes (destroys, disables, adds,
// moves) counts from the next step; a receiver that throws is logged and the others still
// run. Notices go out only from the step, never from a query or an enable.
//
// Queries work on the placements as they are now. Each takes a layer mask (bit N: layer N;
// kAllLayers) and a trigger policy; colliders whose layer is outside the mask, triggers when
// the policy ignores them, and convex colliders the query starts inside of are passed by. A
// query with an origin or direction that is not finite, a zero direction, a negative
// distance, size or radius (a sphere cast's radius must be above 0) finds nothing.
//
// A collider whose world placement or size is not finite is left out of the step and the
// queries (one error line each time it goes bad); so is one on a layer outside 0-31.

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"

namespace engine {

class GameObject;

struct ContactPoint {
  glm::vec3 point{0.0f};   // midway between the two surfaces
  glm::vec3 normal{0.0f};  // unit, from the other collider toward this one
  float separation = 0;    // 0 or below: the depth of the overlap, negated
};

struct Collision {
  Collider* collider = nullptr;      // the other collider; null in an end once it is gone
  Collider* thisCollider = nullptr;  // this side's collider of the pair
  std::span<const ContactPoint> contacts;  // empty in an end
  glm::vec3 normal{0.0f};  // the deepest contact's normal; zero in an end

  GameObject* gameObject() const;  // the other collider's object, or null
  KinematicBody* body() const;     // the other collider's body, or null
};

// Implemented by components that want the notices of their object's colliders (and, on a
// body's object, of the body's colliders). Every handler is optional.
class PhysicsReceiver {
 public:
  virtual ~PhysicsReceiver() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  // `other` is null when the other collider no longer exists.
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // of the surface hit, toward the query's side
  float distance = 0;      // from the query's origin along its direction

  GameObject* gameObject() const;
  KinematicBody* body() const;
};

// Whether a query hits triggers: as the world setting says (hit by default), or not, or yes.
enum class QueryTriggers { WorldSetting, Ignore, Hit };

class Physics {
 public:
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The physics step; the player loop runs it after every fixed step.
  static void Simulate();

  // The nearest collider along the ray (direction need not be unit).
  static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance = kInfinity, int layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::WorldSetting);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity, int layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::WorldSetting);
  // The first collider between two points (from start toward end), if any.
  static std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                            int layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::WorldSetting);
  // The first collider a sphere touches as it moves along the direction; colliders it
  // overlaps where it starts are passed by. The hit point is on that collider's surface.
  static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius,
                                              const glm::vec3& direction, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::WorldSetting);
  // The colliders whose shapes intersect the sphere or the box, in the order of their ids.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::WorldSetting);
  static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                           int layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::WorldSetting);

  // The layer matrix: symmetric, every pair colliding at first. Layers outside 0-31 are
  // logged and ignored.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Whether queries hit triggers by default (true at first).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The layer matrix and the trigger setting back to their defaults (at every module start).
  static void ResetSettings();
};

}  // namespace engine
