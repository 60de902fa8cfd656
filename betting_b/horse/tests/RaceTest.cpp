// The race model over the round data, the eased movers and the phase music.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/horse/Horse.h"
#include "engine/core/TestSupport.h"

namespace betting_b::horse {
namespace {

using betting_b::test::Fresh;
template <int N>
using H = Fresh<N, HorseGame>;

// Horses 2 and 4 share the least time, 8000, which exercises the tie rule. Entries stand in index
// order, so the tests that replace one can count on horse 1 at position 0 and horse 6 at position
// 5.
const char* const kRace = R"({"startTime": 1000, "raceResult": {"ranking": [
    {"index": 1, "time": 9000, "easing": "easing1"}, {"index": 2, "time": 8000, "easing": "easing2"},
    {"index": 3, "time": 9500, "easing": "easing3"}, {"index": 4, "time": 8000, "easing": "easing4"},
    {"index": 5, "time": 8500, "easing": "easing5"}, {"index": 6, "time": 12000, "easing": "easing6"}],
    "report": null, "firstHorseInfo": {"index": 2, "score": 300}}})";

TEST(HorseModelTest, InitTakesTheRaceSortsItInPlaceAndFindsTheFirstLeastTime) {
  using G = H<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  HorseModel& race = HorseModelOf<G>::Ins();
  Data& data = DataOf<G>::Ins();
  // The defaults must be read before the first init(), which overwrites them with 20000 and 6000.
  EXPECT_EQ(race.HORSE_TOTALTIME, 25000);  // before the first race
  EXPECT_EQ(race.HORSE_STARTTIME, 0);
  EXPECT_FALSE(race.isRaceing);

  data.setPhaseEntry(2, DynValue::Parse(kRace));
  engine::test::LogCapture log;
  struct Width {
    int width;
    std::int32_t start;
  };
  // The expected start is (1150 - width) / 2 with halves rounded up: 750 gives 200, 1000 gives 75,
  // 752 gives 199, and 751 gives 199.5 and so 200.
  for (const Width w : {Width{750, 200}, Width{1000, 75}, Width{751, 200}, Width{752, 199}, Width{600, 275}}) {
    ctx.uiLayer().setActualSize(w.width, 1624);
    ASSERT_TRUE(race.init());
    EXPECT_EQ(race.HORSE_STARTPOS, w.start) << w.width;
  }
  EXPECT_TRUE(log.Contains("---------- stop , init horseMoveEndIndex to 0"));
  EXPECT_EQ(race.HORSE_TOTALTIME, 20000);
  EXPECT_EQ(race.HORSE_STARTTIME, 6000);
  EXPECT_EQ(race.championObj.Write(), R"({"time":8000,"index":2})");
  // Read back from the round data, not from the model: horseBattle is the same array, so sorting
  // it reorders the stored phase entry too. The tied horses 2 and 4 keep their order.
  const DynValue ranking = data.phaseEntry(2).Get("raceResult").Get("ranking");
  EXPECT_TRUE(race.horseBattle.SameAs(ranking));
  EXPECT_TRUE(race.phaseData.SameAs(data.phaseEntry(2)));
  std::vector<std::int32_t> order;
  for (std::size_t i = 0; i < ranking.Size(); ++i) order.push_back(ranking.At(i).Get("index").AsInt32());
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 4, 5, 1, 3, 6}));
  // The lookup goes by the horse's index, not by position: after sorting, horse 3 is at position
  // 4. An index that no entry has gives null.
  EXPECT_EQ(race.getHeroDataByIndex(3).Get("time").AsInt32(), 9500);
  EXPECT_TRUE(race.getHeroDataByIndex(7).IsNull());
  // Values other than 0, so that the next init() has something to reset.
  race.horseMoveEndIndex = 4;
  race.horseStartCompleteIndex = 5;
  ASSERT_TRUE(race.init());
  EXPECT_EQ(race.horseMoveEndIndex, 0);
  EXPECT_EQ(race.horseStartCompleteIndex, 0);

  // With no entry to beat them, the starting values of the search come back: the largest int32 as
  // time and index 0.
  race.horseBattle = DynValue::Array();
  EXPECT_EQ(race.getChampionObj().Write(), R"({"time":2147483647,"index":0})");
}

