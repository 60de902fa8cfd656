// The flying projectile variants through real trigger contacts: the split into child shots,
// the half-armed arc and the rising dive, steering, the sine path and the bounce vectors
// against Python, the boomerang's way out and back, the chain jump, and the two bars.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Layers.h"
#include "engine/core/TestSupport.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/VariantTestSupport.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;

// Each test here builds a shot from a small JSON template, launches it with Init, advances the
// world frame by frame with Step or StepFor, and then compares position, heading, hit points and
// the recorded sounds. The order matters: Make comes first, then fields set by hand on the
// component, then Init, then the frames. Sounds pile up in one list across the parts of a test, so
// a part that checks its own sounds clears the list or relies on the earlier parts having left it
// empty. The sine and bounce tests send their inputs as JSON to a Python script and compare its
// answer with what the engine did.
class FlyingProjectileTest : public testing::VariantTest {
 protected:
  // HitSound is written after the caller's fields, so it replaces any value passed in, and "hit"
  // in the sounds list marks a contact or an end. The fields come by value, so the caller's own
  // object is not changed.
  static json Shot(const char* type, json fields = json::object()) {
    fields["HitSound"] = "hit";
    return {{"name", type}, {"components", {{{"type", std::string("XGame.") + type}, {"fields", fields}}}}};
  }
  static bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }
};

TEST_F(FlyingProjectileTest, AStraightShotFliesLevelDriftsWhenToldAndEndsAtItsFirstContact) {
  auto* shot = Make<BulletHit>(Shot("BulletHit"));
  shot->Init(nullptr, {0, 3, 0}, {0, 0, 10}, 10, 10, 1);
  EXPECT_TRUE(Near(shot->transform().forward(), {0, 0, 1}));  // level at its launch height
  // The sideways move of 2 is spread over 0.5 s and added to the flight: at speed 10 the shot
  // should be near x 2, z 5 when it ends. The tolerance of 0.25 on z leaves room for about one
  // frame of 0.2.
  shot->ExMove(0.5f, {2, 0, 0});
  StepFor(0.5);
  EXPECT_NEAR(shot->transform().position().x, 2, 0.1f);
  EXPECT_NEAR(shot->transform().position().z, 5, 0.25f);
  StepFor(0.2);
  EXPECT_NEAR(shot->transform().position().x, 2, 0.1f);  // the drift is over
  EXPECT_FLOAT_EQ(shot->transform().position().y, 3);
  // The wall goes where the drift left the shot, at x 2 and height 3. After 0.7 s the shot is near
  // z 7 and the near face is at 8.5, so the remaining 0.3 s is enough to reach it.
  Block("Wall", kWall, {2, 3, 9}, {4, 3, 1});
  StepFor(0.3);
  EXPECT_TRUE(Gone(shot->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));
}

TEST_F(FlyingProjectileTest, ASplittingShotSendsItsChildrenRoundTheCompass) {
  GameObject* child = Template(Shot("BulletHit"));
  auto* shot = Make<Bullet2N>(Shot("Bullet2N", {{"SplitSound", "split"}, {"N", 4}, {"DeadDur", 0.1}}));
  shot->CB = child;
  shot->CDamage = 7;
  // Children with speed 0 stay where they were made, which lets the loop below compare their
  // positions exactly.
  shot->CSpeed = 0;
  const std::size_t links = GameBehaviour::LinkCount();
  shot->Init(nullptr, {2, 5, 3}, {2, 0, 13}, 10, 0, 0);
  // Launch height 5 becomes 1 while x and z are kept, unlike BulletHit above, which stays at the
  // height it was given.
  EXPECT_EQ(shot->transform().position(), glm::vec3(2, 1, 3));
  StepFor(0.2);
  EXPECT_TRUE(Gone(shot->gameObject()));
  std::vector<glm::vec3> headings;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    if (auto* c = root->GetComponent<BulletHit>(); c && root->activeInHierarchy()) {
      headings.push_back(root->transform().forward());
      EXPECT_EQ(c->m_damage, 7);
      EXPECT_EQ(root->transform().position(), glm::vec3(2, 1, 3));
    }
  }
  // The aim from (2, 5, 3) to (2, 0, 13) is straight along +z, so four children stand 360 / 4 = 90
  // degrees apart starting there. They are compared index by index, so the order in which the
  // roots are listed counts too.
  const std::vector<glm::vec3> compass = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  ASSERT_EQ(headings.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(headings[i], compass[i])) << i;
  EXPECT_EQ(GameBehaviour::LinkCount(), links);  // the children are plain copies
  EXPECT_EQ(sounds, (std::vector<std::string>{"split"}));
}

