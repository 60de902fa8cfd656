// The monster attack routines on real rows, the real projectiles served as templates by the
// content system, a navigation floor, a scripted captain and frames of 0.05 s: each routine
// is played as a timeline (seconds since the frame that started it, then what holds), with a
// recorder of the projectiles launched (kind and the frame they first flew in) as the oracle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/monsters/Attackers.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/enemies/monsters/Turrets.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/MonsterKindSupport.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
using testing::BulletDoc;

// An exact binary fraction, so that frame times add up without error; a wait ends in the
// first frame at or past its time, so each wait may end up to one frame late. (clang 14 takes
// uses that only read its value for none.)
[[maybe_unused]] constexpr double kDt = 1.0 / 64;
// This is just under four frames (0.06 x 64 = 3.84). A check that follows several waits multiplies
// it by their number, because each wait can add its own late frame.
constexpr double kSlack = 0.06;
// show_dis 5: the search draws each horizontal axis from -1 to 1 times it.
const float kShowReach = 5 * std::sqrt(2.0f) + 1e-3f;

// Zero points along +z and +90 along +x; height and length have no effect. The result wraps at 180
// degrees, so two headings are compared with a plain difference only when they lie well away from
// -z.
float Yaw(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }
// Ground points: the navigation floor stands units and the captain a little above 0.
glm::vec3 Flat(const glm::vec3& v) { return glm::vec3(v.x, 0.0f, v.z); }
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(Flat(a), Flat(b)); }
// The heading of a straight shot, in degrees.
float Heading(const Bullet& shot) { return Yaw(shot.transform().forward()); }
// Both ends are flattened before the subtraction, so a muzzle above the captain's feet does not
// change the heading.
float HeadingTo(const glm::vec3& from, const glm::vec3& to) { return Yaw(Flat(to) - Flat(from)); }

// `aim` turned by `angle` degrees about the vertical through `centre`, z toward x.
glm::vec3 TurnAimAbout(const glm::vec3& aim, const glm::vec3& centre, float angle) {
  // With aim (0, 0, 6), centre at the origin and 90 degrees, d is (0, 0, 6) and the result is (6,
  // 0, 0). A positive angle therefore raises Yaw by the same amount, and the height of the aim is
  // kept.
  const glm::vec3 d = aim - centre;
  const float a = glm::radians(angle);
  return centre + glm::vec3(d.x * std::cos(a) + d.z * std::sin(a), d.y, -d.x * std::sin(a) + d.z * std::cos(a));
}

// A projectile the first frame it flew in (pooled copies count again when reused).
struct Launch {
  // Measured from the zero in force when the frame ran. A later Start or Restart does not shift
  // entries already recorded.
  double at;
  // Not owned. Reading through it later gives the projectile's present state, not a copy from its
  // launch.
  Bullet* shot;
};

// What holds at a time of the timeline.
struct Beat {
  // Beats must be listed in rising time. Until only runs forward, so a beat whose time has passed
  // is checked at once, without a new frame.
  double at;
  const char* what;
  // A failed ASSERT inside a check leaves only that lambda, and Play still goes on to the
  // following beats.
  std::function<void()> check;
};

