// The roulette reveal: the wheel panel, the disc's turn, the ball's run and drop, the result
// and the history button.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "betting_a/common/tests/BetFixture.h"
#include "betting_a/roulette/CardGame.h"
#include "betting_a/roulette/RouletteGame.h"
#include "betting_a/roulette/Wheel.h"
#include "betting_a/roulette/WheelBall.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using qel::roulette::CardGame;
using qel::roulette::Wheel;
using qel::roulette::WheelBall;

constexpr double kPi = 3.14159265358979323846;

class RouletteRevealTest : public BetTest {
 protected:
  RouletteRevealTest() : BetTest(fa::GameKind::Roulette) {}
  void BeforeView() override {
    qel::roulette::Wire(*game);
    game->hooks.initUiExtensions();
    game->events().bind(fa::GameEvent::GAME_ANI_COMPLETE, this,
                        {ui::HandlerKey(this, "landed"), [this](const void*, const std::any&) { ++landed; }});
    game->events().bind(fa::GameEvent::GAME_HIDE_COMPLETE, this,
                        {ui::HandlerKey(this, "hidden"), [this](const void*, const std::any&) { ++hidden; }});
    game->events().bind(fa::GameEvent::PLAY_BET_AUDIO, this,
                        {ui::HandlerKey(this, "wheel sound"), [this](const void*, const std::any& a) {
                           auto& r = std::any_cast<const fa::PLAY_BET_AUDIO&>(a);
                           if (r.musicName == "wheel") wheelSounds.push_back(r.isStop ? "stop" : "play");
                         }});
  }
  CardGame& reveal() { return game->Instance<CardGame>(); }
  Wheel& wheel() { return *reveal().wheel(); }
  WheelBall& ball() { return *reveal().ball(); }
  ui::Node& panel() { return *wheel().panel(); }
  int Page() { return view->Ctrl("c1")->selectedIndex(); }
  static fa::PhaseData Result(int32_t number, std::vector<int32_t> areas) {
    fa::PhaseData d;
    d.rewardNumber = number;
    d.prizePos.values = std::move(areas);
    d.prizePos.present = true;
    d.prizePos.single = false;
    return d;
  }
  // The point at an angle and a distance on the 500 × 500 disc.
  static glm::vec2 At(double degrees, double r) {
    return {static_cast<float>(250 + r * std::cos(degrees * kPi / 180)), static_cast<float>(250 + r * std::sin(degrees * kPi / 180))};
  }
  static void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
  }
  std::vector<bool> Lit() {
    std::vector<bool> out;
    for (int k = 1; k <= 8; ++k) out.push_back(bet().Area(k)->Ctrl("c1")->selectedIndex() == 1);
    return out;
  }
  ui::Node* HistoryFace() { return fa::Path<ui::Node>(view.get(), {"n73", "n0", "n87"}); }
  std::string Number(ui::Node* face) { return fa::Field<ui::TextField>(face, "n84")->text(); }
  int Colour(ui::Node* face) { return fa::CtrlOf(face, "c1")->selectedIndex(); }

  int landed = 0;
  int hidden = 0;
  std::vector<std::string> wheelSounds;
};

