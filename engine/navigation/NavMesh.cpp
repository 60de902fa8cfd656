/*
 * Turns boxes and capsules into source triangles, answers nearest-point, path and ray queries on a
 * built mesh, and keeps the list of which scene has which mesh. A path query snaps both ends to
 * polygons, asks Detour for a corridor of polygon refs, pulls it into corners and then judges how
 * close the last corner came. FindPath and Raycast are const but share a mutable scratch buffer,
 * so two of them must not overlap on one mesh. Scene lookups and installs first drop the entries
 * of closed scenes, and changed() is raised once the list already shows the change.
 */
#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Entry {
  int scene = 0;
  std::shared_ptr<NavMesh> mesh;
};

// A function-local static exists from its first use, so callers do not depend on the order in
// which globals are initialised.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

// Forgets the meshes of scenes that are gone.
void PruneClosed() {
  auto& entries = Entries();
  // Walked by index, because a changed() handler may call back in here and alter the vector. After
  // an erase the next entry has moved into slot i, so i stays put.
  for (size_t i = 0; i < entries.size();) {
    if (Scene(entries[i].scene).IsValid()) {
      ++i;
      continue;
    }
    // The scene is copied out and its entry erased before the event, so a handler that looks the
    // scene up finds no mesh.
    Scene gone(entries[i].scene);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    NavMesh::changed().Raise(gone);
  }
}

// The mask's low 16 bits become Detour's include flags, and a polygon passes when it shares a bit
// with them. The build gives walkable polygons flag 1, which is bit 0 for area 0: kAllAreas (-1)
// becomes 0xffff and matches them, while a mask of 2 matches nothing.
dtQueryFilter FilterFor(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
  return filter;
}

float Distance2D(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

bool CheckNavPoint(const glm::vec3& point, const char* what) {
  if (Finite(point)) return true;
  Log::Error(std::string("navigation: ") + what + " is not a finite point; ignored");
  return false;
}

NavGeometry BoxGeometry(const glm::vec3& min, const glm::vec3& max, NavArea area, const glm::mat4& placement) {
  NavGeometry g;
  g.area = area;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    g.vertices.emplace_back(placement * glm::vec4(corner, 1.0f));
  }
  // Corner bits: 1 x, 2 y, 4 z. Each face as a quad, wound so that (b - a) x (c - a) points
  // out of the box in its own space.
  static constexpr uint32_t kFaces[6][4] = {
      {2, 6, 7, 3},  // +y
      {0, 1, 5, 4},  // -y
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  };
  // A placement with a negative determinant mirrors the box and would turn its faces inward, so
  // the last two indices of each triangle are swapped back.
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
  for (const auto& f : kFaces) {
    const uint32_t tris[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
    for (int t = 0; t < 6; t += 3) {
      g.triangles.push_back(tris[t]);
      g.triangles.push_back(mirrored ? tris[t + 2] : tris[t + 1]);
      g.triangles.push_back(mirrored ? tris[t + 1] : tris[t + 2]);
    }
  }
  return g;
}

NavGeometry CapsuleGeometry(const glm::vec3& center, float radius, float height, int axis, NavArea area,
                            const glm::mat4& placement) {
  constexpr int kSides = 12;
  constexpr int kRings = 6;  // per end, pole to equator
  // Half the straight part between the round ends. Height 2 and radius 0.5 give 0.5, which puts
  // the poles at 1 and -1; a height of at most twice the radius gives 0, a sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  // Built along y, then the axis turned into place: y -> x or z.
  auto place = [&](glm::vec3 p) {
    // Both turns are proper rotations (hence the minus sign), so the outward winding survives
    // them.
    if (axis == 0) p = glm::vec3(p.y, -p.x, p.z);
    if (axis == 2) p = glm::vec3(p.x, -p.z, p.y);
    return glm::vec3(placement * glm::vec4(center + p, 1.0f));
  };
  NavGeometry g;
  g.area = area;
  // Rows from the top pole to the bottom pole: the top end's rings, then the bottom's.
  std::vector<std::pair<float, float>> rows;  // (height, ring radius)
  for (int r = 0; r <= kRings; ++r) {
    const float a = glm::half_pi<float>() * static_cast<float>(r) / kRings;
    rows.emplace_back(half + radius * std::cos(a), radius * std::sin(a));
  }
  for (int r = kRings; r >= 0; --r) {
    const float a = glm::half_pi<float>() * static_cast<float>(r) / kRings;
    rows.emplace_back(-half - radius * std::cos(a), radius * std::sin(a));
  }
  for (const auto& [y, ring] : rows) {
    for (int k = 0; k < kSides; ++k) {
      const float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
      g.vertices.push_back(place({ring * std::cos(a), y, ring * std::sin(a)}));
    }
  }
  // Quads between neighbouring rows, wound outward (going down a row and around toward +a);
  // at a pole a triangle, and none between the two equators of a sphere.
  const uint32_t last = static_cast<uint32_t>(rows.size()) - 1;
  for (uint32_t row = 0; row < last; ++row) {
    if (rows[row].first == rows[row + 1].first) continue;
    for (uint32_t k = 0; k < kSides; ++k) {
      const uint32_t a = row * kSides + k, b = row * kSides + (k + 1) % kSides;
      const uint32_t c = a + kSides, d = b + kSides;
      // All twelve vertices of a pole row coincide. In the top row a equals b and in the bottom
      // row c equals d, so the triangle that would have no area is left out there.
      if (row != 0) g.triangles.insert(g.triangles.end(), {a, b, d});
      if (row + 1 != last) g.triangles.insert(g.triangles.end(), {a, d, c});
    }
  }
  if (glm::determinant(glm::mat3(placement)) < 0) {
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) std::swap(g.triangles[t + 1], g.triangles[t + 2]);
  }
  return g;
}

