// The roulette reveal: the wheel panel, the disc's turn, the ball's run and drop, the result
// and the history button.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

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

  // The drop: three straight legs of 0.2 s, 0.8 s and 1.0 s, from the run's end over
  // (w − 50°, 255) and (w − 30°, 114: randInt(65, 115) at its largest) into the pocket. The
  // frame that starts the drop already moves the ball by its 0.05 s.
  std::vector<glm::vec2> path;
  double dropStart = engine::Time::realtimeSinceStartup() - 0.05;
  while (landed == 0 && path.size() < 100) {
    path.push_back(ball().xy());
    engine::test::RunFrames(1, 0.05);
  }
  const double took = engine::Time::realtimeSinceStartup() - dropStart;
  EXPECT_NEAR(took, 2.0, 0.11);
  const struct {
    double at;
    glm::vec2 p;
  } legs[] = {{0, runEnd}, {0.2, At(w - 50, 255)}, {1.0, At(w - 30, 114)}, {2.0, At(w, 160)}};
  ASSERT_GE(path.size(), 39u);
  for (size_t k = 0; k < path.size(); ++k) {
    const double t = 0.05 * static_cast<double>(k + 1);
    size_t leg = 1;
    while (leg < 3 && t > legs[leg].at + 1e-9) ++leg;
    const double f = std::min(1.0, (t - legs[leg - 1].at) / (legs[leg].at - legs[leg - 1].at));
    const glm::vec2 expected = legs[leg - 1].p + static_cast<float>(f) * (legs[leg].p - legs[leg - 1].p);
    ExpectNear(path[k], expected, 2e-2f);
  }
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
  bet().Area(3)->SetHighLight(true);  // the hide lights the winners and clears the rest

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

