#pragma once
// Colliders: the shapes of scene objects in the physics world (Physics.h). A collider takes
// its object's layer and world placement, and its world size follows the object's world
// scale: a box axis by axis, a sphere's radius by the largest absolute scale axis, a
// capsule's radius by the larger absolute scale of its two cross axes and its height by its
// own axis, a mesh vertex by vertex.
//
// A trigger only tells that it overlaps (trigger notices); other colliders report contacts
// with points and normals (contact notices). Nothing ever pushes a collider.
//
// Switching a collider off and on (its `enabled` flag or its object's activity), even between
// two physics steps, starts its touches afresh: each pair it was in ends at the next step and,
// where it still touches, begins again in that step.
//
// Sizes of 0 or below are raised to 1e-4 with a warning. Changes of size, shape or placement
// count for the next physics step and the next query.
//
// Document fields: every collider "isTrigger"; box "center", "size"; sphere "center",
// "radius"; capsule "center", "radius", "height", "direction" (0 x, 1 y, 2 z); mesh
// "vertices" ([[x, y, z], ...]), "triangles" ([a, b, c, ...]), "mesh" (a MeshData asset, used
// when it is set) and "convex".

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/MeshData.h"

namespace engine {

class KinematicBody;
namespace physics_detail {
struct ColliderState;
class PhysicsWorld;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports overlaps, not contacts; queries may pass it by (Physics.h).
  bool isTrigger = false;

  // The body this collider belongs to: the nearest enabled KinematicBody on its object or an
  // ancestor; nullptr for a static collider.
  KinematicBody* attachedBody() const;

 protected:
  Collider();
  void OnEnable() override;
  void OnDisable() override;
  // The collider's size or shape changed: the world reads it again before its next use.
  void ShapeChanged();
  // A size of 0 or below (or not a number) becomes 1e-4, with a warning naming `what`.
  float CheckedSize(float value, const char* what) const;

 private:
  friend class physics_detail::PhysicsWorld;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

// A shape around a centre given in the object's own space.
class CenteredCollider : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);

 private:
  glm::vec3 center_{0.0f};
};

class BoxCollider : public CenteredCollider {
 public:
  // Edge lengths in the object's own space.
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider : public CenteredCollider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

// A capsule: a segment along its direction axis with hemispherical ends; `height` is the
// whole length, ends included (a height below twice the radius makes it a sphere).
class CapsuleCollider : public CenteredCollider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // 0 x, 1 y, 2 z; another value is logged and ignored.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A triangle mesh in the object's own space. Convex, it stands for the convex hull of its
// vertices (a solid); otherwise for its triangles (a surface: a ray meets a triangle only
// from its front, the side its normal (b - a) x (c - a) points to). Two non-convex meshes
// never touch each other. A mesh whose triangle list has an index out of range or a length
// not divisible by 3, or a vertex that is not finite, builds no shape (logged): the collider
// then takes part in nothing.
class MeshCollider : public Collider {
 public:
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  void SetGeometry(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles);
  // The positions and triangles of a mesh (copied); nullptr clears the geometry.
  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const MeshData> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> triangles_;
  std::shared_ptr<const MeshData> mesh_;
  bool convex_ = false;
};

}  // namespace engine
