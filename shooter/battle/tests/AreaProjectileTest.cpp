// The area projectile variants through real trigger contacts: the lobbed bomb's landing
// blast, the balloon's delayed one, blast zones that re-arm and follow, the egg, the held
// spray with its burns, the beam and the landing ring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/battle/tests/VariantTestSupport.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;

class AreaProjectileTest : public testing::VariantTest {
 protected:
  // The projectile's own component goes first and the extras follow, so components[0] is where a
  // test can edit its fields later. Every document gets the same HitSound, which is why "hit"
  // turns up in the sound lists.
  static json Doc(const char* type, json fields = json::object(), json extra = json::array()) {
    fields["HitSound"] = "hit";
    json components = {{{"type", std::string("XGame.") + type}, {"fields", fields}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", type}, {"components", components}};
  }
  // A zone with a sphere of radius 1 and a particle child.
  static json Zone(json fields = json::object(), float radius = 1) {
    // The particle child is there so that tests can watch the smoke stop before the zone itself
    // goes.
    json doc = Doc("BulletBomb", std::move(fields),
                   {{{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", radius}}}},
                    {{"type", "KinematicBody"}}});
    doc["bare"] = true;
    doc["children"] = {{{"name", "Smoke"}, {"components", {{{"type", "ParticleEmitter"}}}}}};
    return doc;
  }
  static json Bare(json doc) {
    doc["bare"] = true;
    return doc;
  }
  // The child whose name begins with `prefix`, or null.
  static GameObject* ChildNamed(const GameObject* go, const std::string& prefix) {
    for (const auto& child : go->children()) {
      // rfind limited to position 0 can match only at the start, which makes this a prefix test
      // that allows for anything after the name.
      if (child->name().rfind(prefix, 0) == 0) return child.get();
    }
    return nullptr;
  }
  // Damage as a sum since the monster was made, so the expected values below add up over all hits
  // so far.
  static std::int64_t Taken(const testing::TestMonster* m) { return m->MaxHP - m->curHP; }
};

TEST_F(AreaProjectileTest, ALobbedBombFliesThroughEverythingAndBlastsOnceWhereItLands) {
  // Its tall box encloses the launch point (0, 1, 0), so a bomb that could hit in flight would hit
  // it at once.
  auto* onPath = Foe({0, 0, 0}, 1000, {2, 3, 2});
  auto* inside = Foe({10, 0, 1.5f});
  auto* outside = Foe({10, 0, 4});
  json doc = Doc("BulletArcBomb", {{"MaxY", 3}},
                 {{{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                  {{"type", "KinematicBody"}}});
  doc["bare"] = true;
  doc["children"] = {{{"name", "Look"}}};
  auto* bomb = Make<BulletArcBomb>(doc);
  auto* sphere = bomb->gameObject()->GetComponent<engine::SphereCollider>();
  // 10 units at speed 10 make a flight of about 1 s. The range of 4 ends up as a blast radius of
  // 2, which takes in the foe 1.5 from the landing point and leaves out the one 4 away.
  bomb->Init(nullptr, {0, 1, 0}, {10, 0, 0}, 50, 10, 0, 4);
  EXPECT_FLOAT_EQ(sphere->radius(), 2);
  // The collider stays off until the landing; that is what carries the bomb through everything on
  // its way.
  EXPECT_FALSE(sphere->enabled());
  StepFor(0.9);
  EXPECT_EQ(onPath->curHP, 1000);
  EXPECT_TRUE(bomb->gameObject()->children()[0]->activeSelf());
  StepFor(0.14);  // landed (about 1 s): blast on, look hidden
  EXPECT_TRUE(sphere->enabled());
  EXPECT_FALSE(bomb->gameObject()->children()[0]->activeSelf());
  // 1.10 s in all: the blast lasts only a few frames before the bomb is returned.
  StepFor(0.06);
  EXPECT_TRUE(Gone(bomb->gameObject()));
  EXPECT_EQ(Taken(inside), 50);
  EXPECT_EQ(Taken(outside), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));

  // Reused: its look shows again and its blast takes the new range.
  auto* again = Again<BulletArcBomb>();
  ASSERT_EQ(again, bomb);
  // The collider object is the same as before, so a radius of 0.5 for range 1 shows that the size
  // is worked out afresh and not from the 2 left by the first throw.
  again->Init(nullptr, {0, 1, 20}, {0, 0, 25}, 50, 10, 0, 1);
  EXPECT_TRUE(again->gameObject()->children()[0]->activeSelf());
  EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
}

TEST_F(AreaProjectileTest, AMeshBlastScalesItsObjectAndKeepsItsChildrensSize) {
  json doc = Doc("BulletBomb", json::object(),
                 {{{"type", "MeshCollider"},
                   {"fields", {{"isTrigger", true}, {"convex", true},
                               {"vertices", {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}}},
                               {"triangles", {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3}}}}},
                  {{"type", "KinematicBody"}}});
  doc["bare"] = true;
  doc["scale"] = {2, 1, 2};
  doc["children"] = {{{"name", "Ring"}, {"scale", {1, 3, 1}}}};
  auto* zone = Make<BulletBomb>(doc);
  zone->Init(nullptr, {5, 0, 5}, {5, 0, 9}, 10, 0, 3);
  // The template's scale (2, 1, 2) times the range 3. A mesh has no radius to set, so the whole
  // object grows.
  EXPECT_EQ(zone->transform().localScale(), glm::vec3(6, 3, 6));
  // The children are divided by the same 3 to cancel the growth: in x, 6 x 1/3 = 2, as it was with
  // 2 x 1, and in y, 3 x 1 = 3, as with 1 x 3.
  EXPECT_EQ(zone->gameObject()->children()[0]->transform().localScale(), glm::vec3(1.0f / 3, 1, 1.0f / 3));
  EXPECT_EQ(zone->cd.get(), zone->gameObject()->GetComponent<engine::MeshCollider>());
  // The zone stays at the first point, not the second, and its height is set to 1 whatever was
  // passed in.
  EXPECT_EQ(zone->transform().position(), glm::vec3(5, 1, 5));
}

TEST_F(AreaProjectileTest, ABalloonWearsADrawnLookAndBlastsForTwoFramesAfterItsDelay) {
  GameObject* red = Template({{"name", "Red"}});
  GameObject* blue = Template({{"name", "Blue"}});
  auto* foe = Foe({0, 0, 0});
  json doc = Doc("BulletBalloon", {{"BoomSound", "boom"}, {"BoomSoundVolume", 0.5}},
                 {{{"type", "SphereCollider"}, {"enabled", false}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                  {{"type", "KinematicBody"}}});
  doc["bare"] = true;
  auto* balloon = Make<BulletBalloon>(doc);
  balloon->RenderFxs = {red, blue};
  auto* sphere = balloon->gameObject()->GetComponent<engine::SphereCollider>();
  // Size 3 turns the template's radius of 0.5 into 1.5, and the blast waits 0.5 s.
  balloon->Init(nullptr, {0, 1, 0}, 30, 3, 0.5f, 0);
  EXPECT_FLOAT_EQ(sphere->radius(), 1.5f);
  ASSERT_EQ(balloon->gameObject()->children().size(), 1u);
  const std::string look = balloon->gameObject()->children()[0]->name();
  // Which look is drawn is left to chance, so either is accepted.
  EXPECT_TRUE(look.rfind("Red", 0) == 0 || look.rfind("Blue", 0) == 0) << look;
  EXPECT_EQ(balloon->gameObject()->children()[0]->transform().localPosition(), glm::vec3(0.0f));
  StepFor(0.4);
  EXPECT_FALSE(sphere->enabled());
  EXPECT_EQ(Taken(foe), 0);
  // Sampling starts at 0.4 s and covers 0.2 s, one character a frame. "0110" proves two frames in
  // a row with an off frame on both sides, and the count of 2 proves that the blast never comes on
  // again.
  std::string on;  // the frames with the blast on
  for (int f = 0; f < 10; ++f) {
    Step(1);
    on += sphere->enabled() && !Gone(balloon->gameObject()) ? "1" : "0";
  }
  EXPECT_NE(on.find("0110"), std::string::npos) << on;
  EXPECT_EQ(std::count(on.begin(), on.end(), '1'), 2) << on;
  EXPECT_TRUE(Gone(balloon->gameObject()));
  EXPECT_EQ(Taken(foe), 30);
  EXPECT_EQ(sounds, (std::vector<std::string>{"boom"}));

  // Reused: the last look goes, one new one comes.
  auto* again = Again<BulletBalloon>();
  // If the first look stayed on the pooled object, there would be two children here.
  again->Init(nullptr, {0, 1, 0}, 30, 3, 0.5f, 0);
  Step(1);
  EXPECT_EQ(again->gameObject()->children().size(), 1u);

  engine::test::LogCapture log;
  // The blast needs a sphere. With a box, Init gives the object back at once and leaves a single
  // log line.
  auto* boxed = Make<BulletBalloon>(Bare(Doc("BulletBalloon", json::object(), {{{"type", "BoxCollider"}}, {{"type", "KinematicBody"}}})));
  boxed->Init(nullptr, {0, 1, 0}, 30, 3, 0.5f, 0);
  EXPECT_TRUE(Gone(boxed->gameObject()));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(AreaProjectileTest, ASingleBlastZoneHitsOnceStopsItsSmokeAndGoesASecondLater) {
  auto* a = Foe({0, 0, 0});
  auto* b = Foe({1, 0, 1});
  // A duration of 0 means one blast and no re-arming.
  auto* zone = Make<BulletBomb>(Zone({{"Duration", 0}}));
  zone->Init(nullptr, {0, 7, 0}, {0, 0, 5}, 25, 0, 1);
  // The height of 7 is replaced by 1, the plane on which zones lie.
  EXPECT_EQ(zone->transform().position(), glm::vec3(0, 1, 0));
  auto* smoke = zone->gameObject()->children()[0]->GetComponent<engine::ParticleEmitter>();
  // Playing and emitting differ: a stopped emitter makes no new particles while the old ones fade,
  // and the last second of the zone is there for that.
  EXPECT_TRUE(smoke->isPlaying());
  StepFor(0.5);
  EXPECT_EQ(Taken(a), 25);
  EXPECT_EQ(Taken(b), 25);
  EXPECT_FALSE(smoke->isEmitting());
  // 0.98 s, just short of the second; the next step to 1.04 s passes it.
  StepFor(0.48);
  EXPECT_FALSE(Gone(zone->gameObject()));
  StepFor(0.06);
  EXPECT_TRUE(Gone(zone->gameObject()));
  EXPECT_EQ(Taken(a), 25);
}

TEST_F(AreaProjectileTest, ALastingZoneReArmsOnAccumulatedTimeUntilItIsReturned) {
  auto* foe = Foe({0, 0, 0});
  auto* zone = Make<BulletBomb>(Zone({{"Duration", 3}}));
  zone->DamageDelta = 0.5f;
  zone->Init(nullptr, {0, 1, 0}, {0, 1, 5}, 10, 0, 1);
  auto* smoke = zone->gameObject()->children()[0]->GetComponent<engine::ParticleEmitter>();
  // Sampled between the re-arms: at 0.25 s, 0.75 s, ... 3.75 s.
  std::vector<std::int64_t> taken;
  // The offset of a quarter second keeps every sample midway between two re-arms, so a frame of
  // rounding cannot change a result.
  StepFor(0.25);
  for (int sample = 0; sample < 8; ++sample) {
    taken.push_back(Taken(foe));
    if (sample == 5) {
      // The emitter stops at the duration of 3 s, between samples 5 and 6, yet samples 6 and 7
      // still show new damage.
      EXPECT_TRUE(smoke->isEmitting());  // 2.75 s
    }
    if (sample == 6) {
      EXPECT_FALSE(smoke->isEmitting());  // 3.25 s
    }
    if (sample < 7) StepFor(0.5);
  }
  // The first blast, then one more every half second (stopped smoke included) until 4 s.
  EXPECT_EQ(taken, (std::vector<std::int64_t>{10, 20, 30, 40, 50, 60, 70, 80}));
  EXPECT_FALSE(Gone(zone->gameObject()));
  // 4.05 s: the 3 s of duration plus the last second.
  StepFor(0.3);
  EXPECT_TRUE(Gone(zone->gameObject()));

  // An interval of 0, one below the step of the running time, or one that is not a number is
  // raised, with one error line each, and the frame goes on.
  float x = 30;
  // NaN needs its own case because every ordered comparison with it is false, so a plain "less
  // than the smallest" test would let it through.
  for (const float interval : {0.0f, 1e-30f, std::nanf("")}) {
    engine::test::LogCapture log;
    auto* quick = Make<BulletBomb>(Zone({{"Duration", 1}}));
    quick->DamageDelta = interval;
    quick->Init(nullptr, {x, 1, 0}, {x, 1, 5}, 10, 0, 1);
    // Zones 10 apart do not overlap while the earlier ones are still running.
    x += 10;
    // That this call returns at all is part of the test: a re-arm that made no progress would hang
    // the frame.
    StepFor(0.2);
    EXPECT_EQ(log.CountContaining("is below the smallest one"), 1u) << interval;
  }
}

// A lasting zone over frames of a year: the host's brings a third of a second of game time; one
// of a year of game time (a time scale from inside) ends, re-arms the zone once and runs out its
// time, after which the zone goes a second later.
TEST_F(AreaProjectileTest, ALastingZoneOverAFrameOfAYearReArmsOnceAndTheFrameEnds) {
  constexpr double kYear = 365.0 * 86400;
  auto* foe = Foe({0, 0, 0});
  auto* zone = Make<BulletBomb>(Zone({{"Duration", 3}}));
  zone->DamageDelta = 0.5f;
  zone->Init(nullptr, {0, 1, 0}, {0, 1, 5}, 10, 0, 1);
  StepFor(0.25);
  ASSERT_EQ(Taken(foe), 10);
  engine::test::RunFrames(1, kYear);
  StepFor(0.1);  // 0.25 + 0.33 + 0.1: the re-arm at 0.5 s
  EXPECT_EQ(Taken(foe), 20);
  // Multiplied by the frame's 0.02 s, this scale yields a year of game time in a single frame,
  // past the limit on the frame length that the host's year ran into above.
  engine::Time::SetTimeScale(kYear / kDt);
  engine::test::RunFrames(1, kDt);
  engine::Time::SetTimeScale(1);
  // Two more frames for the re-armed collider to make contact.
  StepFor(0.04);
  EXPECT_EQ(Taken(foe), 30) << "one re-arm, however long the frame";
  StepFor(1.1);
  EXPECT_TRUE(Gone(zone->gameObject()));
}

TEST_F(AreaProjectileTest, AFollowingZoneSitsOnItsEnemyAndGoesWithIt) {
  auto* foe = Foe({3, 0, 4});
  auto* zone = Make<BulletBomb>(Zone({{"Duration", 5}}));
  // Follow is set before Init. The zone is placed far from the enemy, so its later position can
  // only come from following.
  zone->Follow = foe->gameObject();
  zone->Init(nullptr, {0, 1, 0}, {0, 1, 5}, 10, 0, 1);
  Step(1);
  foe->transform().SetPosition({6, 0, -2});
  Step(1);
  // It takes x and z from the enemy and keeps its own height of 1.
  EXPECT_EQ(zone->transform().position(), glm::vec3(6, 1, -2));
  engine::World::Destroy(foe->gameObject());
  Step(2);
  // The duration is 5 s, so going this early is due to the enemy's end alone.
  EXPECT_TRUE(Gone(zone->gameObject()));
}

TEST_F(AreaProjectileTest, AnEggBurstsOnTheCaptainOrAfterItsDelayAndBurstsAgainWhenReused) {
  auto* leader = Captain({0, 0, 0});
  auto* monster = Foe({20, 0, 0});
  json doc = Doc("BulletEgg", {{"DownSound", "down"}, {"BoomSound", "boom"}},
                 {{{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                  {{"type", "KinematicBody"}}});
  doc["bare"] = true;
  auto* egg = Make<BulletEgg>(doc);
  // Dropped under its sender, far from the captain; it touches the monster that laid it.
  egg->Init(monster->gameObject(), 40, 1, 4, 2);
  EXPECT_EQ(egg->transform().position(), glm::vec3(20, 0, 0));
  StepFor(0.8);
  EXPECT_TRUE(sounds.empty());
  // 0.86 s: the drop sound falls between the two checks.
  StepFor(0.06);
  EXPECT_EQ(sounds, (std::vector<std::string>{"down"}));
  EXPECT_FALSE(egg->boomed);
  // 2.06 s, just past the fuse.
  StepFor(1.2);
  EXPECT_TRUE(egg->boomed);
  EXPECT_EQ(sounds, (std::vector<std::string>{"down", "boom"}));
  // Bursting widens the sphere from its resting size to that of the blast.
  EXPECT_FLOAT_EQ(egg->gameObject()->GetComponent<engine::SphereCollider>()->radius(), 2);
  StepFor(0.12);
  EXPECT_TRUE(Gone(egg->gameObject()));
  EXPECT_EQ(leader->curHP, 1000);

  // Reused and walked onto by the captain: it bursts at once, hits him and goes 0.1 s later.
  sounds.clear();
  auto* again = Again<BulletEgg>();
  ASSERT_EQ(again, egg);
  auto* layer = GameObject::Create("Layer");
  // Half a unit from the captain, so the egg touches him as soon as it is laid.
  layer->transform().SetPosition({0, 0, 0.5f});
  again->Init(layer, 40, 1, 4, 2);
  EXPECT_FALSE(again->boomed);
  Step(2);
  EXPECT_TRUE(again->boomed);
  EXPECT_EQ(leader->curHP, 960);
  // No "down" this time: the burst comes before the drop sound is due.
  EXPECT_EQ(sounds, (std::vector<std::string>{"boom"}));
  StepFor(0.1);
  EXPECT_TRUE(Gone(again->gameObject()));

  engine::test::LogCapture log;
  // As with the balloon, a collider that is no sphere makes Init log once and return the egg.
  auto* boxed = Make<BulletEgg>(Bare(Doc("BulletEgg", json::object(), {{{"type", "BoxCollider"}}, {{"type", "KinematicBody"}}})));
  boxed->Init(layer, 40, 1, 4, 2);
  EXPECT_TRUE(Gone(boxed->gameObject()));
  EXPECT_EQ(log.lines.size(), 1u);
}

class SprayTest : public AreaProjectileTest {
 protected:
  // A chick with its trail link (targeting `target`) and its fire point.
  GameObject* Chick(GameObject* target) {
    // The spray depends on two things on its sender: the Role for the fire point and the Mover for
    // the target. At the origin, the chick's muzzle is at (0, 1, 1), the position that the tests
    // expect of the spray.
    auto* chick = GameObject::Create("Chick");
    auto* role = chick->AddComponent<Role>();
    auto* fire = GameObject::Create("Muzzle", chick);
    fire->transform().SetLocalPosition({0, 1, 1});
    role->FirePoint = fire;
    auto* link = chick->AddComponent<Mover>();
    link->Target = target;
    link->Stop(true);
    return chick;
  }
  BulletHold* Spray(json fields = json::object()) {
    // The box is 4 long and centred 2 ahead, so it begins at the fire point. From a muzzle at z =
    // 1 it covers z = 1 to 5, which includes the foe at 3.
    json doc = Doc("BulletHold", std::move(fields),
                   {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {1, 1, 4}}, {"center", {0, 0, 2}}}}},
                    {{"type", "KinematicBody"}}});
    doc["bare"] = true;
    doc["children"] = {{{"name", "Flame"}, {"components", {{{"type", "ParticleEmitter"}}}}}};
    return Make<BulletHold>(doc);
  }
};

TEST_F(SprayTest, ASprayStaysOnTheFirePointAndEachPulseHitsAgainWithItsDamage) {
  auto* foe = Foe({0, 0, 3});
  GameObject* chick = Chick(foe->gameObject());
  auto* spray = Spray();
  spray->Init(chick, 10, 0, 2, 0.5f);
  // The 0.5 s asked for plus a margin of 0.05 s.
  EXPECT_FLOAT_EQ(spray->survival, 0.55f);
  Step(2);
  EXPECT_EQ(spray->transform().position(), glm::vec3(0, 1, 1));
  EXPECT_EQ(Taken(foe), 10);
  // A pulse keeps the same object: it takes the new damage, adds another 0.5 s and forgets who was
  // hit. Without the last step the foe, still inside, would not be hit again.
  spray->Reactive(25);
  EXPECT_TRUE(spray->hits.empty());
  Step(2);
  EXPECT_EQ(Taken(foe), 35);
  // Both spans added together, less the four frames of 0.02 s run so far.
  EXPECT_NEAR(spray->survival, 0.55f + 0.5f - 0.08f, 1e-4f);
  chick->transform().SetPosition({5, 0, 0});
  Step(1);
  EXPECT_EQ(spray->transform().position(), glm::vec3(5, 1, 1));

  // FollowTran holds over the fire point.
  auto* hand = GameObject::Create("Hand");
  hand->transform().SetPosition({-4, 2, 0});
  spray->FollowTran = hand;
  Step(1);
  EXPECT_EQ(spray->transform().position(), glm::vec3(-4, 2, 0));

  // Out of time: the flame stops and the spray goes a second later; Stop ends it too.
  StepFor(1);
  EXPECT_FALSE(spray->active);
  StepFor(1);
  EXPECT_TRUE(Gone(spray->gameObject()));
  auto* stopped = Spray();
  // With 5 s to run, only Stop can explain the early end.
  stopped->Init(chick, 10, 0, 2, 5);
  stopped->Stop();
  Step(2);
  EXPECT_FALSE(stopped->active);
  StepFor(1.02);
  EXPECT_TRUE(Gone(stopped->gameObject()));
}

TEST_F(SprayTest, APulseWithoutATargetIsSilentAndTheSprayEndsAtItsNextCheck) {
  auto* foe = Foe({0, 0, 3});
  GameObject* chick = Chick(foe->gameObject());
  auto* spray = Spray();
  spray->Init(chick, 10, 0, 2, 5);
  Step(2);
  EXPECT_EQ(Taken(foe), 10);
  // The chick stays but has nothing to aim at; the spray has about 5 s left, so time is not what
  // ends it.
  chick->GetComponent<Mover>()->Target = {};
  spray->Reactive(99);
  Step(1);
  EXPECT_FALSE(spray->active);
  EXPECT_EQ(Taken(foe), 10);
  // 0.98 s since the pulse, then 1.04 s: the object outlives its flame by a second.
  StepFor(0.96);
  EXPECT_FALSE(Gone(spray->gameObject()));
  StepFor(0.06);
  EXPECT_TRUE(Gone(spray->gameObject()));

  // A spray whose sender is gone goes at once, also while it is ending; reused, it ends
  // again when its time is up.
  auto* other = Spray();
  GameObject* doomed = Chick(foe->gameObject());
  other->Init(doomed, 10, 0, 2, 0.1f);
  // 0.1 s plus the margin of 0.05 s is over, so the spray is in its last second when the sender is
  // destroyed.
  StepFor(0.2);
  EXPECT_FALSE(other->active);
  engine::World::Destroy(doomed);
  // Two frames, not the rest of the second: losing the sender cuts the fading short.
  Step(2);
  EXPECT_TRUE(Gone(other->gameObject()));
  auto* reused = Again<BulletHold>();
  ASSERT_EQ(reused, other);
  reused->Init(chick, 10, 0, 2, 0.1f);
  // The target was cleared above. It is set again before the first frame, or the spray would end
  // for want of a target and not because its time is up.
  chick->GetComponent<Mover>()->Target = foe->gameObject();
  StepFor(0.2);
  EXPECT_FALSE(reused->active);
  StepFor(1);
  EXPECT_TRUE(Gone(reused->gameObject()));
}

TEST_F(SprayTest, AnEnemyTouchedBySprayBurnsOnceWhileItsBurnLasts) {
  auto* foe = Foe({0, 0, 3});
  GameObject* chick = Chick(foe->gameObject());
  GameObject* burnTemplate = Template(Zone());
  auto* spray = Spray({{"BurnDur", 1.0}});
  spray->BurnFx = burnTemplate;
  // A percentage of the spray's damage for each burn hit.
  spray->BurnK = 33;
  spray->Init(chick, 10, 0, 2, 5);
  Step(2);
  ASSERT_EQ(spray->burns.size(), 1u);
  // The burn is an ordinary lasting zone, given its duration, interval and enemy by the spray.
  auto* burn = spray->burns[0].second->GetComponent<BulletBomb>();
  EXPECT_FLOAT_EQ(burn->Duration, 1);
  EXPECT_FLOAT_EQ(burn->DamageDelta, 0.2f);
  EXPECT_EQ(burn->Follow.get(), foe->gameObject());
  EXPECT_EQ(burn->m_damage, 3);  // trunc(33 x 10 / 100)
  EXPECT_EQ(burn->transform().position(), glm::vec3(0, 1, 3));
  // The template is only copied from; it must never enter the pool itself.
  EXPECT_FALSE(GameBehaviour::IsPooled(burnTemplate));
  // Another pulse while it burns starts no second burn.
  spray->Reactive(10);
  Step(2);
  EXPECT_EQ(spray->burns.size(), 1u);
  EXPECT_EQ(spray->burns[0].second.get(), burn->gameObject());
  // Spray 10 x 2 and burn 3 at its start and at each 0.2 s.
  EXPECT_EQ(Taken(foe), 20 + 3);
  StepFor(2.2);  // the burn is over; the next pulse starts a new one
  // After 1 s of burning and 1 s of fading the reference is empty, but its entry stays. The next
  // pulse refills that entry, so the list keeps one entry per enemy.
  EXPECT_FALSE(spray->burns[0].second);
  spray->Reactive(10);
  Step(2);
  ASSERT_EQ(spray->burns.size(), 1u);
  EXPECT_TRUE(spray->burns[0].second);
}

TEST_F(AreaProjectileTest, ABeamReArmsPastItsIntervalOrHitsEachObjectOnceInItsLife) {
  auto* foe = Foe({0, 0, 2});
  json doc = Doc("BulletLine", json::object(),
                 {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {1, 1, 6}}, {"center", {0, 0, 3}}}}},
                  {{"type", "KinematicBody"}}});
  doc["bare"] = true;
  auto* beam = Make<BulletLine>(doc);
  // Damage 10 over a life of 1.2 s, which has room for the hits at 0, 0.5 and 1 s but not for a
  // fourth.
  beam->Init(nullptr, {0, 4, 0}, {0, 0, 10}, 10, 1.2f, 0);  // touchDelta 0.5
  EXPECT_EQ(beam->transform().position(), glm::vec3(0, 1, 0));
  StepFor(1.1);
  EXPECT_EQ(Taken(foe), 30);  // at once, after 0.5 s and after 1 s
  StepFor(0.12);
  EXPECT_TRUE(Gone(beam->gameObject()));

