// The monster kinds 1 to 15 and what they share, on real rows, templates served by the content
// system, the physics step and live sound: the fan and its middle-out order, the warning marks
// and their guarded growth, the abort rule, the effects' lifetimes, the held spray's ticks,
// the attack triggers, the split into generations, the kamikaze, the delayed widening bar, the
// egg on being hurt and the death-sound latches. Frames of 0.033 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Numbers.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/physics/KinematicBody.h"
#include "engine/render/SpriteRenderer.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/MonsterKindSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;


// Returns the JSON of a projectile template: a trigger sphere of radius 0.5, a kinematic body and
// the script XGame.<type>. Braces around two-element lists that start with a string become objects
// and the brace level above them the component array, so adding or dropping a level changes the
// document's shape.
std::string Bullet(const char* type) {
  return json({{"name", type},
               {"components",
                {{{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                 {{"type", "KinematicBody"}},
                 {{"type", std::string("XGame.") + type}}}}})
      .dump();
}

// Gives the monster kinds their data: Templates serves the prefabs they spawn, Tables the rows and
// stats they read. A typical test places the captain with Lead, creates a unit, runs one frame so
// that it loads its row and finds its target, then sets curCD to 0 to allow the attack and runs
// on. Results are read from Live<T>(), which lists the objects of a type in the world, and from
// the routine starts, sounds and log lines collected by the base.
class MonsterVariantTest : public testing::MonsterKindTest {
 protected:
  std::map<std::string, std::string> Templates() const override {
    // Each projectile template carries the script type that the tests look for with Live<T>().
    // Monsters/7 and Monsters/14 are what split children are made from, so they bring their own
    // CfgID, an XEnemySync and, for 14, the sounds; nothing set by hand on a parent's component
    // reaches a child this way.
    return {
        {"Bullets/Monster/1", Bullet("BulletHit")},
        {"Bullets/Monster/4", Bullet("BulletBomb")},
        {"Bullets/Monster/8", Bullet("BulletLine")},
        {"Bullets/Monster/9", Bullet("BulletBomb")},
        {"Bullets/Monster/12", json({{"name", "BulletSplit"},
                                     {"components",
                                      {{{"type", "XGame.BulletSplit"},
                                        {"fields",
                                         {{"S1", {{"node", "S1"}}},
                                          {"S2", {{"node", "S2"}}},
                                          {"L", {{"node", ""}, {"component", "LineStrip"}}}}}},
                                       {{"type", "LineStrip"}},
                                       {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                       {{"type", "KinematicBody"}}}},
                                     {"children", {{{"name", "S1"}}, {{"name", "S2"}}}}})
                                   .dump()},
        {"Bullets/Monster/13", Bullet("BulletBomb")},
        {"Bullets/Monster/14", Bullet("BulletBomb")},
        {"Common/circle", R"({"name": "circle", "children": [{"name": "ring"}]})"},
        {"Common/line", R"({"name": "line", "children": [{"name": "bar"}]})"},
        {"Effects/EnemyDie", R"({"name": "EnemyDie"})"},
        {"Monsters/7", R"({"name": "m7", "components": [{"type": "KinematicBody"}, {"type": "XGame.XEnemySync"},
            {"type": "XGame.Monster7", "fields": {"CfgID": 7}}]})"},
        {"Monsters/14", R"({"name": "m14", "components": [{"type": "KinematicBody"}, {"type": "XGame.XEnemySync"},
            {"type": "XGame.Monster14", "fields": {"CfgID": 14, "DieSound": "down", "SplitSound": "split", "BoomSound": "boom"}}]})"},
    };
  }
  void Tables() override {
    // With a crit_rate of 0 the damage numbers are exact, and touch_delta sets the 0.3 s tick of
    // the held spray.
    Table<Config::settings>("records { id: 1 crit_rate: 0 crit_damage: 100 touch_delta: 0.3 }\n");
    std::string rows;
    for (int id = 1; id <= 15; ++id) {
      // One set of numbers serves all kinds: a 1.5 s cast, a range of 5 and a charge of 5 at speed
      // 10, which takes 0.5 s. Row 6 skips the common cast_dur and lock_dur because text format
      // rejects a singular field given twice. Row 15 has no charge speed.
      rows += "records { id: " + std::to_string(id) +
              " move_speed: 2 max_cd: 2 view_range: 10 attack_range: 5 bullet_speed: 10 " +
              std::string(id == 6 ? "" : "cast_dur: 1.5 lock_dur: 1 ") + "charge_speed: " + std::string(id == 15 ? "0" : "10") + " charge_dis: 5 bomb_range: 3 bomb_duration: 4 damage_dur: 1 spread_dur: 1 spread_dis: 2";
      if (id == 6) rows += " cast_dur: 0.5 lock_dur: 0.5";
      if (id == 8) rows += " bullet_follow_dur: 1 bullet_rotate_speed: 90";
      // The split lists are indexed by generation, with entry 0 for the unit that starts the
      // chain. Size, hit points, damage and patrol radius are percentages, while split_move_speed
      // is the speed itself.
      if (id == 7) rows += " split_num: [0, 2] split_size: [100, 50] split_hp: [100, 50] split_damage: [100, 100]"
                           " split_move_speed: [0, 3] split_patrol_radius: [100, 100]";
      if (id == 14) {
        rows += " split_num: [0, 2, 3] split_size: [100, 60, 30] split_hp: [100, 50, 25] split_damage: [100, 40, 20]"
                " split_move_speed: [0, 4, 6] split_patrol_radius: [100, 50, 50]";
      }
      rows += " }\n";
    }
    // Row 16 promises three children for generation 2 but its other lists stop at generation 1.
    rows += "records { id: 16 max_cd: 2 view_range: 10 split_num: [0, 2, 3] split_size: [100, 60] split_hp: [100, 50]"
            " split_damage: [100, 40] split_move_speed: [0, 4] split_patrol_radius: [100, 50] }\n";
    Table<Config::monsters>(rows);
    std::string stats;
    // This loop runs to 16 because every row above needs stats. Both list entries are equal, so
    // the chapter level makes no difference.
    for (int id = 1; id <= 16; ++id) {
      stats += "records { id: " + std::to_string(id) + " max_hp: [1000, 1000] damage: [5, 5] touch_damage: [7, 7] }\n";
    }
    Table<Config::monsters1>(stats);
  }
  // The user model is released before the base tears down the environment it was set up in.
  void TearDown() override {
    user.reset();
    MonsterKindTest::TearDown();
  }

  // A unit of kind T with row `cfgId` and a fire point 1 ahead at height 1; the kinds that
  // fire on their own clock have no fire event in their animation.
  template <class T>
  T* Unit(std::int32_t cfgId, const glm::vec3& at = glm::vec3(0.0f)) {
    // Monster8 and Monster12 are the two kinds that fire without an animation event.
    const bool fireEvent = !std::is_same_v<T, Monster8> && !std::is_same_v<T, Monster12>;
    return MonsterKindTest::Unit<T>(cfgId, at, 1, fireEvent);
  }
  // Makes the local user (6) someone other than the room's creator (5), so this client only
  // watches the battle.
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }

  std::unique_ptr<XUserModel> user;
};

