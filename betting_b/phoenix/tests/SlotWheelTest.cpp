// The reel set on the main view of the package: staggered starts and stops, the fallback
// pattern, a late answer, the line groups and their flashes, the unit lookup; and the win
// lines' offsets, colours, frames and clearing.
#include "betting_b/phoenix/view/SlotWheel.h"

#include <gtest/gtest.h>

#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/phoenix/Phoenix.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace betting_b::phoenix {
namespace {

namespace ui = engine::ui;

constexpr SwfProfile kP{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                        .logsPreloadKeys = false, .tweenMovesY = true};

// Sets up a Main view, two movie clips and a reel set of five 60-unit strips, then lets a test
// play the server by hand: Spin dispatches SLOT, Answer stores a response, and the test dispatches
// SLOT_RESULT itself. Time moves only through Run, so start and stop moments can be compared in
// milliseconds.
template <class G>
class WheelFixture : public test::FambUiTest {
 protected:
  void SetUp() override {
    FambUiTest::SetUp();
    ui::Package::Remove("Phoenix");
    ui::Package::Add(BuildPhoenixPackage());
    engine::Settings::application().targetFrameRate = 30;
    engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
    const Value data = Value::parse(R"({"mc":{"mc_laohujinew001_tubiaoguang":{"frames":[[],[]],"labels":[]},
                                            "mc_laohujinew001_kuang":{"frames":[[],[]],"labels":[],"loop":true}}})");
    sheet = Swf::Create(data, Value::object(), std::make_shared<SwfAssetManager>(), ticks, 24, true);
    // One sheet serves both names, and any other name gets null. Of its two movies only the kuang
    // one is marked as looping, which LinesTest checks on the frames.
    caches.loadSheet = [this](const std::string& name, int) {
      return name == "laohujinew004fh" || name == "laohujinew003ty" ? sheet : nullptr;
    };
    BindPhoenixClasses(ContextOf<G>(), caches);
    UserModel& user = UserModelOf<G>::Ins();
    user.wheel.LINES = std::vector<std::array<std::int32_t, 5>>{
        {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}, {0, 0, 1, 2, 2}};
    std::vector<std::vector<std::string>> strips(5, std::vector<std::string>(60, "unit001"));
    // A stop names the unit on the middle row, so stop 5 shows units 4, 5 and 6 from top to
    // bottom.
    strips[0][4] = "unit008";  // on the top row of reel 0 at stop 5
    strips[4][6] = "unit008";  // on the bottom row of reel 4 at stop 5
    user.wheel.UNITS = strips;
    main = CreateInstance<ui::Component>("Main");
    root()->AddChild(main);
    // All three end signals write into one vector, so a test can check which end came, how often
    // and in what order.
    events().SLOT_WHEEL_END.add(SignalListener::Keyed(&ends, [this] { ends.push_back("wheel_end"); }));
    events().SLOT_COMPLETE.add(SignalListener::Keyed(&ends, [this] { ends.push_back("complete"); }));
    events().SLOT_LINE_REWARD_END.add(SignalListener::Keyed(&ends, [this] { ends.push_back("lines_end"); }));
    // Comes last because the strips, the lines and the view it works with have to be in place
    // first.
    wheel().init(main);
  }
  void TearDown() override {
    // The listeners capture this fixture while the signals belong to a per-tag instance that
    // outlives it, so they are taken off before the fixture goes away.
    for (Signal* s : events().all()) s->removeAll();
    main.reset();
    engine::World::DestroyAll();
    engine::Settings::application().targetFrameRate = -1;
    FambUiTest::TearDown();
  }
  static SlotWheel& wheel() { return SlotWheelOf<G>::Ins(); }
  static UIEvents& events() { return UIEventOf<G>::Ins(); }
  static UserModel& user() { return UserModelOf<G>::Ins(); }
  // Only stores the response; the reels learn of it when the test dispatches SLOT_RESULT. Left
  // without rewards, it is a spin that won nothing.
  void Answer(std::vector<std::int32_t> rows, std::vector<RewardInfo> rewards = {}) {
    GetSlotElementInfo answer;
    answer.slotResult.rowIndex = std::move(rows);
    answer.slotResult.rewardDetails = std::move(rewards);
    user().slotResponse = answer;
  }
  // Frames of `step` seconds; each frame notes, per reel, the first time it ran and the
  // first time its stop position was known (ms since `t0`).
  void Run(double seconds, double step = 0.001) {
    // The small margin absorbs rounding in the summed steps: 500 steps of 0.001 may add up to
    // slightly under 0.5, which would otherwise run one frame too many.
    for (double t = 0; t < seconds - 1e-9; t += step) {
      engine::PlayerLoop::RunFrame(step);
      // The movie ticks get the same step as the player loop, so clips and reels share one time.
      // Note runs after the clock has moved, so a recorded moment is the end of its frame.
      ticks.tick(step);
      now += step;
      Note();
    }
  }
  void Note() {
    const auto& reels = wheel().scrollers();
    for (std::size_t i = 0; i < reels.size(); ++i) {
      if (reels[i]->running() && started[i] < 0) started[i] = now * 1000;
      // Records when the stop position is handed to a moving reel, not when the reel comes to
      // rest. Asking for a running reel keeps out a position still held by one that is resting.
      if (reels[i]->endIndex() >= 0 && reels[i]->running() && stopped[i] < 0) stopped[i] = now * 1000;
    }
  }
  void Spin() {
    // -1 stands for "not seen yet", since 0 is a real time: the Note after the dispatch can record
    // a reel that starts at once as 0 ms.
    started.fill(-1);
    stopped.fill(-1);
    now = 0;
    events().SLOT.dispatch();
    Note();
  }
  // The condition is tested after each frame, so at least one frame runs even if it already holds.
  // False means the limit passed first. A smaller step lets a test look at a state soon after it
  // appears.
  bool RunUntil(const std::function<bool()>& done, double limit, double step = 1.0 / 30) {
    for (double t = 0; t < limit; t += step) {
      Run(step, step);
      if (done()) return true;
    }
    return false;
  }

  // Declared before the sheet that is created with it: members are destroyed in reverse order, so
  // the fixture drops its hold on the sheet first.
  SwfTicks ticks{kP};
  std::shared_ptr<Swf> sheet;
  SwfPlayerCaches caches;
  ui::Ptr<ui::Component> main;
  std::vector<std::string> ends;
  std::array<double, 5> started{}, stopped{};
  double now = 0;
};