  json onceDoc = doc;
  // Index 0 is the beam's own component, as Doc puts it first.
  onceDoc["components"][0]["fields"]["MultiDamages"] = false;
  auto* once = Make<BulletLine>(onceDoc);
  auto* walker = Foe({0, 0, 2});
  once->Init(nullptr, {0, 1, 0}, {0, 1, 10}, 10, 3, 0);
  StepFor(0.5);
  // Coming back in makes a fresh contact, which a beam that remembered only current contacts would
  // count as a new hit.
  walker->transform().SetPosition({20, 0, 0});  // out and in again
  Step(2);
  // Still within the beam, which reaches from z = 0 to 6.
  walker->transform().SetPosition({0, 0, 4});
  StepFor(2);
  EXPECT_EQ(Taken(walker), 10);
}

class RingTest : public AreaProjectileTest {
 protected:
  BulletCircle* Ring() {
    // The ring needs two boxes, one along the beam and one at the rim. Line and Circle are tied to
    // the children by name, so the names here and in the list of children must agree.
    json doc = Doc("BulletCircle",
                   {{"MaxY", 2},
                    {"Line", {{"node", "Beam"}, {"component", "LineStrip"}}},
                    {"Circle", {{"node", "Circle"}}},
                    {"ShowCircleSound", "show"},
                    {"CircleLoopSound", "loop"},
                    {"HideCircleSound", "hide"},
                    {"BoomSound", "boom"}},
                   {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                    {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                    {{"type", "KinematicBody"}}});
    doc["bare"] = true;
    doc["children"] = {{{"name", "Beam"}, {"components", {{{"type", "LineStrip"}}}}}, {{"name", "Circle"}}};
    return Make<BulletCircle>(doc);
  }
};

TEST_F(RingTest, ARingLandsSpinsItsBeamAndEndsWithItsSoundsInOrder) {
  auto* ring = Ring();
  EXPECT_FALSE(ring->Finished);
  GameObject* endFx = Template({{"name", "End"}});
  ring->LineEndFx = endFx;
  // About 4 units at speed 10 make a flight of 0.4 s; then come 1 s on the ground with a reach of
  // 5 and a spin of 90 degrees a second.
  ring->Init(nullptr, {0, 1, 0}, {0, 0, 4}, 10, 10, 0, 5, 90, 1);
  auto& boxes = ring->bcs;
  ASSERT_EQ(boxes.size(), 2u);
  // A box is placed by its centre: a length of 5 from the middle outward has its centre at 2.5.
  // The second box sits at the beam's far end.
  EXPECT_EQ(boxes[0]->center(), glm::vec3(2.5f, 0.5f, 0));
  EXPECT_EQ(boxes[0]->size(), glm::vec3(5, 1, 1));
  EXPECT_EQ(boxes[1]->center(), glm::vec3(5, 0.5f, 0));
  EXPECT_FALSE(boxes[0]->enabled());
  EXPECT_FALSE(ring->Line->enabled());
  const glm::quat facing = ring->transform().rotation();
  StepFor(0.3);  // in flight (0.4 s)
  // The spin must wait for the landing, or the beam would come down at an unplanned angle.
  EXPECT_EQ(ring->transform().rotation(), facing);
  StepFor(0.2);
  EXPECT_TRUE(boxes[0]->enabled());
  EXPECT_TRUE(ring->Line->enabled());
  EXPECT_EQ(ChildNamed(ring->gameObject(), "End")->transform().localPosition(), glm::vec3(5, 1, 0));
  StepFor(0.5);
  EXPECT_FALSE(ring->Finished);
  // The drawn beam has five points, level at height 1, from the middle to the rim.
  const auto& pts = ring->Line->positions();
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_FLOAT_EQ(pts[0].y, 1);
  EXPECT_FLOAT_EQ(pts[4].y, 1);
  EXPECT_NEAR(glm::distance(pts[0], pts[4]), 5, 1e-3f);
  // The ring has turned for over half a second by now, but the circle's world rotation is held
  // still.
  EXPECT_EQ(ring->Circle->transform().rotation(), glm::quat(1, 0, 0, 0));
  // 1.6 s in all, past the 0.4 s flight and the 1 s on the ground.
  StepFor(0.6);
  EXPECT_TRUE(ring->Finished);
  EXPECT_TRUE(Gone(ring->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit", "show", "loop", "hide", "boom"}));  // landing first
  EXPECT_FALSE(GameObject::Find("CircleLoop"));  // the loop went with its carrier

  // Reused: the last line-end effect goes; Finished is false again from the enable. Given
  // back early (out of the map), it takes its loop sound with it.
  auto* again = Again<BulletCircle>();
  EXPECT_FALSE(again->Finished);
  again->Init(nullptr, {0, 1, 0}, {0, 0, 4}, 10, 10, 0, 5, 90, 1);
  Step(1);
  // Checked in flight, before this run adds an effect of its own, so any "End" found would be left
  // from the first run.
  EXPECT_FALSE(ChildNamed(again->gameObject(), "End"));
  // 0.62 s: landed and well short of its end, so the loop is playing when the ring is given back.
  StepFor(0.6);
  EXPECT_TRUE(GameObject::Find("CircleLoop"));
  GameBehaviour::Destroy(again->gameObject());
  Step(1);
  EXPECT_FALSE(GameObject::Find("CircleLoop"));
}

TEST_F(RingTest, AnEnemyRingKeepsItsRingBoxOnTheCaptainAndHitsHimOnceASecond) {
  auto* mgr = Controller();
  Step(1);
  auto* leader = Captain({0, 0, 5});
  mgr->Leader = leader;
  auto* ring = Ring();
  // The captain stands exactly on the rim, 5 from the landing point. The flight of 1 unit takes
  // 0.1 s.
  ring->Init(nullptr, {0, 0, -1}, {0, 0, 0}, 10, 10, 1, 5, 30, 3.5f);
  StepFor(0.3);  // landed after 0.1 s
  const std::int64_t first = leader->curHP;
  // The box's centre is stored in the ring's turning space. Taking it to world space shows that it
  // is moved against the spin to stay on him.
  const glm::vec3 world = ring->transform().TransformPoint(ring->bcs[1]->center());
  EXPECT_NEAR(world.x, 0, 1e-3f);
  EXPECT_NEAR(world.z, 5, 1e-3f);
  EXPECT_EQ(first, 990);
  StepFor(2.9);
  // Four hits of 10 taken from 1000.
  EXPECT_EQ(leader->curHP, 960);  // at the landing and after 1, 2 and 3 s
  EXPECT_FALSE(ring->Finished);
  StepFor(0.5);
  EXPECT_TRUE(ring->Finished);
  EXPECT_EQ(leader->curHP, 960);

  engine::test::LogCapture log;
  // One box where two are needed: Init logs once and returns the ring.
  json one = Doc("BulletCircle", json::object(), {{{"type", "BoxCollider"}}, {{"type", "KinematicBody"}}});
  one["bare"] = true;
  auto* broken = Make<BulletCircle>(one);
  broken->Init(nullptr, {0, 1, 0}, {0, 0, 4}, 10, 10, 0, 5, 90, 1);
  EXPECT_TRUE(Gone(broken->gameObject()));
  // Finished comes true on this path as well, so a caller waiting for it is not held up.
  EXPECT_TRUE(broken->Finished);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace XGame
