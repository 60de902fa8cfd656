// The monster's movement on the streamer's client over a real navigation mesh (an open field,
// a wall and an island the field does not reach): what it does by priority, its speeds, the
// walk animation and the movement particles, roaming, the escape search, and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/anim/StateGraph.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "engine/render/ParticleEmitter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

// Equals move_speed in the three monster rows written by SetUp. Expected speeds are fractions of
// it, so it has to change together with those rows.
constexpr float kSpeed = 4.0f;

// Returns the square, so bounds compared with it are squares too: 0.05 allows about 0.22 units,
// and 36 stands for a distance of 6.
float Distance2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

// The field ends at 20 and the island starts at 30 on both axes, so 25 separates them with room to
// spare.
bool OnIsland(const glm::vec3& p) { return p.x > 25.0f && p.z > 25.0f; }

class MonsterMovementTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    DynamicDifficalData::ResetForTesting();
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    // The rows differ only in escape_dis: 6 can be met on the field, 0 is met anywhere, and 100
    // exceeds even the field's diagonal of about 57. The captain's offsets in the tests are chosen
    // against view_range 10 and attack_range 3.
    Table<Config::monsters>(
        "records { id: 1 move_speed: 4 max_cd: 100 view_range: 10 attack_range: 3 escape_dis: 6 }\n"
        "records { id: 2 move_speed: 4 max_cd: 100 view_range: 10 attack_range: 3 escape_dis: 0 }\n"
        "records { id: 3 move_speed: 4 max_cd: 100 view_range: 10 attack_range: 3 escape_dis: 100 }\n");
    Table<Config::monsters1>(
        "records { id: 1 max_hp: [100] damage: [1] touch_damage: [1] }\n"
        "records { id: 2 max_hp: [100] damage: [1] touch_damage: [1] }\n"
        "records { id: 3 max_hp: [100] damage: [1] touch_damage: [1] }\n");
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 0;
    // A fixed seed makes the draws from Random repeat, so a failing run can be replayed.
    Random::Seed(7);
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    // Walkable tops lie at y = 0, the height at which the tests place units. The wall fills x from
    // -1 to 1 and z from -5 to 5; the island is 10 units past the field's edge on both axes, so no
    // path leads there.
    const std::vector<engine::NavGeometry> ground = {
        engine::BoxGeometry({-20, -1, -20}, {20, 0, 20}),
        engine::BoxGeometry({-1, 0, -5}, {1, 2, 5}, engine::NavArea::NotWalkable),
        engine::BoxGeometry({30, -1, 30}, {34, 0, 34})};
    auto mesh = engine::NavMesh::Build({}, ground);
    // A fatal failure here also keeps the test body from running, so no test goes on without a
    // mesh.
    ASSERT_TRUE(mesh);
    engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
    fxTemplate = GameObject::Create("MoveFx");
    // With playOnAwake off, an emitter that is running has been started by a call.
    fxTemplate->AddComponent<engine::ParticleEmitter>()->playOnAwake = false;
  }
  void TearDown() override {
    // Still null in the tests that never call Viewer, where the reset does nothing.
    viewer.reset();
    DynamicDifficalData::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
  }

  // A started monster of row `cfgId` at `at`, with a walk animation and a movement effect.
  Monster* Make(std::int32_t cfgId, const glm::vec3& at) {
    auto* go = GameObject::Create("Unit");
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    go->AddComponent<engine::KinematicBody>();
    auto* machine = go->AddComponent<engine::AnimationMachine>();
    machine->SetGraph(engine::StateGraph::FromDocument(nlohmann::json::parse(R"({"name": "unit",
        "parameters": [{"name": "speed", "type": "float"}, {"name": "die", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})")));
    auto* unit = go->AddComponent<Monster>();
    // The row and the effect are set before the frame below, which starts the unit. Tests use nma
    // and movePss[0] as soon as Make returns; the flags they set afterwards count from the next
    // frame.
    unit->CfgID = cfgId;
    unit->MoveFx = fxTemplate;
    Frames(1);
    return unit;
  }
  void Captain(const glm::vec3& at) {
    // The leader is created once and later calls only move it, so a test can call this for each
    // case. While pvp->Leader is null, a call would create another one.
    if (!pvp->Leader) {
      auto* go = GameObject::Create("Leader");
      go->layer = kLeader;
      go->AddComponent<Mover>();
      auto* leader = go->AddComponent<Leader>();
      leader->Init(1);
      pvp->Leader = leader;
    }
    pvp->Leader->transform().SetPosition(at);
  }
  // Reads the animator's parameter, not the unit's own ams, so a test can check that the value was
  // passed on.
  static float Level(const Monster& m) { return m.anim->GetFloat("speed"); }
  // Looks at the first emitter only; a unit without emitters counts as not playing.
  static bool Playing(const Monster& m) { return !m.movePss.empty() && m.movePss[0]->isEmitting(); }
  // At 0.125 s a frame, a unit at full speed covers at most 0.5 units per frame, which keeps
  // positions predictable over a few frames.
  static void Frames(int n, double dt = 0.125) { engine::test::RunFrames(n, dt); }

  // This client is a viewer's, and the state frames place the units by their records.
  void Viewer() {
    // The room's creator is 5 and this user is 6; the mismatch makes the client a viewer's.
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
    viewer = std::make_unique<XPlayerFrameModel>();
    viewer->Init();
  }
  // A relayed state frame holding these enemy records.
  void Relay(std::vector<XFrameModel::EnemyData> records) {
    NotifyFrameSync notice;
    // An empty list is a valid frame too: it relays that no unit has a record.
    notice.f.s.s.i = std::move(records);
    viewer->OnResp(notice);
  }

  PVPMgr* pvp = nullptr;
  engine::Ref<GameObject> fxTemplate;
  std::unique_ptr<XUserModel> user;
  std::unique_ptr<XPlayerFrameModel> viewer;
  engine::test::LogCapture log;
};

TEST_F(MonsterMovementTest, ThePriorityDecidesDestinationSpeedAnimationAndParticles) {
  struct Case {
    const char* what;
    glm::vec3 captain;  // from the unit at (-10, 0, -10)
    float patrol = 0;
    bool track = false, follow = false, found = false, attacking = false, dizzy = false, escaping = false;
    float slowBy = 0;
    // Own is the unit's position after the frame, Captain the leader's position, and Roam the
    // point the unit has picked in tpos.
    enum { Own, Captain, Roam } destination;
    float level, speed;
  };
  const glm::vec3 at(-10.0f, 0.0f, -10.0f);
  // Offsets 40 and 15 are out of view, 8 is in view but out of attack range, and 2 is within both.
  // Following at 15 therefore needs the found flag. A target in view that is not tracked holds the
  // unit still even with follow set, and attacking or being stunned outranks an escape.
  const Case cases[] = {
      {"standing", {0, 0, 40}, 0, false, false, false, false, false, false, 0, Case::Own, 0.0f, 0.0f},
      {"roaming", {0, 0, 40}, 5, false, false, false, false, false, false, 0, Case::Roam, 0.5f, 0.5f * kSpeed},
      {"following the found captain", {0, 0, 15}, 5, false, true, true, false, false, false, 0, Case::Captain, 1.0f,
       kSpeed},
      {"chasing, slowed to 70", {0, 0, 8}, 5, true, true, true, false, false, false, 30, Case::Captain, 1.0f,
       0.7f * kSpeed},
      {"a target in attack range", {0, 0, 2}, 5, true, true, true, false, false, false, 0, Case::Own, 0.0f, 0.0f},
      {"a target it does not track", {0, 0, 8}, 5, false, true, true, false, false, false, 0, Case::Own, 0.0f, 0.0f},
      {"attacking while escaping", {0, 0, 8}, 5, true, true, true, true, false, true, 0, Case::Own, 0.0f, 0.0f},
      {"stunned while escaping", {0, 0, 8}, 5, true, true, true, false, true, true, 0, Case::Own, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Captain(at + c.captain);
    Monster* m = Make(1, at);
    m->PatrolRadius = c.patrol;
    m->TrackPlayer = c.track;
    m->FollowPlayer = c.follow;
    m->fdp = c.found;
    m->attacking = c.attacking;
    // The stun of 5 s and the slow of 10 s both outlast the single frame that is checked.
    if (c.dizzy) m->Dizzy(5.0f);
    if (c.escaping) m->Escape();
    if (c.slowBy > 0) m->Slow(c.slowBy, 10.0f);
    // Started by hand so that the standing cases prove the unit stops the emitter. For the moving
    // cases the check shows only that it is left running.
    m->movePss[0]->Play(false);
    Frames(1);
    // Read after the frame, because the unit may have moved during it.
    const glm::vec3 pos = m->transform().position();
    const glm::vec3 want = c.destination == Case::Own       ? pos
                           : c.destination == Case::Captain ? pvp->Leader->transform().position()
                                                            : m->tpos;
    EXPECT_LT(Distance2(m->nma->destination(), want), 0.05f) << m->nma->destination().x << " " << m->nma->destination().z;
    // For roaming, the wanted point is tpos itself, so the check above would also pass for a point
    // under the unit. This one demands a point more than 1 unit away.
    if (c.destination == Case::Roam) {
      EXPECT_GT(Distance2(m->tpos, pos), 1.0f);
    }
    EXPECT_FLOAT_EQ(m->ams, c.level);
    EXPECT_FLOAT_EQ(Level(*m), c.level);
    // Slowing changes the speed but not the animation level: slowed by 30, the chaser runs at 0.7
    // × 4 = 2.8 while its level stays 1.
    EXPECT_FLOAT_EQ(m->nma->speed, c.speed);
    EXPECT_EQ(Playing(*m), c.level > 0.0f);
    // The unit is removed and a frame run before the next case puts its own on the same spot.
    engine::World::Destroy(m->gameObject());
    Frames(1);
  }
}

TEST_F(MonsterMovementTest, ATargetInRangeIsFacedStepByStep) {
  Captain(glm::vec3(8.0f, 0.0f, -10.0f));
  Monster* m = Make(1, glm::vec3(0.0f, 0.0f, -10.0f));  // faces +z, the captain lies on +x
  // Set after Make, whose frame may already have turned the unit. The quaternion takes w first, so
  // this is the identity, facing +z.
  m->transform().SetRotation(glm::quat(1, 0, 0, 0));
  Frames(1);
  ASSERT_TRUE(m->Target);
  // The forward direction. atan2(x, z) measures its angle from +z towards +x: 0 at the start, 90
  // when facing the captain, and 56.25 expected after the first frame.
  const glm::vec3 f = m->transform().rotation() * glm::vec3(0, 0, 1);
  // One frame of 0.125 s turns 5 × 0.125 of the quarter turn.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 0.625f * 90.0f, 1.0f);
  // Another 2.5 s: the turn has to settle on the captain without swinging past.
  Frames(20);
  const glm::vec3 g = m->transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::degrees(std::atan2(g.x, g.z)), 90.0f, 0.5f);
}

TEST_F(MonsterMovementTest, RoamingTakesANewReachablePointOnlyOnArrival) {
  Captain(glm::vec3(0.0f, 0.0f, -60.0f));  // off the field: never seen
  Monster* m = Make(1, glm::vec3(16.0f, 0.0f, 16.0f));
  m->PatrolRadius = 14.0f;  // the island lies within the radius
  Frames(1);
  glm::vec3 last = m->tpos;
  for (int pick = 0; pick < 20; ++pick) {
    SCOPED_TRACE(pick);
    EXPECT_FALSE(OnIsland(last));
    engine::NavPath path;
    // Finding a path is not enough, since it could stop short of the point; the status must be
    // Complete as well.
    ASSERT_TRUE(m->nma->ComputePath(last, path));
    EXPECT_EQ(path.status(), engine::PathStatus::Complete);
    // Points from the picked point towards the patrol centre, so both test positions lie on the
    // inner side of the point. It needs a point apart from the centre, as a zero vector has no
    // direction.
    const glm::vec3 back = glm::normalize(m->origin - last);
    // The distances 1.5 and 0.5 bracket the arrival distance. Roaming at 2 units per second covers
    // at most 0.25 in the frame, so at least 1.25 remains and the point must be kept.
    m->transform().SetPosition(last + 1.5f * back);
    Frames(1);
    EXPECT_EQ(m->tpos, last);  // 1.5 away still: kept
    m->transform().SetPosition(last + 0.5f * back);
    Frames(1);
    EXPECT_NE(m->tpos, last);
    EXPECT_FLOAT_EQ(m->ams, 0.5f);
    last = m->tpos;
  }
}

TEST_F(MonsterMovementTest, TheEscapeRunsBeyondTheDistanceAndEndsOnArrival) {
  Captain(glm::vec3(2.0f, 0.0f, 10.0f));
  Monster* m = Make(1, glm::vec3(5.0f, 0.0f, 10.0f));
  // The captain stands 3 units away, so a search within radius 2 reaches at most 5 from him, short
  // of the 6 required. The escape succeeds only if the search widens the radius.
  m->PatrolRadius = 2.0f;
  m->Slow(90.0f, 100.0f);  // slow enough not to arrive by itself
  m->Escape();
  Frames(1);
  EXPECT_FLOAT_EQ(m->PatrolRadius, 2.0f);  // raised for the search only
  const glm::vec3 far = m->tpos;
  EXPECT_GT(Distance2(far, pvp->Leader->transform().position()), 36.0f);
  EXPECT_LT(Distance2(m->nma->destination(), far), 0.05f);
  EXPECT_FLOAT_EQ(m->ams, 1.0f);
  EXPECT_FLOAT_EQ(m->nma->speed, 0.1f * kSpeed);
  // Starting an escape leaves the patrol centre alone; only arriving moves it.
  EXPECT_EQ(m->origin, glm::vec3(5.0f, 0.0f, 10.0f));

  // A point already far enough is kept.
  Frames(2);
  EXPECT_EQ(m->tpos, far);

  // Without a captain nothing changes.
  engine::Ref<Leader> captain = pvp->Leader;
  pvp->Leader = nullptr;
  // The value is none of the levels 0, 0.5 and 1 expected elsewhere, so finding it again shows
  // that the frame did not write ams.
  m->ams = 0.75f;  // marks what the frame leaves
  Frames(1);
  EXPECT_EQ(m->tpos, far);
  EXPECT_FLOAT_EQ(m->ams, 0.75f);
  pvp->Leader = captain;

  // Arriving ends the escape early and moves the patrol centre there.
  const glm::vec3 arrival = far + glm::vec3(0.5f, 0.0f, 0.0f);
  m->transform().SetPosition(arrival);
  Frames(1);
  EXPECT_FLOAT_EQ(m->escapeDur, 0.0f);
  EXPECT_LT(Distance2(m->origin, arrival), 0.05f);
}

TEST_F(MonsterMovementTest, AnEscapeWithNowhereFarEnoughGivesUpAfterItsTries) {
  Captain(glm::vec3(0.0f, 0.0f, 10.0f));
  Monster* m = Make(3, glm::vec3(4.0f, 0.0f, 10.0f));  // escape_dis 100: beyond the field
  m->PatrolRadius = 1.0f;
  m->Escape();
  Frames(1);
  // The radius must be restored after a failed search as well.
  EXPECT_FLOAT_EQ(m->PatrolRadius, 1.0f);
  EXPECT_FLOAT_EQ(m->ams, 1.0f);
  Frames(2);  // and goes on searching each frame
  // A failed search does not count as arriving, so the escape time is still running after these
  // three frames.
  EXPECT_GT(m->escapeDur, 0.0f);
}

TEST_F(MonsterMovementTest, ADeadUnitStopsItsAgentAndItsRoutine) {
  Captain(glm::vec3(0.0f, 0.0f, -60.0f));
  Monster* m = Make(1, glm::vec3(0.0f, 0.0f, 10.0f));
  m->PatrolRadius = 5.0f;
  Frames(1);
  m->Died = true;
  Frames(1);
  EXPECT_TRUE(m->nma->stopped);
  // Reviving the unit and marking the speed tells an ended routine from a paused one: a routine
  // still running would overwrite 123 with the roaming speed of 2.
  m->Died = false;
  m->nma->stopped = false;
  m->nma->speed = 123.0f;
  Frames(2);
  EXPECT_FLOAT_EQ(m->nma->speed, 123.0f);
}

TEST_F(MonsterMovementTest, BadInputKeepsTheRoutinesGoing) {
  Captain(glm::vec3(0.0f, 0.0f, 10.0f));
  Monster* zero = Make(2, glm::vec3(4.0f, 0.0f, 10.0f));  // escape_dis 0
  // The captain is only 4 units away, but with a distance of 0 the current place already
  // qualifies, so the escape ends by arrival.
  zero->Escape();
  Monster* wide = Make(1, glm::vec3(-15.0f, 0.0f, -15.0f));
  wide->PatrolRadius = 500.0f;  // far larger than the mesh
  Monster* stray = Make(1, glm::vec3(100.0f, 0.0f, 100.0f));  // no mesh under it
  stray->PatrolRadius = 5.0f;
  // All three units share these frames, so the checks also show that none of them halts the
  // others.
  Frames(8);
  EXPECT_FLOAT_EQ(zero->escapeDur, 0.0f);  // the escape point is where it stands: arrived
  EXPECT_LT(Distance2(zero->origin, zero->transform().position()), 0.05f);
  EXPECT_FLOAT_EQ(wide->ams, 0.5f);
  EXPECT_FLOAT_EQ(wide->nma->speed, 0.5f * kSpeed);
  // Off the mesh the agent cannot travel, yet level and speed are still worked out as for any
  // roaming unit.
  EXPECT_FALSE(stray->nma->isOnMesh());
  EXPECT_FLOAT_EQ(stray->ams, 0.5f);
  EXPECT_FLOAT_EQ(stray->nma->speed, 0.5f * kSpeed);
}

TEST_F(MonsterMovementTest, AViewersUnitGoesWhereTheFramesPutItAndOnlyDerivesItsAnimation) {
  Viewer();
  struct Case {
    const char* what;
    glm::vec3 captain;  // from the unit at (-10, 0, -10)
    float patrol = 0;
    bool track = false, follow = false, found = false, attacking = false, escaping = false;
    float level;
  };
  const glm::vec3 at(-10.0f, 0.0f, -10.0f);
  const Case cases[] = {
      {"standing", {0, 0, 40}, 0, false, false, false, false, false, 0.0f},
      {"roaming", {0, 0, 40}, 5, false, false, false, false, false, 0.5f},
      {"following", {0, 0, 15}, 5, false, true, true, false, false, 1.0f},
      {"escaping", {0, 0, 15}, 5, false, false, false, false, true, 1.0f},
      {"chasing", {0, 0, 8}, 5, true, true, true, false, false, 1.0f},
      {"a target in attack range", {0, 0, 2}, 5, true, true, true, false, false, 0.0f},
      {"attacking", {0, 0, 8}, 5, true, true, true, true, true, 0.0f},
  };
  // Raised before use, so the first unit gets 41. Each case has its own id, and its record
  // addresses that case's unit alone.
  std::int64_t id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Captain(at + c.captain);
    Monster* m = Make(1, at);
    m->Sync()->id = ++id;
    m->PatrolRadius = c.patrol;
    m->TrackPlayer = c.track;
    m->FollowPlayer = c.follow;
    m->fdp = c.found;
    m->attacking = c.attacking;
    if (c.escaping) m->Escape();
    // Applied in every case, so the agent's speed is 2.8 throughout, even where the level is 0 or
    // 0.5.
    m->Slow(30.0f, 10.0f);
    XFrameModel::EnemyData record;
    record.id = static_cast<std::int32_t>(id);
    // The spot matches neither the unit's place nor the captain's, so the destination can only
    // have come from the record.
    record.SetPosition(at + glm::vec3(3.25f, 0.0f, 1.5f));
    Relay({record});
    Frames(1);
    EXPECT_LT(Distance2(m->nma->destination(), at + glm::vec3(3.25f, 0.0f, 1.5f)), 1e-4f);
    EXPECT_FLOAT_EQ(m->nma->speed, 0.7f * kSpeed);  // whatever the level
    EXPECT_FLOAT_EQ(Level(*m), c.level);
    // Nothing in this test starts the emitter and its template does not play on awake, so the unit
    // started it itself, even in the cases with level 0.
    EXPECT_TRUE(Playing(*m));  // never stopped here
    engine::World::Destroy(m->gameObject());
    Frames(1);
  }

  // Without its record the destination stays; after death the agent stops.
  Captain(at + glm::vec3(0, 0, 40));
  Monster* m = Make(1, at);
  m->Sync()->id = 99;
  XFrameModel::EnemyData record;
  record.id = 99;
  record.SetPosition(at + glm::vec3(2.0f, 0.0f, 0.0f));
  Relay({record});
  Frames(1);
  // A frame without records neither clears the destination nor sends the unit elsewhere.
  Relay({});
  Frames(2);
  EXPECT_LT(Distance2(m->nma->destination(), at + glm::vec3(2.0f, 0.0f, 0.0f)), 1e-4f);
  m->Died = true;
  Frames(1);
  EXPECT_TRUE(m->nma->stopped);
}

}  // namespace
}  // namespace XGame
