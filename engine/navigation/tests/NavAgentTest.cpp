// Agents walking a real Detour crowd, driven frame by frame from the test.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/TestSupport.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/tests/NavTestScenes.h"

namespace engine {
namespace {

// At speed 5 a frame covers 0.165 units, and 30 frames last 0.99 s; the frame counts below are
// chosen from these figures.
constexpr double kFrame = 0.033;

// Heading about y in degrees: 0 faces +z, 90 faces +x. It jumps between 180 and -180, so
// differences have to be wrapped.
float Yaw(const Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); }
// Distance on the ground plane; height is ignored because the mesh surface need not lie exactly at
// the goal's y.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Puts the object back where it was each fixed step, as a pinned turret does.
class Pin : public Component {
 public:
  glm::vec3 at{0.0f};
  void FixedUpdate() override { transform().SetPosition(at); }
};

// Each test starts from a reset engine with the walled floor installed in the active scene. The
// reset comes first, so that the mesh goes into the fresh scene.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    Install(test::FloorWithWall());
  }
  void TearDown() override { test::ResetEngine(); }
  void Install(const std::vector<NavGeometry>& geometry) {
    auto mesh = NavMesh::Build({}, geometry);
    // A failed ASSERT returns from this helper only; the calling test carries on without the mesh.
    ASSERT_TRUE(mesh);
    NavMesh::Install(World::ActiveScene(), mesh);
  }
  NavAgent* MakeAgent(const glm::vec3& at, const char* name = "agent") {
    GameObject* go = GameObject::Create(name);
    // Placed before the agent is added, so the component starts out at this point.
    go->transform().SetPosition(at);
    auto* agent = go->AddComponent<NavAgent>();
    agent->speed = 5;
    // Full speed 5 is reached in 0.05 s, within two frames, so the tests can nearly ignore the
    // time spent speeding up.
    agent->acceleration = 100;
    agent->angularSpeed = 360;
    return agent;
  }
  test::LogCapture log;
};