// One game tag per test: the reel set and the frame timer live for the process.
struct WheelStarts : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};
// __COUNTER__ gives a new number at each use, so every fixture has its own type G and with it its
// own wheel, events and user model.
struct WheelLateAnswer : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};
struct WheelFallback : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};
struct WheelLines : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};
struct WheelBadStrips : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};
struct WheelUnevenFrames : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(WheelBadStrips, AShortOrMissingStripAndStopPositionsOutsideTheStrip) {
  std::vector<std::vector<std::string>> strips(3, std::vector<std::string>(60, "unit002"));
  strips[2].resize(30);
  user().wheel.UNITS = strips;
  // SetUp has already called init with full strips; this second call makes the wheel take the
  // three strips set above, leaving reels 3 and 4 without any.
  wheel().init(main);
  EXPECT_TRUE(log.Contains("[SlotWheel] strip 2 has 30 units"));
  EXPECT_TRUE(log.Contains("[SlotWheel] no strip for reel 3"));
  Spin();
  Answer({61, -4, 45, 1, 1});
  events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  EXPECT_EQ(ends, std::vector<std::string>{"wheel_end"});  // the reels without strips count as resting
  EXPECT_TRUE(log.Contains("[SlotScroller] stop position out of the strip: 61"));
  EXPECT_TRUE(log.Contains("[SlotScroller] stop position out of the strip: -4"));
  EXPECT_TRUE(log.Contains("[SlotScroller] stop position out of the strip: 45"));
  EXPECT_EQ(wheel().scrollers()[0]->topUnit(), 0);   // 61 read as 1
  EXPECT_EQ(wheel().scrollers()[1]->topUnit(), 55);  // -4 read as 56
  EXPECT_EQ(wheel().scrollers()[2]->topUnit(), 14);  // 45 read as 15 on a strip of 30
}