TEST_F(RouletteRevealTest, TheWheelSlidesInSpinsDropsTheBallAndLeavesBeforeThePhaseEnds) {
  Phase(2, 9000, Result(0, {1, 7}));
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(wheel().visible());
  EXPECT_EQ(panel().y(), -100 - 600);
  EXPECT_EQ(wheel()._wheelY, (750 - 600) / 2);
  ExpectNear(ball().xy(), At(0, 160));
  EXPECT_FALSE(ball().textBox()->visible());
  engine::test::RunFrames(5, 0.1);  // half of the slide: quadratic ease-out 0.75
  EXPECT_NEAR(panel().y(), -700 + 775 * 0.75, 1e-2);
  EXPECT_FALSE(reveal().spinning());
  engine::test::RunFrames(5, 0.1);
  EXPECT_EQ(panel().y(), 75);
  EXPECT_TRUE(reveal().spinning());
  EXPECT_EQ(wheelSounds, std::vector<std::string>{"play"});

  // The run: each frame puts the ball on the outer ring, against the disc's turn.
  const double w = 360.0 / 37 * 28 - 2;
  EXPECT_NEAR(ball().getWinDegree(), w, 1e-4);
  EXPECT_NEAR(ball()._moveDegree, 1080 + (360 - w), 1e-3);
  double e = 0;
  int steps = 0;
  glm::vec2 runEnd{};
  for (int frame = 0; frame < 100; ++frame) {
    const glm::vec2 before = ball().xy();
    engine::test::RunFrames(1, 0.05);
    if (ball()._isPlaybezier) {
      runEnd = before;
      break;
    }
    e = engine::Time::realtimeSinceStartup() - reveal().timer;
    if (ball()._preTime != e) continue;  // the step has not run yet
    ++steps;
    ExpectNear(ball().xy(), At(360 - ball()._moveDegree * std::min(e, 3.0) / 3, 206), 2e-3f);
    EXPECT_NEAR(wheel().disc()->rotation(), 360 * e / 6, 1e-3);
  }
  ASSERT_TRUE(ball()._isPlaybezier);
  EXPECT_GE(steps, 55);
  EXPECT_GT(e, 3.0);  // the last frame of the run had passed 3 s and put the ball at the run's end
  ExpectNear(runEnd, At(w, 206), 2e-3f);

  // The drop: three straight legs of 0.2 s, 0.8 s and 1.0 s.
  std::vector<glm::vec2> path;
  double dropStart = engine::Time::realtimeSinceStartup() - 0.05;
  while (landed == 0 && path.size() < 100) {
    path.push_back(ball().xy());
    engine::test::RunFrames(1, 0.05);
  }
  const double took = engine::Time::realtimeSinceStartup() - dropStart;
  EXPECT_NEAR(took, 2.0, 0.11);
  auto passes = [&](glm::vec2 p) {
    for (auto& q : path) {
      if (std::abs(q.x - p.x) < 1e-2f && std::abs(q.y - p.y) < 1e-2f) return true;
    }
    return false;
  };
  EXPECT_TRUE(passes(At(w - 50, 255)));
  EXPECT_TRUE(passes(At(w - 30, 114)));  // randInt(65, 115) at its largest
  ExpectNear(ball().xy(), At(w, 160), 1e-2f);
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(ball().textBox()->visible());
  EXPECT_EQ(fa::Field<ui::TextField>(ball().textBox(), "n79")->text(), "0");
  EXPECT_TRUE(fa::TransOf(&panel(), "t0")->playing());
  EXPECT_EQ(wheelSounds, (std::vector<std::string>{"play", "stop"}));
  // The disc turned once and stays.
  engine::test::RunFrames(10, 0.1);
  EXPECT_EQ(wheel().disc()->rotation(), 360);
  EXPECT_EQ(Lit(), std::vector<bool>(8, false));

  // About 2.4 s were left at the landing: it waits until a second before the end, slides out,
  // and only then the winning areas light up.
  ASSERT_TRUE(RunFor([&] { return hidden == 1; }));
  EXPECT_FALSE(wheel().visible());
  EXPECT_EQ(panel().y(), -700);
  EXPECT_NEAR(static_cast<double>(data().leftTime()), 0, 60);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false, false, false, true, false}));
  // The reward phase's first poll stops the wheel and shows the number on the history button.
  EXPECT_EQ(Number(HistoryFace()), "0");  // not yet: an empty history shows 0 as well
  data().history.insert(data().history.begin(), 5);
  Phase(3, 6000);
  EXPECT_EQ(Page(), 0);
  EXPECT_FALSE(reveal().spinning());
  EXPECT_EQ(wheelSounds.back(), "stop");
  EXPECT_EQ(Number(HistoryFace()), "5");
  EXPECT_EQ(Colour(HistoryFace()), 0);
}

TEST_F(RouletteRevealTest, AViewerAfterThePhaseEndSeesTheResultAtOnceAndNoHighlight) {
  Phase(2, -300, Result(17, {2}));
  EXPECT_FALSE(reveal().spinning());
  EXPECT_EQ(panel().y(), 75);
  const double w = 360.0 / 37 * 36 - 2;
  ExpectNear(ball().xy(), At(w, 160), 1e-3f);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(fa::Field<ui::TextField>(ball().textBox(), "n79")->text(), "17");
  engine::test::RunFrames(60, 0.1);
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(wheel().visible());
  EXPECT_EQ(Lit(), std::vector<bool>(8, false));
}

TEST_F(RouletteRevealTest, WithAFewMillisecondsLeftTheBallDropsFromThePocketBackIntoIt) {
  Phase(2, 4, Result(32, {1}));
  EXPECT_FALSE(reveal().spinning());
  EXPECT_EQ(landed, 0);
  const double w = 360.0 / 37 * 29 - 2;
  engine::test::RunFrames(2, 0.1);
  ExpectNear(ball().xy(), At(w - 50, 255), 1e-2f);
  engine::test::RunFrames(18, 0.1);
  ExpectNear(ball().xy(), At(w, 160), 1e-2f);
  EXPECT_EQ(landed, 1);
}

TEST_F(RouletteRevealTest, AnEarlyRewardPollStopsTheSpinButADropUnderWayStillLands) {
  Phase(2, 9000, Result(8, {3}));
  engine::test::RunFrames(12, 0.1);
  EXPECT_TRUE(reveal().spinning());
  Phase(3, 5000);
  EXPECT_EQ(Page(), 0);
  EXPECT_FALSE(reveal().spinning());
  const glm::vec2 held = ball().xy();
  engine::test::RunFrames(5, 0.1);
  EXPECT_EQ(ball().xy(), held);  // no more steps
  // Once the drop has begun, it ends.
  Phase(2, 9000, Result(8, {3}));
  ASSERT_TRUE(RunFor([&] { return ball()._isPlaybezier; }));
  Phase(3, 5000);
  ASSERT_TRUE(RunFor([&] { return landed == 1; }));
  // The reward phase: no highlight follows the hide.
  ASSERT_TRUE(RunFor([&] { return hidden == 1; }));
  EXPECT_EQ(Lit(), std::vector<bool>(8, false));
}

