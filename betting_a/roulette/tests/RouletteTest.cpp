#include <gtest/gtest.h>

#include "betting_a/roulette/RouletteGame.h"
#include "engine/core/TestSupport.h"

namespace {

TEST(RouletteTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::roulette::GameProfile();
  EXPECT_EQ(p.name, "roulette");
  EXPECT_EQ(p.gameName, "roulette");
  EXPECT_EQ(p.version, "v1.0.10");
  EXPECT_EQ(p.apiPath, "/silverroulette_api/");
  EXPECT_EQ(p.walletPrefix(), "roulette_");
  EXPECT_EQ(&qel::roulette::GetGame(), &qel::roulette::GetGame());

  engine::test::LogCapture log;
  qel::roulette::GetGame().log().setDeBug();
  qel::roulette::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   roulette");
}

}  // namespace
