// The leaping, splitting and turret bosses on real projectiles, templates and scripted
// animations: the ring throw and the leap (on the streamer's and a viewer's client), the frog's
// fan, dive and split, and the turrets' rise, spin choice, volleys and second weapons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/BossTestSupport.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;
using testing::Shot;
using testing::TriggerLog;

// Trigger names given to the scripted animation graph. The tests compare them as exact strings
// against the entered states that TriggerLog keeps, so a name changed here has to change in the
// expectations too.
const std::vector<std::string> kTriggers = {"skill1",       "skill2",       "skill2d",      "fire",
                                            "fire_king",    "disappear",    "appear",       "run",
                                            "die",          "up",           "down",         "fire_down_30",
                                            "fire_down_45", "fire_down_60", "fire_all_30",  "fire_all_45",
                                            "fire_all_60"};

// Feeds BossFixture the templates, config rows, animation graph, fire points and clip names that
// the leaping, splitting and turret bosses need. A typical test makes a boss with Logged, lets one
// frame pass, opens a skill window with Hold and then counts live projectiles and entered states.
class BossAttackTest : public testing::BossFixture {
 protected:
  // Maps content paths to template documents. The two numbers in a bullet path are the row id and
  // the skill, so 13_2 is the bomb that Boss13's second skill leaves behind.
  std::map<std::string, std::string> Shots() const override {
    std::map<std::string, std::string> shots = {
        {"Bullets/Boss/13_1", Shot("Bullet2N")},  {"Bullets/Boss/13_2", Shot("BulletBomb")},
        {"Bullets/Boss/14_1", Shot("BulletTurn")}, {"Bullets/Boss/17_1", Shot("BulletHit")},
        {"Bullets/Boss/17_2", Shot("BulletHold")}, {"Bullets/Boss/18_1", Shot("BulletHit")},
        {"Bullets/Boss/18_2", Shot("BulletRef")},  {"Bullets/Boss/19_1", Shot("BulletHit")},
        {"Common/circle",
         R"({"name": "circle", "children": [{"name": "sprite", "components": [{"type": "SpriteRenderer"}]}]})"}};
    // The frog's own document is served as content too, because the split test expects further
    // Boss14 objects to appear when one dies. Its fire point is the node Model/FP.
    shots["Bosses/14"] = Doc("Boss14", 14, {0, 0, 0}, {{"FirePoint", {{"node", "Model/FP"}}}}).dump();
    return shots;
  }
  // The lists of row 14 are read by split level. Entry 0 is the boss itself, entry 1 gives three
  // copies at 50 percent size, health and damage, and entry 2 gives two copies at 40 percent of
  // their parent's size.
  std::string Rows() const override {
    return "records { id: 13 move_speed: 3 view_range: 30 attack_range1: 4 max_cd1: 1 max_cd2: 2 skill_dur1: 1 "
           "skill_dur2: 1 skill_interval1: 0.1 skill_interval2: 0.1 bullet_speed1: 5 bullet_split_num1: 6 "
           "bullet_split_damage1: 50 bullet_split_speed1: 7 charge_delay2: 0.5 charge_speed2: 10 boom_range2: 2 }\n"
           "records { id: 14 view_range: 30 attack_range1: 10 max_cd1: 2 max_cd2: 2 skill_dur1: 100 "
           "skill_interval1: 0.1 bullet_speed1: 5 bullet_rotate_speed1: 90 bullet_cnt1: 3 bullet_interval1: 0.2 "
           "bullet_angle1: 30 split_num1: [1, 3, 2] split_size1: [100, 50, 40] split_hp1: [100, 50, 20] "
           "split_damage1: [100, 50, 50] split_bullet_num1: [0, 1, 1] split_bullet_interval1: [0, 0.1, 0.1] "
           "split_bullet_angle1: [0, 0, 0] hide_dur1: 0.5 show_dis1: 6 }\n" +
           Turret(17) + Turret(18) + Turret(19);
  }
  // The three turrets share one row apart from the id. With skill_dur1 of 3 and bullet_interval1
  // of 1 a skill has room for three volleys. The spin rates sit on either side of the clip limits:
  // 37.5 still picks the 30 clip and 52.6 already picks the 60 clip.
  static std::string Turret(int id) {
    return "records { id: " + std::to_string(id) +
           " view_range: 30 attack_range1: 20 attack_range2: 3 max_cd1: 1 max_cd2: 1 skill_dur1: 3 skill_dur2: 3 "
           "skill_interval1: 0.1 skill_interval2: 0.1 bullet_interval1: 1 bullet_speed1: 5 "
           "bullet_rotate_speed1: 37.5 bullet_rotate_speed2: 52.6 bullet_interval2: 1.5 bullet_speed2: 5 "
           "bullet_jump_times2: 2 }\n";
  }
  // Pairs a state with the event its clip sends. "skill2" has no pair here, so the leap has to run
  // on its own timing rather than on an animation event.
  json BossGraph() const override {
    return testing::Graph(kTriggers, {{"skill1", "Skill1"}, {"fire_king", "FireKing"}, {"fire", "Fire"}}, true);
  }
  std::vector<std::string> PointFields() const override {
    return {"FirePoint",  "FirePoint1", "FirePoint2", "FirePoint3", "FirePoint4",
            "FirePoint5", "FirePoint6", "FirePoint7", "FirePoint8"};
  }
  std::vector<std::string> Clips() const override {
    return {"BOSS金刚：死亡音效~1",       "BOSS金刚：起跳后落地音效~1", "BOSS青蛙：喷泡泡音效~1",
            "BOSS青蛙：跳下水音效~1",     "BOSS青蛙：从水里出现音效~1", "BOSS青蛙：死亡时分裂音效~1"};
  }

