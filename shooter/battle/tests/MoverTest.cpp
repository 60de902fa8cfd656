// The squad's trail: followers on their front's path, the octagonal path length, the head's
// walk, the animation blend and the navigation-mesh guard, on the headless engine with a
// hand-built mesh.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {
namespace {

using engine::GameObject;

class MoverTest : public ::testing::Test {
 protected:
  // Every test walks on a floor from -50 to 50: off it, links are put back.
  void SetUp() override {
    engine::test::ResetEngine();
    Floor(50);
  }
  void TearDown() override { engine::test::ResetEngine(); }

  static Mover* Link(const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    return go->AddComponent<Mover>();
  }
  // `follower` behind `front` at `spacing`.
  static void Chain(Mover* front, Mover* follower, float spacing) {
    front->Behind = follower;
    follower->Front = front;
    follower->FrontDis = spacing;
  }
  // A floor from -half to half on x and z.
  static void Floor(float half) {
    auto mesh = engine::NavMesh::Build({}, std::vector<engine::NavGeometry>{engine::BoxGeometry({-half, -1, -half}, {half, 0, half})});
    ASSERT_TRUE(mesh);
    engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  }
  engine::test::LogCapture log;
};

TEST_F(MoverTest, AFollowerStandsItsSpacingBehindAlongTheStraightPath) {
  Mover* front = Link("front");
  Mover* back = Link("back");
  Chain(front, back, 1.5f);
  for (int i = 0; i < 30; ++i) front->Trail.emplace_back(i * 100, 0);  // 0 .. 2.9 along x
  back->Step(true, 0.02f);
  EXPECT_FLOAT_EQ(back->transform().position().x, 1.4f);
  EXPECT_EQ(back->transform().position().z, 0.0f);
  // 15 segments of 100 make exactly 1500: the front keeps the 16 newest points.
  ASSERT_EQ(front->Trail.size(), 16u);
  EXPECT_EQ(front->Trail.front(), Point(1400, 0));
  EXPECT_EQ(front->Trail.back(), Point(2900, 0));
}

TEST_F(MoverTest, PathLengthIsOctagonal) {
  EXPECT_FLOAT_EQ(Point(0, 0) - Point(1000, 1000), 1414.2f);
  // (1000, 500) counts 1207.1 (its straight length is 1118): a spacing of 1.2 is reached on
  // it, 7.1 from its old end.
  Mover* front = Link("front");
  Mover* back = Link("back");
  Chain(front, back, 1.2f);
  front->Trail = {Point(0, 0), Point(1000, 500)};
  back->Step(true, 0.02f);
  EXPECT_NEAR(back->transform().position().x, 0.005f, 1e-6);
  EXPECT_NEAR(back->transform().position().z, 0.002f, 1e-6);
  // A spacing longer than the trail: the oldest point, nothing trimmed.
  back->FrontDis = 1.3f;
  back->Step(true, 0.02f);
  EXPECT_EQ(back->transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(front->Trail.size(), 2u);
}

TEST_F(MoverTest, FollowerPlacementCases) {
  Mover* front = Link("front", {0, 5, 0});
  Mover* back = Link("back", {7, 0, 7});
  Chain(front, back, 0.0f);
  // Fewer than two points: the follower stays where it is.
  front->Trail = {Point(100, 100)};
  back->Step(true, 0.02f);
  EXPECT_EQ(back->transform().position(), glm::vec3(7, 0, 7));
  // Spacing 0: on the newest point, at height 0 whatever the front's height.
  front->Trail = {Point(100, 100), Point(2000, -3000)};
  back->Step(true, 0.02f);
  EXPECT_EQ(back->transform().position(), glm::vec3(2, 0, -3));
}

TEST_F(MoverTest, TheHeadStepsTheChainAndAStandingHeadAddsNothing) {
  Mover* head = Link("head");
  Mover* mid = Link("mid");
  Mover* tail = Link("tail");
  Chain(head, mid, 0.5f);
  Chain(mid, tail, 0.5f);
  auto* anim = mid->gameObject()->AddComponent<engine::AnimationMachine>();
  mid->anim = anim;
  head->MoveSpeed = 2;
  head->SetMoveDir(3, 0);
  EXPECT_EQ(head->moveDir, glm::vec3(1, 0, 0));
  for (int i = 0; i < 100; ++i) head->Step(true, 0.01f);  // 2 units along x
  EXPECT_NEAR(head->transform().position().x, 2.0f, 1e-4);
  EXPECT_NEAR(mid->transform().position().x, 1.5f, 0.011f);
  EXPECT_NEAR(tail->transform().position().x, 1.0f, 0.021f);
  EXPECT_TRUE(tail->Trail.empty());  // the last link keeps no trail
  EXPECT_FLOAT_EQ(mid->ams, 1.0f);

  const auto points = head->Trail.size();
  const glm::vec3 midAt = mid->transform().position();
  head->SetMoveDir(0, 0);
  EXPECT_EQ(head->moveDir, glm::vec3(0.0f));
  for (int i = 0; i < 10; ++i) head->Step(false, 0.01f);  // 0.1 s: halfway down
  EXPECT_NEAR(mid->ams, 0.5f, 1e-5);
  for (int i = 0; i < 10; ++i) head->Step(false, 0.01f);
  EXPECT_NEAR(mid->ams, 0.0f, 1e-5);
  EXPECT_EQ(head->Trail.size(), points);
  EXPECT_EQ(mid->transform().position(), midAt);
}

TEST_F(MoverTest, WingsAddFiveToTheHeadsSpeed) {
  XBuffModel buffs;
  buffs.Init();
  Mover* head = Link("head");
  head->MoveSpeed = 2;
  head->SetMoveDir(0, 1);
  head->Step(true, 0.5f);
  EXPECT_FLOAT_EQ(head->transform().position().z, 1.0f);
  auto wings = std::make_shared<BuffHeadData>();
  wings->type = EBuffType::ChiBang;
  buffs.curBuffData.push_back(wings);
  head->Step(true, 0.5f);
  EXPECT_FLOAT_EQ(head->transform().position().z, 4.5f);
}

TEST_F(MoverTest, OffTheMeshALinkIsPutBackUntilItsChancesAreUsedUp) {
  Floor(10);
  auto* mgrObject = GameObject::Create("PVPMgr");
  auto* mgr = mgrObject->AddComponent<PVPMgr>();
  auto* leaderObject = GameObject::Create("Leader");
  leaderObject->transform().SetPosition({1, 0, 1});
  mgr->Leader = leaderObject->AddComponent<Leader>();

  Mover* front = Link("front", {2, 0, 2});
  Mover* back = Link("back", {0, 0, 0});
  Chain(front, back, 0.0f);
  front->Trail = {Point(0, 0), Point(15000, 0)};  // its newest point lies off the mesh
  back->Step(true, 0.02f);
  EXPECT_EQ(back->transform().position(), glm::vec3(2, 0, 2));
  EXPECT_EQ(back->oneChance, Mover::kChances);

  // The head goes back to the captain.
  Mover* head = Link("head", {9.9f, 0, 0});
  head->MoveSpeed = 10;
  head->SetMoveDir(1, 0);
  head->Step(true, 0.1f);
  EXPECT_EQ(head->transform().position(), glm::vec3(1, 0, 1));

  // 300 on-mesh steps use the allowance up; then off-mesh positions stay.
  front->Trail = {Point(0, 0), Point(1000, 0)};
  for (int i = 0; i < Mover::kChances; ++i) back->Step(true, 0.02f);
  EXPECT_EQ(back->oneChance, 0);
  front->Trail = {Point(0, 0), Point(15000, 0)};
  back->Step(true, 0.02f);
  EXPECT_EQ(back->transform().position(), glm::vec3(15, 0, 0));
}

}  // namespace
}  // namespace XGame