// Four shots 2 degrees apart sit at -3, -1, 1 and 3. Taking the entry at half the remaining size
// each time gives 1, -1, 3, -3, so with an even count the first shot is beside the aim, not on it.
TEST_F(MonsterVariantTest, FansAreCentredAndFiredFromTheMiddleOut) {
  struct Case {
    std::int32_t cnt;
    float angle;
    std::vector<float> order;
  };
  const std::vector<Case> cases = {
      {5, 10, {0, 10, -10, 20, -20}},
      {4, 2, {1, -1, 3, -3}},
      {1, 10, {0}},
      {0, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cnt);
    auto fan = MonsterFrame::FanAngles(c.cnt, c.angle);
    std::vector<float> order;
    while (!fan.empty()) order.push_back(MonsterFrame::TakeMiddle(fan));
    ASSERT_EQ(order.size(), c.order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_NEAR(order[i], c.order[i], 1e-5f);
  }
  // A table's count takes the row limit; a fan shot out aims straight ahead.
  EXPECT_EQ(MonsterFrame::FanAngles(2147483647, 1).size(), engine::RowLimit::kListRows);
  std::vector<float> none;
  EXPECT_EQ(MonsterFrame::TakeMiddle(none), 0.0f);
  // A positive angle turns z toward x (clockwise seen from above), about the given centre.
  const glm::vec3 turned = MonsterFrame::TurnAim({1, 0, 2}, {1, 0, 0}, 90);
  // The point lies 2 ahead of the centre (1, 0, 0) in z; after a quarter turn it lies 2 to the
  // side in x, at 3.
  EXPECT_NEAR(turned.x, 3, 1e-5f);
  EXPECT_NEAR(turned.z, 0, 1e-5f);
}

// Progress is the time over the cast less 0.5 s, held between 0 and 1: 0.5 / (1.5 - 0.5) = 0.5. A
// cast of 0.5 leaves a divisor of 0 and must give 1, and a cast of 0.3 a negative one and must
// give 0, so neither case can hand a mark an unusable scale.
TEST_F(MonsterVariantTest, WarningGrowthIsGuardedAndMarksGrowAndExpire) {
  auto* unit = Unit<Monster1>(1);
  struct Case {
    float t, cast, progress;
  };
  for (const Case& c : std::vector<Case>{{0.5f, 1.5f, 0.5f}, {3, 1.5f, 1}, {0, 1.5f, 0}, {0.033f, 0.5f, 1}, {5, 0.3f, 0}}) {
    EXPECT_FLOAT_EQ(MonsterFrame::CastProgress(*unit, c.t, c.cast), c.progress) << c.t << " " << c.cast;
  }
  EXPECT_TRUE(log.Contains("cast_dur"));

  auto circle = MonsterFrame::WarningMark::Circle({2, 0, 3}, 1.5f, 4);
  ASSERT_TRUE(circle.object());
  // This test program does not link the sprite's type registration: the sprite is added here.
  auto* ring = circle.object()->transform().GetChild(0)->gameObject()->AddComponent<engine::SpriteRenderer>();
  EXPECT_EQ(circle.object()->transform().localScale(), glm::vec3(0));
  circle.Grow(0);
  EXPECT_FLOAT_EQ(ring->color.a, 0.1f);
  // Half the progress gives half of the size 4 and an alpha of 0.1 + 0.9 × 0.5 = 0.55.
  circle.Grow(0.5f);
  EXPECT_EQ(circle.object()->transform().localScale(), glm::vec3(2));
  EXPECT_FLOAT_EQ(ring->color.a, 0.55f);
  EXPECT_EQ(ring->color.r, 1.0f);
  // The circle outlives its 1.5 s cast by 0.5 s, whereas the line below lasts just the cast.
  EXPECT_FLOAT_EQ(circle.object()->GetComponent<AutoDestroy>()->Duration, 2.0f);
  // The Ref is what tells whether the mark still exists after its timer has destroyed it: alive at
  // 1.9 s, gone at 2.1 s.
  engine::Ref<GameObject> kept(circle.object());
  RunFor(1.9);
  EXPECT_FALSE(Gone(kept));
  RunFor(0.2);
  EXPECT_TRUE(Gone(kept));

  auto line = MonsterFrame::WarningMark::Line({0, 0.05f, 0}, {0, 0.05f, 5}, 1.5f);
  ASSERT_TRUE(line.object());
  EXPECT_EQ(line.object()->transform().localScale(), glm::vec3(0.1f, 1, 100));
  line.Grow(1);
  // Growth widens the line from 0.1 to 0.3 and leaves its length of 100 alone.
  EXPECT_EQ(line.object()->transform().localScale(), glm::vec3(0.3f, 1, 100));
  EXPECT_FLOAT_EQ(line.object()->GetComponent<AutoDestroy>()->Duration, 1.5f);
}

TEST_F(MonsterVariantTest, EffectsLiveTheirTimesAndTheAbortRuleLeavesTheCooldown) {
  auto* unit = Unit<Monster1>(1);
  GameObject* fx = Template({{"name", "flash"}});
  unit->FireFx = fx;
  MonsterFrame::MuzzleFlash(*unit, unit->FirePoint.get());
  MonsterFrame::FxAtSelf(*unit, fx);
  MonsterFrame::PreFireFx(fx, unit->FirePoint.get());
  std::vector<float> lives;
  for (auto* timer : Live<AutoDestroy>()) lives.push_back(timer->Duration);
  // Sorted because the order in which Live returns the timers is not part of what is checked.
  std::sort(lives.begin(), lives.end());
  EXPECT_EQ(lives, (std::vector<float>{1, 2, 5}));

  // Aborted both answers and acts. For a stunned or dead unit it clears attacking, so a routine
  // that gets true can simply end; otherwise it changes nothing. The cooldown stays at 0.25
  // throughout.
  unit->attacking = true;
  unit->curCD = 0.25f;
  EXPECT_FALSE(MonsterFrame::Aborted(*unit));
  EXPECT_TRUE(unit->attacking);
  unit->dizzyDur = 1;
  EXPECT_TRUE(MonsterFrame::Aborted(*unit));
  EXPECT_FALSE(unit->attacking);
  EXPECT_FLOAT_EQ(unit->curCD, 0.25f);
  unit->dizzyDur = 0;
  unit->Died = true;
  unit->attacking = true;
  EXPECT_TRUE(MonsterFrame::Aborted(*unit));
  EXPECT_FALSE(unit->attacking);
}

// The spray deals its damage in ticks and is kept alive by them, since each tick adds one
// touch_delta to the hold's survival. The tick's damage is 0.3 × 5 = 1.5, truncated to 1.
TEST_F(MonsterVariantTest, AHeldSprayTicksOncePerTouchDelta) {
  auto* unit = Unit<Monster10>(10);
  auto* hold = Make<BulletHold>({{"name", "spray"}, {"components", {{{"type", "XGame.BulletHold"}}}}});
  MonsterFrame::HeldSpray spray(*hold, unit->gameObject(), 5, 3);
  EXPECT_EQ(spray.tickDamage(), 1);  // trunc(0.3f x 5)
  EXPECT_EQ(hold->damage(), 1);
  EXPECT_EQ(hold->team, 1);
  EXPECT_FLOAT_EQ(hold->sprayDur, 0.3f);
  const float life = hold->survival;
  // Nine frames add up to 0.297 s, just short of the 0.3 s interval; the tenth frame crosses it.
  for (int i = 0; i < 9; ++i) spray.Tick(0.033f);  // 0.297 s
  EXPECT_FLOAT_EQ(hold->survival, life);
  spray.Tick(0.033f);
  EXPECT_FLOAT_EQ(hold->survival, life + 0.3f);
  // A frame of 0.7 s spans at least two intervals, yet survival grows by one only, so a slow frame
  // cannot stack ticks.
  spray.Tick(0.7f);  // at most one a frame
  EXPECT_FLOAT_EQ(hold->survival, life + 0.6f);

  // The looping sound of an attack lives on a carrier that goes with the unit.
  engine::Ref<GameObject> carrier(MonsterFrame::SoundCarrier(*unit, "loop"));
  Step(1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "loop"), 1);
  ASSERT_TRUE(carrier);
  // Only the unit is destroyed here. The carrier has to follow on its own, or the loop would play
  // on without its owner.
  engine::World::Destroy(unit->gameObject());
  Step(2);
  EXPECT_FALSE(carrier);
}

