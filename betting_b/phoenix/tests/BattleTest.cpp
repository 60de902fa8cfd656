// The battle units on the main view's placeholders with the sample sheets, and the battle
// controller against the family-B test server's spin and monster answers.
#include "betting_b/phoenix/battle/SlotGameControl.h"

#include <gtest/gtest.h>

#include "betting_b/phoenix/tests/BattleFixture.h"

namespace betting_b::phoenix::test {
namespace {

using S = UNIT_STATUS;

struct Units : BattleFixture<Fresh<__LINE__, PhoenixGame>> {};
struct Controller : BattleFixture<Fresh<__LINE__, PhoenixGame>> {};
struct ControllerPolls : BattleFixture<Fresh<__LINE__, PhoenixGame>> {};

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

TEST_F(Units, TheMonsterIsHitDiesAndComesIn) {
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

TEST_F(Units, TheHeroAttacksWithLabels) {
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

TEST_F(Units, MissingMoviesAndAnchorsAreSkipped) {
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

}  // namespace
}  // namespace betting_b::phoenix::test
