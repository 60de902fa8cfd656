// The captain: max HP from the tables and bonuses, damage, heals, invincibility, the losing
// streak's relief, death and its reports, the viewer's copy of HP and position, spawn points
// on a hand-built mesh, texts, the shield's faces, the feather volley and the thunder stun.

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/CanvasText.h"
#include "engine/core/TestSupport.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using engine::GameObject;

// Each test builds its captain with MakeLeader after StartBattleStore, on the client of the room's
// creator unless it calls Viewer.
class LeaderTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The flag is static and a captain's death clears it, so a test that kills one would leave it
    // off for the next.
    XAnchorFrameModel::EnableUpdate = true;
    XFrameModel::ResetForTesting();
    // max_hp is indexed by level and its slot 0 is a filler: captain 1 has 100 at level 1 and 200
    // at level 2. Skill 99 has no row in the buffs table below, which gives captain 3 no skill at
    // all.
    Table<Config::leaders>(
        "records { id: 1 max_hp: [0, 100, 200] team_interval: 1.5 leader_skill: 4 }\n"
        "records { id: 2 max_hp: [0, 1000] team_interval: 1 leader_skill: 27 }\n"
        "records { id: 3 max_hp: [0, 500] team_interval: 1 leader_skill: 99 }\n");
    // Row 4 holds a percent of the base HP. Row 27 is read in order as cooldown, range and stun
    // time, which the thunder test checks as 2, 5 and 3.
    Table<Config::buffs>("records { id: 4 args: [25] }\nrecords { id: 27 args: [2, 5, 3] }\n");
    // The two lists pair up: a streak above 0 lets 80 % of a hit through, one above 3 lets 60 %
    // through. A streak of exactly 3 still counts as the first step.
    Table<Config::settings>("records { id: 1 failed_count: [0, 3] damage_reduce: [80, 60] }\n");
    Table<Config::lua>("records { id: 1 shengjijiaxue: 10 }\n");
  }

  // The captain comes back with its HP at the maximum for cfgId and its floating texts wired by
  // hand, so that tests can read what was shown.
  Leader* MakeLeader(int cfgId, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(cfgId);
    // The floating texts, with one template each.
    auto* group = GameObject::Create("LeaderText");
    auto* lt = group->AddComponent<LeaderText>();
    // The templates become the group's first three children, and Texts relies on that: anything
    // else put in the group before them would shift its start.
    for (auto* slot : {&lt->DamageText, &lt->AddHPText, &lt->MissText}) {
      auto* templ = GameObject::Create("text", group);
      // (Its layout call also links the text's registration into this program.)
      EXPECT_EQ(templ->AddComponent<engine::CanvasText>()->preferredWidth(), 0.0f);
      *slot = templ;
    }
    lt->Follow = go;
    leader->lt = lt;
    return leader;
  }
  // The texts shown so far (children of the group past the three templates).
  static std::vector<std::string> Texts(Leader* leader) {
    std::vector<std::string> out;
    const auto& children = leader->lt->gameObject()->children();
    // Children are read in the order they were added, so the result lists the texts from oldest to
    // newest.
    for (std::size_t i = 3; i < children.size(); ++i) {
      out.push_back(children[i]->GetComponentInChildren<engine::CanvasText>(true)->text);
    }
    return out;
  }
  // This client becomes a viewer's.
  void Viewer() {
    // The user's id differs from the room's creator, and that makes this client a viewer's. The
    // model is held by the fixture, so it lives until the test ends.
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  std::unique_ptr<XUserModel> user;
};

TEST_F(LeaderTest, MaxHpSumsTheLevelsBaseTheBonusesAndTheLeaderSkill) {
  StartBattleStore();
  Leader* leader = MakeLeader(1);
  // Not owned: level 1; leader skill 4 adds 25 %.
  EXPECT_EQ(leader->MaxHP(), 100 + 25);
  EXPECT_EQ(leader->curHP, 125);
  Msg::Leader owned;
  owned.set_cfgid(1);
  owned.set_lv(2);
  owned.set_owned(true);
  GameData::AllLeader()[1] = ExLeader(owned);
  GameData::AllTalentValues()[static_cast<int>(ETalent::AddHp)] = 7.5;
  ModelHelper::ResetForTesting();
  auto* buffs = GameObject::Create("Buffs")->AddComponent<BuffMgr>();
  buffs->statuses[EStatusType::最大生命]._Values = {15};
  // trunc(200 + 7.5 + 200 x 15 / 100 + 200 x 25 / 100)
  EXPECT_EQ(leader->MaxHP(), 287);
  // The base takes the level's HP and the talent but leaves out the percentages of the buff and
  // the skill: 200 + 7.5 = 207.5, cut to 207.
  EXPECT_EQ(leader->BaseMaxHP(), 207);
  // The setter clamps at both ends: below zero gives 0, above the maximum gives MaxHP.
  leader->CurHP(-5);
  EXPECT_EQ(leader->curHP, 0);
  leader->CurHP(1000000);
  EXPECT_EQ(leader->curHP, 287);

  // A missing buffs row leaves Brd empty and out of the sum.
  Leader* plain = MakeLeader(3);
  EXPECT_EQ(plain->Brd(), nullptr);
  // Talent and buff apply to this captain too, while the owned entry is for captain 1: 500 + 7.5 +
  // 500 x 15 / 100 = 582.5, cut to 582.
  EXPECT_EQ(plain->MaxHP(), 500 + 7 + 75);
}