  // Makes a boss and attaches the state log before the first frame runs, so that no state is
  // missed. The inner `template` keyword is required because the type of boss depends on B.
  template <class B>
  B* Logged(const char* kind, std::int32_t id, const glm::vec3& at, json fields = json::object()) {
    B* boss = Make<B>(kind, id, at, std::move(fields));
    boss->gameObject()->template AddComponent<TriggerLog>();
    return boss;
  }
  // Returns a reference into the log component, not a copy. It keeps growing as frames run and
  // must not be used after the boss is destroyed.
  static const std::vector<std::string>& Entered(const Boss* boss) {
    return boss->gameObject()->GetComponent<TriggerLog>()->entered;
  }
  static std::size_t Times(const std::vector<std::string>& list, const std::string& name) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), name));
  }
  // Pins the skill window for 100 seconds, longer than any run here, so the boss does not move on
  // to another skill. The cooldowns are left as they are; a test that needs the skill at once also
  // sets curCD1 or curCD2 to 0.
  static void Hold(Boss* boss, std::int32_t skill) {
    boss->nowSkill = skill;
    boss->nowSkillDur = 100;
  }
  // The viewer's frame model holding these enemies (id, position).
  static void Relay(XPlayerFrameModel& viewer, const std::map<std::int64_t, glm::vec3>& enemies) {
    NotifyFrameSync notice;
    for (const auto& [id, at] : enemies) {
      XFrameModel::EnemyData enemy;
      // The map is keyed by 64-bit ids while the frame data holds 32-bit ones, so an id given to
      // Relay must fit in 32 bits.
      enemy.id = static_cast<std::int32_t>(id);
      enemy.SetPosition(at);
      notice.f.s.s.i.push_back(enemy);
    }
    // The notice goes in through the same entry that takes network responses, so the bosses see
    // the positions as relayed state. Enemies left out of the map are simply absent from that
    // notice.
    viewer.OnResp(notice);
  }
};

