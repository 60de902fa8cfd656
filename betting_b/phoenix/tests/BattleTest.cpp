// The battle units on the main view's placeholders with the sample sheets, and the battle
// controller against the family-B test server's spin and monster answers.
#include "betting_b/phoenix/battle/SlotGameControl.h"

#include <gtest/gtest.h>

#include <limits>

#include "betting_b/phoenix/tests/BattleFixture.h"
#include "engine/core/Numbers.h"

namespace betting_b::phoenix::test {
namespace {

using S = UNIT_STATUS;

// One game (and so one timer clock and one controller) per test.
struct Units : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct UnitsHit : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct UnitsHero : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct UnitsMissing : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct Controller : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct ControllerSpins : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct ControllerExtremes : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct ControllerPolls : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct ControllerRooms : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(Units, StatusesAndStateChanges) {
  for (auto [status, value] : std::vector<std::pair<S, int>>{{S::STANDBY, 100}, {S::GOIN, 200}, {S::GOOUT, 300},
                                                             {S::MOVE, 400}, {S::DEAD, 500}, {S::ATK, 600},
                                                             {S::BEATK, 700}, {S::BEATK_OTHER, 701},
                                                             {S::BEATK_ONE, 702}, {S::END, 800}})
    EXPECT_EQ(static_cast<int>(status), value);
  UnitData data;
  data.init(main);
  Enemy enemy(Parts(), data.getEnemyDataByLevel(0), "monster001");
  EXPECT_EQ(enemy.state(), nullptr);
  enemy.changeState(S::STANDBY, true);
  // The standby loop in fenghuang, the monster's body looping in fenghuangjinru.
  ASSERT_TRUE(enemy.mainPlayer());
  EXPECT_EQ(enemy.mainPlayer()->key(), "laohujinew004fh|mc_laohujinewfh_daiji2");
  EXPECT_EQ(Part("fenghuang")->numChildren(), 1);
  ASSERT_EQ(enemy.childPlayers().size(), 1u);
  EXPECT_EQ(enemy.childPlayers()[0]->key(), "laohujinew002fh|mc_laohujinewfh2_daiji");
  EXPECT_EQ(Part("fenghuangjinru")->numChildren(), 1);
  BaseState* standby = enemy.state();
  enemy.changeState(S::STANDBY, false);
  EXPECT_EQ(enemy.state(), standby);
  // A forced standby restarts the loop.
  Frames(0.3);
  ASSERT_GT(enemy.mainPlayer()->anim()->getCurrentFrame(), 0);
  enemy.changeState(S::STANDBY, true);
  EXPECT_EQ(enemy.mainPlayer()->anim()->getCurrentFrame(), 0);
  EXPECT_EQ(enemy.childPlayers().size(), 1u);
  for (S none : {S::END, S::BEATK_OTHER, S::BEATK_ONE}) {
    enemy.changeState(none, false);
    EXPECT_EQ(enemy.state(), nullptr);
    EXPECT_EQ(enemy._status, none);
    EXPECT_EQ(Part("fenghuang")->numChildren(), 1);  // the loop goes on
  }
}

TEST_F(UnitsHit, TheMonsterIsHitDiesAndComesIn) {
  UnitData data;
  data.init(main);
  Enemy enemy(Parts(), data.getEnemyDataByLevel(0), "monster001");
  std::vector<S> begins, ends;
  enemy.callBackbegin = [&](BaseUnit&, S s) { begins.push_back(s); };
  enemy.callBack = [&](BaseUnit&, S s) { ends.push_back(s); };
  enemy.changeState(S::STANDBY, true);
  enemy.setHP(100);
  enemy.setMaxHP(100);
  enemy.message(StateInfo{S::BEATK, {30, 20, 1}});
  EXPECT_EQ(enemy.getHP(), 50);
  EXPECT_EQ(enemy._status, S::END);
  // BEATK again: a new state each time; damage beyond the rest leaves 0 and dies at once.
  enemy.message(StateInfo{S::BEATK, {0, 80, 2}});
  EXPECT_EQ(enemy.getHP(), 0);
  EXPECT_EQ(enemy._status, S::DEAD);
  EXPECT_EQ(begins, (std::vector<S>{S::BEATK, S::BEATK, S::DEAD}));
  // The dead loop replaces the standby one 100 ms later.
  Frames(0.09);
  EXPECT_EQ(enemy.childPlayers().size(), 1u);
  Frames(0.02);
  EXPECT_TRUE(enemy.childPlayers().empty());
  EXPECT_EQ(Part("fenghuangjinru")->numChildren(), 0);
  ASSERT_TRUE(enemy.mainPlayer());
  EXPECT_TRUE(enemy.mainPlayer()->anim()->loop);
  Frames(1.27);
  EXPECT_TRUE(ends.empty());
  Frames(0.03);
  EXPECT_EQ(ends, (std::vector<S>{S::DEAD}));
  // BEATK at 0: a second death and a second end.
  enemy.message(StateInfo{S::BEATK, {5, 0, 1}});
  EXPECT_EQ(enemy.getHP(), 0);
  EXPECT_EQ(enemy._status, S::DEAD);
  Frames(1.5);
  EXPECT_EQ(ends, (std::vector<S>{S::DEAD, S::DEAD}));
  // Go-in: begin, the go-in movie with the body's entry, the end after 1.7 s, then standby.
  begins.clear();
  enemy.changeState(S::GOIN, true);
  EXPECT_EQ(begins, (std::vector<S>{S::GOIN}));
  EXPECT_EQ(enemy.mainPlayer()->key(), "laohujinew004fh|mc_laohujinewfh_da1");
  ASSERT_EQ(enemy.childPlayers().size(), 1u);
  EXPECT_EQ(enemy.childPlayers()[0]->key(), "laohujinew002fh|mc_laohujinewfh2_jin");
  Frames(1.68);
  EXPECT_EQ(ends.size(), 2u);
  Frames(0.03);
  EXPECT_EQ(ends.back(), S::GOIN);
  EXPECT_EQ(enemy._status, S::STANDBY);
  EXPECT_EQ(enemy.mainPlayer()->key(), "laohujinew004fh|mc_laohujinewfh_daiji2");
  // A completion scheduled by a replaced state still comes; none after the unit is gone.
  enemy.changeState(S::GOIN, true);
  enemy.changeState(S::STANDBY, true);
  Frames(1.75);
  EXPECT_EQ(ends.back(), S::GOIN);
  const std::size_t endsBefore = ends.size();
  {
    Enemy gone(Parts(), data.getEnemyDataByLevel(0), "monster001");
    gone.callBack = [&](BaseUnit&, S s) { ends.push_back(s); };
    gone.changeState(S::GOIN, true);
    gone.destroy();
  }
  Frames(1.8);
  EXPECT_EQ(ends.size(), endsBefore);
}

TEST_F(UnitsHero, TheHeroAttacksWithLabels) {
  UnitData data;
  data.init(main);
  Hero hero(Parts(), data.getPirateDataByLevel(0), "");
  std::vector<std::pair<S, std::int32_t>> ends;
  hero.callBack = [&](BaseUnit& unit, S s) { ends.emplace_back(s, unit.getMessage().data.type); };
  hero.changeState(S::STANDBY, false);
  // Own spin with both win flags: the big-win entry in zhandou, both labels.
  hero.message(StateInfo{S::ATK, {120, 30, 1, true, true}});
  ASSERT_EQ(hero.attackPlayers().size(), 1u);
  auto own = hero.attackPlayers()[0];
  EXPECT_EQ(own->key(), "laohujinew003fh|mc_laohujinewfh_da2");
  EXPECT_EQ(own->graph(), Part("zhandou"));
  EXPECT_EQ(Label(Anchor(own, "weizhi")), "-120");
  EXPECT_EQ(Label(Anchor(own, "zhanwei")), "-30");
  EXPECT_EQ(LogCount("font : "), 1u);
  // A second ATK meanwhile only replaces the message; the first end reports it.
  hero.message(StateInfo{S::ATK, {0, 7, 2}});
  EXPECT_EQ(hero.attackPlayers().size(), 1u);
  Frames(1.29);
  EXPECT_TRUE(ends.empty());
  Frames(0.02);
  EXPECT_EQ(ends, (std::vector<std::pair<S, std::int32_t>>{{S::ATK, 2}}));
  EXPECT_EQ(hero._status, S::END);
  // The others' attack with a win flag: the normal entry in zhandou2, no own-damage label.
  hero.message(StateInfo{S::ATK, {50, 0, 2, true, false}});
  ASSERT_FALSE(hero.attackPlayers().empty());
  auto others = hero.attackPlayers().back();
  EXPECT_EQ(others->key(), "laohujinew003fh|mc_laohujinewfh_da1");
  EXPECT_EQ(others->graph(), Part("zhandou2"));
  EXPECT_EQ(Anchor(others, "weizhi")->numChildren(), 0);
  EXPECT_EQ(Anchor(others, "zhanwei")->numChildren(), 0);  // otherAtk 0
  // Own spin, super win only, no own damage: the super-win entry, "weizhi" emptied.
  Frames(1.4);
  hero.message(StateInfo{S::ATK, {0, 9, 1, false, true}});
  ASSERT_FALSE(hero.attackPlayers().empty());
  auto super = hero.attackPlayers().back();
  EXPECT_EQ(super->key(), "laohujinew003fh|mc_laohujinewfh_da3");
  EXPECT_EQ(Anchor(super, "weizhi")->numChildren(), 0);
  EXPECT_EQ(Label(Anchor(super, "zhanwei")), "-9");
  // The movie's end empties its placeholder and lets the player go.
  Frames(1.4);
  EXPECT_EQ(Part("zhandou")->numChildren(), 0);
  EXPECT_TRUE(hero.attackPlayers().empty());
}

TEST_F(UnitsMissing, MissingMoviesAndAnchorsAreSkipped) {
  EnemyTable table;
  table["standby"] = {"no-such-sheet", "mc_none", Part("fenghuang"), 1};
  table["dead"] = {"laohujinew004fh", "mc_laohujinewfh_daiji2", Part("fenghuang"), 0.2};
  Enemy enemy(Parts(), table, "m");
  std::vector<S> ends;
  enemy.callBack = [&](BaseUnit&, S s) { ends.push_back(s); };
  enemy.changeState(S::STANDBY, true);
  EXPECT_EQ(Part("fenghuang")->numChildren(), 0);
  enemy.changeState(S::GOIN, true);  // no "goin" entry: logged, the end still comes
  Frames(0.05);
  EXPECT_EQ(ends, (std::vector<S>{S::GOIN}));
  EXPECT_TRUE(log.Contains("no animation \"goin\""));
  HeroTable heroTable;
  heroTable["atk"].push_back(PirateSwfInfo{"laohujinew002fh", "mc_laohujinewfh2_jin", Part("zhandou"), Part("zhandou2"), 0.1});
  Hero hero(Parts(), heroTable, "");
  hero.message(StateInfo{S::ATK, {10, 10, 1, true, false}});  // entry 1 missing: no movie
  EXPECT_TRUE(hero.attackPlayers().empty());
  hero.message(StateInfo{S::STANDBY, {}});
  hero.message(StateInfo{S::ATK, {10, 10, 1}});  // a movie without anchors: no labels, no crash
  EXPECT_EQ(hero.attackPlayers().size(), 1u);
}


// The answer of a spin or poll as the server sends it, for reports pushed straight in.
GetSlotElementInfo Answer(MonsterInfo monster, std::int64_t reward = 0) {
  GetSlotElementInfo a;
  a.monsterInfo = monster;
  a.slotResult.rewardDiamond = reward;
  return a;
}

TEST_F(Controller, ReportsAreWorkedOutOnePerTickAndSplitIntoDamage) {
  control().init(main);
  ASSERT_TRUE(control().enemy() && control().hero());
  EXPECT_EQ(control().enemy()->getHP(), 800);
  EXPECT_EQ(control().enemy()->getMaxHP(), 1000);
  EXPECT_EQ(control().enemy()->getIndex(), 3);
  EXPECT_EQ(control().enemy()->monsterId(), "monster1");
  EXPECT_EQ(control().enemy()->_status, S::STANDBY);
  // The split of a spin answer against the monster on screen.
  const std::vector<std::tuple<MonsterInfo, std::int64_t, std::int64_t>> splits{
      {{3, 600, 1000}, 50, 150},      // same monster: the rest is the others'
      {{4, 900, 1000}, 300, 600},     // next monster: 800 + 1000 - 900 - 300
      {{3, 900, 1000}, 0, -100},      // the server reports more than shown
      {{3, 800, 1000}, 5000000000, -5000000000},  // a 64-bit reward
  };
  for (const auto& [monster, reward, other] : splits) {
    control().messageWorkOut(Answer(monster, reward));
    EXPECT_EQ(user().myAtk, reward);
    EXPECT_EQ(user().otherAtk, other);
  }
  EXPECT_TRUE(log.Contains("=========model.UserModel.Ins.myAtk:50"));
  EXPECT_TRUE(log.Contains("=========model.UserModel.Ins.otherAtk:150"));
  user().myAtk = user().otherAtk = 0;
  // Two own reports equal to the display, each worked out on its own tick (16 ms apart):
  // the first, then the tick that schedules its end, then the second.
  Frames(0.02, 0.001);
  user().slotResponse = Answer({3, 800, 1000});
  events().SLOT_MESSAGE.dispatch();
  events().SLOT_MESSAGE.dispatch();
  EXPECT_EQ(control().reports(), 2u);
  Until([&] { return control().reports() < 2; }, 0.05, 0.001);
  EXPECT_EQ(control().reports(), 1u);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_SELF_MESS);
  Frames(0.015, 0.001);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_SELF_MESS);
  Frames(0.002, 0.001);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_MESS);
  EXPECT_EQ(control().reports(), 1u);
  Frames(0.016, 0.001);
  EXPECT_EQ(control().reports(), 0u);
  EXPECT_EQ(LogCount("HP == currHp"), 2u);
  EXPECT_TRUE(control().steps().empty());
  user().slotResponse.reset();
  control().message();  // no answer held: nothing queued
  EXPECT_EQ(control().reports(), 0u);
}

