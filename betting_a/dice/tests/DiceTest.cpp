#include <gtest/gtest.h>

#include "betting_a/dice/DiceGame.h"
#include "engine/core/TestSupport.h"

namespace {

TEST(DiceTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::dice::GameProfile();
  EXPECT_EQ(p.name, "dice");
  EXPECT_EQ(p.gameName, "dice");
  EXPECT_EQ(p.version, "v1.0.13");
  EXPECT_EQ(p.apiPath, "/trevikdice_api/");
  EXPECT_EQ(p.walletPrefix(), "dice_");
  EXPECT_EQ(&qel::dice::GetGame(), &qel::dice::GetGame());

  engine::test::LogCapture log;
  qel::dice::GetGame().log().setDeBug();
  qel::dice::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   ");
}

}  // namespace
