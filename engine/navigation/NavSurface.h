#pragma once
// Navigation surfaces: a component that marks geometry of its object's subtree as a source of
// its scene's navigation mesh (NavMesh.h): walkable (floors within the slope limit) or not
// walkable (only blocks), by `area`. Its geometry: the colliders (engine/physics) of enabled,
// active objects of its subtree, triggers left out (they neither carry nor block), each with
// the size and placement the physics world gives it (boxes and meshes exactly, spheres and
// capsules as twelve-sided solids); and the meshes added to it, placed in its object's space.
//
// Surfaces nest: an object with an enabled surface of its own, and its subtree, belong to
// that surface; so geometry belongs to the nearest enabled surface on its object or above it.
//
// The scene's navigation mesh is built from every enabled surface of the scene at once,
// synchronously: when the scene is activated (loaded) and one of its surfaces is set to
// build on load (with the settings of the first such surface, in hierarchy order), or by a
// call to Build (with that surface's settings). Geometry is read as placed at that moment; a
// build replaces the scene's mesh, and a refused build (see NavMesh::Build) leaves the mesh
// the scene had.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/MeshData.h"

namespace engine {

class NavSurface : public Component {
 public:
  NavSurface();

  NavArea area = NavArea::Walkable;
  bool buildOnLoad = true;
  NavBuildSettings settings;

  // A mesh's triangles, placed in this object's own space by `placement`. Null is ignored.
  void AddMesh(std::shared_ptr<const MeshData> mesh, const glm::mat4& placement = glm::mat4(1.0f));
  void ClearMeshes() { meshes_.clear(); }

  // Builds and installs the navigation mesh of this object's scene with these settings.
  // False when the build was refused.
  bool Build();

  // Builds the scene's mesh with the settings of its first enabled surface set to build on
  // load; false when it has none or the build was refused.
  static bool BuildOnLoad(Scene scene);

  // The world-space geometry of this surface alone (what nested surfaces mark is theirs):
  // its colliders, then its meshes.
  void CollectGeometry(std::vector<NavGeometry>& out) const;

 private:
  struct PlacedMesh {
    std::shared_ptr<const MeshData> mesh;
    glm::mat4 placement;
  };
  std::vector<PlacedMesh> meshes_;
};

}  // namespace engine