TEST_F(ControllerSpins, OwnSpinsHitNothingOrKill) {
  control().init(main);
  Frames(0.05);
  auto own = [&](MonsterInfo m, std::int64_t reward) {
    control().messageWorkOut(Answer(m, reward));
    user().slotResponse = Answer(m, reward);
    events().SLOT_MESSAGE.dispatch();
  };
  // No change on the server: the end 1000 ms later.
  own({3, 800, 1000}, 0);
  ASSERT_TRUE(Until([&] { return control().reports() == 0; }, 0.1));
  const double t0 = now;
  ASSERT_TRUE(Until([&] { return monsterEnds == 1; }, 1.5));
  EXPECT_NEAR(now - t0, 1.0, 0.04);
  // A hit: the hero attacks, the monster's HP shows, the end when the attack ends (1.3 s).
  own({3, 600, 1000}, 50);
  ASSERT_TRUE(Until([&] { return !hpShown.empty(); }, 0.1));
  const double t1 = now;
  EXPECT_EQ(hpShown.back(), (std::pair<std::int32_t, std::int32_t>(600, 1000)));
  EXPECT_EQ(control().hero()->getMessage().data.myAtk, 50);
  EXPECT_EQ(control().hero()->getMessage().data.otherAtk, 150);
  EXPECT_EQ(user().myAtk, 0);  // the split is used up
  ASSERT_TRUE(Until([&] { return monsterEnds == 2; }, 2));
  EXPECT_NEAR(now - t1, 1.3, 0.04);
  EXPECT_TRUE(log.Contains("SHOW_MONSTER_END pirateAniEndDone"));
  // An own split of 0 or less with the HP changed: the end at once.
  own({3, 700, 1000}, 0);  // shown 600, the server says 700
  ASSERT_TRUE(Until([&] { return monsterEnds == 3; }, 0.1));
  EXPECT_TRUE(log.Contains("SHOW_MONSTER_END no attack"));
  EXPECT_EQ(control().enemy()->getHP(), 600);
  // A kill: the answer names the next monster; the end 4000 ms after the attack.
  own({4, 1000, 1000}, 100);
  ASSERT_TRUE(Until([&] { return control().enemy()->_status == S::DEAD; }, 0.1));
  const double t2 = now;
  EXPECT_TRUE(control().monsterDead());
  EXPECT_EQ(control().enemy()->getHP(), 0);
  EXPECT_TRUE(log.Contains("rebirth"));
  ASSERT_TRUE(Until([&] { return stopAutos == 1; }, 2));  // the death's end
  EXPECT_NEAR(now - t2, 1.4, 0.04);
  ASSERT_TRUE(Until([&] { return control().enemy()->_status == S::GOIN; }, 1.5));
  EXPECT_NEAR(now - t2, 2.4, 0.05);
  EXPECT_EQ(control().enemy()->getHP(), 1000);
  EXPECT_EQ(control().enemy()->getIndex(), 4);
  EXPECT_EQ(hpShown.back(), (std::pair<std::int32_t, std::int32_t>(1000, 1000)));
  ASSERT_TRUE(Until([&] { return monsterEnds == 4; }, 4));
  EXPECT_NEAR(now - t2, 1.3 + 4.0, 0.05);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_MESS);  // on again 500 ms after the entry
  EXPECT_EQ(stopAutos, 1);
}

