// Building a navigation mesh with Recast, tile by tile, into a Detour mesh.

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"

namespace engine {
namespace {

// Size of the query's search node pool. A path search that uses it up ends with the best corridor
// found so far, which then shows as a partial path.
constexpr int kQueryNodes = 4096;
// Detour's own limit per polygon; dtCreateNavMeshData refuses a larger value.
constexpr int kVertsPerPolygon = 6;

// Recast's messages go to the engine log (errors only: the rest is progress chatter).
class RecastLog : public rcContext {
 public:
  RecastLog() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR) Log::Error("navigation: " + std::string(message, static_cast<size_t>(length)));
  }
};

// These deleters let unique_ptr hold Recast's objects, so each early return in BuildTile frees
// what was allocated up to then.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Every source's triangles in one list, with their Recast areas.
struct Soup {
  std::vector<float> vertices;
  // Three indices per triangle into the shared vertex list, already shifted by AddSource. `areas`
  // and `boxes` run parallel to the triangles, with one and four entries each.
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
  std::vector<float> boxes;  // per triangle: min x, min z, max x, max z
  bool anyFloor = false;
};

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool CheckSettings(const NavBuildSettings& s) {
  // Cell size and cell height are divisors later on, so zero must not pass. The finite tests are
  // needed because infinity would satisfy the lower bounds.
  const bool ok = std::isfinite(s.cellSize) && s.cellSize > 0 && std::isfinite(s.cellHeight) && s.cellHeight > 0 &&
                  std::isfinite(s.agentRadius) && s.agentRadius >= 0 && std::isfinite(s.agentHeight) &&
                  s.agentHeight > 0 && std::isfinite(s.agentClimb) && s.agentClimb >= 0 &&
                  std::isfinite(s.maxSlope) && s.maxSlope >= 0 && s.maxSlope <= 90;
  if (!ok) {
    Log::Error("navigation: build settings out of range (cell size and height, agent height above 0; radius and "
               "climb 0 or more; slope 0 to 90 degrees); nothing built");
  }
  return ok;
}

// Checks the whole source before appending, so a rejected one leaves nothing behind in the soup
// and the other sources still build.
void AddSource(const NavGeometry& g, float maxSlope, RecastLog& log, Soup& soup) {
  if (g.triangles.size() % 3 != 0) {
    Log::Error("navigation: a source's triangle list is not a multiple of 3 long; the source is left out");
    return;
  }
  for (uint32_t index : g.triangles) {
    if (index >= g.vertices.size()) {
      Log::Error("navigation: a source's triangle names a vertex it does not have; the source is left out");
      return;
    }
  }
  for (const glm::vec3& v : g.vertices) {
    if (!Finite(v)) {
      Log::Error("navigation: a source has a vertex that is not finite; the source is left out");
      return;
    }
  }
  // Indices count from the source's own first vertex. After a box with 8 vertices, index 3 of the
  // next source becomes 11.
  const int base = static_cast<int>(soup.vertices.size() / 3);
  for (const glm::vec3& v : g.vertices) soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
  const size_t firstTriangle = soup.areas.size();
  const int count = static_cast<int>(g.triangles.size() / 3);
  for (uint32_t index : g.triangles) soup.triangles.push_back(base + static_cast<int>(index));
  // Everything starts as RC_NULL_AREA, and only a walkable source has its gentle, upward triangles
  // marked. The rest stay in the list, because they are still rasterised as solid.
  soup.areas.resize(firstTriangle + static_cast<size_t>(count), RC_NULL_AREA);
  if (g.area == NavArea::Walkable) {
    rcMarkWalkableTriangles(&log, maxSlope, soup.vertices.data(), static_cast<int>(soup.vertices.size() / 3),
                            soup.triangles.data() + firstTriangle * 3, count, soup.areas.data() + firstTriangle);
  }
  for (size_t t = firstTriangle; t < soup.areas.size(); ++t) {
    soup.anyFloor = soup.anyFloor || soup.areas[t] != RC_NULL_AREA;
    // Starts inside out, so the first vertex sets all four sides.
    float box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = &soup.vertices[static_cast<size_t>(soup.triangles[t * 3 + static_cast<size_t>(k)]) * 3];
      box[0] = std::min(box[0], v[0]);
      box[1] = std::min(box[1], v[2]);
      box[2] = std::max(box[2], v[0]);
      box[3] = std::max(box[3], v[2]);
    }
    soup.boxes.insert(soup.boxes.end(), box, box + 4);
  }
}

// One tile's Detour data (null when the tile holds no polygon or the build failed).
struct TileData {
  // Allocated by Detour. The mesh takes ownership when addTile succeeds; until then the caller has
  // to free it.
  unsigned char* data = nullptr;
  int size = 0;
};