TEST_F(BossAttackTest, Boss13ThrowsARingShotThatBurstsWhereTheCaptainStood) {
  auto* boss = Logged<Boss13>("Boss13", 13, {0, 0, 0}, {{"Wp", {{"node", "Fx"}}}});
  Captain({3, 0, 0});
  // The boss gets one frame to start before its window is opened. Wp must already be inactive
  // after it.
  Frames(1);
  EXPECT_FALSE(boss->Wp->activeSelf());
  boss->damage1 = 55;
  Hold(boss, 1);
  boss->curCD1 = 0;
  Frames(3);
  const auto shots = Live<Bullet2N>();
  ASSERT_EQ(shots.size(), 1u);
  const Bullet2N* shot = shots[0];
  EXPECT_EQ(shot->N, 6);
  EXPECT_EQ(shot->CDamage, 27);  // 55 × 50 / 100 in integers
  EXPECT_FLOAT_EQ(shot->CSpeed, 7.0f);
  // The shot lives just long enough to reach the captain's spot on the ground plane: horizontal
  // distance from its start divided by bullet_speed1. From a start at the origin that would be 3 /
  // 5 = 0.6 s.
  EXPECT_FLOAT_EQ(shot->DeadDur, glm::length(glm::vec2(3.0f - shot->spos.x, -shot->spos.z)) / 5.0f);
  EXPECT_EQ(shot->damage(), 55);
  EXPECT_FALSE(boss->attacking);
  EXPECT_FALSE(boss->Wp->activeSelf());
  // The cooldown is refilled when the throw starts, not when it ends. Of the three frames run, two
  // have counted it down since.
  EXPECT_FLOAT_EQ(boss->curCD1, boss->MaxCD1() - 2 * static_cast<float>(testing::kBossDt));

  // Setting the flag directly bypasses the damage path. Three frames follow so that a sound
  // repeated per frame would show as a count above one.
  boss->Died = true;
  Frames(3);
  EXPECT_EQ(Times(sounds, "BOSS金刚：死亡音效~1"), 1u);
}

TEST_F(BossAttackTest, Boss13LeapsOntoTheCaptainsLastSpotAndLandsWithABlast) {
  auto* boss = Logged<Boss13>("Boss13", 13, {0, 0, 0});
  auto* captain = Captain({3, 0, 0});
  Frames(1);
  Hold(boss, 2);
  boss->curCD2 = 0;
  Frames(2);
  ASSERT_TRUE(boss->attacking);
  EXPECT_TRUE(boss->nma->stopped);
  // A Ref rather than a plain pointer, because the circle may be destroyed on landing and is still
  // tested afterwards.
  engine::Ref<GameObject> warning;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    // rfind with position 0 is a prefix test, so an instance whose name has something appended to
    // "circle" is found as well.
    if (root->name().rfind("circle", 0) == 0 && root->activeInHierarchy()) warning = root;
  }
  ASSERT_TRUE(warning);
  // The scale equals boom_range2 of row 13, so the circle shows the reach of the blast to come.
  EXPECT_EQ(warning->transform().localScale(), glm::vec3(2.0f));
  // The captain walks away during the aim: the circle follows.
  captain->transform().SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(warning->transform().position().x, 5.0f);
  // Aim 0.5 s, take-off 0.1 s, flight 5 / 10 s.
  std::vector<float> xs;
  // Ends on landing or after 40 frames. The cap keeps a leap that never finishes from hanging the
  // run, and the check after the loop tells the two apart.
  for (int i = 0; i < 40 && boss->attacking; ++i) {
    Frames(1);
    xs.push_back(boss->transform().position().x);
  }
  EXPECT_FALSE(boss->attacking);
  EXPECT_FALSE(boss->nma->stopped);
  EXPECT_NEAR(boss->transform().position().x, 5.0f, 1e-4f);
  // Equal neighbours are allowed, as during the aim when the boss stands still. A step backwards
  // or an overshoot that is corrected would fail.
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_EQ(Times(Entered(boss), "skill2"), 1u);
  EXPECT_EQ(Times(Entered(boss), "skill2d"), 1u);
  EXPECT_EQ(Times(sounds, "BOSS金刚：起跳后落地音效~1"), 1u);
  // Either way of removing the circle is accepted, destroyed or merely switched off.
  EXPECT_TRUE(!warning || !warning->activeInHierarchy());
  const auto bombs = Live<BulletBomb>();
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0]->damage(), boss->damage2);

  // A lost target during the aim cancels the leap.
  boss->curCD2 = 0;
  Frames(2);
  ASSERT_TRUE(boss->attacking);
  // The boss stands at x = 5, so the captain is now 95 away, far past the view range of 30.
  captain->transform().SetPosition({100, 0, 0});
  Frames(3);
  EXPECT_FALSE(boss->attacking);
  EXPECT_FALSE(boss->nma->stopped);
  // Still one take-off from the first leap, which shows that the cancel came before the second one
  // left the ground.
  EXPECT_EQ(Times(Entered(boss), "skill2"), 1u);
  EXPECT_NEAR(boss->transform().position().x, 5.0f, 1e-4f);

  // No flight speed: it lands where it stands, without "skill2d".
  auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
  row->set_charge_speed2(0);
  // The changed record is a copy given to this boss alone, so other holders of the shared row keep
  // their flight speed.
  boss->CfgRd(row);
  captain->transform().SetPosition({7, 0, 0});
  boss->curCD2 = 0;
  // Waits for the second landing sound, not for the attacking flag: the flag is false when the
  // loop begins and would end it before the leap had started.
  for (int i = 0; i < 60 && Times(sounds, "BOSS金刚：起跳后落地音效~1") < 2; ++i) Frames(1);
  EXPECT_EQ(Times(sounds, "BOSS金刚：起跳后落地音效~1"), 2u);
  EXPECT_NEAR(boss->transform().position().x, 5.0f, 1e-4f);
  EXPECT_EQ(Times(Entered(boss), "skill2"), 2u);
  EXPECT_EQ(Times(Entered(boss), "skill2d"), 1u);
  EXPECT_FALSE(boss->attacking);
}

