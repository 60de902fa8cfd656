// The horse race's UI package "wheel": its bound classes, their registration, the shipped
// package description, and the main view the game component builds through its hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/horse/Horse.h"
#include "betting_b/horse/ui/WheelPackage.h"
#include "engine/ui/List.h"
#include "engine/ui/PackageWriter.h"
#include "engine/ui/Root.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;
using betting_b::test::Fresh;

// Both the shipped package and the sample sheets are found under this directory, so the tests
// compare the files of the source tree itself.
const std::filesystem::path kHorseDir = std::filesystem::path(TREVIK_SOURCE_DIR) / "betting_b" / "horse";

// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that cannot
// be opened reads as an empty string rather than an error, and then shows up as a mismatch against
// a file with content.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts each test with the shipped package loaded and no class bound to its items. A test that
// needs bound fields must therefore bind first, through BindAll or the game's hooks, before it
// creates an object.
class WheelTest : public betting_b::test::FambUiTest {
 protected:
  void SetUp() override {
    FambUiTest::SetUp();
    // The package list and the object factory are shared by the whole process, so what an earlier
    // test loaded or bound is dropped before the package is read again.
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // package.
    ASSERT_NE(ui::Package::AddFromFile((kHorseDir / kWheelPackageFile).string()), nullptr);
  }
};

// Lists a row's children as name and kind in table order, such as "n19:Button24", so that one
// comparison checks names, kinds and order together.
std::vector<std::string> FieldKinds(const BoundClass& row) {
  std::vector<std::string> out;
  for (const auto& c : row.children) out.push_back(c.name + ":" + c.kind);
  return out;
}

TEST_F(WheelTest, BindAllRegistersTheFiftyNineClassesAtTheirItemAddresses) {
  const BindingTable& t = WheelBindings();
  EXPECT_EQ(t.packageName, "wheel");
  ASSERT_EQ(t.classes.size(), 59u);
  // The count returned must match the number of rows, so a row added to or taken from the table
  // means changing both figures of 59.
  EXPECT_EQ(qel::horse::ui::wheel::wheelBinder::BindAll(), 59u);
  for (const auto& row : t.classes) {
    EXPECT_EQ(t.Url(row), "ui://hbp5g92r" + row.item);
    EXPECT_TRUE(ui::ObjectFactory::HasExtension(t.Url(row))) << row.name;
    // Every class builds from the shipped package as itself.
    auto built = CreateInstance("wheel", row.name);
    ASSERT_NE(built, nullptr) << row.name;
    ASSERT_NE(FieldsOf(built.get()), nullptr) << row.name;
    // Compares addresses, not contents: a built object points at the row inside the one shared
    // table, which is why the loop must take its rows by reference.
    EXPECT_EQ(FieldsOf(built.get())->row(), &row);
    // Checked both ways: a row marked as a button must build a ui::Button, and a row without the
    // mark must not.
    EXPECT_EQ(dynamic_cast<ui::Button*>(built.get()) != nullptr, row.button) << row.name;
  }
  // The horse badges the winner pop-up shows by address.
  for (int i = 1; i <= 6; ++i) EXPECT_NE(ui::Package::GetItemByUrl("ui://wheel/" + std::to_string(i) + "hao"), nullptr);
}

// Rebuilds the package from the strings in WheelPackage.cpp and compares its JSON with the file on
// disk. Any edit to the table or the layout fails here until the package file is written again.
TEST_F(WheelTest, TheShippedPackageIsWhatTheTableAndLayoutMake) {
  EXPECT_EQ(ReadFile(kHorseDir / kWheelPackageFile), ui::WritePackageJson(WheelPackage()))
      << kWheelPackageFile << ": run famb_write_packages";
}

// The demo's content carries the shipped package and sample sheets as they are here.
TEST_F(WheelTest, TheDemoCarriesTheShippedPackageAndSheets) {
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games/horse/horse_main";
  EXPECT_EQ(ReadFile(demo / "ui/wheel.json"), ReadFile(kHorseDir / kWheelPackageFile))
      << "copy " << kWheelPackageFile << " to " << demo;
  int sheets = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kHorseDir / "assets/swf")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Taken relative to assets, the path keeps its swf folder, so assets/swf/x.json is looked for
    // at swf/x.json under the demo's horse_main.
    const fs::path relative = fs::relative(entry.path(), kHorseDir / "assets");
    EXPECT_EQ(ReadFile(demo / relative), ReadFile(entry.path())) << "copy " << relative << " to " << demo;
    ++sheets;
  }
  // Without this the test would pass when the walk found no sheet and compared nothing.
  EXPECT_GT(sheets, 0);
}

