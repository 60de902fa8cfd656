// The navigation mesh built by Recast and queried through Detour: paths, their status,
// nearest points, rays, and what a build refuses.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/TestSupport.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/tests/NavTestScenes.h"

namespace engine {
namespace {

// True when the mesh has a point within 0.01 of `p` in three dimensions, so a point hovering over
// the floor does not pass.
bool OnMesh(const NavMesh& mesh, const glm::vec3& p) {
  NavHit hit;
  return mesh.NearestPoint(p, 0.01f, kAllAreas, &hit) && hit.distance <= 0.01f;
}

// These tests query the mesh that Build returns directly; none of them installs it in a scene, so
// resetting the engine is all the setup there is.
class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  test::LogCapture log;
};

// One query and whether its path should bend; the flag selects which set of checks runs.
struct PathCase {
  glm::vec3 from, to;
  bool aroundWall;  // the straight line crosses the wall
};

TEST_F(NavMeshTest, PathsGoAroundTheWallOverCornersOnTheMesh) {
  auto mesh = NavMesh::Build({}, test::FloorWithWall());
  ASSERT_TRUE(mesh);
  ASSERT_FALSE(mesh->empty());
  EXPECT_EQ(mesh->tileCount(), 1);

  const PathCase cases[] = {
      {{-6, 0, 0}, {6, 0, 0}, true},
      {{-6, 0, 3}, {6, 0, -3}, true},
      {{3, 0, 4}, {-3, 0, -4}, true},
      {{-6, 0, -8}, {6, 0, -8}, false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.z << " to " << c.to.x << "," << c.to.z);
    NavPath path;
    ASSERT_TRUE(mesh->FindPath(c.from, c.to, kAllAreas, path));
    EXPECT_EQ(path.status(), PathStatus::Complete);
    ASSERT_GE(path.corners().size(), 2u);
    // Compared on the ground plane, because the mesh height may differ a little from the requested
    // y.
    EXPECT_LT(std::hypot(path.corners().back().x - c.to.x, path.corners().back().z - c.to.z), 0.1f);
    for (const glm::vec3& corner : path.corners()) {
      EXPECT_TRUE(OnMesh(*mesh, corner)) << corner.x << "," << corner.y << "," << corner.z;
    }
    const float straight = glm::distance(c.from, c.to);
    if (c.aroundWall) {
      EXPECT_GE(path.corners().size(), 3u);
      // A detour has to be clearly longer than the straight line, not merely longer by rounding.
      EXPECT_GT(path.Length(), straight + 0.5f);
      // Some corner passes the wall's end (|z| beyond 5) on the way.
      bool pastEnd = false;
      // The wall reaches to 5 on either side of the middle, so going round it needs a corner
      // beyond that. Either end will do, hence the absolute value.
      for (const glm::vec3& corner : path.corners()) pastEnd = pastEnd || std::abs(corner.z) > 5.0f;
      EXPECT_TRUE(pastEnd);
    } else {
      // Only the start and the end remain when nothing is in the way.
      EXPECT_EQ(path.corners().size(), 2u);
      EXPECT_NEAR(path.Length(), straight, 0.05f);
    }
  }
}

TEST_F(NavMeshTest, PartialToAnIslandInvalidOffTheMesh) {
  std::vector<NavGeometry> geometry = test::OpenFloor();
  geometry.push_back(BoxGeometry({14, -1, -2}, {18, 0, 2}));  // an island beyond a gap
  auto mesh = NavMesh::Build({}, geometry);
  ASSERT_TRUE(mesh);

  // A path that was never filled reads as Invalid and empty, the same as after a failed search.
  NavPath fresh;
  EXPECT_EQ(fresh.status(), PathStatus::Invalid);
  EXPECT_TRUE(fresh.corners().empty());

  NavPath path;
  // A partial path still counts as found: the call returns true, and the status tells that the
  // goal was not reached.
  ASSERT_TRUE(mesh->FindPath({0, 0, -8}, {16, 0, 0}, kAllAreas, path));
  EXPECT_EQ(path.status(), PathStatus::Partial);
  const glm::vec3 end = path.corners().back();
  EXPECT_LT(end.x, 10.0f);  // the closest reachable point, on the main floor
  EXPECT_GT(end.x, 8.5f);
  EXPECT_NEAR(end.z, 0.0f, 0.3f);
  EXPECT_TRUE(OnMesh(*mesh, end));

  struct Invalid {
    glm::vec3 from, to;
  };
  const Invalid invalid[] = {
      {{0, 0, 0}, {30, 0, 0}},   // the end is farther than the search extent from any polygon
      {{0, 0, 30}, {0, 0, 0}},   // the start is
      {{0, 10, 0}, {5, 0, 5}},   // above the vertical extent
  };
  for (const Invalid& c : invalid) {
    // The first pass reuses a path that still holds the partial result, so this also shows that a
    // failed search clears what was there.
    EXPECT_FALSE(mesh->FindPath(c.from, c.to, kAllAreas, path));
    EXPECT_EQ(path.status(), PathStatus::Invalid);
    EXPECT_TRUE(path.corners().empty());
  }
  // A point on the floor's edge region but off the mesh, within the extent: the path ends at
  // the mesh's edge, short of it.
  ASSERT_TRUE(mesh->FindPath({0, 0, 0}, {0, 0, 10.5f}, kAllAreas, path));
  EXPECT_EQ(path.status(), PathStatus::Partial);
}

TEST_F(NavMeshTest, NearestPointWithinADistance) {
  auto mesh = NavMesh::Build({}, test::OpenFloor());
  ASSERT_TRUE(mesh);
  NavHit edge;
  // The query starts 5 units outside the floor with a reach of 10, so the hit is the mesh's edge.
  ASSERT_TRUE(mesh->NearestPoint({15, 0, 0}, 10, kAllAreas, &edge));
  // The floor is shrunk by the agent radius (0.5, three cells of 0.2) and the ledge cell.
  EXPECT_GT(edge.position.x, 9.0f);
  // Three cells and the ledge cell are 4 × 0.2 = 0.8, which puts the edge near 10 - 0.8 = 9.2.
  EXPECT_LT(edge.position.x, 9.6f);
  EXPECT_NEAR(edge.position.y, 0.0f, 0.15f);

  NavHit hit;
  // Offsets are taken from the edge just measured, not from a fixed number: 0.1 outside lies
  // within the reach of 0.2, while 0.3 below does not.
  EXPECT_TRUE(mesh->NearestPoint({edge.position.x + 0.1f, 0, 0}, 0.2f, kAllAreas, &hit));
  EXPECT_NEAR(hit.position.x, edge.position.x, 0.01f);
  EXPECT_NEAR(hit.distance, 0.1f, 0.05f);
  EXPECT_FALSE(mesh->NearestPoint({edge.position.x + 0.3f, 0, 0}, 0.2f, kAllAreas, &hit));
  // Inside: the point itself, at the floor's height.
  ASSERT_TRUE(mesh->NearestPoint({2, 0.5f, 3}, 1, kAllAreas, &hit));
  EXPECT_NEAR(hit.position.x, 2, 1e-4);
  EXPECT_NEAR(hit.position.z, 3, 1e-4);
  // No polygon of a masked-out area counts.
  EXPECT_FALSE(mesh->NearestPoint({2, 0, 3}, 1, 1 << 3));
}

TEST_F(NavMeshTest, RayStopsAtTheFirstWall) {
  auto mesh = NavMesh::Build({}, test::FloorWithWall());
  ASSERT_TRUE(mesh);
  NavHit hit;
  EXPECT_TRUE(mesh->Raycast({-6, 0, 0}, {6, 0, 0}, kAllAreas, hit));
  EXPECT_GT(hit.position.x, -2.0f);
  // The wall's face is at -1; the ray ends before it by the agent's clearance.
  EXPECT_LT(hit.position.x, -1.0f);
  EXPECT_NEAR(hit.position.z, 0.0f, 1e-3);
  // The normal points back towards the start, against the ray along +x.
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3);
  // The start is at x = -6, so the distance travelled is the hit's x plus 6.
  EXPECT_NEAR(hit.distance, hit.position.x + 6, 1e-3);