TEST(HorseModelTest, ARaceThatCannotBeShownIsLoggedAndAnUnknownCurveRunsLinearly) {
  using G = H<__COUNTER__>;
  HorseModel& race = HorseModelOf<G>::Ins();
  Data& data = DataOf<G>::Ins();
  engine::test::LogCapture log;
  const std::pair<const char*, const char*> refused[] = {
      {"null", "no data of the game phase"},
      {R"({"startTime": 1})", "no \"raceResult\""},
      {R"({"raceResult": {"ranking": [{"index": 1, "time": 5, "easing": "easing1"}]}})", "is not 6 horses"},
      {R"({"raceResult": {"ranking": {}}})", "is not 6 horses"},
  };
  // No race has been accepted yet, so horseBattle not being an array shows that a refused init()
  // stores no ranking.
  for (const auto& [phase, why] : refused) {
    data.setPhaseEntry(2, DynValue::Parse(phase));
    EXPECT_FALSE(race.init()) << phase;
    EXPECT_TRUE(log.Contains(why)) << phase;
    EXPECT_FALSE(race.horseBattle.IsArray()) << phase;
  }
  // Each entry replaces the first, so the ranking still has six and the check of the single entry
  // decides: index outside 1 to 6, no time, a time that is text, a curve name that is a number,
  // and no object at all.
  for (const char* entry : {R"({"index": 7, "time": 1})", R"({"index": 1})", R"({"index": 1, "time": "soon"})",
                            R"({"index": 1, "time": 1, "easing": 3})", R"(5)"}) {
    DynValue phase = DynValue::Parse(kRace);
    phase.Get("raceResult").Get("ranking").Erase(0);
    phase.Get("raceResult").Get("ranking").Insert(0, DynValue::Parse(entry));
    data.setPhaseEntry(2, phase);
    EXPECT_FALSE(race.init()) << entry;
    EXPECT_TRUE(log.Contains("race not shown: ranking entry 0")) << entry;
  }
  // Horses 1, 2, 3, 4, 5, 1: horse 6 does not run.
  DynValue twice = DynValue::Parse(kRace);
  twice.Get("raceResult").Get("ranking").At(5).Set("index", DynValue(1));
  data.setPhaseEntry(2, twice);
  EXPECT_FALSE(race.init());
  EXPECT_TRUE(log.Contains("race not shown: ranking entry 5: horse 1 runs twice"));
  // An unknown or absent curve is no reason to refuse: init() succeeds and only logs. An absent
  // name is reported as the empty one.
  DynValue phase = DynValue::Parse(kRace);
  phase.Get("raceResult").Get("ranking").At(5).Set("easing", DynValue("wobble"));
  phase.Get("raceResult").Get("ranking").At(4).Remove("easing");
  data.setPhaseEntry(2, phase);
  EXPECT_TRUE(race.init());
  EXPECT_TRUE(log.Contains("horse 6 runs linearly: no curve \"wobble\""));
  EXPECT_TRUE(log.Contains("horse 5 runs linearly: no curve \"\""));
}

// A mover that records its calls.
struct Mover final : BaseLayer {
  // x is cut to a whole number, so 99.9 is recorded as "pos 99". Completion is recorded before the
  // base class handles it, which keeps the calls in the order they arrive.
  void onPosChange() override { calls.push_back("pos " + std::to_string(static_cast<int>(x()))); }
  void moveComplete(std::int64_t time) override {
    calls.push_back("complete " + std::to_string(time));
    BaseLayer::moveComplete(time);
  }
  std::vector<std::string> calls;
};

