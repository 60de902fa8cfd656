// The chick page and the new-chick window over the real toolkit, transitions and chick
// models (the stand-ins of tests/resources), with requests against the kit's main server;
// waits are frames.

#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/roster/ChickenPage.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/RosterScreens.h"
#include "shooter/ui/roster/SkinWindow.h"
#include "shooter/ui/roster/YokeWindows.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Runs the chick page and the new-chick window on a small roster with cost tables chosen so that
// each card state can be reached. The helpers address cards by index, and as the store sorts by
// id, card i shows chick i + 1 in the state roster. Network tests connect, prepare an answer, tap,
// read the request and wait for the unlock. Meanwhile the fixture collects the notices, events,
// sounds and toasts that tell an applied answer from a refused one. Tests clear these lists just
// before the step they judge.
class ChickenPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    Package("Main");
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    // In the quality rows that follow, the cost lists are indexed by the level to be reached. A
    // chick at level 2 reads entry 3 of quality 1: 3 cards and 2000 gold. The unlock from level 0
    // reads entry 1: 2 cards and no gold.
    RosterRows();
    // Levels 0 to 3 at quality 1 (level 3 its cap), 4 and 5 at quality 2 (5 the top).
    Rows<Config::roles_quality>({R"(quality: 1 max_level: 3 quality_color: "10;20;30" quality_name_color: "1;2;3" )"
                                 R"(need_card: [0, 2, 3, 3, 5] need_gold: [0, 0, 100, 2000, 300])",
                                 R"(quality: 2 max_level: 5 quality_color: "40;50;60" quality_name_color: "4;5;6" need_card: [0, 2, 3, 4, 5, 6] )"
                                 R"(need_gold: [0, 0, 100, 200, 300, 400])"});
    std::vector<std::pair<std::string, std::string>> texts{
        {"yoke_des", "Bonds"}, {"what_is_yoke", "What?"}, {"locked", "Locked"}, {"can_quality_up", "Up!"},
        {"ack_rate_lv", "Rate "}, {"pice_not_enough", "No cards"}, {"gold_not_enough", "No gold"},
        {"data_err", "data_err"}, {"net_disconnect", "Link lost"}, {"net_disconnect_btn_text", "Retry"},
        {"unlock_condition2", "At level {0}"}, {"skin_using", "Worn"}, {"skin_from", "From "}};
    // Twelve chicks cover the largest roster that a test builds. Each gets a name, a description
    // and three bond texts that contain its id, so a text shown for the wrong chick is noticed.
    for (int c = 1; c <= 12; ++c) {
      const std::string id = std::to_string(c);
      texts.push_back({"chicken_name" + id + "_1", "C" + id});
      texts.push_back({"chicken_desc" + id, "About " + id});
      for (int k = 1; k <= 3; ++k) texts.push_back({"chicken_yoke" + id + "_" + std::to_string(k), "Bond " + id + "." + std::to_string(k)});
    }
    Texts("English", texts);
    Player().Gold(1000);
    // No weak guide is due unless a test says so.
    UiNeighbours::needShowWeekGuideTips.Bind([] { return 0; });
    Record<ChickenChangeEvent>("ChickenChangeEvent");
    Record<ShowBackMainGuideEvent>("ShowBackMainGuideEvent");
    // The states mark the course of an action: 0 when it starts, then 1 for success or 2 for
    // failure. A local check that fails gives 0 and 2 as well, even though no request is made.
    guideRegistration_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) { notices.push_back(e.state); });
    // Subscribed by hand because the tests need the flag the event carries, not just its name.
    showGuides_ = MainContainer::Instance().Bus().Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
      events.push_back(e.isShow ? "ShowGuideEvent true" : "ShowGuideEvent false");
    });
  }
  void TearDown() override {
    // Both handlers capture the fixture, so they are disconnected before the rest of it is torn
    // down.
    guideRegistration_.Disconnect();
    showGuides_.Disconnect();
    // Static, and cleared by the page when it hides with its guide due, so it is restored for the
    // next test.
    ModelHelper::NeedChickenWeekGuide = true;
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  // The page as the lobby builds it, in the root.
  UIFormChooseChicken* Build() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormChooseChicken>("ChooseRole", "ChooseChickenUI", root(), false);
    EXPECT_NE(page->com(), nullptr);
    return page;
  }
  ui::Component* Card(UIFormChooseChicken* page, int i) {
    auto* list = dynamic_cast<ui::List*>(Child(page->com(), "List"));
    // Gives null for an index past the last card or when the list is not found, so a caller's
    // check fails instead of reading outside the list.
    return list && i < list->numChildren() ? dynamic_cast<ui::Component*>(list->GetChildAt(i).get()) : nullptr;
  }
  // The player scrolls the card list to card i and taps it.
  bool TapCard(UIFormChooseChicken* page, int i) {
    ScrollTo(Card(page, i));
    return Tap(Card(page, i));
  }
  int Cards(UIFormChooseChicken* page) { return dynamic_cast<ui::List*>(Child(page->com(), "List"))->numChildren(); }
  ModelView PageModel(UIFormChooseChicken* page) { return ModelIn(dynamic_cast<ui::Graph*>(Child(page->com(), "Hold"))); }
  ui::Transition* Glow(ui::Component* from, const std::string& path, const std::string& name) {
    auto* glow = dynamic_cast<ui::Component*>(Child(from, path));
    // A missing part yields null here. The name chooses which of the part's transitions to look
    // at.
    return glow ? glow->GetTransition(name) : nullptr;
  }
  void CloseRules() {
    auto* rules = WindowMgr::Instance().GetWindow<YokeRulesWindow>();
    ASSERT_TRUE(rules && Tap(rules->contentPane(), "CloseBtn"));
    // The window closes with a tween. Waiting for its end keeps it from covering the page at the
    // next tap.
    ASSERT_TRUE(UntilPlayed([this] { return !Showing<YokeRulesWindow>(); }));
  }
  // The roster of the state table: one chick for each card state.
  void StateRoster() {
    // The states rest on the fixture's 1000 gold. Chick 3 has cards to spare but would need 2000,
    // while chick 5 needs 3 cards and 100 gold and has both. Chicks 5 and 8 differ by one card
    // only, which marks the border between ready and short.
    Player()
        .Chick("cfgId: 1 owned: true lv: 0 quality: 1 piceCnt: 2")   // unlockable
        .Chick("cfgId: 2 owned: true lv: 5 quality: 2 piceCnt: 7")   // the top level
        .Chick("cfgId: 3 owned: true lv: 2 quality: 1 piceCnt: 9")   // enough cards, 2000 gold needed
        .Chick("cfgId: 4 owned: true lv: 3 quality: 1 piceCnt: 5")   // at its quality's cap
        .Chick("cfgId: 5 owned: true lv: 1 quality: 1 piceCnt: 3")   // can level
        .Chick("cfgId: 6 owned: true lv: 0 quality: 1 piceCnt: 1")   // short of cards to unlock
        .Chick("cfgId: 7 owned: false lv: 0 quality: 1 piceCnt: 1")  // not owned
        .Chick("cfgId: 8 owned: true lv: 1 quality: 1 piceCnt: 2")   // short of cards
        .Skin("cfgId: 31 token: 5")                                  // chick 3's look, enough tokens
        .Skin("cfgId: 41 token: 1");                                 // chick 4's, short
  }

  std::vector<int> notices;

 private:
  // Kept as members because the subscriptions have to last from set-up to tear-down.
  engine::Connection guideRegistration_, showGuides_;
};

