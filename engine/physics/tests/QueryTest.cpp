// Queries: rays, lines, sphere casts and overlaps, against hand-computed values, with layer
// masks and the trigger policy, on placements as they are now.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Prefab.h"
#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

TEST_F(PhysicsTest, ARayOnARotatedScaledBoxMeetsItExactly) {
  // A cube of edge 2 (a unit box on an object scaled 2) under a moved parent, turned 45 degrees
  // about y: the ray along +x at z = 0.2 enters the face whose normal is (-1, 0, 1) / sqrt 2.
  GameObject* parent = Object("Parent", {0, 0, 0});
  BoxCollider* box = Box("Box", {0, 0, 0}, glm::vec3(1), parent);
  parent->transform().SetPosition({10, 0, 0});
  box->transform().SetLocalScale(glm::vec3(2));
  box->transform().SetLocalEulerAngles({0, 45, 0});
  const float s = std::sqrt(0.5f);
  const float faceX = 10 + (0.2f * s - 1) / s;  // where -s x' + s z = 1 with z = 0.2

  auto hit = Physics::Raycast({5, 0.3f, 0.2f}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_EQ(hit->gameObject(), box->gameObject());
  ExpectNear(hit->point, {faceX, 0.3f, 0.2f});
  ExpectNear(hit->normal, {-s, 0, s});
  EXPECT_NEAR(hit->distance, faceX - 5, 1e-4f);

  // An axis-aligned box met from above, a direction that is not unit.
  BoxCollider* floor = Box("Floor", {0, -1, 30}, {4, 2, 4});
  auto down = Physics::Raycast({0.5f, 5, 30.5f}, {0, -3, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider, floor);
  ExpectNear(down->point, {0.5f, 0, 30.5f});
  ExpectNear(down->normal, {0, 1, 0});
  EXPECT_NEAR(down->distance, 5, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 30.5f}, {0, -1, 0}, 4.9f));  // too short
}

TEST_F(PhysicsTest, RaysPassByTheColliderTheyStartInAndListHitsNearestFirst) {
  auto* near = Box("Near", {0, 0, 0});
  auto* sphere = Sphere("Sphere", {3, 0, 0}, 0.5f);
  auto* capsule = Capsule("Capsule", {6, 0, 0}, 0.5f, 3.0f);
  capsule->SetDirection(2);  // lying along z: the ray meets its side
  auto* far = Box("Far", {9, 0, 0});

  auto all = Physics::RaycastAll({-5, 0.1f, 0}, {1, 0, 0});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, sphere);
  EXPECT_EQ(all[2].collider, capsule);
  EXPECT_EQ(all[3].collider, far);
  EXPECT_NEAR(all[1].distance, 8 - std::sqrt(0.25f - 0.01f), 1e-4f);
  ExpectNear(all[1].normal, {-std::sqrt(0.24f) / 0.5f, 0.2f, 0});
  EXPECT_NEAR(all[2].distance, 11 - std::sqrt(0.25f - 0.01f), 1e-4f);
  EXPECT_NEAR(all[3].distance, 13.5f, 1e-4f);

  // From inside each collider in turn: that one is passed by.
  struct Case {
    glm::vec3 origin;
    Collider* first;
  };
  for (const Case& c : std::vector<Case>{{{0, 0.1f, 0}, sphere}, {{3, 0.1f, 0}, capsule}, {{6, 0.1f, 0.4f}, far}}) {
    auto hit = Physics::Raycast(c.origin, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c.first) << c.origin.x;
  }
  EXPECT_FALSE(Physics::Raycast({9, 0, 0}, {1, 0, 0}));

  // The capsule's rounded end, met along its axis.
  auto end = Physics::Raycast({6, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(end);
  EXPECT_EQ(end->collider, capsule);
  EXPECT_NEAR(end->distance, 3.5f, 1e-4f);
  ExpectNear(end->normal, {0, 0, -1});
}

TEST_F(PhysicsTest, MasksAndTheTriggerPolicyChooseWhatQueriesSee) {
  Layers::SetName(14, "Wall");
  Layers::SetName(13, "Enemy");
  auto* wall = Box("Wall", {0, 1, 5}, {10, 2, 1});
  wall->gameObject()->layer = 14;
  auto* zone = Box("Zone", {0, 1, 2}, {10, 2, 1});
  zone->isTrigger = true;
  zone->gameObject()->layer = 13;

  // The sight line at height 1 from a monster to the captain behind the wall.
  glm::vec3 eye(0, 1, 0), captain(0, 1, 10);
  auto blocked = Physics::Linecast(eye, captain, Layers::GetMask({"Wall"}));
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->collider, wall);
  EXPECT_FALSE(Physics::Linecast(eye, captain, Layers::GetMask({"Default", "Prop"})));
  EXPECT_FALSE(Physics::Linecast(eye, {0, 1, 4}, Layers::GetMask({"Wall"})));  // ends short of it
  EXPECT_FALSE(Physics::Linecast(eye, eye));

  // A mask that leaves out the only collider in the way.
  EXPECT_FALSE(Physics::Raycast({0, 1, 3}, {0, 0, 1}, Physics::kInfinity, Layers::GetMask({"Enemy"})));

  // Triggers: hit by default, passed by when the query or the world says so.
  EXPECT_EQ(Physics::Raycast(eye, {0, 0, 1})->collider, zone);
  EXPECT_EQ(Physics::Raycast(eye, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers, QueryTriggers::Ignore)->collider,
            wall);
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::Raycast(eye, {0, 0, 1})->collider, wall);
  EXPECT_EQ(Physics::Raycast(eye, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers, QueryTriggers::Hit)->collider,
            zone);
  EXPECT_EQ(Physics::OverlapSphere({0, 1, 2}, 0.5f), std::vector<Collider*>{});
  Physics::ResetSettings();
  EXPECT_TRUE(Physics::queriesHitTriggers());
  EXPECT_EQ(Physics::OverlapSphere({0, 1, 2}, 0.5f), std::vector<Collider*>{zone});
}