TEST_F(LeaderTest, HealsAndDamageOnTheStreamersClient) {
  StartBattleStore();
  Leader* leader = MakeLeader(1);  // 125
  leader->curHP = 100;
  leader->Hurt(0, HurtType::Heal, 0);  // a heal of 0 shows nothing
  // HP goes 100, 110, then 160 cut to 125. The texts show the amount asked for, not the amount
  // gained, so the second heal still reads "50".
  leader->Hurt(10, HurtType::Heal, 0);
  leader->Hurt(50, HurtType::LevelUp, 0);  // stops at MaxHP
  EXPECT_EQ(leader->curHP, 125);
  leader->Wudi(true);
  // A refused hit leaves no text either: the list below has no "-30".
  leader->Hurt(30, HurtType::Bullet, 0);  // refused while invincible
  leader->Hurt(5, HurtType::Heal, 0);     // heals ignore it
  EXPECT_EQ(leader->curHP, 125);
  leader->Wudi(false);
  // The hit is far above the 125 HP left; HP stops at 0 while the text gives the whole hit,
  // shortened to thousands.
  leader->Hurt(12345, HurtType::Trap, 0);
  EXPECT_EQ(leader->curHP, 0);
  EXPECT_EQ(Texts(leader), (std::vector<std::string>{"10", "50", "5", "-12k"}));
  EXPECT_EQ(LeaderText::Format(12345678), "12m");
  EXPECT_EQ(LeaderText::Format(9999), "9999");
  // Digits are cut, not rounded, as rounding would give 10000k here. Up to four digits stay in
  // front of a suffix, so 9999 has none.
  EXPECT_EQ(LeaderText::Format(9999999), "9999k");
  leader->lt->ShowMiss();
  EXPECT_EQ(Texts(leader).back(), "MISS");
}

TEST_F(LeaderTest, TheInvincibilityBubbleRefusesDamage) {
  StartBattleStore();
  Leader* leader = MakeLeader(1);
  auto* ball = GameObject::Create("Invincible");
  // The bubble works by being active and needs no call to Wudi; hiding it is enough to let hits
  // through again.
  leader->InvincibleBall = ball;
  leader->Hurt(10, HurtType::Bullet, 0);
  EXPECT_EQ(leader->curHP, 125);
  ball->SetActive(false);
  leader->Hurt(10, HurtType::Bullet, 0);
  EXPECT_EQ(leader->curHP, 115);
}

TEST_F(LeaderTest, ALosingStreakReducesEachHit) {
  StartBattleStore();
  const struct {
    int failed;
    std::int64_t taken;
  } cases[] = {{0, 100}, {1, 80}, {2, 80}, {3, 80}, {4, 60}, {9, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failed);
    GameData::FailedCount(c.failed);
    // A new captain for each case starts again at 1000 HP, so the hits don't add up. With 4 losses
    // a hit of 100 takes 60 and leaves 940.
    Leader* leader = MakeLeader(2);  // 1000
    leader->Hurt(100, HurtType::EnemyCollision, 0);
    EXPECT_EQ(leader->curHP, 1000 - c.taken);
  }
}

