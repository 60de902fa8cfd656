// The battle's random source against the engine's fixed generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/TestSupport.h"
#include "shooter/battle/Random.h"

namespace XGame {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Random::ResetForTesting();
  }
  void TearDown() override { Random::ResetForTesting(); }

  // What a client draws, in a fixed order.
  static std::vector<float> Draws() {
    std::vector<float> draws;
    for (int i = 0; i < 50; ++i) {
      draws.push_back(static_cast<float>(Random::Range(-100, 100)));
      draws.push_back(Random::Range(0.0f, 10.0f));
      draws.push_back(static_cast<float>(Random::Next()));
      const glm::vec3 p = Random::insideUnitSphere();
      draws.insert(draws.end(), {p.x, p.y, p.z});
    }
    return draws;
  }
};

TEST_F(RandomTest, BothGeneratorsFollowTheSeed) {
  // First use seeds both with 0.
  const std::vector<float> first = Draws();
  Random::Seed(0);
  EXPECT_EQ(Draws(), first);

  // Two clients given one seed draw alike.
  Random::Seed(-52761);
  const std::vector<float> streamer = Draws();
  Random::Seed(-52761);
  EXPECT_EQ(Draws(), streamer);
  Random::Seed(8);
  EXPECT_NE(Draws(), streamer);

  // Range draws from the engine's shared generator, Next and insideUnitSphere from the
  // battle's own; both start from the seed.
  Random::Seed(77);
  engine::Random shared(77), own(77);
  EXPECT_EQ(Random::Range(0, 1000), shared.Range(0, 1000));
  EXPECT_EQ(engine::Random::Shared().Range(0.0f, 1.0f), shared.Range(0.0f, 1.0f));
  EXPECT_EQ(Random::Next(), own.Range(0, 2147483647));
  const glm::vec3 p = Random::insideUnitSphere();
  EXPECT_EQ(p.x, static_cast<float>(own.Range(-1000, 1000)) / 1000.0f);
  EXPECT_EQ(p.y, static_cast<float>(own.Range(-1000, 1000)) / 1000.0f);
  EXPECT_EQ(p.z, static_cast<float>(own.Range(-1000, 1000)) / 1000.0f);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), shared.Range(0.0f, 1.0f));
}

TEST_F(RandomTest, RangesOfTheDraws) {
  Random::Seed(3);
  float low = 1, high = -1;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(Random::Range(0, 1), 0);
    const float f = Random::Range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    const std::int32_t next = Random::Next();
    ASSERT_GE(next, 0);
    ASSERT_LT(next, 2147483647);
    const glm::vec3 p = Random::insideUnitSphere();
    for (float c : {p.x, p.y, p.z}) {
      low = std::min(low, c);
      high = std::max(high, c);
    }
  }
  // A cube from -1 to 0.999 in steps of a thousandth.
  EXPECT_EQ(low, -1.0f);
  EXPECT_EQ(high, 0.999f);
}

}  // namespace
}  // namespace XGame