TEST_F(WheelStarts, StaggeredStartsAndStopsWithAnEarlyAnswer) {
  ASSERT_EQ(wheel().scrollers().size(), 5u);
  // The two lists of a reel together hold its 60-unit strip twice.
  EXPECT_EQ(wheel().scrollers()[0]->l1()->numChildren() + wheel().scrollers()[0]->l2()->numChildren(), 120);
  Spin();
  EXPECT_TRUE(log.Contains("[SlotWheel]Wheeeeeeeeeel!"));
  Run(0.5);
  // The answer is in at 500 ms, yet the first stop is expected at 1000 ms: an early answer waits,
  // and the reels then follow 200 ms apart.
  Answer({5, 2, 3, 60, 0});
  events().SLOT_RESULT.dispatch();
  Run(2.0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(started[i], 200.0 * i, 6) << i;
    EXPECT_NEAR(stopped[i], 1000 + 200.0 * i, 6) << i;
  }
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  EXPECT_EQ(ends, std::vector<std::string>{"wheel_end"});
  // The top unit is the stop minus one, wrapped around the strip: 5 gives 4, while 60 and 0 are
  // the same place and both give 59.
  const std::vector<std::int32_t> tops = {4, 1, 2, 59, 59};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wheel().scrollers()[i]->topUnit(), tops[i]) << i;
  // The top of reel 0 and the bottom of reel 4.
  const auto cells = wheel().getUnitIndex("unit008");
  ASSERT_EQ(cells.size(), 1u);  // reel 4 stopped on 0: unit 59, 0, 1
  EXPECT_EQ(cells[0].idx, 1);
}

// Frames of uneven lengths, also ones that carry the reels past their 10 s limit while the
// stop positions are still being handed out: every reel rests on the server's stop.
TEST_F(WheelUnevenFrames, TheReelsRestOnTheServersStopWhateverTheFrameLengths) {
  // Several of these frames are longer than the 200 ms between two reels, so more than one reel
  // can fall due within a single frame.
  const double frames[] = {0.004, 0.6, 0.03, 1.7, 0.01, 0.25, 0.002, 0.9};
  const std::vector<std::int32_t> stops = {5, 2, 3, 60, 0}, tops = {4, 1, 2, 59, 59};
  // With the answer at 9.4 s, stops 200 ms apart would be handed out until 10.2 s. The first two
  // frames, 0.004 and 0.6, already bring the clock to 10.004 s, past the limit of reel 0.
  for (double answerAt : {0.5, 9.4}) {
    SCOPED_TRACE(answerAt);
    ends.clear();
    Spin();
    Run(answerAt, 1.0 / 30);
    Answer(stops);
    events().SLOT_RESULT.dispatch();
    // Passing the same value as duration and step makes each pass exactly one frame; the cap of
    // 400 ends the loop if no end signal comes.
    for (std::size_t k = 0; ends.empty() && k < 400; ++k) Run(frames[k % std::size(frames)], frames[k % std::size(frames)]);
    ASSERT_EQ(ends, std::vector<std::string>{"wheel_end"});
    for (int i = 0; i < 5; ++i) {
      SlotScroller& reel = *wheel().scrollers()[i];
      EXPECT_EQ(reel.topUnit(), tops[i]) << "reel " << i;
      // The end index holds the top unit rather than the server's number, so a stop of 5 is kept
      // as 4.
      EXPECT_EQ(reel.endIndex(), tops[i]) << "reel " << i;
    }
  }
}

TEST_F(WheelLateAnswer, ALateAnswerAndTheUnitLookup) {
  Spin();
  Run(3.0);
  Answer({5, 1, 1, 1, 5});
  events().SLOT_RESULT.dispatch();
  Run(0.9);
  // The answer came after the earliest stop time, so the stagger counts from its arrival: 3000 ms
  // for reel 0, 3800 ms for reel 4.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(stopped[i], 3000 + 200.0 * i, 6) << i;
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  const auto cells = wheel().getUnitIndex("unit008");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].idx, 1);
  // Cells are numbered from 1, row by row across the five reels: row * 5 + reel + 1. The bottom
  // row of reel 4 is 2 * 5 + 4 + 1 = 15.
  EXPECT_EQ(cells[1].idx, 15);
  EXPECT_EQ(cells[1].rect.width, 125);
}

