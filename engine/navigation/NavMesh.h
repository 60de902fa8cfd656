#pragma once
// Navigation meshes: the walkable surface of a scene as convex polygons, built from triangles
// (NavMesh::Build, or a scene's surfaces, NavSurface.h), with the queries that agents
// (NavAgent.h) and game code ask of it. Main thread only.
//
// Geometry. Every source triangle faces the side its normal (b - a) x (c - a) points to. A
// triangle of a walkable source is floor when it faces up within the slope limit; every
// other triangle (steep, facing down, or of a not-walkable source) only blocks: it is solid
// where it stands, nothing is walkable on or under it within the agent's height. The floor
// is shrunk by the agent radius away from walls and edges, so the mesh is where the centre
// of an agent of that size may stand.
//
// Build settings (per build, as on the surface): cell size 0.2 and cell height 0.1 (the
// voxel grid the geometry is sampled on), agent radius 0.5, agent height 2, climb 0.4 (the
// highest step an agent walks up), slope 45 degrees. The horizontal grid over the
// geometry's bounds is split into tiles of 128 × 128 cells; bounds that would need more than
// 4 million cells are refused (an error, no mesh). A build without any floor gives an empty
// mesh (one warning): every query on it finds nothing.
//
// Areas: a polygon's area is a small number (NavArea); a query takes a mask with bit N for
// area N (kAllAreas: every bit). Only walkable geometry makes polygons.
//
// Queries look for the polygon nearest to a point within a search extent: 2 units to either
// side horizontally, 4 vertically. A point that is not finite is refused with an error and
// changes nothing.
//
// Paths (FindPath): the corners of the shortest corridor of polygons from the start to the
// end, start and end included. Status: complete when the path's last corner is within 0.1
// (horizontally) of the requested end and that point lies on the mesh; partial when a path
// exists but ends elsewhere (at the reachable point nearest to the end: an unconnected
// island, or a corridor longer than 1024 polygons); invalid when the start or the end finds no
// polygon within the search extent (then there are no corners). A fresh path is invalid.
//
// Every scene may hold one mesh (NavMesh::ForScene); NavMesh::Current() is the active
// scene's, or else the first loaded scene's that has one. A mesh goes with its scene.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// Areas of source geometry: floors of walkable sources become polygons of area 0; a
// not-walkable source only blocks.
enum class NavArea : std::uint8_t { Walkable = 0, NotWalkable = 1 };
inline constexpr int kAllAreas = -1;

struct NavBuildSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
};

// Triangles in world space, of one area.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> triangles;  // 3 vertex indices per triangle
  NavArea area = NavArea::Walkable;
};

// A box's twelve triangles, faces outward: the box between `min` and `max` in its own space,
// placed by `placement`.
NavGeometry BoxGeometry(const glm::vec3& min, const glm::vec3& max, NavArea area = NavArea::Walkable,
                        const glm::mat4& placement = glm::mat4(1.0f));

// A capsule's triangles (a sphere when `height` is at most twice `radius`): a segment along
// its own axis `axis` (0 x, 1 y, 2 z) with round ends, `height` long ends included, around
// `center` in its own space, placed by `placement` (rotation and translation only: sizes are
// given as they are in the world). Twelve sides, six rings to each end.
NavGeometry CapsuleGeometry(const glm::vec3& center, float radius, float height, int axis,
                            NavArea area = NavArea::Walkable, const glm::mat4& placement = glm::mat4(1.0f));

enum class PathStatus { Complete, Partial, Invalid };

class NavPath {
 public:
  PathStatus status() const { return status_; }
  const std::vector<glm::vec3>& corners() const { return corners_; }
  // Back to a fresh path (invalid, no corners); the corner storage is kept.
  void Clear() {
    status_ = PathStatus::Invalid;
    corners_.clear();
  }
  // The length along the corners.
  float Length() const;

 private:
  friend class NavMesh;
  PathStatus status_ = PathStatus::Invalid;
  std::vector<glm::vec3> corners_;
};

struct NavHit {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};  // Raycast: the wall's, pointing back toward the ray's start
  float distance = 0;
  int area = 0;
};

class NavMesh {
 public:
  static constexpr int kTileCells = 128;
  static constexpr double kMaxCells = 4'000'000;
  static constexpr float kPathEndTolerance = 0.1f;
  static inline const glm::vec3 kSearchExtent{2.0f, 4.0f, 2.0f};

  // Builds from world-space triangles. Null (and an error in the log) when the settings or
  // the geometry are unusable or the bounds too large; an empty mesh (and a warning) when no
  // triangle is floor.
  static std::shared_ptr<NavMesh> Build(const NavBuildSettings& settings, std::span<const NavGeometry> sources);

  struct Key {
    explicit Key() = default;
  };
  explicit NavMesh(Key) {}
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& settings() const { return settings_; }
  bool empty() const { return polygonCount_ == 0; }
  int polygonCount() const { return polygonCount_; }
  int tileCount() const { return tileCount_; }

  // The point of the mesh nearest to `point` (within `maxDistance`, straight-line), among
  // the areas of the mask. False when there is none.
  bool NearestPoint(const glm::vec3& point, float maxDistance, int areaMask, NavHit* hit = nullptr) const;
  // The path from `from` to `to` (see above); false when it is invalid. A refused point
  // leaves `path` as it was.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavPath& path) const;
  // Walks the mesh surface from `from` toward `to`: true when a wall (a mesh edge) stops it
  // first, with the point where it stops; false when it reaches `to` (hit at `to`). A start
  // off every polygon stops at once (true, at the start).
  bool Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavHit& hit) const;

  // The scenes' meshes. Installing replaces the scene's mesh (null removes it).
  static std::shared_ptr<NavMesh> ForScene(Scene scene);
  static std::shared_ptr<NavMesh> Current();
  static void Install(Scene scene, std::shared_ptr<NavMesh> mesh);
  // Raised after a scene's mesh changed (installed, replaced, removed).
  static Event<Scene>& changed();

  // Detour side, for the agents.
  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* detourQuery() const { return query_; }
  // Finds the polygon nearest to `point` within the search extent; 0 when there is none.
  unsigned int NearestPolygon(const glm::vec3& point, int areaMask, glm::vec3& nearest) const;
  // The path from one point on a polygon to another, as polygon refs, into `polygons`
  // (at most kMaxPathPolygons); the end point is moved onto the last polygon when the
  // corridor does not reach the end's polygon. Returns the count.
  static constexpr int kMaxPathPolygons = 1024;
  int FindCorridor(unsigned int startRef, const glm::vec3& start, unsigned int endRef, glm::vec3& end, int areaMask,
                   unsigned int* polygons) const;
  // The status of a path to `requested` whose end polygon's nearest point is `endOnMesh`
  // and whose last corner is `lastCorner`.
  static PathStatus JudgePath(const glm::vec3& requested, const glm::vec3& endOnMesh, const glm::vec3& lastCorner);

 private:
  NavBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int polygonCount_ = 0;
  int tileCount_ = 0;
  // Query scratch (main thread only): kept so that queries do not allocate.
  mutable std::vector<unsigned int> polygons_;
  mutable std::vector<float> straight_;
};

// Checks a query point; logs and returns false for one that is not finite.
bool CheckNavPoint(const glm::vec3& point, const char* what);

}  // namespace engine