// Runs Recast's stages for one tile: voxels, filters, eroded floor, regions, contours, polygons,
// then Detour data. A tile with no floor returns null without an error, so the caller just moves
// on.
TileData BuildTile(const Soup& soup, const rcConfig& base, const float* origin, int tx, int ty, RecastLog& log,
                   const NavBuildSettings& s) {
  rcConfig cfg = base;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The border makes erosion and regions see the neighbours' geometry, so that tiles meet at their
  // edges. With cell size 0.2 and a 6-cell border a tile is 25.6 wide, and tile 1 samples from
  // 24.4 to 52.4 past the origin.
  cfg.bmin[0] = origin[0] + static_cast<float>(tx) * tileWorld - border;
  cfg.bmin[2] = origin[2] + static_cast<float>(ty) * tileWorld - border;
  cfg.bmax[0] = origin[0] + static_cast<float>(tx + 1) * tileWorld + border;
  cfg.bmax[2] = origin[2] + static_cast<float>(ty + 1) * tileWorld + border;

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&log, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return {};
  }
  const size_t triangles = soup.areas.size();
  for (size_t t = 0; t < triangles; ++t) {
    const float* box = &soup.boxes[t * 4];
    // Skips triangles that miss the tile horizontally. One that only touches the bounds is kept.
    if (box[0] > cfg.bmax[0] || box[2] < cfg.bmin[0] || box[1] > cfg.bmax[2] || box[3] < cfg.bmin[2]) continue;
    const float* v0 = &soup.vertices[static_cast<size_t>(soup.triangles[t * 3]) * 3];
    const float* v1 = &soup.vertices[static_cast<size_t>(soup.triangles[t * 3 + 1]) * 3];
    const float* v2 = &soup.vertices[static_cast<size_t>(soup.triangles[t * 3 + 2]) * 3];
    if (!rcRasterizeTriangle(&log, v0, v1, v2, soup.areas[t], *solid, cfg.walkableClimb)) return {};
  }
  // Must come before the ledge filter: it makes low obstacles walkable again and would undo that
  // filter's result.
  rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
    return {};
  }
  // The compact field has its own copy of the spans, so the voxels can go before the later stages
  // allocate.
  solid.reset();
  if (compact->spanCount == 0) return {};
  // Erosion comes first, so that distances and regions are worked out on the shrunk floor where an
  // agent's centre fits.
  if (!rcErodeWalkableArea(&log, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&log, *compact) ||
      !rcBuildRegions(&log, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return {};
  }
  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&log, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return {};
  if (contours->nconts == 0) return {};
  std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&log, *contours, cfg.maxVertsPerPoly, *polys)) return {};
  std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&log, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    return {};
  }
  if (polys->npolys == 0) return {};
  // Polygons store 16-bit vertex indices with 0xffff as the empty marker, so the count must stay
  // below it.
  if (polys->nverts >= 0xffff) {
    Log::Error("navigation: a tile has too many vertices; it is left out");
    return {};
  }
  // Walkable polygons take area 0 and its flag bit; the query filters select by flag.
  for (int i = 0; i < polys->npolys; ++i) {
    // Read before the area is overwritten. A polygon left with flag 0 passes no query filter,
    // whatever the mask.
    const bool walkable = polys->areas[i] == RC_WALKABLE_AREA;
    polys->areas[i] = 0;
    polys->flags[i] = walkable ? 1 : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // World units from the settings, unlike the fields of the same names in cfg, which count cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  // addTile places the tile by these coordinates, and Build looks it up again with the same pair
  // and layer 0. Detour's tile y runs along world z.
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // Taken from the polygon mesh and not from cfg, because the contour stage has already removed
  // the border from these bounds.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  TileData tile;
  if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
    Log::Error("navigation: a tile could not be made into mesh data; it is left out");
    return {};
  }
  return tile;
}

}  // namespace