// Making the race's game component installs the race: its hooks and its error table.
TEST_F(WheelTest, TheRaceInstallsItselfWhenItsGameComponentIsMade) {
  ASSERT_NE(GameInstallerOf<HorseGame>, nullptr);
  GameContext& ctx = ContextOf<HorseGame>();
  // Emptied first, so that finding it set below proves that this call of the installer filled it.
  ctx.hooks().createMainView = {};
  GameInstallerOf<HorseGame>();
  EXPECT_TRUE(ctx.hooks().createMainView && ctx.hooks().startMain && ctx.hooks().bindAll);
  // The cast brings both sides to the same base pointer type, so this checks that the reporter in
  // use is the context's own error table.
  EXPECT_EQ(&ctx.errors(), static_cast<ErrorReporter*>(&ctx.errorTable()));
  // This test works on the context of HorseGame itself, not of a fresh tag, so the reporter and
  // the data model are taken out again before other tests can meet them.
  ctx.setErrorReporter(nullptr);
  ctx.setDataModel(nullptr);
}

TEST_F(WheelTest, CoinsBindTheirChipPicturesInTheDesignedOrderAndThePoolItsHundredCoins) {
  const BindingTable& t = WheelBindings();
  // The order is not that of the button numbers: Button24 sits at n19, ahead of Button23 at n20.
  // Sorting the row would pair the wrong pictures with those two fields.
  EXPECT_EQ(FieldKinds(*t.ByName("Com_silver")),
            (std::vector<std::string>{"n3:Component134", "n16:Button20", "n17:Button21", "n18:Button22", "n19:Button24",
                                      "n20:Button23"}));
  EXPECT_EQ(t.ByName("Com_silver")->controllers, std::vector<std::string>{"c1"});

  auto before = CreateInstance("wheel", "Com_silver_container");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(FieldsOf(before.get()), nullptr);  // built before BindAll: a plain component

  // An object gets its class when it is created. The container built above stays plain, and only
  // those created from here on carry fields.
  WheelBinder::BindAll();
  auto pool = CreateInstanceAs<BoundComponent>("wheel", "Com_silver_container");
  ASSERT_NE(pool, nullptr);
  // The table writes these children as the range n0..99, which must unfold to 100 fields named n0
  // to n99.
  ASSERT_EQ(pool->row()->children.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    const std::string name = "n" + std::to_string(i);
    EXPECT_EQ(pool->row()->children[i].name, name);
    auto* coin = pool->Get<BoundComponent>(name);
    ASSERT_NE(coin, nullptr) << name;
    EXPECT_EQ(coin->row()->name, "Com_silver");
  }
  auto coin = CreateInstanceAs<BoundComponent>("wheel", "Com_silver");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(FieldsOf(coin->Get("n19"))->row()->name, "Button24");
  EXPECT_EQ(FieldsOf(coin->Get("n20"))->row()->name, "Button23");
  EXPECT_NE(coin->Get<ui::Button>("n3"), nullptr);
  pool->AddChild(coin);  // a coin added at run time has no field
  // Fields come from the row, not from the live children: the added coin raises the child count
  // from 100 to 101, yet no n100 can be looked up.
  EXPECT_EQ(pool->numChildren(), 101);
  EXPECT_EQ(pool->Get("n100"), nullptr);
}

