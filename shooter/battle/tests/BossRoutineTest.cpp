// The boss attack routines on real rows, real projectiles served as templates by the content
// system, scripted animations, a navigation floor, a scripted captain and frames of 1/64 s:
// each routine is played as a timeline (seconds since the frame that started it, then what
// holds), with a recorder of the projectiles launched (kind and the time they first flew) and
// of the animation states entered as the oracle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/BossTestSupport.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;
using testing::Shot;

// An exact binary fraction, so that frame times add up without error; a wait ends in the
// first frame at or past its time, so each wait may end up to one frame late.
constexpr double kDt = 1.0 / 64;
// A little over two frames (2 / 64 = 0.031 s), enough for two waits in a row that each end one
// frame late.
constexpr double kSlack = 0.04;

// 0 along +z, 90 along +x, in the range -180 to 180. The height of the vector is ignored.
float Yaw(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }
// Degrees in [0, 360).
float Wrap(float a) {
  // fmod keeps the sign of its first argument, so -51 stays -51 here and becomes 309 in the next
  // line.
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// Where a shot was sent: from its start toward its aim, in degrees about the vertical.
float Heading(Bullet* shot) {
  // Kinds that store their course are read from it; the remaining kinds are read from the way they
  // face.
  if (auto* sin = dynamic_cast<BulletSin*>(shot)) return Yaw(sin->dirx);
  if (auto* back = dynamic_cast<BulletBoomerang*>(shot)) return Yaw(back->tpos - back->spos);
  if (auto* bar = dynamic_cast<BarBullet*>(shot)) return Yaw(bar->tpos - bar->spos);
  return Yaw(shot->transform().forward());
}

// A projectile and the time of the frame in which it was first seen, counted from the last
// Restart. The pointer does not own the shot or notice its destruction.
struct Launch {
  double at;
  Bullet* shot;
};
struct Entry {
  double at;
  std::string state;
};
// One step of a timeline: a time since Restart, a label for failure messages and the check to run
// then. Beats must be listed in rising order of time, since frames cannot be taken back.
struct Beat {
  double at;
  const char* what;
  std::function<void()> check;
};

// The states the graph of these routines knows. Entered looks them up by exact name and yields -1
// for a name that was not reached, so a typing error looks like a state that never came.
const std::vector<std::string> kTriggers = {"skill1", "skill2", "fire",        "run",         "skill1end",
                                            "afraid", "hide",   "show",        "up",          "down",
                                            "die",    "fire_all_30", "fire_all_45", "fire_all_60", "fire_down_30",
                                            "fire_down_45", "fire_down_60"};

// A bosses row: long windows, then `columns` ("name: value" pairs), a later pair of a name
// replacing an earlier one.
std::string Row(int id, const std::string& columns) {
  std::map<std::string, std::string> values = {
      {"view_range", "40"}, {"skill_dur1", "100"}, {"skill_dur2", "100"}, {"skill_interval1", "0.1"},
      {"skill_interval2", "0.1"}};
  std::istringstream in(columns);
  // Pairs are split at white space and the colon is cut off the name, so a value cannot contain
  // spaces and lists do not fit. "bullet_cnt1: 3 bullet_cnt1: 0" leaves 0, which is how the bad
  // rows break a shared set of columns.
  for (std::string name, value; in >> name >> value;) values[name.substr(0, name.size() - 1)] = value;
  std::string row = "records { id: " + std::to_string(id);
  for (const auto& [name, value] : values) row += " " + name + ": " + value;
  return row + " }\n";
}

// Keeps a clock and a recorder on top of BossFixture. Frame advances both, Restart sets the zero
// of the timeline, and Play walks a list of checks along it. Shots and entered states are stored
// with their time, so a test can ask afterwards when something happened.
class BossRoutineTest : public testing::BossFixture {
 protected:
  std::map<std::string, std::string> Shots() const override {
    json circle = json::parse(Shot("BulletCircle"));
    // Replaces the standard component list, because this circle carries two trigger boxes.
    circle["components"] = {{{"type", "XGame.BulletCircle"}},
                            {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                            {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                            {{"type", "KinematicBody"}}};
    // The bar needs its two end nodes and a line. The empty node name binds L to the LineStrip on
    // the bar's own root.
    json bar = {{"name", "BulletSplitR"},
                {"components",
                 {{{"type", "XGame.BulletSplitR"},
                   {"fields", {{"S1", {{"node", "S1"}}}, {"S2", {{"node", "S2"}}}, {"L", {{"node", ""}, {"component", "LineStrip"}}}}}},
                  {{"type", "LineStrip"}},
                  {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                  {{"type", "KinematicBody"}}}},
                {"children", {{{"name", "S1"}}, {{"name", "S2"}}}}};
    json beam = {{"name", "BulletLine"},
                 {"components",
                  {{{"type", "XGame.BulletLine"}},
                   {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                   {{"type", "KinematicBody"}}}}};
    json egg = json::parse(Shot("BulletEgg"));
    // The order counts: "range" must stay the fifth child, as the egg test reads its scale through
    // GetChild(4).
    egg["children"] = {{{"name", "a"}}, {{"name", "b"}}, {{"name", "c"}}, {{"name", "d"}}, {{"name", "range"}}};
    // Paths follow the row id, not the boss class, so ids borrowed for bad rows need entries as
    // well. 11_1 has none, and the last case of the bad row test depends on that.
    return {{"Bullets/Boss/2_1", Shot("BulletBalloon")},
            {"Bullets/Boss/3_1", Shot("BulletHit")},
            {"Bullets/Boss/7_1", Shot("BulletSin")},
            {"Bullets/Boss/7_2", circle.dump()},
            {"Bullets/Boss/8_1", Shot("BulletBoomerang")},
            {"Bullets/Boss/8_2", egg.dump()},
            {"Bullets/Boss/9_2", bar.dump()},
            {"Bullets/Boss/19_1", Shot("BulletHit")},
            {"Bullets/Boss/19_2", beam.dump()},
            {"Bullets/Boss/20_2", Shot("BulletBomb")},
            {"Bullets/Boss/21_2", Shot("BulletArcBomb")},
            {"Bullets/Boss/22_1", Shot("BulletSin")},
            {"Bullets/Boss/22_2", Shot("BulletArcBomb")},
            {"Bullets/Boss/24_1", Shot("BulletHit")},
            {"Bullets/Boss/10_1", Shot("BulletSin")},
            {"Bullets/Boss/16_1", Shot("BulletBoomerang")},
            {"Bullets/Boss/18_2", bar.dump()},
            {"Effects/PreCharge", R"({"name": "PreCharge"})"},
            {"Common/circle",
             R"({"name": "circle", "children": [{"name": "sprite", "components": [{"type": "SpriteRenderer"}]}]})"}};
  }
  // Column sets shared by several rows. The string added last wins, so a row is a working set plus
  // the one value that a test bends.
  std::string Rows() const override {
    const std::string charge2 = "charge_delay2: 0.5 charge_speed2: 8 charge_dis2: 4 ";
    const std::string charge1 = "charge_delay1: 0.5 charge_speed1: 10 charge_dis1: 5 charge_stiff1: 0.5 ";
    // skill_dur2 of 2.5 gives the egg skill fifths of 0.5 s, and a full turn divided by the count
    // of 7 is not a whole number of degrees, which the ring test needs.
    const std::string ring7 = "attack_range1: 10 max_cd1: 4 bullet_cnt1: 7 bullet_speed1: 5 bullet_speed2: 10 "
                              "circle_range2: 3 circle_rotate_speed2: 90 circle_dur: 1 bullet_dur1: 2 skill_dur2: 2.5 "
                              "boom_range2: 4 boom_delay2: 3 max_cd2: 2 ";
    const std::string splitter = "attack_range1: 10 attack_range2: 10 max_cd2: 2 bullet_cnt2: 8 bullet_speed2: 5 "
                                 "split_dur2: 1 split_dis2: 2 bullet_rotate_speed2: 90 ";
    const std::string fan = "attack_range1: 10 max_cd1: 2 bullet_cnt1: 3 bullet_angle1: 20 bullet_interval1: 0.2 "
                            "bullet_speed1: 5 ";
    const std::string mortar = "attack_range1: 10 attack_range2: 10 max_cd1: 3 max_cd2: 4 bullet_spacing2: 2 "
                               "cast_dur2: 1 boom_range2: 2.5 bullet_speed2: 8 bullet_cnt1: 3 bullet_interval1: 0.25 "
                               "bullet_dur1: 1.5 bullet_speed1: 6 ";
    // Rows 10 to 18, 23 and 24 serve the bad row cases. Between them a value is zero (row 10),
    // negative (row 24) or left out (row 15). Row 11 is complete; what it lacks is its projectile
    // template.
    return Row(19, "attack_range1: 20 max_cd1: 1 max_cd2: 1.5 skill_dur2: 2 bullet_interval1: 0.25 bullet_speed1: 5") +
           Row(12, "attack_range1: 20 max_cd2: 1.5 skill_dur2: 0 bullet_interval1: 0.25 bullet_speed1: 5") +
           Row(2, "attack_range1: 10 attack_range2: 2.5 max_cd1: 3 pos_delta1: 2 boom_delay1: 1.5 boom_range1: 3 " +
                      charge2) +
           Row(13, "attack_range1: 10 attack_range2: 2.5 charge_delay2: 0.5 charge_speed2: 0 charge_dis2: 4") +
           Row(20, "attack_range2: 3 max_cd2: 2") + Row(21, mortar) + Row(22, mortar) +
           Row(14, mortar + "bullet_cnt1: 0") + Row(3, fan) + Row(24, fan + "bullet_cnt1: -1") +
           Row(4, "attack_range1: 10 " + charge2) + Row(15, "attack_range1: 10 charge_delay2: 0.5 charge_dis2: 4") +
           Row(7, ring7) + Row(10, ring7 + "bullet_cnt1: 0") + Row(11, ring7) + Row(8, ring7) +
           Row(16, ring7 + "bullet_cnt1: 0") + Row(17, ring7 + "skill_dur2: 0") + Row(9, splitter + charge1) +
           Row(18, splitter + charge1 + "bullet_cnt2: 0") + Row(23, splitter + "charge_delay1: 0.5 charge_dis1: 5");
  }
  // Here "skill2" also sends an event.
  json BossGraph() const override {
    return testing::Graph(kTriggers, {{"skill1", "Skill1"}, {"skill2", "Skill2"}, {"fire", "Fire"}}, true);
  }
  std::vector<std::string> PointFields() const override {
    return {"FirePoint",  "FirePoint1", "FirePoint2", "FirePoint3", "FirePoint4",
            "FirePoint5", "FirePoint6", "FirePoint7", "FirePoint8"};
  }
  std::vector<std::string> Clips() const override { return {"amb1", "amb2", "shots"}; }

  // A boss with its entered states noted and a "Weapon" child.
  template <class B>
  B* Boss_(const char* kind, std::int32_t id, const glm::vec3& at, json fields = json::object()) {
    json doc = Doc(kind, id, at, std::move(fields));
    // The child is added to the document before the object is made, so that a field bound to the
    // node "Weapon" can find it.
    doc["children"].push_back({{"name", "Weapon"}});
    auto* boss = engine::Instantiate(doc)->GetComponent<B>();
    boss->gameObject()->template AddComponent<testing::TriggerLog>();
    // The boss made last is the one whose states are recorded. The count of states already read is
    // not reset here; a test that goes on to read another boss's states from the start clears
    // states and seenStates itself.
    watched = boss->gameObject();
    return boss;
  }
  static void Hold(Boss* boss, std::int32_t skill) {
    boss->nowSkill = skill;
    boss->nowSkillDur = 100;
  }

  // Runs one frame and then looks at what changed. The clock moves first, so something appearing
  // in the first frame after Restart is noted at 1/64 s, not at 0.
  void Frame() {
    engine::test::RunFrames(1, kDt);
    now += kDt;
    testing::CollectSounds(sounds, seenSources);
    std::vector<Bullet*> current;
    for (Bullet* b : Live<Bullet>()) {
      current.push_back(b);
      // New means absent from the list of the frame before, not from the whole history. An address
      // used again by a later projectile is therefore still counted as a launch.
      if (std::find(flying.begin(), flying.end(), b) == flying.end()) launches.push_back({now - start, b});
    }
    flying = current;
    // The watched boss may have been destroyed by the test, and one waiting for destruction is not
    // read any more.
    if (watched && !watched->IsDestroyPending()) {
      const auto& entered = watched->GetComponent<testing::TriggerLog>()->entered;
      for (std::size_t i = seenStates; i < entered.size(); ++i) states.push_back({now - start, entered[i]});
      seenStates = entered.size();
    }
  }
  // Moves the zero of the timeline and nothing else. Launches and states recorded earlier stay in
  // their lists with the times they had.
  void Restart() { start = now; }
  void Until(double t) {
    while (now - start < t - 1e-9) Frame();
  }
  void Play(const std::vector<Beat>& beats) {
    for (const auto& beat : beats) {
      Until(beat.at);
      // Puts the beat's time and label into the message of a failure inside the check.
      SCOPED_TRACE(std::to_string(beat.at) + " s: " + beat.what);
      beat.check();
    }
  }
  template <class T>
  std::vector<std::pair<double, T*>> Launched() const {
    // Keeps the order of launch, which lets tests index rings and pairs. The cast reads the
    // recorded object, so the list has to be cleared before the shots in it go out of memory.
    std::vector<std::pair<double, T*>> out;
    for (const auto& l : launches) {
      if (auto* t = dynamic_cast<T*>(l.shot)) out.emplace_back(l.at, t);
    }
    return out;
  }
  // When the watched boss first entered `state` (-1: never).
  double Entered(const std::string& state) const {
    // The first match wins, including one from before the last Restart.
    for (const auto& e : states) {
      if (e.state == state) return e.at;
    }
    return -1;
  }
  std::size_t Times(const std::string& state) const {
    return static_cast<std::size_t>(
        std::count_if(states.begin(), states.end(), [&](const Entry& e) { return e.state == state; }));
  }
  static std::size_t Followers() {
    std::size_t n = 0;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      // The condition adds 0 or 1. Followers that are switched off or about to be destroyed do not
      // count.
      n += root->activeInHierarchy() && !root->IsDestroyPending() && root->GetComponent<FxFollow>();
    }
    return n;
  }
  static std::vector<GameObject*> Roots(const std::string& prefix) {
    std::vector<GameObject*> out;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      if (root->activeInHierarchy() && !root->IsDestroyPending() && root->name().rfind(prefix, 0) == 0) {
        out.push_back(root);
      }
    }
    return out;
  }
  // The boss's start frames, with the captain out of sight so that no window opens; then he
  // is back where he was.
  void Begin() {
    // Needs a captain, so Captain must be called first. The position is saved because the 1000 on
    // z, far outside the view range of 40, is meant for the two start frames alone.
    const glm::vec3 at = pvp->Leader->transform().position();
    pvp->Leader->transform().SetPosition({0, 0, 1000});
    Frame();
    Frame();
    pvp->Leader->transform().SetPosition(at);
  }

  double now = 0, start = 0;
  // Every shot seen since the list was last cleared, in order of launch.
  std::vector<Launch> launches;
  // The shots present in the latest frame, against which the next frame tells new ones.
  std::vector<Bullet*> flying;
  std::vector<Entry> states;
  // How many entries of the watched log have been copied to states. It belongs to one particular
  // boss and is set back to 0 when a test turns to another.
  std::size_t seenStates = 0;
  // A Ref, so that Frame can tell when the boss is gone.
  engine::Ref<GameObject> watched;
};

// ----- the turret's beams

TEST_F(BossRoutineTest, TheTurretsSecondSkillFiresEveryIntervalAndFollowsItsPointsWithFourBeams) {
  // The spin clip by RS, as for the streams.
  for (const auto& [rs, clip] : std::vector<std::pair<float, const char*>>{
           {37.5f, "fire_all_30"}, {37.6f, "fire_all_45"}, {52.5f, "fire_all_45"}, {52.6f, "fire_all_60"}}) {
    // The rates sit at the clip limits: 37.5 and 52.5 still belong to the lower clip.
    auto* turret = Boss_<Boss19>("Boss19", 19, {20, 0, 0}, {{"RS", rs}});
    Captain({20, 0, 5});
    Begin();
    Hold(turret, 2);
    Restart();
    Until(1.1);
    EXPECT_GE(Entered(clip), 1.0) << rs;
    engine::World::Destroy(turret->gameObject());
    engine::World::Destroy(pvp->Leader->gameObject());
    Frame();
    states.clear();
    seenStates = 0;
    // The starts of these four turrets are dropped, so that the count of two at the end belongs to
    // the boss below.
    starts.clear();
  }
  auto* boss = Boss_<Boss19>("Boss19", 19, {0, 0, 0}, {{"RS", 45}});
  Captain({0, 0, 5});
  Begin();
  boss->damage2 = 37;  // trunc(0.5 x 37) = 18
  Hold(boss, 2);
  Restart();
  Frame();
  ASSERT_TRUE(boss->attacking);
  // All four beams are compared with FirePoint5, which holds as long as the fire points share one
  // place and facing.
  engine::Ref<GameObject> point = boss->FirePoint5;
  // One second of rising comes first, and the firing clock starts after it. Streams come at 1.25,
  // 1.5, 1.75 s and so on, the beams once half a second is exceeded, and the turret sinks after
  // skill_dur2 of 2 s, at 3 s.
  Play({
      {0.05, "up", [&] { EXPECT_NEAR(Entered("up"), kDt, 2 * kDt + 1e-9); }},
      {0.99, "no shot while rising", [&] { EXPECT_TRUE(Launched<BulletHit>().empty()); }},
      {1.45, "streams every 0.25 s of frame time",
       [&] {
         EXPECT_GE(Entered("fire_all_45"), 1.0);
         auto shots = Launched<BulletHit>();
         ASSERT_EQ(shots.size(), 4u);  // one volley, at 1.25 s
         for (const auto& [at, shot] : shots) {
           EXPECT_NEAR(at, 1.25, kSlack);
           EXPECT_EQ(shot->damage(), boss->damage1);
         }
         EXPECT_TRUE(Launched<BulletLine>().empty());
       }},
      {1.56, "the beams past 0.5 s",
       [&] {
         auto beams = Launched<BulletLine>();
         ASSERT_EQ(beams.size(), 4u);
         for (const auto& [at, beam] : beams) {
           // The wait must be passed, not just reached, so the beams come one frame after 1.5 s.
           EXPECT_NEAR(at, 1.5 + kDt, kSlack);
           EXPECT_EQ(beam->damage(), 18);
         }
         bool flash = false;  // FireFx2 for 1 s
         // The effect is recognised by its lifetime of 1 s, since the copies carry nothing else to
         // tell them by.
         for (auto* fx : Live<AutoDestroy>()) flash = flash || fx->Duration == 1.0f;
         EXPECT_TRUE(flash);
         // The turret is turned after the beams have left. If they kept the pose they were
         // launched with, the next beat would fail.
         boss->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
       }},
      {1.6, "the beams take their point's place",
       [&] {
         for (const auto& [at, beam] : Launched<BulletLine>()) {
           EXPECT_NEAR(glm::distance(beam->transform().position(), point->transform().position()), 0, 1e-4f);
           EXPECT_NEAR(glm::dot(beam->transform().forward(), point->transform().forward()), 1, 1e-4f);
         }
       }},
      {2.9, "seven volleys so far", [&] { EXPECT_EQ(Launched<BulletHit>().size(), 4u * 7u); }},
      {3.1, "eight volleys in 2 s, then down",
       [&] {
         EXPECT_EQ(Launched<BulletHit>().size(), 4u * 8u);
         EXPECT_NEAR(Entered("down"), 3.0, 2 * kSlack);
         EXPECT_TRUE(Live<FxFollow>().empty());  // the FireFx1 copy is removed
         // The flag is held while the turret sinks, which keeps another skill from starting on the
         // way down.
         EXPECT_TRUE(boss->attacking);
       }},
      {4.1, "the cooldown, and again at once: its starter does not test it",
       [&] {
         EXPECT_NEAR(boss->curCD2, 1.5, 0.1);
         // A second start with about 1.5 s of cooldown left shows that the window alone opens this
         // skill.
         EXPECT_EQ(Count("Boss19.ISkill2"), 2u);
       }},
  });
}

// ----- rings

TEST_F(BossRoutineTest, RingsTurnByWholeDegreesFromTheWorldXAxisOrTheBossesForward) {
  struct Case {
    const char* kind;
    std::int32_t count;
    std::vector<float> turns;
  };
  // 360 / 8 is exactly 45, so the ways of rounding agree and one list serves the three bosses.
  const std::vector<float> eight = {0, 45, 90, 135, 180, 225, 270, 315};
  // 360 / 7 is 51.43. Boss7 and Boss9 cut each product, so the third turn is 154.29 and gives 154.
  // Boss8 cuts the step to 51 first and then multiplies, so its third turn is 153 and its last 306
  // instead of 308.
  const Case cases[] = {
      {"Boss7", 7, {0, 51, 102, 154, 205, 257, 308}}, {"Boss9", 7, {0, 51, 102, 154, 205, 257, 308}},
      {"Boss8", 7, {0, 51, 102, 153, 204, 255, 306}}, {"Boss7", 8, eight},
      {"Boss9", 8, eight},                              {"Boss8", 8, eight},
  };
  Captain({0, 0, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " x " + std::to_string(c.count));
    const std::string kind = c.kind;
    const glm::quat facing = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    Boss* boss = nullptr;
    // The shots leave from the boss's own origin (its model node).
    const json fields = {{"FirePoint", {{"node", "Model"}}}, {"FirePoint1", {{"node", "Model"}}}};
    if (kind == "Boss7") boss = Boss_<Boss7>("Boss7", 7, {0, 0, 0}, fields);
    if (kind == "Boss8") boss = Boss_<Boss8>("Boss8", 8, {0, 0, 0}, fields);
    if (kind == "Boss9") boss = Boss_<Boss9>("Boss9", 9, {0, 0, 0}, fields);
    Frame();
    auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
    // Boss7 and Boss8 take the size of the ring from the first count, Boss9 from the second, so
    // both are set.
    row->set_bullet_cnt1(c.count);
    row->set_bullet_cnt2(c.count);
    boss->CfgRd(row);
    boss->attacking = true;  // no starter of its own meanwhile
    boss->transform().SetRotation(facing);
    launches.clear();
    flying.clear();
    Restart();
    // The routine is started directly, past the window and the cooldown. One frame is enough,
    // because the first ring leaves at once; Boss7's further rings would come a second later.
    if (kind == "Boss7") boss->StartCoroutine(static_cast<Boss7*>(boss)->ISkill1());
    if (kind == "Boss8") boss->StartCoroutine(static_cast<Boss8*>(boss)->ISkill1());
    if (kind == "Boss9") boss->StartCoroutine(static_cast<Boss9*>(boss)->IFire());
    Frame();
    std::vector<float> got;
    for (const Launch& l : launches) got.push_back(std::round(Wrap(Heading(l.shot))));
    std::vector<float> want;
    const float base = kind == "Boss8" ? 30.0f : 0.0f;  // Boss8 from its forward, the others from x
    // The world x axis has a yaw of 90. Boss7's turn of 308 gives 398, which wraps to 38; Boss8's
    // 306 from a facing of 30 gives 336. The facing of 30 is what separates the two rules.
    for (float t : c.turns) want.push_back(std::round(Wrap((kind == "Boss8" ? 0.0f : 90.0f) + base + t)));
    // Wrapping breaks the rising order, and the order of launch does not matter here.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    engine::World::Destroy(boss->gameObject());
    for (auto& l : launches) engine::World::Destroy(l.shot->gameObject());
    Frame();
    // Cleared after the frame, since Frame itself writes to both lists.
    launches.clear();
    flying.clear();
  }
}

// ----- the balloon cross and the charge

TEST_F(BossRoutineTest, TheBalloonCrossGrowsItsCirclesUntilTheBalloonsBurst) {
  // With a spacing of 0 the five balloons fall on one spot and must still be five.
  for (float delta : {2.0f, 0.0f}) {
    SCOPED_TRACE(delta);
    auto* boss = Boss_<Boss2>("Boss2", 2, {0, 0, 0});
    Captain({1, 0.4f, 5});
    Begin();
    auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
    row->set_pos_delta1(delta);
    boss->CfgRd(row);
    Hold(boss, 1);
    boss->curCD1 = 0;
    launches.clear();
    Restart();
    // The cross lies on the ground: the captain's height of 0.4 is dropped.
    const glm::vec3 c(1, 0, 5);
    const float d = delta;
    std::vector<GameObject*> circles;
    // boom_delay1 1.5: circles from 0 to 3 over 1 s, removed at the burst.
    Play({
        {0.05, "five balloons on the cross",
         [&] {
           auto balloons = Launched<BulletBalloon>();
           ASSERT_EQ(balloons.size(), 5u);
           // The centre comes first, then the four corners in this order. The comparison goes by
           // index, so a change in the order of launch fails too.
           const glm::vec3 want[] = {c, c + glm::vec3(d, 0, d), c + glm::vec3(-d, 0, d), c + glm::vec3(d, 0, -d),
                                     c + glm::vec3(-d, 0, -d)};
           for (std::size_t i = 0; i < 5; ++i) {
             EXPECT_NEAR(glm::distance(balloons[i].second->transform().position(), want[i]), 0, 1e-4f) << i;
             EXPECT_EQ(balloons[i].second->damage(), boss->damage1);
           }
           circles = Roots("circle");
           ASSERT_EQ(circles.size(), 5u);
           EXPECT_TRUE(boss->attacking);
         }},
        {0.5, "growing",
         [&] {
           // Half a second of growth toward 3 in 1 s gives 1.5. The margin of 0.15 is worth 0.05 s
           // of growth.
           for (auto* circle : circles) EXPECT_NEAR(circle->transform().localScale().x, 1.5f, 0.15f);
         }},
        {1.2, "full size", [&] { EXPECT_FLOAT_EQ(circles[0]->transform().localScale().x, 3.0f); }},
        {1.45, "not yet", [&] { EXPECT_EQ(Roots("circle").size(), 5u); }},
        {1.6, "burst: circles gone, cooldown",
         [&] {
           EXPECT_TRUE(Roots("circle").empty());
           EXPECT_FALSE(boss->attacking);
           // The refill to 3 s happens at the burst. Counted from the throw, 1.6 s would already
           // be gone.
           EXPECT_NEAR(boss->curCD1, 3.0f, 0.1f);
         }},
    });
    engine::World::Destroy(boss->gameObject());
    engine::World::Destroy(pvp->Leader->gameObject());
    Frame();
  }
}

TEST_F(BossRoutineTest, TheChargeWidensTheCapsuleAimsDashesAndRepeatsWhileTheWindowLasts) {
  for (bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "dies mid-dash" : "normal end");
    auto* boss = Boss_<Boss2>("Boss2", 2, {0, 0, 0});
    Captain({5, 0, 0});
    Begin();
    // Kept so that the end of the charge can be checked against the capsule's own radius.
    const float radius = boss->cc->radius();
    Hold(boss, 2);
    Restart();
    Frame();
    ASSERT_TRUE(boss->attacking);
    // Aim 0.5 s facing the captain, then 4 / 8 = 0.5 s of dash along +x.
    Play({
        {0.1, "aiming, wide",
         [&] {
           // The capsule is widened to attack_range2 as soon as the aim begins, before the boss
           // moves.
           EXPECT_FLOAT_EQ(boss->cc->radius(), 2.5f);
           EXPECT_NEAR(Yaw(boss->transform().forward()), 90, 0.5f);
           EXPECT_NEAR(boss->transform().position().x, 0, 1e-4f);
           EXPECT_GE(Entered("skill2"), 0);
         }},
        {0.75, "dashing",
         [&] {
           // A quarter second into the dash at 8 units per second is x = 2.
           EXPECT_NEAR(boss->transform().position().x, 8 * (0.75 - 0.5), 0.2f);
           if (dies) {
             boss->CurHP(0);
           } else {
             pvp->Leader->transform().SetPosition({0, 0, 1000});  // no charge after this one
           }
         }},
    });
    if (dies) {
      Until(1.2);
      // A death ends the routine where it stands, so neither the radius nor the flag is put back.
      EXPECT_FLOAT_EQ(boss->cc->radius(), 2.5f);  // kept
      EXPECT_TRUE(boss->attacking);
      // It died near x = 2; the full dash would have reached 4.
      EXPECT_LT(boss->transform().position().x, 3.0f);
    } else {
      Until(1.05);
      // The dash may run one frame long, which at this speed is 8 / 64 = 0.125.
      EXPECT_NEAR(boss->transform().position().x, 4.0f, 8 * kDt + 1e-3f);
      EXPECT_FLOAT_EQ(boss->cc->radius(), radius);
      EXPECT_GE(Entered("run"), 1.0 - kSlack);
      EXPECT_EQ(Count("Boss2.ISkill2"), 1u);
    }
    engine::World::Destroy(boss->gameObject());
    engine::World::Destroy(pvp->Leader->gameObject());
    Frame();
    starts.clear();
    states.clear();
    seenStates = 0;
  }
}

// ----- the slam and the three lobs

TEST_F(BossRoutineTest, TheSlamLeavesTheFlagAloneAndTheLobsFallAcrossTheCaptain) {
  auto* slam = Boss_<Boss20>("Boss20", 20, {-10, 0, 0});
  Captain({-10, 0, 2});
  Begin();
  Hold(slam, 2);
  slam->curCD2 = 0;
  Restart();
  Frame();
  // An exact 2 after the first frame means that the refill came in that very frame, at the start
  // of the slam.
  EXPECT_FLOAT_EQ(slam->curCD2, 2.0f);
  Play({
      {0.25, "wind-up", [&] { EXPECT_TRUE(Launched<BulletBomb>().empty()); }},
      {0.35, "the bomb one unit ahead of the fire point",
       [&] {
         auto bombs = Launched<BulletBomb>();
         ASSERT_EQ(bombs.size(), 1u);
         EXPECT_NEAR(bombs[0].first, 0.3, kSlack);
         EXPECT_EQ(bombs[0].second->damage(), slam->damage2);
         EXPECT_GE(Entered("skill2"), 0);
         EXPECT_FALSE(slam->attacking);
       }},
  });
  engine::World::Destroy(slam->gameObject());
  Frame();

  for (const char* kind : {"Boss21", "Boss22"}) {
    SCOPED_TRACE(kind);
    launches.clear();
    // The casts are needed because the two branches have unrelated pointer types and the
    // conditional needs a common one.
    Boss* boss = std::string(kind) == "Boss21" ? static_cast<Boss*>(Boss_<Boss21>(kind, 21, {0, 0, 0}))
                                                : static_cast<Boss*>(Boss_<Boss22>(kind, 22, {0, 0, 0}));
    pvp->Leader->transform().SetPosition({0, 0, 6});
    Begin();
    Hold(boss, 2);
    boss->curCD2 = 0;
    Restart();
    Frame();
    ASSERT_TRUE(boss->attacking);
    EXPECT_FLOAT_EQ(boss->curCD2, 4.0f);
    // The fire point faces +z: its right is +x, spacing 2.
    const glm::vec3 t = pvp->Leader->transform().position();
    Play({
        {0.5, "three circles",
         [&] {
           auto circles = Roots("circle");
           ASSERT_EQ(circles.size(), 3u);
           EXPECT_NEAR(circles[0]->transform().localScale().x, 2.5f, 0.1f);  // grown by 0.5 s of 0.5
           pvp->Leader->transform().SetPosition({3, 0, 6});                  // the points stay
         }},
        {1.25, "no lob yet", [&] { EXPECT_TRUE(Launched<BulletArcBomb>().empty()); }},
        {1.35, "three lobs 0.3 s after the cast",
         [&] {
           auto lobs = Launched<BulletArcBomb>();
           ASSERT_EQ(lobs.size(), 3u);
           // Left, middle and right, bullet_spacing2 of 2 apart. Had the aim followed the captain
           // to x = 3, the three would be off by 3.
           const glm::vec3 want[] = {t - glm::vec3(2, 0, 0), t, t + glm::vec3(2, 0, 0)};
           for (std::size_t i = 0; i < 3; ++i) {
             // cast_dur2 of 1 s plus the 0.3 s before the throw. There are two waits, so twice the
             // slack is allowed.
             EXPECT_NEAR(lobs[i].first, 1.3, 2 * kSlack);
             const glm::vec3 aim = lobs[i].second->gameObject()->GetComponent<FlyTo>()->tpos;
             EXPECT_NEAR(aim.x, want[i].x, 1e-3f) << i;
             EXPECT_NEAR(aim.z, want[i].z, 1e-3f) << i;
           }
           EXPECT_FALSE(boss->attacking);
           // With the refill at the start alone about 2.7 s would be left here.
           EXPECT_NEAR(boss->curCD2, 4.0f, kSlack);  // again at the end
         }},
    });
    engine::World::Destroy(boss->gameObject());
    Frame();
  }
}

TEST_F(BossRoutineTest, TheTwinShotsWeaveOffTheFirePointAndALostTargetEndsTheVolleys) {
  auto* boss = Boss_<Boss22>("Boss22", 22, {0, 0, 0});
  Leader* captain = Captain({0, 0, 6});
  Begin();
  Hold(boss, 1);
  boss->curCD1 = 0;
  Restart();
  Frame();
  ASSERT_TRUE(boss->attacking);
  const glm::vec3 muzzle = boss->FirePoint1->transform().position();
  Play({
      {0.05, "the first pair",
       [&] {
         auto shots = Launched<BulletSin>();
         ASSERT_EQ(shots.size(), 2u);
         EXPECT_FLOAT_EQ(shots[0].second->SSY, -3.14f);
         EXPECT_FLOAT_EQ(shots[1].second->SSY, 0.0f);
         // The pair starts 0.1 to either side of FirePoint1, so 0.2 apart.
         EXPECT_NEAR(shots[0].second->spos.x, muzzle.x - 0.1f, 1e-4f);
         EXPECT_NEAR(shots[1].second->spos.x, muzzle.x + 0.1f, 1e-4f);
         EXPECT_EQ(shots[0].second->damage(), boss->damage1);
         bool fx = false;  // FireFx1 for bullet_dur1
         for (auto* a : Live<AutoDestroy>()) fx = fx || a->Duration == 1.5f;
         EXPECT_TRUE(fx);
         // 100 is beyond the view range of 40, so the check before the volley at 0.25 s finds no
         // target.
         captain->transform().SetPosition({100, 0, 6});  // out of view before the second
       }},
      {0.3, "the series ends",
       [&] {
         EXPECT_EQ(Launched<BulletSin>().size(), 2u);
         EXPECT_FALSE(boss->attacking);
         // A series that is broken off does not refill the cooldown: 3 s less the 0.3 s since the
         // start.
         EXPECT_NEAR(boss->curCD1, 3.0f - 0.3f, kSlack);  // only the starter's
       }},
  });
  captain->transform().SetPosition({0, 0, 6});
  boss->curCD1 = 0;
  Restart();
  Until(0.8);  // volleys at 0, 0.25 and 0.5 s, each followed by its wait
  // The launches were not cleared, so the first pair is still counted: 2, plus three volleys of 2.
  EXPECT_EQ(Launched<BulletSin>().size(), 2u + 6u);
  EXPECT_FALSE(boss->attacking);
  // The third wait ends at 0.75 s and the cooldown is refilled there. Counted from the start it
  // would be near 2.2.
  EXPECT_NEAR(boss->curCD1, 3.0f, 0.06);  // again at the end
}

// ----- the pair

TEST_F(BossRoutineTest, TheFanKeepsItsFlagWhenItDiesAndTheChargerStopsItsWalkHome) {
  Floor();
  auto* fan = Boss_<Boss3_1>("Boss3_1", 3, {-6, 0, 0});
  auto* charger = Boss_<Boss3_2>("Boss3_2", 4, {0, 0, 0});
  // The two are linked both ways. While its partner exists the charger keeps to its window;
  // without it the charger attacks regardless.
  fan->Dog = charger->gameObject();
  charger->Holder = fan->gameObject();
  Captain({-6, 0, 6});
  Begin();
  Hold(fan, 1);
  fan->curCD1 = 0;
  Restart();
  Until(0.3);
  auto shots = Launched<BulletHit>();
  ASSERT_EQ(shots.size(), 2u);  // 0 s and 0.2 s: the middle one first
  // The middle shot heads straight for the captain; the turned ones come after it.
  EXPECT_NEAR(Yaw(shots[0].second->transform().forward()),
              Yaw(pvp->Leader->transform().position() - fan->FirePoint->transform().position()), 0.5f);
  fan->CurHP(0);
  Until(1.0);
  EXPECT_EQ(Launched<BulletHit>().size(), 2u);
  // The third shot, due at 0.4 s, does not come. The dead boss keeps its flag, and its cooldown
  // stays at 0 because a completed volley would have refilled it.
  EXPECT_TRUE(fan->attacking);
  EXPECT_FLOAT_EQ(fan->curCD1, 0.0f);

  // The charger walks back to its post; its attack stops the walk.
  watched = charger->gameObject();
  states.clear();
  seenStates = 0;
  pvp->Leader->transform().SetPosition({0, 0, 40});
  Hold(charger, 1);
  // Moved off its post at the origin, which then becomes the destination of its walk.
  charger->transform().SetPosition({3, 0, 0});
  Frame();
  ASSERT_TRUE(charger->bc);
  EXPECT_FALSE(charger->nma->stopped);
  EXPECT_EQ(charger->nma->destination(), glm::vec3(0));
  Until(now - start + 0.2);
  engine::World::Destroy(fan->gameObject());  // the partner gone: it charges whatever the window
  // The captain is put straight ahead of wherever the walk has brought the charger, 6 away on z.
  pvp->Leader->transform().SetPosition({charger->transform().position().x, 0, 6});
  Restart();
  Frame();
  ASSERT_TRUE(charger->attacking);
  EXPECT_FALSE(charger->bc);
  EXPECT_TRUE(charger->nma->stopped);
  const auto pre = Roots("PreCharge");
  ASSERT_EQ(pre.size(), 1u);
  // The effect hangs 2 below the height that HPOff gives above the charger.
  EXPECT_NEAR(pre[0]->transform().position().y - charger->transform().position().y, charger->HPOff - 2, 1e-4f);
  glm::vec3 from(0.0f);
  Play({
      {0.45, "aiming", [&] { from = charger->transform().position(); }},
      {0.6, "dashing", [&] { EXPECT_NEAR(Entered("fire"), 0.5, 2 * kSlack); }},
      {1.1, "4 / 8 s later: done, and again at once",
       [&] {
         EXPECT_NEAR(Entered("run"), 1.0, 2 * kSlack);
         EXPECT_NEAR(glm::distance(charger->transform().position(), from), 4.0f, 0.2f);
         // The second start comes at once: the window and the captain are still there.
         EXPECT_EQ(Count("Boss3_2.IAttack"), 2u);
       }},
  });
}

// ----- Boss7: rings and the thrown circle

TEST_F(BossRoutineTest, ThreeRingsOneSecondApartOutlastADeathAndTheThrownCircleHidesTheWeapon) {
  auto* boss = Boss_<Boss7>("Boss7", 7, {0, 0, 0}, {{"Weapon", {{"node", "Weapon"}}}});
  Captain({0, 0, 5});
  Begin();
  Hold(boss, 1);
  boss->curCD1 = 0;
  Restart();
  Until(0.1);
  ASSERT_EQ(Count("Boss7.ISkill1"), 1u);
  // Later times are measured from the first launch rather than from Restart, because the animation
  // event that releases the ring may take a frame or two.
  const double begun = Launched<BulletSin>().at(0).first;
  EXPECT_NEAR(boss->curCD1, 4.0f - (0.1 - begun), kSlack);  // at the start
  EXPECT_EQ(Live<FxFollow>().size(), 1u);
  Until(begun + 2.1);
  auto shots = Launched<BulletSin>();
  ASSERT_EQ(shots.size(), 21u);
  // Seven shots to a ring, so entries 0, 7 and 14 are the first of each.
  for (int ring = 0; ring < 3; ++ring) EXPECT_NEAR(shots[ring * 7].first - begun, ring, kSlack) << ring;
  Until(begun + 3.1);
  EXPECT_NEAR(Entered("skill1end") - begun, 3.0, kSlack);
  EXPECT_TRUE(Live<FxFollow>().empty());
  // The end state alone does not release the flag; it is still held here and free by 4.1 s.
  EXPECT_TRUE(boss->attacking);
  pvp->Leader->transform().SetPosition({0, 0, 1000});  // no new rings once the cooldown is over
  Until(begun + 4.1);
  EXPECT_FALSE(boss->attacking);
  engine::World::Destroy(boss->gameObject());

  // A death after the first ring does not stop the other two.
  auto* dying = Boss_<Boss7>("Boss7", 7, {-10, 0, 0});
  pvp->Leader->transform().SetPosition({-10, 0, 5});
  Begin();
  Hold(dying, 1);
  dying->curCD1 = 0;
  // Emptied so that the 21 shots of the first boss are not added to those of this one.
  launches.clear();
  Restart();
  Until(0.1);
  ASSERT_EQ(Launched<BulletSin>().size(), 7u);
  dying->CurHP(0);
  Until(Launched<BulletSin>().at(0).first + 2.05);
  EXPECT_EQ(Launched<BulletSin>().size(), 21u);

  auto* thrower = Boss_<Boss7>("Boss7", 7, {10, 0, 0}, {{"Weapon", {{"node", "Weapon"}}}});
  pvp->Leader->transform().SetPosition({10, 0, 4});
  Begin();
  Hold(thrower, 2);
  Restart();
  Until(0.1);
  auto circles = Launched<BulletCircle>();
  ASSERT_EQ(circles.size(), 1u);
  BulletCircle* circle = circles[0].second;
  // The weapon stays hidden for as long as the circle is out.
  EXPECT_FALSE(thrower->Weapon->activeSelf());
  EXPECT_FLOAT_EQ(circle->range, 3.0f);
  EXPECT_FLOAT_EQ(circle->rotateSpeed, 90.0f);
  EXPECT_FLOAT_EQ(circle->circleDur, 1.0f);
  EXPECT_TRUE(thrower->attacking);
  // Stops in the very frame in which Finished is seen, while the circle can still be read. The cap
  // of 400 frames is 6.25 s.
  for (int i = 0; i < 400 && !circle->Finished; ++i) Frame();
  ASSERT_TRUE(circle->Finished);
  // Moved away before the boss reacts; otherwise a new throw could hide the weapon again before it
  // is checked.
  pvp->Leader->transform().SetPosition({10, 0, 100});  // no new throw
  Frame();
  Frame();
  EXPECT_TRUE(thrower->Weapon->activeSelf());
  EXPECT_GE(Entered("run"), 0);
}

// ----- Boss8: boomerangs and eggs

TEST_F(BossRoutineTest, TheBoomerangRingEndsWithTheFirstBackAndTheEggsTakeFiveFifths) {
  auto* boss = Boss_<Boss8>("Boss8", 8, {0, 0, 0});
  Captain({0, 0, 5});
  Begin();
  Hold(boss, 1);
  boss->curCD1 = 0;
  Restart();
  Until(0.05);
  auto thrown = Launched<BulletBoomerang>();
  ASSERT_EQ(thrown.size(), 7u);
  // Shortening one flight shows what ends the skill. It is over when this one is back, although
  // six others are still on their way.
  thrown[3].second->dur = 0.5f;  // this one turns back early
  Until(0.6);
  EXPECT_FALSE(boss->attacking);
  // Refilled at the end of the skill, near 0.5 s. Counted from the throw it would be about 3.4.
  EXPECT_NEAR(boss->curCD1, 4.0f, 0.15);
  EXPECT_EQ(Live<BulletBoomerang>().size(), 6u);  // the others still fly

  // Eggs at d, 2d and 3d (d = 2.5 / 5), afraid from 4d, the end at 5d.
  Hold(boss, 2);
  launches.clear();
  Restart();
  Frame();
  ASSERT_EQ(Count("Boss8.ISkill2"), 1u);
  Play({
      {0.45, "waiting", [&] { EXPECT_TRUE(Launched<BulletEgg>().empty()); }},
      {1.6, "three eggs",
       [&] {
         auto eggs = Launched<BulletEgg>();
         ASSERT_EQ(eggs.size(), 3u);
         // One fifth of skill_dur2 is 2.5 / 5 = 0.5 s, so the eggs come at 0.5, 1 and 1.5 s.
         for (int i = 0; i < 3; ++i) EXPECT_NEAR(eggs[i].first, 0.5 * (i + 1), kSlack) << i;
         EXPECT_EQ(eggs[0].second->transform().GetChild(4)->localScale(), glm::vec3(2.0f));
         EXPECT_FLOAT_EQ(eggs[0].second->range, 2.0f);
         EXPECT_FALSE(boss->afraid);
       }},
      {2.05, "afraid", [&] { EXPECT_TRUE(boss->afraid); }},
      {2.55, "over",
       [&] {
         EXPECT_FALSE(boss->afraid);
         EXPECT_NEAR(Entered("afraid"), 2.0, kSlack);
       }},
  });
  EXPECT_EQ(Count("Boss8.ISkill2"), 2u);  // the handle is free again
  // An early end: the captain leaves while the eggs are laid.
  Until(now - start + 0.6);
  pvp->Leader->transform().SetPosition({0, 0, 100});
  // Set by hand, so that finding it false afterwards shows that the early end clears it.
  boss->attacking = true;
  Until(now - start + 0.6);
  EXPECT_FALSE(boss->attacking);
  EXPECT_FALSE(boss->skc2);
}

// ----- Boss9: the vanishing charge, the ring of bars, the ambience

TEST_F(BossRoutineTest, TheVanishingChargeTakesOneHpAHitAndTheAmbienceOutlastsTheWindowByATenth) {
  Floor();
  // The three effect fields share one node. The two ambience clips and the firing clip go by the
  // names that Clips lists.
  auto* boss = Boss_<Boss9>("Boss9", 9, {0, 0, 0},
                            {{"HideFx", {{"node", "Fx"}}}, {"ShowFx", {{"node", "Fx"}}}, {"ChargeTrail", {{"node", "Fx"}}},
                             {"StatSound1", "amb1"}, {"StatSound2", "amb2"}, {"FireSound", "shots"}});
  Captain({0, 0, 5});
  Begin();
  const std::int64_t hp = boss->curHP;
  Hold(boss, 1);
  Restart();
  Frame();
  ASSERT_TRUE(boss->attacking);
  Play({
      {0.1, "aiming: one HP a hit",
       [&] {
         EXPECT_TRUE(boss->nma->stopped);
         // Asks for a loss of 100. While the charge is under way a hit costs 1, however large it
         // is.
         boss->CurHP(boss->curHP - 100);
         EXPECT_EQ(boss->curHP, hp - 1);
         EXPECT_EQ(Roots("SoundCarrier").size(), 1u);  // amb1
       }},
      {0.55, "hidden", [&] { EXPECT_NEAR(Entered("hide"), 0.5, kSlack); }},
      {1.3, "dashing, still one HP a hit",
       [&] {
         EXPECT_EQ(Followers(), 1u);  // the trail
         boss->CurHP(boss->curHP - 100);
         EXPECT_EQ(boss->curHP, hp - 2);
       }},
      {1.6, "shown after 5 / 10 s of dash",
       [&] {
         // Half a second of aim, then hidden, then a dash of charge_dis1 / charge_speed1 = 5 / 10
         // s ending at 1.5 s. That leaves about half a second out of sight before the dash.
         EXPECT_NEAR(Entered("show"), 1.5, 2 * kSlack);
         EXPECT_EQ(Followers(), 0u);
         boss->CurHP(boss->curHP - 100);
         // Two hits at 1 each, and now the full 100, as the protection ends when the boss is shown
         // again.
         EXPECT_EQ(boss->curHP, hp - 102);
         pvp->Leader->transform().SetPosition({0, 0, 100});  // no new charge after this one
         bool tenSeconds = false;
         for (auto* fx : Live<AutoDestroy>()) tenSeconds = tenSeconds || fx->Duration == 10.0f;
         EXPECT_TRUE(tenSeconds);
         EXPECT_TRUE(boss->attacking);
       }},
      {2.1, "stiff for 0.5 s, then the agent at its own place",
       [&] {
         // charge_stiff1 of 0.5 s after the dash ends at 1.5 s; the agent is released at about 2
         // s.
         EXPECT_FALSE(boss->nma->stopped);
         EXPECT_NEAR(glm::distance(boss->nma->destination(), boss->transform().position()), 0, 0.2f);
       }},
  });
  // The window closes: the loop stops about 0.1 s later.
  boss->nowSkill = 0;
  Restart();
  Until(0.05);
  EXPECT_EQ(Roots("SoundCarrier").size(), 1u);
  Until(0.13);
  EXPECT_TRUE(Roots("SoundCarrier").empty());
  EXPECT_FALSE(boss->fsc1);

  // Skill 2: a ring of spinning bars in one frame, both loops on one holder.
  launches.clear();
  Hold(boss, 2);
  boss->curCD2 = 0;
  pvp->Leader->transform().SetPosition({0, 0, 5});
  Restart();
  Frame();
  auto bars = Launched<BulletSplitR>();
  ASSERT_EQ(bars.size(), 8u);
  EXPECT_FLOAT_EQ(bars[0].second->rotateSpeed, 90.0f);
  EXPECT_FLOAT_EQ(bars[0].second->maxDis, 2.0f);
  // The ring takes one frame and does not keep the flag, so nothing has to release it later.
  EXPECT_FALSE(boss->attacking);
  EXPECT_FLOAT_EQ(boss->curCD2, 2.0f);
  EXPECT_EQ(Roots("SoundCarrier").size(), 1u);
  const std::size_t loops = std::count(sounds.begin(), sounds.end(), "amb2") + std::count(sounds.begin(), sounds.end(), "shots");
  // Two loops started once each while a single carrier exists, so both play from the same object.
  EXPECT_EQ(loops, 2u);
}

// ----- bad rows and templates

TEST_F(BossRoutineTest, BadCountsSpeedsDurationsAndTemplatesEndTheSkillWithOneLine) {
  // A boss class, the row it is given, the skill to hold and the log line expected. The row is not
  // the class's own: the id picks the fault.
  struct Case {
    const char* kind;
    std::int32_t id;
    std::int32_t skill;
    const char* line;
  };
  const Case cases[] = {
      {"Boss7", 10, 1, "bosses 10 has no bullet_cnt1"},  {"Boss3_1", 24, 1, "bosses 24 has no bullet_cnt1"},
      {"Boss22", 14, 1, "bosses 14 has no bullet_cnt1"}, {"Boss8", 16, 1, "bosses 16 has no bullet_cnt1"},
      {"Boss9", 18, 2, "bosses 18 has no bullet_cnt2"},  {"Boss2", 13, 2, "bosses 13 has no charge_speed2"},
      {"Boss3_2", 15, 2, "bosses 15 has no charge_speed2"}, {"Boss9", 23, 1, "bosses 23 has no charge_speed1"},
      {"Boss8", 17, 2, "bosses 17 has no skill_dur2"},   {"Boss19", 12, 2, "bosses 12 has no skill_dur2"},
      {"Boss7", 11, 1, "Bullets/Boss/11_1 is missing"},
  };
  Captain({0, 0, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.id));
    const std::string kind = c.kind;
    Boss* boss = nullptr;
    GameObject* partner = GameObject::Create("partner");
    if (kind == "Boss7") boss = Boss_<Boss7>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss3_1") boss = Boss_<Boss3_1>(c.kind, c.id, {0, 0, 0}, {{"Dog", nullptr}});
    if (kind == "Boss3_2") boss = Boss_<Boss3_2>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss22") boss = Boss_<Boss22>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss8") boss = Boss_<Boss8>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss9") boss = Boss_<Boss9>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss2") boss = Boss_<Boss2>(c.kind, c.id, {0, 0, 0});
    if (kind == "Boss19") boss = Boss_<Boss19>(c.kind, c.id, {0, 0, 0});
    // Without a partner the charger would attack whatever its window says, so it gets a plain
    // object that stays alive during the case.
    if (auto* b = dynamic_cast<Boss3_2*>(boss)) b->Holder = partner;
    Begin();
    Hold(boss, c.skill);
    boss->curCD1 = boss->curCD2 = 0;
    // About half a second, time for the starter to try many times. The line must still be logged
    // once, not once per try.
    for (int i = 0; i < 30; ++i) Frame();
    // The starters try again while the window lasts; once they cannot, nothing holds the flag.
    pvp->Leader->transform().SetPosition({0, 0, 1000});
    for (int i = 0; i < 48; ++i) Frame();  // a clip under way ends and sends its event
    // He must be back before the next case, because Begin saves the position it finds and restores
    // that one.
    pvp->Leader->transform().SetPosition({0, 0, 3});
    // The fault has to leave the boss able to act: a flag left set here would block its other
    // skills for good.
    EXPECT_FALSE(boss->attacking);
    EXPECT_TRUE(Live<Bullet>().empty());
    EXPECT_EQ(log.CountContaining(c.line), 1u);
    engine::World::Destroy(boss->gameObject());
    engine::World::Destroy(partner);
    Frame();
  }
}

}  // namespace
}  // namespace XGame
