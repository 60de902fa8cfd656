// The collect meter, the collect effect over the reels of the main view, and the spin logic's
// request, hand-over and completion against the family-B test server.
#include "betting_b/phoenix/view/SlotCollect.h"
#include "betting_b/phoenix/view/SlotLogic.h"

#include <gtest/gtest.h>

#include "betting_b/phoenix/tests/BattleFixture.h"

namespace betting_b::phoenix::test {
namespace {

struct Meter : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct Effect : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct EffectMissing : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct Spins : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct SpinFailures : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct SlowSpins : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct StuckSpins : BattleFixture<Fresh<__COUNTER__, PhoenixGame>> {};

// Reel strips of "unit001" with "unit008" at the given (reel, strip unit) places.
std::vector<std::vector<std::string>> Strips(std::initializer_list<std::pair<int, int>> eggs) {
  std::vector<std::vector<std::string>> strips(5, std::vector<std::string>(60, "unit001"));
  for (auto [reel, unit] : eggs) strips[static_cast<std::size_t>(reel)][static_cast<std::size_t>(unit)] = "unit008";
  return strips;
}

// Spins the main view's reels to rest on strip units 0, 1, 2 (top to bottom) of `strips`.
template <class F>
void StopReels(F& f, std::vector<std::vector<std::string>> strips) {
  f.user().wheel.UNITS = std::move(strips);
  f.wheel().init(f.main);
  int ends = 0;
  f.Count(f.events().SLOT_WHEEL_END, ends);
  GetSlotElementInfo answer;
  answer.slotResult.rowIndex = {1, 1, 1, 1, 1};
  f.user().slotResponse = answer;
  f.events().SLOT.dispatch();
  f.events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(f.Until([&] { return ends == 1; }, 10));
  f.events().SLOT_WHEEL_END.removeAll();
  f.user().slotResponse.reset();
}

TEST_F(Meter, BarCounterAndHint) {
  user().loginInfo = LoginInfo{};
  user().loginInfo->collectAmount = 30;
  user().collectUnit = 0;
  user().room001.rewardRate = 1;
  collect().init(main);
  auto bar = Field<ui::ProgressBar>(main.get(), "n229");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->value(), 800);
  EXPECT_EQ(bar->max(), 1000);
  auto counter = Path<ui::TextField>(main.get(), {"n235", "n236"});
  auto guang = Path<ui::Component>(main.get(), {"n235", "guang"});
  EXPECT_EQ(counter->text(), "0/30");
  EXPECT_FALSE(guang->visible());
  auto hint = collect().hint();
  ASSERT_TRUE(hint && hint->anim());
  EXPECT_EQ(hint->key(), "laohujinew004fh|mc_laohujinewfh_tishi");
  EXPECT_TRUE(hint->anim()->loop);
  // The room's rate above 1 lights the hint; the player is made once.
  user().collectUnit = 12;
  user().room001.rewardRate = 2;
  Ctx().events().signal(GameEventId::UPDATE_COLLECT).dispatch();
  EXPECT_EQ(counter->text(), "12/30");
  EXPECT_TRUE(guang->visible());
  EXPECT_EQ(collect().hint(), hint);
  // The battle's HP: a maximum of 0 keeps the stored one.
  events().UPDATE_MONSTER_HP.dispatch(500, 0);
  EXPECT_EQ(bar->value(), 500);
  EXPECT_EQ(bar->max(), 1000);
  events().UPDATE_MONSTER_HP.dispatch(400, 2000);
  EXPECT_EQ(bar->max(), 2000);
  // A bet change reloads from the player state; the cost signals only with a raised rate.
  int costs = 0, frees = 0;
  Count(events().SLOT_COST, costs);
  Count(events().SLOT_FREE_TIMES, frees);
  user().monsterInfo = MonsterInfo{5, 2500, 3000};
  events().BET.dispatch();
  EXPECT_EQ(bar->value(), 2500);
  EXPECT_EQ(bar->max(), 3000);
  EXPECT_EQ(costs + frees, 0);
  user().taskRate = 2;
  events().BET.dispatch();
  EXPECT_EQ(costs, 1);
  EXPECT_EQ(frees, 1);
}

TEST_F(Effect, OneFlightPerEggCell) {
  // Eggs at (reel, row) (0, 1), (2, 0) and (4, 2): cells 6, 3 and 15, in reel order.
  StopReels(*this, Strips({{0, 1}, {2, 0}, {4, 2}}));
  effect().init(main);
  auto cells = wheel().getUnitIndex("unit008");
  ASSERT_EQ(cells.size(), 3u);
  auto layer = Part("n181");
  user().collectUnit = 7;
  Ctx().events().signal(GameEventId::COLLECT_EFFECT).dispatch();
  EXPECT_EQ(user().oldCollectUnit, 7);
  EXPECT_TRUE(log.Contains("collect unit count : 3"));
  EXPECT_TRUE(log.Contains("mcName : mc_beilv_jiangli06a"));
  EXPECT_FALSE(log.Contains("mc_beilv_jiangli03a"));
  ASSERT_EQ(layer->numChildren(), 1);
  auto holder = layer->GetChildAt<ui::Component>(0);
  ASSERT_TRUE(holder && holder->numChildren() == 1);
  auto clip = holder->GetChildAt<SwfMovieClip>(0);
  ASSERT_TRUE(clip);
  SwfSprite* icon = clip->getSprite("icon");
  ASSERT_TRUE(icon && icon->numChildren() == 1);
  auto loader = icon->GetChildAt<ui::Loader>(0);
  ASSERT_TRUE(loader);
  EXPECT_EQ(loader->url(), "ui://Phoenix/unit008");
  EXPECT_EQ(loader->x(), -60);
  EXPECT_EQ(loader->y(), -60);
  // The next at 100 ms, the last at 200 ms; the short first one ends before the second
  // starts, so the end signal goes out then and again after the last.
  Frames(0.09);
  EXPECT_FALSE(log.Contains("mc_beilv_jiangli03a"));
  EXPECT_EQ(collectEnds, 1);
  Frames(0.02);
  EXPECT_TRUE(log.Contains("mcName : mc_beilv_jiangli03a"));
  EXPECT_FALSE(log.Contains("mc_beilv_jiangli15a"));
  Frames(0.12);
  EXPECT_TRUE(log.Contains("mcName : mc_beilv_jiangli15a"));
  EXPECT_EQ(layer->numChildren(), 2);
  EXPECT_EQ(collectEnds, 1);
  ASSERT_TRUE(Until([&] { return collectEnds == 2; }, 1));
  EXPECT_EQ(layer->numChildren(), 0);
  EXPECT_EQ(effect().playing(), 0);
  Frames(1);
  EXPECT_EQ(collectEnds, 2);
  // Two long effects: one end, after the last.
  StopReels(*this, Strips({{1, 0}, {3, 1}}));
  Ctx().events().signal(GameEventId::COLLECT_EFFECT).dispatch();
  ASSERT_TRUE(Until([&] { return collectEnds == 3; }, 1.5));
  EXPECT_EQ(layer->numChildren(), 0);
  Frames(0.5);
  EXPECT_EQ(collectEnds, 3);
  // No egg on screen: the end inside the dispatch.
  StopReels(*this, Strips({}));
  Ctx().events().signal(GameEventId::COLLECT_EFFECT).dispatch();
  EXPECT_EQ(collectEnds, 4);
}

TEST_F(EffectMissing, AMovieThatCannotBeMadeCountsAsEnded) {
  StopReels(*this, Strips({{0, 0}, {1, 0}}));
  effect().init(main);
  sheets["guiji"] = nullptr;  // the flights' sheet is missing
  Ctx().events().signal(GameEventId::COLLECT_EFFECT).dispatch();
  EXPECT_EQ(collectEnds, 1);
  Frames(0.15);
  EXPECT_EQ(collectEnds, 2);
  EXPECT_EQ(Part("n181")->numChildren(), 0);
  EXPECT_TRUE(log.Contains("no movie mc_beilv_jiangli01a in guiji"));
}

TEST_F(Spins, ASpinCompletesAfterBothEnds) {
  logic().doLogic();
  control().init(main);
  effect().init(main);  // no reels: no eggs, the collect effect ends at once
  Frames(0.05);
  events().SLOT.dispatch();
  EXPECT_TRUE(log.Contains("enter function onSlot"));
  ASSERT_TRUE(Net([&] { return results == 1; }));
  EXPECT_TRUE(log.Contains("finish getSlotElement"));
  EXPECT_EQ(json::parse(Http("getSlotElement", 1).at(0).at("body").get<std::string>()), json({{"bet", 100}}));
  ASSERT_TRUE(user().slotResponse && logic().response);
  EXPECT_EQ(user().monsterInfo.currentHP, 600);
  EXPECT_EQ(user().room001.collectUnit, 6);
  EXPECT_EQ(user().userProfile.diamond, 5000 - 2700);
  EXPECT_EQ(user().otherAtk, 200);  // split while the old monster was shown
  EXPECT_EQ(control().enemy()->getHP(), 800);
  // The lines end: the collect effect ends at once, the attack goes to the battle.
  int collects = 0;
  Count(Ctx().events().signal(GameEventId::UPDATE_COLLECT), collects);
  events().SLOT_LINE_REWARD_END.dispatch();
  EXPECT_EQ(collects, 1);
  EXPECT_EQ(collectEnds, 1);
  EXPECT_EQ(rateStops, 1);
  EXPECT_EQ(rateStarts, 0);
  EXPECT_EQ(control().reports(), 1u);
  EXPECT_EQ(completes, 0);
  // The hero's attack ends 1.3 s later: complete, the answer let go.
  ASSERT_TRUE(Until([&] { return completes == 1; }, 2));
  EXPECT_EQ(monsterEnds, 1);
  EXPECT_EQ(control().enemy()->getHP(), 600);
  EXPECT_FALSE(user().slotResponse);
  // A second battle end afterwards is no second completion.
  Ctx().events().signal(GameEventId::SHOW_MONSTER_END).dispatch();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(log.Contains("a battle's end outside a spin's end is ignored"));
  // Either order; a raised rate starts the rate display; the 10000 room bets 10000.
  user().changeRoomId = 10000;
  events().BET.dispatch();
  EXPECT_EQ(logic().bet, 10000);
  events().SLOT.dispatch();
  ASSERT_TRUE(Net([&] { return results == 2; }));
  EXPECT_EQ(json::parse(Http("getSlotElement", 2).at(1).at("body").get<std::string>()), json({{"bet", 10000}}));
  Ctx().events().signal(GameEventId::COLLECT_EFFECT).removeAll();  // the collect end comes by hand
  user().taskRate = 2;
  events().SLOT_LINE_REWARD_END.dispatch();
  Ctx().events().signal(GameEventId::SHOW_MONSTER_END).dispatch();
  EXPECT_EQ(completes, 1);
  Ctx().events().signal(GameEventId::SHOW_COLLECT_EFFECT_END).dispatch();
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(rateStarts, 1);
  events().SLOT.dispatch();
  ASSERT_TRUE(Net([&] { return results == 3; }));
  events().SLOT_LINE_REWARD_END.dispatch();
  Ctx().events().signal(GameEventId::SHOW_COLLECT_EFFECT_END).dispatch();
  EXPECT_EQ(completes, 2);
  Ctx().events().signal(GameEventId::SHOW_MONSTER_END).dispatch();
  EXPECT_EQ(completes, 3);
}

TEST_F(SpinFailures, FailedAndOddAnswersStillEndTheSpin) {
  logic().doLogic();
  control().init(main);
  effect().init(main);
  Frames(0.05);
  const auto spin = [&](int answers) {
    events().SLOT.dispatch();
    return Net([&] { return results == answers; });
  };
  // A failed request: the dialog, no answer held, SLOT_RESULT still goes out.
  user().slotResponse = GetSlotElementInfo{};
  Script("getSlotElement", {{"reply", "error"}, {"error", 500}});
  ASSERT_TRUE(spin(1));
  EXPECT_FALSE(user().slotResponse);
  EXPECT_EQ(Open(), std::vector<std::string>{"T:errorcode_001"});
  // An answer without monsterInfo: logged, the battle shows no change, one completion.
  Script("getSlotElement", {{"reply", "merge"}, {"with", {{"monsterInfo", nullptr}}}});
  ASSERT_TRUE(spin(2));
  EXPECT_TRUE(log.Contains("a spin answer without monsterInfo"));
  EXPECT_EQ(user().monsterInfo.index, 3);
  EXPECT_EQ(user().monsterInfo.currentHP, 800);
  events().SLOT_LINE_REWARD_END.dispatch();
  ASSERT_TRUE(Until([&] { return completes == 1; }, 1.5));
  EXPECT_EQ(control().enemy()->getHP(), 800);
  Frames(9);
  EXPECT_EQ(completes, 1);
  // HP and a reward beyond 32 bits: the HP member is logged and kept at its default, the
  // reward counted in full; the spin completes once.
  Script("getSlotElement", {{"reply", "merge"},
                            {"with", {{"monsterInfo", {{"currentHP", 5000000000}}}, {"slotResult", {{"rewardDiamond", 5000000000}}}}}});
  ASSERT_TRUE(spin(3));
  EXPECT_TRUE(log.Contains("currentHP"));
  events().SLOT_LINE_REWARD_END.dispatch();
  ASSERT_TRUE(Until([&] { return completes == 2; }, 9));
  Frames(9);
  EXPECT_EQ(completes, 2);
}

TEST_F(SlowSpins, ASpinWithANewMonsterCompletesOnceAfterItsRealEnd) {
  logic().doLogic();
  control().init(main);
  effect().init(main);
  Frames(0.05);
  // The answer names monster 4: the displayed monster 3 dies, and its end comes 4 s after the
  // hero's attack. The reels and the lines take 3 s before the attack is handed over.
  Script("getSlotElement", {{"reply", "merge"}, {"with", {{"monsterInfo", {{"index", 4}, {"currentHP", 1000}, {"totalHP", 1000}}}}}});
  events().SLOT.dispatch();
  ASSERT_TRUE(Net([&] { return results == 1; }));
  const double answered = now;
  events().SLOT_WHEEL_END.dispatch();
  Frames(3);
  events().SLOT_LINE_REWARD_END.dispatch();
  ASSERT_TRUE(Until([&] { return completes == 1; }, 12));
  EXPECT_EQ(monsterEnds, 1) << "completed by the battle's end";
  EXPECT_GT(now - answered, 8) << "later than a guard counted from the answer";
  EXPECT_FALSE(log.Contains("the spin did not end"));
  Frames(10);
  EXPECT_EQ(completes, 1);
}

TEST_F(StuckSpins, ASpinThatCannotEndCompletesAfterEightSeconds) {
  logic().doLogic();
  control().init(main);
  Frames(0.05);
  // Answered, but the battle never hears the attack (nothing hands it over).
  events().SLOT.dispatch();
  ASSERT_TRUE(Net([&] { return results == 1; }));
  Frames(7.9);
  EXPECT_EQ(completes, 0);
  Frames(0.2);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(log.Contains("the spin did not end; it completes now"));
  EXPECT_FALSE(user().slotResponse);
  // An end that comes after all is no second completion.
  Ctx().events().signal(GameEventId::SHOW_MONSTER_END).dispatch();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(log.Contains("a battle's end outside a spin's end is ignored"));
  // No answer: the reels stop by themselves, 8 s later the spin completes.
  Script("getSlotElement", {{"reply", "hold"}});
  events().SLOT.dispatch();
  ASSERT_TRUE(Net([&] { return Http("getSlotElement").size() == 2; }));
  Frames(2);
  EXPECT_EQ(completes, 1);
  events().SLOT_WHEEL_END.dispatch();
  Frames(7.9);
  EXPECT_EQ(completes, 1);
  Frames(0.2);
  EXPECT_EQ(completes, 2);
}

}  // namespace
}  // namespace betting_b::phoenix::test
