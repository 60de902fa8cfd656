// The greedy wheel's UI packages: the bound classes of both editions, their registration, the
// shipped package descriptions, and the wheel's views in place of the package's classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "betting_b/common/UiBinding.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/greedy/mods/FerrisGridView.h"
#include "betting_b/greedy/ui/GreedyPackages.h"
#include "engine/ui/List.h"
#include "engine/ui/PackageWriter.h"
#include "engine/ui/Transition.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;
using betting_b::test::Fresh;

const std::filesystem::path kGreedyDir = std::filesystem::path(TREVIK_SOURCE_DIR) / "betting_b" / "greedy";
// The order matters: the Python check below pairs these entries by index with its keys "standard",
// "carnival" and "carnival2".
constexpr GreedyPackage kAll[] = {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2};

// Reads in binary so that the bytes compare unchanged with the generated JSON. A file that cannot
// be opened gives an empty string, not an exception.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GreedyUiTest : public betting_b::test::FambUiTest {
 protected:
  // The loaded packages and the registered classes are shared by the whole process, so each test
  // starts by dropping what an earlier one left.
  void SetUp() override {
    FambUiTest::SetUp();
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
  }
  // Adds the shipped packages of an edition.
  static void AddPackages(bool carnival) {
    for (GreedyPackage p : kAll) {
      // Standard is taken when carnival is false, Carnival and Carnival2 together when it is true.
      if ((p != GreedyPackage::Standard) == carnival) {
        ASSERT_NE(ui::Package::AddFromFile((kGreedyDir / PackageFileOf(p)).string()), nullptr);
      }
    }
  }
};

TEST_F(GreedyUiTest, BindAllRegistersEveryClassOfThePackageAtItsItemAddress) {
  struct Case {
    GreedyPackage package;
    std::size_t count;
    const char* id;
  };
  // Standard and Carnival have the same package id, so their items share one address space; only
  // Carnival2 has an id of its own.
  for (Case c : {Case{GreedyPackage::Standard, 42, "j26ui287"}, Case{GreedyPackage::Carnival, 43, "j26ui287"},
                 Case{GreedyPackage::Carnival2, 44, "e1h4dmrp"}}) {
    // Without this, an address registered for Standard would still be there for Carnival, and
    // HasExtension could pass on the earlier registration.
    ui::ObjectFactory::Clear();
    const BindingTable& t = BindingsOf(c.package);
    EXPECT_EQ(t.packageId, c.id);
    EXPECT_EQ(t.classes.size(), c.count);
    EXPECT_EQ(BindAll(t), c.count);
    for (const auto& row : t.classes) {
      EXPECT_EQ(t.Url(row), std::string("ui://") + c.id + row.item);
      EXPECT_TRUE(ui::ObjectFactory::HasExtension(t.Url(row))) << row.name;
    }
  }
  // The carnival "Greedy" keeps the standard ids of the items both have.
  const BindingTable& standard = BindingsOf(GreedyPackage::Standard);
  std::size_t shared = 0;
  for (const auto& row : BindingsOf(GreedyPackage::Carnival).classes) {
    // Rows are matched by class name; a carnival class that the standard table does not have is
    // passed over and not counted.
    if (const BoundClass* s = standard.ByName(row.name)) {
      EXPECT_EQ(s->item, row.item) << row.name;
      ++shared;
    }
  }
  // Keeps the loop from passing without comparing anything: 21 of the 43 carnival classes must
  // have a standard namesake.
  EXPECT_EQ(shared, 21u);
}

TEST_F(GreedyUiTest, ClassNamesAndItemIdsAgreeWithTheDesignedTableInPython) {
  nlohmann::ordered_json ours;
  const char* keys[] = {"standard", "carnival", "carnival2"};
  for (int i = 0; i < 3; ++i) {
    // Set before the rows are added, so that a table without rows would still appear as an empty
    // object.
    ours[keys[i]] = nlohmann::ordered_json::object();
    for (const auto& row : BindingsOf(kAll[i]).classes) ours[keys[i]][row.name] = row.item;
  }
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const auto file = std::filesystem::temp_directory_path() / ("greedy_bindings_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(file) << ours.dump();
  // The quotes keep paths with spaces whole, and 2>&1 brings Python's error output into the text
  // shown when the check fails.
  const std::string command =
      "python3 '" + (kGreedyDir / "ui" / "tools" / "check_bindings.py").string() + "' '" + file.string() + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, p)) out += line;
  // Called only once the output has been read to its end, so the script is not cut off while it
  // still writes; the result carries its exit status.
  const int status = pclose(p);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << out;
  // Anything the script prints fails the test, even when it exits with 0.
  EXPECT_EQ(out, "");
}