// --- Cards

TEST_F(ChickenPageTest, CardCountsFollowTheRosterInStoreOrderAndEmptyCardsIgnoreTaps) {
  // The list is padded with empty cards to a multiple of four. The counts fit four times the whole
  // part of n / 4, plus eight: 10 chicks give 4 × 2 + 8 = 16, and 12 give 4 × 3 + 8 = 20.
  for (const auto& [chicks, cards] : std::vector<std::pair<int, int>>{{4, 12}, {10, 16}, {12, 20}}) {
    // The store outlives the page, so the chicks of the previous turn are removed before the next,
    // differently sized roster is added.
    GameData::AllMember().clear();
    // Added from the highest id down. The rising order found below can thus only come from the
    // store, not from the order of insertion.
    for (int c = chicks; c >= 1; --c) Player().Chick("cfgId: " + std::to_string(c) + " owned: true lv: 1 quality: 1");
    UIFormChooseChicken* page = Build();
    ASSERT_EQ(Cards(page), cards) << chicks;
    for (int i = 0; i < cards; ++i) EXPECT_EQ(Page(Card(page, i), "", "show_content"), i < chicks ? 0 : 1) << chicks << " " << i;
    ASSERT_EQ(page->mList.size(), static_cast<std::size_t>(chicks));
    for (int i = 0; i < chicks; ++i) EXPECT_EQ(page->mList[i].cfgid(), i + 1);  // the store's order
  }
  UIFormChooseChicken* page = UIFormMgr::Instance().GetUIForm<UIFormChooseChicken>();
  EXPECT_EQ(page->mCurChickId, 1);
  sounds.clear();
  // With 12 chicks the filled cards end at index 11, so index 15 is padding. Neither the click
  // sound nor the selection may react to it.
  ASSERT_TRUE(TapCard(page, 15));  // an empty card
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(page->mCurChickId, 1);
  ASSERT_TRUE(TapCard(page, 2));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_EQ(page->mCurChickId, 3);
}

