// The bindings of package "Phoenix": the table's classes and addresses, components built
// after BindAll with their fields, the game's classes over the reel, counter and line items,
// missing and mistyped children, and the game component's hooks.
#include "betting_b/phoenix/ui/PhoenixBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/phoenix/Phoenix.h"
#include "engine/ui/PackageWriter.h"
#include "engine/ui/TestSupport.h"

namespace betting_b::phoenix {
namespace {

namespace ui = engine::ui;

class BinderTest : public test::FambUiTest {
 protected:
  void SetUp() override {
    FambUiTest::SetUp();
    // Each test adds the package in its own form: built, read from the shipped file, or built with
    // altered items. A copy left by an earlier test would otherwise stand in for it.
    ui::Package::Remove("Phoenix");
  }
};

TEST_F(BinderTest, FortyFiveClassesEachAtItsItemAddress) {
  const auto& rows = PhoenixTable::classes();
  EXPECT_EQ(rows.size(), 45u);
  // Sets drop duplicates, so the two sizes checked after the loop reach 45 only if no two rows
  // share a class name or an address.
  std::set<std::string> classes, urls;
  for (const PhoenixClass& row : rows) {
    classes.insert(PhoenixTable::ClassName(row));
    urls.insert(PhoenixTable::Url(row));
    EXPECT_EQ(PhoenixTable::Url(row), "ui://3ly9g3la" + row.item);
    // This component's class name is spelled in Latin letters, so "UI_" plus its name does not
    // hold. It is left out here and checked by itself after the loop.
    if (row.name != "取消按钮") {
      EXPECT_EQ(PhoenixTable::ClassName(row), "UI_" + row.name);
    }
  }
  EXPECT_EQ(classes.size(), 45u);
  EXPECT_EQ(urls.size(), 45u);
  EXPECT_EQ(PhoenixTable::ClassName(*PhoenixTable::ByComponent("取消按钮")), "UI_QuXiaoAnNiu");
  // Both lookups return pointers, so equality means the same row of the table and not merely an
  // equal one.
  EXPECT_EQ(PhoenixTable::ByClass("UI_QuXiaoAnNiu"), PhoenixTable::ByComponent("取消按钮"));
  EXPECT_EQ(PhoenixTable::Url(*PhoenixTable::ByComponent("SlotScroller")), "ui://3ly9g3lakcxfkzm");
  EXPECT_EQ(PhoenixTable::Url(*PhoenixTable::ByComponent("SlotNumberScroller")), "ui://3ly9g3larvu6kzq");
  EXPECT_EQ(PhoenixTable::Url(*PhoenixTable::ByComponent("SlotRewardLine")), "ui://3ly9g3larvu6kzp");
  // Binding order: controllers, children, transitions.
  const PhoenixClass* quest = PhoenixTable::ByComponent("Button4");
  EXPECT_EQ(quest->controllers, (std::vector<std::string>{"c1", "c2"}));
  // Children keep their order in the component: n0, n1, n5, n6, n9, so index 3 is n6.
  EXPECT_EQ(quest->children.at(3).name, "n6");
  EXPECT_EQ(quest->children.at(3).kind, "Component113");
  EXPECT_EQ(quest->transitions, std::vector<std::string>{"t0"});
  EXPECT_EQ(PhoenixTable::ByComponent("Main")->children.size(), 41u);
}

TEST_F(BinderTest, ComponentsBuiltAfterBindAllComeBackBoundWithTheGamesClasses) {
  ui::Package::Add(BuildPhoenixPackage());
  EXPECT_EQ(RowOf(CreateInstance("Main").get()), nullptr);  // before BindAll: plain
  // Binding has to come before the instances below are created: the one built above has no row,
  // although it came from the same package.
  BindPhoenixClasses(ContextOf<PhoenixGame>(), SwfPlayerOf<PhoenixGame>::caches());
  auto main = CreateInstance<PhoenixComponent>("Main");
  ASSERT_TRUE(main);
  EXPECT_EQ(PhoenixTable::ClassName(*main->row()), "UI_Main");
  ASSERT_NE(main->Ctrl("c1"), nullptr);
  EXPECT_EQ(main->Ctrl("c1")->pageCount(), 4);
  for (const char* reel : {"guang1", "guang5"}) EXPECT_TRUE(main->Get<SlotScroller>(reel)) << reel;
  EXPECT_TRUE(main->Get<SlotNumberScroller>("slot_number_scroller"));
  EXPECT_TRUE(main->Get<SlotRewardLine>("slot_reward_line"));
  EXPECT_TRUE(Path<ui::TextField>(main.get(), {"n235", "n236"}));
  // Path goes down one child name at a time. Here n6 is the button's child of kind Component113,
  // so n8 is reached inside a nested component.
  EXPECT_TRUE(Path<ui::TextField>(main.get(), {"n263", "btn_quest", "n6", "n8"}));
  EXPECT_TRUE(Path<PhoenixComponent>(main.get(), {"guang1", "l2"}));
  auto quest = Path<PhoenixButton>(main.get(), {"n263", "btn_quest"});
  ASSERT_TRUE(quest);
  // The names follow the binding order: two controllers, five children, then the transition.
  EXPECT_EQ(quest->fieldNames(), (std::vector<std::string>{"c1", "c2", "n0", "n1", "n5", "n6", "n9", "t0"}));
  EXPECT_NE(quest->Trans("t0"), nullptr);
  // Transitions would be counted too, as t0 is for the button above, so 42 also means that Main
  // binds none.
  EXPECT_EQ(main->fieldNames().size(), 42u);  // c1 and 41 children
  EXPECT_TRUE(RowOf(Path<ui::Node>(main.get(), {"n229"}).get())->progress);
  EXPECT_NE(Path<PhoenixProgressBar>(main.get(), {"n229"}), nullptr);

  auto cancel = CreateInstance<PhoenixButton>("取消按钮");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(PhoenixTable::ClassName(*cancel->row()), "UI_QuXiaoAnNiu");
  auto cell = CreateInstance("Com_unit");
  EXPECT_TRUE(Path<ui::Loader>(cell.get(), {"content", "bpblur"}));
  EXPECT_TRUE(Path<PhoenixComponent>(cell.get(), {"content", "splashGraph"}));
}

TEST_F(BinderTest, TheShippedPackageIsWhatTheTableAndLayoutMake) {
  const std::filesystem::path file = std::filesystem::path(TREVIK_PHOENIX_ASSETS) / ".." / kPhoenixPackageFile;
  // Binary mode keeps line endings as they are stored, which makes the comparison below one of
  // exact bytes.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that cannot be opened reads as empty text and so fails here as well, with the name of
  // the tool that writes it.
  EXPECT_EQ(text.str(), ui::WritePackageJson(BuildPhoenixPackage())) << kPhoenixPackageFile << ": run famb_write_packages";
}

// The demo's content carries the shipped package and sample sheets as they are here.
TEST_F(BinderTest, TheDemoCarriesTheShippedPackageAndSheets) {
  namespace fs = std::filesystem;
  const fs::path assets = TREVIK_PHOENIX_ASSETS, demo = TREVIK_PHOENIX_DEMO;
  const auto text = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(text(demo / "ui/Phoenix.json"), text(assets / "Phoenix.json")) << "copy " << kPhoenixPackageFile << " to " << demo;
  int sheets = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets / "swf")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // The path below the assets folder is kept, so assets/swf/a/a_swf.json is compared with
    // demo/swf/a/a_swf.json.
    const fs::path relative = fs::relative(entry.path(), assets);
    EXPECT_EQ(text(demo / relative), text(entry.path())) << "copy " << relative << " to " << demo;
    ++sheets;
  }
  // With no sheet found, the loop would compare nothing and the test would pass without having
  // checked anything.
  EXPECT_GT(sheets, 0);
}