// The fixture pairs one row and one projectile template per id, then drives the world frame by
// frame while noting each projectile that appears. Tests pick a routine by its class and a
// situation by its row id, so the same class can run on a normal row and on an odd one, such as
// Monster2 on rows 2, 41, 46, 47 and 49.
class MonsterAttackTest : public testing::MonsterKindTest {
 protected:
  // The content served to the routines, keyed by path. Row 52 has no projectile entry here on
  // purpose: the bad-row test needs an attack whose template cannot be found.
  std::map<std::string, std::string> Templates() const override {
    std::map<std::string, std::string> out = {
        {"Common/circle", R"({"name": "circle", "children": [{"name": "ring"}]})"},
        {"UIS/HPUI", R"({"name": "HPUI", "components": [{"type": "XGame.HPUI"}]})"},
    };
    for (int id : {2, 21, 41, 46, 47, 49}) out[Path(id)] = BulletDoc("BulletArcBomb");
    for (int id : {3, 11, 30, 33, 39, 40, 42, 44, 50}) out[Path(id)] = BulletDoc("BulletHit");
    for (int id : {10, 16, 45}) out[Path(id)] = BulletDoc("BulletHold");
    out[Path(17)] = BulletDoc("BulletBomb");
    out[Path(18)] = BulletDoc("Bullet2N");
    out[Path(36)] = BulletDoc("BulletSin");
    auto egg = nlohmann::json::parse(BulletDoc("BulletEgg"));
    // The order of the children matters: the egg test reads the range marker as child 2.
    egg["children"] = {{{"name", "shell"}}, {{"name", "shadow"}}, {{"name", "range"}}};
    out[Path(15)] = egg.dump();
    // Row 15's text was already dumped above, so removing "range" here affects only row 43, whose
    // egg then lacks its marker.
    egg["children"].erase(2);
    out[Path(43)] = egg.dump();
    return out;
  }
  static std::string Path(int id) { return "Bullets/Monster/" + std::to_string(id); }
  void Tables() override {
    // The touch_delta of 0.3 gives the cone spray its damage of 1 from a base of 5, and it is the
    // interval the spray test waits out after the attack ends.
    Table<Config::settings>("records { id: 1 crit_rate: 0 crit_damage: 100 touch_delta: 0.3 }\n");
    std::string rows, stats;
    for (int id : {2, 3, 10, 11, 15, 16, 17, 18, 21, 30, 33, 36, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 52}) {
      // One base row is shared by all the ids, and the lines below overwrite single columns. The
      // times in the timelines are sums of these values, so changing one here moves the beats of
      // several tests.
      std::map<std::string, std::string> row = {
          {"move_speed", "0"},       {"max_cd", "2"},          {"view_range", "12"},     {"attack_range", "8"},
          {"bullet_speed", "10"},    {"bomb_range", "4"},      {"bomb_delay", "0.5"},    {"cast_dur", "1"},
          {"lock_dur", "0.5"},       {"damage_dur", "1"},      {"hide_dur", "1"},        {"show_dis", "5"},
          {"dizzy_dur", "1"},        {"bullet_cnt", "3"},      {"bullet_angle", "10"},   {"bullet_interval", "0.2"},
          {"bullet_group", "2"},     {"group_interval", "0.1"}, {"group_batch", "2"},    {"batch_interval", "0.3"},
          {"bullet_rotate_speed", "90"}, {"bullet_split_dur", "0.5"}, {"bullet_n", "8"}, {"bullet_c_speed", "6"},
          {"bullet_c_damage", "150"}};
      // The three-point turret's expected fan of -15, 0 and 15 degrees comes from this.
      if (id == 30) row["bullet_angle"] = "15";
      if (id == 15) row["escape_dis"] = "6";  // a flight that keeps it fleeing
      // These turrets are built with two fire points, so the shot count has to match. Row 40 keeps
      // the base count of 3 to exceed them.
      if (id == 33 || id == 36 || id == 39) row["bullet_cnt"] = "2";
      if (id == 42) row["bullet_cnt"] = "4";
      // Bad input.
      if (id == 41) row["bullet_speed"] = "0";
      // With no shots the blinker still runs its waits, which the viewer test uses to watch
      // vanishing and return without projectiles.
      if (id == 44) row["bullet_cnt"] = "0";
      // Rows 46 and 47 put the cast below and exactly at the lock_dur of 0.5, the two edges of the
      // circle's growth.
      if (id == 46) row["cast_dur"] = "0.3";
      if (id == 47) row["cast_dur"] = "0.5";
      if (id == 49) row["cast_dur"] = "0";
      // A count below zero must act as no shots and still let the attack finish.
      if (id == 50) row["bullet_cnt"] = "-2";
      rows += "records { id: " + std::to_string(id);
      for (const auto& [column, value] : row) rows += " " + column + ": " + value;
      rows += " }\n";
    }
    // Every id has stats, including those without a row above. The damage of 5 and the 1000 hit
    // points are the base of the figures in the tests, such as 5 x 150 / 100 = 7.5, cut to 7.
    for (int id = 1; id <= 52; ++id) {
      stats += "records { id: " + std::to_string(id) + " max_hp: [1000, 1000] damage: [5, 5] touch_damage: [7, 7] }\n";
    }
    Table<Config::monsters>(rows);
    Table<Config::monsters1>(stats);
  }
  void SetUp() override {
    MonsterKindTest::SetUp();
    // The box's top face lies at y = 0 and spans 60 by 60, which leaves room for the farthest
    // captain position used, 40 units out, to be off the floor while the fights stay on it.
    const std::vector<engine::NavGeometry> floor = {engine::BoxGeometry({-30, -1, -30}, {30, 0, 30})};
    auto mesh = engine::NavMesh::Build({}, floor);
    ASSERT_TRUE(mesh);
    engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  }

  // A unit with a body to hide, a capsule and its HP bar (after its first frame).
  template <class T>
  T* Body(std::int32_t cfgId, const glm::vec3& at = glm::vec3(0.0f), int count = 1) {
    T* unit = Unit<T>(cfgId, at, count);
    auto* body = GameObject::Create("Body");
    // With false the body keeps its local placement, so it sits on the unit wherever the unit was
    // created.
    body->transform().SetParent(&unit->gameObject()->transform(), false);
    body->template AddComponent<engine::SpriteRenderer>();
    // Hidden and Shown read the collider through this field, so a unit checked by them has to be
    // made with Body rather than Unit.
    unit->cc = unit->gameObject()->template AddComponent<engine::CapsuleCollider>();
    return unit;
  }
  // The unit's first frames, then the frame that starts its attack: time 0 of the timeline.
  void Start(Monster& m) {
    // The first frame lets the unit set itself up. Clearing the cooldown then makes the next frame
    // the one that attacks. The zero is moved only after that frame, so a projectile that already
    // flies in it is recorded against the previous zero.
    Frame();
    m.curCD = 0;
    Frame();
    start = now;
  }
  // Time 0 of the timeline is now.
  void Restart() { start = now; }