TEST_F(WheelTest, TheGameComponentsHooksBindThePackageAndBuildTheMainView) {
  using G = Fresh<__COUNTER__, HorseGame>;
  Install<G>();
  GameHooks& hooks = ContextOf<G>().hooks();
  ASSERT_TRUE(hooks.bindAll && hooks.createMainView);
  // Binding has to come before the main view is built; otherwise its objects would be plain
  // components and every field lookup below would find nothing.
  hooks.bindAll();
  ui::NodePtr main = hooks.createMainView(ScreenType::HalfScreen);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(FieldsOf(main.get())->row()->name, "UI_horse");
  EXPECT_NE(ControllerOf(main.get(), "c1"), nullptr);
  // The typed paths the views take from the main view.
  EXPECT_NE(FieldPath<ui::TextField>(main.get(), {"n80", "n80", "n102", "n17"}), nullptr);  // balance
  // Each name is looked up in the object found by the one before: n80 of UI_horse is Component60,
  // its n15 is Component1, and n31 there is the text.
  EXPECT_NE(FieldPath<ui::TextField>(main.get(), {"n80", "n15", "n31"}), nullptr);          // countdown
  EXPECT_NE(FieldPath<ui::Button>(main.get(), {"hud", "n24"}), nullptr);                     // quests
  EXPECT_NE(TransitionOf(FieldPath(main.get(), {"hud", "n24"}), "t0"), nullptr);
  EXPECT_NE(TransitionOf(FieldOf(main.get(), "n80"), "t1"), nullptr);
  // The path runs through Component61, Component64 and Component26, whose range n90..95 ends at
  // this marker.
  EXPECT_NE(FieldPath(main.get(), {"n81", "n75", "n89", "n95"}), nullptr);                    // last marker
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NE(FieldPath(main.get(), {"n80", "n114", "com_reward_" + std::to_string(i)}), nullptr) << i;
  }
  // The board's list makes bet cells of their class.
  auto* cells = FieldPath<ui::List>(main.get(), {"n80", "n73"});
  ASSERT_NE(cells, nullptr);
  // The layout names Component22 as this list's item class; setting the count makes the six cells,
  // whose fields can then be read.
  cells->SetNumItems(6);
  ASSERT_EQ(cells->numChildren(), 6);
  const BoundFields* cell = FieldsOf(cells->GetChildAt(0).get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->row()->name, "Component22");
  EXPECT_NE(FieldPath<ui::TextField>(cells->GetChildAt(5).get(), {"n62", "n86"}), nullptr);  // odds
  ContextOf<G>().setDataModel(nullptr);
}

// The race scene and the coins' layer both lie over the board: a tap on a cell reaches it while
// the board's page is on, also under a coin; the race's page shows the scene, which takes it.
TEST_F(WheelTest, TapsReachTheCellsUnderTheCoinsUntilTheRacePageShowsTheScene) {
  using G = Fresh<__COUNTER__, HorseGame>;
  Install<G>();
  GameHooks& hooks = ContextOf<G>().hooks();
  hooks.bindAll();
  ui::NodePtr main = hooks.createMainView(ScreenType::HalfScreen);
  ASSERT_NE(main, nullptr);
  root()->AddChild(main);
  // The loading layer spans the whole 750 x 1334 view, so left visible it could take the tap in
  // place of the board.
  FieldOf(main.get(), "com_loading")->SetVisible(false);  // as the main module does once loaded
  auto* cells = FieldPath<ui::List>(main.get(), {"n80", "n73"});
  ASSERT_NE(cells, nullptr);
  cells->SetNumItems(6);
  ui::Node& cell = *cells->GetChildAt(1);
  // The middle of a 240 x 320 cell is (120, 160) in its own coordinates, turned into stage
  // coordinates for the hit test.
  const glm::vec2 at = cell.LocalToGlobal({cell.width() / 2, cell.height() / 2});
  // A hit may land on a node deep inside a cell, such as its picture, so the search climbs the
  // parents. The node itself counts as within, and a null hit gives false.
  auto within = [](const ui::Node* hit, const ui::Node* node) {
    for (const ui::Node* n = hit; n; n = n->parent())
      if (n == node) return true;
    return false;
  };
  auto inCell = [&](const ui::Node* hit) { return within(hit, &cell); };
  ui::Node* coins = FieldPath(main.get(), {"n80", "com_silver_container"});
  ui::Node* coin = FieldPath(coins, {"n0"});
  ASSERT_NE(coin, nullptr);
  // A coin is placed in its layer's coordinates, so the stage point is converted first. Half the
  // coin's size is then taken off, 15 each way for a 30 x 30 coin, to centre it on the tap.
  const glm::vec2 over = coins->GlobalToLocal(at);
  coin->SetXY(over.x - coin->width() / 2, over.y - coin->height() / 2);
  coin->SetVisible(true);

  ui::Controller* page = ControllerOf(main.get(), "c1");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->selectedIndex(), 0);
  EXPECT_TRUE(inCell(stage().HitTest(at)));
  // Page 1 is the one the layout lists for n81, the race scene; on page 0 the scene is hidden.
  page->SetSelectedIndex(1);
  ui::Node* scene = FieldOf(main.get(), "n81");
  EXPECT_TRUE(scene->IsVisibleInTree());
  ui::Node* hit = stage().HitTest(at);
  EXPECT_FALSE(inCell(hit));
  // The check above would also pass if the tap hit nothing; this one proves that the scene took
  // it.
  EXPECT_TRUE(within(hit, scene));
  page->SetSelectedIndex(0);
  EXPECT_FALSE(scene->IsVisibleInTree());
  EXPECT_TRUE(inCell(stage().HitTest(at)));
  ContextOf<G>().setDataModel(nullptr);
}

}  // namespace
}  // namespace betting_b::horse::test