TEST_F(BossAttackTest, AViewersBossesTakeTheirPlaceFromTheStateFrames) {
  Viewer();
  XPlayerFrameModel viewer;
  viewer.Init();
  auto* boss = Logged<Boss13>("Boss13", 13, {0, 0, 0});
  auto* frog = Logged<Boss14>("Boss14", 14, {8, 0, 8});
  Captain({3, 0, 0});
  Frames(1);
  // State frames are matched by these ids, so they must equal the keys passed to Relay below.
  boss->Sync()->id = 130;
  frog->Sync()->id = 140;
  // A long cooldown keeps the frog from attacking, so its move can come from the relayed position
  // alone.
  frog->curCD1 = 100;
  Relay(viewer, {{140, {7, 0, 9}}});
  Frames(2);
  EXPECT_EQ(frog->transform().position(), glm::vec3(7, 0, 9));  // every frame, without an attack
  Hold(boss, 2);
  boss->curCD2 = 0;
  Frames(2);
  ASSERT_TRUE(boss->attacking);
  Frames(20);  // past the aim and the take-off, into the flight
  // A local leap would run along z = 0 toward x = 3. The relayed point lies off that line, so z =
  // -2 cannot be reached by the boss's own flight.
  Relay(viewer, {{130, {1.5f, 0, -2}}});
  Frames(2);
  EXPECT_FLOAT_EQ(boss->transform().position().x, 1.5f);
  EXPECT_FLOAT_EQ(boss->transform().position().z, -2.0f);
}