TEST_F(LeaderTest, DeathReportsAndHidesTheTrail) {
  StartBattleStore();
  XFrameModel::Wave = 7;  // level 1: the run's seventh wave
  GameData::ChapterLv() = 1;
  Leader* leader = MakeLeader(2);
  auto* chick = GameObject::Create("Chick")->AddComponent<Mover>();
  Mover* tail = leader->lst.get();
  // The chick is spliced in between captain and tail, and both directions of the links are set, so
  // the trail is whole whichever way it is walked.
  leader->mover->Behind = chick;
  chick->Front = leader->mover.get();
  chick->Behind = tail;
  tail->Front = chick;

  leader->Hurt(400, HurtType::Bullet, 33);  // a viewer's unit, HP left
  // The report carries the attacking unit's id, a 0 as long as the captain lives, and the damage.
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p3:33,0,400"}));
  frame.sent.clear();
  leader->Hurt(5000, HurtType::Bullet, 33);
  EXPECT_EQ(leader->curHP, 0);
  // The killing hit has 1 in the second place and reports the full 5000, not the 600 HP that were
  // left. The death report follows it, naming the killer's id and wave 7.
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p3:33,1,5000", "|", "p4:1,33,7", "|"}));
  EXPECT_FALSE(XAnchorFrameModel::EnableUpdate);
  // Death hides the whole chain, from the captain through the chick to the tail.
  EXPECT_FALSE(leader->gameObject()->activeSelf());
  EXPECT_FALSE(chick->gameObject()->activeSelf());
  EXPECT_FALSE(tail->gameObject()->activeSelf());

  // The level's own units: no kill report, the death still reported.
  frame.sent.clear();
  // The first death switched this off, so it is set again before the second captain dies.
  XAnchorFrameModel::EnableUpdate = true;
  Leader* other = MakeLeader(2);
  other->Hurt(5000, HurtType::Trap, 0);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p4:1,0,7", "|"}));
}

TEST_F(LeaderTest, OnAViewersClientHpComesFromTheFrames) {
  StartBattleStore();
  Leader* leader = MakeLeader(2);
  Viewer();
  // Neither hits, heals nor SetCurHp change HP on this client; SyncHP is what does.
  leader->Hurt(100, HurtType::Bullet, 0);
  leader->Hurt(100, HurtType::Heal, 0);
  leader->SetCurHp(10);
  EXPECT_EQ(leader->curHP, 1000);
  leader->SyncHP(700);
  EXPECT_EQ(leader->curHP, 700);
  leader->SyncHP(750);
  // The texts come from the difference between two reported values: 700 - 1000 is "-300" and 750 -
  // 700 is "50".
  EXPECT_EQ(Texts(leader), (std::vector<std::string>{"-300", "50"}));
  leader->SyncHP(0);
  EXPECT_EQ(leader->curHP, 0);
  // A reported 0 hides the captain as a death does, but sends nothing and leaves the update flag
  // on.
  EXPECT_FALSE(leader->gameObject()->activeSelf());
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(XAnchorFrameModel::EnableUpdate);
}

TEST_F(LeaderTest, TheViewersCaptainWalksTowardTheReportedPosition) {
  StartBattleStore();
  Leader* leader = MakeLeader(2, {1, 0, 1});
  // A gap of 0.9 is too small to walk, while the gap of 1 below starts the captain off in that
  // direction. This keeps small differences from making it jitter.
  leader->SyncPos(1.9f, 0, 1);
  EXPECT_EQ(leader->mover->moveDir, glm::vec3(0.0f));
  leader->SyncPos(1, 0, 2);
  EXPECT_EQ(leader->mover->moveDir, glm::vec3(0, 0, 1));
  // No frame has run, so the captain still stands where it was made: SyncPos sets a direction and
  // does not move it there at once.
  EXPECT_EQ(leader->ToSyncPos(), glm::vec3(1, 0, 1));
}