  // False means the ray got through, and the hit then holds the end point.
  EXPECT_FALSE(mesh->Raycast({-6, 0, -8}, {6, 0, -8}, kAllAreas, hit));
  EXPECT_NEAR(hit.position.x, 6, 1e-3);
  // A start off the mesh counts as blocked at once, with distance 0, not as a free way.
  EXPECT_TRUE(mesh->Raycast({0, 0, 40}, {6, 0, 40}, kAllAreas, hit));  // no polygon under the start
  EXPECT_EQ(hit.distance, 0);
}

TEST_F(NavMeshTest, RoundShapesBlockWhereTheyStand) {
  struct Case {
    const char* what;
    NavGeometry shape;
    glm::vec3 from, to;
    float around;  // some corner passes this far from the middle, across the way
  };
  // Lifted by 1, a log of radius 0.8 spans y from 0.2 to 1.8. The gap beneath is too low to walk
  // through.
  const glm::mat4 raised = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0));
  // The arguments are centre, radius, height and axis, with 0, 1, 2 for x, y, z. A log of height
  // 12 reaches 6 to each side of the middle, and the ball is a capsule of height 0.
  Case cases[] = {
      {"a pillar", CapsuleGeometry({0, 0.5f, 0}, 1, 3, 1, NavArea::NotWalkable), {-5, 0, 0}, {5, 0, 0}, 1.0f},
      {"a log along x", CapsuleGeometry({}, 0.8f, 12, 0, NavArea::NotWalkable, raised), {0, 0, -5}, {0, 0, 5}, 6.0f},
      {"a log along z", CapsuleGeometry({}, 0.8f, 12, 2, NavArea::NotWalkable, raised), {-5, 0, 0}, {5, 0, 0}, 6.0f},
      {"a ball", CapsuleGeometry({0, 1.2f, 0}, 1.5f, 0, 1, NavArea::NotWalkable), {-5, 0, 0}, {5, 0, 0}, 1.5f},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh floor for each case keeps the shapes from piling up.
    std::vector<NavGeometry> geometry = test::OpenFloor();
    geometry.push_back(c.shape);
    auto mesh = NavMesh::Build({}, geometry);
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_TRUE(mesh->FindPath(c.from, c.to, kAllAreas, path));
    EXPECT_EQ(path.status(), PathStatus::Complete);
    float widest = 0;
    for (const glm::vec3& corner : path.corners()) {
      // The sideways distance is measured across the way: in x when the path runs along z (its
      // start has x = 0), otherwise in z.
      widest = std::max(widest, c.from.x == 0 ? std::abs(corner.x) : std::abs(corner.z));
    }
    EXPECT_GT(widest, c.around);
  }
}