TEST_F(BossAttackTest, Boss14FiresAFanDivesAndResurfacesNearTheCaptain) {
  Floor();
  auto* boss = Logged<Boss14>("Boss14", 14, {0, 0, 0});
  Captain({0, 0, 5});
  Frames(1);
  // At level 0 there is still a split to come, and waitDie is set. The last level in the split
  // test has it cleared.
  EXPECT_TRUE(boss->waitDie);
  boss->curCD1 = 0;
  Frames(2);
  ASSERT_TRUE(boss->attacking);
  EXPECT_EQ(Times(Entered(boss), "fire_king"), 1u);
  EXPECT_EQ(Times(sounds, "BOSS青蛙：喷泡泡音效~1"), 1u);
  // Three shots 0.2 s apart toward the captain's spot turned by −30°, 0° and 30° about the
  // boss, from the fire point, each waiting 1 s to home.
  Frames(14);
  const auto shots = Live<BulletTurn>();
  ASSERT_EQ(shots.size(), 3u);
  std::vector<float> angles;
  for (const BulletTurn* shot : shots) {
    EXPECT_FLOAT_EQ(shot->Delay, 1.0f);
    EXPECT_EQ(shot->target.get(), pvp->Leader->gameObject());
    const glm::vec3 f = shot->transform().forward();
    // Yaw about the vertical, 0 along +z and positive toward +x. Rounding to whole degrees lets
    // the float lists be compared for equality.
    angles.push_back(std::round(glm::degrees(std::atan2(f.x, f.z))));
  }
  std::sort(angles.begin(), angles.end());
  std::vector<float> want;
  for (float alpha : {-30.0f, 0.0f, 30.0f}) {
    const float a = glm::radians(alpha);
    // The aim spot is 5 away from the boss, while the shot leaves 1 unit ahead of it, hence the -1
    // on z. For 30° that is atan2(2.5, 3.33), about 37° rather than 30°. The wanted list is
    // therefore -37, 0, 37 and already sorted.
    want.push_back(std::round(glm::degrees(std::atan2(5 * std::sin(a), 5 * std::cos(a) - 1))));
  }
  EXPECT_EQ(angles, want);

  // Half a cooldown (1 s) after the volley the dive: hidden from targeting, no collider.
  for (int i = 0; i < 60 && !boss->IsHide(); ++i) Frames(1);
  ASSERT_TRUE(boss->IsHide());
  Frames(1);  // the trigger shows in the next step of the animation
  EXPECT_FALSE(boss->cc->enabled());
  EXPECT_EQ(Times(Entered(boss), "disappear"), 1u);
  EXPECT_EQ(Times(sounds, "BOSS青蛙：跳下水音效~1"), 1u);
  Frames(29);  // 0.95 s into the hidden time
  for (const auto& r : boss->renderers) EXPECT_FALSE(r->enabled());
  // Hidden 0.5 s, then up again at least 3 away from the captain, within 6 on x and z (the
  // draw is of a cube), for 0.9 s.
  glm::vec3 captain(0.0f);
  for (int i = 0; i < 60 && boss->IsHide(); ++i) {
    // Read before the frame runs, so that when the loop ends it holds the captain's place as it
    // was going into the frame in which the boss came up.
    captain = pvp->Leader->transform().position();
    Frames(1);
    }
  EXPECT_FALSE(boss->IsHide());
  EXPECT_FALSE(boss->attacking);
  EXPECT_TRUE(boss->cc->enabled());
  // Surfacing leaves half of the normal cooldown: 2 × 0.5 = 1 s.
  EXPECT_FLOAT_EQ(boss->curCD1, boss->MaxCD1() * 0.5f);
  const glm::vec3 off = boss->transform().position() - captain;
  EXPECT_GE(glm::length(off), 3.0f);
  // The bound is per axis because a corner of the square lies further out: an offset of (6, 6) has
  // a length of about 8.5.
  EXPECT_LE(std::max(std::abs(off.x), std::abs(off.z)), 6.0f);
  Frames(1);
  EXPECT_EQ(Times(Entered(boss), "appear"), 1u);
  EXPECT_EQ(Times(Entered(boss), "run"), 1u);
  EXPECT_EQ(Times(sounds, "BOSS青蛙：从水里出现音效~1"), 1u);
}

TEST_F(BossAttackTest, Boss14SplitsLevelByLevelIntoSmallerCopies) {
  // About 23 from the frog, outside its attack range of 10, so no volley mixes with the splitting.
  Captain({0, 0, 25});
  auto* boss = Logged<Boss14>("Boss14", 14, {2, 0, 2});
  Frames(1);
  boss->Sync()->id = 40;
  const std::int64_t hp = boss->MaxHP;
  const std::int64_t damage = boss->damage1;
  // Collects the frogs still in play. Objects waiting for destruction may still be listed among
  // the roots, and counting them would make a dead parent appear beside its copies.
  auto frogs = [] {
    std::vector<Boss14*> out;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      if (root->activeInHierarchy() && !root->IsDestroyPending()) {
        if (auto* f = root->GetComponent<Boss14>()) out.push_back(f);
      }
    }
    return out;
  };
  boss->Die();
  Frames(2);
  auto first = frogs();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(Times(sounds, "BOSS青蛙：死亡时分裂音效~1"), 1u);
  for (Boss14* f : first) {
    EXPECT_EQ(f->splitNum, 1);
    EXPECT_EQ(f->Sync()->parameter, 1);
    // oid names the boss the copies come from and parameter carries their split level.
    EXPECT_EQ(f->Sync()->oid, 40);
    EXPECT_EQ(f->Sync()->type, ESyncType::Boss);
    EXPECT_EQ(f->transform().localScale(), glm::vec3(0.5f));
    EXPECT_LE(std::abs(f->transform().position().x - 2.0f), 0.5f);
    EXPECT_LE(std::abs(f->transform().position().z - 2.0f), 0.5f);
    // The division is in integers, so the expected value is formed the same way, from the health
    // read before the death.
    EXPECT_EQ(f->MaxHP, hp * 50 / 100);
    EXPECT_EQ(f->damage1, damage * 50 / 100);
    EXPECT_TRUE(f->waitDie);
  }
  first[0]->Die();
  Frames(2);
  auto second = frogs();
  ASSERT_EQ(second.size(), 4u);  // two left of the first generation, two of the second
  for (Boss14* f : second) {
    if (f->splitNum != 2) continue;
    EXPECT_EQ(f->Sync()->oid, 40);  // the level-0 boss it descends from
    // Size compounds on the parent's scale: 0.5 × 0.4 = 0.2. The tolerance is there because the
    // product is not exact in float.
    EXPECT_NEAR(f->transform().localScale().x, 0.5f * 0.4f, 1e-6f);
    EXPECT_FALSE(f->waitDie);  // the last level does not split
    f->Die();
  }
  Frames(2);
  EXPECT_EQ(frogs().size(), 2u);
}