TEST_F(ChickenPageTest, CardStatesTextsBarsAndSkinMarks) {
  StateRoster();
  UIFormChooseChicken* page = Build();
  ASSERT_EQ(Cards(page), 16);
  // Expected look of one card. In lv a dash means that the level text is not compared, and a fill
  // of -1 means that the bar must still have its full width and original place.
  struct Row {
    int state, lvMax;
    std::string lv;  // "-" unchanged
    bool lvShown;
    std::string progress;
    float fill;  // -1: the bar is not touched
  };
  const std::vector<Row> rows{
      {5, 0, "", false, "2/2", -1},   // 1: level 0, cards suffice
      {3, 1, "-", true, "×7", -1},    // 2: no further level
      {0, 0, "2", true, "9/3", 1},    // 3: cards suffice, gold does not: a full bar
      {6, 0, "3", true, "Up!", -1},   // 4: at the quality's cap
      {2, 0, "1", true, "3/3", -1},   // 5: both suffice
      {4, 0, "", false, "1/2", 0.5f}, // 6: level 0 and short of cards
      {1, 0, "", false, "Locked", -1},  // 7: not owned
      {0, 0, "1", true, "2/3", 2.0f / 3}};  // 8: short of cards
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    ui::Component* card = Card(page, static_cast<int>(i));
    auto* item = dynamic_cast<ui::Component*>(Child(card, "item"));
    EXPECT_EQ(Page(card, "", "state"), row.state) << i + 1;
    EXPECT_EQ(Page(item, "", "lvMax"), row.lvMax) << i + 1;
    if (row.lv != "-") {
      EXPECT_EQ(Text(item, "lv"), row.lv) << i + 1;
      EXPECT_EQ(Child(item, "lvText")->visible(), row.lvShown) << i + 1;
    }
    EXPECT_EQ(Text(card, "ProgressText"), row.progress) << i + 1;
    auto* bar = dynamic_cast<ui::Image*>(Child(card, "Progress1"));
    if (row.fill < 0) {
      // A full bar at x 24 is the untouched layout. It holds for the states in which the card does
      // not draw progress through the bar.
      EXPECT_EQ(bar->fillAmount(), 1.0f) << i + 1;
      EXPECT_EQ(bar->x(), 24.0f) << i + 1;
    } else {
      EXPECT_FLOAT_EQ(bar->fillAmount(), row.fill) << i + 1;
      // The bar moves left by the part that is missing while its image is cut by the same share.
      // With 1 of 2 cards it is half filled and shifted by half its width. Chick 3 holds 9 of 3,
      // which is capped at 1 and leaves the bar in place.
      EXPECT_FLOAT_EQ(bar->x(), 24 - (1 - row.fill) * bar->width()) << i + 1;
      EXPECT_EQ(bar->y(), 76.0f) << i + 1;
    }
    // Only chick 3 qualifies: its look has tokens enough, while the one of chick 4 is short.
    EXPECT_EQ(Page(card, "", "has_skin"), i == 2 ? 1 : 0) << i + 1;
    const int id = static_cast<int>(i) + 1;
    const int quality = id == 2 ? 2 : 1;
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(item, "Icon"))->url(), UIUrlHelper::ChickenIconUrl(id, quality));
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(item, "Bg"))->url(), UIUrlHelper::CardBg(quality));
  }
  // The colour is parsed from the quality row's "10;20;30", so it follows the quality and not the
  // chick.
  EXPECT_EQ(Child(dynamic_cast<ui::Component*>(Child(Card(page, 0), "item")), "n15")->color(), (ui::Color{10, 20, 30}));
  // The skin mark of the info panel follows the same rule.
  EXPECT_EQ(Page(page->com(), "SkinBtn", "show_dot"), 0);
  ASSERT_TRUE(TapCard(page, 2));
  EXPECT_EQ(Page(page->com(), "SkinBtn", "show_dot"), 1);
}

// --- The info panel