TEST_F(GreedyUiTest, TheShippedPackagesAreWhatTheTablesAndLayoutsMake) {
  for (GreedyPackage p : kAll) {
    // The comparison is byte for byte, so a change to a table or a layout fails here until the
    // shipped file is written again.
    EXPECT_EQ(ReadFile(kGreedyDir / PackageFileOf(p)), ui::WritePackageJson(PackageOf(p)))
        << PackageFileOf(p) << ": run famb_write_packages";
  }
}

TEST_F(GreedyUiTest, EveryAddressTheGreedyCodeUsesIsInThePackages) {
  for (bool carnival : {false, true}) {
    // The standard package must be gone before the carnival pass, or an address missing from the
    // carnival packages could still be found in it.
    ui::Package::RemoveAll();
    AddPackages(carnival);
    // Addresses come in two forms, package id with item id and "package/item" by name; both must
    // resolve in either edition.
    std::vector<std::string> urls{"ui://j26ui287kv833m", "ui://j26ui287u1fv1y", "ui://Greedy/Main",
                                  "ui://Greedy/Popup_tongyong", "ui://Greedy/Popup_zhongjiang", "ui://Greedy/Com_silver"};
    for (int i = 0; i < 8; ++i) urls.push_back("ui://Greedy/com_item_" + std::to_string(i));
    if (carnival) {
      for (const char* u : {"ui://e1h4dmrpphap1h", "ui://e1h4dmrpphap1i", "ui://Greedy2/Main", "ui://Greedy/Popup_rank",
                            "ui://Greedy2/Popup_rank", "ui://Greedy/Popup_greedy_rule", "ui://Greedy2/Popup_greedy_rule",
                            "ui://Greedy/Popup_zhongjiangxinxi", "ui://Greedy2/Popup_zhongjiangxinxi",
                            "ui://Greedy/Popup_meiren", "ui://Greedy2/Popup_meiren", "ui://Greedy2/Popup_tongyong",
                            "ui://Greedy2/Com_silver"})
        urls.push_back(u);
    } else {
      urls.push_back("ui://Greedy/Popup_history");
    }
    for (const auto& u : urls) EXPECT_NE(ui::Package::GetItemByUrl(u), nullptr) << u << (carnival ? " (carnival)" : "");
  }
  // The history rows carry the rate text that the pop-up writes besides their bound children.
  ui::Package::RemoveAll();
  AddPackages(false);
  BindAll(BindingsOf(GreedyPackage::Standard));
  auto row = CreateInstance("Greedy", "Com_history_item");
  ASSERT_NE(row, nullptr);
  // The child is in the built component but not among the fields of its class, so GetChild finds
  // it while FieldOf gives null.
  EXPECT_NE(row->As<ui::Component>()->GetChild("tf_rate"), nullptr);
  EXPECT_EQ(FieldOf(row.get(), "tf_rate"), nullptr);
}