TEST_F(NavAgentTest, WalksTenUnitsAtFiveInAboutTwoSeconds) {
  NavAgent* agent = MakeAgent({-5, 0, -8});
  agent->stoppingDistance = 0.1f;
  agent->transform().SetEulerAngles({0, 180, 0});  // facing -z; the way is +x
  ASSERT_TRUE(agent->isOnMesh());
  const glm::vec3 goal(5, 0, -8);
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
  EXPECT_NEAR(agent->remainingDistance(), 10.0f, 0.05f);

  double arrived = -1;
  float lastRemaining = agent->remainingDistance();
  float lastYaw = Yaw(agent->transform());
  float maxTurn = 0;
  // At most 120 frames, or 3.96 s. If the agent never arrives, `arrived` stays -1 and the lower
  // bound after the loop fails.
  for (int frame = 1; frame <= 120 && arrived < 0; ++frame) {
    test::RunFrames(1, kFrame);
    const float remaining = agent->remainingDistance();
    EXPECT_LE(remaining, lastRemaining + 1e-4f) << "frame " << frame;
    lastRemaining = remaining;
    const float yaw = Yaw(agent->transform());
    // The remainder wraps the difference into -180 to 180: from 179 to -179 counts as 2 degrees,
    // not 358.
    maxTurn = std::max(maxTurn, std::abs(std::remainder(yaw - lastYaw, 360.0f)));
    lastYaw = yaw;
    EXPECT_LE(glm::length(agent->velocity()), 5.0f + 1e-3f);
    if (remaining <= agent->stoppingDistance + 1e-3f) arrived = frame * kFrame;
  }
  // With the stopping distance 9.9 units remain to be walked, 1.98 s or 60 frames at full speed.
  // Speeding up costs a little more, and frame 61 is already at 2.013 s.
  EXPECT_GE(arrived, 2.0);
  EXPECT_LE(arrived, 2.2);
  EXPECT_LE(maxTurn, 12.0f + 1e-3f);  // 360 degrees a second over 0.033 s frames
  EXPECT_NEAR(Yaw(agent->transform()), 90.0f, 1.0f);  // facing its way, +x

  // Almost a second more lets the agent come to rest; arriving must stop it without dropping its
  // path.
  test::RunFrames(30, kFrame);
  EXPECT_LE(Flat(agent->transform().position(), goal), agent->stoppingDistance + 0.02f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavAgentTest, GoesAroundTheWallStayingOnTheMesh) {
  NavAgent* agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  auto mesh = NavMesh::Current();
  // 200 frames allow 33 units of walking, well over the way round the wall.
  for (int frame = 0; frame < 200; ++frame) {
    test::RunFrames(1, kFrame);
    const glm::vec3 p = agent->transform().position();
    // Checked on every frame, so a corner cut for a moment is caught where it happens; ASSERT
    // stops at the first stray frame.
    ASSERT_TRUE(mesh->NearestPoint(p, 0.05f, kAllAreas)) << "frame " << frame << " at " << p.x << "," << p.z;
  }
  EXPECT_LT(Flat(agent->transform().position(), {6, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, StoppedHoldsAndKeepsItsPathThenGoesOn) {
  NavAgent* agent = MakeAgent({-6, 0, -8});
  ASSERT_TRUE(agent->SetDestination({6, 0, -8}));
  test::RunFrames(10, kFrame);
  agent->stopped = true;
  test::RunFrames(3, kFrame);  // braking at 100 units/s² from 5 takes two frames
  // Taken after the braking frames, so that the comparison below measures standing still and not
  // slowing down.
  const glm::vec3 held = agent->transform().position();
  const float remaining = agent->remainingDistance();
  test::RunFrames(30, kFrame);
  EXPECT_LT(glm::distance(agent->transform().position(), held), 1e-3f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f);
  agent->stopped = false;
  // 90 frames cover up to 14.85 units, more than the 12 of the whole way.
  test::RunFrames(90, kFrame);
  EXPECT_LT(Flat(agent->transform().position(), {6, 0, -8}), 0.05f);
}

TEST_F(NavAgentTest, ADestinationAtItsOwnPositionStopsItThere) {
  NavAgent* agent = MakeAgent({-6, 0, -8});
  ASSERT_TRUE(agent->SetDestination({6, 0, -8}));
  test::RunFrames(15, kFrame);
  // The agent has to be at full speed here, or coming to rest afterwards would prove little.
  ASSERT_NEAR(glm::length(agent->velocity()), 5.0f, 0.01f);
  const glm::vec3 here = agent->transform().position();
  ASSERT_TRUE(agent->SetDestination(here));
  EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
  test::RunFrames(20, kFrame);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  // Braking from 5 at 100 units/s² takes 5² / (2 × 100) = 0.125 units, so it overshoots the point
  // slightly; 0.2 bounds that.
  EXPECT_LT(Flat(agent->transform().position(), here), 0.2f);
}

TEST_F(NavAgentTest, SpeedChangedMidPathCountsFromTheNextFrame) {
  NavAgent* agent = MakeAgent({-8, 0, -8});
  ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
  // Ten frames put the agent past its acceleration, so the next frame is a full step of 0.165.
  test::RunFrames(10, kFrame);
  glm::vec3 before = agent->transform().position();
  test::RunFrames(1, kFrame);
  EXPECT_NEAR(Flat(agent->transform().position(), before), 5 * kFrame, 1e-3);
  agent->speed = 2.5f;  // rule R2's slowed speed
  before = agent->transform().position();
  // Losing 2.5 of speed at 100 units/s² takes 0.025 s, less than one frame, so this step should
  // already be 0.0825.
  test::RunFrames(1, kFrame);
  EXPECT_NEAR(Flat(agent->transform().position(), before), 2.5 * kFrame, 1e-3);
}

TEST_F(NavAgentTest, ATransformMovedByCodeIsWhereItContinuesFrom) {
  // A pinned turret: its position is restored every physics step; the agent keeps trying.
  NavAgent* turret = MakeAgent({-6, 0, -8}, "turret");
  auto* pin = turret->gameObject()->AddComponent<Pin>();
  pin->at = turret->transform().position();
  ASSERT_TRUE(turret->SetDestination({6, 0, -8}));
  for (int i = 0; i < 30; ++i) {
    test::RunFrames(1, kFrame);
    // The pin acts in the physics step and the agent walks between steps, so one frame's walk is
    // the largest gap allowed. It must not add up over the 30 frames.
    EXPECT_LE(Flat(turret->transform().position(), pin->at), 5 * kFrame + 1e-3);
  }
  EXPECT_EQ(turret->pathStatus(), PathStatus::Complete);

  // An enemy placed from a state frame: it walks on from the new place, to the same goal.
  NavAgent* enemy = MakeAgent({-6, 0, 6}, "enemy");
  ASSERT_TRUE(enemy->SetDestination({6, 0, 6}));
  test::RunFrames(10, kFrame);
  const glm::vec3 placed(2, 0, 8);
  enemy->transform().SetPosition(placed);
  test::RunFrames(1, kFrame);
  EXPECT_LE(Flat(enemy->transform().position(), placed), 5 * kFrame + 1e-3);
  EXPECT_EQ(enemy->pathStatus(), PathStatus::Complete);
  // Nothing stands between the new place and the goal, so the remaining path equals the straight
  // line. A path still measured from the old place would be longer.
  EXPECT_NEAR(enemy->remainingDistance(), glm::distance(enemy->transform().position(), glm::vec3(6, 0, 6)), 0.01f);
  test::RunFrames(60, kFrame);
  EXPECT_LT(Flat(enemy->transform().position(), {6, 0, 6}), 0.05f);

  // Warp: at rest at the point, destination kept; a point far off the mesh changes nothing.
  ASSERT_TRUE(enemy->Warp({-6, 0, 8}));
  // Compared exactly: the warp puts x at the requested value, and the refused warp below must
  // leave it there.
  EXPECT_EQ(enemy->transform().position().x, -6);
  EXPECT_EQ(enemy->velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(enemy->hasPath());
  EXPECT_FALSE(enemy->Warp({40, 0, 40}));
  EXPECT_EQ(enemy->transform().position().x, -6);
}

TEST_F(NavAgentTest, PausedWithItsObjectLeavesTheCrowdWhenDestroyedStillAtTimeScaleZero) {
  NavAgent* agent = MakeAgent({-6, 0, -8});
  ASSERT_TRUE(agent->SetDestination({6, 0, -8}));
  test::RunFrames(5, kFrame);
  agent->gameObject()->SetActive(false);
  const glm::vec3 paused = agent->transform().position();
  // Deactivating takes the agent off the mesh at once, without a frame having to run.
  EXPECT_FALSE(agent->isOnMesh());
  test::RunFrames(20, kFrame);
  EXPECT_EQ(agent->transform().position(), paused);
  agent->gameObject()->SetActive(true);
  // Reactivating puts it back just as promptly, with the path it had before the pause.
  EXPECT_TRUE(agent->isOnMesh());
  EXPECT_TRUE(agent->hasPath());
  test::RunFrames(1, kFrame);
  EXPECT_GT(agent->transform().position().x, paused.x);

  Time::SetTimeScale(0);
  const glm::vec3 frozen = agent->transform().position();
  test::RunFrames(20, kFrame);
  // Exact equality: at time scale 0 the frames still run, but none may move the agent even
  // slightly.
  EXPECT_EQ(agent->transform().position(), frozen);
  Time::SetTimeScale(1);
  test::RunFrames(80, kFrame);
  EXPECT_LT(Flat(agent->transform().position(), {6, 0, -8}), 0.05f);

  // A standing agent in the way keeps the walker out of its radius; destroyed, it is gone.
  NavAgent* blocker = MakeAgent({0, 0, 8}, "blocker");
  blocker->radius = 1;
  NavAgent* walker = MakeAgent({-6, 0, 8}, "walker");
  // The goal is the blocker's own centre, which the walker cannot reach while the blocker stands
  // there.
  ASSERT_TRUE(walker->SetDestination({0, 0, 8}));
  test::RunFrames(90, kFrame);
  EXPECT_GT(Flat(walker->transform().position(), blocker->transform().position()), 1.2f);
  World::Destroy(blocker->gameObject());
  // With the blocker destroyed, the walker must finish the way by itself; no new destination is
  // given.
  test::RunFrames(60, kFrame);
  EXPECT_LT(Flat(walker->transform().position(), {0, 0, 8}), 0.05f);
}

TEST_F(NavAgentTest, AgentsSentThroughEachOtherKeepApart) {
  NavAgent* a = MakeAgent({-6, 0, -8}, "a");
  NavAgent* b = MakeAgent({6, 0, -8}, "b");
  // Two radii of 1 touch at 2 units apart. The check after the loop accepts 1.5, which leaves room
  // for a slight overlap while they pass.
  a->radius = b->radius = 1;
  ASSERT_TRUE(a->SetDestination({6, 0, -8}));
  ASSERT_TRUE(b->SetDestination({-6, 0, -8}));
  // Starts above any distance possible here, as the agents begin 12 apart.
  float closest = 100;
  for (int frame = 0; frame < 300; ++frame) {
    test::RunFrames(1, kFrame);
    closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
  }
  EXPECT_GE(closest, 1.5f);
  EXPECT_LT(Flat(a->transform().position(), {6, 0, -8}), 0.1f);
  EXPECT_LT(Flat(b->transform().position(), {-6, 0, -8}), 0.1f);
}

TEST_F(NavAgentTest, SameCallsSameMoves) {
  // Resets the engine and installs the mesh itself, so that both runs start from the same state,
  // whatever the fixture or the first run left.
  auto run = [this] {
    test::ResetEngine();
    Install(test::FloorWithWall());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      agents.push_back(MakeAgent({-7, 0, -6.0f + 2.0f * static_cast<float>(i)}));
      // The goals mirror the starts: the agent from z = -6 heads for z = 6, the one from z = 4 for
      // z = -4. Their ways cross, which brings avoidance into the result.
      agents.back()->SetDestination({7, 0, 6.0f - 2.0f * static_cast<float>(i)});
    }
    test::RunFrames(100, kFrame);
    std::vector<glm::vec3> out;
    for (NavAgent* a : agents) out.push_back(a->transform().position());
    return out;
  };
  // Positions are compared bit for bit in value, without a tolerance; any dependence on leftover
  // state would show.
  EXPECT_EQ(run(), run());
}

TEST_F(NavAgentTest, ComputePathDoesNotMove) {
  std::vector<NavGeometry> geometry = test::OpenFloor();
  geometry.push_back(BoxGeometry({14, -1, -2}, {18, 0, 2}));
  // Replaces the walled mesh of the fixture with an open floor and an island across a gap.
  Install(geometry);
  NavAgent* agent = MakeAgent({0, 0, 0});
  NavPath path;
  ASSERT_TRUE(agent->ComputePath({5, 0, 5}, path));
  EXPECT_EQ(path.status(), PathStatus::Complete);
  ASSERT_TRUE(agent->ComputePath({16, 0, 0}, path));
  EXPECT_EQ(path.status(), PathStatus::Partial);
  EXPECT_FALSE(agent->hasPath());
  test::RunFrames(10, kFrame);
  // Taking the agent's own y on both sides leaves the height free, while x and z must still be
  // exactly 0.
  EXPECT_EQ(agent->transform().position(), glm::vec3(0, 0, 0) + glm::vec3(0, agent->transform().position().y, 0));

  // Unreachable destination: it walks to the partial path's end and stops there.
  ASSERT_TRUE(agent->SetDestination({16, 0, 0}));
  EXPECT_EQ(agent->pathStatus(), PathStatus::Partial);
  test::RunFrames(90, kFrame);
  // The mesh stops short of the floor's edge at 10 by the agent's clearance, so the end of the
  // walk lies a little inside.
  EXPECT_GT(agent->transform().position().x, 8.5f);
  EXPECT_LT(agent->transform().position().x, 10.0f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);

  // A destination near no polygon: no path; the agent stays at rest.
  const glm::vec3 here = agent->transform().position();
  EXPECT_FALSE(agent->SetDestination({40, 0, 40}));
  // A finite point with no polygon near it drops the earlier partial path, unlike the non-finite
  // input in the next test.
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), PathStatus::Invalid);
  test::RunFrames(10, kFrame);
  EXPECT_LT(glm::distance(agent->transform().position(), here), 1e-3f);
}

TEST_F(NavAgentTest, BadInputChangesNothing) {
  NavAgent* agent = MakeAgent({-6, 0, -8});
  ASSERT_TRUE(agent->SetDestination({6, 0, -8}));
  test::RunFrames(5, kFrame);
  const float remaining = agent->remainingDistance();
  test::LogCapture lines;
  EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(agent->Warp({0, INFINITY, 0}));
  NavPath path;
  EXPECT_FALSE(agent->ComputePath({0, 0, NAN}, path));
  EXPECT_EQ(lines.Count(LogType::Error), 3u);
  // Refused input must leave the old destination and path in place. No frame has run since
  // `remaining` was read, so exact equality holds.
  EXPECT_EQ(agent->destination(), glm::vec3(6, 0, -8));
  EXPECT_EQ(agent->remainingDistance(), remaining);

  // A radius beyond the crowd's largest is cut, with one warning.
  agent->radius = 3;
  agent->transform().SetLocalScale({2, 2, 2});  // a world radius of 6
  test::RunFrames(3, kFrame);
  // Three frames with the oversized radius still log once, not once per frame.
  EXPECT_EQ(lines.CountContaining("radius"), 1u);
  test::RunFrames(90, kFrame);
  EXPECT_LT(Flat(agent->transform().position(), {6, 0, -8}), 0.05f);
}

TEST_F(NavAgentTest, OffTheMeshItWaitsWithItsDestination) {
  // Installing null leaves the scene without a mesh.
  NavMesh::Install(World::ActiveScene(), nullptr);
  NavAgent* agent = MakeAgent({-6, 0, -8});
  EXPECT_FALSE(agent->isOnMesh());
  // The call reports failure but the destination is remembered: the agent sets off later without a
  // second call.
  EXPECT_FALSE(agent->SetDestination({6, 0, -8}));
  EXPECT_FALSE(agent->hasPath());
  test::RunFrames(3, kFrame);
  EXPECT_EQ(agent->transform().position(), glm::vec3(-6, 0, -8));

  Install(test::FloorWithWall());  // the scene gets its mesh: the agent is placed and goes
  // Installing a mesh places the waiting agent and finds its path immediately, before the next
  // frame.
  EXPECT_TRUE(agent->isOnMesh());
  EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
  test::RunFrames(90, kFrame);
  EXPECT_LT(Flat(agent->transform().position(), {6, 0, -8}), 0.05f);

  // Put far off the mesh by code: it leaves (a warning) and waits there.
  test::LogCapture lines;
  agent->transform().SetPosition({40, 0, 40});
  test::RunFrames(2, kFrame);
  EXPECT_FALSE(agent->isOnMesh());
  EXPECT_EQ(agent->transform().position(), glm::vec3(40, 0, 40));
  // One warning for leaving the mesh, although two frames passed off it.
  EXPECT_EQ(lines.Count(LogType::Warning), 1u);
  agent->transform().SetPosition({0, 0, -8});
  test::RunFrames(1, kFrame);
  EXPECT_TRUE(agent->isOnMesh());
}

TEST_F(NavAgentTest, ManyAgentsGrowTheCrowd) {
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    // Spreads 40 agents from x = -9 to 8.55. Neighbours are 0.45 apart and two radii of 0.2 take
    // 0.4, so none overlap at the start.
    const float x = -9 + 0.45f * static_cast<float>(i);
    agents.push_back(MakeAgent({x, 0, -9}));
    agents.back()->radius = 0.2f;
    agents.back()->SetDestination({x, 0, -7});
  }
  test::RunFrames(60, kFrame);
  for (NavAgent* a : agents) {
    EXPECT_TRUE(a->isOnMesh());
    // Each agent walks 2 units along z in its own lane, so its x is checked against its own
    // destination.
    EXPECT_LT(Flat(a->transform().position(), {a->destination().x, 0, -7}), 0.1f);
  }
}

}  // namespace
}  // namespace engine