TEST_F(FlyingProjectileTest, ASplittingShotSplitsAtAContactAndWithoutChildrenEndsThere) {
  GameObject* child = Template(Shot("BulletHit"));
  Block("Wall", kWall, {0, 1, 0}, {1, 1, 1});
  // The shot starts inside the wall and its DeadDur of 5 s is far longer than the three frames run
  // below, so the split can come only from the contact.
  auto* shot = Make<Bullet2N>(Shot("Bullet2N", {{"N", 3}, {"DeadDur", 5}}));
  shot->CB = child;
  shot->Init(nullptr, {0, 1, 0}, {0, 1, 10}, 10, 0, 0);
  Step(3);
  EXPECT_TRUE(Gone(shot->gameObject()));
  int children = 0;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) children += root->GetComponent<BulletHit>() ? 1 : 0;
  EXPECT_EQ(children, 3);
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));

  sounds.clear();
  // With N 0 there is nothing to split into: the contact ends the shot with its hit sound, and the
  // split sound must stay silent although it is set.
  auto* none = Make<Bullet2N>(Shot("Bullet2N", {{"N", 0}, {"SplitSound", "split"}}));
  none->CB = child;
  none->Init(nullptr, {0, 1, 0}, {0, 1, 10}, 10, 0, 0);
  Step(2);
  EXPECT_TRUE(Gone(none->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));

  engine::test::LogCapture log;
  // A negative N is refused inside Init: the shot is gone before any frame runs, and one log line
  // says why. It is launched at z 30, away from the wall, so a contact can't be the cause.
  auto* negative = Make<Bullet2N>(Shot("Bullet2N", {{"N", -2}}));
  negative->Init(nullptr, {0, 1, 30}, {0, 1, 40}, 10, 0, 0);
  EXPECT_TRUE(Gone(negative->gameObject()));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("negative"), std::string::npos);
}

TEST_F(FlyingProjectileTest, AnArcHitsOnlyInItsSecondHalfAndBurstsOnce) {
  // A monster round the launch point is passed (collider off); one at the landing is hit.
  auto* nearStart = Foe({0, 0, 0}, 1000, {3, 3, 3});
  auto* atEnd = Foe({10, 0, 0}, 1000, {3, 3, 3});
  auto* shot = Make<BulletArc>(Shot("BulletArc", {{"MaxY", 2}}));
  shot->Init(nullptr, {0, 1, 0}, {10, 0, 0}, 40, 10, 0);
  // The flight time is read back from FlyTo after Init, so the checks follow the real duration.
  // The two samples lie 0.05 s before and after the midpoint, more than a frame of 0.02 s away
  // from it on each side.
  const float half = shot->gameObject()->GetComponent<FlyTo>()->dur / 2;
  EXPECT_FALSE(shot->cld->enabled());
  StepFor(half - 0.05);
  EXPECT_FALSE(shot->cld->enabled());
  StepFor(0.1);
  EXPECT_TRUE(shot->cld->enabled());
  StepFor(half + 0.1);
  EXPECT_TRUE(Gone(shot->gameObject()));
  EXPECT_EQ(nearStart->curHP, 1000);
  EXPECT_EQ(atEnd->curHP, 960);
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));
  shot->Hit();  // already burst: nothing more
  EXPECT_EQ(sounds.size(), 1u);

  // Reused with the point form after the target form, it flies to the point.
  auto* mark = GameObject::Create("Mark");
  mark->transform().SetPosition({0, 0, 30});
  auto* again = Again<BulletArc>();
  again->Init(nullptr, {0, 1, 0}, mark, 40, 10, 0);
  // Five seconds are enough for 30 units at speed 10, so this flight is over before the object is
  // taken again. Its own sounds are then dropped.
  StepFor(5);
  sounds.clear();
  auto* third = Again<BulletArc>();
  third->Init(nullptr, {0, 1, 0}, {-8, 0, 0}, 40, 10, 0);
  EXPECT_EQ(third->gameObject()->GetComponent<FlyTo>()->tpos, glm::vec3(-8, 0, 0));
  // After 0.5 s at speed 10 the shot should be well on its way to x -8. If it still followed the
  // mark from the launch before, it would move along z and x would stay near 0.
  StepFor(0.5);
  EXPECT_LT(third->transform().position().x, -2.0f);
  StepFor(1);
  EXPECT_TRUE(Gone(third->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));  // the arrival
}

