// One reel and the win counter at 30 frames per second, one timer tick a frame: the speeds,
// the full-speed ticks before a stop, the approach against Python's elastic-out distances,
// where each result ends, stops and starts while turning, the 10 s self-stop, the pictures,
// the flash chain and the counter's values.
#include "betting_b/phoenix/view/SlotScroller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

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

// The checked-in values of data/make_slot_motion.py: kind -> tick -> value.
std::map<std::string, std::map<int, double>> Motion() {
  std::ifstream in(std::string(TREVIK_PHOENIX_TEST_DATA) + "/slot_motion.txt");
  std::map<std::string, std::map<int, double>> out;
  std::string kind;
  int tick = 0;
  double value = 0;
  while (in >> kind >> tick >> value) out[kind][tick] = value;
  return out;
}

constexpr SwfProfile kP{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                        .logsPreloadKeys = false, .tweenMovesY = true};

template <class G>
class SlotFixture : public test::FambUiTest {
 protected:
  void SetUp() override {
    FambUiTest::SetUp();
    ui::Package::Remove("Phoenix");
    ui::Package::Add(BuildPhoenixPackage());
    engine::Settings::application().targetFrameRate = 30;
    engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
    const Value data = Value::parse(R"({"mc":{"mc_laohujinew001_tubiaoguang":{"frames":[[],[],[]],"labels":[]}}})");
    sheet = Swf::Create(data, Value::object(), std::make_shared<SwfAssetManager>(), ticks, 24, true);
    caches.loadSheet = [this](const std::string& name, int) { return name == "laohujinew004fh" ? sheet : nullptr; };
    BindPhoenixClasses(ContextOf<G>(), caches);
    reel = CreateInstance<SlotScroller>("SlotScroller");
    ASSERT_TRUE(reel);
    root()->AddChild(reel);
    std::vector<ISlotUnitConfig> strip;
    for (int i = 0; i < 60; ++i) strip.push_back(ISlotUnitConfig::Of("unit00" + std::to_string(1 + i % 8)));
    reel->onAdded(strip, 125, 375, 3);
  }
  void TearDown() override {
    reel.reset();
    engine::World::DestroyAll();
    engine::Settings::application().targetFrameRate = -1;
    FambUiTest::TearDown();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine::PlayerLoop::RunFrame(1.0 / 30);
      ticks.tick(1.0 / 30);
    }
  }
  // Ticks until the reel rests (at most `limit`); the ticks taken.
  int TickToRest(int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (reel->scrollStatus() == -1) return i;
    }
    return -1;
  }
  // The strip unit whose cell is at `y` in the window, in either copy; -1 for none.
  int UnitAt(float y) const {
    for (const auto& copy : {reel->l1(), reel->l2()})
      for (int i = 0; i < copy->numChildren(); ++i)
        if (copy->y() + copy->GetChildAt(i)->y() == y) return i;
    return -1;
  }

  SwfTicks ticks{kP};
  std::shared_ptr<Swf> sheet;
  SwfPlayerCaches caches;
  ui::Ptr<SlotScroller> reel;
};

struct ReelTest : SlotFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(ReelTest, SpeedsFullSpeedTicksAndTheElasticApproach) {
  EXPECT_EQ(reel->l1()->numChildren() + reel->l2()->numChildren(), 120);
  EXPECT_EQ(reel->l2()->y(), -7500);
  EXPECT_EQ(reel->unitGap(), 8);  // (125 - 110) / 2, to the nearest
  EXPECT_EQ(reel->unitHeight(), 125 + 16);
  int rests = 0;
  reel->start([&] { ++rests; });
  std::vector<float> speeds;
  for (int i = 0; i < 6; ++i) {
    Tick();
    speeds.push_back(reel->speed());
    if (i == 0) {  // the first move
      EXPECT_EQ(reel->l1()->y(), 2);
    }
    if (i == 0) {
      EXPECT_FALSE(reel->modaled());
    }
    if (i == 1) {  // above 15
      EXPECT_TRUE(reel->modaled());
    }
  }
  EXPECT_EQ(speeds, (std::vector<float>{10, 18, 26, 34, 42, 50}));
  EXPECT_EQ(reel->scrollStatus(), 2);
  reel->setResult(10);  // known early: the 24 full-speed ticks still run
  Tick(23);
  EXPECT_EQ(reel->scrollStatus(), 2);
  Tick();
  EXPECT_EQ(reel->scrollStatus(), 3);
  Tick();  // lays the approach out
  const auto motion = Motion();
  ASSERT_EQ(motion.at("approach").size(), 40u);
  for (int k = 1; k <= 40; ++k) {
    Tick();
    if (k < 40) {
      EXPECT_NEAR(reel->finalStepLastLength(), motion.at("approach").at(k), 1e-6) << k;
    }
    if (k < 20 && k > 1) {
      EXPECT_EQ(reel->speed(), 37.5f);
    }
    if (k == 10) {
      EXPECT_TRUE(reel->modaled());
    }
    if (k == 11) {  // the last 30 ticks are sharp
      EXPECT_FALSE(reel->modaled());
    }
  }
  EXPECT_EQ(reel->scrollStatus(), -1);
  EXPECT_FALSE(reel->running());
  EXPECT_EQ(rests, 1);
  EXPECT_EQ(UnitAt(0), 9);
  EXPECT_EQ(reel->getVisibleUnits(), (std::vector<std::string>{"unit002", "unit003", "unit004"}));
  Tick(30);
  EXPECT_EQ(rests, 1);  // the timer is gone
  EXPECT_EQ(UnitAt(0), 9);
}