  // Advances the world by one frame, then compares the live projectiles with those of the frame
  // before. All time in these tests has to pass through here, or launches go unrecorded and the
  // clock falls behind.
  void Frame() {
    engine::test::RunFrames(1, kDt);
    now += kDt;
    Step(0);
    std::vector<Bullet*> current;
    for (Bullet* b : Live<Bullet>()) {
      current.push_back(b);
      // Only the previous frame's list is consulted. A pooled copy that was absent for at least
      // one frame is therefore a new launch when it returns.
      if (std::find(flying.begin(), flying.end(), b) == flying.end()) launches.push_back({now - start, b});
    }
    flying = current;
  }
  // Stops at the first frame at or past t: Until(0.05) ends after four frames, at 0.0625. The tiny
  // margin keeps rounding in a caller's sum from costing an extra frame, and a time already
  // reached runs nothing.
  void Until(double t) {
    while (now - start < t - 1e-9) Frame();
  }
  void Play(const std::vector<Beat>& beats) {
    for (const auto& beat : beats) {
      Until(beat.at);
      // The trace names the beat in a failure message, since the checks themselves are anonymous
      // lambdas.
      SCOPED_TRACE(std::to_string(beat.at) + " s: " + beat.what);
      beat.check();
    }
  }
  // Filters the record by projectile class, in launch order. It covers the whole test so far,
  // across units and restarts, unless the test clears the record itself.
  template <class T>
  std::vector<std::pair<double, T*>> Launched() const {
    std::vector<std::pair<double, T*>> out;
    for (const auto& l : launches) {
      if (auto* t = dynamic_cast<T*>(l.shot)) out.emplace_back(l.at, t);
    }
    return out;
  }
  // Flag, collider, sprite and HP bar must all agree. Hidden and Shown are not opposites: a unit
  // with only some parts switched off fails both.
  static bool Hidden(Monster& m, engine::Renderable* body) {
    return m.IsHide() && !m.cc->enabled() && !body->enabled() && m.hpui && !m.hpui->gameObject()->activeSelf();
  }
  static bool Shown(Monster& m, engine::Renderable* body) {
    return !m.IsHide() && m.cc->enabled() && body->enabled() && m.hpui && m.hpui->gameObject()->activeSelf();
  }
  // Counts the sound carriers at the root of the scene, so a looping sound that outlives its
  // attack shows up as a count above zero.
  static int Carriers() {
    int n = 0;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) n += root->name() == "SoundCarrier";
    return n;
  }

  // The clock itself is never reset; only the zero moves.
  double now = 0, start = 0;
  std::vector<Launch> launches;
  // The projectiles seen by the last Frame, kept to tell new ones from those already in the air.
  std::vector<Bullet*> flying;
};

// ----- fans

TEST_F(MonsterAttackTest, TheBlinkingFanFiresVanishesAndReappearsNearTheCaptainOnTheStreamersClient) {
  Leader* leader = Lead({0, 0, 6});
  auto* unit = Body<Monster11>(11, {0, 0, 0});
  // Checked again at the end: finding a place to reappear must leave the patrol radius as it was.
  unit->PatrolRadius = 2;
  unit->FireSound = "hit";
  Start(*unit);
  auto* body = unit->renderers.empty() ? nullptr : unit->renderers[0].get();
  ASSERT_TRUE(body);
  // Taken before the captain moves. All three shots are compared with this spot, while the
  // reappearance is measured from the later one.
  const glm::vec3 aim = leader->transform().position();
  const glm::vec3 muzzle = unit->FirePoint->transform().position();
  // 0.3 s, three shots 0.2 s apart, MaxCD x 0.5 = 1 s, hidden for hide_dur = 1 s.
  Play({
      {0.25, "waiting", [&] { EXPECT_TRUE(Launched<BulletHit>().empty()); }},
      {0.35, "the first shot",
       [&] {
         EXPECT_EQ(Launched<BulletHit>().size(), 1u);
         leader->transform().SetPosition({3, 0, 6});  // the fan keeps the spot taken before it
       }},
      {0.8, "the fan from the middle out",
       [&] {
         auto shots = Launched<BulletHit>();
         ASSERT_EQ(shots.size(), 3u);
         const double times[] = {0.3, 0.5, 0.7};
         // The turn goes about the muzzle, so each shot's expected heading is the middle one plus
         // its angle.
         const float angles[] = {0, 10, -10};
         for (int i = 0; i < 3; ++i) {
           // The tolerance grows with the waits behind a shot: 0.06 for the first, 0.12 for the
           // second, 0.18 for the third.
           EXPECT_NEAR(shots[i].first, times[i], (i + 1) * kSlack);  // each wait may end a frame late
           EXPECT_NEAR(Heading(*shots[i].second), HeadingTo(muzzle, TurnAimAbout(aim, muzzle, angles[i])), 0.01f);
           EXPECT_EQ(shots[i].second->spos, muzzle);
           EXPECT_EQ(shots[i].second->team, 1);
         }
         EXPECT_EQ(Played("hit"), 3);
       }},
      {1.85, "still shown", [&] { EXPECT_TRUE(Shown(*unit, body)); }},
      {2.05, "vanished", [&] { EXPECT_TRUE(Hidden(*unit, body)); }},
      {2.85, "still hidden where it vanished",
       [&] {
         // The last shot is also followed by its 0.2 s, so the vanish falls at 0.3 + 3 x 0.2 + 1 =
         // 1.9 s and the return at 2.9 s, plus late frames. The beats stand on either side of
         // those times.
         EXPECT_TRUE(Hidden(*unit, body));
         EXPECT_EQ(Flat(unit->transform().position()), glm::vec3(0));
         EXPECT_TRUE(unit->attacking);
       }},
      {3.1, "shown near the captain",
       [&] {
         EXPECT_TRUE(Shown(*unit, body));
         const float d = FlatDistance(unit->transform().position(), glm::vec3(3, 0, 6));
         // The place must be at least 3 from where the captain now stands, and at most the
         // diagonal of the search square, 5 x 1.414 = 7.07.
         EXPECT_GE(d, 3 - 1e-3f);
         EXPECT_LE(d, kShowReach);
         EXPECT_FLOAT_EQ(unit->PatrolRadius, 2);
         EXPECT_FALSE(unit->attacking);
         EXPECT_NEAR(unit->curCD, 1, 2 * kSlack);
       }},
  });
}

