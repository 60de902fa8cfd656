// The movie handle over a small sheet: one player and one movie per take, the stop handler on
// every stop and at the end of a run, clearing the holder, the fits, and a missing sheet or
// movie.
#include "betting_b/phoenix/anim/SwfPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "betting_b/common/tests/PopupFixture.h"

namespace betting_b::phoenix {
namespace {

namespace ui = engine::ui;

// The fixture's ticks are built with this profile, so every sheet made in this file steps under
// these settings.
constexpr SwfProfile kP{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                        .logsPreloadKeys = false, .tweenMovesY = true};

class SwfPlayerTest : public test::FambUiTest {
 protected:
  // The base SetUp has to come first, since the holder is added to the root() it provides.
  void SetUp() override {
    FambUiTest::SetUp();
    // Four frames of nothing, and a looping one.
    const Value data = Value::parse(R"({"mc":{"mc_once":{"frames":[[],[],[],[]],"labels":[]},
                                            "mc_loop":{"frames":[[],[]],"labels":[],"loop":true}}})");
    sheet = Swf::Create(data, Value::object(), std::make_shared<SwfAssetManager>(), ticks, 24, true);
    // Counts each load, the failing ones too, so the tests can tell a cached sheet from a second
    // load. A name other than "sheet" gives null, which stands for a sheet that can't be loaded.
    caches.loadSheet = [this](const std::string& name, int fps) {
      ++loads;
      EXPECT_EQ(fps, 24);
      return name == "sheet" ? sheet : nullptr;
    };
    // Kept apart from the root's size below so that a fit reading the wrong one of the two shows
    // up in the expected scales.
    caches.actualSize = [] { return std::pair<float, float>(750, 1624); };
    caches.rootSize = [] { return std::pair<float, float>(ui::Root::Instance()->width(), ui::Root::Instance()->height()); };
    holder = std::make_shared<ui::Component>();
    root()->AddChild(holder);
  }
  // Advances the sheet by whole frames (24 a second).
  void Frames(int n) {
    // The tiny excess keeps rounding from leaving a step just short of the next frame.
    for (int i = 0; i < n; ++i) ticks.tick(1.0 / 24 + 1e-6);
  }

  // Declared before the sheet that is created with it, so it is destroyed after the sheet.
  SwfTicks ticks{kP};
  std::shared_ptr<Swf> sheet;
  SwfPlayerCaches caches;
  int loads = 0;
  ui::Ptr<ui::Component> holder;
};

TEST_F(SwfPlayerTest, EveryTakeIsANewPlayerWithItsOwnMovie) {
  auto a = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  auto b = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  ASSERT_TRUE(a->anim() && b->anim());
  EXPECT_NE(a, b);
  // The players share the loaded sheet but not a movie, so moving or scaling one leaves the other
  // alone.
  EXPECT_NE(a->anim(), b->anim());
  EXPECT_EQ(a->key(), "sheet|mc_once");
  EXPECT_EQ(loads, 1);  // the sheet is loaded once
  a->clear();
  EXPECT_NE(SwfPlayer::getSwf(caches, "sheet", "mc_once"), a);  // a cleared player is not taken again
  // Emptying both caches also forgets the sheet, so the next take calls loadSheet again and the
  // count goes from 1 to 2.
  SwfPlayer::ClearAll(caches);
  EXPECT_TRUE(caches._swfCache.empty() && caches._animationCache.empty());
  SwfPlayer::getSwf(caches, "sheet", "mc_once");
  EXPECT_EQ(loads, 2);
}

TEST_F(SwfPlayerTest, AOneShotRunEndsInTheStopHandlerOnceAndALoopNever) {
  int ends = 0;
  auto once = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  once->attach(holder, false).onStop(true, [&] { ++ends; }).play(false, 0);
  EXPECT_EQ(holder->numChildren(), 1);
  // The false given to attach reaches the holder itself: it stops taking touches, not just the
  // movie.
  EXPECT_FALSE(holder->touchable());
  // Two of the four frames: the run is still under way. The six further steps go well past the
  // end, so a handler that ran again after the last frame would push the count above 1.
  Frames(2);
  EXPECT_EQ(ends, 0);
  Frames(6);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(holder->numChildren(), 0);  // cleared at its last frame

  int loopEnds = 0;
  auto loop = SwfPlayer::getSwf(caches, "sheet", "mc_loop");
  loop->attach(holder, true).onStop(true, [&] { ++loopEnds; }).play(true, 0);
  // Twenty steps take the two-frame movie round about ten times, and no wrap counts as a stop.
  Frames(20);
  EXPECT_EQ(loopEnds, 0);
  EXPECT_EQ(holder->numChildren(), 1);
  // A stop by hand is what ends a loop: it runs the handler once and takes the movie off the
  // holder.
  loop->stop(0, true);
  EXPECT_EQ(loopEnds, 1);
  EXPECT_EQ(holder->numChildren(), 0);
}

TEST_F(SwfPlayerTest, EveryStopRunsTheHandlerAlsoFromInsideIt) {
  auto p = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  int calls = 0;
  p->attach(holder, true).onStop(false, [&] {
    // Only the first call stops again; without the count the handler would call itself without
    // end. The outer stop(2) makes call 1, the inner stop(0) makes call 2.
    if (++calls == 1) p->stop(0, false);
  });
  p->stop(2, false);
  EXPECT_EQ(calls, 2);
  // The inner stop's frame is the one that stays: the outer stop sets its frame 2 before it runs
  // the handler and does not set it again afterwards.
  EXPECT_EQ(p->anim()->getCurrentFrame(), 0);
  EXPECT_FALSE(p->anim()->isPlay());
  EXPECT_EQ(holder->numChildren(), 1);  // not cleared
}

