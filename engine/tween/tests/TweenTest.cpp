// Tweens: values over frames, ease curves, sequences, kill, loops and scaled time.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace {

using engine::Ease;
using engine::Tweens;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Tweens::Reset();
  }
  void TearDown() override { Tweens::Reset(); }
  // Frames of an eighth of a second: exact in binary, so ends land on frames.
  static void Run(int frames) { engine::test::RunFrames(frames, 0.125); }
};

TEST_F(TweenTest, AFloatTweenTakesItsStartAfterTheDelayAndCompletesOnce) {
  float v = 0;
  int updates = 0, completes = 0;
  auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 0.5f);
  t->SetEase(Ease::Linear)->SetDelay(0.25f)->OnUpdate([&] { ++updates; })->OnComplete([&] { ++completes; });
  Run(1);
  v = 2;  // changed during the delay: the tween starts from here
  Run(1);  // 0.25 s: the tween begins, at its start
  EXPECT_FLOAT_EQ(v, 2);
  Run(2);  // half way
  EXPECT_FLOAT_EQ(v, 6);
  EXPECT_EQ(completes, 0);
  Run(2);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->isActive());
  Run(4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 5);

  // The default ease is out-quad.
  float d = 0;
  Tweens::To([&] { return d; }, [&](float x) { d = x; }, 1.0f, 1.0f);
  Run(4);
  EXPECT_FLOAT_EQ(d, 0.75f);

  // Vectors and colours go the same way.
  glm::vec4 colour{0, 0, 0, 1};
  Tweens::To<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4{1, 0.5f, 0, 1}, 0.25f)
      ->SetEase(Ease::Linear);
  Run(1);
  EXPECT_FLOAT_EQ(colour.x, 0.5f);
  EXPECT_FLOAT_EQ(colour.y, 0.25f);
}

TEST_F(TweenTest, EaseCurves) {
  struct Case {
    Ease ease;
    float atHalf;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},
      {Ease::InQuad, 0.25f},
      {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f},
      {Ease::OutCubic, 0.875f},
      {Ease::InQuart, 0.0625f},
      {Ease::OutQuart, 0.9375f},
      {Ease::InSine, 1 - std::cos(3.14159265f / 4)},
      {Ease::OutSine, std::sin(3.14159265f / 4)},
      {Ease::InCirc, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, std::sqrt(0.75f)},
      {Ease::InBack, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {Ease::OutElastic, 1.015625f},
      {Ease::OutBounce, 0.765625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.atHalf, 1e-5) << static_cast<int>(c.ease);
  }
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(engine::EaseValue(static_cast<Ease>(e), 0), 0, 1e-6) << e;
    EXPECT_NEAR(engine::EaseValue(static_cast<Ease>(e), 1), 1, 1e-6) << e;
  }
}