TEST_F(MonsterAttackTest, AViewersBlinkerReappearsAtItsFramePositionOrWhereItVanished) {
  // The room's creator is user 5 and the local user below is 6, so this client only watches the
  // fight and must not choose the place itself.
  room.creator = 5;
  auto user = std::make_unique<XUserModel>();
  user->Init();
  user->UserId = 6;
  auto viewer = std::make_unique<XPlayerFrameModel>();
  viewer->Init();
  Lead({0, 0, 6});
  // The round without a record comes first, so no position for enemy 70 has been delivered yet
  // when it runs.
  for (bool record : {false, true}) {
    SCOPED_TRACE(record ? "with its record" : "without a record");
    auto* unit = Body<Monster11>(44, {1, 0, 1});  // no shots: 0.3 s, the 1 s pause, hidden 1 s
    // The same id is put in the record below, which is how the unit and its frame position are
    // matched.
    unit->Sync()->id = 70;
    NotifyFrameSync notice;
    if (record) {
      XFrameModel::EnemyData data;
      data.id = 70;
      data.SetPosition({-4, 0, 2});
      notice.f.s.s.i = {data};
    }
    viewer->OnResp(notice);
    Start(*unit);
    auto* body = unit->renderers[0].get();
    Play({
        {1.4, "vanished after the pause", [&] { EXPECT_TRUE(Hidden(*unit, body)); }},
        {2.4, "shown again",
         [&] {
           EXPECT_TRUE(Shown(*unit, body));
           // Neither place is a random one near the captain: the unit takes the recorded position,
           // or stays where it vanished when there is none.
           const glm::vec3 expected = record ? glm::vec3(-4, 0, 2) : glm::vec3(1, 0, 1);
           EXPECT_NEAR(FlatDistance(unit->transform().position(), expected), 0, 0.01f);
           EXPECT_FALSE(unit->attacking);
         }},
    });
    EXPECT_TRUE(Launched<BulletHit>().empty());
    engine::World::Destroy(unit->gameObject());
    Frame();
  }
}

TEST_F(MonsterAttackTest, TheFanOfTheFireEventSetsItsOwnFlagAndKeepsItWhenItDiesBetweenShots) {
  Leader* leader = Lead({0, 0, 6});
  // Start is not used here because the trigger frame has its own checks: the cooldown already runs
  // while the attacking flag is still clear, and the clip's event sets that flag later.
  auto* unit = Unit<Monster3>(3);
  Frame();
  unit->curCD = 0;
  Frame();
  EXPECT_FLOAT_EQ(unit->curCD, 2);  // at the trigger
  EXPECT_FALSE(unit->attacking);
  Restart();
  Until(0.2);  // the clip's event at 0.1 s
  ASSERT_TRUE(unit->attacking);
  const glm::vec3 aim = leader->transform().position();
  auto shots = Launched<BulletHit>();
  ASSERT_EQ(shots.size(), 1u);
  const glm::vec3 muzzle = unit->FirePoint->transform().position();
  EXPECT_NEAR(Heading(*shots[0].second), HeadingTo(muzzle, aim), 0.01f);
  // The death falls after the first shot at about 0.1 s and before the second, due 0.2 s later.
  unit->CurHP(0);
  // Long enough for the other two shots to have flown if the routine had gone on.
  Until(1.0);
  EXPECT_EQ(Launched<BulletHit>().size(), 1u);
  EXPECT_TRUE(unit->attacking);
}

// ----- sprays

TEST_F(MonsterAttackTest, AConeSprayEndsWhenTheCaptainLeavesAndAStunEndsItWithoutCooldown) {
  for (bool stun : {false, true}) {
    SCOPED_TRACE(stun ? "stunned" : "captain gone");
    // The captain starts at 5, inside the attack range of 8.
    Leader* leader = Lead({0, 0, 5});
    auto* unit = Unit<Monster10>(10);
    unit->FireSound = "loop";
    Start(*unit);
    auto sprays = Live<BulletHold>();
    ASSERT_EQ(sprays.size(), 1u);
    BulletHold* spray = sprays[0];
    EXPECT_EQ(spray->damage(), 1);  // trunc(0.3 x 5)
    EXPECT_EQ(spray->gameObject()->transform().localScale(), glm::vec3(2, 1, 4));
    EXPECT_EQ(Carriers(), 1);
    Until(0.5);
    EXPECT_TRUE(spray->active);  // renewed past its own 0.3 s
    // The real time of the cut is kept, so the wait below is counted from it.
    const double cut = now - start;
    if (stun) {
      unit->Dizzy(2);
    } else {
      // At 9 the captain is beyond the attack range of 8 but still within the view range of 12.
      leader->transform().SetPosition({0, 0, 9});
    }
    Frame();
    EXPECT_FALSE(unit->attacking);
    EXPECT_EQ(Carriers(), 0);
    // Only the captain's leaving ends the attack the normal way, with the run animation and the
    // full cooldown of 2. A stun gives neither.
    EXPECT_EQ(unit->anim->GetBool("run"), !stun);
    EXPECT_NEAR(unit->curCD, stun ? 0.0f : 2.0f, kSlack);
    Until(cut + 0.3 + 0.05 + kDt);  // one touch_delta (and the spray's grace of 0.05 s) at most
    EXPECT_FALSE(spray->active);
    // Both go, because the next round creates its own captain and expects exactly one live spray.
    engine::World::Destroy(unit->gameObject());
    engine::World::Destroy(leader->gameObject());
    Frame();
  }
}