TEST_F(SwfPlayerTest, ClearingEmptiesTheWholeHolder) {
  auto a = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  auto b = SwfPlayer::getSwf(caches, "sheet", "mc_loop");
  a->attach(holder, true).play(true, 0);
  b->attach(holder, true).play(true, 0);
  // A scale other than 1, so that the reset done by clear() can be seen below.
  a->anim()->SetScale(2, 3);
  ASSERT_EQ(holder->numChildren(), 2);
  a->clear();
  EXPECT_EQ(holder->numChildren(), 0);
  // Clearing a also detaches b's movie, so players that share a holder can't be cleared one by
  // one.
  EXPECT_EQ(b->anim()->parent(), nullptr);
  EXPECT_EQ(a->anim()->scaleX(), 1);
}

TEST_F(SwfPlayerTest, FitsToTheStageAndToSizes) {
  auto p = SwfPlayer::getSwf(caches, "sheet", "mc_once");
  p->fitScreen();
  // The fits divide by a design size of 640 by 960. Here the actual size goes over it: 750 / 640
  // is about 1.17 across and 1624 / 960 about 1.69 down, each axis on its own.
  EXPECT_FLOAT_EQ(p->anim()->scaleX(), 750.0f / 640);
  EXPECT_FLOAT_EQ(p->anim()->scaleY(), 1624.0f / 960);
  // With true and no sizes given, the root's size takes the place of the actual size over the same
  // 640 by 960.
  p->fitScale(true, 0, 0);
  EXPECT_FLOAT_EQ(p->anim()->scaleX(), root()->width() / 640.0f);
  EXPECT_FLOAT_EQ(p->anim()->scaleY(), root()->height() / 960.0f);
  p->anim()->SetSize(375, 406);
  p->fitScale(false, 0, 0);  // its own size over the root's
  EXPECT_FLOAT_EQ(p->anim()->scaleX(), 375.0f / root()->width());
  EXPECT_FLOAT_EQ(p->anim()->scaleY(), 406.0f / root()->height());
  // Given sizes replace the root's as the divisor: 375 / 750 is 0.5.
  p->fitScale(false, 750, 812);
  EXPECT_FLOAT_EQ(p->anim()->scaleX(), 0.5f);
}

TEST_F(SwfPlayerTest, AMissingSheetOrMovieGivesAPlayerThatDoesNothing) {
  for (const auto& [sheetName, movie] : std::vector<std::pair<std::string, std::string>>{{"nosheet", "mc_once"}, {"sheet", "mc_none"}}) {
    SCOPED_TRACE(sheetName + "|" + movie);
    int calls = 0;
    auto p = SwfPlayer::getSwf(caches, sheetName, movie);
    EXPECT_EQ(p->anim(), nullptr);
    // The whole chain has to work without a movie, as callers don't test anim() first. The handler
    // is not run even by the explicit stop, and attach(holder, false) leaves the holder touchable.
    p->attach(holder, false).onStop(true, [&] { ++calls; }).play(false, 0).fitScreen().fitScale(true, 0, 0).stop(0, true);
    Frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_TRUE(holder->touchable());
  }
  // Another movie of the failed sheet: the count stays at one load for "nosheet" and one for
  // "sheet".
  SwfPlayer::getSwf(caches, "nosheet", "other");
  EXPECT_EQ(loads, 2);  // a failed sheet is remembered
}

TEST_F(SwfPlayerTest, TheSampleSheetsHoldTheMoviesTheViewsPlay) {
  // Bad or missing text is meant to come back as a value that is no object, so the is_object check
  // below reports it under the movie's trace.
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Value::parse(s.str(), nullptr, false);
  };
  struct Movie {
    const char* sheet;
    const char* movie;
    bool loop;
  };
  for (const Movie& m : std::vector<Movie>{{"laohujinew003ty", "mc_laohujinew001_kuang", true},
                                           {"laohujinew003ty", "mc_laohujinew001_win05", false},
                                           {"laohujinew003ty", "mc_laohujinew001_dianji", false},
                                           {"laohujinew004fh", "mc_laohujinew001_tubiaoguang", false},
                                           {"laohujinew004ty", "mc_laohujinew001_jiantou", true}}) {
    SCOPED_TRACE(m.movie);
    const std::string base = std::string(TREVIK_PHOENIX_ASSETS) + "/swf/" + m.sheet + "/" + m.sheet;
    const Value data = read(base + "_swf.json"), table = read(base + "_json.json");
    ASSERT_TRUE(data.is_object() && table.is_object());
    auto swf = Swf::Create(data, table, std::make_shared<SwfAssetManager>(), ticks, 24, true);
    auto clip = swf->createMovie(m.movie);
    // A failed ASSERT leaves the whole test, so the movies after the failing one are not checked
    // in that run.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->loop, m.loop);
    EXPECT_GT(clip->totalFrames(), 1);
  }
}

}  // namespace
}  // namespace betting_b::phoenix
