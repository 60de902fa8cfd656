/*
 * Turns the enabled surfaces of a scene into a single navigation mesh. A surface walks its
 * object's subtree for colliders, converts them to world-space NavGeometry and appends its added
 * meshes; BuildWith pools the pieces of all surfaces, passes them to NavMesh::Build and installs
 * the result if there is one. A build starts from a call to Build, or from the scene-loaded
 * handler that the first constructed surface connects. The registration at the end maps JSON
 * fields onto the area, the load flag and the float settings.
 */
#include "engine/navigation/NavSurface.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

// The static flag keeps one connection however many surfaces are constructed; with one per
// surface, a single load would rebuild the same mesh again and again.
void HookSceneLoads() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  SceneManager::sceneLoaded().Connect([](Scene scene, LoadSceneMode) { NavSurface::BuildOnLoad(scene); }).Release();
}

// The order matters to BuildOnLoad: the first surface in this list with its flag set supplies the
// settings.
std::vector<NavSurface*> EnabledSurfaces(Scene scene) {
  std::vector<NavSurface*> out;
  for (GameObject* root : scene.GetRootGameObjects()) {
    for (NavSurface* s : root->GetComponentsInChildren<NavSurface>()) {
      if (s->enabled()) out.push_back(s);
    }
  }
  return out;
}

// Triangles of one source placed by `toWorld`; a mirroring placement keeps the faces' sides.
void AddPlaced(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& triangles,
               const glm::mat4& toWorld, NavArea area, std::vector<NavGeometry>& out) {
  NavGeometry g;
  g.area = area;
  g.vertices.reserve(vertices.size());
  for (const glm::vec3& v : vertices) g.vertices.emplace_back(toWorld * glm::vec4(v, 1.0f));
  g.triangles = triangles;
  // A negative determinant means the placement mirrors, which reverses the winding and would turn
  // floors face down. Scale (-2, 0.5, 4) gives -4, so triangle (0, 1, 2) becomes (0, 2, 1) and
  // keeps its side.
  if (glm::determinant(glm::mat3(toWorld)) < 0) {
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) std::swap(g.triangles[t + 1], g.triangles[t + 2]);
  }
  out.push_back(std::move(g));
}

// Colliders of the surface's subtree, in world space. Triggers only tell of overlaps: they
// neither carry nor block.
glm::mat4 Placement(const Transform& t, const glm::vec3& center) {
  // Scale is left out of the matrix because the callers already multiply it into radius and
  // height; the full matrix would apply it twice.
  return glm::translate(glm::mat4(1.0f), t.TransformPoint(center)) * glm::mat4_cast(t.rotation());
}

// Tries the shapes in turn; a collider of some other type adds nothing.
void AddCollider(const Collider& c, NavArea area, std::vector<NavGeometry>& out) {
  const Transform& t = c.transform();
  // Magnitudes only, since a mirrored axis would otherwise give a negative radius or height.
  const glm::vec3 scale = glm::abs(t.lossyScale());
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const glm::vec3 half = glm::abs(box->size()) * 0.5f;
    out.push_back(BoxGeometry(box->center() - half, box->center() + half, area, t.localToWorldMatrix()));
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    AddPlaced(mesh->vertices(), mesh->triangles(), t.localToWorldMatrix(), area, out);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // A sphere stays round under uneven scale by taking the largest axis: radius 1 at scale (2, 1,
    // 3) becomes 3.
    const float radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    out.push_back(CapsuleGeometry(glm::vec3(0.0f), radius, 0, 1, area, Placement(t, sphere->center())));
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const int axis = capsule->direction();
    // The two axes across the capsule: for direction 1 (y) these are 2 and 0, so radius 0.5 at
    // scale (2, 1, 2) becomes 1.
    const float cross = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    out.push_back(CapsuleGeometry(glm::vec3(0.0f), capsule->radius() * cross, capsule->height() * scale[axis], axis,
                                  area, Placement(t, capsule->center())));
  }
}

