// Colliders of the physics world as the walkable geometry of surfaces.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

#include "engine/core/TestSupport.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/tests/NavTestScenes.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

BoxCollider* AddBox(GameObject* go, const glm::vec3& center, const glm::vec3& size) {
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter(center);
  box->SetSize(size);
  return box;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. Without a mesh the path
// comes back as constructed, with status Invalid.
NavPath PathOf(const glm::vec3& from, const glm::vec3& to) {
  NavPath path;
  auto mesh = NavMesh::Current();
  EXPECT_TRUE(mesh);
  if (mesh) mesh->FindPath(from, to, kAllAreas, path);
  return path;
}

class NavColliderTest : public test::NavSceneTest {};

TEST_F(NavColliderTest, UnderAScaledRotatedParentAsBuiltAtWorldPlacement) {
  // The 20 × 20 floor with its 2 × 10 wall as box colliders at world placement...
  GameObject* world = GameObject::Create("World");
  auto* surface = world->AddComponent<NavSurface>();
  AddBox(world, {0, -0.5f, 0}, {20, 1, 20});
  GameObject* wall = GameObject::Create("Wall", world);
  // Its own surface takes the wall out of the parent's geometry, so it is marked not walkable
  // instead of being read as floor.
  wall->AddComponent<NavSurface>()->area = NavArea::NotWalkable;
  AddBox(wall, {0, 1, 0}, {2, 2, 10});
  // Building from the outer surface gathers the wall's surface too; only the settings are the
  // outer one's.
  ASSERT_TRUE(surface->Build());
  const glm::vec3 from(-6, 0, 2), to(6, 0, -1);
  const NavPath expected = PathOf(from, to);
  ASSERT_EQ(expected.status(), PathStatus::Complete);
  ASSERT_GE(expected.corners().size(), 3u);
  // Removed at once, or its surfaces would join the second build.
  World::DestroyImmediate(world);

  // ...and the same under a parent turned 90 degrees about y and scaled (mirrored on x),
  // the boxes given in the parent's units.
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({-2, 0.5f, 4});
  surface = parent->AddComponent<NavSurface>();
  GameObject* floor = GameObject::Create("Floor", parent);
  // In the world: depth 5 × 4 = 20 across x, width 10 × 2 = 20 along z, thickness 2 × 0.5 = 1,
  // centre at -1 × 0.5 = -0.5, the same as the first floor.
  AddBox(floor, {0, -1, 0}, {10, 2, 5});
  wall = GameObject::Create("Wall", parent);
  wall->AddComponent<NavSurface>()->area = NavArea::NotWalkable;
  AddBox(wall, {0, 2, 0}, {5, 4, 0.5f});  // world: 2 across x, 10 along z, 2 high
  ASSERT_TRUE(surface->Build());
  const NavPath placed = PathOf(from, to);
  EXPECT_EQ(placed.status(), PathStatus::Complete);
  ASSERT_EQ(placed.corners().size(), expected.corners().size());
  for (size_t i = 0; i < placed.corners().size(); ++i) {
    // The tolerance allows small differences, since rotated corners carry rounding that can shift
    // a cell.
    EXPECT_LE(glm::distance(placed.corners()[i], expected.corners()[i]), 0.2f) << "corner " << i;
  }
}

// Places one object at a time across a straight way and judges from the path's shape whether the
// surface read it.
TEST_F(NavColliderTest, WhatASurfaceReadsOfItsColliders) {
  GameObject* ground = GameObject::Create("Ground");
  auto* surface = ground->AddComponent<NavSurface>();
  AddBox(ground, {0, -0.5f, 0}, {20, 1, 20});
  // In the way of the straight line from (-6, 0, 0) to (6, 0, 0), each of these would block.
  struct Blocker {
    const char* what;
    bool blocks;
    std::function<void(GameObject*)> make;
  };
  const Blocker blockers[] = {
      {"a box", true, [](GameObject* go) { AddBox(go, {0, 1, 0}, {1, 2, 6}); }},
      {"a trigger", false, [](GameObject* go) { AddBox(go, {0, 1, 0}, {1, 2, 6})->isTrigger = true; }},
      {"a disabled box", false, [](GameObject* go) { AddBox(go, {0, 1, 0}, {1, 2, 6})->SetEnabled(false); }},
      {"an inactive object", false,
       [](GameObject* go) {
         AddBox(go, {0, 1, 0}, {1, 2, 6});
         go->SetActive(false);
       }},
      {"a capsule", true,
       [](GameObject* go) {
         auto* c = go->AddComponent<CapsuleCollider>();
         c->SetRadius(0.5f);
         c->SetHeight(3);  // along y: a pillar 1 wide (its scale below makes it 2 wide)
         // The scale reaches the cross radius, 0.5 × 2 = 1, while the height along y stays 3.
         go->transform().SetLocalScale({2, 1, 2});
       }},
      {"a sphere", true,
       [](GameObject* go) {
         auto* s = go->AddComponent<SphereCollider>();
         s->SetRadius(1);
         // With radius 1 the ball spans y from -0.5 to 1.5, so it is sunk into the floor and
         // leaves no way beneath.
         s->SetCenter({0, 0.5f, 0});
       }},
      {"a mesh", true,
       [](GameObject* go) {
         // A standing quad across the way, its two sides both blocking.
         auto* m = go->AddComponent<MeshCollider>();
         // The last two triangles repeat the first two with reversed winding, which gives the quad
         // its second side.
         m->SetGeometry({{0, 0, -3}, {0, 2, -3}, {0, 2, 3}, {0, 0, 3}}, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
       }},
  };
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.what);
    // A child of the ground without a surface of its own, so it is read with the ground's walkable
    // area. Any bend in the path comes from its shape, not from its marking.
    GameObject* go = GameObject::Create("Blocker", ground);
    b.make(go);
    ASSERT_TRUE(surface->Build());
    const NavPath path = PathOf({-6, 0, 0}, {6, 0, 0});
    EXPECT_EQ(path.status(), PathStatus::Complete);
    // A clear way has two corners, the start and the end; more than two means the path had to
    // turn.
    EXPECT_EQ(path.corners().size() > 2, b.blocks) << path.corners().size() << " corners";
    // Removed before the next case, so that each build sees one blocker.
    World::DestroyImmediate(go);
  }
}

