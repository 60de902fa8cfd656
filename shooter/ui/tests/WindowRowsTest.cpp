// Every window and page that lists a configuration table's rows, opened as the game opens it
// over that table grown to 5,000 rows (its own rows repeated, as a server may send it): no
// list on screen holds more than the row limit of items, and the window lists that many.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Numbers.h"
#include "engine/ui/List.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/LanguageWindow.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/lobby/LvDetailWindow.h"
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/UIFormTalent.h"
#include "shooter/ui/roster/equipment/EquipmentAttrPop.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

constexpr int kGrownTableRows = 5000;
// Taken from the engine's own constant, so the expectations follow when the limit changes. The
// grown table must stay longer than this, or the equality check in the test could not hold.
constexpr std::size_t kLimit = engine::RowLimit::kListRows;

// Declared ahead because the function types in WindowCase name the fixture, while the fixture in
// turn takes WindowCase as its parameter type.
class WindowRowsTest;

// One window or page that lists a table's rows: the table given and grown, the player's
// state it needs (over the grown store), and the window opened through its own open path;
// `drawn` counts what it drew of the rows (unset: the longest list on screen), and `closing`
// the items its list shows after the rows.
struct WindowCase {
  const char* name;
  // Runs before the store is rebuilt, so it may only lay down tables; anything that belongs to the
  // player goes into `player`.
  std::function<void(WindowRowsTest&)> grow;
  std::function<void(WindowRowsTest&)> player;
  std::function<void(WindowRowsTest&)> open;
  // Needed where the rows are not drawn as list items. Left null, the test falls back to the
  // longest list under the root.
  std::function<std::size_t(WindowRowsTest&)> drawn = nullptr;
  // Added to both the upper bound and the expected count: with 1, a list must hold exactly the
  // limit plus one item.
  std::size_t closing = 0;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages; without
// it the struct would appear as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The using-declarations stand under `public` because the lambdas of the case table are not
// members of the fixture, yet call these helpers through a reference.
class WindowRowsTest : public LobbyFixture, public ::testing::WithParamInterface<WindowCase> {
 public:
  void SetUp() override {
    LobbyFixture::SetUp();
    // Lays down rows before the case runs. Cases that call Grow without giving rows first, such as
    // QualityRewardSkins, depend on rows present from the setup.
    RosterRows();
    // Rows repeated share one id: the keyed lookups name them, and some texts are missing.
    ExpectError("GetRecordById");
  }

  using ScreenTest::Grow;
  using ScreenTest::Open;
  using ScreenTest::Package;
  using ScreenTest::Player;
  using ScreenTest::Rebuild;
  using ScreenTest::Rows;

  // Opens a page, which unlike a window goes through the form manager and needs its package and
  // component named. The package is loaded only if no earlier step did so, and DoShow is called by
  // hand after the page is added under the root.
  template <class Page>
  Page* ShowPage(const char* package, const char* component) {
    if (!ui::Package::GetByName(package)) Package(package);
    auto* page = UIFormMgr::Instance().AddUIForm<Page>(package, component, root(), false);
    page->DoShow();
    return page;
  }

  // The item counts of every list under the root.
  std::vector<std::size_t> ListCounts() {
    std::vector<std::size_t> counts;
    // Held in a std::function so that the lambda can call itself by name; it captures by reference
    // and must not outlive this call.
    const std::function<void(const ui::Component&)> walk = [&](const ui::Component& c) {
      // A list is counted and then walked like any other component, so lists nested inside list
      // items are counted too.
      if (const auto* list = dynamic_cast<const ui::List*>(&c)) counts.push_back(static_cast<std::size_t>(list->numItems()));
      for (int i = 0; i < c.numChildren(); ++i) {
        if (const auto* child = dynamic_cast<const ui::Component*>(c.GetChildAt(i).get())) walk(*child);
      }
    };
    walk(*root());
    return counts;
  }