TEST_F(FlyingProjectileTest, ADiveRisesTurnsAndDivesAndEndsQuietlyWhenItMisses) {
  auto* mark = GameObject::Create("Mark");
  mark->transform().SetPosition({6, 1, 0});
  auto* shot = Make<BulletTrack>(Shot("BulletTrack", {{"MaxY", 4}}));
  shot->Init(nullptr, {0, 1, 0}, mark, 40, 10, 0);
  EXPECT_TRUE(Near(shot->transform().forward(), {0, 1, 0}));
  StepFor(0.34);  // rising for MaxY / speed = 0.4 s
  EXPECT_NEAR(shot->transform().position().y, 4.5f, 0.4f);
  EXPECT_TRUE(Near(shot->transform().forward(), {0, 1, 0}));
  EXPECT_FALSE(shot->cld->enabled());
  StepFor(0.5);  // turning for 0.5 s, still harmless
  EXPECT_FALSE(shot->cld->enabled());
  const glm::vec3 turned = shot->transform().forward();
  // Toward the mark by 5 x frame time a frame: most of the way, not all of it.
  const glm::vec3 facing = glm::normalize(glm::vec3(6, 1, 0) - shot->transform().position());
  EXPECT_GT(glm::dot(turned, facing), 0.9f);
  EXPECT_LT(glm::dot(turned, facing), 0.99999f);
  StepFor(0.1);
  EXPECT_TRUE(shot->cld->enabled());
  // The dive takes distance / speed / 5 (about 0.14 s); the mark is reached and nothing hit.
  StepFor(0.2);
  EXPECT_TRUE(Near(shot->transform().position(), {6, 1, 0}, 0.05f));
  // The mark is reached about 0.4 + 0.5 + 0.14 = 1.04 s after launch. The shot then stays for
  // roughly another second: still there at 2.04 s, gone by 2.24 s.
  StepFor(0.9);
  EXPECT_FALSE(Gone(shot->gameObject()));
  StepFor(0.2);
  EXPECT_TRUE(Gone(shot->gameObject()));
  EXPECT_TRUE(sounds.empty());  // no burst

  // With a monster at the mark the dive bursts on it.
  auto* foe = Foe({6, 0, 0});
  auto* hit = Make<BulletTrack>(Shot("BulletTrack", {{"MaxY", 4}}));
  hit->Init(nullptr, {0, 1, 0}, foe->gameObject(), 40, 10, 0);
  StepFor(1.3);
  EXPECT_EQ(foe->curHP, 960);
  EXPECT_TRUE(Gone(hit->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));
}