TEST_F(PhysicsTest, ASphereCastReportsTheFirstColliderItTouches) {
  auto* box = Box("Box", {3, 0, 0});
  // Beside the ray's line, but within the moving sphere's reach.
  auto* pebble = Sphere("Pebble", {2, 0, 0.7f}, 0.3f);
  auto* behind = Box("Behind", {-3, 0, 0});  // where the cast starts inside: passed by
  (void)behind;

  EXPECT_EQ(Physics::Raycast({-3, 0, 0}, {1, 0, 0})->collider, box);
  auto hit = Physics::SphereCast({-3, 0, 0}, 0.5f, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, pebble);
  // The centres are 0.8 apart when the sphere's centre is at x = 2 - sqrt(0.64 - 0.49).
  EXPECT_NEAR(hit->distance, 5 - std::sqrt(0.15f), 2e-3f);
  ExpectNear(hit->normal, glm::normalize(glm::vec3(-std::sqrt(0.15f), 0, -0.7f)), 2e-3f);

  pebble->gameObject()->SetActive(false);
  hit = Physics::SphereCast({-3, 0, 0}, 0.5f, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->distance, 5, 2e-3f);
  EXPECT_FALSE(Physics::SphereCast({-3, 0, 0}, 0.5f, {1, 0, 0}, 4.9f));
}

TEST_F(PhysicsTest, OverlapSphereFindsExactlyTheShapesItIntersects) {
  // A query sphere of radius 1 at the origin; each shape just inside or just outside.
  struct Case {
    const char* name;
    std::function<Collider*()> make;
    bool inside;
  };
  const float in = 0.01f;
  const std::vector<Case> cases = {
      {"sphere in", [&] { return Sphere("S", {1.5f - in, 0, 0}, 0.5f); }, true},
      {"sphere out", [&] { return Sphere("S", {1.5f + in, 0, 0}, 0.5f); }, false},
      {"box face in", [&] { return Box("B", {0, -1.5f + in, 0}); }, true},
      {"box face out", [&] { return Box("B", {0, -1.5f - in, 0}); }, false},
      {"box corner in", [&] { return Box("B", {1.2f, 1.2f, 0}); }, true},    // nearest point 0.99 away
      {"box corner out", [&] { return Box("B", {1.22f, 1.22f, 0}); }, false},  // 1.018 away
      {"box enclosing", [&] { return Box("B", {0, 0, 0}, glm::vec3(5)); }, true},
      {"capsule side in", [&] { return Capsule("C", {0, 0, 1.5f - in}, 0.5f, 4.0f); }, true},
      {"capsule side out", [&] { return Capsule("C", {0, 0, 1.5f + in}, 0.5f, 4.0f); }, false},
      {"capsule end in", [&] { return Capsule("C", {0, 2.5f - in, 0}, 0.5f, 3.0f); }, true},
      {"capsule end out", [&] { return Capsule("C", {0, 2.5f + in, 0}, 0.5f, 3.0f); }, false},
  };
  for (const Case& c : cases) {
    Collider* made = c.make();
    auto found = Physics::OverlapSphere({0, 0, 0}, 1.0f);
    EXPECT_EQ(found, c.inside ? std::vector<Collider*>{made} : std::vector<Collider*>{}) << c.name;
    World::DestroyImmediate(made->gameObject());
  }

  // Several at once, in the order of their ids, masked by layer.
  auto* a = Sphere("A", {0.5f, 0, 0});
  auto* b = Box("B", {-0.5f, 0, 0});
  b->gameObject()->layer = 3;
  Sphere("Away", {5, 0, 0});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f), (std::vector<Collider*>{a, b}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 3), std::vector<Collider*>{b});
}