// The trigger: not stunned, the cooldown exactly 0, the target strictly inside the range, and
// for some kinds no attack running.
TEST_F(MonsterVariantTest, AttacksStartOnlyWhenEveryConditionHolds) {
  // One row per kind: how to make it, whether a running attack blocks a new one, and how to see
  // that it started.
  struct Kind {
    const char* name;
    std::function<Monster*()> make;
    bool needIdle;
    std::function<bool(Monster&, const std::vector<std::string>&)> started;
  };
  // Starting puts the cooldown at 2 or more, from 0 or 0.5 before. The limit of 1.9 leaves room
  // for a frame's countdown after it was set.
  const auto cooled = [](Monster& m, const std::vector<std::string>&) { return m.curCD > 1.9f; };
  // These kinds are recognised by their attack routine instead of the cooldown; a start is
  // recorded as the routine's name and the CfgID, such as "Monster2.IAttack@2".
  const auto routine = [](const char* kind) {
    return [kind](Monster& m, const std::vector<std::string>& s) {
      return std::find(s.begin(), s.end(), std::string(kind) + "@" + std::to_string(m.CfgID)) != s.end();
    };
  };
  const std::vector<Kind> kinds = {
      {"1", [this] { return Unit<Monster1>(1); }, false, cooled},
      {"2", [this] { return Unit<Monster2>(2); }, true, routine("Monster2.IAttack")},
      {"3", [this] { return Unit<Monster3>(3); }, false, cooled},
      {"4", [this] { return Unit<Monster4>(4); }, false, cooled},
      {"8", [this] { return Unit<Monster8>(8); }, true, cooled},
      {"10", [this] { return Unit<Monster10>(10); }, true, routine("Monster10.IAttack")},
      {"11", [this] { return Unit<Monster11>(11); }, true, routine("Monster11.IFire")},
      {"12", [this] { return Unit<Monster12>(12); }, false, cooled},
  };
  enum class Spoil { None, Dizzy, Cooling, AtRange, Attacking };
  Lead({0, 0, 0});
  for (const auto& kind : kinds) {
    for (Spoil spoil : {Spoil::None, Spoil::Dizzy, Spoil::Cooling, Spoil::AtRange, Spoil::Attacking}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(static_cast<int>(spoil)));
      Monster* m = kind.make();
      // The attack range is 5. A distance of exactly 5 must not trigger, while the target is still
      // held because view_range is 10.
      m->gameObject()->transform().SetPosition({0, 0, spoil == Spoil::AtRange ? 5.0f : 4.0f});
      Run(1);
      ASSERT_TRUE(m->Target);
      // State is spoiled only after the first frame, which loads the row and finds the target. The
      // values 0.5 and 1 s are far longer than the one frame that follows, so neither runs out by
      // itself.
      m->curCD = spoil == Spoil::Cooling ? 0.5f : 0.0f;
      if (spoil == Spoil::Dizzy) m->dizzyDur = 1;
      if (spoil == Spoil::Attacking) m->attacking = true;
      starts.clear();
      Run(1);
      // A running attack holds back only the kinds marked needIdle; the others start again on top
      // of it.
      const bool expected = spoil == Spoil::None || (spoil == Spoil::Attacking && !kind.needIdle);
      EXPECT_EQ(kind.started(*m, starts), expected);
      // Every round begins with a single unit, so no earlier one can add a routine start to the
      // next result.
      engine::World::Destroy(m->gameObject());
      Run(1);
    }
  }
}