TEST_F(WheelFallback, AMissingAnswerStopsOnTheFallbackAndALateOneSpinsAgain) {
  // No answer at all: every reel stops by itself after 10 s; the answer after that spins again.
  Spin();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 13));
  EXPECT_EQ(ends, std::vector<std::string>{"wheel_end"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wheel().scrollers()[i]->topUnit(), 0) << i;
  // The wheel still counts this spin as unanswered after its reels have stopped, and the
  // SLOT_RESULT below sets them running again within its dispatch.
  EXPECT_FALSE(wheel().isSlotResult());
  Answer({3, 3, 3, 3, 3});
  events().SLOT_RESULT.dispatch();
  EXPECT_TRUE(wheel().scrollers()[0]->running());
  ASSERT_TRUE(RunUntil([&] { return ends.size() == 2; }, 5));
  EXPECT_EQ(ends.back(), "wheel_end");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wheel().scrollers()[i]->topUnit(), 2) << i;

  // The spin request failed: the fallback pattern and SLOT_COMPLETE.
  ends.clear();
  Spin();
  Run(0.3, 1.0 / 30);
  // SLOT_RESULT with no response held is how a failed request looks to the wheel, unlike the
  // silence above: it ends with SLOT_COMPLETE in place of SLOT_WHEEL_END.
  user().slotResponse.reset();
  events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  EXPECT_EQ(ends, std::vector<std::string>{"complete"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wheel().scrollers()[i]->topUnit(), SlotWheel::NO_REWARD[i] - 1) << i;
}

TEST_F(WheelLines, LineGroupsOfFiveTheirFlashesAndOneEnd) {
  std::vector<RewardInfo> rewards;
  // Seven winning lines make a group of five and a group of two. The third value is the number of
  // winning cells, counted from reel 0.
  for (int n = 1; n <= 7; ++n) rewards.push_back({n, 100, n == 1 ? 3 : 5});
  Spin();
  Answer({1, 1, 1, 1, 1}, rewards);
  events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  // Emptied so that the group messages checked below can only come from this display.
  log.lines.clear();
  events().SLOT_RESULT_POPUP_END.dispatch();
  EXPECT_TRUE(log.Contains("showLine maxGroup : 5"));
  EXPECT_TRUE(log.Contains("show line reward : 1_3"));
  // Line 1 flashes reels 0-2 only: three frames for its cells, then 5 for each other line.
  auto line = Field<SlotRewardLine>(main.get(), "slot_reward_line");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->frames().size(), 3u + 4 * 5);
  EXPECT_EQ(line->numChildren(), 3 + 4 * 5 + 5);  // frames and one polyline per line
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "lines_end"), 0);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("showLine maxGroup : 2"); }, 2, 0.005));
  EXPECT_EQ(line->frames().size(), 10u);
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "lines_end"), 0);
  ASSERT_TRUE(RunUntil([&] { return std::count(ends.begin(), ends.end(), "lines_end") > 0; }, 2, 0.005));
  EXPECT_TRUE(log.Contains("show line reward finish"));
  // Runs on well past the end to show that no second end signal follows.
  Run(2, 0.01);
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "lines_end"), 1);
  EXPECT_EQ(line->numChildren(), 0);

  // No entries: the end at once; entries that cannot be shown are skipped, the end still once.
  ends.clear();
  Answer({1, 1, 1, 1, 1}, {});
  Spin();
  events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  ends.clear();
  events().SLOT_RESULT_POPUP_END.dispatch();
  // No frame has run since the dispatch, so with nothing to show the signal goes out inside it.
  EXPECT_EQ(ends, std::vector<std::string>{"lines_end"});
  ends.clear();
  Answer({1, 1, 1, 1, 1}, {{1, 5, 0}, {99, 5, 5}, {3, 5, -2}, {2, 5, 2}, {4, 5, 9}});  // 9: more than the reels
  Spin();
  events().SLOT_RESULT.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 5));
  ends.clear();
  events().SLOT_RESULT_POPUP_END.dispatch();
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }, 2, 0.005));
  Run(1, 0.01);
  EXPECT_EQ(ends, std::vector<std::string>{"lines_end"});
  EXPECT_TRUE(log.Contains("[SlotWheel] no line 99"));
}