TEST_F(MonsterAttackTest, TheChannelledSprayHoldsItsTimeWhateverTheRangeThenLooksTired) {
  Leader* leader = Lead({0, 0, 4});
  auto* unit = Unit<Monster16>(16);
  unit->HPOff = 2;
  unit->BulletSound = "loop";
  unit->DizzyFx = Template({{"name", "tired"}});
  Frame();
  unit->curCD = 0;
  Frame();
  // The zero is set twice: first at the trigger, to reach the clip's event, then just after the
  // spray began, so the beats below count from the spray.
  Restart();
  Until(0.12);  // the clip's event starts it
  Restart();
  // Filled by the first beat and read again by the second.
  BulletHold* spray = nullptr;
  Play({
      {0.05, "spraying at the attack range",
       [&] {
         auto sprays = Live<BulletHold>();
         ASSERT_EQ(sprays.size(), 1u);
         spray = sprays[0];
         EXPECT_FLOAT_EQ(spray->gameObject()->transform().localScale().z, 8);
         EXPECT_FLOAT_EQ(spray->gameObject()->transform().localScale().x, 2);
         EXPECT_EQ(Carriers(), 1);
         leader->transform().SetPosition({0, 0, 10});  // out of range: the spray goes on
       }},
      {0.95, "still spraying", [&] { EXPECT_TRUE(spray->active); }},
      {1.1, "tired",
       [&] {
         EXPECT_TRUE(unit->anim->GetBool("dizzy"));
         // The tired look uses the stun's animation without being a stun, so no stun time is
         // counted.
         EXPECT_FLOAT_EQ(unit->dizzyDur, 0);
         EXPECT_TRUE(unit->attacking);
         EXPECT_EQ(Carriers(), 0);
         engine::Transform* tired = unit->transform().Find("tired(Clone)(Clone)");  // a copy of the copy
         ASSERT_TRUE(tired);
         EXPECT_NEAR(tired->position().y - unit->transform().position().y, 3, 1e-4f);  // HPOff + 1
       }},
      {2.15, "rested",
       [&] {
         EXPECT_FALSE(unit->attacking);
         EXPECT_TRUE(unit->anim->GetBool("run"));
         // The cooldown starts only at the end of the rest, so almost all of it is left.
         EXPECT_NEAR(unit->curCD, 2, 3 * kSlack);
         EXPECT_FALSE(unit->transform().Find("tired(Clone)(Clone)"));
       }},
  });

  // Stunned mid-spray: the sound goes with the attack, no cooldown, no tired copy.
  engine::Ref<GameObject> tiredFx = unit->DizzyFx;
  engine::World::Destroy(unit->gameObject());
  auto* stunned = Unit<Monster16>(16, {2, 0, 0});
  stunned->BulletSound = "loop";
  stunned->DizzyFx = tiredFx;
  // The captain was moved out to z = 10 above; this brings it back within 4 of the new unit.
  leader->transform().SetPosition({2, 0, 4});
  Frame();
  stunned->curCD = 0;
  Frame();
  Restart();
  // The event comes at about 0.1 s and the spray lasts 1 s, so this is well inside it.
  Until(0.4);
  ASSERT_EQ(Carriers(), 1);
  stunned->Dizzy(1);
  Frame();
  EXPECT_FALSE(stunned->attacking);
  EXPECT_EQ(Carriers(), 0);
  EXPECT_FLOAT_EQ(stunned->curCD, 0);
  EXPECT_FALSE(stunned->transform().Find("tired(Clone)(Clone)"));
}

TEST_F(MonsterAttackTest, TheSpinningDoubleSprayWarnsOnItselfThenFollowsBothFirePoints) {
  Lead({0, 0, 5});
  // Two fire points are made; the second has to be assigned by hand on the next line.
  auto* unit = Unit<Monster45>(45, {1, 0, 1}, 2);
  unit->FirePoint2 = points[1];
  Start(*unit);
  auto circles = Live<AutoDestroy>();
  ASSERT_EQ(circles.size(), 1u);
  engine::Ref<GameObject> circle(circles[0]->gameObject());
  const glm::vec3 start45 = unit->transform().position();
  const float yaw0 = Yaw(unit->transform().forward());
  Play({
      {1.1, "the circle full and unmoved, two sprays",
       [&] {
         EXPECT_EQ(circle->transform().position(), start45);
         EXPECT_EQ(circle->transform().localScale(), glm::vec3(6));  // bomb_range + 2
         auto sprays = Live<BulletHold>();
         ASSERT_EQ(sprays.size(), 2u);
         EXPECT_EQ(sprays[0]->FollowTran.get(), points[0]);
         EXPECT_EQ(sprays[1]->FollowTran.get(), points[1]);
         for (auto* s : sprays) EXPECT_EQ(s->gameObject()->transform().localScale(), glm::vec3(2, 1, 2));
         // At 90 degrees a second, 1.1 s is about 99 degrees, so the turn must have begun with the
         // cast and not with the sprays.
         EXPECT_GT(std::abs(Yaw(unit->transform().forward()) - yaw0), 80);  // spinning through the cast
       }},
      {2.2, "over",
       [&] {
         EXPECT_FALSE(unit->attacking);
         EXPECT_TRUE(unit->anim->GetBool("run"));
         pvp->Leader->transform().SetPosition({0, 0, 40});  // out of sight: nothing turns it but a spin
         // Three frames let any last turn settle. Over the next four, a spin still running would
         // add about 5.6 degrees.
         for (int i = 0; i < 3; ++i) Frame();
         const float yaw = Yaw(unit->transform().forward());
         for (int i = 0; i < 4; ++i) Frame();
         EXPECT_FLOAT_EQ(Yaw(unit->transform().forward()), yaw);
       }},
  });
}

// ----- egg, blink and burst