TEST_F(NavMeshTest, LargeBoundsAreTiled) {
  auto mesh = NavMesh::Build({}, test::OpenFloor(30));  // 300 cells across: 3 × 3 tiles
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->tileCount(), 9);
  NavPath path;
  ASSERT_TRUE(mesh->FindPath({-28, 0, -28}, {28, 0, 27}, kAllAreas, path));
  EXPECT_EQ(path.status(), PathStatus::Complete);
  // The length must match the straight line of about 78.5 across the tiles. Tiles not joined at
  // their borders would break the path or bend it.
  EXPECT_NEAR(path.Length(), glm::distance(glm::vec3(-28, 0, -28), glm::vec3(28, 0, 27)), 0.1f);
}

TEST_F(NavMeshTest, WithoutFloorTheMeshIsEmpty) {
  struct Case {
    const char* what;
    std::vector<NavGeometry> geometry;
  };
  NavGeometry steep;  // one vertical triangle
  steep.vertices = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};
  steep.triangles = {0, 1, 2};
  NavGeometry downward;  // a floor-sized triangle facing down
  // The edges (10, 0, 0) and (5, 0, 10) have a cross product along -y, so the triangle faces down
  // and is no floor despite being level.
  downward.vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
  downward.triangles = {0, 1, 2};
  Case cases[] = {
      {"nothing", {}},
      {"an obstacle only", {BoxGeometry({-5, -1, -5}, {5, 0, 5}, NavArea::NotWalkable)}},
      {"steep", {steep}},
      {"facing down", {downward}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture lines;
    auto mesh = NavMesh::Build({}, c.geometry);
    // No floor still gives a mesh object, empty and with one warning; null is kept for refused
    // builds.
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->empty());
    EXPECT_EQ(lines.Count(LogType::Warning), 1u);
    NavPath path;
    EXPECT_FALSE(mesh->FindPath({0, 0, 0}, {1, 0, 1}, kAllAreas, path));
    EXPECT_EQ(path.status(), PathStatus::Invalid);
    EXPECT_FALSE(mesh->NearestPoint({0, 0, 0}, 5, kAllAreas));
    NavHit hit;
    // The ray reports blocked, as it does for any start with no polygon under it.
    EXPECT_TRUE(mesh->Raycast({0, 0, 0}, {1, 0, 0}, kAllAreas, hit));
  }
}

