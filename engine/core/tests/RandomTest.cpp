// The module's random source: the fixed generator's reference draws, seeding, ranges and
// uniformity.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/core/Random.h"

using engine::Random;

namespace {

// The seed after which the first draw is taken from the state `wanted` (Random.h: a seed is
// added between two steps, and a draw reads the state before its own step).
uint64_t SeedForState(uint64_t wanted) {
  constexpr uint64_t m = 6364136223846793005ULL;
  constexpr uint64_t inc = (54u << 1u) | 1u;
  uint64_t inverse = m;  // Newton's iteration for m^-1 mod 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - m * inverse;
  return (wanted - inc) * inverse - inc;
}

TEST(Random, DrawsTheReferenceSequenceOfTheFixedGenerator) {
  // The published first draws of pcg32 seeded with 42 on sequence 54.
  Random random(42);
  const std::array<uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(random.NextUInt(), e);
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndInstancesAreIndependent) {
  Random a(2024), b(2024), other(2025);
  std::vector<int> first, again, different;
  for (int i = 0; i < 200; ++i) {
    first.push_back(a.Range(0, 1000));
    again.push_back(b.Range(0, 1000));
    different.push_back(other.Range(0, 1000));
    Random::Shared().NextUInt();  // draws elsewhere do not disturb a sequence of its own
  }
  EXPECT_EQ(first, again);
  EXPECT_NE(first, different);

  a.Seed(2024);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(a.Range(0, 1000), first[static_cast<size_t>(i)]) << i;
}

TEST(Random, IntegerRangesLeaveOutTheUpperBound) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    int v = random.Range(1, 7);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
    int wide = random.Range(-2147483647 - 1, 2147483647);
    ASSERT_LT(wide, 2147483647);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 3), 5);
  EXPECT_EQ(random.Range(-3, -2), -3);
}

TEST(Random, SixFacesPassAChiSquareTestOfUniformity) {
  // 60,000 draws, 6 bins: the 0.1 % critical value of chi-square with 5 degrees of freedom
  // is 20.515.
  for (uint64_t seed : {1ULL, 99ULL, 123456789ULL}) {
    Random random(seed);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) ++counts[static_cast<size_t>(random.Range(1, 7) - 1)];
    double chi = 0;
    for (int c : counts) chi += (c - 10000.0) * (c - 10000.0) / 10000.0;
    EXPECT_LT(chi, 20.515) << "seed " << seed;
  }
}

TEST(Random, FloatRangesIncludeBothBounds) {
  // The lowest draw (0) and the highest (2^32 - 1), from states that give them.
  Random lowest(SeedForState(0));
  EXPECT_EQ(lowest.Range(-1.5f, 2.25f), -1.5f);
  Random highest(SeedForState(((1ULL << 18) - 1) << 41));
  EXPECT_EQ(highest.Range(-1.5f, 2.25f), 2.25f);
  Random one(SeedForState(((1ULL << 18) - 1) << 41));
  EXPECT_EQ(one.Value(), 1.0f);
  Random zero(SeedForState(0));
  EXPECT_EQ(zero.Value(), 0.0f);

  Random random(11);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = random.Range(2.0f, 3.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 3.0f);
    float reversed = random.Range(3.0f, 2.0f);
    ASSERT_GE(reversed, 2.0f);
    ASSERT_LE(reversed, 3.0f);
    sum += random.Value();
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

}  // namespace
