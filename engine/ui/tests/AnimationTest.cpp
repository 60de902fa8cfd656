// Controllers, transitions, movie clips, the frame-timer scheduler and the toolkit's tweens.

#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Gestures.h"
#include "engine/ui/List.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/tests/UiFixture.h"

namespace {

using ui::ChildBuilder;
using ui::ItemBuilder;
using ui::Kind;

class AnimationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Tweens::Reset();
  }
  void TearDown() override {
    UiTest::TearDown();
    engine::Tweens::Reset();
  }
  // Frames of an eighth of a second.
  static void Run(int frames) { engine::test::RunFrames(frames, 0.125); }

  ui::Ptr<ui::Component> MakePanel() {
    ui::TransitionDesign t0;
    t0.name = "t0";
    t0.labels = {{"end", 1.0f}, {"start", 0}, {"mid", 0.5f}};
    t0.items = {{"box", "alpha", 0, 1.0f, {0}, {1}, "Linear"}, {"box", "xy", 0.5f, 0.5f, {0, 0}, {100, 50}, "Linear"}};
    ui::Package::Add(ui::PackageBuilder("an01", "Anim")
                         .Item(ItemBuilder("clip", "Clip", Kind::MovieClip).Size(64, 64).Frames(10, 0.125f))
                         .Item(ItemBuilder("p", "Panel")
                                   .Size(400, 400)
                                   .Controller("c1", {"off", "on", "gone"})
                                   .Transition(t0)
                                   .Child(ChildBuilder(Kind::Image, "box").Size(20, 20))
                                   .Child(ChildBuilder(Kind::MovieClip, "fx").Url("Clip")))
                         .Build());
    auto p = ui::Package::CreateObject("Anim", "Panel")->SharedAs<ui::Component>();
    root->AddChild(p);
    return p;
  }
};

TEST_F(AnimationTest, ControllersChangeWithAndWithoutNotice) {
  auto panel = MakePanel();
  ui::Controller* c = panel->GetController("c1");
  std::vector<std::string> changes;
  c->onChanged().Add([&](ui::Controller& ctl) { changes.push_back(ctl.selectedPage()); });
  c->SetSelectedIndex(1);
  c->SetSelectedIndex(1);  // no change, no notice
  c->SetSelectedPage("gone");
  c->SetSelectedIndexSilently(0);
  c->SetSelectedIndex(7);  // not a page: ignored
  EXPECT_EQ(changes, (std::vector<std::string>{"on", "gone"}));
  EXPECT_EQ(c->selectedIndex(), 0);
  EXPECT_EQ(c->previousIndex(), 2);
  EXPECT_EQ(c->pageCount(), 3);
  EXPECT_TRUE(log.Contains("has no page 7"));
}

TEST_F(AnimationTest, TransitionHooksCompletionReverseAndTimeScaleZero) {
  auto panel = MakePanel();
  auto box = panel->GetChild("box");
  ui::Transition* t = panel->GetTransition("t0");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> seen;
  for (const char* label : {"start", "mid", "end"}) t->SetHook(label, [&seen, label] { seen.push_back(label); });
  int completes = 0;

  engine::Time::SetTimeScale(0);  // the game stands still; transitions do not
  t->Play([&] { ++completes; });
  EXPECT_TRUE(t->playing());
  EXPECT_FLOAT_EQ(box->alpha(), 0);
  Run(4);
  EXPECT_FLOAT_EQ(box->alpha(), 0.5f);
  EXPECT_EQ(box->xy(), glm::vec2(0, 0));
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "mid"}));
  Run(2);
  EXPECT_EQ(box->xy(), glm::vec2(50, 25));
  Run(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "mid", "end"}));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->playing());
  EXPECT_EQ(box->xy(), glm::vec2(100, 50));
  EXPECT_FLOAT_EQ(box->alpha(), 1);
  Run(4);
  EXPECT_EQ(completes, 1);

  // Backwards: the hooks come in reverse order and it ends at time 0.
  seen.clear();
  t->PlayReverse([&] { ++completes; });
  Run(9);
  EXPECT_EQ(seen, (std::vector<std::string>{"end", "mid", "start"}));
  EXPECT_EQ(completes, 2);
  EXPECT_FLOAT_EQ(t->time(), 0);
  EXPECT_EQ(box->xy(), glm::vec2(0, 0));
  EXPECT_FLOAT_EQ(box->alpha(), 0);

  // Twice over a sub-range at double speed.
  seen.clear();
  t->SetTimeScale(2);
  t->Play([&] { ++completes; }, 2, 0, 0.5f, 1.0f);
  Run(2);  // the second run starts on "mid" again
  EXPECT_EQ(seen, (std::vector<std::string>{"mid", "end", "mid"}));
  Run(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"mid", "end", "mid", "end"}));
  EXPECT_EQ(completes, 3);

  // Endless until stopped; a stop without the callback completes nothing.
  t->SetTimeScale(1);
  t->Play([&] { ++completes; }, -1);
  Run(40);
  EXPECT_TRUE(t->playing());
  t->Stop(true, false);
  EXPECT_FLOAT_EQ(box->alpha(), 1);
  EXPECT_EQ(completes, 3);
  t->Play([&] { ++completes; });
  t->Stop(false, true);
  EXPECT_EQ(completes, 4);
}