TEST_F(MonsterAttackTest, TheEggLayerMarksItsEggsRangeFleesAndRefusesAnEggWithoutMarker) {
  Lead({0, 0, 5});
  auto* unit = Unit<Monster15>(15);
  unit->FireSound = "bomb";
  Frame();
  unit->curCD = 0;
  unit->CurHP(900);
  Frame();
  auto eggs = Live<BulletEgg>();
  ASSERT_EQ(eggs.size(), 1u);
  // Child 2 is the range marker, scaled to the row's bomb_range of 4.
  EXPECT_EQ(eggs[0]->transform().GetChild(2)->localScale(), glm::vec3(4));
  EXPECT_FLOAT_EQ(eggs[0]->range, 4);
  EXPECT_FLOAT_EQ(eggs[0]->delay, 0.5f);
  EXPECT_EQ(Played("bomb"), 1);
  EXPECT_TRUE(unit->attacking);
  // Laying an egg takes no time: the flag is set in the egg's frame and gone in the next, when the
  // flight is already under way.
  Frame();
  EXPECT_FALSE(unit->attacking);
  EXPECT_GT(unit->escapeDur, 9.9f);

  auto* bad = Unit<Monster15>(43, {3, 0, 0});
  Frame();
  bad->curCD = 0;
  bad->CurHP(900);
  Frame();
  EXPECT_FALSE(bad->attacking);
  EXPECT_EQ(log.CountContaining("no range marker"), 1u);
  // The record covers both units, so the single egg is the first one's.
  EXPECT_EQ(Launched<BulletEgg>().size(), 1u);
}

TEST_F(MonsterAttackTest, TheBlinkerBombsBesideTheCaptainAndAttacksAgainInTheNextFrame) {
  Leader* leader = Lead({0, 0, 6});
  auto* unit = Body<Monster17>(17);
  unit->FlashSound = "show";
  Start(*unit);
  auto* body = unit->renderers[0].get();
  // hide_dur 1, reappear, "fire", 1.7 s, the bomb, MaxCD x 0.5 = 1 s, no cooldown.
  Play({
      {0.05, "hidden", [&] { EXPECT_TRUE(Hidden(*unit, body)); }},
      {1.1, "beside the captain",
       [&] {
         EXPECT_TRUE(Shown(*unit, body));
         EXPECT_LE(FlatDistance(unit->transform().position(), leader->transform().position()), kShowReach);
         // Two plays by now: one vanish and one return.
         EXPECT_EQ(Played("show"), 2);
         EXPECT_TRUE(Launched<BulletBomb>().empty());
       }},
      {2.85, "the bomb on itself",
       [&] {
         auto bombs = Launched<BulletBomb>();
         ASSERT_EQ(bombs.size(), 1u);
         // Hidden for 1 s, then 1.7 s until the bomb.
         EXPECT_NEAR(bombs[0].first, 2.7, kSlack);
         EXPECT_EQ(bombs[0].second->transform().position(), unit->transform().position());
       }},
      {3.9, "over, and at once again",
       [&] {
         // The attack ends at about 3.7 s and leaves no cooldown, so by 3.9 s the unit has already
         // vanished for the second time.
         EXPECT_FLOAT_EQ(unit->curCD, 0);
         EXPECT_TRUE(Hidden(*unit, body));  // the next attack's vanish
         EXPECT_EQ(Started("Monster17.IFire@17"), 2);
       }},
  });
}

TEST_F(MonsterAttackTest, TheBurstingShotCarriesItsChildrensRowValues) {
  Lead({0, 0, 6});
  auto* unit = Unit<Monster18>(18);
  Frame();
  unit->curCD = 0;
  Frame();
  Restart();
  Until(0.15);
  auto shots = Live<Bullet2N>();
  ASSERT_EQ(shots.size(), 1u);
  // The burst's values come from the row: bullet_split_dur 0.5, bullet_n 8, bullet_c_damage 150
  // percent of the unit's 5, and bullet_c_speed 6.
  EXPECT_FLOAT_EQ(shots[0]->DeadDur, 0.5f);
  EXPECT_EQ(shots[0]->N, 8);
  EXPECT_EQ(shots[0]->CDamage, 7);  // 5 x 150 / 100
  EXPECT_FLOAT_EQ(shots[0]->CSpeed, 6);
  EXPECT_EQ(unit->tpos, pvp->Leader->transform().position());
  EXPECT_TRUE(unit->attacking);
  Until(1.25);
  EXPECT_FALSE(unit->attacking);
  EXPECT_GT(unit->curCD, 1.8f);  // set about 0.1 s ago
}

// ----- lobs

TEST_F(MonsterAttackTest, TheLobsCircleFollowsForTheLockThenWaitsForTheImpact) {
  Leader* leader = Lead({0, 0, 5});
  auto* unit = Unit<Monster2>(2);
  Start(*unit);
  auto circles = Live<AutoDestroy>();
  ASSERT_EQ(circles.size(), 1u);
  engine::Ref<GameObject> circle(circles[0]->gameObject());
  AutoDestroy* life = circles[0];
  Play({
      {0.2, "following", [&] { leader->transform().SetPosition({2, 0, 5}); }},
      {0.3, "on the captain", [&] { EXPECT_EQ(Flat(circle->transform().position()), glm::vec3(2, 0, 5)); }},
      {0.6, "locked", [&] { leader->transform().SetPosition({-2, 0, 5}); }},
      {0.95, "still where it locked",
       [&] {
         EXPECT_EQ(Flat(circle->transform().position()), glm::vec3(2, 0, 5));
         EXPECT_EQ(Flat(unit->tpos), glm::vec3(2, 0, 5));
         EXPECT_TRUE(Launched<BulletArcBomb>().empty());
       }},
      {1.4, "thrown at the locked spot, the circle kept until the impact",
       [&] {
         auto bombs = Launched<BulletArcBomb>();
         ASSERT_EQ(bombs.size(), 1u);
         // The flight time is the straight distance from the fire point to the target divided by
         // bullet_speed, 10.
         const float flight = glm::distance(unit->FirePoint->transform().position(), unit->tpos) / 10;
         // The circle's own life of 1.5 s is lengthened by the flight less 0.25 s. The last test
         // shows the same 1.5 left alone when there is no speed.
         EXPECT_NEAR(life->Duration, 1.5f + flight - 0.25f, 1e-4f);
         EXPECT_TRUE(unit->attacking);
       }},
      {1.65, "cooling", [&] {
         EXPECT_FALSE(unit->attacking);
         EXPECT_GT(unit->curCD, 1.8f);
       }},
  });
}