// Null means failure. On each early return after the mesh object exists, its destructor frees
// whatever Detour objects it already holds.
std::shared_ptr<NavMesh> NavMesh::Build(const NavBuildSettings& settings, std::span<const NavGeometry> sources) {
  if (!CheckSettings(settings)) return nullptr;
  RecastLog log;
  Soup soup;
  for (const NavGeometry& g : sources) AddSource(g, settings.maxSlope, log, soup);

  auto mesh = std::make_shared<NavMesh>(Key{});
  mesh->settings_ = settings;
  // Returns with mesh_ and query_ still null, which is why the queries test for them. Past this
  // point the soup has at least one triangle, so rcCalcBounds has vertices to read.
  if (!soup.anyFloor) {
    Log::Warning("navigation: no walkable triangles; the navigation mesh is empty");
    return mesh;
  }

  float bmin[3], bmax[3];
  rcCalcBounds(soup.vertices.data(), static_cast<int>(soup.vertices.size() / 3), bmin, bmax);
  // Counted in double, so that the product can be compared with the limit before anything is cast
  // to int.
  const double width = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / settings.cellSize);
  const double depth = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / settings.cellSize);
  if (std::max(width, 1.0) * std::max(depth, 1.0) > kMaxCells) {
    Log::Error("navigation: the geometry's bounds need " + std::to_string(static_cast<long long>(width)) + " x " +
               std::to_string(static_cast<long long>(depth)) +
               " cells, more than 4 million; raise the cell size or make the area smaller. Nothing built");
    return nullptr;
  }
  // Geometry that is flat along x or z still gets one cell.
  const int cellsX = std::max(1, static_cast<int>(width));
  const int cellsZ = std::max(1, static_cast<int>(depth));
  // Rounds up to whole tiles: 500 cells give (500 + 127) / 128 = 4 tiles.
  const int tilesX = (cellsX + kTileCells - 1) / kTileCells;
  const int tilesZ = (cellsZ + kTileCells - 1) / kTileCells;

  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.maxSlope;
  // Height and radius round up and climb rounds down, so the mesh never promises more room or a
  // higher step than was asked for. The defaults give 20, 4 and 3 cells. Recast needs a height of
  // at least 3.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  // 12 world units in cells, 60 at cell size 0.2. A cell size above 12 gives 0, which turns edge
  // splitting off.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Counted in cells: at cell size 0.2, isolated regions under 64 cells, or 2.56 square units, are
  // dropped. Regions that touch the tile border are kept, since they may continue next door.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kVertsPerPolygon;
  cfg.tileSize = kTileCells;
  // The radius plus a margin of 3 cells. With a radius of 3 cells the border is 6, and the grid is
  // 128 + 12 = 140 cells a side.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  // Every tile shares the full height range; BuildTile fills in only x and z.
  cfg.bmin[1] = bmin[1];
  cfg.bmax[1] = bmax[1];

  mesh->mesh_ = dtAllocNavMesh();
  mesh->query_ = dtAllocNavMeshQuery();
  if (!mesh->mesh_ || !mesh->query_) {
    Log::Error("navigation: out of memory for the navigation mesh");
    return nullptr;
  }
  dtNavMeshParams params{};
  // The same origin is passed to BuildTile, so Detour's tile grid and the sampled tiles line up.
  rcVcopy(params.orig, bmin);
  params.tileWidth = static_cast<float>(kTileCells) * cfg.cs;
  params.tileHeight = params.tileWidth;
  params.maxTiles = tilesX * tilesZ;
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(params.maxTiles))));
  // A 32-bit polygon ref holds tile, polygon and salt bits, and init refuses fewer than 10 for the
  // salt, which leaves 22 for the other two. Sixteen tiles take 4 bits, so 18 remain: 262144
  // polygons per tile.
  params.maxPolys = 1 << std::min(22 - tileBits, 20);
  if (dtStatusFailed(mesh->mesh_->init(&params))) {
    Log::Error("navigation: the navigation mesh could not be set up");
    return nullptr;
  }
  for (int tz = 0; tz < tilesZ; ++tz) {
    for (int tx = 0; tx < tilesX; ++tx) {
      TileData tile = BuildTile(soup, cfg, bmin, tx, tz, log, settings);
      if (!tile.data) continue;
      // With DT_TILE_FREE_DATA the mesh frees the data later, but only if the tile was added. On
      // failure it is freed here and the build goes on without that tile.
      if (dtStatusFailed(mesh->mesh_->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile.data);
        Log::Error("navigation: a tile could not be added to the navigation mesh");
        continue;
      }
      const dtMeshTile* added = mesh->mesh_->getTileAt(tx, tz, 0);
      mesh->polygonCount_ += added && added->header ? added->header->polyCount : 0;
      // Counts the tiles that were added, not the size of the grid.
      ++mesh->tileCount_;
    }
  }
  if (dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) {
    Log::Error("navigation: the navigation mesh's queries could not be set up");
    return nullptr;
  }
  // Floor triangles alone do not guarantee polygons: erosion removes a floor narrower than twice
  // the agent radius. The mesh is still returned, and its queries find nothing.
  if (mesh->polygonCount_ == 0) Log::Warning("navigation: no walkable area is left; the navigation mesh is empty");
  return mesh;
}

}  // namespace engine