// The shipped package's message dialog asking with both buttons: a finger on either lands on it
// and runs that button's callback alone.
TEST_F(BinderTest, AMessageWithBothButtonsLetsEachBeTapped) {
  ui::Package::AddFromFile((std::filesystem::path(TREVIK_PHOENIX_ASSETS) / ".." / kPhoenixPackageFile).string());
  using G = test::Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Started<G>();
  for (const bool confirming : {true, false}) {
    SCOPED_TRACE(confirming ? "confirm" : "cancel");
    // Fresh counters for each pass let the checks ask for exactly one call of the tapped button's
    // callback and none of the other's. The callbacks hold them by reference, so they are declared
    // before the dialog.
    int confirms = 0, cancels = 0;
    auto dialog = std::make_shared<NotificationPopup>(ctx);
    ctx.uiLayer().popup(dialog, PopupArgs{std::string("Leave?"), PopupOptions{{"showCancel", true},
                                                                              {"confirmCallback", [&] { ++confirms; }},
                                                                              {"cancelCallback", [&] { ++cancels; }}}});
    ASSERT_TRUE(dialog->confirmButton()->visible());
    ASSERT_TRUE(dialog->cancelButton()->visible());
    ASSERT_TRUE(engine::test::Tap(confirming ? dialog->confirmButton() : dialog->cancelButton()));
    EXPECT_EQ(confirms, confirming ? 1 : 0);
    EXPECT_EQ(cancels, confirming ? 0 : 1);
    // Either button closes the dialog. The test's own shared pointer keeps the object alive so
    // that it can still be asked.
    EXPECT_TRUE(dialog->isDisposed());
  }
}