// The trigger only starts the animation; the projectile comes from the clip's fire event 0.1 s
// later. So there must be no shot right after the trigger, and just one 0.2 s on.
TEST_F(MonsterVariantTest, AStraightShotLeavesOnTheFireEventAsAMonsterProjectile) {
  Lead({0, 0, 4});
  auto* unit = Unit<Monster1>(1);
  unit->Sound = "hit";
  Run(1);
  unit->curCD = 0;
  Run(1);  // the trigger; the fire event 0.1 s into the clip
  EXPECT_TRUE(Live<BulletHit>().empty());
  RunFor(0.2);
  auto shots = Live<BulletHit>();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->team, 1);
  EXPECT_EQ(shots[0]->damage(), 5);
  EXPECT_EQ(shots[0]->sender.get(), unit->gameObject());
  EXPECT_EQ(unit->tpos, glm::vec3(0, 0, 4));
}

// The fire point is destroyed and the reference cleared, then Fire is called directly. Two units
// do this and one log line is expected, so a bad prefab does not fill the log.
TEST_F(MonsterVariantTest, AKindWithoutFirePointFiresNothingAndSaysSoOnce) {
  Lead({0, 0, 4});
  for (int i = 0; i < 2; ++i) {
    auto* unit = Unit<Monster1>(1);
    engine::World::Destroy(unit->FirePoint.get());
    unit->FirePoint = nullptr;
    Run(1);
    unit->Fire();
  }
  EXPECT_TRUE(Live<BulletHit>().empty());
  EXPECT_EQ(log.CountContaining("has no FirePoint"), 1u);
}

