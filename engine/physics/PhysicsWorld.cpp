/*
 * Keeps Bullet's collision world in line with the enabled colliders and bodies, finds which pairs
 * touch, and answers queries. Each collider owns a ColliderState with its Bullet object and shape;
 * Read brings it up to date. A step moves the bodies, reads the colliders, detects contacts,
 * compares the sorted pairs with the last step's and sends the notices, in that order, since the
 * stages hand their results on in shared lists. Queries first read the colliders again if
 * something changed, then collect hits through Bullet callbacks.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/RayShapes.h"

namespace engine::physics_detail {
namespace {

// The world, made at its first use; what its end and the process's end reach finds none.
struct WorldHolder {
  std::unique_ptr<PhysicsWorld> world;
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// A world size: the magnitude, at least 1e-4.
float Size(float v) { return std::max(std::abs(v), 1e-4f); }
// A mesh's world scale per axis: its sign kept, its magnitude at least 1e-4.
float MeshScale(float v) { return v < 0 ? -Size(v) : Size(v); }

struct WorldPlacement {
  glm::mat4 matrix;
  glm::quat rotation;
  glm::vec3 scale;
};

// Matrix, rotation and scale of a transform in the world, in one walk up its parents.
WorldPlacement PlacementOf(const Transform& t) {
  WorldPlacement p{t.localMatrix(), t.localRotation(), t.localScale()};
  for (const Transform* up = t.parent(); up; up = up->parent()) {
    p.matrix = up->localMatrix() * p.matrix;
    p.rotation = up->localRotation() * p.rotation;
    // Scales multiply axis by axis, so 2 under 3 gives 6, and a rotation between the levels does
    // not mix the axes.
    p.scale = up->localScale() * p.scale;
  }
  p.rotation = glm::normalize(p.rotation);
  return p;
}

// A component on its way out: destroy pending for it, its object or an object above.
bool Doomed(const Component& c) {
  if (c.IsDestroyPending()) return true;
  for (const GameObject* go = c.gameObject(); go; go = go->parent()) {
    if (go->IsDestroyPending()) return true;
  }
  return false;
}

std::string Quoted(const Collider& c) { return "'" + c.objectName() + "'"; }

}  // namespace

// Builds the world on first use. The constructor must not call Get: holder->world is still null
// while it runs, so a second world would be started.
PhysicsWorld* PhysicsWorld::Get() {
  WorldHolder* holder = StaticRegistry<WorldHolder>::Get();
  if (!holder) return nullptr;
  if (!holder->world) holder->world = std::make_unique<PhysicsWorld>();
  return holder->world.get();
}

PhysicsWorld::PhysicsWorld()
    : dispatcher_(&config_, this), world_(&dispatcher_, &broadphase_, &config_) {
  ResetSettings();
  PlayerLoop::stage(PlayerLoop::Stage::AfterFixedUpdate).Connect([] { Physics::Simulate(); }).Release();
}

PhysicsWorld::~PhysicsWorld() {
  // The colliders own their states and may outlive the world, so each is detached while the
  // broadphase and dispatcher still exist, and its flags say so.
  for (ColliderState* s : colliders_) {
    if (s->inBullet) world_.removeCollisionObject(&s->object);
    s->inBullet = false;
    s->listed = false;
  }
}

void PhysicsWorld::ResetSettings() {
  std::fill(std::begin(collides), std::end(collides), 0xFFFFFFFFu);
  hitTriggers = true;
}

// ---- colliders and bodies ------------------------------------------------------------------

void PhysicsWorld::TakeOut(ColliderState& s) {
  // The state stays listed and keeps its shape, so a later Read can add it again.
  if (!s.inBullet) return;
  world_.removeCollisionObject(&s.object);
  s.inBullet = false;
}

// Enters the collider in the list only; Bullet gets it at the next Read. Every switch-on draws a
// new activation number, which is part of a pair's identity: with 7 before and 8 after, Compare
// sees the old pair end and another begin.
void PhysicsWorld::SwitchedOn(Collider& collider) {
  ColliderState& s = *collider.state_;
  if (s.listed) return;
  s.listed = true;
  s.listIndex = colliders_.size();
  colliders_.push_back(&s);
  s.activation = nextActivation_++;
  s.placed = false;
  s.object.setUserPointer(&s);
  s.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  dirty_ = true;
}

// Fills the gap with the last entry, so removal takes constant time: taking B from A, B, C, D
// gives A, D, C, and D's listIndex becomes 1. If the collider is itself the last, it overwrites
// itself and is popped. The bounds may stay too wide until the next Sync, which only makes a
// capped ray longer.
void PhysicsWorld::SwitchedOff(Collider& collider) {
  ColliderState& s = *collider.state_;
  if (!s.listed) return;
  TakeOut(s);
  ColliderState* last = colliders_.back();
  colliders_[s.listIndex] = last;
  last->listIndex = s.listIndex;
  colliders_.pop_back();
  s.listed = false;
  s.activation = 0;
  s.reportedBad = false;
  s.placed = false;
}

void PhysicsWorld::BodyOn(KinematicBody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  ++bodyChanges_;
  bodies_.push_back(&body);
  // An object's first registered body keeps the map entry; a further one is only listed, and
  // BodyOff may promote it.
  bodyOf_.try_emplace(body.gameObject(), &body);
}

void PhysicsWorld::BodyOff(KinematicBody& body) {
  if (!body.registered_) return;
  body.registered_ = false;
  ++bodyChanges_;
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &body));
  GameObject* go = body.gameObject();
  auto it = bodyOf_.find(go);
  if (it == bodyOf_.end() || it->second != &body) return;
  bodyOf_.erase(it);
  // registered_ is already false for the leaving body, so it cannot be chosen as its own
  // successor.
  for (KinematicBody* other : go->GetComponents<KinematicBody>()) {
    if (other->registered_) {
      bodyOf_.emplace(go, other);
      break;
    }
  }
}

KinematicBody* PhysicsWorld::BodyOf(ColliderState& s) {
  const GameObject* own = s.owner->gameObject();
  // The counter is compared first because s.body may point to a destroyed body, and a registered
  // body that leaves changes the counter. The shortcut holds only for a body on the collider's own
  // object: one higher up, or none, is looked up each time, since a new parent does not change the
  // counter.
  if (s.bodiesSeen == bodyChanges_ && s.body && s.body->gameObject() == own) return s.body;
  s.body = BodyOf(own);
  s.bodiesSeen = bodyChanges_;
  return s.body;
}

KinematicBody* PhysicsWorld::BodyOf(const GameObject* go) const {
  if (bodyOf_.empty()) return nullptr;
  for (; go; go = go->parent()) {
    auto it = bodyOf_.find(go);
    if (it != bodyOf_.end()) return it->second;
  }
  return nullptr;
}

// ---- reading the colliders -----------------------------------------------------------------

void PhysicsWorld::SyncIfNeeded() {
  if (dirty_ || Transform::ChangeCount() != syncedChanges_) Sync();
}

void PhysicsWorld::Sync() {
  // Starts inside out, so the first collider read sets both corners; left so, it tells Reach that
  // there is nothing to meet.
  boundsMin_ = glm::vec3(std::numeric_limits<float>::max());
  boundsMax_ = -boundsMin_;
  const size_t n = colliders_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) {  // the colliders live apart in memory: ask for the next ones early
      __builtin_prefetch(colliders_[i + 4]);
      __builtin_prefetch(colliders_[i + 2]->owner);
    }
    ColliderState* s = colliders_[i];
    if (!Read(*s)) continue;
    const btBroadphaseProxy* proxy = s->object.getBroadphaseHandle();
    boundsMin_ = glm::min(boundsMin_, ToGlm(proxy->m_aabbMin));
    boundsMax_ = glm::max(boundsMax_, ToGlm(proxy->m_aabbMax));
  }
  syncedChanges_ = Transform::ChangeCount();
  dirty_ = false;
}

// Makes the shape for the collider's type, or keeps a fitting primitive. Clearing shapeDirty first
// means a faulty mesh is logged once per change, not at each Sync; it stays at kind None and Read
// leaves it out. Clearing placed makes Read apply the size anew, so the sizes given here are
// provisional.
void PhysicsWorld::BuildShape(ColliderState& s) {
  s.shapeDirty = false;
  s.placed = false;
  Collider* c = s.owner;
  // Primitives keep their shape and change its size in place.
  if (dynamic_cast<BoxCollider*>(c) && s.kind == ShapeKind::Box) return;
  if (dynamic_cast<SphereCollider*>(c) && s.kind == ShapeKind::Sphere) return;
  auto* capsule = dynamic_cast<CapsuleCollider*>(c);
  // A capsule's axis is fixed when its shape is made, so a new direction needs a new shape.
  if (capsule && s.kind == ShapeKind::Capsule &&
      static_cast<CapsuleShape*>(s.shape.get())->getUpAxis() == capsule->direction()) {
    return;
  }

  // Bullet must let go of the object before its shape dies. The members are then freed from the
  // outside in: the scaled shape refers to the tree shape, that to the index array, and that to
  // the vertices and indices.
  TakeOut(s);
  s.object.setCollisionShape(nullptr);
  s.shape.reset();
  s.meshShape.reset();
  s.meshArray.reset();
  s.meshVertices.clear();
  s.meshIndices.clear();
  s.hullPlanes.clear();
  s.kind = ShapeKind::None;

  if (dynamic_cast<BoxCollider*>(c)) {
    s.shape = std::make_unique<BoxShape>();
    s.kind = ShapeKind::Box;
  } else if (dynamic_cast<SphereCollider*>(c)) {
    s.shape = std::make_unique<btSphereShape>(0.5f);
    s.kind = ShapeKind::Sphere;
  } else if (capsule) {
    s.shape = std::make_unique<CapsuleShape>(capsule->direction());
    s.kind = ShapeKind::Capsule;
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
    const auto& vertices = mesh->vertices();
    const auto& triangles = mesh->triangles();
    auto refuse = [&](const std::string& why) {
      Log::Error("Physics: mesh collider " + Quoted(*c) + ": " + why + "; no shape is built");
    };
    if (triangles.size() % 3 != 0) {
      refuse(std::to_string(triangles.size()) + " triangle indices are not a whole number of triangles");
      return;
    }
    for (uint32_t index : triangles) {
      if (index >= vertices.size()) {
        refuse("triangle index " + std::to_string(index) + " is out of range (" + std::to_string(vertices.size()) +
               " vertices)");
        return;
      }
    }
    for (const glm::vec3& v : vertices) {
      if (!Finite(v)) {
        refuse("a vertex is not finite");
        return;
      }
    }
    if (mesh->convex()) {
      if (vertices.empty()) return;
      btConvexHullComputer hull;
      hull.compute(&vertices[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(vertices.size()), 0, 0);
      if (hull.vertices.size() == 0) return;
      auto shape = std::make_unique<btConvexHullShape>();
      glm::vec3 centroid(0.0f);
      for (int i = 0; i < hull.vertices.size(); ++i) {
        shape->addPoint(hull.vertices[i], false);
        centroid += ToGlm(hull.vertices[i]);
      }
      shape->recalcLocalAabb();
      // Without this Bullet would pad the hull by its default margin.
      shape->setMargin(0);
      centroid /= static_cast<float>(hull.vertices.size());
      for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
        glm::vec3 a = ToGlm(hull.vertices[e->getSourceVertex()]);
        const btConvexHullComputer::Edge* e1 = e->getNextEdgeOfFace();
        glm::vec3 b = ToGlm(hull.vertices[e1->getSourceVertex()]);
        glm::vec3 cc = ToGlm(hull.vertices[e1->getNextEdgeOfFace()->getSourceVertex()]);
        glm::vec3 n = glm::cross(b - a, cc - a);
        float len = glm::length(n);
        if (!(len > 1e-12f)) continue;
        n /= len;
        // The centroid lies inside the hull, so a normal pointing to it is turned round. For the
        // face x = 0.5 of a unit cube about the origin, (-1,0,0) gives a product of 0.5 and
        // becomes (1,0,0) with offset 0.5. Inside points then have dot(n, x) at or below the
        // offset, in the mesh's unscaled space.
        if (glm::dot(n, centroid - a) > 0) n = -n;
        s.hullPlanes.push_back({n, glm::dot(n, a)});
      }
      s.shape = std::move(shape);
      s.kind = ShapeKind::ConvexMesh;
    } else {
      if (triangles.empty()) return;
      // Bullet's index array stores pointers, not copies, so the state keeps its own geometry,
      // unchanged for as long as the shape lives.
      s.meshVertices = vertices;
      s.meshIndices.assign(triangles.begin(), triangles.end());
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(triangles.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
      part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
      part.m_numVertices = static_cast<int>(s.meshVertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
      part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
      part.m_vertexType = PHY_FLOAT;
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      s.meshArray->addIndexedMesh(part, PHY_INTEGER);
      // The tree is built once for the unscaled mesh; the wrapper below applies the scale, so a
      // change of scale does not rebuild it.
      s.meshShape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      s.meshShape->setMargin(0);
      s.shape = std::make_unique<btScaledBvhTriangleMeshShape>(s.meshShape.get(), btVector3(1, 1, 1));
      s.kind = ShapeKind::ConcaveMesh;
    }
  }
  s.object.setCollisionShape(s.shape.get());
}

// Brings one collider's state, shape and Bullet object in line with its component and transform.
// True means the object is in Bullet with its current placement; false means it has been taken
// out.
bool PhysicsWorld::Read(ColliderState& s) {
  Collider& c = *s.owner;
  GameObject* go = c.gameObject();
  if (s.shapeDirty) BuildShape(s);
  // Called for its side effect: PairAllowed uses s.body and the layer copied below, and does no
  // lookup of its own.
  BodyOf(s);
  s.layer = go->layer;

  auto leaveOut = [&](const char* problem) {
    TakeOut(s);
    s.placed = false;
    if (problem && !s.reportedBad) {
      Log::Error("Physics: collider " + Quoted(c) + " " + problem + "; it is left out");
      s.reportedBad = true;
    }
    return false;
  };
  // Nothing is logged here: BuildShape has reported a refused mesh, and an empty one is no error.
  if (!s.shape) return leaveOut(nullptr);
  if (s.layer < 0 || s.layer >= 32) return leaveOut("is on a layer outside 0-31");

  WorldPlacement wp = PlacementOf(go->transform());
  const glm::vec3& sc = wp.scale;
  glm::vec3 position(0.0f), halfExtents(0.0f), scale(1.0f);
  float radius = 0, halfHeight = 0;
  switch (s.kind) {
    case ShapeKind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      position = glm::vec3(wp.matrix * glm::vec4(box.center(), 1));
      const glm::vec3& size = box.size();
      // The whole edge is scaled and raised, then halved: size 2 at scale -3 gives 6 and a half
      // extent of 3, and scale 0 gives 0.00005.
      halfExtents = glm::vec3(Size(size.x * sc.x), Size(size.y * sc.y), Size(size.z * sc.z)) * 0.5f;
      break;
    }
    case ShapeKind::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      position = glm::vec3(wp.matrix * glm::vec4(sphere.center(), 1));
      radius = Size(sphere.radius() * std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)}));
      break;
    }
    case ShapeKind::Capsule: {
      auto& capsule = static_cast<CapsuleCollider&>(c);
      int a = capsule.direction();
      position = glm::vec3(wp.matrix * glm::vec4(capsule.center(), 1));
      radius = Size(capsule.radius() * std::max(std::abs(sc[(a + 1) % 3]), std::abs(sc[(a + 2) % 3])));
      // Half the segment between the cap centres: height 2 at scale 3 with a world radius of 0.5
      // gives 3 - 0.5 = 2.5. A height within two radii gives 0, a sphere.
      halfHeight = std::max(0.0f, Size(capsule.height() * sc[a]) * 0.5f - radius);
      break;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::ConcaveMesh:
      position = glm::vec3(wp.matrix[3]);
      // The sign is kept, so a negative scale mirrors the mesh, and a scale of 0 is raised, since
      // RayGather can divide by it.
      scale = glm::vec3(MeshScale(sc.x), MeshScale(sc.y), MeshScale(sc.z));
      break;
    case ShapeKind::None:
      break;
  }
  if (!Finite(position) || !Finite(wp.rotation) || !Finite(halfExtents) || !Finite(scale) || !std::isfinite(radius) ||
      !std::isfinite(halfHeight)) {
    return leaveOut("has a world placement or size that is not finite");
  }
  s.reportedBad = false;

  // An unmoved collider ends here without touching Bullet, which keeps a full Sync cheap.
  bool same = s.placed && position == s.position && wp.rotation == s.rotation && halfExtents == s.halfExtents &&
              radius == s.radius && halfHeight == s.halfHeight && scale == s.scale;
  if (same && s.inBullet) return true;
  bool resized = !s.placed || halfExtents != s.halfExtents || radius != s.radius || halfHeight != s.halfHeight ||
                 scale != s.scale;
  s.placed = true;
  s.position = position;
  s.rotation = wp.rotation;
  s.halfExtents = halfExtents;
  s.radius = radius;
  s.halfHeight = halfHeight;
  s.scale = scale;
  if (s.kind == ShapeKind::Capsule) s.axis = static_cast<CapsuleShape*>(s.shape.get())->getUpAxis();
  // The shape must have its new size before the object is added or its box updated, as Bullet
  // takes the bounds from the shape. A mere move skips this.
  if (resized) {
    switch (s.kind) {
      case ShapeKind::Box: static_cast<BoxShape*>(s.shape.get())->Resize(ToBt(halfExtents)); break;
      case ShapeKind::Sphere: static_cast<btSphereShape*>(s.shape.get())->setUnscaledRadius(radius); break;
      case ShapeKind::Capsule: static_cast<CapsuleShape*>(s.shape.get())->Resize(radius, halfHeight); break;
      case ShapeKind::ConvexMesh:
      case ShapeKind::ConcaveMesh: s.shape->setLocalScaling(ToBt(scale)); break;
      case ShapeKind::None: break;
    }
  }
  s.object.setWorldTransform(
      btTransform(btQuaternion(wp.rotation.x, wp.rotation.y, wp.rotation.z, wp.rotation.w), ToBt(position)));
  if (s.inBullet) {
    world_.updateSingleAabb(&s.object);
  } else {
    world_.addCollisionObject(&s.object);
    s.inBullet = true;
  }
  return true;
}

// ---- the step --------------------------------------------------------------------------------

bool PhysicsWorld::PairAllowed(const ColliderState& a, const ColliderState& b) const {
  if (a.body == b.body) return false;  // one body, or two static colliders
  // One row is enough, as IgnoreLayerCollision keeps the matrix symmetric. Read has held the
  // layers to 0-31, so the shift is valid.
  return (collides[a.layer] >> b.layer) & 1u;
}

bool PhysicsWorld::Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const ColliderState* sa = StateOf(a);
  const ColliderState* sb = StateOf(b);
  return sa && sb && world_->PairAllowed(*sa, *sb);
}

// Orders pairs and also defines their identity: two are the same when neither comes before the
// other. Object ids lead, which gives the order of the notices. With the trigger flag in the key,
// a collider turned into a trigger between steps ends its contact pair and begins a trigger pair.
bool PhysicsWorld::Before(const Pair& x, const Pair& y) {
  return std::tie(x.objectA, x.objectB, x.colliderA, x.colliderB, x.activationA, x.activationB, x.trigger) <
         std::tie(y.objectA, y.objectB, y.colliderA, y.colliderB, y.activationA, y.activationB, y.trigger);
}

void PhysicsWorld::Step() {
  // A nested step would refill the lists that Deliver is walking.
  if (stepping_) {
    Log::Error("Physics: the physics step was started from inside one of its own notices; ignored");
    return;
  }
  stepping_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{stepping_};
  MoveBodies(static_cast<float>(Time::fixedDeltaTime()));
  // A full Sync, since a body switched on sets neither the dirty flag nor the transform counter,
  // yet PairAllowed needs s.body and s.layer current.
  Sync();
  Detect();
  Compare();
  Deliver();
  // A pair kept in previous_ still has its contact range, but contacts_ is refilled in the next
  // step; ends therefore carry no contacts.
  previous_.swap(current_);
}

void PhysicsWorld::MoveBodies(float dt) {
  for (KinematicBody* body : bodies_) {
    const glm::vec3 v = body->velocity;
    const glm::vec3 w = body->angularVelocity;
    if (!Finite(v) || !Finite(w)) {
      if (!body->reportedBadVelocity_) {
        Log::Error("Physics: body '" + body->objectName() + "' has a velocity that is not finite; it is not moved");
        body->reportedBadVelocity_ = true;
      }
      continue;
    }
    body->reportedBadVelocity_ = false;
    Transform& t = body->transform();
    if (v != glm::vec3(0.0f)) t.SetPosition(t.position() + v * dt);
    float rate = glm::length(w);
    // The axis is w / rate and the angle rate * dt: (0,2,0) over 0.02 s turns 0.04 radians about
    // y. Multiplying from the left makes the axes the world's. A rate of 0 has no axis and is kept
    // out.
    if (rate > 0) t.SetRotation(glm::angleAxis(rate * dt, w / rate) * t.rotation());
  }
}

void PhysicsWorld::Detect() {
  world_.computeOverlappingPairs();
  // Every contact point below is one of this step's.
  for (int i = 0, n = dispatcher_.getNumManifolds(); i < n; ++i) {
    dispatcher_.getManifoldByIndexInternal(i)->clearManifold();
  }
  dispatcher_.dispatchAllCollisionPairs(broadphase_.getOverlappingPairCache(), world_.getDispatchInfo(), &dispatcher_);

  // Contacts are copied out of Bullet, so a query or change made by a receiver does not alter the
  // points that later receivers are shown.
  current_.clear();
  contacts_.clear();
  for (int i = 0, n = dispatcher_.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    ColliderState* s0 = StateOf(m->getBody0());
    ColliderState* s1 = StateOf(m->getBody1());
    if (!s0 || !s1) continue;
    Collider* c0 = s0->owner;
    Collider* c1 = s1->owner;
    int o0 = c0->gameObject()->GetInstanceID();
    int o1 = c1->gameObject()->GetInstanceID();
    // Gives the pair one fixed order, whichever way round Bullet holds it: objects 12 and 5 are
    // swapped, so a is object 5. The stored normal runs from b toward a, so it is negated with the
    // swap.
    bool swap = o1 < o0 || (o1 == o0 && c1->GetInstanceID() < c0->GetInstanceID());
    auto start = static_cast<uint32_t>(contacts_.size());
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // Bullet also keeps points a little apart; only touching or overlapping ones count, and 0
      // counts.
      if (p.getDistance() > 0) continue;
      glm::vec3 normal = ToGlm(p.m_normalWorldOnB);  // from body 1 toward body 0
      contacts_.push_back({(ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f,
                           swap ? -normal : normal, p.getDistance()});
    }
    // Each stored pair has at least one contact; NotifySide relies on it.
    if (contacts_.size() == start) continue;
    ColliderState* a = swap ? s1 : s0;
    ColliderState* b = swap ? s0 : s1;
    Pair& pair = current_.emplace_back();
    pair.objectA = a->owner->gameObject()->GetInstanceID();
    pair.objectB = b->owner->gameObject()->GetInstanceID();
    pair.colliderA = a->owner->GetInstanceID();
    pair.colliderB = b->owner->GetInstanceID();
    pair.activationA = a->activation;
    pair.activationB = b->activation;
    pair.trigger = a->owner->isTrigger || b->owner->isTrigger;
    pair.a = a->owner;
    pair.b = b->owner;
    pair.contactStart = start;
    pair.contactCount = static_cast<uint32_t>(contacts_.size()) - start;
  }
  std::sort(current_.begin(), current_.end(), Before);
  // One algorithm per pair gives one manifold; keep the first should there be more.
  auto same = [](const Pair& x, const Pair& y) { return !Before(x, y) && !Before(y, x); };
  current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());
}

// Merges two lists sorted by Before in one pass: old 1, 2 and new 2, 3 end 1, keep 2 and begin 3.
// Ends are indices into previous_, begins and stays into current_, where a stay finds this step's
// contacts, so neither list may change until Deliver is done.
void PhysicsWorld::Compare() {
  ends_.clear();
  begins_.clear();
  stays_.clear();
  uint32_t i = 0, j = 0;
  const auto np = static_cast<uint32_t>(previous_.size());
  const auto nc = static_cast<uint32_t>(current_.size());
  while (i < np || j < nc) {
    if (j == nc || (i < np && Before(previous_[i], current_[j]))) {
      ends_.push_back(i++);
    } else if (i == np || Before(current_[j], previous_[i])) {
      begins_.push_back(j++);
    } else {
      stays_.push_back(j);
      ++i;
      ++j;
    }
  }
}

void PhysicsWorld::Deliver() {
  for (uint32_t i : ends_) Notify(previous_[i], Phase::End);
  for (uint32_t i : begins_) Notify(current_[i], Phase::Begin);
  for (uint32_t i : stays_) Notify(current_[i], Phase::Stay);
}

void PhysicsWorld::Notify(const Pair& pair, Phase phase) {
  NotifySide(pair.a, pair.b, pair, phase, false);
  NotifySide(pair.b, pair.a, pair, phase, true);
}

// Tells the receivers of one side. They are gathered before the first call because a handler may
// add or remove components; the Ref tells whether one is still there before its receiver pointer
// is used.
void PhysicsWorld::NotifySide(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, const Pair& pair,
                              Phase phase, bool flip) {
  Collider* self = selfRef.get();
  if (!self || Doomed(*self)) return;                  // the destroyed side hears nothing
  if (phase != Phase::End && !otherRef) return;        // the other side vanished during this step
  GameObject* own = self->gameObject();
  receivers_.clear();
  auto collect = [&](GameObject* go) {
    for (const auto& c : go->components()) {
      if (auto* r = dynamic_cast<PhysicsReceiver*>(c.get())) receivers_.push_back({Ref<Component>(c.get()), r});
    }
  };
  collect(own);
  KinematicBody* body = BodyOf(*self->state_);
  // Without the comparison, receivers on a body's own object would be told twice.
  if (body && body->gameObject() != own) collect(body->gameObject());
  if (receivers_.empty()) return;

  Collision collision;
  collision.thisCollider = self;
  if (!pair.trigger && phase != Phase::End) {
    std::span<const ContactPoint> contacts(contacts_.data() + pair.contactStart, pair.contactCount);
    if (flip) {
      // The stored normals point toward the pair's a; b's side gets a negated copy.
      flipped_.assign(contacts.begin(), contacts.end());
      for (ContactPoint& p : flipped_) p.normal = -p.normal;
      contacts = flipped_;
    }
    collision.contacts = contacts;
    const ContactPoint* deepest = &contacts[0];
    for (const ContactPoint& p : contacts) {
      // Separation is negative in an overlap, so the smallest is deepest: -0.05 wins over -0.02. A
      // tie keeps the earlier point.
      if (p.separation < deepest->separation) deepest = &p;
    }
    collision.normal = deepest->normal;
  }

  for (const Receiver& r : receivers_) {
    // A receiver may destroy either side at once; what is gone hears and is told nothing.
    Collider* other = otherRef.get();
    if (!selfRef || (phase != Phase::End && !other)) return;
    Component* c = r.component.get();
    if (!c || !c->isActiveAndEnabled() || Doomed(*c)) continue;
    collision.collider = other;
    try {
      if (pair.trigger) {
        switch (phase) {
          case Phase::Begin: r.receiver->OnTriggerEnter(*other); break;
          case Phase::Stay: r.receiver->OnTriggerStay(*other); break;
          case Phase::End: r.receiver->OnTriggerExit(other); break;
        }
      } else {
        switch (phase) {
          case Phase::Begin: r.receiver->OnCollisionEnter(collision); break;
          case Phase::Stay: r.receiver->OnCollisionStay(collision); break;
          case Phase::End: r.receiver->OnCollisionExit(collision); break;
        }
      }
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
}

// ---- queries ---------------------------------------------------------------------------------

bool PhysicsWorld::Visible(const ColliderState& s, int mask, bool hitTriggers) {
  const Collider& c = *s.owner;
  if (c.isTrigger && !hitTriggers) return false;
  // Read from the object, as s.layer is only as fresh as the last Sync. The range is tested before
  // the shift, which is undefined from 32 up.
  int layer = c.gameObject()->layer;
  return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

float PhysicsWorld::Reach(const glm::vec3& from) {
  SyncIfNeeded();
  if (boundsMin_.x > boundsMax_.x) return 0;  // nothing to meet
  // The farthest corner of the bounds, plus 1 to spare. With bounds from -1 to 1 on each axis and
  // a start at (3,0,0), far is (4,1,1) and the result about 5.24.
  glm::vec3 far = glm::max(glm::abs(from - boundsMin_), glm::abs(boundsMax_ - from));
  return glm::length(far) + 1.0f;
}

namespace {

// Collects ray hits by two routes. needsCollision answers shapes other than triangle meshes itself
// and returns false, so Bullet tests them no further; only meshes reach addSingleResult.
// needsCollision is const, so the hits go out through a pointer.
struct RayGather : btCollisionWorld::RayResultCallback {
  struct Found {
    std::vector<Hit>* out;
    bool all;
  };
  RayGather(const glm::vec3& o, const glm::vec3& d, float len, int m, bool t, Found* f)
      : origin(o), direction(d), length(len), mask(m), triggers(t), found(f) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderState* s = StateOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!s || !PhysicsWorld::Visible(*s, mask, triggers)) return false;
    if (s->kind == ShapeKind::ConcaveMesh) return true;  // Bullet's own triangle ray test
    if (auto meet = RayCollider(*s, origin, direction, length)) Add(s, meet->distance, meet->normal);
    return false;
  }

  // Bullet's triangle ray test on a mesh: the normal comes in the mesh's unscaled space.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderState* s = StateOf(r.m_collisionObject);
    btVector3 n = r.m_hitNormalLocal;
    if (!normalInWorldSpace) n = r.m_collisionObject->getWorldTransform().getBasis() * (n / ToBt(s->scale));
    Add(s, r.m_hitFraction * length, glm::normalize(ToGlm(n)));
    // The returned fraction limits the rest of the mesh's test: the hit's own drops farther
    // triangles, 1 keeps them for Add to compare.
    return found->all ? btScalar(1) : r.m_hitFraction;
  }

  // One hit per collider, its nearest; without `all`, only the nearest of all.
  void Add(ColliderState* s, float distance, const glm::vec3& normal) const {
    Hit hit{s, origin + direction * distance, normal, distance};
    std::vector<Hit>& out = *found->out;
    for (Hit& h : out) {
      // Without `all` the list holds one entry that a nearer hit replaces, whichever collider it
      // is on: 5, then 3, then 4 leaves 3. With it, only the collider's own entry is compared.
      if (h.state == s || !found->all) {
        if (distance < h.distance) h = hit;
        return;
      }
    }
    out.push_back(hit);
  }

  glm::vec3 origin, direction;
  float length;
  int mask;
  bool triggers;
  Found* found;
};

struct SweepGather : btCollisionWorld::ConvexResultCallback {
  SweepGather(int m, bool t, const std::vector<ColliderState*>& skip) : mask(m), triggers(t), passed(skip) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderState* s = StateOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // passed must be sorted by address for this search; SweepSphere sees to it.
    return s && PhysicsWorld::Visible(*s, mask, triggers) && !std::binary_search(passed.begin(), passed.end(), s);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction < m_closestHitFraction || !best) {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      m_closestHitFraction = r.m_hitFraction;
      // distance holds a fraction for now; SweepSphere turns 0.25 over a length of 8 into 2.
      best = Hit{StateOf(r.m_hitCollisionObject), ToGlm(r.m_hitPointLocal), glm::normalize(ToGlm(n)), r.m_hitFraction};
    }
    return m_closestHitFraction;
  }

  int mask;
  bool triggers;
  const std::vector<ColliderState*>& passed;
  std::optional<Hit> best;
};

struct OverlapGather : btCollisionWorld::ContactResultCallback {
  OverlapGather(const btCollisionObject* p, int m, bool t, std::vector<ColliderState*>& o)
      : probe(p), mask(m), triggers(t), out(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderState* s = StateOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return s && PhysicsWorld::Visible(*s, mask, triggers);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    // Added once for each contact point; Overlap removes the repeats.
    if (ColliderState* s = StateOf(o)) out.push_back(s);
    return 0;
  }

  const btCollisionObject* probe;
  int mask;
  bool triggers;
  std::vector<ColliderState*>& out;
};

}  // namespace

void PhysicsWorld::Ray(const glm::vec3& origin, const glm::vec3& direction, float length, int mask, bool hitTriggers,
                       bool all, std::vector<Hit>& out) {
  SyncIfNeeded();
  out.clear();
  RayGather::Found found{&out, all};
  RayGather gather(origin, direction, length, mask, hitTriggers, &found);
  // length must be finite, or the end point is not; Cast caps it with Reach.
  world_.rayTest(ToBt(origin), ToBt(origin + direction * length), gather);
}

std::optional<Hit> PhysicsWorld::SweepSphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                             float length, int mask, bool hitTriggers) {
  SyncIfNeeded();
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * length));
  std::vector<ColliderState*> passed;
  Overlap(sphere, from, mask, hitTriggers, passed);
  // Overlap sorts by instance id, but the binary search compares addresses.
  std::sort(passed.begin(), passed.end());
  SweepGather gather(mask, hitTriggers, passed);
  world_.convexSweepTest(&sphere, from, to, gather);
  if (gather.best) gather.best->distance *= length;
  return gather.best;
}

void PhysicsWorld::Overlap(btConvexShape& shape, const btTransform& placement, int mask, bool hitTriggers,
                           std::vector<ColliderState*>& out) {
  SyncIfNeeded();
  out.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(placement);
  OverlapGather gather(&probe, mask, hitTriggers, out);
  world_.contactTest(&probe, gather);
  // Sorting by id also brings a collider's repeats together, as unique needs.
  std::sort(out.begin(), out.end(), [](const ColliderState* x, const ColliderState* y) {
    return x->owner->GetInstanceID() < y->owner->GetInstanceID();
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine::physics_detail
