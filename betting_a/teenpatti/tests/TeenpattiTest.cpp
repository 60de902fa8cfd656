/*
 * Checks what this game adds to the shared table code: the values in its profile, the text its
 * logger gives, and the C++ classes the UI factory builds for its components. The first test reads
 * the game's accessors directly. The second goes through a fixture that wires the game and runs
 * its registration hooks, since the component lookups depend on what the factory holds.
 */
#include <gtest/gtest.h>

#include "betting_a/common/Bet.h"
#include "betting_a/common/tests/TableFixture.h"
#include "betting_a/teenpatti/Card.h"
#include "betting_a/teenpatti/TeenpattiGame.h"
#include "engine/core/TestSupport.h"

namespace {

namespace fa = qel::betting_a;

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
  // Stops the test here, as back() on an empty list is undefined.
  ASSERT_FALSE(log.lines.empty());
  // The comparison is exact, so the three trailing spaces are part of the expected text.
  EXPECT_EQ(log.lines.back().text, "[Main]   ");
}

// The game's own start-up registrations: every generated class for its address, then the
// round table's classes in place of some of them.
class TeenPattiClassesTest : public fama_test::TableTest {
 protected:
  TeenPattiClassesTest() : TableTest(fa::GameKind::TeenPatti) {}
  void SetUp() override {
    TableTest::SetUp();
    engine::ui::ObjectFactory::Clear();
    qel::teenpatti::Wire(*game);
    game->hooks.bindAll();
    game->hooks.initUiExtensions();
  }
  template <class T>
  std::shared_ptr<T> Made(const std::string& component) {
    // Gives null both when nothing was built and when the object is of another class, so one null
    // check covers both.
    return std::dynamic_pointer_cast<T>(fa::CreateInstance("teenpatti", component));
  }
};

TEST_F(TeenPattiClassesTest, MainIsTheTableViewAndTheReplacedComponentsAreTheTablesClasses) {
  namespace ui = engine::ui;
  const fa::UiTable& table = fa::UiTableOf(fa::GameKind::TeenPatti);
  for (const auto& cls : table.classes) EXPECT_TRUE(ui::ObjectFactory::HasExtension(table.Url(cls))) << cls.className;
  auto view = Made<fa::MainView>("Main");
  ASSERT_NE(view, nullptr);
  // For k = 1 the path ends in "CardItem_1"; the temporary string lives until the full expression
  // ends, so its c_str() stays valid during the lookup.
  for (int k = 1; k <= 3; ++k) EXPECT_NE(fa::Path<fa::CardItem>(view.get(), {"n4", ("CardItem_" + std::to_string(k)).c_str()}), nullptr) << k;
  EXPECT_EQ(view->Get<fa::GenComponent>("n4")->uiClass()->className, "UI_Component14");
  EXPECT_NE(Made<fa::CardItem>("CardItem"), nullptr);
  EXPECT_NE(Made<qel::teenpatti::Card>("Component10"), nullptr);
  // The chip: the fields of UI_Component12, filled from the "ComBet" design.
  auto bet = Made<fa::Bet>("ComBet");
  ASSERT_NE(bet, nullptr);
  EXPECT_NE(bet->Get<ui::Loader>("n11"), nullptr);
  EXPECT_NE(bet->Get<ui::TextField>("n12"), nullptr);
  EXPECT_NE(bet->Ctrl("c1"), nullptr);
}

}  // namespace