// Own rewards at the ends of their range (and below 0): the split and the monster's HP left
// stay in range, and each spin ends.
TEST_F(ControllerExtremes, RewardsAtTheEndsOfTheirRangeStillEndTheSpin) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max(), kBottom = std::numeric_limits<std::int64_t>::min();
  control().init(main);
  Frames(0.05);
  for (const std::int64_t reward : {kTop, kBottom, std::int64_t{-1}, kTop - 50}) {
    SCOPED_TRACE(reward);
    const std::int64_t hp = control().enemy()->getHP();
    const MonsterInfo m{3, static_cast<std::int32_t>(hp - 100), 1000};
    control().messageWorkOut(Answer(m, reward));
    EXPECT_EQ(user().myAtk, reward);
    EXPECT_EQ(user().otherAtk, engine::SaturatingSub<std::int64_t>(100, reward));
    const int ends = monsterEnds;
    user().slotResponse = Answer(m, reward);
    events().SLOT_MESSAGE.dispatch();
    ASSERT_TRUE(Until([&] { return monsterEnds == ends + 1; }, 3));
    ASSERT_TRUE(Until([&] { return control().status() == SlotGameControl::S_DO_MESS; }, 1));
    EXPECT_GE(control().enemy()->getHP(), 0);
    EXPECT_LE(control().enemy()->getHP(), 1000);
  }
}