TEST_F(ReelTest, WhereEachResultEnds) {
  struct End {
    int position, top, middle, bottom;
  };
  for (const End& e : std::vector<End>{{1, 0, 1, 2}, {60, 59, 0, 1}, {0, 59, 0, 1}, {30, 29, 30, 31}}) {
    SCOPED_TRACE(e.position);
    reel->start(nullptr);
    Tick(40);  // past its full-speed ticks
    reel->setResult(e.position);
    ASSERT_GT(TickToRest(), 0);
    EXPECT_EQ(UnitAt(0), e.top);
    EXPECT_EQ(UnitAt(125), e.middle);
    EXPECT_EQ(UnitAt(250), e.bottom);
  }
}

TEST_F(ReelTest, StopsAndStartsWhileTurningAndTheTenSecondSelfStop) {
  reel->stop(3);  // at rest: nothing
  EXPECT_EQ(reel->scrollStatus(), -1);
  EXPECT_EQ(reel->endIndex(), -1);
  reel->start(nullptr);
  Tick(10);
  reel->setResult(21);
  reel->onSlot();  // ignored while turning
  EXPECT_EQ(reel->endIndex(), 20);
  reel->stop(5);
  EXPECT_TRUE(log.Contains("[SlotScroller]停到当前结果20"));
  EXPECT_EQ(reel->scrollStatus(), 3);
  ASSERT_GT(TickToRest(), 0);
  EXPECT_EQ(UnitAt(0), 20);

  reel->start(nullptr);
  EXPECT_EQ(reel->endIndex(), -1);
  const int turned = TickToRest(600);
  EXPECT_GE(turned, 300);  // 10 s of 30 ticks
  EXPECT_LE(turned, 300 + 42);
  EXPECT_EQ(UnitAt(0), 0);
}

TEST_F(ReelTest, TheFlashChainAndTheCellRectangle) {
  reel->start(nullptr);
  Tick(40);
  reel->setResult(5);
  ASSERT_GT(TickToRest(), 0);
  int done = 0;
  reel->splash(1, [&] { ++done; });
  auto cell = reel->fixL1() ? reel->l1()->GetChildAt(5) : reel->l2()->GetChildAt(5);
  auto content = Field<ui::Component>(cell.get(), "content");
  auto splash = Path<ui::Component>(cell.get(), {"content", "splashGraph"});
  ASSERT_TRUE(content && splash);
  EXPECT_EQ(splash->numChildren(), 1);  // the movie plays in it
  const std::vector<std::pair<double, float>> marks = {{0.06, 1.4f}, {0.15, 1.4f}, {0.36, 1}, {0.56, 1.1f},
                                                       {0.72, 1}, {0.92, 1.1f}, {1.04, 1}};
  double t = 0;
  for (const auto& [at, scale] : marks) {
    while (t < at - 1e-9) {
      engine::PlayerLoop::RunFrame(0.005);
      t += 0.005;
    }
    EXPECT_NEAR(content->scaleX(), scale, 0.01) << at;  // each step ends in the frame after its time
    EXPECT_EQ(done, 0) << at;
  }

  for (int i = 0; i < 10; ++i) engine::PlayerLoop::RunFrame(0.005);
  EXPECT_EQ(done, 1);  // 1.05 s in all, give or take a frame per step
  EXPECT_EQ(content->scaleX(), 1);

  auto rect = reel->getSlotGlobalRect(0);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->width, 125);
  EXPECT_EQ(rect->height, 141);
}

struct CounterTest : SlotFixture<test::Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(CounterTest, CountsHoldsAndStops) {
  auto counter = CreateInstance<SlotNumberScroller>("SlotNumberScroller");
  ASSERT_TRUE(counter);
  counter->onAdded(0.6f, 1);
  int stops = 0;
  counter->onStop([&] { ++stops; });
  counter->target(1000);
  const auto motion = Motion();
  for (int k = 1; k <= 18; ++k) {
    Tick();
    const auto shown = static_cast<std::int64_t>(motion.at("counter").at(k));
    EXPECT_EQ(counter->textField()->text(), std::to_string(shown)) << k;
    EXPECT_EQ(counter->textField()->visible(), shown != 0) << k;
  }
  Tick();
  EXPECT_EQ(counter->textField()->text(), "1000");
  Tick(29);
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(counter->ticking());
  Tick();  // the 49th
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(counter->ticking());
  EXPECT_EQ(counter->textField()->text(), "1000");
  Tick(10);
  EXPECT_EQ(stops, 1);

  counter->target(0);
  for (int k = 0; k < 60; ++k) {
    Tick();
    EXPECT_FALSE(counter->textField()->visible()) << k;
  }
}

}  // namespace
}  // namespace betting_b::phoenix