struct LinesTest : WheelFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(LinesTest, OffsetsColoursFramesAndClear) {
  auto line = Field<SlotRewardLine>(main.get(), "slot_reward_line");
  ASSERT_TRUE(line);
  const auto rects = [](const std::array<std::int32_t, 5>& rows) {
    std::vector<EgretRectangle> out;
    // Cells are 125 apart both ways but 141 high, so a centre lies 70.5 below the top edge of its
    // cell.
    for (int i = 0; i < 5; ++i) out.push_back({100.0f + 125 * i, 400.0f + 125 * rows[static_cast<std::size_t>(i)], 125, 141});
    return out;
  };
  std::vector<SlotLineInfo> group;
  const std::array<std::array<std::int32_t, 5>, 5> rows = {
      {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}}};
  for (int g = 0; g < 5; ++g) {
    SlotLineInfo info;
    // Five cells for the first line and two for each of the other four give the 13 frames expected
    // below.
    info.rewardNum = g == 0 ? 5 : 2;
    info.line = rows[static_cast<std::size_t>(g)];
    info.rects = rects(info.line);
    info.groupIndex = g;
    group.push_back(info);
  }
  line->drawMutiLines(group);
  std::vector<ui::Graph*> graphs;
  for (const auto& child : line->children())
    if (auto* graph = child->TryAs<ui::Graph>()) graphs.push_back(graph);
  ASSERT_EQ(graphs.size(), 5u);
  EXPECT_EQ(line->frames().size(), 5u + 4 * 2);
  EXPECT_TRUE(line->frames()[0]->anim()->loop);
  // Frame 1 belongs to reel 1 of the first line: 100 + 125 = 225.
  EXPECT_EQ(line->frames()[1]->anim()->x(), 225);
  const std::array<std::array<float, 3>, 5> colours = {
      {{0.98f, 0.43f, 1.0f}, {1.0f, 0.25f, 0.03f}, {0.0f, 0.91f, 1.0f}, {1.0f, 0.64f, 0.0f}, {0.0f, 1.0f, 0.13f}}};
  for (int g = 0; g < 5; ++g) {
    const ui::Color c = graphs[static_cast<std::size_t>(g)]->lineColor();
    const auto& want = colours[static_cast<std::size_t>(g)];
    // The expected colours are fractions of 1, scaled to bytes and rounded: 0.43 * 255 = 109.65
    // becomes 110.
    EXPECT_EQ(c.r, std::lround(want[0] * 255)) << g;
    EXPECT_EQ(c.g, std::lround(want[1] * 255)) << g;
    EXPECT_EQ(c.b, std::lround(want[2] * 255)) << g;
    EXPECT_EQ(graphs[static_cast<std::size_t>(g)]->lineSize(), 4);
    // Seven points: the left edge, the five cell centres and the right edge.
    EXPECT_EQ(graphs[static_cast<std::size_t>(g)]->points().size(), 7u);
  }
  // The first line through the centres; the second 5 px higher up to reel 3's centre.
  const auto& first = graphs[0]->points();
  const auto& second = graphs[1]->points();
  EXPECT_EQ(first[0], glm::vec2(100, 525 + 70.5f));
  EXPECT_EQ(first[6], glm::vec2(725, 525 + 70.5f));
  // Up to reel 3 the second line runs through the same cells as the first, so it is lifted to
  // 590.5 to keep both visible.
  for (int p = 0; p <= 4; ++p) EXPECT_EQ(second[static_cast<std::size_t>(p)].y, 525 + 70.5f - 5) << p;
  EXPECT_EQ(second[0].x, 100);
  EXPECT_EQ(second[4].x, 100 + 375 + 62.5f);
  // On reel 4 the second line turns to the top row, away from the first, and goes through the true
  // centre without the lift.
  EXPECT_EQ(second[5], glm::vec2(662.5f, 400 + 70.5f));
  EXPECT_EQ(second[6], glm::vec2(725, 400 + 70.5f));

  line->clear();
  EXPECT_EQ(line->numChildren(), 0);
  EXPECT_TRUE(line->frames().empty());
}

}  // namespace
}  // namespace betting_b::phoenix