TEST_F(AnimationTest, MovieClipPlaysARangeAndReportsItsEnd) {
  auto panel = MakePanel();
  auto* fx = panel->GetChild("fx")->As<ui::MovieClip>();
  EXPECT_EQ(fx->frameCount(), 10);
  EXPECT_EQ(fx->size(), glm::vec2(64, 64));
  Run(3);
  EXPECT_EQ(fx->frame(), 3);  // plays by default, for ever

  std::vector<std::string> ends;
  fx->onPlayEnd().Set([&] { ends.push_back("first"); });
  fx->onPlayEnd().Set([&] { ends.push_back("second"); });  // set replaces
  fx->SetPlaySettings(2, 4, 2, 7);
  EXPECT_EQ(fx->frame(), 2);
  Run(5);  // 2 3 4 | 2 3 4 -> ends on frame 7
  EXPECT_EQ(fx->frame(), 4);
  EXPECT_TRUE(ends.empty());
  Run(1);
  EXPECT_EQ(fx->frame(), 7);
  EXPECT_EQ(ends, std::vector<std::string>{"second"});
  Run(4);
  EXPECT_EQ(fx->frame(), 7);

  fx->Stop();
  EXPECT_EQ(fx->frame(), 0);
  EXPECT_FALSE(fx->playing());
  Run(2);
  EXPECT_EQ(fx->frame(), 0);
}

// A clip's interval from a package is at least a millisecond, and whatever interval and time
// a clip is given, one advance steps a bounded number of frames (the old loop never ended
// when the interval was too small to take from the time).
TEST_F(AnimationTest, AClipStepsABoundedNumberOfFramesPerAdvance) {
  for (const char* interval : {"1e-10", "0", "-1", "0.0009"}) {
    const std::string json = std::string(R"({"id":"c","name":"C","items":[{"id":"m","name":"M","kind":"movieclip",)") +
                             R"("frames":2,"interval":)" + interval + "}]}";
    try {
      ui::Package::AddFromJson(json);
      ADD_FAILURE() << "accepted the interval " << interval;
    } catch (const ui::PackageError& e) {
      EXPECT_NE(std::string(e.what()).find("frame interval"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"M\""), std::string::npos) << e.what();
    }
  }
  ui::Package::AddFromJson(R"({"id":"c","name":"C","items":[{"id":"m","name":"M","kind":"movieclip","frames":7,"interval":0.001}]})");

  constexpr int kMax = ui::MovieClip::kMaxFramesPerAdvance;
  struct Case {
    float interval, dt;
    int frame;  // after one advance from frame 0
  } cases[] = {
      {1e-10f, 0.125f, kMax % 7},   // an interval that the time left would never lose
      {0.001f, 3600.0f, kMax % 7},  // an hour's stall
      {0.125f, 0.25f, 2},           // real ones step as they did
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    auto clip = ui::Package::CreateObject("C", "M")->SharedAs<ui::MovieClip>();
    clip->SetInterval(c.interval);
    clip->Advance(c.dt);
    EXPECT_EQ(clip->frame(), c.frame);
  }
}