float NavPath::Length() const {
  float length = 0;
  // Starts at the second corner, so a path with no corner or just one has length 0.
  for (size_t i = 1; i < corners_.size(); ++i) length += glm::distance(corners_[i - 1], corners_[i]);
  return length;
}

// The query holds a pointer to the mesh, so it goes first. Both calls accept null, which an empty
// mesh built without floor relies on.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

unsigned int NavMesh::NearestPolygon(const glm::vec3& point, int areaMask, glm::vec3& nearest) const {
  if (!query_ || polygonCount_ == 0) return 0;
  const dtQueryFilter filter = FilterFor(areaMask);
  dtPolyRef ref = 0;
  // Detour reports success with a ref of 0 when the search box holds no matching polygon, so
  // `nearest` means something only when the returned ref is not 0.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &kSearchExtent.x, &filter, &ref, &nearest.x))) return 0;
  return ref;
}

// Uses query_ unchecked: the refs must come from NearestPolygon, which returns 0 on a mesh without
// a query.
int NavMesh::FindCorridor(unsigned int startRef, const glm::vec3& start, unsigned int endRef, glm::vec3& end,
                          int areaMask, unsigned int* polygons) const {
  const dtQueryFilter filter = FilterFor(areaMask);
  int count = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polygons, &count,
                                      kMaxPathPolygons)) ||
      count == 0) {
    return 0;
  }
  // A corridor that stops short still counts as a success in Detour. The end is then pulled onto
  // the last polygon reached, so the corners lead to a point on the corridor.
  if (polygons[count - 1] != endRef) {
    glm::vec3 closest = end;
    if (dtStatusSucceed(query_->closestPointOnPoly(polygons[count - 1], &end.x, &closest.x, nullptr))) end = closest;
  }
  return count;
}

bool NavMesh::NearestPoint(const glm::vec3& point, float maxDistance, int areaMask, NavHit* hit) const {
  if (!CheckNavPoint(point, "nearest-point query")) return false;
  if (!std::isfinite(maxDistance) || maxDistance < 0) {
    Log::Error("navigation: nearest-point query with a distance that is not a finite number of 0 or more; ignored");
    return false;
  }
  if (!query_ || polygonCount_ == 0) return false;
  const dtQueryFilter filter = FilterFor(areaMask);
  const glm::vec3 extent(maxDistance);
  dtPolyRef ref = 0;
  glm::vec3 nearest = point;
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &extent.x, &filter, &ref, &nearest.x)) || ref == 0) {
    return false;
  }
  const float distance = glm::distance(point, nearest);
  // The search volume is a cube, whose corners lie about 1.73 times maxDistance away, so the
  // straight-line distance needs its own test. `hit` is written only on success.
  if (distance > maxDistance) return false;
  if (hit) {
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    *hit = NavHit{nearest, glm::vec3(0.0f), distance, area};
  }
  return true;
}

// Both tests ignore height. A request 0.05 beyond the mesh edge can be Complete; one 0.5 beyond is
// Partial even if the corridor reaches its polygon, as is one on an island the corridor cannot
// enter.
PathStatus NavMesh::JudgePath(const glm::vec3& requested, const glm::vec3& endOnMesh, const glm::vec3& lastCorner) {
  const bool onMesh = Distance2D(requested, endOnMesh) <= NavMesh::kPathEndTolerance;
  const bool reaches = Distance2D(requested, lastCorner) <= NavMesh::kPathEndTolerance;
  return onMesh && reaches ? PathStatus::Complete : PathStatus::Partial;
}

bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavPath& path) const {
  if (!CheckNavPoint(from, "path start") || !CheckNavPoint(to, "path end")) return false;
  path.Clear();
  glm::vec3 start, end;
  const dtPolyRef startRef = NearestPolygon(from, areaMask, start);
  const dtPolyRef endRef = startRef ? NearestPolygon(to, areaMask, end) : 0;
  if (!startRef || !endRef) return false;
  // Kept before FindCorridor, which may move `end`; JudgePath needs the point nearest to the
  // request itself.
  const glm::vec3 endOnMesh = end;

  polygons_.resize(kMaxPathPolygons);
  const int count = FindCorridor(startRef, start, endRef, end, areaMask, polygons_.data());
  if (count == 0) return false;

  // Room for both ends and a turn at each of the count - 1 portals between the polygons.
  const int maxStraight = count + 2;
  straight_.resize(static_cast<size_t>(maxStraight) * 3);
  int corners = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polygons_.data(), count, straight_.data(), nullptr,
                                              nullptr, &corners, maxStraight)) ||
      corners == 0) {
    return false;
  }
  path.corners_.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    path.corners_.emplace_back(straight_[i * 3], straight_[i * 3 + 1], straight_[i * 3 + 2]);
  }
  path.status_ = JudgePath(to, endOnMesh, path.corners_.back());
  return true;
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavHit& hit) const {
  if (!CheckNavPoint(from, "ray start") || !CheckNavPoint(to, "ray end")) return false;
  glm::vec3 start;
  const dtPolyRef startRef = NearestPolygon(from, areaMask, start);
  if (!startRef) {
    // No polygon to start from counts as blocked at once, with a zero normal because no wall was
    // met.
    hit = NavHit{from, glm::vec3(0.0f), 0.0f, 0};
    return true;
  }
  const dtQueryFilter filter = FilterFor(areaMask);
  polygons_.resize(kMaxPathPolygons);
  float t = 0;
  glm::vec3 normal(0.0f);
  int count = 0;
  if (dtStatusFailed(query_->raycast(startRef, &start.x, &to.x, &filter, &t, &normal.x, polygons_.data(), &count,
                                     kMaxPathPolygons))) {
    hit = NavHit{start, glm::vec3(0.0f), 0.0f, 0};
    return true;
  }
  // Detour sets t to a huge value when the ray arrives, and to the fraction travelled when a wall
  // stops it: from x 0 to x 10, t 0.3 stops at x 3.
  const bool blocked = t <= 1.0f;
  glm::vec3 point = blocked ? start + (to - start) * t : to;
  const dtPolyRef last = count > 0 ? polygons_[static_cast<size_t>(count - 1)] : startRef;
  // The ray is solved in the horizontal plane, so the height comes from the last polygon crossed;
  // the interpolated one stays if that lookup fails.
  float height = point.y;
  if (dtStatusSucceed(query_->getPolyHeight(last, &point.x, &height))) point.y = height;
  unsigned char area = 0;
  mesh_->getPolyArea(last, &area);
  hit = NavHit{point, blocked ? normal : glm::vec3(0.0f), glm::distance(start, point), area};
  return blocked;
}

std::shared_ptr<NavMesh> NavMesh::ForScene(Scene scene) {
  PruneClosed();
  for (auto& e : Entries()) {
    if (e.scene == scene.handle()) return e.mesh;
  }
  return nullptr;
}

std::shared_ptr<NavMesh> NavMesh::Current() {
  if (auto mesh = ForScene(World::ActiveScene())) return mesh;
  for (Scene scene : World::LoadedScenes()) {
    if (auto mesh = ForScene(scene)) return mesh;
  }
  return nullptr;
}

void NavMesh::Install(Scene scene, std::shared_ptr<NavMesh> mesh) {
  // Must run before the search below, since erasing entries would invalidate the iterator.
  PruneClosed();
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.scene == scene.handle(); });
  if (!mesh) {
    // Removing a mesh that is not there changes nothing, so no event is raised.
    if (it == entries.end()) return;
    entries.erase(it);
  } else if (!scene.IsValid()) {
    Log::Error("navigation: a mesh for a scene that is not loaded is dropped");
    return;
  } else if (it != entries.end()) {
    it->mesh = std::move(mesh);
  } else {
    entries.push_back(Entry{scene.handle(), std::move(mesh)});
  }
  changed().Raise(scene);
}

Event<Scene>& NavMesh::changed() {
  static Event<Scene> e;
  return e;
}

}  // namespace engine