TEST_F(FlyingProjectileTest, ASteeringShotWaitsItsDelayAtEveryLaunchAndTurnsOnlyTowardWhatIsAhead) {
  auto* side = GameObject::Create("Side");
  side->transform().SetPosition({10, 1, 30});
  auto* shot = Make<BulletTurn>(Shot("BulletTurn", {{"Delay", 1}}));
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    if (launch == 1) {
      // The handle to the old object is kept so that the check below can prove the pool returned
      // the same one. With a new object, a delay left half used by the first launch would go
      // unnoticed.
      engine::Ref<GameObject> old = shot->gameObject();
      GameBehaviour::Destroy(old);
      shot = Again<BulletTurn>();
      ASSERT_EQ(shot->gameObject(), old.get());
      // The first launch left the object turned toward the target, and Init does not straighten
      // it. Without this reset the check for a straight +z flight would fail on the second round.
      shot->transform().SetRotation(glm::quat(1, 0, 0, 0));
    }
    shot->Init(nullptr, {0, 5, 0}, side, 10, 5, 0, 90);
    EXPECT_EQ(shot->transform().position(), glm::vec3(0, 1, 0));
    // This stops one frame short of the 1 s delay. In the next 0.2 s, turning at 90 degrees a
    // second gives about 16 degrees, a forward x near 0.28, comfortably above the 0.1 asked for.
    StepFor(0.98);
    EXPECT_TRUE(Near(shot->transform().forward(), {0, 0, 1})) << "straight for the delay";
    StepFor(0.2);
    EXPECT_GT(shot->transform().forward().x, 0.1f) << "then steering";
  }

  // Behind (local z <= 0): no turn, whatever the time.
  auto* behind = GameObject::Create("Behind");
  behind->transform().SetPosition({1, 1, -10});
  auto* away = Make<BulletTurn>(Shot("BulletTurn"));
  away->Init(nullptr, {0, 1, 0}, behind, 10, 5, 0, 90);
  // Facing +z is set by hand after Init, so the mark at z -10 is certain to lie behind the shot.
  away->transform().SetRotation(glm::quat(1, 0, 0, 0));
  StepFor(3);  // FollowDur 0: no time limit
  EXPECT_TRUE(Near(away->transform().forward(), {0, 0, 1}));
  EXPECT_FALSE(Gone(away->gameObject()));

  // An overshoot snaps it onto the target.
  auto* ahead = GameObject::Create("Ahead");
  ahead->transform().SetPosition({1, 1, 10});
  auto* fast = Make<BulletTurn>(Shot("BulletTurn", {{"FollowDur", 0.5}}));
  // At 3600 degrees a second one frame of 0.02 s allows 72 degrees, while the target is only about
  // 6 degrees off. Speed 0 keeps the shot at its start, so the expected heading is exactly (1, 0,
  // 10) normalized.
  fast->Init(nullptr, {0, 1, 0}, ahead, 10, 0, 0, 3600);
  fast->transform().SetRotation(glm::quat(1, 0, 0, 0));
  Step(1);
  EXPECT_TRUE(Near(fast->transform().forward(), glm::normalize(glm::vec3(1, 0, 10))));
  StepFor(0.5);
  EXPECT_TRUE(Gone(fast->gameObject()));  // FollowDur ends it with the standard end
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));
}