TEST_F(ChickenPageTest, InfoPanelTextsAndStates) {
  StateRoster();
  UIFormChooseChicken* page = Build();
  ui::Component* com = page->com();
  // Expected panel for one chick. An empty cost text or an lvUpState of -1 marks a part that is
  // not compared in that state.
  struct Row {
    int card, state, lvUpState;
    std::string lvText, actText, needCard, needGold;
    double act;
    int pips;
    std::string speed;
  };
  const std::string lv = "[color=#EBAE2C]Lv.[/color][size=50]";
  const std::string plus = "[color=#79FC43][size=24](+5)[/size][/color]";
  // In this roster the attack is 10 × id + 5 × level. Chick 3 at level 2 has 40, and 45 at the
  // quality's cap of 3. The quotients are whole numbers: 40 × 100 / 45 gives 88, not 88.9. At the
  // cap or the top level the bar reads 100 and the level text drops its "/3".
  const std::vector<Row> rows{
      {0, 4, -1, lv + "0[/size][color=#6687E6]/3[/color]", "10" + plus, "", "", 10 * 100 / 25, 1, "Rate 1"},
      {1, 2, -1, lv + "2[/size]", "45", "", "", 100, 2, "Rate 2"},
      {2, 1, 0, lv + "2[/size][color=#6687E6]/3[/color]", "40" + plus, "", "", 40 * 100 / 45, 3, "Rate 3"},
      {3, 1, 1, lv + "3[/size]", "55" + plus, "", "", 100, 3, "Rate 4"},
      {5, 3, -1, lv + "0[/size][color=#6687E6]/3[/color]", "60" + plus, "1/2", "", 60 * 100 / 75, 3, "Rate 6"},
      {7, 0, -1, lv + "1[/size][color=#6687E6]/3[/color]", "0[color=#79FC43][size=24](+0)[/size][/color]", "2/3", "100",
       0, 1, "Rate 0"}};
  // Chick 8 has no roles row: neutral texts, logged by the store.
  ExpectError("GetRecordById 8");
  for (const Row& row : rows) {
    ASSERT_TRUE(TapCard(page, row.card));
    const int id = row.card + 1;
    EXPECT_EQ(page->mCurChickId, id);
    EXPECT_EQ(Page(com, "", "state"), row.state) << id;
    EXPECT_EQ(Page(com, "", "show_state"), 0) << id;
    EXPECT_EQ(Text(com, "LvText"), row.lvText) << id;
    EXPECT_EQ(Text(com, "ActText"), row.actText) << id;
    EXPECT_EQ(dynamic_cast<ui::ProgressBar*>(Child(com, "ActProgress"))->value(), row.act) << id;
    // The pips are held between one and three: rates 4 and 6 light three, and the rate of 0 shown
    // for the chick without a row still lights one.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Page(com, "Speed" + std::to_string(p), "state"), p <= row.pips ? 1 : 0) << id;
    EXPECT_EQ(Text(com, "SpeedText"), row.speed) << id;
    if (!row.needCard.empty()) {
      EXPECT_EQ(Text(com, "NeedCard"), row.needCard) << id;
    }
    if (!row.needGold.empty()) {
      EXPECT_EQ(Text(com, "NeedGold"), row.needGold) << id;
    }
    if (row.lvUpState >= 0) {
      EXPECT_EQ(Page(com, "LvUpBtn", "state"), row.lvUpState) << id;
    }
    const std::string n = std::to_string(id);
    EXPECT_EQ(Text(com, "Name"), "C" + n);
    EXPECT_EQ(Text(com, "Name2"), "C" + n + "x3");
    // The roles row names the description text, so chick 8, which has no such row, is left out
    // here.
    if (id != 8) {
      EXPECT_EQ(Text(com, "Des"), "About " + n);
      EXPECT_EQ(Text(com, "YokeDes3"), "Bond " + n + ".3");
    }
  }
  // Costs: the level-up of chick 3 spends 3 cards and 2000 gold, the unlock of chick 1 two
  // cards and no gold.
  ASSERT_TRUE(TapCard(page, 2));
  EXPECT_EQ(Text(com, "LvUpBtn.costValue1"), "3");
  EXPECT_EQ(Text(com, "LvUpBtn.costValue2"), "2000");
  // The page keeps the price as numbers beside the texts, and both must agree with entry 3 of the
  // cost lists.
  EXPECT_EQ(page->mNeedCardNum, 3);
  EXPECT_EQ(page->mNeedGoldNum, 2000);
  ASSERT_TRUE(TapCard(page, 0));
  // From level 0 the price is entry 1, 2 cards and 0 gold, shown on the unlock button instead of
  // the level-up one.
  EXPECT_EQ(Text(com, "UnLockBtn.costValue1"), "2");
  EXPECT_EQ(page->mNeedCardNum, 2);
  EXPECT_EQ(page->mNeedGoldNum, 0);
  // Chick 1 is of quality 1, whose name colour is "1;2;3". This is a separate column from the card
  // colour checked elsewhere.
  EXPECT_EQ(dynamic_cast<ui::TextField*>(Child(com, "Name"))->color(), (ui::Color{1, 2, 3}));
}

TEST_F(ChickenPageTest, PageModelIsRebuiltOnlyForAnotherChickOrLookAndOnTheSubscription) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1").Chick("cfgId: 4 owned: true lv: 1 quality: 1");
  UIFormChooseChicken* page = Build();
  ModelView model = PageModel(page);
  EXPECT_EQ(model.templatePath, "3DModels/chicken/chicken3_1");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 2500));
  EXPECT_EQ(model.scale, glm::vec3(200));
  EXPECT_TRUE(model.Turned({0, 210, 0}));
  EXPECT_EQ(model.floats.at("speed"), 0.0f);
  // Kept for comparison by address. A rebuilt model would have the same path and the same pose.
  engine::GameObject* first = model.object;

  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});  // same chick, same look
  EXPECT_EQ(PageModel(page).object, first);
  // Changed directly in the store, so the page learns of it through the event that follows. The
  // chick is the same and only its look differs, which must be enough for a new model.
  GameData::AllMember()[3].SkinId = 32;
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  EXPECT_EQ(PageModel(page).templatePath, "3DModels/chicken/chicken3_3");
  engine::GameObject* dressed = PageModel(page).object;
  // This event forces a rebuild even though chick and look are unchanged: the object differs while
  // the path stays the same.
  MainContainer::Instance().Bus().Publish(RefreshSubscriptionState{});
  EXPECT_NE(PageModel(page).object, dressed);
  EXPECT_EQ(PageModel(page).templatePath, "3DModels/chicken/chicken3_3");
  ASSERT_TRUE(TapCard(page, 1));
  EXPECT_EQ(PageModel(page).templatePath, "3DModels/chicken/chicken4_1");
  EXPECT_EQ(page->mCurChickQ, 0);
}