TEST_F(MonsterAttackTest, WarningCirclesGrowByTheirCastTime) {
  Lead({0, 0, 5});
  struct Case {
    int id;
    float scale;  // in the first frame
  };
  // The expected sizes fit a growth to bomb_range over cast_dur less lock_dur. Row 2 has 1 - 0.5 =
  // 0.5 s, so the first frame shows 4 x (1/64) / 0.5 = 0.125. Row 47 has no time to grow and
  // starts full at 4, and row 46 comes out below zero and stays at 0.
  for (const Case c : {Case{46, 0}, Case{47, 4}, Case{2, 4 * static_cast<float>(kDt) / 0.5f}}) {
    SCOPED_TRACE(c.id);
    auto* unit = Unit<Monster2>(c.id, {static_cast<float>(c.id % 5), 0, 0});
    Start(*unit);
    auto circles = Live<AutoDestroy>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->transform().localScale().x, c.scale, 1e-4f);
    // The circle is a separate object and would otherwise be counted in the next case.
    engine::World::Destroy(circles[0]->gameObject());
    engine::World::Destroy(unit->gameObject());
    Frame();
  }
}

TEST_F(MonsterAttackTest, TheFrogThrowsOnItsOwnTriggerAndTakesNoCooldownWhenStunnedAtTheThrow) {
  Lead({0, 0, 5});
  auto* frog = Unit<Monster21>(21);
  Start(*frog);
  Until(1.0 - kDt);  // the cast's last frame: the stun is seen at the throw
  // The stun runs from about 0.98 to 1.48 s. With the 0.2 s that follow it, the second attack
  // starts near 1.7 s, before the check at 1.8.
  frog->Dizzy(0.5);
  Until(1.2);
  EXPECT_FALSE(frog->attacking);
  EXPECT_FALSE(frog->anim->GetBool("fire1"));
  EXPECT_FLOAT_EQ(frog->curCD, 0);
  Until(1.8);  // the stun is over: "run" and 0.2 s, then again
  EXPECT_TRUE(frog->attacking);
  // Clears the trigger left by the recovery, so that finding it set at the end proves the second
  // attack raised it.
  frog->anim->ResetTrigger("run");
  Restart();
  Until(1.1);
  EXPECT_TRUE(frog->anim->GetBool("fire1"));
  Until(1.65);
  EXPECT_FALSE(frog->attacking);
  EXPECT_TRUE(frog->anim->GetBool("run"));
  EXPECT_GT(frog->curCD, 1.7f);
}

// ----- turrets

TEST_F(MonsterAttackTest, TurretsRiseFireTheirBatchesAndSink) {
  // Each turret is built by its function when its round begins, not when the list is made, so only
  // one stands in the scene at a time.
  struct Kind {
    std::function<Monster*()> make;
    int points;
    std::function<void(Monster&)> shots;  // what the shots show
  };
  Leader* leader = Lead({0, 0, 5});
  // The checks in the list hold this by reference. Each round fills it before its timeline starts.
  glm::vec3 aimAtRise(0.0f);
  const std::vector<Kind> kinds = {
      {[this] {
         auto* m = Unit<Monster30>(30, {0, 0, 0}, 3);
         m->FirePoint2 = points[1], m->FirePoint3 = points[2];
         return m;
       },
       3,
       [&](Monster& m) {
         // Angles in list order about the turret, at the spot the captain stood at the rise.
         auto shots = Launched<BulletHit>();
         const float angles[] = {-15, 0, 15};
         for (int k = 0; k < 3; ++k) {
           // The aim is turned about the turret's centre, not about the fire point, and the shot
           // then flies from its own fire point to that turned spot.
           const glm::vec3 to = TurnAimAbout(aimAtRise, m.transform().position(), angles[k]);
           EXPECT_EQ(shots[k].second->spos, points[k]->transform().position()) << k;
           EXPECT_NEAR(Heading(*shots[k].second), HeadingTo(shots[k].second->spos, to), 0.01f) << k;
         }
       }},
      {[this] {
         auto* m = Unit<Monster33>(33, {0, 0, 0}, 2);
         m->FirePoint2 = points[1];
         return m;
       },
       2,
       [&](Monster&) {
         // Straight out of each fire point.
         for (auto [at, shot] : Launched<BulletHit>()) {
           // A shot is matched to its fire point by its exact starting position. The shot is
           // captured by name because a C++17 lambda cannot capture a structured binding directly.
           const auto from = std::find_if(points.begin(), points.end(), [&, shot = shot](GameObject* p) {
             return p->transform().position() == shot->spos;
           });
           ASSERT_NE(from, points.end());
           EXPECT_NEAR(Heading(*shot), Yaw((*from)->transform().forward()), 0.01f);
         }
       }},
      {[this] {
         auto* m = Unit<Monster36>(36, {0, 0, 0}, 2);
         m->FirePoint2 = points[1];
         return m;
       },
       2,
       [&](Monster&) {
         auto shots = Launched<BulletSin>();
         EXPECT_FLOAT_EQ(shots[0].second->SSY, -3.14f);
         EXPECT_FLOAT_EQ(shots[1].second->SSY, 0);
       }},
      {[this] {
         auto* m = Unit<Monster39>(39, {0, 0, 0}, 2);
         m->FirePoint2 = points[1];
         return m;
       },
       2, nullptr},
      {[this] {
         auto* m = Unit<Monster42>(42, {0, 0, 0}, 4);
         m->FirePoint2 = points[1], m->FirePoint3 = points[2], m->FirePoint4 = points[3];
         return m;
       },
       4, nullptr},
  };
  for (const auto& kind : kinds) {
    Monster* m = kind.make();
    SCOPED_TRACE(m->CfgID);
    // The shot checks index from 0 and count everything, so the previous turret's launches must
    // not remain.
    launches.clear();
    const bool spins = m->CfgID == 39 || m->CfgID == 42;
    Start(*m);
    const float yaw0 = Yaw(m->transform().forward());
    aimAtRise = leader->transform().position();
    Play({
        {0.05, "rising", [&] { EXPECT_TRUE(m->anim->GetBool("up")); }},
        {0.95, "nothing before the rise ends",
         [&] {
           EXPECT_TRUE(launches.empty());
           // The spinning kinds must stand still during the rise too; their turning belongs to the
           // volleys.
           EXPECT_NEAR(Yaw(m->transform().forward()), yaw0, 1e-3f);
           leader->transform().SetPosition({3, 0, 5});  // the fan keeps the spot of the rise
         }},
        // 2 batches of 2 groups (0.1 s each), each batch then 0.3 s: 1 s of volleys.
        {1.9, "the volleys",
         [&] {
           // Two batches of two groups, one shot per fire point in each group: 12 for three
           // points, 8 for two, 16 for four.
           EXPECT_EQ(static_cast<int>(launches.size()), 2 * 2 * kind.points);
           for (const auto& l : launches) EXPECT_EQ(l.shot->team, 1);
           if (kind.shots) kind.shots(*m);
           EXPECT_FALSE(m->anim->GetBool("down"));
           if (spins) {
             // The volleys began at about 1 s, so 0.9 s at 90 degrees a second is about 81
             // degrees.
             EXPECT_GT(std::abs(Yaw(m->transform().forward()) - yaw0), 45);
           }
         }},
        {2.95, "sinking",
         [&] {
           EXPECT_TRUE(m->attacking);
           EXPECT_TRUE(m->anim->GetBool("down"));
           if (spins) {
             const float yaw = Yaw(m->transform().forward());
             // One more frame is enough: a spin still running would turn it by about 1.4 degrees.
             Frame();
             EXPECT_FLOAT_EQ(Yaw(m->transform().forward()), yaw);
           }
         }},
        {3.3, "cooling",
         [&] {
           EXPECT_FALSE(m->attacking);
           EXPECT_NEAR(m->curCD, 2, 4 * kSlack);
         }},
    });
    // The captain goes back to the spot the next turret expects at its rise.
    leader->transform().SetPosition({0, 0, 5});
    engine::World::Destroy(m->gameObject());
    Frame();
  }
}