TEST_F(LeaderTest, SpawnPointsNeedACompletePath) {
  StartBattleStore();
  // A floor and, 40 away, an island the floor does not reach.
  auto mesh = engine::NavMesh::Build({}, std::vector<engine::NavGeometry>{engine::BoxGeometry({-10, -1, -10}, {10, 0, 10}),
                                          engine::BoxGeometry({39, -1, -1.5f}, {42, 0, 1.5f})});
  ASSERT_TRUE(mesh);
  engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  // Draws the next n points for a seed, then seeds again, so that GetRoundPos draws the very same
  // points and its answer can be worked out beforehand.
  const auto candidates = [](int seed, int n) {
    Random::Seed(seed);
    std::vector<glm::vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::insideUnitSphere());
    Random::Seed(seed);
    return out;
  };
  Leader* leader = MakeLeader(2, {0, 0, 0});
  engine::test::RunFrames(1, 0.02);
  const glm::vec3 at = leader->transform().position();
  auto u = candidates(3, 1);
  // The offset is 8 times the drawn point in x and z, with the height kept: a draw with x 0.5 and
  // z -0.25 lands 4 to the right and 2 back. It stays within 8 of the centre, on a floor that
  // reaches to 10, so the first candidate has a complete path.
  EXPECT_EQ(leader->GetRoundPos(), glm::vec3(at.x + 8 * u[0].x, at.y, at.z + 8 * u[0].z));

  // On the island every candidate but those on it is partial: the 101st is taken, unless one
  // lands on the island first.
  Leader* stranded = MakeLeader(2, {40.5f, 0, 0});
  engine::test::RunFrames(1, 0.02);
  const glm::vec3 from = stranded->transform().position();
  int seed = 0;
  std::vector<glm::vec3> us;
  // The box is one unit wider than the island on every side, so candidates just off its edge also
  // count as landing there.
  const auto onIsland = [&](const glm::vec3& v) {
    const float x = from.x + 8 * v.x, z = from.z + 8 * v.z;
    return x > 38 && x < 43 && z > -2.5f && z < 2.5f;
  };
  for (;; ++seed) {
    us = candidates(seed, Leader::kRoundTries);
    if (std::none_of(us.begin(), us.end(), onIsland)) break;
  }
  Random::Seed(seed);
  const glm::vec3 last = us.back();
  // With no complete path found, the last candidate is used although its path is partial.
  EXPECT_EQ(stranded->GetRoundPos(), glm::vec3(from.x + 8 * last.x, from.y, from.z + 8 * last.z));
  // The generator moved on by exactly 101 candidates.
  const glm::vec3 next = Random::insideUnitSphere();
  // One draw more than the tries gives the point that must come next; a different number of draws
  // inside GetRoundPos would make the two differ.
  const auto more = candidates(seed, Leader::kRoundTries + 1);
  EXPECT_EQ(next, more.back());
}

TEST_F(LeaderTest, TheShieldShowsTwoFacesThenAllFourWithBonds) {
  Table<Config::unlock_sys>("records { id: 9 unlock_condition: 0 }\n");
  StartBattleStore();
  auto* go = GameObject::Create("shield");
  for (int i = 0; i < 4; ++i) GameObject::Create("face" + std::to_string(i), go);
  auto* shield = go->AddComponent<Shield>();
  // One character per face in child order, so "1010" means that the first and third faces show.
  const auto shown = [go] {
    std::string s;
    for (const auto& f : go->children()) s += f->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "0000");
  shield->AddFace();
  EXPECT_EQ(shown(), "1010");
  EXPECT_EQ(go->children()[0]->layer, kShield);
  shield->AddFace();
  EXPECT_EQ(shown(), "1111");
}

TEST_F(LeaderTest, TheBodyNeverMovesTheCaptain) {
  StartBattleStore();
  Leader* leader = MakeLeader(2);
  auto* body = leader->gameObject()->AddComponent<engine::KinematicBody>();
  leader->rig = body;
  body->velocity = {5, 0, 0};
  body->angularVelocity = {0, 3, 0};
  // Both the speed and the spin given above are wiped by the captain's own step, so a push from
  // physics can't carry it off.
  engine::test::RunFrames(3, 0.02);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f));
  EXPECT_EQ(body->angularVelocity, glm::vec3(0.0f));
}

TEST_F(LeaderTest, ThunderStunsMonstersInRangeOnly) {
  StartBattleStore();
  auto* mgr = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  Leader* leader = MakeLeader(2);
  // These come from args [2, 5, 3] of buffs row 27, the skill of captain 2.
  EXPECT_FLOAT_EQ(leader->skillCD, 2);
  EXPECT_FLOAT_EQ(leader->skillRange, 5);
  EXPECT_FLOAT_EQ(leader->skillParam, 3);
  auto* near = Thing<testing::TestMonster>("near", kEnemy, {3, 0, 0});
  auto* far = Thing<testing::TestMonster>("far", kEnemy, {6, 0, 0});
  auto* boss = Thing<testing::TestBoss>("boss", kEnemy, {1, 0, 0});
  mgr->Enemys = {near, far, boss};
  // 50 frames of 0.02 s make 1 s, half the cooldown, so nothing has struck yet.
  engine::test::RunFrames(50, 0.02);  // 1 s
  EXPECT_FLOAT_EQ(near->dizzyDur, 0);
  // 105 frames in all make 2.1 s. The spare 0.1 s keeps rounding in the summed steps from missing
  // the strike. The monster at 3 is within the range of 5, the one at 6 is not.
  engine::test::RunFrames(55, 0.02);  // past 2 s
  EXPECT_FLOAT_EQ(near->dizzyDur, 3);
  EXPECT_FLOAT_EQ(far->dizzyDur, 0);
}