TEST_F(FlyingProjectileTest, TheSinePathMatchesPythonOverAHundredFrames) {
  struct Case {
    glm::vec3 from, to;
    float speed, ssy, xk, yk;
  };
  const std::vector<Case> cases = {
      {{0, 1, 0}, {0, 1, 10}, 5, 0, 1, 1},
      {{2, 1, -3}, {-6, 4, 5}, 8, -3.14f, 2.5f, 0.75f},
  };
  json input = json::array();
  std::vector<BulletSin*> shots;
  for (const auto& c : cases) {
    auto* shot = Make<BulletSin>(Shot("BulletSin", {{"XK", c.xk}, {"YK", c.yk}}));
    shot->SSY = c.ssy;
    shot->Init(nullptr, c.from, c.to, 1, c.speed, 1);
    shots.push_back(shot);
    input.push_back({{"from", {c.from.x, c.from.y, c.from.z}}, {"to", {c.to.x, c.to.y, c.to.z}}, {"speed", c.speed},
                     {"ssy", c.ssy}, {"xk", c.xk}, {"yk", c.yk}, {"dt", kDt}});
  }
  std::vector<std::vector<glm::vec3>> seen(cases.size());
  // The position is stored after the step, so index f holds the time (f + 1) x dt, which is why
  // the script counts from 1 to 100. In the first case, frame 1 gives 0.1 along +z and sin(0.1),
  // about 0.1, toward -x. Height stays at the launch height even in the second case, whose target
  // is higher.
  for (int f = 0; f < 100; ++f) {
    Step(1);
    for (std::size_t i = 0; i < shots.size(); ++i) seen[i].push_back(shots[i]->transform().position());
  }
  // diry is dirx turned -90 degrees about y, where +90 carries z toward x.
  const auto expected = Python(
      "import json, math, sys\n"
      "out = []\n"
      "for c in json.load(sys.stdin):\n"
      "    s, e, v = c['from'], c['to'], c['speed']\n"
      "    dx, dz = e[0] - s[0], e[2] - s[2]\n"
      "    n = math.hypot(dx, dz)\n"
      "    dx, dz = dx / n, dz / n\n"
      "    a = math.radians(-90)\n"
      "    yx, yz = dx * math.cos(a) + dz * math.sin(a), -dx * math.sin(a) + dz * math.cos(a)\n"
      "    pos = []\n"
      "    for f in range(1, 101):\n"
      "        t = f * c['dt']\n"
      "        w = c['yk'] * math.sin(t * v * c['xk'] + c['ssy'])\n"
      "        pos.append([s[0] + dx * t * v + yx * w, s[1], s[2] + dz * t * v + yz * w])\n"
      "    out.append(pos)\n"
      "print(json.dumps(out))\n",
      input);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (int f = 0; f < 100; ++f) {
      const auto& p = expected[i][static_cast<std::size_t>(f)];
      const glm::vec3 want(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
      ASSERT_TRUE(Near(seen[i][static_cast<std::size_t>(f)], want, 2e-3f)) << "case " << i << " frame " << f;
    }
  }
}