TEST_F(BossAttackTest, TurretsChooseTheirSpinByRateAndFireVolleysFromFourPoints) {
  struct Case {
    float rate;
    const char* skill1;
    const char* skill2;
  };
  // The rates lie right at the limits, which are inclusive: up to 37.5 gives the 30 clip, up to
  // 52.5 the 45 clip, and anything above that the 60 clip.
  for (const Case& c : {Case{37.5f, "fire_down_30", "fire_all_30"}, Case{37.6f, "fire_down_45", "fire_all_45"},
                        Case{52.5f, "fire_down_45", "fire_all_45"}, Case{52.6f, "fire_down_60", "fire_all_60"}}) {
    auto* boss = Logged<Boss18>("Boss18", 18, {0, 0, 0});
    auto* other = Logged<Boss18>("Boss18", 18, {0, 0, 0});
    // The captain is added after this frame, so neither turret can choose a skill of its own
    // before Hold sets one.
    Frames(1);
    Captain({0, 0, 5});
    auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
    row->set_bullet_rotate_speed1(c.rate);
    row->set_bullet_rotate_speed2(c.rate);
    row->set_skill_dur1(0.5f);
    row->set_skill_dur2(0.5f);
    boss->CfgRd(row);
    other->CfgRd(row);
    Hold(boss, 1);
    Hold(other, 2);
    Frames(40);
    // The whole list is compared, so an extra spin state or an early "down" would fail, not just a
    // wrong clip.
    EXPECT_EQ(Entered(boss), (std::vector<std::string>{"up", c.skill1})) << c.rate;
    EXPECT_EQ(Entered(other), (std::vector<std::string>{"up", c.skill2})) << c.rate;
    GameBehaviour::Destroy(boss->gameObject());
    GameBehaviour::Destroy(other->gameObject());
    // The captain goes too, since the next case makes its own. The frame after this carries the
    // removals out.
    GameBehaviour::Destroy(pvp->Leader->gameObject());
    Frames(1);
  }
}

TEST_F(BossAttackTest, SkillOneFiresItsVolleysEverySecondAndSinksAfterwards) {
  auto* boss = Logged<Boss17>("Boss17", 17, {0, 0, 0});
  Frames(1);  // no skill starts before the captain comes
  Captain({5, 0, 0});  // beside the streams' line
  Hold(boss, 1);
  int up = -1;
  std::vector<std::pair<int, std::size_t>> volleys;  // frame, streams so far
  std::size_t seen = 0;
  int down = -1;
  for (int i = 1; i <= 140; ++i) {
    Frames(1);
    const std::size_t n = Live<BulletHit>().size();
    // A volley is noticed as a change in the number of live streams. This relies on the streams
    // outliving the run; one expiring would be taken for a volley as well.
    if (n != seen) volleys.emplace_back(i, n);
    seen = n;
    if (up < 0 && Times(Entered(boss), "up") == 1) up = i;
    if (down < 0 && Times(Entered(boss), "down") == 1) down = i;
  }
  // Up at frame 1; volleys at 1, 2 and 3 s after it, four streams each; down at 4 s.
  ASSERT_EQ(volleys.size(), 3u);
  EXPECT_EQ(volleys.back().second, 12u);
  for (std::size_t v = 0; v < volleys.size(); ++v) {
    EXPECT_NEAR((volleys[v].first - up) * testing::kBossDt, (v + 1) * 1.0, 0.1) << v;
  }
  // One second of rising plus the 3 s of skill_dur1.
  EXPECT_NEAR((down - up) * testing::kBossDt, 4.0, 0.15);
  EXPECT_EQ(Times(Entered(boss), "fire_down_30"), 1u);
}

