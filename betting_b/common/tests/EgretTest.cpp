// Tween chains on the game timer and the toolkit's tweens, driven by engine frames.
#include "betting_b/common/Egret.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

namespace betting_b {
namespace {

namespace ui = engine::ui;
using engine::test::RunFrames;

// A tag type of its own gives this profile its own Timer state and component, apart from the slot
// profile below.
struct TweenGame {
  static constexpr GameProfile profile{"test.tween", TimerFailures::Contained, false, false};
};
// Differs from TweenGame in tweenMovesY, which lets a move change "y" as well.
struct SlotTweenGame {
  static constexpr GameProfile profile{"test.slot", TimerFailures::Contained, false, false, 0, ServerKind::PomeloGate,
                                       "", "", false, false, "Greedy", false, false, false, true, "", true, false,
                                       {}, {.tweenMovesY = true}};
};

class EgretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Timer<TweenGame>::state().cur_time = 0;  // the engine clock starts again in every test
    Timer<SlotTweenGame>::state().cur_time = 0;
    // Both timers sit on one object, so a single RunFrames call drives the chains of both
    // profiles.
    auto* go = engine::GameObject::Create("timer");
    go->AddComponent<Timer<TweenGame>>();
    go->AddComponent<Timer<SlotTweenGame>>();
    horse = std::make_shared<ui::Image>();
    // The nonzero y lets a test notice a move that writes y by mistake.
    horse->SetPosition(0, 5, 0);
  }
  void TearDown() override { engine::World::DestroyAll(); }
  std::shared_ptr<ui::Image> horse;
};

TEST_F(EgretTest, AChainStartsAtTheTimersNextPassMovesXThenCalls) {
  int called = 0;
  // The move covers 600 units in 600 ms, and a frame of 0.1 s is 100 ms. After the starting frame,
  // three more leave the horse on its way, and a further five go past the end, so the call has run
  // by then.
  TweenOf<TweenGame>::get(horse)->to(Value{{"x", 600}}, 600)->call([&] { ++called; });
  EXPECT_EQ(horse->x(), 0);  // nothing before the timer's pass
  RunFrames(1, 0.1);         // the pass starts the move
  RunFrames(3, 0.1);
  EXPECT_GT(horse->x(), 0);
  EXPECT_LT(horse->x(), 600);
  EXPECT_EQ(horse->y(), 5);
  EXPECT_EQ(called, 0);
  RunFrames(5, 0.1);
  EXPECT_FLOAT_EQ(horse->x(), 600);
  EXPECT_EQ(called, 1);
  // Further frames must not run the finished step again.
  RunFrames(5, 0.1);
  EXPECT_EQ(called, 1);
}

TEST_F(EgretTest, ADisposedObjectRunsNoStepAndAMoveWithoutXEndsTheChain) {
  int called = 0;
  TweenOf<TweenGame>::get(horse)->call([&] { ++called; });
  // The chain is still waiting for the timer's pass here, so disposing now comes before its first
  // step.
  horse->Dispose();
  RunFrames(3, 0.1);
  EXPECT_EQ(called, 0);

  auto other = std::make_shared<ui::Image>();
  TweenOf<TweenGame>::get(other)->to(Value{{"y", 100}}, 100)->call([&] { ++called; });
  RunFrames(5, 0.1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(other->y(), 0);  // H does not move "y"

  // P moves "y" too; with "y" alone the chain still goes no further.
  auto slot = std::make_shared<ui::Image>();
  TweenOf<SlotTweenGame>::get(slot)->to(Value{{"y", 100}}, 100)->call([&] { ++called; });
  RunFrames(5, 0.1);
  // The move itself completes, since 100 ms fit well within five frames, yet the call queued
  // behind it stays out.
  EXPECT_FLOAT_EQ(slot->y(), 100);
  EXPECT_EQ(called, 0);
}

TEST_F(EgretTest, CallsAndWaitsRunToTheirEndWithoutATween) {
  std::vector<std::string> steps;
  // The first frame runs "a" and starts the wait. Two more frames make 200 ms, short of 250, and
  // the next two bring it to 400 ms, so "b" has run.
  TweenOf<TweenGame>::get(horse)
      ->call([&] { steps.push_back("a"); })
      ->wait(250)
      ->call([&] { steps.push_back("b"); });
  RunFrames(1, 0.1);
  EXPECT_EQ(steps, std::vector<std::string>{"a"});
  RunFrames(2, 0.1);
  EXPECT_EQ(steps.size(), 1u);
  RunFrames(2, 0.1);
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
  // A chain without a move leaves no tween registered on its object.
  EXPECT_FALSE(ui::UiTweens::IsTweening(horse.get()));
  EXPECT_STREQ(EgretEvent::COMPLETE, "complete");
}

}  // namespace
}  // namespace betting_b