TEST_F(FlyingProjectileTest, ABoomerangHitsOnceOutAndOnceBackAndComesHome) {
  auto* home = GameObject::Create("Chick");
  auto* foe = Foe({0, 0, 4});
  auto* shot = Make<BulletBoomerang>(Shot("BulletBoomerang"));
  int back = 0;
  // With duration 2 and speed 10 the shot flies out for 1 s, to z 10, and needs the second one to
  // return. It passes the foe at z 4 near 0.4 s and again near 1.6 s, for 40 each time: 1000, 960,
  // 920.
  shot->Init(home, {0, 3, 0}, {0, 0, 20}, 40, 10, 2, 0);
  shot->OnBack = [&] { ++back; };
  EXPECT_FLOAT_EQ(shot->transform().position().y, 1);
  StepFor(1);
  EXPECT_EQ(foe->curHP, 960);
  EXPECT_NEAR(shot->transform().position().z, 10, 0.25f);
  StepFor(0.5);
  EXPECT_NEAR(shot->transform().position().z, 5, 0.3f);  // halfway home
  StepFor(0.55);
  EXPECT_EQ(foe->curHP, 920);
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(Gone(shot->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit", "hit"}));  // the pass-through contacts
}

TEST_F(FlyingProjectileTest, ABoomerangTurnsAtAWallAndWithoutItsSenderWaitsWhereItIs) {
  Block("Wall", kWall, {0, 1, 5}, {4, 3, 1});
  auto* home = GameObject::Create("Boss");
  auto* shot = Make<BulletBoomerang>(Shot("BulletBoomerang"));
  shot->Init(home, {0, 1, 0}, {0, 1, 20}, 40, 10, 2, 1);
  StepFor(0.5);
  EXPECT_TRUE(shot->hittedWall);
  EXPECT_LT(shot->transform().position().z, 4.6f);
  // The sender is destroyed while the shot is on its way back from the wall. One frame passes
  // before the position is noted, so that the loss has taken effect when the standstill is
  // measured.
  engine::World::Destroy(home);
  Step(1);
  const glm::vec3 left = shot->transform().position();
  StepFor(0.5);
  EXPECT_EQ(shot->transform().position(), left);
  StepFor(0.6);
  EXPECT_TRUE(Gone(shot->gameObject()));

  engine::test::LogCapture log;
  auto* none = Make<BulletBoomerang>(Shot("BulletBoomerang"));
  // A launch without a sender is refused at once with one log line, since there would be nobody to
  // return to.
  none->Init(nullptr, {0, 1, 0}, {0, 1, 20}, 40, 10, 0, 1);
  EXPECT_TRUE(Gone(none->gameObject()));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(FlyingProjectileTest, AChainJumpGoesToTheNearestClearEnemyNotHitYet) {
  Controller();
  Step(1);
  auto* first = Foe({0, 0, 5});
  auto* blocked = Foe({-3, 0, 5});  // nearer, behind an obstacle
  Block("Rock", kObt, {-1.6f, 1, 5}, {0.5f, 3, 3});
  auto* second = Foe({3.5f, 0, 5});
  auto* third = Foe({3.5f, 0, 9});
  auto* far = Foe({3.5f, 0, 30});
  const auto hp = [](auto* m) { return m->curHP; };
  auto* shot = Make<BulletJump>(Shot("BulletJump", {{"ActStop", engine::Layers::GetMask({"Obt"})}, {"BombSound", "bomb"}}));
  // Two jumps within range 6. From the first foe the blocked one is 3 away but behind the rock, so
  // the foe at 3.5 is next, then the third, 4 further on. The last one is 21 from there and stays
  // untouched.
  shot->Init(nullptr, {0, 1, 0}, {0, 1, 5}, 40, 20, 2, 6, 0);
  StepFor(2);
  EXPECT_EQ(hp(first), 960);
  EXPECT_EQ(hp(second), 960);
  EXPECT_EQ(hp(third), 960);
  EXPECT_EQ(hp(blocked), 1000);
  EXPECT_EQ(hp(far), 1000);
  EXPECT_TRUE(Gone(shot->gameObject()));
  // Three contacts give four sounds: the first two play the hit sound, and the last plays the bomb
  // sound followed by the hit sound of the end.
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit", "hit", "bomb", "hit"}));

  // An enemy shot ends at its first handled contact with enemies all round.
  Block("Wall", kWall, {20, 1, 0}, {1, 3, 1});
  Foe({21, 0, 0});
  auto* enemyShot = Make<BulletJump>(Shot("BulletJump"));
  // Five jumps and a range of 100 would allow a jump to any foe here. The last argument, 1 instead
  // of 0, makes it an enemy shot, so the wall ends it.
  enemyShot->Init(nullptr, {17, 1, 0}, {20, 1, 0}, 40, 20, 5, 100, 1);
  StepFor(0.5);
  EXPECT_TRUE(Gone(enemyShot->gameObject()));
}

TEST_F(FlyingProjectileTest, ABounceReflectsOffTheSurfaceAsPythonSays) {
  const int wallMask = engine::Layers::GetMask({"Wall"});
  Block("Wall", kWall, {0, 1, 10}, {40, 3, 1});
  struct Case {
    glm::vec3 aim;
    int mask;
  };
  // The first three cases meet the wall straight on, from the left and from the right. The fourth
  // has an empty mask, so no surface is found and the heading must stay as it was.
  const std::vector<Case> cases = {{{0, 1, 10}, wallMask}, {{5, 1, 10}, wallMask}, {{-3, 1, 10}, wallMask}, {{5, 1, 10}, 0}};
  json input = json::array();
  std::vector<glm::vec3> after, at;
  for (const auto& c : cases) {
    auto* shot = Make<BulletRef>(Shot("BulletRef", {{"Ref", c.mask}}));
    shot->Init(nullptr, {0, 1, 0}, c.aim, 10, 10, 1, 1);
    // The near face is at z 9.5, so at speed 10 even the slanted shots touch it by about 1.1 s.
    // The remaining time lets the new heading show in the position as well.
    StepFor(1.5);
    EXPECT_FALSE(Gone(shot->gameObject()));
    after.push_back(shot->transform().forward());
    at.push_back(shot->transform().position());
    engine::World::Destroy(shot->gameObject());
    Step(1);
    // The wall's normal faces the shooter. For aim (5, 10) the direction is about (0.447, 0.894),
    // k is -1.789 and the result (0.447, -0.894): x kept, z turned round. A zero normal makes k 0
    // and returns the direction unchanged.
    input.push_back({{"d", {c.aim.x, 0, c.aim.z}}, {"n", c.mask ? json{0, 0, -1} : json{0, 0, 0}}});
  }
  const auto expected = Python(
      "import json, math, sys\n"
      "out = []\n"
      "for c in json.load(sys.stdin):\n"
      "    d, n = c['d'], c['n']\n"
      "    l = math.sqrt(sum(x * x for x in d))\n"
      "    d = [x / l for x in d]\n"
      "    k = 2 * sum(a * b for a, b in zip(d, n))\n"
      "    r = [a - k * b for a, b in zip(d, n)]\n"
      "    h = math.hypot(r[0], r[2])\n"
      "    out.append([r[0] / h, 0, r[2] / h])\n"
      "print(json.dumps(out))\n",
      input);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const glm::vec3 want(expected[i][0].get<float>(), 0, expected[i][2].get<float>());
    EXPECT_TRUE(Near(after[i], want, 2e-3f)) << i;
  }
  EXPECT_LT(at[0].z, 9.0f);  // it came back from the wall

  // No bounces left: the first contact ends it, with its sound.
  sounds.clear();
  auto* last = Make<BulletRef>(Shot("BulletRef", {{"Ref", wallMask}, {"BombSound", "bomb"}}));
  last->Init(nullptr, {0, 1, 0}, {0, 1, 10}, 10, 10, 0, 1);
  StepFor(1.5);
  EXPECT_TRUE(Gone(last->gameObject()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"bomb", "hit"}));
}

// S1 and S2 point at the child nodes that mark the bar's ends, and L at the line on the root
// itself, hence its empty node name. The names must match the children listed below. Unlike Shot,
// no hit sound is set.
json Bar(const char* type, json fields = json::object()) {
  fields["S1"] = {{"node", "S1"}};
  fields["S2"] = {{"node", "S2"}};
  fields["L"] = {{"node", ""}, {"component", "LineStrip"}};
  return {{"name", type},
          {"bare", true},
          {"components",
           {{{"type", std::string("XGame.") + type}, {"fields", fields}},
            {{"type", "LineStrip"}},
            {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
            {{"type", "KinematicBody"}}}},
          {"children", {{{"name", "S1"}}, {{"name", "S2"}}}}};
}

TEST_F(FlyingProjectileTest, AWideningBarGrowsItsBoxAndFlickersBetweenItsEnds) {
  auto* bar = Make<BulletSplit>(Bar("BulletSplit"));
  auto* box = bar->gameObject()->GetComponent<engine::BoxCollider>();
  // The last two arguments are the duration 1 and the width 4. The box starts at size 1 and takes
  // its width from the time once frames run: 0.08 after the first one, 2 after 25.
  bar->Init(nullptr, {0, 3, 0}, {10, 0, 0}, 10, 5, 1, 1, 4);
  EXPECT_EQ(bar->transform().position(), glm::vec3(0, 1, 0));
  EXPECT_EQ(box->size(), glm::vec3(1, 1, 1));
  EXPECT_EQ(bar->L->positionCount(), 0u);
  std::vector<glm::vec3> mids;
  for (int f = 1; f <= 25; ++f) {
    Step(1);
    const float t = bar->t;
    EXPECT_NEAR(box->size().x, 4 * t, 1e-4f);
    EXPECT_NEAR(glm::distance(bar->S1->transform().position(), bar->S2->transform().position()), 4 * t, 1e-3f);
    const auto& pts = bar->L->positions();
    ASSERT_EQ(pts.size(), 5u);
    // Drawn before the frame's forward step of 5 x 0.02.
    const glm::vec3 step = bar->transform().forward() * 0.1f;
    EXPECT_TRUE(Near(pts[0] + step, bar->S1->transform().position()));
    EXPECT_TRUE(Near(pts[4] + step, bar->S2->transform().position()));
    const glm::vec3 d = pts[4] - pts[0];
    // Each inner point may stray from its place on the straight line by at most a fifth of the
    // end-to-end distance on each axis, with 0.5 as the cap. At t 0.5 the ends are 2 apart, which
    // allows 0.4.
    const glm::vec3 b = glm::abs(glm::min(d / 5.0f, glm::vec3(0.5f)));
    for (int k = 1; k <= 3; ++k) {
      const glm::vec3 off = pts[static_cast<std::size_t>(k)] - (pts[0] + d * (static_cast<float>(k) / 4));
      EXPECT_LE(std::abs(off.x), b.x + 1e-4f);
      EXPECT_LE(std::abs(off.z), b.z + 1e-4f);
    }
    mids.push_back(pts[2] - (pts[0] + d * 0.5f));
  }
  EXPECT_NE(mids[10], mids[11]);  // new offsets each frame
  EXPECT_GT(bar->transform().position().x, 2.0f);  // flying on meanwhile

  engine::test::LogCapture log;
  // A zero duration and a zero width are each refused in Init, with one log line apiece.
  for (auto [dur, width] : {std::pair{0.0f, 4.0f}, std::pair{1.0f, 0.0f}}) {
    auto* bad = Make<BulletSplit>(Bar("BulletSplit"));
    bad->Init(nullptr, {0, 1, 0}, {10, 0, 0}, 10, 5, 1, dur, width);
    EXPECT_TRUE(Gone(bad->gameObject()));
  }
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(FlyingProjectileTest, ASpinningBarWidensNarrowsTurnsAndTravels) {
  auto* bar = Make<BulletSplitR>(Bar("BulletSplitR"));
  auto* box = bar->gameObject()->GetComponent<engine::BoxCollider>();
  // The bar widens to 6 in 0.5 s, narrows to nothing in the next 0.5 s, then starts over, so 0.25
  // s into the second round it is at half width, 3. The box is sampled at those three moments.
  bar->Init(nullptr, {0, 1, 0}, {0, 0, 10}, 10, 5, 1, 0.5f, 6, 90);
  float widest = 0;
  StepFor(0.5);
  widest = box->size().x;
  EXPECT_NEAR(widest, 6, 0.25f);
  StepFor(0.5);
  EXPECT_LT(box->size().x, 0.25f);
  StepFor(0.25);
  EXPECT_NEAR(box->size().x, 3, 0.5f);  // widening again
  // The end nodes follow the box: S2 sits half the current width from the centre, measured in the
  // bar's own space, so the turning does not affect the check.
  EXPECT_NEAR(bar->S2->transform().localPosition().x, box->size().x / 2, 1e-4f);
  // 1.25 s: 112.5 degrees turned, 6.25 units travelled along +z whatever the facing.
  EXPECT_NEAR(bar->transform().eulerAngles().y, 112.5f, 1.0f);
  EXPECT_NEAR(bar->transform().position().z, 6.25f, 0.15f);
  EXPECT_NEAR(bar->transform().position().x, 0, 1e-3f);
}

}  // namespace
}  // namespace XGame