TEST_F(NavColliderTest, MeshFloorsWithinTheSlopeLimit) {
  struct Case {
    float degrees;
    bool walkable;
  };
  for (const Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    // Clears the previous ramp, which would otherwise be part of the next build.
    test::ResetEngine();
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->transform().SetEulerAngles({0, 0, c.degrees});  // tilted about z: rising along -x
    auto* surface = ramp->AddComponent<NavSurface>();
    auto* mesh = ramp->AddComponent<MeshCollider>();
    // Wound to face up: the edges (0, 0, 8) and (8, 0, 8) have a cross product along +y. The tilt
    // alone then decides whether it is a floor.
    mesh->SetGeometry({{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}}, {0, 1, 2, 0, 2, 3});
    // The build succeeds for the steep ramp as well; an empty mesh is a result, not a refusal.
    ASSERT_TRUE(surface->Build());
    EXPECT_EQ(!NavMesh::Current()->empty(), c.walkable);
  }
}

TEST_F(NavColliderTest, ASceneDocumentWithCollidersBuildsAndWalks) {
  // The wall turns buildOnLoad off, yet its geometry still counts, because the stage's surface
  // starts a build over all enabled surfaces.
  SceneManager::RegisterSceneDocument("Arena", nlohmann::json::parse(R"({"objects": [
    {"name": "Stage", "components": [
       {"type": "NavSurface"},
       {"type": "BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [20, 1, 20]}}],
     "children": [
       {"name": "Wall", "position": [0, 1, 0], "components": [
          {"type": "NavSurface", "fields": {"area": 1, "buildOnLoad": false}},
          {"type": "BoxCollider", "fields": {"size": [2, 2, 10]}}]}]},
    {"name": "Monster", "position": [-6, 0, 0], "components": [
       {"type": "NavAgent", "fields": {"speed": 5, "acceleration": 100, "angularSpeed": 360}}]}]})"));
  // Loading is what builds the mesh here; nothing in the test calls Build.
  SceneManager::LoadScene("Arena");
  auto* monster = GameObject::Find("Monster")->GetComponent<NavAgent>();
  ASSERT_TRUE(monster->isOnMesh());
  ASSERT_TRUE(monster->SetDestination({6, 0, 0}));
  EXPECT_EQ(monster->pathStatus(), PathStatus::Complete);
  // The straight way is 12. Even a path touching the wall's corners takes about 7.07 + 2 + 7.07 =
  // 16.1, so 14 separates the two clearly.
  EXPECT_GT(monster->remainingDistance(), 14.0f);  // around the wall
  test::RunFrames(120);
  EXPECT_NEAR(monster->transform().position().x, 6, 0.05f);
  EXPECT_NEAR(monster->transform().position().z, 0, 0.05f);
}

}  // namespace
}  // namespace engine