TEST(BaseLayerTest, MovesOnItsCurveAndCompletesOnceAtTheEndOrTheFullDistance) {
  Mover m;
  m._moveDis = 4500;
  m._moveTime = 20000;
  m._easingFun = "heroLayerEasing";
  m.initPosition(0);
  EXPECT_EQ(m.x(), 0.0f);
  // Half the time gives 4500 * 0.578125 = 2601.5625. initPosition leaves no entry in `calls`: it
  // places the mover silently.
  m.initPosition(10000);
  EXPECT_FLOAT_EQ(m.x(), 4500 * 0.578125f);
  // An earlier time than the one just set moves the mover back to about 1632. The position is
  // computed from the time passed in, not added up step by step.
  m.update(5000);
  EXPECT_FLOAT_EQ(m.x(), Easing::getPosX(5000, 20000, 4500, std::string_view("heroLayerEasing")));
  // At the end completion is reported first and the final position after it, so a completion
  // handler runs before the last onPosChange.
  m.update(20000);
  EXPECT_EQ(m.x(), 4500.0f);
  m.update(21000);  // over: nothing more
  EXPECT_EQ(m.calls, (std::vector<std::string>{"pos 1632", "complete 20000", "pos 4500"}));

  // Leftwards, linear without a curve name; past the end in one step.
  Mover left;
  // A negative distance runs left: 500 of 1000 ms gives -150. At 1700 ms the position stops at
  // -300, but moveComplete still receives the 1700 and not the 1000.
  left._moveDis = -300;
  left._moveTime = 1000;
  left.update(500);
  EXPECT_EQ(left.x(), -150.0f);
  left.update(1700);
  EXPECT_EQ(left.x(), -300.0f);
  EXPECT_EQ(left.calls, (std::vector<std::string>{"pos -150", "complete 1700", "pos -300"}));

  // A curve that reaches the distance before the time is up completes there.
  Mover early;
  early._moveDis = 100;
  early._moveTime = 1000;
  early._easingFun = "noEasing";
  // 999 of 1000 ms gives 99.9, still short of the end. With 500 ms the same time would give 199.8,
  // which is held to the distance of 100.
  early.update(999);
  EXPECT_EQ(early.calls, std::vector<std::string>{"pos 99"});
  early._moveTime = 500;  // set again: the curve now passes the distance at 999
  early.update(999);
  EXPECT_EQ(early.x(), 100.0f);
  EXPECT_FALSE(early._canMove);

  // A move that takes no time is over at once.
  Mover none;
  none._moveDis = 80;
  none.initPosition(5);
  EXPECT_EQ(none.x(), 80.0f);
}

TEST(HorsePhaseTest, PushesEnterTheRoundDataAndTheMusicFollowsThePhase) {
  using G = H<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  std::vector<std::string> music;
  Phase phase(ctx, data, [&](const std::string& name, bool loop) { music.push_back(name + (loop ? " loop" : "")); });
  phase.init();
  auto& model = *dynamic_cast<ModModelBase*>(phase.model());
  // Runs handle and allDone for each body, so the checks below see the state after both steps.
  auto push = [&](const char* body) {
    model.handle(nullptr, DynValue::Parse(body), "onPhaseChange");
    model.allDone();
  };
  // One older result is in the list first, so the check of front() shows that a new result goes
  // before it.
  data.history.push_back(DynValue::Parse(R"({"index":1,"score":1})"));
  push(R"({"status": 2, "nextts": 50, "phaseData": {"raceResult": {"firstHorseInfo": {"index": 5, "score": 9}}}})");
  EXPECT_EQ(data.phase, 2);
  EXPECT_EQ(data.phaseNextTS, 50);
  EXPECT_EQ(data.history.front().Get("index").AsInt32(), 5);
  push(R"({"status": 3, "nextts": 60, "phaseData": {"otherReward": 3}})");
  EXPECT_EQ(data.phaseEntry(3).Write(), R"({"otherReward":3})");
  push(R"({"status": 1, "nextts": 70})");
  EXPECT_TRUE(data.phaseEntry(1).IsNull());
  push(R"({"status": 2, "nextts": 80, "phaseData": {}})");
  // Four pushes with the phases 2, 3, 1, 2 give three entries: phases 3 and 1 start "01" just once
  // between them.
  EXPECT_EQ(music, (std::vector<std::string>{"02 loop", "01 loop", "02 loop"}));
  EXPECT_EQ(data.history.size(), 2u);  // a race without a result adds nothing

  engine::test::LogCapture log;
  push(R"({"nextts": 90})");
  // The status alone would be valid, but the bad "nextts" refuses the whole push: the phase stays
  // 2 and is not half updated.
  push(R"({"status": 1, "nextts": "later"})");
  EXPECT_EQ(data.phase, 2);
  EXPECT_EQ(log.CountContaining("phase push skipped"), 2u);
  phase.sync();  // a sync redraw plays what the phase asks for
  EXPECT_EQ(music.back(), "02 loop");
  phase.destroy();
}

}  // namespace
}  // namespace betting_b::horse