// A volley period of 0 or less would fire without end; the skill does nothing, logged once.
TEST_F(BossAttackTest, ATurretWithoutAVolleyPeriodDoesNotFire) {
  auto* boss = Logged<Boss17>("Boss17", 17, {0, 0, 0});
  Frames(1);
  Captain({5, 0, 0});
  auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
  row->set_bullet_interval1(0);
  boss->CfgRd(row);
  // Both skills fire the streams by bullet_interval1, so a zero there has to stop the second skill
  // as well.
  for (std::int32_t skill : {1, 2}) {
    Hold(boss, skill);
    Frames(40);
    EXPECT_TRUE(Live<BulletHit>().empty()) << skill;
    // Not even "up" is entered: the period is checked before the turret starts to rise.
    EXPECT_TRUE(Entered(boss).empty()) << skill;
  }
  EXPECT_EQ(log.CountContaining("Boss17: the row bosses 17 has no bullet_interval1; the skill does nothing"), 1u);
}

TEST_F(BossAttackTest, Boss17SpraysHurtWithDamageTwoAndTickWithItsShare) {
  auto* boss = Logged<Boss17>("Boss17", 17, {0, 0, 0});
  Frames(1);  // no skill starts before the captain comes
  Captain({0, 0, 5});
  boss->damage2 = 101;
  Hold(boss, 2);
  Frames(20);  // the warning grows in the first half second
  engine::Ref<GameObject> warning;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    if (root->name().rfind("circle", 0) == 0 && root->activeInHierarchy()) warning = root;
  }
  ASSERT_TRUE(warning);
  // The warning ends at the same 3 that the row gives as attack_range2.
  EXPECT_EQ(warning->transform().localScale(), glm::vec3(3.0f));
  Frames(15);
  const auto sprays = Live<BulletHold>();
  ASSERT_EQ(sprays.size(), 4u);
  for (const BulletHold* spray : sprays) {
    EXPECT_EQ(spray->damage(), 101);
    EXPECT_FLOAT_EQ(spray->sprayRange, 50.0f);  // g = trunc(101 × 0.5), as written
    EXPECT_EQ(spray->transform().localScale(), glm::vec3(2.0f, 1.0f, 1.5f));
  }
  Frames(20);
  // The first hit carries the full 101, later ticks the truncated half: 101 × 0.5 = 50.5, so 50.
  for (const BulletHold* spray : sprays) EXPECT_EQ(spray->damage(), 50);
}

TEST_F(BossAttackTest, Boss18sTwoClocksRunApartAndBoss19SpinsAtItsOwnRate) {
  auto* boss = Logged<Boss18>("Boss18", 18, {0, 0, 0});
  Frames(1);  // no skill starts before the captain comes
  Captain({5, 0, 0});
  auto row = std::make_shared<Config::bosses::Record>(*boss->CfgRd());
  row->set_bullet_interval1(0.5f);
  boss->CfgRd(row);
  Hold(boss, 2);
  Frames(140);  // up for 1 s, 3 s of firing, down for 1 s
  // Over 3 s of firing the streams come every 0.5 s, six volleys, and the second weapon every 1.5
  // s, two volleys. Each volley uses four points.
  EXPECT_EQ(Live<BulletHit>().size(), 4u * 6u);
  EXPECT_EQ(Live<BulletRef>().size(), 4u * 2u);

  // RS overrides the rate of the row. 60 is above 52.5 and picks the 60 clip, while the row's 37.5
  // would have picked the 30 clip.
  auto* turret = Logged<Boss19>("Boss19", 19, {10, 0, 0}, {{"RS", 60}});
  Frames(1);
  Hold(turret, 1);
  Frames(40);
  EXPECT_EQ(Times(Entered(turret), "fire_down_60"), 1u);
  EXPECT_FLOAT_EQ(turret->CfgRd()->bullet_rotate_speed1(), 37.5f);  // the shared row is left alone
  Hold(turret, 2);
  // The first skill still holds the flag, and the starter of the second will not run while it is
  // set, so it is released by hand.
  turret->attacking = false;
  Frames(2);
  EXPECT_EQ(Count("Boss19.ISkill2"), 1u);
}

}  // namespace
}  // namespace XGame