TEST_F(RouletteRevealTest, TheHistoryButtonShowsTheNumbersWithTheirColours) {
  EXPECT_EQ(Number(HistoryFace()), "0");
  EXPECT_EQ(Colour(HistoryFace()), 2);  // an empty history is zero, green
  data().history = {32, 15, 0, 40};
  game->events().Dispatch(fa::GameEvent::UPDATE_HISTORY_ICON);
  EXPECT_EQ(Number(HistoryFace()), "32");
  EXPECT_EQ(Colour(HistoryFace()), 0);
  auto* list = fa::Path<ui::List>(view.get(), {"n73", "n1", "n89"});
  ASSERT_EQ(list->numItems(), 4);
  std::vector<std::pair<std::string, int>> shown;
  for (auto& item : list->children()) {
    auto* face = fa::Field<ui::Node>(item.get(), "n87");
    shown.emplace_back(Number(face), Colour(face));
  }
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"32", 0}, {"15", 1}, {"0", 2}, {"0", 0}}));
  // The reveal puts the number into the history at its start; the button shows it from the reward phase.
  data().history.clear();
  Phase(2, 9000, Result(19, {1, 5}));
  EXPECT_EQ(data().history, std::vector<int32_t>{19});
  EXPECT_EQ(Number(HistoryFace()), "32");
  Phase(3, 5000);
  EXPECT_EQ(Number(HistoryFace()), "19");
  EXPECT_EQ(Colour(HistoryFace()), 0);
}

TEST_F(RouletteRevealTest, APayloadWithoutTheAreasLightsNothing) {
  fa::PhaseData d = Result(3, {});
  d.prizePos.present = false;
  Phase(2, 9000, d);
  ASSERT_TRUE(RunFor([&] { return hidden == 1; }));
  EXPECT_EQ(Lit(), std::vector<bool>(8, false));
}

// The angles of every pocket and the ball's run, as python computes them from the wheel order.
TEST_F(RouletteRevealTest, TheAnglesAndTheRunAgreeWithPython) {
  const double times[] = {0.25, 1.7, 3.0, 4.2};
  std::vector<std::vector<double>> mine;
  for (int n = 0; n <= 37; ++n) {  // 37 is no pocket: it counts as the first
    data().phase = 2;
    data().phaseData[2].rewardNumber = n;
    ball().reset();
    std::vector<double> row = {ball().getWinDegree(), ball()._moveDegree};
    for (double t : times) {
      ball()._preTime = 0;
      ball()._isPlaybezier = false;
      ball().Step(t);
      row.push_back(ball().x());
      row.push_back(ball().y());
    }
    const glm::vec2 pocket = ball().Point(row[0], 160), first = ball().Point(row[0] - 50, 255);
    for (float v : {pocket.x, pocket.y, first.x, first.y}) row.push_back(v);
    mine.push_back(row);
  }
  const char* script =
      "import math\n"
      "order=[34,6,27,13,36,11,30,8,23,10,5,24,16,33,1,20,14,31,9,22,18,29,7,28,12,35,3,26,0,32,15,19,4,21,2,25,17]\n"
      "per=360/37\n"
      "def pt(a,r): return (250+r*math.cos(math.radians(a)), 250+r*math.sin(math.radians(a)))\n"
      "for n in range(38):\n"
      "  i=order.index(n) if n in order else 0\n"
      "  w=per*i-2; a=360-w\n"
      "  if a>=360: a-=360\n"
      "  m=1080+a; row=[w,m]\n"
      "  for t in [0.25,1.7,3.0,4.2]: row+=pt(360-m*min(t,3)/3, 206)\n"
      "  row+=pt(w,160)+pt(w-50,255)\n"
      "  print(' '.join(repr(v) for v in row))\n";
  std::filesystem::path py = std::filesystem::temp_directory_path() / "fama_wheel.py";
  {
    std::ofstream out(py);
    out << script;
  }
  FILE* p = popen(("python3 '" + py.string() + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[1024];
  size_t n = 0;
  while (fgets(line, sizeof line, p) && n < mine.size()) {
    std::vector<double> expected;
    char* at = line;
    char* end = nullptr;
    for (double v = std::strtod(at, &end); end != at; v = std::strtod(at, &end)) {
      expected.push_back(v);
      at = end;
    }
    ASSERT_EQ(expected.size(), mine[n].size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(mine[n][k], expected[k], 2e-3) << "number " << n << " value " << k;
    ++n;
  }
  pclose(p);
  EXPECT_EQ(n, mine.size());
  EXPECT_NEAR(mine[0][0], 270.4324, 1e-3);  // zero
}

}  // namespace
}  // namespace fama_test
