/*
 * Keeps the shape values of the collider components and tells the physics world when they change.
 * Setters store a value, sizes after a check, and then call ShapeChanged, which marks the
 * collider's state dirty and notifies the world. Enabling, disabling and destroying a collider
 * switch it on or off there. The world may not exist, so each use tests the pointer first. The
 * registrations at the end map document fields to the same setters, so loaded values pass the same
 * checks as values set from code.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Json.h"

namespace engine {

using physics_detail::ColliderState;
using physics_detail::PhysicsWorld;

// The state is created with the collider and given its address, so ShapeChanged can mark it dirty
// even when there is no world yet.
Collider::Collider() : state_(std::make_unique<ColliderState>(this)) {}

// Runs whether or not OnDisable came before, so SwitchedOff has to accept a collider that is
// already off. state_ still exists here, since members are destroyed after this body.
Collider::~Collider() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->SwitchedOff(*this);
}

// Null when there is no world or the collider has no game object yet; otherwise the world looks
// the body up anew on each call.
KinematicBody* Collider::attachedBody() const {
  PhysicsWorld* world = PhysicsWorld::Get();
  return world && gameObject() ? world->BodyOf(gameObject()) : nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->SwitchedOn(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->SwitchedOff(*this);
}

void Collider::ShapeChanged() {
  // Set before the world is told, and also without a world, so the change is not lost.
  state_->shapeDirty = true;
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->Changed();
}

// NaN fails value > 0 and infinity fails isfinite, so 0, -2, NaN and infinity all give a warning
// and 0.0001. A negative size is not turned into its absolute value.
float Collider::CheckedSize(float value, const char* what) const {
  if (value > 0 && std::isfinite(value)) return value;
  Log::Warning("Physics: collider '" + objectName() + "': " + what + " " + std::to_string(value) +
               " is raised to 0.0001");
  return 1e-4f;
}

// ---- boxes, spheres, capsules --------------------------------------------------------------

void CenteredCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  // Each axis is checked on its own: (2, 0, 3) becomes (2, 0.0001, 3) with one warning, for "size
  // y".
  size_ = {CheckedSize(size.x, "size x"), CheckedSize(size.y, "size y"), CheckedSize(size.z, "size z")};
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = CheckedSize(radius, "radius");
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = CheckedSize(radius, "radius");
  ShapeChanged();
}

// Height and radius are checked separately and neither setter reads the other value, so they may
// be set in either order.
void CapsuleCollider::SetHeight(float height) {
  height_ = CheckedSize(height, "height");
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Unlike a bad size, a bad axis has no nearest valid value: the old direction stays and the
  // shape is not marked as changed.
  if (axis < 0 || axis > 2) {
    Log::Error("Physics: capsule collider '" + objectName() + "': direction " + std::to_string(axis) +
               " is not 0, 1 or 2; it stays " + std::to_string(direction_));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

// ---- meshes --------------------------------------------------------------------------------

void MeshCollider::SetGeometry(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  // The raw geometry no longer comes from a shared mesh, so the reference is dropped and mesh()
  // stops naming it.
  mesh_.reset();
  ShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  // The geometry is read before mesh is moved from below. A null mesh empties the collider.
  if (mesh) {
    vertices_ = mesh->positions();
    triangles_ = mesh->triangles();
  } else {
    vertices_.clear();
    triangles_.clear();
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  // Setting the same value again does not mark the shape dirty.
  if (convex_ == convex) return;
  convex_ = convex;
  ShapeChanged();
}

}  // namespace engine

// ---- document fields -------------------------------------------------------------------------

namespace {

// The fields shared by box, sphere and capsule. isTrigger is bound straight to the member, so
// setting it does not mark the shape as changed; center goes through its setter and does.
template <class T>
void CenterField(engine::ComponentRegistry::Builder<T>& b) {
  b.Field("isTrigger", &engine::Collider::isTrigger)
      .Field(
          "center", [](T& c, const nlohmann::json& j) { c.SetCenter(j.get<glm::vec3>()); },
          [](const T& c) { return nlohmann::json(c.center()); });
}

}  // namespace

TREVIK_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider",
                          .With(CenterField<engine::BoxCollider>)
                          .Field(
                              "size", [](engine::BoxCollider& c, const nlohmann::json& j) { c.SetSize(j.get<glm::vec3>()); },
                              [](const engine::BoxCollider& c) { return nlohmann::json(c.size()); }));

TREVIK_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider",
                          .With(CenterField<engine::SphereCollider>)
                          .Field(
                              "radius", [](engine::SphereCollider& c, const nlohmann::json& j) { c.SetRadius(j.get<float>()); },
                              [](const engine::SphereCollider& c) { return nlohmann::json(c.radius()); }));

TREVIK_REGISTER_COMPONENT(
    engine::CapsuleCollider, "CapsuleCollider",
    .With(CenterField<engine::CapsuleCollider>)
        .Field(
            "radius", [](engine::CapsuleCollider& c, const nlohmann::json& j) { c.SetRadius(j.get<float>()); },
            [](const engine::CapsuleCollider& c) { return nlohmann::json(c.radius()); })
        .Field(
            "height", [](engine::CapsuleCollider& c, const nlohmann::json& j) { c.SetHeight(j.get<float>()); },
            [](const engine::CapsuleCollider& c) { return nlohmann::json(c.height()); })
        .Field(
            "direction", [](engine::CapsuleCollider& c, const nlohmann::json& j) { c.SetDirection(engine::JsonAs<int>(j)); },
            [](const engine::CapsuleCollider& c) { return nlohmann::json(c.direction()); }));

// Has no center field, so isTrigger is registered here directly instead of through CenterField.
TREVIK_REGISTER_COMPONENT(
    engine::MeshCollider, "MeshCollider",
    .Field("isTrigger", &engine::Collider::isTrigger)
        .Field(
            "convex", [](engine::MeshCollider& c, const nlohmann::json& j) { c.SetConvex(j.get<bool>()); },
            [](const engine::MeshCollider& c) { return nlohmann::json(c.convex()); })
        .Field(
            "vertices",
            [](engine::MeshCollider& c, const nlohmann::json& j) {
              // Vertices and triangles arrive as separate fields, so each setter passes the other
              // half back in and the two can come in either order. SetGeometry takes its arguments
              // by value, so the current triangles are copied before the member is overwritten.
              c.SetGeometry(j.get<std::vector<glm::vec3>>(), c.triangles());
            },
            [](const engine::MeshCollider& c) { return nlohmann::json(c.vertices()); })
        .Field(
            "triangles",
            [](engine::MeshCollider& c, const nlohmann::json& j) {
              c.SetGeometry(c.vertices(), engine::JsonAs<std::vector<uint32_t>>(j));
            },
            [](const engine::MeshCollider& c) { return nlohmann::json(c.triangles()); })
        .Reference<std::shared_ptr<const engine::MeshData>>(
            "mesh",
            [](engine::MeshCollider& c, std::shared_ptr<const engine::MeshData> mesh) {
              // A null reference is skipped, because SetMesh(nullptr) would wipe geometry already
              // read from "vertices" and "triangles".
              if (mesh) c.SetMesh(std::move(mesh));
            },
            [](const engine::MeshCollider& c) { return c.mesh(); }));
