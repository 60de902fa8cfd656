// Surfaces: the scene's navigation mesh from the geometry its surfaces mark, built when the
// scene loads or on request.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/TestSupport.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/tests/NavTestScenes.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

// Only the shape is taken from the box; its area stays behind, since here the area comes from the
// NavSurface component.
std::shared_ptr<const MeshData> BoxMesh(const glm::vec3& min, const glm::vec3& max) {
  NavGeometry box = BoxGeometry(min, max);
  MeshData::Parts parts;
  parts.name = "box";
  parts.positions = box.vertices;
  parts.triangles = box.triangles;
  return MeshData::Create(std::move(parts));
}

// The fields and the mesh are set after AddComponent returns, so a surface added while a scene
// loads depends on the build coming after the scene function. Tests that call Build themselves
// pass false for buildOnLoad.
NavSurface* AddSurface(GameObject* go, std::shared_ptr<const MeshData> mesh, NavArea area = NavArea::Walkable,
                       bool buildOnLoad = true) {
  auto* surface = go->AddComponent<NavSurface>();
  surface->area = area;
  surface->buildOnLoad = buildOnLoad;
  surface->AddMesh(std::move(mesh));
  return surface;
}

// Adds nothing to the shared fixture, whose TearDown unregisters "Arena", so more than one test
// can register that name.
class NavSurfaceTest : public test::NavSceneTest {};

TEST_F(NavSurfaceTest, ASceneLoadBuildsItsMeshFromItsSurfaces) {
  SceneManager::RegisterScene("Arena", [](Scene) {
    GameObject* floor = GameObject::Create("Floor");
    AddSurface(floor, BoxMesh({-10, -1, -10}, {10, 0, 10}));
    GameObject* wall = GameObject::Create("Wall", floor);  // nested: an obstacle of its own
    // The wall asks for no build itself; the one the floor triggers has to take it in, although it
    // is created after the floor.
    AddSurface(wall, BoxMesh({-1, 0, -5}, {1, 2, 5}), NavArea::NotWalkable, false);
    GameObject* walker = GameObject::Create("Walker");
    walker->transform().SetPosition({-6, 0, 0});
    walker->AddComponent<NavAgent>();
  });
  Scene scene = SceneManager::LoadScene("Arena");
  auto mesh = NavMesh::ForScene(scene);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(NavMesh::Current(), mesh);
  NavPath path;
  // Both points lie at z = 0, so the straight line between them runs into the wall.
  ASSERT_TRUE(mesh->FindPath({-6, 0, 0}, {6, 0, 0}, kAllAreas, path));
  EXPECT_EQ(path.status(), PathStatus::Complete);
  EXPECT_GE(path.corners().size(), 3u);  // around the wall

  auto* walker = GameObject::Find("Walker")->GetComponent<NavAgent>();
  EXPECT_TRUE(walker->isOnMesh());
  ASSERT_TRUE(walker->SetDestination({6, 0, 0}));
  test::RunFrames(250);  // 16.5 units at the default 3.5 a second
  EXPECT_NEAR(walker->transform().position().x, 6, 0.05f);

  // The mesh goes with its scene.
  SceneManager::LoadScene("Bootstrap");
  // Asked with the handle of the scene just left: no mesh may answer for it.
  EXPECT_EQ(NavMesh::ForScene(scene), nullptr);
  EXPECT_EQ(NavMesh::Current(), nullptr);
}