TEST_F(PhysicsTest, OverlapBoxFollowsItsRotation) {
  auto* post = Sphere("Post", {1.3f, 0, 1.3f}, 0.2f);
  // A cube of half extent 1: at the origin its corner (1, 1) stays 0.42 from the post's centre;
  // moved by (0.3, 0.3) its corner is on it; turned 45 degrees there, a face looks at the post
  // from 1.41 - 1 - 0.2 away.
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, glm::vec3(1)).empty());
  EXPECT_EQ(Physics::OverlapBox({0.3f, 0, 0.3f}, glm::vec3(1)), std::vector<Collider*>{post});
  glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  EXPECT_TRUE(Physics::OverlapBox({0.3f, 0, 0.3f}, glm::vec3(1), turned).empty());
}

TEST_F(PhysicsTest, QueriesSeePlacementsAndSizesAsTheyAreNow) {
  auto* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.5f), std::vector<Collider*>{});
  ball->transform().SetPosition({1.5f, 0, 0});  // moved, no step in between
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.5f), std::vector<Collider*>{ball});
  ball->SetRadius(3);  // a blast range
  EXPECT_NEAR(Physics::Raycast({10, 0, 0}, {-1, 0, 0})->distance, 5.5f, 1e-4f);
  ball->gameObject()->transform().SetLocalScale({1, 2, 1});  // the radius by the largest axis
  EXPECT_NEAR(Physics::Raycast({10, 0, 0}, {-1, 0, 0})->distance, 2.5f, 1e-4f);

  auto* capsule = Capsule("Capsule", {0, 0, 20}, 0.5f, 2.0f);
  capsule->transform().SetLocalScale({3, 1, 1});  // the larger cross axis sets the radius
  EXPECT_NEAR(Physics::Raycast({0, 0, 25}, {0, 0, -1})->distance, 3.5f, 1e-4f);
  capsule->SetRadius(0.8f);  // a charge widens it
  EXPECT_NEAR(Physics::Raycast({0, 0, 25}, {0, 0, -1})->distance, 2.6f, 1e-4f);

  ball->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}));
}

TEST_F(PhysicsTest, MeshCollidersOfVerticesOrOfAMesh) {
  // A cube of edge 2 whose triangles face outward.
  MeshData::Parts cube;
  cube.positions = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  cube.triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
  auto data = MeshData::Create(cube);

  auto* shell = Object("Shell", {0, 0, 0})->AddComponent<MeshCollider>();
  shell->SetMesh(data);
  auto outside = Physics::Raycast({-5, 0.2f, 0.3f}, {1, 0, 0});
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->collider, shell);
  EXPECT_NEAR(outside->distance, 4, 1e-4f);
  ExpectNear(outside->normal, {-1, 0, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0.2f, 0.3f}, {1, 0, 0}));  // the inside of a surface is not hit
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.5f), std::vector<Collider*>{});
  EXPECT_EQ(Physics::RaycastAll({-5, 0.2f, 0.3f}, {1, 0, 0}).size(), 1u);  // one hit per collider

  auto* solid = Object("Solid", {0, 0, 10})->AddComponent<MeshCollider>();
  solid->SetGeometry(cube.positions, {});
  solid->SetConvex(true);
  solid->transform().SetLocalScale({2, 1, 1});
  solid->transform().SetLocalEulerAngles({0, 90, 0});  // the long side now along z
  auto side = Physics::Raycast({-5, 0.2f, 10.3f}, {1, 0, 0});
  ASSERT_TRUE(side);
  EXPECT_EQ(side->collider, solid);
  EXPECT_NEAR(side->distance, 4, 1e-4f);
  ExpectNear(side->normal, {-1, 0, 0});
  auto along = Physics::Raycast({0.2f, 0.1f, 0}, {0, 0, 1});
  ASSERT_TRUE(along);
  EXPECT_NEAR(along->distance, 8, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {1, 0, 0}));  // from inside the solid
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.5f), std::vector<Collider*>{solid});

  shell->SetMesh(nullptr);
  EXPECT_FALSE(Physics::Raycast({-5, 0.2f, 0.3f}, {1, 0, 0}));
}