  // Set by the TalentStars case when it opens its page, so that its `drawn` can read the page's
  // items afterwards. It stays null in the other cases.
  UIFormTalent* talent = nullptr;
};

// Each entry reads: name, tables, player state, opening, then optionally the count of drawn rows
// and the closing items. A new window needs only a new entry, as the test body knows none of them
// by type.
const WindowCase kListingWindows[] = {
    {"ShopGems",
     [](WindowRowsTest& t) {
       // The gem rows refer to the purchase rows by iap_id, so ids 1 and 2 must exist in both
       // tables. Only the gem table is grown; the other shop tables keep one to three rows.
       t.Rows<Config::shop_gem>({"id: 1 num: 60 iap_id: 1 show_hot: 0", "id: 2 num: 360 iap_id: 2 show_hot: 1"});
       t.Rows<Config::iap_config>({R"(id: 1 product_id_android: "gem_small")", R"(id: 2 product_id_android: "gem_big")"});
       t.Rows<Config::dgchange>({"id: 1 diam: 0 gold: 100", "id: 2 diam: 20 gold: 500", "id: 3 diam: 50 gold: 1500"});
       t.Rows<Config::homegift>({"id: 1 num: 10 type: 1"});
       t.Grow<Config::shop_gem>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.ShowPage<UIFormShop>("Shop", "ShopUI"); }},
    {"LevelDetailBuffs",
     [](WindowRowsTest& t) {
       t.Rows<Config::player>({"id: 1 need_exp: 100", "id: 2 need_exp: 200"});
       t.Rows<Config::buffs>({R"(id: 1 name: "buff_name1" buff_des: "buff_des1" unlock_playerLv: 2 icon_id: 1)",
                              R"(id: 2 name: "buff_name2" buff_des: "buff_des2" unlock_playerLv: 0 icon_id: 2)"});
       // Growing comes after Rows, since it repeats the rows already in the table.
       t.Grow<Config::buffs>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.Open<LvDetailWindow>(); }},
    {"LevelAchievements",
     [](WindowRowsTest& t) {
       t.Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 1 parameter1: 100 reward2: 2 parameter2: 5"});
       t.Grow<Config::level_achievement>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.Open<LevelRewardWindow>(); }},
    {"QualityRewardSkins",
     [](WindowRowsTest& t) {
       t.Grow<Config::skin>(kGrownTableRows);
     },
     [](WindowRowsTest& t) { t.Player().Skin("cfgId: 31 token: 5 own: true"); },
     [](WindowRowsTest& t) { t.Open<QualityUpRewardWindow>(); }},
    {"Languages",
     [](WindowRowsTest& t) {
       t.Rows<Config::languages_setting>({R"(id: "English" language: "English")",
                                          R"(id: "ChineseSimplified" language: "简体中文")"});
       t.Grow<Config::languages_setting>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.Open<LanguageWindow>(); }},
    {"EquipmentBonuses",
     [](WindowRowsTest& t) {
       t.Grow<Config::equipment_add_value>(kGrownTableRows);
     },
     [](WindowRowsTest& t) {
       // The worn list names the owned items by their id, 7 and 8, not by their cfgId, 1 and 3;
       // the two remaining places hold 0.
       t.Player().Equipment("id: 7 cfgId: 1 lv: 2 quality: 2").Equipment("id: 8 cfgId: 3 lv: 1 quality: 2");
       t.Player().Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{7, 0, 8, 0});
     },
     [](WindowRowsTest& t) {
       // This package is loaded before the window opens; the other window cases load none of their
       // own.
       t.Package("ChooseRole");
       t.Open<EquipmentAttrPop>();
     }},
    {"Notices",
     [](WindowRowsTest& t) {
       t.Rows<Config::gonggao>({R"(id: 1 is_pop: 5 biaoti: "t" neirong: "body" shixiaoriqi: "2031-5-7 10:00:00")"});
       t.Grow<Config::gonggao>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.Open<NoticeWindow>(); }},
    {"BattlePassSteps",
     [](WindowRowsTest& t) {
       // The case ends with a closing count of 1, as the pass list shows one more item after its
       // steps.
       t.Rows<Config::battle_pass_config>({"id: 1 bp_score_gem: 2 bp_final_reward_max_times: 2 bp_season_dur: 2592000"});
       std::vector<std::string> steps;
       // Steps are written out instead of repeated, so each has its own id and index and a rising
       // score: step 1 needs 10, step 2 needs 20 and step 5000 needs 50000. The player's score of
       // 0 is below them all.
       for (int i = 1; i <= kGrownTableRows; ++i) {
         steps.push_back("id: " + std::to_string(i) + " index: " + std::to_string(i) +
                         " is_buy: 0 type: 1 num: 10 need_score: " + std::to_string(10 * i) + " season: 1");
       }
       t.Rows<Config::battle_pass>(steps);
     },
     [](WindowRowsTest& t) { t.Player().Pass("season: 1 seasonEndTime: 86400 curScore: 0"); },
     [](WindowRowsTest& t) { t.ShowPage<UIFormBattlePass>("BattlePass", "BattlePassUI"); }, nullptr, 1},
    {"TalentStars",
     [](WindowRowsTest& t) {
       // The stars are counted through the page's `mItems` and not through a list, which is why
       // this case supplies its own `drawn`.
       t.Rows<Config::constellation>({"id: 1 talent_id: 1 lv: 1 constellation_id: 1 size: 1 posx: -200 posy: 100 need_gold: 100",
                                      "id: 2 talent_id: 1 lv: 2 constellation_id: 1 size: 1 posx: 0 posy: 100 need_gold: 200"});
       t.Grow<Config::constellation>(kGrownTableRows);
     },
     [](WindowRowsTest&) {},
     [](WindowRowsTest& t) { t.talent = t.ShowPage<UIFormTalent>("Talent", "TalentUI"); },
     [](WindowRowsTest& t) { return t.talent ? t.talent->mItems.size() : 0; }},
};

TEST_P(WindowRowsTest, AWindowListsAtMostTheRowLimitOfATableOfThousandsOfRows) {
  const WindowCase& c = GetParam();
  c.grow(*this);
  // Must sit between the two: the player's state is set on the store made from the grown tables.
  Rebuild();
  c.player(*this);
  c.open(*this);
  // Gives the window ten frames to fill and settle before anything is counted.
  Frame(10);
  const std::vector<std::size_t> counts = ListCounts();
  // Covers every list on screen, not just the one under test, and EXPECT lets the loop go on to
  // report each list that is too long.
  for (const std::size_t n : counts) EXPECT_LE(n, kLimit + c.closing);
  // max_element on an empty vector returns the end, which may not be read, so no lists counts as
  // 0. That 0 then fails the next check, and a window that never opened cannot pass.
  const std::size_t drawn = c.drawn ? c.drawn(*this) : (counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end()));
  // The bound alone would accept an empty list; equality also demands that the window fills up to
  // the limit.
  EXPECT_EQ(drawn, kLimit + c.closing) << "the window lists the row limit of the grown table";
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, WindowRowsTest, ::testing::ValuesIn(kListingWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace XGame::testing