TEST_F(NavSurfaceTest, PlacedUnderAScaledRotatedParentAsAtItsWorldPlacement) {
  // The same floor and wall, once given in world space, once as unit boxes under a parent
  // turned 90 degrees, scaled and mirrored.
  GameObject* world = GameObject::Create("World");
  AddSurface(world, BoxMesh({-10, -1, -10}, {10, 0, 10}), NavArea::Walkable, false);
  auto* worldWall = GameObject::Create("Wall", world);
  AddSurface(worldWall, BoxMesh({-1, 0, -5}, {1, 2, 5}), NavArea::NotWalkable, false);
  ASSERT_TRUE(world->GetComponent<NavSurface>()->Build());
  NavPath expected;
  // Ignoring the agent's radius, the way round the wall's end at z = 5 is about 5.8 + 2 + 7.8 =
  // 15.6 units and round z = -5 about 8.6 + 2 + 6.4 = 17, so one route is the shortest. With both
  // points at z = 0 the two would tie and the corner lists could differ.
  ASSERT_TRUE(NavMesh::Current()->FindPath({-6, 0, 2}, {6, 0, -1}, kAllAreas, expected));
  // Gone before the second build, or its surfaces would be gathered into that mesh too.
  World::DestroyImmediate(world);

  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetEulerAngles({0, 90, 0});
  // One negative scale reverses the triangles' winding, so the floor's top would seem to face down
  // if the build took the winding unchanged.
  parent->transform().SetLocalScale({-2, 1, 4});  // mirrored on x
  GameObject* floor = GameObject::Create("Floor", parent);
  floor->transform().SetLocalScale({10, 1, 5});  // world 20 × 20 after the parent
  AddSurface(floor, BoxMesh({-0.5f, -1, -0.5f}, {0.5f, 0, 0.5f}), NavArea::Walkable, false);
  GameObject* wall = GameObject::Create("Wall", parent);
  // Before the turn the box is 5 × 2 = 10 along x and 0.5 × 4 = 2 along z; the 90 degrees swap the
  // two.
  wall->transform().SetLocalScale({5, 2, 0.5f});  // world x 2, z 10 after the turn
  AddSurface(wall, BoxMesh({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), NavArea::NotWalkable, false);
  ASSERT_TRUE(floor->GetComponent<NavSurface>()->Build());
  NavPath placed;
  ASSERT_TRUE(NavMesh::Current()->FindPath({-6, 0, 2}, {6, 0, -1}, kAllAreas, placed));

  // An assertion, because the loop below indexes both lists by the length of one.
  ASSERT_EQ(placed.corners().size(), expected.corners().size());
  for (size_t i = 0; i < placed.corners().size(); ++i) {
    EXPECT_LE(glm::distance(placed.corners()[i], expected.corners()[i]), 0.2f) << "corner " << i;
  }
}

TEST_F(NavSurfaceTest, BuildsOnlyWhenAskedOrSetToAndARefusalKeepsTheMesh) {
  SceneManager::RegisterScene("Arena", [](Scene) {
    AddSurface(GameObject::Create("Floor"), BoxMesh({-10, -1, -10}, {10, 0, 10}), NavArea::Walkable, false);
  });
  Scene scene = SceneManager::LoadScene("Arena");
  EXPECT_EQ(NavMesh::ForScene(scene), nullptr);
  auto* surface = GameObject::Find("Floor")->GetComponent<NavSurface>();
  ASSERT_TRUE(surface->Build());
  auto mesh = NavMesh::ForScene(scene);
  ASSERT_TRUE(mesh);

  // A disabled surface marks nothing.
  GameObject* far = GameObject::Create("Far");
  // The box begins 90 units from the floor's edge on both axes, so a point found near its middle
  // could only come from this surface.
  auto* farSurface = AddSurface(far, BoxMesh({100, -1, 100}, {110, 0, 110}), NavArea::Walkable, false);
  farSurface->SetEnabled(false);
  // Build is called on the floor's surface but gathers the scene's others as well, so the far one
  // would show up if it counted.
  ASSERT_TRUE(surface->Build());
  EXPECT_FALSE(NavMesh::ForScene(scene)->NearestPoint({105, 0, 105}, 1, kAllAreas));

  // Too large: refused, and the scene keeps the mesh it had.
  mesh = NavMesh::ForScene(scene);
  farSurface->ClearMeshes();
  // The extent runs from -10 to 510, 520 units, which at 0.2 a cell is 2600 each way.
  farSurface->AddMesh(BoxMesh({500, -1, 500}, {510, 0, 510}));  // 2600 × 2600 cells in all
  farSurface->SetEnabled(true);
  test::LogCapture lines;
  EXPECT_FALSE(surface->Build());
  EXPECT_EQ(lines.Count(LogType::Error), 1u);
  // Compared with the mesh fetched after the last successful Build, which may have replaced the
  // first one.
  EXPECT_EQ(NavMesh::ForScene(scene), mesh);
}

TEST_F(NavSurfaceTest, SceneDocumentsSetTheirFields) {
  // The cell and agent values sit beside area in the document but end up in the surface's nested
  // settings. A check means something only where the value differs from the default, as speed 7
  // does from 3.5.
  SceneManager::RegisterSceneDocument("Arena", nlohmann::json::parse(R"({"objects": [
    {"name": "Ground", "components": [{"type": "NavSurface", "fields": {
       "area": 1, "buildOnLoad": false, "cellSize": 0.3, "cellHeight": 0.2, "agentRadius": 1,
       "agentHeight": 3, "agentClimb": 0.5, "maxSlope": 30}}]},
    {"name": "Monster", "components": [{"type": "NavAgent", "fields": {
       "speed": 7, "angularSpeed": 360, "acceleration": 100, "radius": 2, "height": 1.5,
       "stoppingDistance": 0.5, "autoBraking": false, "stopped": true}}]}]})"));
  SceneManager::LoadScene("Arena");
  auto* surface = GameObject::Find("Ground")->GetComponent<NavSurface>();
  EXPECT_EQ(surface->area, NavArea::NotWalkable);
  EXPECT_FALSE(surface->buildOnLoad);
  EXPECT_FLOAT_EQ(surface->settings.cellSize, 0.3f);
  EXPECT_FLOAT_EQ(surface->settings.cellHeight, 0.2f);
  EXPECT_FLOAT_EQ(surface->settings.agentRadius, 1);
  EXPECT_FLOAT_EQ(surface->settings.agentHeight, 3);
  EXPECT_FLOAT_EQ(surface->settings.agentClimb, 0.5f);
  EXPECT_FLOAT_EQ(surface->settings.maxSlope, 30);
  auto* agent = GameObject::Find("Monster")->GetComponent<NavAgent>();
  EXPECT_FLOAT_EQ(agent->speed, 7);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 360);
  EXPECT_FLOAT_EQ(agent->acceleration, 100);
  EXPECT_FLOAT_EQ(agent->radius, 2);
  EXPECT_FLOAT_EQ(agent->height, 1.5f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_TRUE(agent->stopped);
}

}  // namespace
}  // namespace engine