// Where the start goes with the time left: 6 ms slides in and spins; 5 ms or less shows the
// result at once, replaying the drop from the pocket when more than 2 ms are left.
TEST_F(RouletteRevealTest, TheTimeLeftAtTheStartDecidesBetweenTheSpinTheDropAndTheResult) {
  const double w = 360.0 / 37 * 36 - 2;  // 17
  const struct {
    int64_t left;
    bool atOnce, landsAtOnce;
  } cases[] = {{6, false, false}, {5, true, false}, {3, true, false}, {2, true, true}, {-300, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    Phase(3, 5000);
    const int before = landed;
    Phase(2, c.left, Result(17, {2}));
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(panel().y(), c.atOnce ? 75 : -700);
    ExpectNear(ball().xy(), c.atOnce ? At(w, 160) : At(0, 160));
    EXPECT_EQ(landed - before, c.landsAtOnce ? 1 : 0);
    EXPECT_EQ(ball().textBox()->visible(), c.landsAtOnce);
    if (c.atOnce) {
      EXPECT_TRUE(RunFor([&] { return landed - before == 1; }, 2.2));
      EXPECT_FALSE(reveal().spinning());
    } else {
      EXPECT_TRUE(RunFor([&] { return reveal().spinning(); }, 1.1));
    }
  }
}

// After the landing the panel waits until a second before the phase end, then slides out in
// 1 s; with less than a second left it stays.
TEST_F(RouletteRevealTest, TheLandingWaitsUntilASecondBeforeThePhaseEndToSlideOut) {
  const struct {
    int64_t left;
    double leaves, hides;  // seconds after the landing; -1: never
  } cases[] = {{999, -1, -1}, {1000, 0, 1.0}, {4000, 3.0, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    data().phase = 2;
    wheel().reset();
    panel().SetXY(panel().x(), wheel()._wheelY);
    data().phaseNextTS = fa::UseServerTime::serverTime(*game) + c.left;
    const int before = hidden;
    wheelSounds.clear();
    const double landing = engine::Time::realtimeSinceStartup();
    game->events().Dispatch(fa::GameEvent::GAME_ANI_COMPLETE);
    EXPECT_EQ(wheelSounds, std::vector<std::string>{"stop"});
    double stays = 0, hides = -1;  // the last frame with the panel in place; the hide
    for (int frame = 0; frame < 60 && hides < 0; ++frame) {
      engine::test::RunFrames(1, 0.1);
      const double t = engine::Time::realtimeSinceStartup() - landing;
      if (panel().y() == wheel()._wheelY) stays = t;
      if (hidden > before) hides = t;
    }
    if (c.leaves < 0) {
      EXPECT_EQ(hides, -1);
      EXPECT_NEAR(stays, 6.0, 1e-3);
      EXPECT_TRUE(wheel().visible());
      continue;
    }
    // The frame-timer starts a one-shot a frame or two late.
    EXPECT_NEAR(stays, c.leaves, 0.21);
    EXPECT_NEAR(hides, c.hides, 0.21);
    EXPECT_NEAR(hides - stays, 1.0, 1e-3);
    EXPECT_FALSE(wheel().visible());
    EXPECT_EQ(panel().y(), -700);
  }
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

// The pocket table, the colours, the angles of every pocket and the ball's run, as python
// computes them from the wheel order and the single-zero colour rule (odd numbers red in 1-10
// and 19-28, even numbers red in 11-18 and 29-36).
TEST_F(RouletteRevealTest, ThePocketsTheAnglesAndTheRunAgreeWithPython) {
  const double times[] = {0.25, 1.7, 3.0, 4.2};
  std::vector<std::vector<double>> mine;
  for (int n = 0; n <= 37; ++n) {  // 37 is no pocket: its angle is the first pocket's
    const fa::WheelItem* pocket = data().Pocket(n);
    std::vector<double> row = {pocket ? static_cast<double>(pocket->index) : -1.0,
                               pocket ? static_cast<double>(pocket->color) : -1.0};
    data().phase = 2;
    data().phaseData[2].rewardNumber = n;
    ball().reset();
    row.push_back(ball().getWinDegree());
    row.push_back(ball()._moveDegree);
    for (double t : times) {
      ball()._preTime = 0;
      ball()._isPlaybezier = false;
      ball().Step(t);
      row.push_back(ball().x());
      row.push_back(ball().y());
    }
    const double w = ball().getWinDegree();
    for (glm::vec2 p : {ball().Point(w, 160), ball().Point(w - 50, 255), ball().Point(w - 30, 114)}) {
      row.push_back(p.x);
      row.push_back(p.y);
    }
    mine.push_back(row);
  }
  const char* script =
      "import math\n"
      "order=[34,6,27,13,36,11,30,8,23,10,5,24,16,33,1,20,14,31,9,22,18,29,7,28,12,35,3,26,0,32,15,19,4,21,2,25,17]\n"
      "def colour(n):\n"
      "  if n==0: return 2\n"
      "  red = n%2==1 if (1<=n<=10 or 19<=n<=28) else n%2==0\n"
      "  return 0 if red else 1\n"
      "per=360/37\n"
      "def pt(a,r): return (250+r*math.cos(math.radians(a)), 250+r*math.sin(math.radians(a)))\n"
      "for n in range(38):\n"
      "  row=[order.index(n), colour(n)] if n in order else [-1,-1]\n"
      "  i=order.index(n) if n in order else 0\n"
      "  w=per*i-2; a=360-w\n"
      "  if a>=360: a-=360\n"
      "  m=1080+a; row+=[w,m]\n"
      "  for t in [0.25,1.7,3.0,4.2]: row+=pt(360-m*min(t,3)/3, 206)\n"
      "  row+=pt(w,160)+pt(w-50,255)+pt(w-30,114)\n"
      "  print(' '.join(repr(v) for v in row))\n";
  std::filesystem::path py =
      std::filesystem::temp_directory_path() / ("fama_wheel_" + std::to_string(getpid()) + ".py");
  {
    std::ofstream out(py);
    out << script;
  }
  FILE* p = popen(("python3 '" + py.string() + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[2048];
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
  EXPECT_EQ(pclose(p), 0);
  std::filesystem::remove(py);
  EXPECT_EQ(n, mine.size());
  EXPECT_NEAR(mine[0][2], 270.4324, 1e-3);  // zero
}

}  // namespace
}  // namespace fama_test
