// The traps: the spikes' cycle and shared cooldowns, the saw's shuttling gear, the flame jet's
// warm-up and cool-down, the electric gate's cycle and arcs, and the clamp's catch. Time is
// the frames' time; the cooldowns measure it too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineStrip.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/Traps.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using engine::GameObject;

// Drives the traps by calling their trigger handlers directly with the captain's or a monster's
// collider, then running frames and reading hit points and trap state. The fixture builds the
// battle around them: one-record config tables, a controller that holds the captain, and static
// cooldowns wiped before the test body starts. Captain and monsters begin with 1000 hit points, so
// a trap's percentage can be read off the result: 10 per cent takes 100. Because cooldowns run on
// frame time, a test must run enough frames before a second hit can count.
class TrapsTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    // The cooldown units differ: jianci_cd is in milliseconds, so 1000 is outlasted by 21 frames
    // of 0.05 s, while penhuo_cd is in seconds, so 0.5 takes 10 frames.
    Table<Config::settings>(
        "records { id: 1 jianci_per: 10 jianci_cd: 1000 jianci_target: 1 juchi_per: 20 juchi_target: 1 "
        "penhuo_per: 5 penhuo_cd: 0.5 shoujia_per: 30 shoujia_target: 1 }\n");
    StartBattleStore();
    GameMgr::ResetForTesting();
    GameBehaviour::Clear();
    XFrameModel::ResetForTesting();
    XWorldMgr::InstallHooks();
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    anchor.Init();
    // The trigger times and the enemy maps below are static and would carry over from one test to
    // the next. A time far in the past lets the first touch count even with the clock near 0,
    // where a stored 0 would look like a hit just made.
    XJJianCi::lastTriggerTime = XJPenHuo::lastTriggerTime = XJDianMen::lastTriggerTime = -1e18;
    XJJianCi::enemyTriggerTime.clear();
    XJChiLun::enemyTriggerTime.clear();
    // Stays last: MakeCaptain writes to pvp, and the captain's 1000 hit points come from the
    // leaders table filled above.
    captain = MakeCaptain();
  }
  void TearDown() override {
    XFrameModel::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
  }
  static void Frames(int n, double dt = 0.05) { engine::test::RunFrames(n, dt); }
  // Registers the new captain with the controller as well as returning it, so pvp must already be
  // set. Tests can clear pvp->Leader and put the captain back from the fixture's own pointer.
  Leader* MakeCaptain() {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  engine::Collider& Of(engine::Component* c) { return *c->gameObject()->GetComponent<engine::Collider>(); }
  engine::Collider& Captain() { return Of(captain); }
  testing::TestMonster* Monster() {
    auto* go = GameObject::Create("Monster");
    go->layer = kEnemy;
    go->AddComponent<engine::BoxCollider>();
    auto* m = go->AddComponent<testing::TestMonster>();
    m->curHP = m->MaxHP = 1000;
    return m;
  }
  // The collider is added before the trap, so the trap finds it when it is attached. Fields a test
  // sets after this returns still count if they are set before the first frame, as the spikes'
  // delays are.
  template <class T>
  static T* Trap(const std::string& name = "trap") {
    auto* go = GameObject::Create(name);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return go->AddComponent<T>();
  }

  PVPMgr* pvp = nullptr;
  Leader* captain = nullptr;
  XAnchorFrameModel anchor;
};

TEST_F(TrapsTest, SpikesRiseAndSinkForEverAndShareTheirCooldowns) {
  auto* spikes = Trap<XJJianCi>();
  // The spikes' delays are in milliseconds: 100 is two frames of 0.05 s.
  spikes->StartDelay = 100;
  spikes->ActiveDuration = 200;
  spikes->DeactiveDuration = 300;
  auto& trigger = Of(spikes);
  EXPECT_FALSE(trigger.enabled());
  Frames(1);  // started; rises 0.1 s later, sinks 0.2 s after that, rises again 0.3 s later
  EXPECT_FALSE(trigger.enabled());
  // 0.2 s after the start: past the rise at 0.1 s, before the sinking at 0.3 s. The next checks
  // fall at 0.4 s (down until 0.6 s) and 0.7 s (up again), away from the switching moments so that
  // rounding cannot flip them.
  Frames(4);
  EXPECT_TRUE(trigger.enabled());
  Frames(4);
  EXPECT_FALSE(trigger.enabled());
  Frames(6);
  EXPECT_TRUE(trigger.enabled());

  auto* other = Trap<XJJianCi>();
  spikes->OnTriggerEnter(Captain());
  // A different trap, but the captain's cooldown is common to all spikes, so only the first touch
  // takes 10 per cent: 1000 to 900.
  other->OnTriggerEnter(Captain());
  EXPECT_EQ(captain->CurHP(), 900);
  Frames(21);  // past 1000 ms
  other->OnTriggerEnter(Captain());
  EXPECT_EQ(captain->CurHP(), 800);

  auto* monster = Monster();
  spikes->OnTriggerEnter(Of(monster));
  // Refused because the monster's last hit is kept per enemy, not per trap.
  other->OnTriggerEnter(Of(monster));
  EXPECT_EQ(monster->CurHP(), 900);
  auto* second = Monster();  // its own cooldown
  other->OnTriggerEnter(Of(second));
  EXPECT_EQ(second->CurHP(), 900);
  // Destroying one set of spikes clears the enemy map for the others too. Only one frame (0.05 s
  // of the 1 s cooldown) passes before the next touch, so the drop to 800 can come only from the
  // cleared map.
  engine::World::Destroy(other->gameObject());
  Frames(1);
  spikes->OnTriggerEnter(Of(monster));  // the map was emptied with the destroyed spikes
  EXPECT_EQ(monster->CurHP(), 800);
}

