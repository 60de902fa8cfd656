/*
 * Checks the dice game's profile, its UI class registrations and its sound component. The class
 * tests wire a fixture game of their own, while the other two use the process-wide one from
 * GetGame. None of them plays a reveal; they cover the set-up that a reveal relies on, such as the
 * cup and its dice being found under the names used by the game code.
 */
#include <gtest/gtest.h>

#include "betting_a/common/Bet.h"
#include "betting_a/common/tests/TableFixture.h"
#include "betting_a/dice/Dice.h"
#include "betting_a/dice/DiceDot.h"
#include "betting_a/dice/DiceGame.h"
#include "betting_a/dice/Main.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

namespace {

namespace fa = qel::betting_a;

TEST(DiceTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::dice::GameProfile();
  EXPECT_EQ(p.name, "dice");
  EXPECT_EQ(p.gameName, "dice");
  EXPECT_EQ(p.version, "v1.0.13");
  EXPECT_EQ(p.apiPath, "/trevikdice_api/");
  EXPECT_EQ(p.walletPrefix(), "dice_");
  // Compares addresses: two calls must give the same object, not equal copies.
  EXPECT_EQ(&qel::dice::GetGame(), &qel::dice::GetGame());

  engine::test::LogCapture log;
  qel::dice::GetGame().log().setDeBug();
  qel::dice::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  // The expected text includes the three spaces after the tag, so trimming the log line would fail
  // here.
  EXPECT_EQ(log.lines.back().text, "[Main]   ");
}

// The game's own start-up registrations: every generated class for its address, then the
// round table's classes in place of some of them.
class DiceClassesTest : public fama_test::TableTest {
 protected:
  DiceClassesTest() : TableTest(fa::GameKind::Dice) {}
  void SetUp() override {
    TableTest::SetUp();
    // Empties the factory first, so that the classes found later come from the two hooks below and
    // not from earlier registrations.
    engine::ui::ObjectFactory::Clear();
    // Wire only stores the hooks, so the test calls them itself, generated classes first and the
    // table's replacements second. In the other order the generated classes would take the names
    // back.
    qel::dice::Wire(*game);
    game->hooks.bindAll();
    game->hooks.initUiExtensions();
  }
  template <class T>
  std::shared_ptr<T> Made(const std::string& component) {
    // The cast gives null when the component was made as some other class, so a non-null result
    // proves the replacement took effect.
    return std::dynamic_pointer_cast<T>(fa::CreateInstance("dice", component));
  }
};

TEST_F(DiceClassesTest, MainIsTheTableViewAndTheReplacedComponentsAreTheTablesClasses) {
  namespace ui = engine::ui;
  const fa::UiTable& table = fa::UiTableOf(fa::GameKind::Dice);
  // Goes through the whole UI table, so a class added there without a registration fails with its
  // name.
  for (const auto& cls : table.classes) EXPECT_TRUE(ui::ObjectFactory::HasExtension(table.Url(cls))) << cls.className;
  auto view = Made<fa::MainView>("Main");
  ASSERT_NE(view, nullptr);
  // Path by path this covers CardItem_1 to CardItem_3, the names that the reveal builds from the
  // winning position.
  for (int k = 1; k <= 3; ++k) EXPECT_NE(fa::Path<fa::CardItem>(view.get(), {"n4", ("CardItem_" + std::to_string(k)).c_str()}), nullptr) << k;
  // The parent of the areas is not replaced and must still be its generated class.
  EXPECT_EQ(view->Get<fa::GenComponent>("n4")->uiClass()->className, "UI_Component156");
  auto* cup = view->Get<qel::dice::Dice>("n66");
  ASSERT_NE(cup, nullptr);
  // Dice::die finds the dice by these names and this class; a mismatch would leave a die without
  // cycling or result.
  for (const char* die : {"n73", "n72", "n71"}) EXPECT_NE(cup->Get<qel::dice::DiceDot>(die), nullptr) << die;
  EXPECT_NE(Made<fa::CardItem>("CardItem"), nullptr);
  auto bet = Made<fa::Bet>("Combet");
  ASSERT_NE(bet, nullptr);
  EXPECT_NE(bet->Get<ui::Loader>("n30"), nullptr);
  EXPECT_NE(bet->Ctrl("c1"), nullptr);
}

// The sound component as a scene document makes it: its four sources found by their paths.
TEST(DiceTest, TheSoundComponentFindsItsFourSourcesInTheScene) {
  engine::test::ResetEngine();
  const nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Dice",
    "components": [ { "type": "qel.dice.DiceAudioModel",
      "fields": { "home": "Dice/home", "bet": "Dice/bet", "win": "Dice/win", "shaizi": "Dice/shaizi" } } ],
    "children": [ { "name": "home", "components": [ { "type": "AudioSource" } ] },
                  { "name": "bet", "components": [ { "type": "AudioSource" } ] },
                  { "name": "win", "components": [ { "type": "AudioSource" } ] },
                  { "name": "shaizi", "components": [ { "type": "AudioSource" } ] } ] })");
  // The field values are object paths from the root, so the names in the document and the paths
  // must agree.
  engine::GameObject* root = engine::BuildInScene(doc, engine::World::ActiveScene());
  auto* model = root->GetComponent<qel::dice::DiceAudioModel>();
  ASSERT_NE(model, nullptr);
  auto source = [](const char* path) { return engine::GameObject::Find(path)->GetComponent<engine::AudioSource>(); };
  EXPECT_EQ(model->home.get(), source("Dice/home"));
  EXPECT_EQ(model->bet.get(), source("Dice/bet"));
  EXPECT_EQ(model->win.get(), source("Dice/win"));
  EXPECT_EQ(model->own.get(), source("Dice/shaizi"));
  // The sound name sent by the reveal must lead to the game's own source.
  EXPECT_EQ(model->SourceFor("shaizi"), model->own.get());
  EXPECT_EQ(&model->game(), &qel::dice::GetGame());
  // The home source is already the active music once the scene is built, with no call from the
  // test.
  EXPECT_EQ(qel::dice::GetGame().audio().activeMusic.get(), model->home.get());
  engine::test::ResetEngine();
}

}  // namespace
