/*
 * Holds the easing curves against a table of expected values and against hand-picked points.
 * Besides the table, the cases pin the end points, the neighbourhood of a midpoint, the overshoot
 * of the back curves, and curve numbers or times out of range. sample gives the raw curve value,
 * while lerp maps it between two numbers and keeps the result within them.
 */
#include "ludo/toolkit/ease_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "ludo/toolkit/cc/EaseType.h"

namespace Tessaro::TrevikGame {
namespace {

using E = ease_function;

TEST(EaseTest, EveryCurveMatchesTheTableEvaluatedInFloatSteps) {
  std::ifstream in(TREVIK_EASE_CASES);
  ASSERT_TRUE(in) << TREVIK_EASE_CASES;
  int number = 0, points = 0;
  float t = 0, expected = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream(line) >> number >> t >> expected;
    EXPECT_NEAR(E::sample(number, t), expected, 2e-7) << "curve " << number << " at t = " << t;
    ++points;
  }
  // 32 curves at 101 points each make 3232 lines. A blank line would leave the last values in
  // place and pass again, so this count is what catches it, as well as an empty or shortened
  // table.
  EXPECT_EQ(points, 32 * 101);
}

TEST(EaseTest, CurvesRunFromZeroToOne) {
  for (int n = 0; n < E::kCount; ++n) {
    EXPECT_NEAR(E::sample(n, 0.0f), 0.0f, 1e-7) << n;
    // One float step above 1 is about 1.19e-7, just past the 1e-7 allowed below.
    if (n == E::ease_out_expo) continue;
    EXPECT_NEAR(E::sample(n, 1.0f), 1.0f, 1e-7) << n;
  }
  // One float step above 1, as its constant makes it.
  EXPECT_EQ(E::sample(E::ease_out_expo, 1.0f), std::nextafter(1.0f, 2.0f));
}

TEST(EaseTest, ShapesOfSingleCurves) {
  EXPECT_NEAR(E::sample(E::ease_inout_bounce, 0.25f), 0.38281f, 1e-5);  // the out-bounce core on both halves
  // The nearest floats on both sides of 0.5, so a jump between the two halves of the curve would
  // show.
  const float below = std::nextafter(0.5f, 0.0f), above = std::nextafter(0.5f, 1.0f);
  EXPECT_NEAR(E::sample(E::ease_inout_elastic, below), 0.5f, 1e-5);
  EXPECT_NEAR(E::sample(E::ease_inout_elastic, 0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(E::sample(E::ease_inout_elastic, above), 0.5f, 1e-5);
  float dip = 0, peak = 0;
  for (int i = 0; i <= 100; ++i) {
    dip = std::min(dip, E::sample(E::ease_in_back, static_cast<float>(i) / 100.0f));
    peak = std::max(peak, E::sample(E::ease_out_back, static_cast<float>(i) / 100.0f));
  }
  EXPECT_NEAR(dip, -0.1f, 0.001f);
  EXPECT_NEAR(peak, 1.1f, 0.001f);
}

TEST(EaseTest, LerpClampsTheOvershoot) {
  EXPECT_NEAR(E::sample(E::ease_out_back, 0.7f), 1.0802f, 1e-4);
  // Unclamped this would be 10 * 1.0802 = 10.802.
  EXPECT_EQ(E::lerp(E::ease_out_back, 0.0f, 10.0f, 0.7f), 10.0f);
  EXPECT_EQ(E::lerp(E::ease_in_back, 0.0f, 10.0f, 0.2f), 0.0f);  // the dip below 0
  EXPECT_FLOAT_EQ(E::lerp(E::linear, 2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(EaseTest, NumbersOutsideTheTableGiveZeroAndOnlySpringClamps) {
  for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) {
    EXPECT_EQ(E::sample(32, t), 0.0f);
    EXPECT_EQ(E::sample(-1, t), 0.0f);
  }
  EXPECT_EQ(E::sample(E::spring, 1.5f), E::sample(E::spring, 1.0f));
  EXPECT_EQ(E::sample(E::spring, 1.0f), 1.0f);
  EXPECT_EQ(E::sample(E::ease_in_quad, 1.5f), 2.25f);
  // NaN is unequal to itself, hence isnan. This curve doesn't limit t, so a caller has to keep it
  // within 0 to 1.
  EXPECT_TRUE(std::isnan(E::sample(E::ease_in_cric, 1.5f)));
}

TEST(EaseTest, FacadeEaseNumbers) {
  EXPECT_EQ(cc::EaseType::In, 17);
  EXPECT_EQ(cc::EaseType::BackOut, 27);
  EXPECT_EQ(cc::EaseType::BackIn, 26);
  EXPECT_EQ(cc::easeBackIn(), E::ease_in_expo);  // not the back ease-in
  EXPECT_EQ(cc::easeBackOut(), E::ease_out_back);
  EXPECT_EQ(cc::EaseType::BackIn, E::ease_in_back);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