TEST_F(NavMeshTest, RefusesWhatItCannotBuild) {
  struct Case {
    const char* what;
    NavBuildSettings settings;
    std::vector<NavGeometry> geometry;
  };
  // Each bad setting changes a single field from the defaults, so the refusal can come from that
  // field only.
  NavBuildSettings noCell;
  noCell.cellSize = 0;
  NavBuildSettings nanSlope;
  nanSlope.maxSlope = NAN;
  Case cases[] = {
      // 401 × 401 units at 0.2: 2005 × 2005 cells, just over 4 million.
      {"bounds too large", {}, test::OpenFloor(200.5f)},
      {"a zero cell size", noCell, test::OpenFloor()},
      {"a slope that is not a number", nanSlope, test::OpenFloor()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture lines;
    // A refusal returns null and logs exactly one error, whatever the cause.
    EXPECT_EQ(NavMesh::Build(c.settings, c.geometry), nullptr);
    EXPECT_EQ(lines.Count(LogType::Error), 1u);
  }

  // A source that does not hold together is left out, the rest is built.
  NavGeometry broken;
  broken.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 5 points past the two vertices, so the source cannot be read as triangles.
  broken.triangles = {0, 1, 5};
  NavGeometry notFinite = BoxGeometry({-1, 0, -1}, {1, 1, 1});
  // One vertex that is not finite is enough to leave out the whole box.
  notFinite.vertices[3].y = INFINITY;
  std::vector<NavGeometry> geometry = test::OpenFloor();
  geometry.push_back(broken);
  geometry.push_back(notFinite);
  test::LogCapture lines;
  auto mesh = NavMesh::Build({}, geometry);
  ASSERT_TRUE(mesh);
  EXPECT_FALSE(mesh->empty());
  // One error for each source left out, while the floor beside them still builds.
  EXPECT_EQ(lines.Count(LogType::Error), 2u);
}

TEST_F(NavMeshTest, PointsThatAreNotFiniteAreRefused) {
  auto mesh = NavMesh::Build({}, test::OpenFloor());
  ASSERT_TRUE(mesh);
  NavPath path;
  ASSERT_TRUE(mesh->FindPath({0, 0, 0}, {5, 0, 5}, kAllAreas, path));
  // A copy, because `path` is passed again to the refused calls and must be compared with what it
  // held before.
  const auto corners = path.corners();
  test::LogCapture lines;
  EXPECT_FALSE(mesh->FindPath({NAN, 0, 0}, {5, 0, 5}, kAllAreas, path));
  EXPECT_FALSE(mesh->FindPath({0, 0, 0}, {5, INFINITY, 5}, kAllAreas, path));
  // Non-finite points leave the old result alone, whereas a finite point off the mesh clears it to
  // Invalid.
  EXPECT_EQ(path.status(), PathStatus::Complete);  // unchanged
  EXPECT_EQ(path.corners(), corners);
  // The 7s are a marker no query here would produce, so any write to the hit by a refused call
  // shows up.
  NavHit hit{{7, 7, 7}};
  EXPECT_FALSE(mesh->NearestPoint({0, NAN, 0}, 1, kAllAreas, &hit));
  // The search distance is checked as well as the point.
  EXPECT_FALSE(mesh->NearestPoint({0, 0, 0}, NAN, kAllAreas, &hit));
  EXPECT_FALSE(mesh->Raycast({0, 0, 0}, {NAN, 0, 0}, kAllAreas, hit));
  EXPECT_EQ(hit.position, glm::vec3(7, 7, 7));
  // One error per refused call: two paths, two nearest points and one ray.
  EXPECT_EQ(lines.Count(LogType::Error), 5u);
}

TEST_F(NavMeshTest, SameGeometrySamePaths) {
  auto a = NavMesh::Build({}, test::FloorWithWall());
  auto b = NavMesh::Build({}, test::FloorWithWall());
  NavPath pa, pb;
  ASSERT_TRUE(a->FindPath({-6, 0, 2}, {7, 0, -1}, kAllAreas, pa));
  ASSERT_TRUE(b->FindPath({-6, 0, 2}, {7, 0, -1}, kAllAreas, pb));
  // Two separate builds must give the same corners exactly, with no tolerance; otherwise repeated
  // runs could drift apart.
  EXPECT_EQ(pa.corners(), pb.corners());
}

}  // namespace
}  // namespace engine