TEST_F(GreedyUiTest, NestedItemsBuildAsTheirClassesWithEveryFieldBound) {
  AddPackages(true);
  auto before = CreateInstance("Greedy", "Popup_rank");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(FieldsOf(before.get()), nullptr);  // built before BindAll: a plain component

  BindAll(BindingsOf(GreedyPackage::Carnival));
  auto popup = CreateInstance("Greedy", "Popup_rank");
  const BoundFields* f = FieldsOf(popup.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->row()->name, "Popup_rank");
  auto* content = f->Get<BoundComponent>("content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->row()->name, "Component31");
  EXPECT_NE(content->Ctrl("c1"), nullptr);
  // The controller c1 counts as one and each bound child as one more, so the 11 expected below is
  // c1 and ten children.
  std::size_t set = content->Ctrl("c1") ? 1 : 0;
  for (const auto& child : content->row()->children) set += content->Get(child.name) != nullptr;
  EXPECT_EQ(set, 11u);
  EXPECT_NE(content->Get<ui::List>("n46"), nullptr);
  EXPECT_EQ(FieldsOf(content->Get<BoundButton>("n48"))->row()->name, "Button30");
  EXPECT_EQ(FieldPath<ui::TextField>(popup.get(), {"content", "n47", "com_rank_value", "n37"}),
            content->Get<BoundComponent>("n47")->Get<BoundComponent>("com_rank_value")->Get<ui::TextField>("n37"));
  // Needed beside the comparison above, which would also hold if both ways of reaching n37 gave
  // null.
  EXPECT_NE(FieldPath<ui::TextField>(popup.get(), {"content", "n47", "com_rank_value", "n37"}), nullptr);
  EXPECT_EQ(content->Get("n99"), nullptr);  // not a field of the class
  EXPECT_NE(CreateInstanceAs<BoundComponent>("Greedy", "Popup_rank"), nullptr);
  // An unknown item name gives null; it does not throw.
  EXPECT_EQ(CreateInstance("Greedy", "Popup_none"), nullptr);
}

// A package "Greedy" whose Component31 lacks a child, or has one of another kind.
ui::PackageDesign Altered(const std::string& child, std::optional<ui::Kind> kind) {
  // Works on a copy, so the design that other tests build from stays as it is.
  ui::PackageDesign p = PackageOf(GreedyPackage::Carnival);
  for (auto& item : p.items) {
    if (item.name != "Component31") continue;
    // The child must be one of Component31's, because the iterator is used without a check for the
    // end.
    auto it = std::find_if(item.children.begin(), item.children.end(), [&](const auto& c) { return c.name == child; });
    if (!kind) {
      item.children.erase(it);
    } else {
      it->kind = *kind;
      // The address belongs to the item the child was made from; cleared, the child is built from
      // its new kind alone.
      it->url.clear();
    }
  }
  return p;
}

// A layout's whole numbers are taken only when they fit: a page count or a gear's page past
// int's range, or more pages than a controller holds, fail the build instead of wrapping.
TEST_F(GreedyUiTest, LayoutNumbersPastTheirRangeFailTheBuild) {
  const BindingTable table = BindingTable::Parse("t0", "T", "Panel p1 | c | tag:text |\n");
  // A valid layout is built first, which shows that the table and the layout's form are accepted
  // and that the failures below come from the numbers.
  const ui::PackageDesign built =
      BuildPackage(table, R"({"Panel": {"pages": {"c": 3}, "gears": {"tag": ["c", [0, 2]]}}})");
  ASSERT_EQ(built.items.size(), 1u);
  ASSERT_EQ(built.items[0].controllers.size(), 1u);
  EXPECT_EQ(built.items[0].controllers[0].pages.size(), 3u);
  ASSERT_EQ(built.items[0].children.size(), 1u);
  EXPECT_EQ(built.items[0].children[0].gearPages, (std::vector<int>{0, 2}));
  // 4294967298 is 2^32 + 2 and would wrap to a believable 2 in 32 bits. 2000000000 fits an int but
  // is more pages than a controller holds, and -1 is below the range.
  for (const char* layout : {R"({"Panel": {"pages": {"c": 4294967298}}})", R"({"Panel": {"pages": {"c": 2000000000}}})",
                             R"({"Panel": {"pages": {"c": -1}}})",
                             R"({"Panel": {"gears": {"tag": ["c", [0, 4294967298]]}}})"}) {
    EXPECT_THROW(BuildPackage(table, layout), std::logic_error) << layout;
  }
}

TEST_F(GreedyUiTest, AMissingElementLeavesItsFieldEmptyAndAnotherKindFailsTheBuild) {
  BindAll(BindingsOf(GreedyPackage::Carnival));
  // With no kind given, n53 is removed altogether: the popup still builds, n53 reads as null and
  // its neighbour n52 stays bound.
  ui::Package::Add(Altered("n53", std::nullopt));
  auto popup = CreateInstance("Greedy", "Popup_rank");
  auto* content = FieldOf<BoundComponent>(popup.get(), "content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->Get("n53"), nullptr);
  EXPECT_NE(content->Get("n52"), nullptr);

  // n47 turned into a component without an address is no longer built as its bound class, so even
  // this kind fails the cast; n46 is a list in the shipped design and becomes a text.
  for (auto [child, kind] : {std::pair{"n53", ui::Kind::Image}, std::pair{"n47", ui::Kind::Component},
                             std::pair{"n46", ui::Kind::Text}}) {
    ui::Package::RemoveAll();
    ui::Package::Add(Altered(child, kind));
    // Popup_rank holds Component31 as its content, so the failure must come through the nested
    // build as well as from building the item directly.
    EXPECT_THROW(CreateInstance("Greedy", "Popup_rank"), ui::InvalidCastError) << child;
    EXPECT_THROW(CreateInstance("Greedy", "Component31"), ui::InvalidCastError) << child;
  }
  // An item built as another class than asked for.
  ui::Package::RemoveAll();
  AddPackages(true);
  EXPECT_THROW(CreateInstanceAs<BoundButton>("Greedy", "Popup_rank"), ui::InvalidCastError);
}

TEST_F(GreedyUiTest, TheCoinLayerBindsItsHundredCoinsAndTheRepeatButtonSitsWhereTheLayoutPutsIt) {
  AddPackages(true);
  for (GreedyPackage p : {GreedyPackage::Carnival, GreedyPackage::Carnival2}) {
    // Leaves only this pass's classes registered, while both carnival packages stay loaded.
    ui::ObjectFactory::Clear();
    BindAll(BindingsOf(p));
    const char* package = p == GreedyPackage::Carnival ? "Greedy" : "Greedy2";
    auto main = CreateInstance(package, "Main");
    ASSERT_NE(main, nullptr) << package;
    auto* coins = FieldPath<BoundComponent>(main.get(), {"com_game", "com_silver_container"});
    ASSERT_NE(coins, nullptr);
    for (int i = 0; i < 100; ++i) {
      auto* coin = coins->Get<BoundComponent>("n" + std::to_string(i));
      ASSERT_NE(coin, nullptr) << i;
      EXPECT_EQ(coin->row()->name, "Com_silver");
    }
    EXPECT_EQ(coins->row()->children.size(), 100u);
    // A coin added after the build becomes the 101st child but no field: fields come from the
    // class's row, which ends at n99.
    auto extra = CreateInstance(package, "Com_silver");
    extra->SetName("n100");
    coins->AddChild(extra);
    EXPECT_EQ(coins->numChildren(), 101);
    EXPECT_EQ(coins->Get("n100"), nullptr);

    // The two editions reach the same button by different paths: Carnival2 has n50 where Carnival
    // has com_bottom.
    auto* rebet = p == GreedyPackage::Carnival2
                      ? FieldPath<BoundButton>(main.get(), {"com_game", "com_content", "n50", "com_player_info", "btn_rebet"})
                      : FieldPath<BoundButton>(main.get(), {"com_game", "com_content", "com_bottom", "com_player_info", "btn_rebet"});
    ASSERT_NE(rebet, nullptr) << package;
    EXPECT_EQ(rebet->row()->name, "Button12");
    if (p == GreedyPackage::Carnival2) {
      // Confirms that the Carnival path does not also work in Carnival2, so code must choose the
      // path by package.
      EXPECT_EQ(FieldPath(main.get(), {"com_game", "com_content", "com_bottom", "com_player_info"}), nullptr);
    }
  }
}

TEST_F(GreedyUiTest, AfterTheWheelRegistrationsTheBoardAndItsCellsAreTheWheelViews) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  using G = Fresh<__COUNTER__, GreedyGame>;
  struct Case {
    bool carnival;
    bool full;
  };
  // The standard edition has no full-screen case, which leaves three combinations of the four.
  for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    AddPackages(c.carnival);
    const GreedyPackage package = c.full ? GreedyPackage::Carnival2 : GreedyPackageOf(c.carnival);
    // BindAll registers the package's own classes first; RegisterWheel then puts the wheel's views
    // in their place for the board and its cells.
    BindAll(BindingsOf(package));
    if (c.carnival) {
      RegisterWheel<C>(c.full);
    } else {
      RegisterWheel<G>(false);
    }
    auto board = CreateInstance(c.full ? "Greedy2" : "Greedy", "Com_ferris");
    ASSERT_NE(board, nullptr);
    // Checked both ways: the full-screen board must be the full-screen class, and the other two
    // must not be. The cells are held to the same rule below.
    EXPECT_EQ(dynamic_cast<FerrisGridViewFullScreen*>(board.get()) != nullptr, c.full);
    auto* view = dynamic_cast<FerrisGridView*>(board.get());
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i) {
      auto* cell = view->Get<FerrisGridItemView>("com_item_" + std::to_string(i));
      ASSERT_NE(cell, nullptr) << i;
      EXPECT_EQ(dynamic_cast<FerrisGridItemViewFullScreen*>(cell) != nullptr, c.full);
      EXPECT_NE(cell->Trans("t1"), nullptr);
    }
    // Inside the main view too.
    auto main = CreateInstance(c.full ? "Greedy2" : "Greedy", "Main");
    // The board must also be the wheel's view when it is built as a nested part of Main, not only
    // when it is created by itself.
    EXPECT_NE(FieldPath<FerrisGridView>(main.get(), {"com_game", "com_content", "com_ferris"}), nullptr);
  }
}

}  // namespace
}  // namespace betting_b::greedy::test