// The colliders of `go` and its subtree that belong to `surface`: down to the objects of
// another enabled surface, which marks its own.
void CollectColliders(const GameObject& go, const NavSurface& surface, std::vector<NavGeometry>& out) {
  if (!go.activeInHierarchy()) return;
  // The starting object is exempt, as its own enabled surface would end the walk at once.
  if (&go != surface.gameObject()) {
    for (NavSurface* other : go.GetComponents<NavSurface>()) {
      if (other->enabled()) return;
    }
  }
  for (const Collider* c : go.GetComponents<Collider>()) {
    if (c->enabled() && !c->isTrigger) AddCollider(*c, surface.area, out);
  }
  for (const auto& child : go.children()) CollectColliders(*child, surface, out);
}

bool BuildWith(Scene scene, const NavBuildSettings& settings) {
  std::vector<NavGeometry> geometry;
  for (NavSurface* s : EnabledSurfaces(scene)) s->CollectGeometry(geometry);
  auto mesh = NavMesh::Build(settings, geometry);
  if (!mesh) return false;
  // Reached only with a mesh in hand, so a refused build never touches the installed one.
  NavMesh::Install(scene, std::move(mesh));
  return true;
}

}  // namespace

NavSurface::NavSurface() { HookSceneLoads(); }

void NavSurface::AddMesh(std::shared_ptr<const MeshData> mesh, const glm::mat4& placement) {
  // Dropping null here lets CollectGeometry dereference each stored mesh unchecked.
  if (mesh) meshes_.push_back(PlacedMesh{std::move(mesh), placement});
}

void NavSurface::CollectGeometry(std::vector<NavGeometry>& out) const {
  CollectColliders(*gameObject(), *this, out);
  const glm::mat4 toWorld = gameObject()->transform().localToWorldMatrix();
  for (const PlacedMesh& m : meshes_) {
    // The placement applies first, then the object's matrix, which is read anew at each build.
    AddPlaced(m.mesh->positions(), m.mesh->triangles(), toWorld * m.placement, area, out);
  }
}

bool NavSurface::Build() {
  Scene scene = gameObject()->scene();
  if (!scene.IsValid()) {
    Log::Error("navigation: a surface outside every loaded scene cannot build");
    return false;
  }
  return BuildWith(scene, settings);
}

bool NavSurface::BuildOnLoad(Scene scene) {
  for (NavSurface* s : EnabledSurfaces(scene)) {
    // The flag picks the settings only; BuildWith still gathers surfaces that have it off.
    if (s->buildOnLoad) return BuildWith(scene, s->settings);
  }
  return false;
}

}  // namespace engine

namespace {

void SettingFields(engine::ComponentRegistry::Builder<engine::NavSurface>& b) {
  using engine::NavBuildSettings;
  const std::pair<const char*, float NavBuildSettings::*> fields[] = {
      {"cellSize", &NavBuildSettings::cellSize},       {"cellHeight", &NavBuildSettings::cellHeight},
      {"agentRadius", &NavBuildSettings::agentRadius}, {"agentHeight", &NavBuildSettings::agentHeight},
      {"agentClimb", &NavBuildSettings::agentClimb},   {"maxSlope", &NavBuildSettings::maxSlope},
  };
  for (const auto& field : fields) {
    // Copied out so that the lambdas capture the member pointer by value; the field array is gone
    // by the time they run.
    float NavBuildSettings::*member = field.second;
    b.Field(
        field.first, [member](engine::NavSurface& s, const nlohmann::json& j) { s.settings.*member = j.get<float>(); },
        [member](const engine::NavSurface& s) { return nlohmann::json(s.settings.*member); });
  }
}

engine::NavArea AreaFrom(const nlohmann::json& j) {
  const int value = engine::JsonAs<int>(j);
  // Checked before the cast, so a value such as 2 throws instead of becoming an area with no
  // meaning.
  if (value != 0 && value != 1) throw std::invalid_argument("NavSurface.area: 0 (walkable) or 1 (not walkable)");
  return static_cast<engine::NavArea>(value);
}

}  // namespace

TREVIK_REGISTER_COMPONENT(
    engine::NavSurface, "NavSurface",
    .Field(
        "area", [](engine::NavSurface& s, const nlohmann::json& j) { s.area = AreaFrom(j); },
        [](const engine::NavSurface& s) { return nlohmann::json(static_cast<int>(s.area)); })
        .Field("buildOnLoad", &engine::NavSurface::buildOnLoad)
        .With(SettingFields));