TEST_F(TweenTest, ASequenceWithAnInsertAndAnIntervalEndsOnTime) {
  float scale = 1, alpha = 0;
  std::vector<std::string> done;
  auto s = Tweens::NewSequence();
  s->Append(Tweens::To([&] { return scale; }, [&](float x) { scale = x; }, 2.0f, 0.25f)->SetEase(Ease::Linear))
      ->Append(Tweens::To([&] { return scale; }, [&](float x) { scale = x; }, 1.0f, 0.25f)->SetEase(Ease::Linear))
      ->Insert(0, Tweens::To([&] { return alpha; }, [&](float x) { alpha = x; }, 1.0f, 0.125f)->OnComplete([&] {
        done.push_back("alpha");
      }))
      ->AppendInterval(0.25f)
      ->AppendCallback([&] { done.push_back("callback"); });
  s->OnComplete([&] { done.push_back("sequence"); });
  EXPECT_FLOAT_EQ(s->duration(), 0.75f);
  EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the parts are driven by the sequence

  Run(1);
  EXPECT_FLOAT_EQ(alpha, 1);
  EXPECT_FLOAT_EQ(scale, 1.5f);
  Run(2);
  EXPECT_FLOAT_EQ(scale, 1.5f);  // the second part takes its start when it begins: 2
  Run(2);
  EXPECT_FLOAT_EQ(scale, 1);
  EXPECT_EQ(done, std::vector<std::string>{"alpha"});
  EXPECT_TRUE(s->isActive());  // in the interval
  Run(1);
  EXPECT_EQ(done, (std::vector<std::string>{"alpha", "callback", "sequence"}));
  Run(3);
  EXPECT_EQ(done.size(), 3u);

  // A sequence-level ease bends the whole timeline.
  float v = 0;
  auto eased = Tweens::NewSequence();
  eased->Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)->SetEase(Ease::Linear));
  eased->SetEase(Ease::InQuad);
  Run(4);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  int target = 0;
  float a = 0, b = 0;
  int completes = 0;
  auto ta = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f);
  ta->SetTarget(&target)->OnComplete([&] { ++completes; });
  auto tb = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f);
  tb->SetTarget(&target)->OnComplete([&] { ++completes; });
  Run(1);
  ta->Kill();
  float stopped = a;
  Run(2);
  EXPECT_FLOAT_EQ(a, stopped);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(Tweens::IsTweening(&target));
  EXPECT_EQ(Tweens::Kill(&target, true), 1);  // only b was still running
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(Tweens::IsTweening(&target));

  // A sequence killed without completion runs no completion of its own or of its parts.
  float c = 0;
  auto s = Tweens::NewSequence();
  s->Append(Tweens::To([&] { return c; }, [&](float x) { c = x; }, 1.0f, 0.25f)->OnComplete([&] { ++completes; }));
  s->OnComplete([&] { ++completes; });
  s->Kill();
  Run(4);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(c, 0);
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledGoOn) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1.0f)
      ->SetEase(Ease::Linear)
      ->SetUnscaled(true);
  Run(2);
  engine::Time::SetTimeScale(0);
  Run(2);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  engine::Time::SetTimeScale(1);
  Run(2);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
}

// In each new loop of a sequence the later parts wait for their turn: they do not jump to
// their start while an earlier part runs.
TEST_F(TweenTest, ALoopedSequenceRunsItsPartsInTurnInEveryLoop) {
  float y = 1;
  auto s = Tweens::NewSequence();
  s->Append(Tweens::To([&] { return y; }, [&](float v) { y = v; }, 2.0f, 0.5f)->From(1.0f)->SetEase(Ease::Linear))
      ->Append(Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f)->From(2.0f)->SetEase(Ease::Linear))
      ->SetLoops(-1);
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    Run(1);
    seen.push_back(y);
  }
  EXPECT_EQ(seen, (std::vector<float>{1.25f, 1.5f, 1.75f, 2, 1.75f, 1.5f, 1.25f, 1, 1.25f, 1.5f, 1.75f, 2}));
}

TEST_F(TweenTest, LoopsRestartOrSwing) {
  float v = 0;
  int completes = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
      ->SetEase(Ease::Linear)
      ->SetLoops(2, engine::LoopType::Yoyo)
      ->OnComplete([&] { ++completes; });
  Run(2);
  EXPECT_FLOAT_EQ(v, 0.5f);
  Run(3);
  EXPECT_FLOAT_EQ(v, 0.75f);  // on the way back
  Run(3);
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_EQ(completes, 1);

  float w = 0;
  auto endless = Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f);
  endless->SetEase(Ease::Linear)->SetLoops(-1);
  Run(10);  // 1.25 s: half way through the third run
  EXPECT_FLOAT_EQ(w, 0.5f);
  EXPECT_TRUE(endless->isActive());
  endless->Complete();
  EXPECT_FLOAT_EQ(w, 1);
  EXPECT_FALSE(endless->isActive());
}

}  // namespace

// Tweens step after every AfterUpdate hook: a tween started there moves in the same frame,
// whether the hook was connected before the tweens' driver or after it.
TEST_F(TweenTest, ATweenStartedAfterTheUpdateMovesInTheSameFrameWhicheverHookCameFirst) {
  Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.125f);  // the driver is connected by now
  Run(1);
  float v = 0;
  bool start = false;
  auto hook = engine::PlayerLoop::stage(engine::PlayerLoop::Stage::AfterUpdate).Connect([&] {
    if (!start) return;
    start = false;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 8.0f, 0.5f)->SetEase(Ease::Linear);
  });
  start = true;
  Run(1);  // started and stepped by one frame of 0.125 s
  EXPECT_FLOAT_EQ(v, 2);
  Run(1);
  EXPECT_FLOAT_EQ(v, 4);
}
