/*
 * Checks the arguments of calls to the physics system and passes them on to the one PhysicsWorld,
 * fetched anew by each call. Queries refuse bad numbers here, before Bullet sees them; casts also
 * cap their length to the world's bounds. The internal hits are then turned into results that name
 * the collider. Raycast, RaycastAll and Linecast share Cast and the world's reused hit list, so
 * results are copied out before returning. Where there is no world, queries come back empty and
 * setters do nothing.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::Hit;
using physics_detail::PhysicsWorld;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The unit direction; none for a zero or non-finite one.
std::optional<glm::vec3> Unit(const glm::vec3& d) {
  float length = glm::length(d);
  // Written as a negated comparison so that a NaN length fails too; a vector so long that its
  // length overflows to infinity is also refused, as dividing by it would give no unit vector.
  if (!(length > 1e-12f) || !std::isfinite(length)) return std::nullopt;
  return d / length;
}

bool HitsTriggers(QueryTriggers triggers, const PhysicsWorld& world) {
  // Hit and Ignore override the world setting; Ignore fails both tests and gives false.
  return triggers == QueryTriggers::Hit || (triggers == QueryTriggers::WorldSetting && world.hitTriggers);
}

RaycastHit ToHit(const Hit& h) { return RaycastHit{h.state->owner, h.point, h.normal, h.distance}; }

// The rays of Raycast (nearest only) and RaycastAll into the world's reused list; false for
// bad input.
bool Cast(PhysicsWorld& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
          QueryTriggers triggers, bool all) {
  world.hits.clear();
  auto unit = Unit(direction);
  // The origin must be known finite before Reach measures from it. Infinity is a valid
  // maxDistance, NaN is not.
  if (!unit || !Finite(origin) || !(maxDistance >= 0)) return false;
  // Reach turns an unlimited ray into a finite one that still passes the bounds of the colliders;
  // with no collider it is 0 and the cast ends here.
  float length = std::min(maxDistance, world.Reach(origin));
  if (!(length > 0)) return false;
  world.Ray(origin, *unit, length, layerMask, HitsTriggers(triggers, world), all, world.hits);
  return true;
}

bool LayerInRange(int layer, const char* what) {
  if (layer >= 0 && layer < 32) return true;
  Log::Error(std::string("Physics: ") + what + ": layer " + std::to_string(layer) + " is outside 0-31");
  return false;
}

}  // namespace

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
KinematicBody* Collision::body() const { return collider ? collider->attachedBody() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
KinematicBody* RaycastHit::body() const { return collider ? collider->attachedBody() : nullptr; }

void Physics::Simulate() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->Step();
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           int layerMask, QueryTriggers triggers) {
  PhysicsWorld* world = PhysicsWorld::Get();
  // Cast must run before the list is looked at: it clears and refills world->hits.
  if (!world || !Cast(*world, origin, direction, maxDistance, layerMask, triggers, false) || world->hits.empty()) {
    return std::nullopt;
  }
  return ToHit(world->hits.front());
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> result;
  PhysicsWorld* world = PhysicsWorld::Get();
  if (!world || !Cast(*world, origin, direction, maxDistance, layerMask, triggers, true)) return result;
  for (const Hit& h : world->hits) result.push_back(ToHit(h));
  // Hits arrive in the order Bullet meets them. Equal distances are ordered by instance id, which
  // makes the result repeatable.
  std::sort(result.begin(), result.end(), [](const RaycastHit& x, const RaycastHit& y) {
    return x.distance != y.distance ? x.distance < y.distance
                                    : x.collider->GetInstanceID() < y.collider->GetInstanceID();
  });
  return result;
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask,
                                            QueryTriggers triggers) {
  if (!Finite(start) || !Finite(end)) return std::nullopt;
  glm::vec3 d = end - start;
  float length = glm::length(d);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  // The segment's length is the limit, so a line from (0,0,0) to (0,0,4) casts along (0,0,1) for
  // at most 4.
  return Raycast(start, d / length, length, layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, int layerMask, QueryTriggers triggers) {
  PhysicsWorld* world = PhysicsWorld::Get();
  auto unit = Unit(direction);
  if (!world || !unit || !Finite(origin) || !(radius > 0) || !std::isfinite(radius) || !(maxDistance >= 0)) {
    return std::nullopt;
  }
  // With no collider Reach is 0, and the sweep runs for one radius at most and finds nothing.
  float length = std::min(maxDistance, world->Reach(origin) + radius);
  if (!(length > 0)) return std::nullopt;
  auto hit = world->SweepSphere(origin, radius, *unit, length, layerMask, HitsTriggers(triggers, *world));
  if (!hit) return std::nullopt;
  return ToHit(*hit);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
  std::vector<Collider*> result;
  PhysicsWorld* world = PhysicsWorld::Get();
  // A radius of 0 is allowed here, unlike in SphereCast.
  if (!world || !Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return result;
  btSphereShape sphere(radius);
  std::vector<physics_detail::ColliderState*> found;
  world->Overlap(sphere, btTransform(btQuaternion::getIdentity(), physics_detail::ToBt(center)), layerMask,
                 HitsTriggers(triggers, *world), found);
  for (auto* s : found) result.push_back(s->owner);
  return result;
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, int layerMask, QueryTriggers triggers) {
  std::vector<Collider*> result;
  PhysicsWorld* world = PhysicsWorld::Get();
  // Dividing by the length accepts a quaternion that is not unit: (2,0,0,0) counts as the
  // identity. One near zero holds no usable rotation and is refused below.
  float turn = glm::length(rotation);
  if (!world || !Finite(center) || !Finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 ||
      halfExtents.z < 0 || !(turn > 1e-6f) || !std::isfinite(turn)) {
    return result;
  }
  physics_detail::BoxShape box;
  box.Resize(physics_detail::ToBt(halfExtents));
  glm::quat q = rotation / turn;
  std::vector<physics_detail::ColliderState*> found;
  // Bullet takes x, y, z, w, while glm's constructor takes w first.
  world->Overlap(box, btTransform(btQuaternion(q.x, q.y, q.z, q.w), physics_detail::ToBt(center)), layerMask,
                 HitsTriggers(triggers, *world), found);
  for (auto* s : found) result.push_back(s->owner);
  return result;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!LayerInRange(layerA, "IgnoreLayerCollision") || !LayerInRange(layerB, "IgnoreLayerCollision")) return;
  PhysicsWorld* world = PhysicsWorld::Get();
  if (!world) return;
  // Both halves of the matrix are written because PairAllowed reads only the row of one collider,
  // and Bullet decides which one that is. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row
  // 5.
  auto set = [&](int row, int column) {
    if (ignore) {
      world->collides[row] &= ~(1u << column);
    } else {
      world->collides[row] |= 1u << column;
    }
  };
  set(layerA, layerB);
  set(layerB, layerA);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (!LayerInRange(layerA, "GetIgnoreLayerCollision") || !LayerInRange(layerB, "GetIgnoreLayerCollision")) {
    return false;
  }
  PhysicsWorld* world = PhysicsWorld::Get();
  // A set bit means the layers collide, hence the negation. Without a world the answer is false,
  // the default.
  return world && !((world->collides[layerA] >> layerB) & 1u);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* world = PhysicsWorld::Get();
  return !world || world->hitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->hitTriggers = hit;
}

void Physics::ResetSettings() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->ResetSettings();
}

}  // namespace engine

// Every module start begins with the default layer matrix, before the game's own start-up.
TREVIK_BEFORE_SCENE_LOAD(ResetPhysicsSettings, -1000) { engine::Physics::ResetSettings(); }