TEST_F(BinderTest, AMissingChildLeavesItsFieldEmptyAndAMistypedOneFails) {
  ui::PackageDesign package = BuildPhoenixPackage();
  for (ui::ItemDesign& item : package.items) {
    if (item.name == "Com_unit_content") {
      // Only the design loses the child. The table's row still lists bpblur, which is what makes
      // it a missing child.
      std::erase_if(item.children, [](const ui::ChildDesign& c) { return c.name == "bpblur"; });
    }
    if (item.name == "Component64") {
      for (ui::ChildDesign& c : item.children)
        if (c.name == "n191") c.kind = ui::Kind::Image;
    }
  }
  ui::Package::Add(package);
  PhoenixBinder::BindAll();
  auto content = CreateInstance<PhoenixComponent>("Com_unit_content");
  ASSERT_TRUE(content);
  // The sibling is still bound, so one missing child does not stop the binding of the others.
  EXPECT_TRUE(content->Get<ui::Loader>("bp"));
  EXPECT_FALSE(content->Get<ui::Loader>("bpblur"));
  // The wrong kind shows up while the component is being created, not at the first use of the
  // field.
  EXPECT_THROW(CreateInstance("Component64"), ui::InvalidCastError);
}

TEST_F(BinderTest, TheGameComponentsHooks) {
  using G = test::Fresh<__COUNTER__, PhoenixGame>;
  ui::Package::Add(BuildPhoenixPackage());
  Install<G>();
  GameHooks& hooks = ContextOf<G>().hooks();
  // Calling an empty std::function throws, so the hooks are checked before any of them is called.
  ASSERT_TRUE(hooks.bindAll && hooks.createMainView && hooks.initAddressables && hooks.deleteAllSwf &&
              hooks.clearTicker && hooks.clearSwfPlayer);
  EXPECT_EQ(&ContextOf<G>().errors(), static_cast<ErrorReporter*>(&ContextOf<G>().errorTable()));
  // The main view must be created after this call, or it would come back without its row.
  hooks.bindAll();
  auto main = hooks.createMainView(ScreenType::NoUi);
  ASSERT_TRUE(main);
  EXPECT_EQ(RowOf(main.get())->name, "Main");
  // A null movie is enough, since only the number of cache entries is checked.
  SwfPlayerOf<G>::caches()._swfCache["x"] = nullptr;
  hooks.clearSwfPlayer();
  EXPECT_TRUE(SwfPlayerOf<G>::caches()._swfCache.empty());
}

}  // namespace
}  // namespace betting_b::phoenix