TEST_F(AnimationTest, TimersRunOnRealTimeAndReplaceByKey) {
  ui::Timers& timers = ui::Timers::Instance();
  int owner = 0;
  std::vector<std::string> fired;
  timers.Add({&owner, "tick"}, 0.25f, 3, [&](const std::any& p) { fired.push_back(std::any_cast<std::string>(p)); },
             std::string("tick"));
  engine::Time::SetTimeScale(0);
  Run(1);  // added this frame: counting starts now
  EXPECT_TRUE(fired.empty());
  Run(2);
  EXPECT_EQ(fired, std::vector<std::string>{"tick"});
  Run(1);
  // Adding again under the key replaces the timer and starts it anew.
  timers.Add({&owner, "tick"}, 0.25f, 1, [&] { fired.push_back("again"); });
  Run(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick"}));
  Run(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick", "again"}));
  EXPECT_FALSE(timers.Exists({&owner, "tick"}));

  int later = 0, every = 0;
  timers.CallLater({&owner, "later"}, [&] { ++later; });
  timers.AddUpdate({&owner, "every"}, [&] { ++every; });
  Run(3);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(every, 3);
  timers.Remove({&owner, "every"});
  Run(1);
  EXPECT_EQ(every, 3);

  // A game's own scheduler is driven as well.
  ui::Timers own;
  int mine = 0;
  own.Add({&owner, "mine"}, 0, 0, [&] { ++mine; });
  Run(2);
  EXPECT_EQ(mine, 2);
  own.RemoveAll();
  Run(1);
  EXPECT_EQ(mine, 2);
}

TEST_F(AnimationTest, ObjectTweensAreBoundToTheirObject) {
  auto tip = Box("tip", 0, 600, 100, 40);
  root->AddChild(tip);
  int ended = 0;
  ui::UiTweens::Fade(tip.get(), 0, 0.5f)->SetEase(engine::Ease::Linear)->SetDelay(0.25f);
  ui::UiTweens::Move(tip.get(), {0, 400}, 0.5f)->SetEase(engine::Ease::Linear)->SetDelay(0.25f)->OnComplete([&] {
    ++ended;
  });
  Run(4);
  EXPECT_FLOAT_EQ(tip->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(tip->y(), 500);
  EXPECT_TRUE(ui::UiTweens::IsTweening(tip.get()));
  EXPECT_EQ(ui::UiTweens::Kill(tip.get()), 2);  // stopped, not completed
  Run(4);
  EXPECT_FLOAT_EQ(tip->y(), 500);
  EXPECT_EQ(ended, 0);

  std::vector<float> values;
  ui::UiTweens::To(0, 90, 0.5f, [&](float v) { values.push_back(v); }, engine::Ease::Linear);
  Run(4);
  EXPECT_EQ(values, (std::vector<float>{22.5f, 45, 67.5f, 90}));

  // A tween of a disposed object changes nothing and ends quietly.
  ui::UiTweens::Scale(tip.get(), {2, 2}, 0.25f);
  tip->Dispose();
  Run(4);
  EXPECT_FLOAT_EQ(tip->scaleX(), 1);
}

// A clip kept by a static object made before the first clip of the process is destroyed at
// exit after the registry of clips; the exit stays clean.
TEST(MovieClipExitTest, AClipThatOutlivesTheRegistryAtExitLeavesItAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no clip made before
  EXPECT_EXIT(
      {
        static std::shared_ptr<ui::MovieClip> kept;
        kept = std::make_shared<ui::MovieClip>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The same for a transition that was playing.
[[noreturn]] void ExitWithAPlayingTransitionKept() {
  static std::shared_ptr<ui::Component> kept;
  kept = std::make_shared<ui::Component>();
  ui::TransitionDesign design;
  design.name = "t0";
  design.items = {{"", "alpha", 0, 1.0f, {0}, {1}, "Linear"}};
  kept->AddTransition(design);
  kept->GetTransition("t0")->Play();
  std::exit(0);
}
TEST(TransitionExitTest, ATransitionThatOutlivesThePlayingListAtExitLeavesItAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithAPlayingTransitionKept(), ::testing::ExitedWithCode(0), "");
}

// The same for a long press still pending, which leaves the timers when it goes: the timers
// are first used by the press, after the static that keeps it was made.
[[noreturn]] void ExitWithAPendingLongPressKept() {
  static std::unique_ptr<ui::LongPressGesture> kept;
  static ui::NodePtr host;
  host = std::make_shared<ui::Component>();
  kept = std::make_unique<ui::LongPressGesture>(host);
  ui::EventContext touch;
  touch.type = ui::EventType::TouchBegin;
  host->onTouchBegin().Invoke(touch);
  if (!kept->pending()) std::exit(2);
  std::exit(0);
}
TEST(TimersExitTest, ALongPressThatOutlivesTheTimersAtExitLeavesThemAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithAPendingLongPressKept(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// A view that a static object of a game keeps (made before the toolkit's first clip and first
// played transition) is destroyed after the toolkit's own lists at the end of the process.
TEST_F(AnimationTest, AViewThatOutlivesTheToolkitsListsAtTheEndOfTheProcessGoesCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static ui::Ptr<ui::Component> kept;
        kept = MakePanel();
        kept->GetTransition("t0")->Play({});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