TEST_F(ControllerPolls, PollsShowTheOthersDamage) {
  control().init(main);
  Frames(0.05);
  // The poll every 10 s: the server's monster 3 at 700 of 1000, shown as the others' attack.
  Frames(9.9);
  EXPECT_EQ(LogCount("-------->timeoutNoteFunc"), 0u);
  Frames(0.11);
  ASSERT_TRUE(Net([&] { return control().enemy()->getHP() == 700; }));
  EXPECT_EQ(LogCount("-------->timeoutNoteFunc"), 1u);
  EXPECT_TRUE(log.Contains("finish queryMonster"));
  EXPECT_EQ(Http("queryMonster", 1).size(), 1u);
  EXPECT_EQ(control().hero()->getMessage().data.type, 2);
  EXPECT_EQ(control().hero()->getMessage().data.otherAtk, 100);
  ASSERT_FALSE(control().hero()->attackPlayers().empty());
  EXPECT_EQ(control().hero()->attackPlayers().back()->graph(), Part("zhandou2"));
  // Equal to the display: no step. A pending own split is taken off the poll's difference.
  user().myAtk = 40;
  user().otherAtk = 60;
  Script("queryMonster", {{"reply", "merge"}, {"with", {{"monsterInfo", {{"currentHP", 600}}}}}});
  Frames(10);
  ASSERT_TRUE(Net([&] { return LogCount("finish queryMonster") == 2; }));
  Frames(0.1);
  EXPECT_EQ(control().enemy()->getHP(), 700);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_MESS);
  user().myAtk = user().otherAtk = 0;
  Frames(10);  // the usual answer: 700, as displayed
  ASSERT_TRUE(Net([&] { return LogCount("finish queryMonster") == 3; }));
  Frames(0.1);
  EXPECT_EQ(control().enemy()->getHP(), 700);
  EXPECT_EQ(monsterEnds, 0);
  // Across a monster change: the displayed one is killed, the next comes in, then the
  // others' damage to it.
  Script("queryMonster", {{"reply", "merge"}, {"with", {{"monsterInfo", {{"index", 4}, {"currentHP", 2500}, {"totalHP", 3000}}}}}});
  Frames(10);
  ASSERT_TRUE(Net([&] { return control().enemy()->_status == S::DEAD; }));
  EXPECT_EQ(control().status(), SlotGameControl::S_RUN_EVENT);
  EXPECT_EQ(control().steps().size(), 1u);
  Frames(9);  // no poll while the change plays
  EXPECT_EQ(Http("queryMonster", 4).size(), 4u);
  ASSERT_TRUE(Until([&] { return control().enemy()->getIndex() == 4 && control().enemy()->getHP() == 2500; }, 5));
  EXPECT_EQ(control().enemy()->getMaxHP(), 3000);
  EXPECT_EQ(monsterEnds, 0);
  EXPECT_EQ(stopAutos, 1);
}