TEST_F(TrapsTest, WithoutACaptainTheSpikesStillSetTheirCooldown) {
  auto* spikes = Trap<XJJianCi>();
  // With no leader the touch hurts nobody but still stamps the shared time. The second touch, with
  // the captain back, then falls inside the cooldown and leaves him at 1000.
  pvp->Leader = {};
  spikes->OnTriggerEnter(Captain());
  pvp->Leader = captain;
  spikes->OnTriggerEnter(Captain());
  EXPECT_EQ(captain->CurHP(), 1000);
}

TEST_F(TrapsTest, TheSawShuttlesItsGearAndEachGearHurtsTheCaptainOnItsOwn) {
  auto* go = GameObject::Create("saw");
  auto* gearGo = GameObject::Create("gear", go);
  gearGo->transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
  gearGo->AddComponent<engine::BoxCollider>()->isTrigger = true;
  auto* gear = gearGo->AddComponent<XJChiLun>();
  // Inactive while the saw is added, so that its gear, size, speed and delay are set before
  // activation uses them to place the gear and give it its percentage.
  go->SetActive(false);
  auto* saw = go->AddComponent<XJJuChi>();
  saw->ChiLun = gear;
  saw->Size = 1.0f;
  saw->MoveSpeed = 6.0f;  // 0.3 a frame
  saw->StartDelayTime = 100;
  go->SetActive(true);
  EXPECT_EQ(gearGo->transform().localPosition(), glm::vec3(2.0f, 4.0f, 1.0f));
  EXPECT_EQ(gear->Per, 20);
  Frames(1);
  EXPECT_FALSE(saw->activated);
  Frames(3);
  ASSERT_TRUE(saw->activated);
  std::vector<float> z{gearGo->transform().localPosition().z};
  // From z = 1, six steps of 0.3 reach -0.8; a seventh would pass -1, so the gear turns there.
  // Eleven frames take in the turn and part of the way back, but not a second turn at the other
  // end.
  for (int i = 0; i < 11; ++i) {
    Frames(1);
    z.push_back(gearGo->transform().localPosition().z);
  }
  // Out by 0.3 a frame, still for one frame at the end while it turns, then back.
  int still = 0;
  bool back = false;
  for (std::size_t i = 1; i < z.size(); ++i) {
    const float d = z[i] - z[i - 1];
    EXPECT_GE(z[i], -1.0f);
    // The motionless frame marks the turn: steps before it must be -0.3 and steps after it +0.3.
    if (std::abs(d) < 1e-4f) {
      ++still;
      back = true;
    } else {
      EXPECT_NEAR(d, back ? 0.3f : -0.3f, 1e-4f) << i;
    }
  }
  EXPECT_EQ(still, 1);
  EXPECT_TRUE(back);
  EXPECT_FLOAT_EQ(gear->RotateSpeed, -360.0f);

  auto* other = Trap<XJChiLun>();
  // The captain's cooldown belongs to the gear: the first gear hits once (800), its repeat is
  // refused, and the second gear still hits (600). A monster's cooldown is shared by the gears, so
  // of the two touches below only one counts (800).
  gear->OnTriggerEnter(Captain());
  gear->OnTriggerEnter(Captain());
  other->OnTriggerEnter(Captain());
  EXPECT_EQ(captain->CurHP(), 600);
  auto* monster = Monster();
  gear->OnTriggerEnter(Of(monster));
  other->OnTriggerEnter(Of(monster));
  EXPECT_EQ(monster->CurHP(), 800);
  Frames(11);  // 0.55 s: past both cooldowns
  gear->OnTriggerEnter(Captain());
  other->OnTriggerEnter(Of(monster));
  EXPECT_EQ(captain->CurHP(), 400);
  EXPECT_EQ(monster->CurHP(), 600);
}