TEST_F(PhysicsTest, QueriesWithBadInputFindNothing) {
  Box("Box", {0, 0, 0}, glm::vec3(100));
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 out(0, 0, -200), ahead(0, 0, 1);
  EXPECT_TRUE(Physics::Raycast(out, ahead));
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, ahead));
  EXPECT_FALSE(Physics::Raycast({inf, 0, -200}, ahead));
  EXPECT_FALSE(Physics::Raycast(out, {0, nan, 1}));
  EXPECT_FALSE(Physics::Raycast(out, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast(out, ahead, -1));
  EXPECT_FALSE(Physics::Raycast(out, ahead, nan));
  EXPECT_TRUE(Physics::RaycastAll(out, {inf, 0, 0}).empty());
  EXPECT_FALSE(Physics::Linecast(out, {0, 0, nan}));
  EXPECT_FALSE(Physics::SphereCast(out, -1, ahead));
  EXPECT_FALSE(Physics::SphereCast(out, nan, ahead));
  EXPECT_FALSE(Physics::SphereCast(out, 1, ahead, -2));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, nan, 0}, 1).empty());
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {1, -1, 1}).empty());
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, glm::vec3(1), glm::quat(0, 0, 0, 0)).empty());
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, glm::vec3(1)).size(), 1u);
}

TEST_F(PhysicsTest, CollidersAndBodiesComeFromDocumentsAndCopies) {
  GameObject* unit = Instantiate(nlohmann::json::parse(R"({
    "name": "Unit", "position": [0, 0, 0], "layer": 13,
    "components": [
      { "type": "KinematicBody", "fields": { "velocity": [1, 0, 0] } },
      { "type": "CapsuleCollider", "fields": { "center": [0, 1, 0], "radius": 0.4, "height": 3, "direction": 1 } },
      { "type": "SphereCollider", "enabled": false, "fields": { "radius": 2, "isTrigger": true } }
    ],
    "children": [
      { "name": "Hat", "position": [0, 3, 0],
        "components": [ { "type": "BoxCollider", "fields": { "size": [1, 0.5, 1], "center": [0, 0.25, 0] } } ] },
      { "name": "Shell",
        "components": [ { "type": "MeshCollider", "fields": { "convex": true,
            "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "triangles": [] } } ] }
    ] })"));
  auto* capsule = unit->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.4f);
  EXPECT_FLOAT_EQ(capsule->height(), 3);
  EXPECT_EQ(capsule->center(), glm::vec3(0, 1, 0));
  auto* sphere = unit->GetComponent<SphereCollider>();
  EXPECT_TRUE(sphere->isTrigger);
  EXPECT_FALSE(sphere->enabled());
  auto* hat = unit->FindInChildren("Hat")->GetComponent<BoxCollider>();
  EXPECT_EQ(hat->size(), glm::vec3(1, 0.5f, 1));
  EXPECT_EQ(hat->attachedBody(), unit->GetComponent<KinematicBody>());
  EXPECT_EQ(unit->FindInChildren("Shell")->GetComponent<MeshCollider>()->vertices().size(), 4u);

  // The hat's top at 3.5, the capsule's at 2.5.
  auto top = Physics::Raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->collider, hat);
  EXPECT_NEAR(top->point.y, 3.5f, 1e-4f);
  EXPECT_EQ(Physics::Raycast({0, 2.9f, 0}, {0, -1, 0})->collider, capsule);

  GameObject* copy = Instantiate(unit);
  copy->transform().SetPosition({0, 0, 10});
  auto* copied = copy->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(copied->radius(), 0.4f);
  EXPECT_EQ(copy->GetComponent<KinematicBody>()->velocity, glm::vec3(1, 0, 0));
  EXPECT_EQ(Physics::Raycast({0, 10, 10}, {0, -1, 0})->gameObject()->name(), "Hat");
  Step();
  EXPECT_NEAR(copy->transform().position().x, 0.02f, 1e-6f);
}

// A whole number of a document that does not fit its field is refused, with the field named,
// and the field keeps what it held: a triangle index of 2^32 + 2 is not read as index 2.
TEST_F(PhysicsTest, DocumentNumbersPastTheirFieldsAreRefused) {
  struct Case {
    const char* component;
    const char* fields;
    const char* field;
  };
  const Case cases[] = {
      {"MeshCollider", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 4294967298]})",
       "MeshCollider.triangles"},
      {"MeshCollider", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, -1]})",
       "MeshCollider.triangles"},
      {"CapsuleCollider", R"({"direction": 4294967298})", "CapsuleCollider.direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::test::LogCapture log;
    GameObject* unit = Instantiate(nlohmann::json::parse(std::string(R"({"name": "Unit", "components": [{"type": ")") +
                                                         c.component + R"(", "fields": )" + c.fields + "}]}"));
    EXPECT_TRUE(log.Contains(std::string("field ") + c.field)) << "no error names the field";
    if (auto* mesh = unit->GetComponent<MeshCollider>()) {
      EXPECT_TRUE(mesh->triangles().empty());
      EXPECT_EQ(mesh->vertices().size(), 3u);
    }
    if (auto* capsule = unit->GetComponent<CapsuleCollider>()) {
      EXPECT_EQ(capsule->direction(), 1);
    }
  }
}

}  // namespace