TEST_F(ControllerRooms, NoPollWhileASpinRunsRoomChangesAndRestarts) {
  controls().init(main);
  control().init(main);
  Frames(0.05);
  controls().button.onStartClick();
  ASSERT_TRUE(controls().button.running());
  Frames(10.1);
  EXPECT_EQ(LogCount("-------->timeoutNoteFunc"), 1u);
  EXPECT_TRUE(Http("queryMonster").empty());
  // A room change re-reads the monster without animation and leaves the queues alone.
  user().slotResponse = Answer({3, 800, 1000});
  control().message();
  user().changeRoomId = 10000;
  user().monsterInfo = MonsterInfo{7, 2000, 3000};
  control().onTypeChange();
  EXPECT_EQ(control().enemy()->monsterId(), "monster3");
  EXPECT_EQ(control().enemy()->getHP(), 2000);
  EXPECT_EQ(control().enemy()->getIndex(), 7);
  EXPECT_EQ(control().enemy()->_status, S::STANDBY);
  EXPECT_EQ(control().reports(), 1u);
  // A room the table lacks keeps the monster.
  user().changeRoomId = 555;
  user().monsterInfo = MonsterInfo{9, 1, 1};
  control().onTypeChange();
  EXPECT_TRUE(log.Contains("no monster for room 555"));
  EXPECT_EQ(control().enemy()->monsterId(), "monster3");
  EXPECT_EQ(control().enemy()->getHP(), 2000);
  // A new start drops what the earlier one left.
  control().init(main);
  EXPECT_EQ(control().reports(), 0u);
  EXPECT_EQ(control().status(), SlotGameControl::S_DO_MESS);
  EXPECT_TRUE(control().steps().empty());
}
}  // namespace
}  // namespace betting_b::phoenix::test