TEST_F(ChickenPageTest, QualityButtonAnimationStepsAtItsLabelOnTheButtonAndEveryCard) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1").Chick("cfgId: 4 owned: true lv: 1 quality: 1");
  UIFormChooseChicken* page = Build();
  ui::Component* com = page->com();
  // The index starts at 1 as soon as the page is built, without waiting for a first step.
  EXPECT_EQ(page->mCurQAnimIndex, 1);
  EXPECT_TRUE(Glow(com, "LvUpBtn.n10", "t1")->playing());
  EXPECT_TRUE(Glow(Card(page, 0), "n26", "t1")->playing());
  EXPECT_FALSE(Glow(Card(page, 5), "n26", "t1")->playing());  // an empty card
  // The order covers a whole round, including the return from 4 to 1. For each step the button and
  // a filled card must play the transition of the same number, which shows that they move
  // together.
  for (int step : {2, 3, 4, 1}) {
    ASSERT_TRUE(UntilPlayed([&] { return page->mCurQAnimIndex == step; })) << step;
    const std::string name = "t" + std::to_string(step);
    EXPECT_TRUE(Glow(com, "LvUpBtn.n10", name)->playing()) << step;
    EXPECT_TRUE(Glow(Card(page, 1), "n26", name)->playing()) << step;
  }
}

// --- Tabs, help and skins

TEST_F(ChickenPageTest, BondTabRecordsTheChickOnceBondsUnlockAndOpensTheRulesOnlyWhileUnseen) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1");
  // Before bonds unlock: nothing recorded, "looked_yoke" reads 1, the rules open while unseen.
  UIFormChooseChicken* page = Build();
  ui::Component* com = page->com();
  EXPECT_EQ(Page(com, "", "yoke_unlock"), 0);
  EXPECT_EQ(Page(com, "", "looked_yoke"), 1);
  // Opening the tab while bonds are locked shows the rules, but the chick is not recorded as
  // looked at.
  ASSERT_TRUE(Tap(com, "TagBtn2"));
  EXPECT_EQ(Page(com, "", "show_state"), 1);
  EXPECT_TRUE(GameData::HasLookedYokeChicken().empty());
  EXPECT_TRUE(Showing<YokeRulesWindow>());
  CloseRules();
  sounds.clear();
  // The tab is already open, so the tap must have no effect at all, not even the click sound.
  ASSERT_TRUE(Tap(com, "TagBtn2"));  // on the bond tab already: nothing
  EXPECT_TRUE(sounds.empty());
  ASSERT_TRUE(Tap(com, "TagBtn1"));
  EXPECT_EQ(Page(com, "", "show_state"), 0);
  ASSERT_TRUE(Tap(com, "HelpBtn"));  // bonds locked: the rules window
  EXPECT_TRUE(Showing<YokeRulesWindow>());
  CloseRules();

  // Bonds unlocked, the rules seen once: the chick is recorded, no rules window; help pops up.
  Player().Set(&UserDataModel::curLevelIndex, 25).Set(&UserDataModel::hasUnlockSys, std::vector<int>{9});
  ASSERT_TRUE(GameData::HasLookedYoke());  // the rules window above was seen
  page = Build();
  com = page->com();
  EXPECT_EQ(Page(com, "", "yoke_unlock"), 1);
  // Now that bonds are unlocked, the page reports that chick 3 has not been looked at yet. While
  // they were locked it read 1.
  EXPECT_EQ(Page(com, "", "looked_yoke"), 0);
  ASSERT_TRUE(Tap(com, "TagBtn2"));
  // Recorded by the tap on the tab, after which the mark turns to 1. The rules stay closed because
  // they were seen earlier in this test.
  EXPECT_EQ(GameData::HasLookedYokeChicken(), std::vector<int>{3});
  EXPECT_EQ(Page(com, "", "looked_yoke"), 1);
  EXPECT_FALSE(Showing<YokeRulesWindow>());
  ASSERT_TRUE(Tap(com, "HelpBtn"));
  // With bonds unlocked, help shows a small pop-up on the page in place of the rules window.
  EXPECT_TRUE(page->mPop->onStage());
  EXPECT_EQ(Text(page->mPop.get(), "n1.text"), "Bonds");
  EXPECT_FALSE(Showing<YokeRulesWindow>());
  // A redraw opens the attribute tab again, without effects.
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  EXPECT_EQ(Page(com, "", "show_state"), 0);
  // The record lives in GameData and not in the page, so the mark survives the redraw although the
  // tab is reset.
  EXPECT_EQ(Page(com, "", "looked_yoke"), 1);
}

TEST_F(ChickenPageTest, SkinButtonOpensTheSkinWindowOfTheShownChick) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1").Chick("cfgId: 4 owned: true lv: 1 quality: 1");
  UIFormChooseChicken* page = Build();
  // The second chick is chosen on purpose: a window that simply took the first of the roster would
  // show 3 instead of 4.
  ASSERT_TRUE(TapCard(page, 1));
  ASSERT_TRUE(Tap(page->com(), "SkinBtn"));
  auto* skins = WindowMgr::Instance().GetWindow<SkinWindow>();
  ASSERT_NE(skins, nullptr);
  EXPECT_TRUE(skins->isShowing());
  EXPECT_EQ(skins->mCurMemberId, 4);
}