TEST_F(TrapsTest, TheFlameJetBurnsAfterItsDelayAndStaysHotAfterTheCaptainLeaves) {
  auto* jet = Trap<XJPenHuo>();
  jet->TriggerDelay = 0.2f;
  jet->OffDelay = 0.3f;
  jet->cool = GameObject::Create("cool", jet->gameObject());
  jet->fire = GameObject::Create("fire", jet->gameObject());
  Frames(2);
  EXPECT_TRUE(jet->cool->activeSelf());
  EXPECT_FALSE(jet->fire->activeSelf());
  jet->OnTriggerEnter(Captain());
  // The fire shows as soon as the captain enters, but damage waits for TriggerDelay, so the
  // visible flame is not yet a burning one.
  EXPECT_TRUE(jet->fire->activeSelf());
  jet->OnTriggerStay(Captain());
  EXPECT_EQ(captain->CurHP(), 1000);  // not burning yet
  Frames(5);
  EXPECT_TRUE(jet->isPenHuo);
  jet->OnTriggerStay(Captain());
  // The second contact falls inside the 0.5 s cooldown, so the two together take 5 per cent once:
  // 1000 to 950.
  jet->OnTriggerStay(Captain());
  EXPECT_EQ(captain->CurHP(), 950);
  Frames(10);  // 0.5 s
  jet->OnTriggerStay(Captain());
  EXPECT_EQ(captain->CurHP(), 900);

  jet->OnTriggerExit(&Captain());
  Frames(4);  // 0.2 s of 0.3
  EXPECT_TRUE(jet->isPenHuo);
  jet->OnTriggerEnter(Captain());  // back in time: keeps burning
  // 0.5 s is well past the 0.3 s at which the earlier exit would have put the jet out, so
  // re-entering must have cancelled that countdown, not merely delayed the check.
  Frames(10);
  EXPECT_TRUE(jet->isPenHuo);
  jet->OnTriggerExit(&Captain());
  Frames(7);
  EXPECT_FALSE(jet->isPenHuo);
  EXPECT_TRUE(jet->cool->activeSelf());
  EXPECT_FALSE(jet->fire->activeSelf());
  // Only the captain sets the jet off; a monster walking in leaves it idle.
  jet->OnTriggerEnter(Of(Monster()));
  EXPECT_FALSE(jet->isActivated);
}

TEST_F(TrapsTest, TheGateCyclesAndHurtsOnEveryEntryWhileClosed) {
  auto* go = GameObject::Create("gate");
  // Kept inactive until the collider and the arc's two ends are assigned, so the gate never wakes
  // without them.
  go->SetActive(false);
  auto* c = go->AddComponent<engine::BoxCollider>();
  c->isTrigger = true;
  auto* gate = go->AddComponent<XJDianMen>();
  gate->FirstDelay = 0.2f;
  gate->C = c;
  auto* s1 = GameObject::Create("s1", go);
  auto* s2 = GameObject::Create("s2", go);
  s2->transform().SetPosition({4.0f, 0.0f, 10.0f});
  gate->Lines = {{s1, s2, GameObject::Create("arc", go)->AddComponent<engine::LineStrip>()}};
  go->SetActive(true);
  c->SetEnabled(false);
  Frames(1);
  const auto& points = gate->Lines[0].L->positions();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points.front(), glm::vec3(0.0f));
  EXPECT_EQ(points.back(), glm::vec3(4.0f, 0.0f, 10.0f));
  // The three inner points lie at the quarters of the line between the ends, each shifted by at
  // most 0.5 in x and z and not at all in y. The small margin allows for float rounding.
  for (int i = 1; i < 4; ++i) {
    const glm::vec3 straight = glm::vec3(4.0f, 0.0f, 10.0f) * (i / 4.0f);
    EXPECT_LE(std::abs(points[i].x - straight.x), 0.5f + 1e-5f);
    EXPECT_EQ(points[i].y, 0.0f);
    EXPECT_LE(std::abs(points[i].z - straight.z), 0.5f + 1e-5f);
  }
  Frames(9);  // 0.5 s: warned at 0.2, closes at 0.7
  EXPECT_FALSE(c->enabled());
  Frames(5);  // 0.75 s
  EXPECT_TRUE(c->enabled());
  gate->OnTriggerEnter(Captain());
  Frames(1);
  // One frame after the first entry and it hurts again: two entries at 100 each leave 800, so no
  // longer cooldown applies here as it does with the spikes.
  gate->OnTriggerEnter(Captain());
  EXPECT_EQ(captain->CurHP(), 800);
  Frames(20);  // 1.8 s: open
  EXPECT_FALSE(c->enabled());
  Frames(30);  // 3.3 s: closed again
  EXPECT_TRUE(c->enabled());
}

TEST_F(TrapsTest, TheClampHurtsItsLastCatchWhenItsJawsCloseAndGoes) {
  auto* clamp = Trap<XJShouJia>();
  auto* monster = Monster();
  clamp->OnTriggerEnter(Of(monster));
  EXPECT_EQ(clamp->target.get(), monster->gameObject());
  // The captain replaces the monster as the target. When the closing message arrives he alone
  // loses 30 per cent, and the monster stays at 1000.
  clamp->OnTriggerEnter(Captain());
  clamp->ReceiveMessage("OnShouJiaHeLong", std::nullopt);
  EXPECT_EQ(captain->CurHP(), 700);
  EXPECT_EQ(monster->CurHP(), 1000);
  // The reference turns false once the object is destroyed. The clamp outlives the closing by at
  // least a frame and is gone within five (0.25 s).
  const engine::Ref<GameObject> self(clamp->gameObject());
  Frames(1);
  EXPECT_TRUE(self);
  Frames(4);
  EXPECT_FALSE(self);
}

}  // namespace
}  // namespace XGame