// A stun during the cast ends the attack for good. It lasts 0.5 s and is long over when the beams
// are counted about 2 s after the trigger, so a routine that merely waited for the unit to wake
// would be caught here.
TEST_F(MonsterVariantTest, ABeamStunnedInItsCastFiresNothingAndOneCastToTheEndFires) {
  Lead({0, 0, 4});
  for (const bool stunned : {true, false}) {
    SCOPED_TRACE(stunned);
    auto* unit = Unit<Monster8>(8);
    Run(1);
    unit->curCD = 0;
    Run(1);
    ASSERT_TRUE(unit->attacking);
    // The whole attack is paid for in advance: 2 of cooldown, 1.5 of cast and 1 of lock make 4.5.
    EXPECT_FLOAT_EQ(unit->curCD, 2 + 1.5f + 1 - 0.0f);  // set at the start, after this frame's countdown
    RunFor(0.5);
    if (stunned) unit->Dizzy(0.5f);
    RunFor(1.5);
    EXPECT_EQ(Live<BulletLine>().size(), stunned ? 0u : 1u);
    if (stunned) {
      EXPECT_FALSE(unit->attacking);
    }
    engine::World::Destroy(unit->gameObject());
    RunFor(1.5);
  }
}

// While a beam follows, the unit turns at bullet_rotate_speed and the beam copies the direction
// and position of its fire point. Half a second at 90 degrees a second covers 45 of the 90 degrees
// to the captain's new place, and the tolerance of 3.5 is a little over one frame's turn of 2.97.
TEST_F(MonsterVariantTest, AFollowingBeamTurnsWithTheUnitAtItsTurningRate) {
  Leader* leader = Lead({0, 0, 4});
  auto* unit = Unit<Monster8>(8);
  Run(1);
  unit->curCD = 0;
  Run(1);
  RunFor(1.8);  // the cast, then the beam 0.2 s after "fire"
  auto beams = Live<BulletLine>();
  ASSERT_EQ(beams.size(), 1u);
  leader->gameObject()->transform().SetPosition({4, 0, 0});  // a quarter turn to the right
  RunFor(0.5);
  const glm::vec3 f = unit->gameObject()->transform().forward();
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  EXPECT_NEAR(yaw, 45, 3.5f);  // 90 degrees a second
  const auto& beam = beams[0]->gameObject()->transform();
  EXPECT_NEAR(glm::distance(beam.forward(), f), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(beam.position(), unit->FirePoint->transform().position()), 0, 1e-4f);
}

// The order is cast, armoured charge, death on contact, then a late blast. HasStat(1) must hold
// during the charge alone, neither in the cast nor after death.
TEST_F(MonsterVariantTest, AKamikazeIsArmouredInItsChargeDiesOnTheCaptainAndLeavesABlast) {
  Leader* leader = Lead({0, 0, 4});
  auto* unit = Unit<Monster9>(9);
  // Contact with the captain is found through this trigger sphere, which the bare unit lacks.
  auto* trigger = unit->gameObject()->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->SetRadius(0.5f);
  Run(1);
  unit->curCD = 0;
  Run(1);
  ASSERT_TRUE(unit->attacking);
  EXPECT_FALSE(unit->HasStat(1));
  RunFor(1.4);
  EXPECT_FALSE(unit->HasStat(1));  // still casting
  RunFor(0.2);
  // 1.6 s after the trigger the 1.5 s cast is over. The captain stands 4 away, within the charge
  // distance of 5, and is reached in about 0.4 s.
  EXPECT_TRUE(unit->HasStat(1));   // charging at 10 toward the captain
  const std::int64_t hp = leader->curHP;
  RunFor(0.4);
  EXPECT_TRUE(unit->Died);
  EXPECT_LT(leader->curHP, hp);  // the contact damage, once: the unit is dead
  const std::int64_t hurt = leader->curHP;
  RunFor(0.5);
  EXPECT_EQ(leader->curHP, hurt);
  EXPECT_FALSE(unit->HasStat(1));
  // The position is kept because the blast appears up to 2.1 s later and must lie where the unit
  // died, but on the ground. Its scale of 3 comes from bomb_range and its duration of 4 from
  // bomb_duration.
  const glm::vec3 at = unit->gameObject()->transform().position();
  RunFor(2.1);
  auto bombs = Live<BulletBomb>();
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_FLOAT_EQ(bombs[0]->Duration, 4);
  EXPECT_EQ(bombs[0]->team, 1);
  EXPECT_EQ(bombs[0]->gameObject()->transform().position(), glm::vec3(at.x, 0, at.z));
  EXPECT_EQ(bombs[0]->gameObject()->transform().localScale(), glm::vec3(3, 1, 3));
}