TEST_F(LeaderTest, FeathersNeedMoreThanThreeValuesAndAKnownKind) {
  StartBattleStore();
  auto* mgr = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  auto* buffs = GameObject::Create("Buffs")->AddComponent<BuffMgr>();
  // Captain 3 has no skill row, so the feathers are the one thing tested here.
  Leader* leader = MakeLeader(3);
  mgr->Enemys = {Thing<testing::TestMonster>("near", kEnemy, {0, 0, 5})};
  buffs->statuses[EStatusType::飞羽]._Values = {1500, 100, 10};  // three values: no volley
  engine::test::RunFrames(2, 0.02);
  EXPECT_FLOAT_EQ(leader->fyCD, 0);
  buffs->statuses[EStatusType::飞羽]._Values = {1500, 100, 10, 99};
  engine::test::RunFrames(1, 0.02);
  // The first value is in milliseconds: 1500 gives 1.5 s. The cooldown starts even though the
  // fourth value, the kind, is unknown and gets logged.
  EXPECT_FLOAT_EQ(leader->fyCD, 1.5f);
  EXPECT_EQ(log.CountContaining("feather kind 99"), 1u);  // not a projectile kind
}

TEST_F(LeaderTest, LevelUpHealsAPercentOfMaxHp) {
  StartBattleStore();
  Leader* leader = MakeLeader(2);  // 1000
  leader->curHP = 500;
  leader->OnLevelUp();  // 10 % of 1000
  EXPECT_EQ(leader->curHP, 600);
  Viewer();
  // On a viewer's client the level-up heals nothing; the new HP arrives with the frames.
  leader->OnLevelUp();
  EXPECT_EQ(leader->curHP, 600);
}

TEST_F(LeaderTest, TextsFollowTheCaptainAndGoASecondAfterIt) {
  StartBattleStore();
  Leader* leader = MakeLeader(2, {1, 0, 1});
  auto* group = leader->lt->gameObject();
  // The group starts 3 above the captain. That offset is kept, so when the captain moves to (5, 0,
  // 1) the group ends up at (5, 3, 1).
  group->transform().SetPosition({1, 3, 1});
  engine::test::RunFrames(1, 0.02);
  EXPECT_FALSE(leader->lt->DamageText->activeSelf());  // the templates hide
  leader->transform().SetPosition({5, 0, 1});
  engine::test::RunFrames(1, 0.02);
  EXPECT_EQ(group->transform().position(), glm::vec3(5, 3, 1));
  // The reference turns false once the group is destroyed, which lets the test watch its end
  // without touching a dead object.
  const engine::Ref<GameObject> ref(group);
  engine::World::Destroy(leader->gameObject());
  // 45 frames are 0.9 s, just short of the second; the 10 after them bring it to 1.1 s.
  engine::test::RunFrames(45, 0.02);
  EXPECT_TRUE(ref);
  engine::test::RunFrames(10, 0.02);
  EXPECT_FALSE(ref);
}

TEST_F(LeaderTest, HitFeedbackPlaysWhenHpWentDown) {
  StartBattleStore();
  Leader* leader = MakeLeader(2);
  auto* ji = leader->gameObject()->AddComponent<LeaderJi>();
  auto* fx = GameObject::Create("BeHit");
  ji->BeHitFx = fx;
  // Counts the effect's copies among the scene's root objects by their clone name; the template
  // itself, named "BeHit", isn't counted.
  const auto copies = [] {
    int n = 0;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) n += root->name() == "BeHit(Clone)";
    return n;
  };
  // There is no earlier HP to compare with yet, so going from nothing to 1000 must not count as a
  // change that plays the effect.
  engine::test::RunFrames(1, 0.02);  // the first step only records
  EXPECT_EQ(ji->hp, 1000);
  EXPECT_EQ(copies(), 0);
  leader->Hurt(10, HurtType::Bullet, 0);
  engine::test::RunFrames(1, 0.02);
  EXPECT_EQ(copies(), 1);
  // HP rises from 990 back to 1000. The count stays at the one copy from the hit, since a rise
  // plays nothing.
  leader->Hurt(10, HurtType::Heal, 0);
  engine::test::RunFrames(1, 0.02);
  EXPECT_EQ(copies(), 1);
}

}  // namespace
}  // namespace XGame