TEST_F(ChickenPageTest, GuidesStopTheListDragsAndHidingClearsADueWeakGuide) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1");
  UIFormChooseChicken* page = Build();
  ui::ScrollPane* pane = dynamic_cast<ui::List*>(Child(page->com(), "List"))->scrollPane();
  ASSERT_NE(pane, nullptr);
  // While a guide is on, the list must not be dragged, or the card it points at could move away.
  // The end of the guide gives dragging back.
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_FALSE(pane->touchEffect());
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  EXPECT_TRUE(pane->touchEffect());
  // The two events just published were recorded by the fixture and would spoil the comparison at
  // the end.
  events.clear();

  // Hiding with no guide due must leave the flag alone and announce nothing. The second round,
  // with 1 due, shows the contrast.
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 0; });
  page->DoShow();
  page->DoHide();
  EXPECT_TRUE(ModelHelper::NeedChickenWeekGuide);
  EXPECT_TRUE(events.empty());
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 1; });
  page->DoShow();
  page->DoHide();
  EXPECT_FALSE(ModelHelper::NeedChickenWeekGuide);
  EXPECT_EQ(events, std::vector<std::string>{"ShowGuideEvent false"});
}

// --- Level-up and unlock

TEST_F(ChickenPageTest, LocalChecksStopBeforeAnyRequest) {
  StateRoster();
  UIFormChooseChicken* page = Build();
  Connect();
  // Chick 3: 2000 gold needed, 1000 held.
  ASSERT_TRUE(TapCard(page, 2));
  // Cleared after the card is chosen, so that only the notices of the button press remain.
  notices.clear();
  ASSERT_TRUE(Tap(page->com(), "LvUpBtn"));
  EXPECT_EQ(notices, (std::vector<int>{0, 2}));
  EXPECT_EQ(toasts, std::vector<std::string>{"No gold"});
  // Chick 5 after its cards went elsewhere: short of cards.
  ASSERT_TRUE(TapCard(page, 4));
  // Altered behind the page's back, without an event, so the panel still offers the level-up. The
  // press has to check the store again and finds 1 card where 3 are needed.
  GameData::AllMember()[5].PiceCnt = 1;
  notices.clear();
  sounds.clear();
  ASSERT_TRUE(Tap(page->com(), "LvUpBtn"));
  EXPECT_EQ(notices, (std::vector<int>{0, 2}));
  EXPECT_EQ(toasts.back(), "No cards");
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Error"}));
  EXPECT_TRUE(root()->touchable());
  // Nothing was sent: the next request the server reads is the one asked for now.
  Answer<Msg::UpgradeMemberA>("rlt: Err_HasFull");
  ASSERT_TRUE(TapCard(page, 0));
  ASSERT_TRUE(Tap(page->com(), "UnLockBtn"));
  // Chick 1 differs from chicks 3 and 5 of the refused attempts, so a request that had slipped out
  // earlier would be recognised by its id.
  EXPECT_EQ(Sent<Msg::UpgradeMemberR>().cfgid(), 1);
  ASSERT_TRUE(UntilUnlocked());
}

TEST_F(ChickenPageTest, UnlockOverTheMainServer) {
  StateRoster();
  // With this guide due and no chick able to level, a successful unlock also publishes
  // ShowBackMainGuideEvent. The quality-up test keeps the fixture's 0 and expects none.
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 1; });
  UiNeighbours::hasChickenCanLvUp.Bind([] { return -1; });
  UIFormChooseChicken* page = Build();
  Connect();
  ASSERT_TRUE(TapCard(page, 0));
  // The unlock costs no gold, yet the answer says 990. Finding 990 afterwards shows that the total
  // is taken from the server and not worked out on the client.
  Answer<Msg::UpgradeMemberA>("rlt: Success member { cfgId: 1 lv: 1 owned: true quality: 1 piceCnt: 0 } curGold: 990");
  notices.clear();
  events.clear();
  sounds.clear();
  ASSERT_TRUE(Tap(page->com(), "UnLockBtn"));
  // The waiting lock is up as soon as the button is pressed, before the server has read the
  // request.
  EXPECT_TRUE(root()->modalWaiting());
  const std::string sent = SentHex<Msg::UpgradeMemberR>();
  // After two leading bytes comes the protobuf message: 08 tags field 1 as a varint and 01 is the
  // id of the chick.
  EXPECT_EQ(sent.substr(4), "0801");
  EXPECT_EQ(ProtocDecode("UpgradeMemberR", sent), "cfgId: 1\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(notices, (std::vector<int>{0, 1}));
  EXPECT_EQ(GameData::AllMember()[1].Lv.Value(), 1);
  EXPECT_EQ(Player().user().gold, 990);
  const auto& mine = Player().user().chickenIds;
  EXPECT_NE(std::find(mine.begin(), mine.end(), 1), mine.end());
  // An unlock also marks the chick as new and adds it to the player's own list, in addition to
  // updating its record.
  EXPECT_TRUE(GameData::NewChick().Contains(1));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 4 1"), calls.end());
  // Task 15 belongs to a rise in quality, so an unlock reports task 4 alone of these two.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "UpdateTask 15 1"), calls.end());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "chicken_q_lvup2"}));
  // The order counts: the guide's event comes before the change that makes the page redraw.
  EXPECT_EQ(events, (std::vector<std::string>{"ShowBackMainGuideEvent", "ChickenChangeEvent"}));
  EXPECT_TRUE(page->com()->GetTransition("lvup")->playing());
  // The page redrew: chick 1 is at level 1 with no cards.
  EXPECT_EQ(Page(page->com(), "", "state"), 0);
  // At level 1 the next step needs entry 2 of the list, 3 cards, and the answer left the chick
  // with none.
  EXPECT_EQ(Text(Card(page, 0), "ProgressText"), "0/3");
}

