#pragma once
// Navigation agents: a component that walks its object over the navigation mesh of its scene
// (or, when its scene has none, NavMesh::Current()). Main thread only.
//
// Placement: an enabled agent stands on the mesh polygon nearest to its object (within the
// mesh's search extent); the object is put there. An agent that finds no polygon logs a
// warning and waits, off the mesh, until its object is moved or a mesh is built.
//
// Moving: once per frame, after Update, by the frame's scaled time (nothing moves while that
// is 0), every agent on a mesh moves its object: along the corridor of its path toward the
// destination, accelerating by at most `acceleration` toward `speed`, braking with
// `autoBraking` so that it comes to rest at `stoppingDistance` from the path's end (without,
// it runs at full speed until the end is nearer than one frame's move), staying on the mesh,
// and kept apart from the other agents of the mesh by their radii (agents steer around each
// other and push apart where they overlap). The object turns about the vertical axis toward
// its motion, by at most `angularSpeed` × the frame time. A stopped agent brakes to rest and
// stays there, keeping its path; resumed, it goes on along it.
//
// Sizes: the world radius is `radius` × the object's absolute world scale on x (at most
// kMaxRadius; above that it is cut, with a warning), the world height `height` × its scale
// on y. The mesh itself is baked for the size of its build settings; an agent's own radius
// only keeps agents apart.
//
// Code that moves the object (a transform set between two moves) is obeyed: the agent
// continues from there, keeping its destination, as after Warp. Disabling the agent or
// deactivating its object takes it off the mesh with its destination kept; enabled again it
// goes on from where the object is then. Paths are computed at once: SetDestination plans
// the path (see NavMesh.h for its status); an agent whose path is partial walks to its end
// and stops there.

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

namespace nav_detail {
struct AgentState;
class NavSystem;
}  // namespace nav_detail

class NavAgent : public Component {
 public:
  static constexpr float kMaxRadius = 4.0f;

  NavAgent();
  ~NavAgent() override;

  float speed = 3.5f;            // units per second
  float angularSpeed = 120.0f;   // degrees per second
  float acceleration = 8.0f;     // units per second per second
  float radius = 0.5f;           // in the object's units (see Sizes)
  float height = 2.0f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  bool stopped = false;

  // Plans the path to `point` at once. False when no path was found (an invalid status) or
  // the agent is not on a mesh (the destination is kept and planned once it is); a point
  // that is not finite is refused with an error and changes nothing.
  bool SetDestination(const glm::vec3& point);
  const glm::vec3& destination() const;
  // Whether the agent has a path to its destination (complete or partial).
  bool hasPath() const;
  PathStatus pathStatus() const;
  // The length along the path from the agent to the path's end (what is beyond the next four
  // corners counted in a straight line); 0 without a path.
  float remainingDistance() const;
  glm::vec3 velocity() const;
  bool isOnMesh() const;

  // Moves the agent and its object to the mesh point nearest to `position`, at rest, keeping
  // its destination (the path is planned again). False, changing nothing, when no polygon is
  // near enough or the point is not finite.
  bool Warp(const glm::vec3& position);
  // Forgets the destination and the path; the agent brakes to rest.
  void ResetPath();
  // The path from the agent's position to `target`, without moving (NavMesh::FindPath over
  // all areas). False when it is invalid or there is no mesh.
  bool ComputePath(const glm::vec3& target, NavPath& path) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class nav_detail::NavSystem;
  std::unique_ptr<nav_detail::AgentState> state_;
};

}  // namespace engine