// Each death below the last generation spawns the next one after a delay, and every death leaves a
// blast. PVPMgr's WaitDie counts the dead units whose children do not exist yet, so that the
// battle is not taken as won in the gap.
TEST_F(MonsterVariantTest, ASplitterMakesTwoThenThreeChildrenAndTheLastGenerationOnlyBlasts) {
  // Children take their sync ids from this counter, so the ids checked below start at a known
  // number and must differ.
  XEnv::DynamicEnemyId = 10000000;
  auto* first = Unit<Monster14>(14, {5, 0, 5});
  first->DieSound = "down";
  first->SplitSound = "split";
  first->PatrolRadius = 8;
  Step(1);
  EXPECT_TRUE(first->waitDie);
  first->CurHP(0);
  Step(1);
  EXPECT_EQ(pvp->WaitDie, 1);  // held until its children exist
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "down"), 1);
  StepFor(2.1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "down"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "split"), 1);
  auto children = Live<Monster14>();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(pvp->WaitDie, 0);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Monster14* c = children[i];
    XEnemySync* sync = c->Sync();
    // The oid is 500 plus the kind, and the parameter is the generation, so both can be recovered
    // from the sync data.
    EXPECT_EQ(sync->oid, 514);
    EXPECT_EQ(sync->parameter, 1);
    EXPECT_EQ(sync->type, ESyncType::Monster);
    EXPECT_GE(sync->id, 10000000);
    EXPECT_EQ(c->SplitNum, 1);
    // Generation 1 takes 50% of 1000 hit points and 40% of 5 damage. The speed of 4 is the list's
    // own value, and the patrol radius is half of the parent's 8.
    EXPECT_EQ(c->MaxHP, 500);
    EXPECT_EQ(c->damage, 2);
    EXPECT_FLOAT_EQ(c->moveSpeed, 4);
    EXPECT_FLOAT_EQ(c->PatrolRadius, 4);
    EXPECT_TRUE(c->waitDie);
    EXPECT_FLOAT_EQ(c->gameObject()->transform().localScale().x, 0.6f);
    const glm::vec3 d = c->gameObject()->transform().position() - glm::vec3(5, 0, 5);
    EXPECT_LE(std::abs(d.x), 0.5f);
    EXPECT_LE(std::abs(d.z), 0.5f);
  }
  EXPECT_NE(children[0]->Sync()->id, children[1]->Sync()->id);
  EXPECT_EQ(Live<BulletBomb>().size(), 1u);

  // Only one of the two children dies, so its sibling stays and three of generation 2 join it.
  children[0]->CurHP(0);
  Step(1);
  StepFor(2.1);
  auto second = Live<Monster14>();
  ASSERT_EQ(second.size(), 4u);  // the other first child and three of generation 2
  int gen2 = 0;
  for (Monster14* c : second) {
    if (c->SplitNum != 2) continue;
    ++gen2;
    EXPECT_EQ(c->Sync()->oid, 514);
    EXPECT_FALSE(c->waitDie);
    // The percentage applies to the table's 1000, not to the parent's 500: 25% gives 250.
    EXPECT_EQ(c->MaxHP, 250);
    EXPECT_FLOAT_EQ(c->moveSpeed, 6);
    c->CurHP(0);
  }
  EXPECT_EQ(gen2, 3);
  Step(1);
  StepFor(2.1);
  EXPECT_EQ(Live<Monster14>().size(), 1u);
  // One blast from the first unit, one from its child and three from generation 2 make five.
  EXPECT_EQ(Live<BulletBomb>().size(), 5u);  // every generation blasts
}

TEST_F(MonsterVariantTest, SplitListsShorterThanTheLevelAndViewersMakeNoChildren) {
  auto* shortLists = Unit<Monster14>(16);
  Run(1);
  // Row 16 has a count for generation 2 but no size, hit points, damage, speed or radius. The unit
  // must spawn nothing and log it once, not read past the lists.
  shortLists->SplitNum = 1;  // generation 2 has no entries
  shortLists->CurHP(0);
  RunFor(2.2);
  EXPECT_TRUE(Live<Monster14>().empty());
  EXPECT_EQ(log.CountContaining("the split lists end before generation 2"), 1u);

  // From here the local user is not the room's creator. The death still shows its blast on this
  // client, but no children are made.
  Viewer();
  auto* watched = Unit<Monster14>(14);
  Run(1);
  // Died is set and Die called by hand, which skips the route through the hit points.
  watched->Died = true;
  watched->Die();
  Run(1);
  EXPECT_TRUE(Live<Monster14>().empty());
  EXPECT_EQ(Live<BulletBomb>().size(), 1u);
}