TEST_F(ChickenPageTest, LevelUpThatRaisesTheQualityOpensTheQualityUpWindow) {
  StateRoster();
  UIFormChooseChicken* page = Build();
  Connect();
  ASSERT_TRUE(TapCard(page, 3));  // chick 4 at its cap
  // Chick 4 stands at level 3, the cap of quality 1, with the 5 cards and 300 gold that entry 4
  // asks for. The answer lifts level and quality together, and the higher quality is what opens
  // the window.
  Answer<Msg::UpgradeMemberA>("rlt: Success member { cfgId: 4 lv: 4 owned: true quality: 2 piceCnt: 0 } curGold: 700");
  sounds.clear();
  ASSERT_TRUE(Tap(page->com(), "LvUpBtn"));
  EXPECT_EQ(Sent<Msg::UpgradeMemberR>().cfgid(), 4);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(Showing<ChickenQualityUpWindow>());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 15 1"), calls.end());
  // The ordinary level-up sound is left out when the quality-up window takes over.
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "chicken_q_lvup2"), sounds.end());
  EXPECT_EQ(GameData::AllMember()[4].Quality.Value(), 2);
  EXPECT_EQ(Player().user().gold, 700);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ShowBackMainGuideEvent"), 0);
}

TEST_F(ChickenPageTest, RefusalsAndAMissingAnswerChangeNothingAndReleaseTheLock) {
  StateRoster();
  UIFormChooseChicken* page = Build();
  Connect();
  ASSERT_TRUE(TapCard(page, 4));  // chick 5 can level
  struct Case {
    int rlt;
    std::string toast;
  };
  // Chick 5 passes the local checks in each turn, as no refusal changes the store, so every toast
  // comes from the server's result. Here 3 stands for cards and 2 for gold; the others get the
  // general message.
  for (const Case& c : std::vector<Case>{{3, "No cards"}, {2, "No gold"}, {4, "data_err"}, {0, "data_err"}}) {
    Refuse<Msg::UpgradeMemberA>(c.rlt);
    toasts.clear();
    notices.clear();
    ASSERT_TRUE(Tap(page->com(), "LvUpBtn"));
    SentHex<Msg::UpgradeMemberR>();
    ASSERT_TRUE(UntilUnlocked()) << c.rlt;
    EXPECT_EQ(notices, (std::vector<int>{0, 2})) << c.rlt;
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast}) << c.rlt;
    EXPECT_EQ(GameData::AllMember()[5].Lv.Value(), 1) << c.rlt;
    EXPECT_EQ(Player().user().gold, 1000) << c.rlt;
  }
  // The link drops with the request outstanding: no answer, nothing applied, unlocked.
  DropLink<Msg::UpgradeMemberR>();
  // Cleared so that the wait below counts the notices of this press alone.
  notices.clear();
  ASSERT_TRUE(Tap(page->com(), "LvUpBtn"));
  // Waits for the second notice and not for an answer: the loss of the link itself has to end the
  // action as a failure.
  ASSERT_TRUE(Pump([&] { return notices.size() == 2; }));
  EXPECT_EQ(notices, (std::vector<int>{0, 2}));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllMember()[5].Lv.Value(), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ChickenChangeEvent"), 0);
}

// --- Bad input

TEST_F(ChickenPageTest, EmptyRosterShowsNoPanelAndLogsOnce) {
  UIFormChooseChicken* page = Build();
  // Even with no chick the page keeps its eight padding cards. The selection is -1 and no model is
  // built.
  EXPECT_EQ(Cards(page), 8);
  EXPECT_EQ(page->mCurChickId, -1);
  EXPECT_EQ(PageModel(page).object, nullptr);
  EXPECT_EQ(log.CountContaining("the roster is empty"), 1u);
  // Showing the page again and redrawing it both meet the empty roster once more, but the message
  // must not be repeated.
  page->DoShow();
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  EXPECT_EQ(log.CountContaining("the roster is empty"), 1u);
  EXPECT_EQ(Text(page->com(), "LvText"), "");
}

