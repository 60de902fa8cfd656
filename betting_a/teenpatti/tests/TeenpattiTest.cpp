#include <gtest/gtest.h>

#include "betting_a/teenpatti/TeenpattiGame.h"
#include "engine/core/TestSupport.h"

namespace {

TEST(TeenpattiTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::teenpatti::GameProfile();
  EXPECT_EQ(p.name, "teenpatti");
  EXPECT_EQ(p.gameName, "");
  EXPECT_EQ(p.version, "1.1.13");
  EXPECT_EQ(p.apiPath, "/teenpatti_api/");
  EXPECT_EQ(p.walletPrefix(), "");
  EXPECT_EQ(&qel::teenpatti::GetGame(), &qel::teenpatti::GetGame());

  engine::test::LogCapture log;
  qel::teenpatti::GetGame().log().setDeBug();
  qel::teenpatti::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   ");
}

}  // namespace