TEST_F(MonsterVariantTest, AWideningBarLeavesHalfASecondLaterUnlessTheTargetIsLost) {
  for (const bool lose : {false, true}) {
    SCOPED_TRACE(lose);
    Leader* leader = Lead({0, 0, 4});
    auto* unit = Unit<Monster12>(12);
    Run(1);
    unit->curCD = 0;
    Run(1);
    EXPECT_FLOAT_EQ(unit->curCD, 2);
    // The captain moves to 40, beyond the view range, after the attack was triggered. The cooldown
    // is already spent at that point, and the bar is still dropped.
    if (lose) leader->gameObject()->transform().SetPosition({0, 0, 40});
    RunFor(0.4);
    EXPECT_TRUE(Live<BulletSplit>().empty());
    RunFor(0.2);
    auto bars = Live<BulletSplit>();
    ASSERT_EQ(bars.size(), lose ? 0u : 1u);
    if (!lose) {
      EXPECT_EQ(bars[0]->team, 1);
      // The bar is bound to its unit, so it goes when the unit is destroyed.
      EXPECT_EQ(bars[0]->gameObject()->GetComponent<BindDestroy>()->Bind.get(), unit->gameObject());
    }
    engine::World::Destroy(unit->gameObject());
    engine::World::Destroy(leader->gameObject());
    // Lets whatever the first round left behind run out before the second one counts.
    RunFor(1.5);
  }
}

// This kind needs no captain: a difference between curHP and lastHP is its trigger, in either
// direction, provided the cooldown is at 0.
TEST_F(MonsterVariantTest, AnEggLayerAnswersEveryChangeOfItsHitPoints) {
  auto* unit = Unit<Monster15>(15);
  Run(1);
  unit->curCD = 0;
  Run(3);
  EXPECT_TRUE(starts.empty());
  unit->curHP += 5;  // a heal counts too
  Run(1);
  EXPECT_EQ(starts, std::vector<std::string>{"Monster15.IAttack@15"});
  EXPECT_FLOAT_EQ(unit->curCD, 2);
  // The loss of 100 comes while the cooldown runs, so lastHP is brought up to date without an
  // attack. With the two equal again, this hit cannot set one off later.
  unit->curHP -= 100;  // during the cooldown: only remembered
  Run(1);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(unit->lastHP, unit->curHP);
}

TEST_F(MonsterVariantTest, DeathSoundsPlayOncePerDeath) {
  auto* sprayer = Unit<Monster10>(10);
  sprayer->DieSound = "down";
  auto* walker = Unit<Monster5>(5);
  // Monster5 plays its MoveSound when it dies, so that field is set here and not DieSound.
  walker->MoveSound = "show";
  auto* bar = Unit<Monster12>(12);
  bar->DieSound = "hide";
  Step(1);
  sprayer->CurHP(0);
  walker->CurHP(0);
  bar->CurHP(0);
  // The units stay dead for many frames, so a sound started anew in each of them would be counted
  // more than once.
  StepFor(1.5);
  for (const char* sound : {"down", "hide", "show"}) EXPECT_EQ(std::count(sounds.begin(), sounds.end(), sound), 1) << sound;
  // The widening bar's latch follows Died: alive again, it would sound at its next death.
  bar->Died = false;
  Step(1);
  EXPECT_FALSE(bar->lastDie);
}

// Row 6 gives a cast of 0.5 s and a charge of 5 / 10 = 0.5 s. The captain at 4.5 is inside the
// range of 5 at the start and near the unit after the charge, so one attack leads straight into
// the next with no wait for a cooldown.
TEST_F(MonsterVariantTest, AChargerCastsAndChargesAgainWhileTheCaptainStaysAndAStunStopsItsCast) {
  Lead({0, 0, 4.5f});
  auto* unit = Unit<Monster6>(6);
  Run(1);
  ASSERT_TRUE(unit->attacking);  // no cooldown test
  RunFor(0.5);                   // the cast: facing the captain, standing
  EXPECT_NEAR(unit->gameObject()->transform().position().z, 0, 1e-4f);
  RunFor(0.5);                   // the charge: 5 at 10 a second along its forward axis
  EXPECT_GT(unit->gameObject()->transform().position().z, 4.0f);
  RunFor(0.1);
  EXPECT_TRUE(unit->attacking);  // in range again: the next cast began
  unit->Dizzy(1);
  const glm::vec3 at = unit->gameObject()->transform().position();
  // 0.6 s is longer than a whole cast. A cast that had gone on despite the stun would have turned
  // into a charge by now and moved the unit.
  RunFor(0.6);
  EXPECT_FALSE(unit->attacking);
  EXPECT_EQ(unit->gameObject()->transform().position(), at);  // no charge after the stun
}

