/*
 * Checks how the roulette game is put together before any round is played: its profile, the
 * classes its components are built as, the result pop-up and the sound sources. The plain tests
 * work on the shared game from GetGame(), while the fixture tests register classes for the
 * fixture's own game and then create components by name. Most checks are lookups by child path
 * with a cast, so a renamed child and a wrongly registered class both show up as a null pointer.
 */
#include <gtest/gtest.h>

#include "betting_a/common/Bet.h"
#include "betting_a/common/tests/TableFixture.h"
#include "betting_a/roulette/Dice.h"
#include "betting_a/roulette/RouletteGame.h"
#include "betting_a/roulette/RouletteResult.h"
#include "betting_a/roulette/Wheel.h"
#include "betting_a/roulette/WheelBall.h"
#include "betting_a/roulette/Main.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

namespace {

namespace fa = qel::betting_a;

TEST(RouletteTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::roulette::GameProfile();
  EXPECT_EQ(p.name, "roulette");
  EXPECT_EQ(p.gameName, "roulette");
  EXPECT_EQ(p.version, "v1.0.10");
  EXPECT_EQ(p.apiPath, "/silverroulette_api/");
  EXPECT_EQ(p.walletPrefix(), "roulette_");
  // Compares addresses, not values: both calls must give one object, because the debug switch set
  // through one call below has to hold for the log line written through the next.
  EXPECT_EQ(&qel::roulette::GetGame(), &qel::roulette::GetGame());

  engine::test::LogCapture log;
  qel::roulette::GetGame().log().setDeBug();
  qel::roulette::GetGame().log().log("[Main]");
  // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   roulette");
}

// The game's own start-up registrations: every generated class for its address, then the
// round table's classes in place of some of them.
class RouletteClassesTest : public fama_test::TableTest {
 protected:
  RouletteClassesTest() : TableTest(fa::GameKind::Roulette) {}
  void SetUp() override {
    TableTest::SetUp();
    // Drops whatever is registered so far, so the tests see only what the calls below register.
    // bindAll has to precede initUiExtensions, whose classes take over some of the same addresses.
    engine::ui::ObjectFactory::Clear();
    qel::roulette::Wire(*game);
    game->hooks.bindAll();
    game->hooks.initUiExtensions();
  }
  template <class T>
  std::shared_ptr<T> Made(const std::string& component) {
    // The cast gives null for a component of another class, so one null check covers both creation
    // and type.
    return std::dynamic_pointer_cast<T>(fa::CreateInstance("roulette", component));
  }
};

TEST_F(RouletteClassesTest, MainIsTheTableViewAndTheReplacedComponentsAreTheTablesClasses) {
  namespace ui = engine::ui;
  const fa::UiTable& table = fa::UiTableOf(fa::GameKind::Roulette);
  for (const auto& cls : table.classes) EXPECT_TRUE(ui::ObjectFactory::HasExtension(table.Url(cls))) << cls.className;
  auto view = Made<fa::MainView>("Main");
  ASSERT_NE(view, nullptr);
  for (int k = 1; k <= 8; ++k) EXPECT_NE(fa::Path<fa::CardItem>(view.get(), {"n4", ("CardItem_" + std::to_string(k)).c_str()}), nullptr) << k;
  // GenComponent is a base class, so the cast alone would not tell which component this is; the
  // class name does.
  EXPECT_EQ(view->Get<fa::GenComponent>("n4")->uiClass()->className, "UI_Component156");
  EXPECT_NE(fa::Path<qel::roulette::Dice>(view.get(), {"n4", "n96"}), nullptr);
  auto* wheel = view->Get<qel::roulette::Wheel>("n75");
  ASSERT_NE(wheel, nullptr);
  // The path starts at the wheel, not the view, and passes two nested children that are both named
  // n76.
  EXPECT_NE(fa::Path<qel::roulette::WheelBall>(wheel, {"n76", "n76", "n87"}), nullptr);
  EXPECT_NE(view->Ctrl("c1"), nullptr);
  auto bet = Made<fa::Bet>("Com_bet");
  ASSERT_NE(bet, nullptr);
  EXPECT_NE(bet->Get<ui::Loader>("n30"), nullptr);
}

// The result pop-up is a wheel panel of its own over the root; it leaves the table's alone.
TEST_F(RouletteClassesTest, TheResultPopupShowsAWheelPanelOverTheRootAndHidesIt) {
  // Needed only for the comparison below: it supplies the table's own wheel panel, which the
  // pop-up's must differ from.
  auto view = Made<fa::MainView>("Main");
  // The shared pointer held here keeps the pop-up alive after Hide takes it off the root, so its
  // parent can still be read.
  auto pop = std::make_shared<qel::roulette::RouletteResult>(*game, fa::PhaseData{});
  pop->Show();
  EXPECT_EQ(pop->parent(), engine::ui::Root::Instance());
  EXPECT_EQ(pop->backdrop(), nullptr);
  auto* panel = dynamic_cast<qel::roulette::Wheel*>(pop->contentPane());
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel, view->Get<qel::roulette::Wheel>("n75"));
  pop->Hide();
  EXPECT_EQ(pop->parent(), nullptr);
}

// The sound component as a scene document makes it: its four sources found by their paths.
TEST(RouletteTest, TheSoundComponentFindsItsFourSourcesInTheScene) {
  engine::test::ResetEngine();
  const nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Roulette",
    "components": [ { "type": "qel.roulette.RouletteAudioModel",
      "fields": { "home": "Roulette/home", "bet": "Roulette/bet", "win": "Roulette/win", "wheel": "Roulette/wheel" } } ],
    "children": [ { "name": "home", "components": [ { "type": "AudioSource" } ] },
                  { "name": "bet", "components": [ { "type": "AudioSource" } ] },
                  { "name": "win", "components": [ { "type": "AudioSource" } ] },
                  { "name": "wheel", "components": [ { "type": "AudioSource" } ] } ] })");
  // The component's fields name children of its own object, so the links can be made only once
  // those children exist.
  engine::GameObject* root = engine::BuildInScene(doc, engine::World::ActiveScene());
  auto* model = root->GetComponent<qel::roulette::RouletteAudioModel>();
  ASSERT_NE(model, nullptr);
  auto source = [](const char* path) { return engine::GameObject::Find(path)->GetComponent<engine::AudioSource>(); };
  EXPECT_EQ(model->home.get(), source("Roulette/home"));
  EXPECT_EQ(model->bet.get(), source("Roulette/bet"));
  EXPECT_EQ(model->win.get(), source("Roulette/win"));
  // The scene field "wheel" fills the member own, and SourceFor finds the same source under the
  // name "wheel".
  EXPECT_EQ(model->own.get(), source("Roulette/wheel"));
  EXPECT_EQ(model->SourceFor("wheel"), model->own.get());
  EXPECT_EQ(&model->game(), &qel::roulette::GetGame());
  // Building the scene also reaches the shared game: its active music is now the home source.
  EXPECT_EQ(qel::roulette::GetGame().audio().activeMusic.get(), model->home.get());
  engine::test::ResetEngine();
}

}  // namespace