TEST_F(ChickenPageTest, ShortListsAZeroTopAttackAndAMissingQualityRowGiveNeutralTexts) {
  // The attack list is indexed by level. For chick 3 it ends at entry 1, so level 2 and the level
  // after it both read 8, which gives the "(+0)". The list of chick 4 holds only zeros.
  Rows<Config::roles>({R"(id: 3 damage: [7, 8] gongsu: 2 desc: "chicken_desc3")",
                       R"(id: 4 damage: [0, 0, 0, 0, 0] gongsu: 1 desc: "chicken_desc4")",
                       R"(id: 5 damage: [1, 2, 3] gongsu: 1 desc: "chicken_desc5")"});
  Player()
      .Chick("cfgId: 3 owned: true lv: 2 quality: 1 piceCnt: 0")   // damage ends at level 1
      .Chick("cfgId: 4 owned: true lv: 1 quality: 1 piceCnt: 0")   // a top attack of 0
      .Chick("cfgId: 5 owned: true lv: 1 quality: 9 piceCnt: 0");  // no quality row
  ExpectError("GetRecordById 9");
  ExpectError("GetRecordById 8");  // the quality below 9
  UIFormChooseChicken* page = Build();
  ui::Component* com = page->com();
  EXPECT_EQ(Text(com, "ActText"), "8[color=#79FC43][size=24](+0)[/size][/color]");
  EXPECT_EQ(log.CountContaining("roles 3 damage has no entry 2; entry 1 is used"), 1u);
  ASSERT_TRUE(TapCard(page, 1));
  // The top attack is the divisor of the bar's share. When it is 0 the bar shows 0 and the case is
  // logged, so no division by zero takes place.
  EXPECT_EQ(dynamic_cast<ui::ProgressBar*>(Child(com, "ActProgress"))->value(), 0.0);
  EXPECT_EQ(log.CountContaining("chick 4 has no attack at level 3"), 1u);
  ASSERT_TRUE(TapCard(page, 2));
  // Without a quality row there is no cost to read, so chick 5 is drawn like one at the top level:
  // panel state 2 and card state 3. Its attack of 2 is still entry 1 of its own list.
  EXPECT_EQ(Page(com, "", "state"), 2);  // no next level without the row
  EXPECT_EQ(Text(com, "ActText"), "2");
  EXPECT_EQ(Page(Card(page, 2), "", "state"), 3);
}

// --- The new-chick window

TEST_F(ChickenPageTest, NewChickWindowShowsItsModelAtOnceAndDestroysItOnClosing) {
  // The chick wears a look other than its first, so the path below shows that the window follows
  // the look in the store.
  Player().Chick("cfgId: 4 owned: true lv: 1 quality: 1 skinId: 42");
  auto* w = Open<GetChickenWindow>(std::int32_t{4});
  ui::Component* com = w->contentPane();
  ASSERT_NE(com, nullptr);
  EXPECT_TRUE(w->isShowing());
  EXPECT_EQ(com->alpha(), 1.0f);  // no framework tween
  EXPECT_FALSE(engine::ui::UiTweens::IsTweening(com));
  ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(com, "Hold")));
  EXPECT_EQ(model.templatePath, "3DModels/chicken/chicken4_2");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(model.scale, glm::vec3(250));
  EXPECT_TRUE(model.Turned({0, 210, 0}));
  EXPECT_EQ(model.floats.at("speed"), 0.0f);
  EXPECT_TRUE(com->GetTransition("t0")->playing());
  EXPECT_TRUE(com->GetTransition("t1")->playing());
  ASSERT_TRUE(Tap(com, "Btn"));
  // No frame is played between the tap and this check: the window closes at once, and its model
  // goes with it.
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(com, "Hold"))).object, nullptr);
}

TEST_F(ChickenPageTest, LobbyBuildsThePageAtPositionOneAndTheGuidesFindIt) {
  Player().Chick("cfgId: 3 owned: true lv: 1 quality: 1");
  // Position 1 is the chick page's place in the lobby. Building it this way must also let the
  // guides look up its component by name.
  UIFormBase* page = UiNeighbours::createLobbyPage(1, root());
  ASSERT_NE(dynamic_cast<UIFormChooseChicken*>(page), nullptr);
  EXPECT_EQ(UiNeighbours::pageComponent("UIFormChooseChicken"), page->com());
  EXPECT_EQ(UiNeighbours::pageComponent("UIFormShop"), nullptr);  // handed on: no shop page
  // Over the kit's recorder: the roster's windows open, the others are handed on.
  BindRosterScreens();
  UiNeighbours::showWindow("GetChickenWindow", std::int32_t{3});
  EXPECT_TRUE(Showing<GetChickenWindow>());
  // The roster does not know this name, so the call is passed on to the recorder that was bound
  // before, and IsOpen finds it there.
  UiNeighbours::showWindow("DailyQuestWindow", true);
  EXPECT_TRUE(IsOpen("DailyQuestWindow"));
}

}  // namespace
}  // namespace XGame::testing