TEST_F(MonsterAttackTest, ATurretWithMoreShotsThanFirePointsFiresWhatItCanAndWarnsOncePerAttack) {
  Lead({0, 0, 5});
  // Monster33 on row 40, which keeps the base count of three shots while the unit has only two
  // fire points.
  auto* m = Unit<Monster33>(40, {0, 0, 0}, 2);  // bullet_cnt 3
  m->FirePoint2 = points[1];
  Start(*m);
  Until(3.3);
  EXPECT_FALSE(m->attacking);
  // Each of the four groups fires its two possible shots and drops the third, yet the warning is
  // logged once for the whole attack.
  EXPECT_EQ(Launched<BulletHit>().size(), 2u * 2u * 2u);
  EXPECT_EQ(log.CountContaining("exceeds its 2 fire points"), 1u);
  m->curCD = 0;
  // The second attack rises for 1 s from about 3.3 s, so it has reached its volleys by 5 s.
  Until(5);
  EXPECT_EQ(log.CountContaining("exceeds its 2 fire points"), 2u);
}

// ----- bad rows

TEST_F(MonsterAttackTest, BadRowsEndTheAttackWithItsFlagCleared) {
  struct Case {
    const char* what;
    std::function<Monster*()> make;
    double over;  // by then the attack has ended
    // Null means that the row has to end the attack but no message is demanded.
    const char* logged;
  };
  Lead({0, 0, 5});
  // Each time limit allows for the waits that still run: the negative count keeps 0.3 + 1 + 1 =
  // 2.3 s of them, while a missing template ends the attack at once.
  const std::vector<Case> cases = {
      {"a negative shot count", [this] { return Body<Monster11>(50); }, 2.5, nullptr},
      {"no speed for the lob", [this] { return Unit<Monster2>(41); }, 1.7, "bullet_speed"},
      {"no cast time", [this] { return Unit<Monster2>(49); }, 0.7, "cast_dur"},
      {"no projectile template", [this] { return Unit<Monster10>(52); }, 0.1, "no projectile template"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Monster* m = c.make();
    Start(*m);
    Until(c.over);
    EXPECT_FALSE(m->attacking);
    EXPECT_TRUE(Launched<BulletHit>().empty());
    if (c.logged) {
      // At least one, since the number of messages is not part of the rule.
      EXPECT_GE(log.CountContaining(c.logged), 1u);
    }
    engine::World::Destroy(m->gameObject());
    Frame();
  }
  // Without a speed the circle is kept for nothing more.
  auto* lob = Unit<Monster2>(41, {2, 0, 0});
  Start(*lob);
  auto circles = Live<AutoDestroy>();
  ASSERT_EQ(circles.size(), 1u);
  AutoDestroy* life = circles[0];
  // Past the cast of 1 s, the point where a valid lob would have added its flight time to the
  // circle.
  Until(1.3);
  EXPECT_FLOAT_EQ(life->Duration, 1.5f);
}

}  // namespace
}  // namespace XGame