TEST_F(MonsterVariantTest, AChargeWithoutSpeedStaysPutAndIsLoggedOnce) {
  Lead({0, 0, 4});
  // Kind and row are independent here: a Monster9 runs on row 15. The charge time would be 5 / 0,
  // so the zero speed is caught and counts as a charge of 0 s.
  auto* unit = Unit<Monster9>(15);  // the row of 15 has charge_speed 0
  unit->DizzyFx = Template({{"name", "rest"}});
  Run(1);
  unit->curCD = 0;
  Run(1);
  RunFor(1.6);
  EXPECT_EQ(unit->gameObject()->transform().position(), glm::vec3(0));
  EXPECT_GT(unit->curCD, 1.9f);  // resting at once after the cast: the charge lasted 0 s
  EXPECT_EQ(log.CountContaining("charge_speed 0.000000 is not positive"), 1u);
  EXPECT_EQ(unit->gameObject()->transform().childCount(), 2u);  // the fire point and the rest effect
  EXPECT_TRUE(unit->attacking);
  // The rest lasts about the 2 s of max_cd, and its effect, a child of the unit, is removed at the
  // end.
  RunFor(2.1);
  EXPECT_EQ(unit->gameObject()->transform().childCount(), 1u);  // the rest is over
}

// The cooldown of this kind is still 0 during the cast, so a stunned unit would be free to attack
// again as soon as it woke. The 0.2 s added on waking is what holds it back.
TEST_F(MonsterVariantTest, AKamikazeStunnedInItsCastNeitherChargesNorRestarts) {
  Lead({0, 0, 4});
  auto* unit = Unit<Monster9>(9);
  Run(1);
  unit->curCD = 0;
  Run(1);
  RunFor(0.5);
  unit->Dizzy(0.3f);
  Run(1);
  EXPECT_FALSE(unit->attacking);
  EXPECT_FALSE(unit->HasStat(1));
  EXPECT_EQ(unit->curCD, 0.0f);
  // The 0.3 s stun is over within this time, so the small cooldown seen next is what remains of
  // the added 0.2 s.
  RunFor(0.35);  // awake: the base's 0.2 s, then it may start again
  EXPECT_LT(unit->curCD, 0.21f);
  EXPECT_EQ(unit->gameObject()->transform().position(), glm::vec3(0));
}

TEST_F(MonsterVariantTest, ASplittingWalkerShowsItsRingAndLeavesChildrenOfItsOwnKind) {
  XEnv::DynamicEnemyId = 10000000;
  auto* unit = Unit<Monster7>(7, {1, 0, 1});
  // The ring is optional: the Monsters/7 template names none, so the children below are made
  // without it. It stays hidden while the unit lives and shows the blast's size, a bomb_range of
  // 3, once it dies.
  auto* ring = GameObject::Create("Circle");
  ring->transform().SetParent(&unit->gameObject()->transform(), false);
  unit->Circle = ring;
  Run(1);
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_TRUE(unit->waitDie);
  unit->CurHP(0);
  Run(1);
  EXPECT_TRUE(ring->activeSelf());
  EXPECT_EQ(ring->transform().localScale(), glm::vec3(3));
  RunFor(2.1);
  auto children = Live<Monster7>();
  ASSERT_EQ(children.size(), 2u);
  for (Monster7* c : children) {
    EXPECT_EQ(c->SplitNum, 1);
    EXPECT_EQ(c->Sync()->oid, 507);
    EXPECT_EQ(c->MaxHP, 500);
    EXPECT_FLOAT_EQ(c->moveSpeed, 3);
    // Row 7 has two entries in split_num, so generation 1 is already the last and does not hold up
    // the end of the battle.
    EXPECT_FALSE(c->waitDie);  // the last generation
  }
}

TEST_F(MonsterVariantTest, FireEventsStartTheFanAndPlaceTheBlastInFront) {
  Lead({0, 0, 4});
  auto* fan = Unit<Monster3>(3);
  // The second unit keeps its first cooldown of 2 s, so it does not attack by itself in the 0.2 s
  // below and the list of starts holds the fan alone.
  auto* blast = Unit<Monster4>(4, {2, 0, 0});
  Run(1);
  EXPECT_FLOAT_EQ(blast->nma->radius, 0.6f);
  fan->curCD = 0;
  RunFor(0.2);  // the trigger, then the clip's event
  EXPECT_EQ(starts, std::vector<std::string>{"Monster3.IFire@3"});
  EXPECT_FALSE(fan->attacking);
  // Called directly, without the clip, so the blast can be compared with the unit's position and
  // direction at this very moment.
  blast->Fire();
  auto bombs = Live<BulletBomb>();
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0]->team, 1);
  const auto& t = bombs[0]->gameObject()->transform();
  // In front of the unit, which has turned toward its target meanwhile.
  const auto& u = blast->gameObject()->transform();
  // The blast belongs 1 ahead of the unit at height 1, measured along its current forward axis and
  // not along the world's z.
  EXPECT_NEAR(glm::distance(t.position(), u.position() + glm::vec3(0, 1, 0) + u.forward()), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(t.forward(), u.forward()), 0, 1e-4f);
}

}  // namespace
}  // namespace XGame
