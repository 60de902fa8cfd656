#pragma once
// Inside the physics layer (not for users): Bullet's collision world, the colliders and
// bodies it knows, the pairs of the last step, and the queries.

// Bullet's box plane helper trips GCC's flow analysis where it is inlined into our code (clang
// has no such warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <btBulletCollisionCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine::physics_detail {

enum class ShapeKind { None, Box, Sphere, Capsule, ConvexMesh, ConcaveMesh };

// A face plane of a convex mesh in the object's own (unscaled) space: inside where
// dot(normal, p) <= offset.
struct Plane {
  glm::vec3 normal;
  float offset;
};

// A box whose half extents change in place (no margin).
class BoxShape : public btBoxShape {
 public:
  BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) { setMargin(0); }
  void Resize(const btVector3& halfExtents) { m_implicitShapeDimensions = halfExtents; }
};

// A capsule along one axis whose radius and half height change in place.
class CapsuleShape : public btCapsuleShape {
 public:
  explicit CapsuleShape(int axis) {
    m_upAxis = axis;
    Resize(0.5f, 0.5f);
  }
  void Resize(btScalar radius, btScalar halfHeight) {
    btVector3 dims(radius, radius, radius);
    dims[m_upAxis] = halfHeight;
    m_implicitShapeDimensions = dims;
    m_collisionMargin = radius;
  }
};

struct ColliderState {
  explicit ColliderState(Collider* c) : owner(c) {}

  // What every read touches comes first, together.
  Collider* owner;
  ShapeKind kind = ShapeKind::None;
  bool listed = false;       // enabled and active: in the world's list
  bool inBullet = false;     // in Bullet's world (listed, with a shape and a usable placement)
  bool shapeDirty = true;    // the collider's own size or geometry changed
  bool reportedBad = false;  // the last unusable placement was logged
  bool placed = false;       // a placement was read (the values below)
  int layer = 0;             // as of the last read
  int axis = 1;              // capsule
  // The placement as last read: the shape's centre (a mesh: the object's origin), rotation,
  // and world size.
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 halfExtents{0.0f};  // box
  float radius = 0;             // sphere, capsule
  float halfHeight = 0;         // capsule: half the length of its segment
  glm::vec3 scale{1.0f};        // meshes: signed world scale
  KinematicBody* body = nullptr;  // as of the last read
  uint64_t bodiesSeen = 0;        // the world's body changes when `body` was found
  std::unique_ptr<btCollisionShape> shape;  // what the object carries
  size_t listIndex = 0;
  uint64_t activation = 0;  // fresh at every switch-on

  btCollisionObject object;
  // Meshes: the storage Bullet reads, the unscaled triangle mesh, the hull's face planes.
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::vector<Plane> hullPlanes;
};

struct Hit {
  ColliderState* state = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
};

class PhysicsWorld {
 public:
  // The world, made on first use; null once it is gone (at exit).
  static PhysicsWorld* Get();

  PhysicsWorld();
  ~PhysicsWorld();

  // Colliders and bodies (from their components).
  void SwitchedOn(Collider& collider);
  void SwitchedOff(Collider& collider);
  void Changed() { dirty_ = true; }
  void BodyOn(KinematicBody& body);
  void BodyOff(KinematicBody& body);
  // The nearest enabled body on the object or above it.
  KinematicBody* BodyOf(const GameObject* go) const;
  // The same for a collider, kept while no body comes or goes when it is on its own object.
  KinematicBody* BodyOf(ColliderState& s);

  void Step();

  // Queries. The direction is unit; the length finite and positive.
  void Ray(const glm::vec3& origin, const glm::vec3& direction, float length, int mask, bool hitTriggers,
           bool all, std::vector<Hit>& out);
  std::optional<Hit> SweepSphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                 float length, int mask, bool hitTriggers);
  void Overlap(btConvexShape& shape, const btTransform& placement, int mask, bool hitTriggers,
               std::vector<ColliderState*>& out);
  // How far a query from the point may need to go to leave the bounds of every collider.
  float Reach(const glm::vec3& from);

  // The hits of the last ray query, reused.
  std::vector<Hit> hits;

  // Settings.
  uint32_t collides[32];
  bool hitTriggers = true;
  void ResetSettings();

  // Brings Bullet up to date with the colliders' placements when anything may have changed.
  void SyncIfNeeded();
  // Whether a pair may touch (the step's filter).
  bool PairAllowed(const ColliderState& a, const ColliderState& b) const;
  // Whether a query with this mask and trigger policy sees the collider.
  static bool Visible(const ColliderState& s, int mask, bool hitTriggers);

 private:
  struct Pair {
    int objectA, objectB;      // object instance ids: the order of notices
    int colliderA, colliderB;  // collider instance ids
    uint64_t activationA, activationB;
    bool trigger;
    Ref<Collider> a, b;
    uint32_t contactStart = 0, contactCount = 0;
  };
  enum class Phase { Begin, Stay, End };
  static bool Before(const Pair& x, const Pair& y);

  // Out of Bullet's world, when it is in.
  void TakeOut(ColliderState& s);
  void MoveBodies(float dt);
  void Sync();
  bool Read(ColliderState& s);
  void BuildShape(ColliderState& s);
  void Detect();
  void Compare();
  void Deliver();
  void Notify(const Pair& pair, Phase phase);
  void NotifySide(const Ref<Collider>& self, const Ref<Collider>& other, const Pair& pair, Phase phase, bool flip);

  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld* world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject*, const btCollisionObject*) override { return false; }

   private:
    PhysicsWorld* world_;
  };

  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;

  std::vector<ColliderState*> colliders_;
  std::vector<KinematicBody*> bodies_;
  std::unordered_map<const GameObject*, KinematicBody*> bodyOf_;
  uint64_t nextActivation_ = 1;
  uint64_t bodyChanges_ = 1;
  bool dirty_ = true;
  uint64_t syncedChanges_ = 0;
  glm::vec3 boundsMin_{0.0f}, boundsMax_{-1.0f};  // of the colliders in Bullet, as of the last read
  bool stepping_ = false;

  // Reused from step to step.
  std::vector<Pair> previous_, current_;
  std::vector<ContactPoint> contacts_, flipped_;
  std::vector<uint32_t> ends_, begins_, stays_;
  struct Receiver {
    Ref<Component> component;
    PhysicsReceiver* receiver;
  };
  std::vector<Receiver> receivers_;
};

// The state behind a Bullet object; null for anything else.
inline ColliderState* StateOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderState*>(object->getUserPointer()) : nullptr;
}

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

}  // namespace engine::physics_detail
