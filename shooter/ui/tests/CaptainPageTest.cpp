// The lobby's captain page over the real toolkit, the roster and equipment tables, the
// equipment items and the captain models (the stand-ins of tests/resources).

#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/roster/ChooseCaptainWindow.h"
#include "shooter/ui/roster/UIFormChooseCaptain.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"
#include "shooter/ui/roster/equipment/EquipmentLvupWindow.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/roster/RosterScreens.h"
#include "shooter/ui/testkit/ScreenTest.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

// Builds the captain page from its UI packages and compares its widgets, model and list with a
// small seeded roster. Set-up fills the tables, texts and player before any page exists. Tests
// then change the player or the store and publish an event, tap a widget or call the page's own
// hooks, and read the result back. The flags in ModelHelper outlive a page, so tear-down puts them
// back. The second fixture places the same page in a real lobby, where a finger's swipe, not a
// direct call, has to trigger the offer.
class CaptainPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    Package("Main");
    // A count of zero means that no model was registered. The assertion is fatal, so the test body
    // does not run against an empty resource folder.
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    RosterRows();  // captains 1 and 2 with 1000 + 100 L hit points; pieces 1 to 4 of parts 1 to 4
    Texts("English", {{"leader_name1", "Hen"}, {"leader_name2", "Swan"}, {"sort_by_quality", "By quality"},
                      {"sort_by_part", "By part"}, {"equip_attr_1", "HP"}, {"equip_attr_2", "Miss"},
                      {"equip_attr_3", "Attack"}, {"equip_attr_5", "Crit"}, {"common_lv", "Lv.{0}"},
                      {"receive", "Get"}, {"equipment_name1", "Helmet"}, {"equipment_q_name2", "Rare"},
                      {"equipment_lv_with_max", "{0}/{1}"}, {"watch_ad_get_captian", "Watch {0}"},
                      {"captain_skill_des1", "Skill 1"}, {"captain_skill_des2", "Skill 2"}});
    // Each number serves a case. Guide step 18 is the first at which the ad piece is listed, and
    // zero gold keeps the worn piece from being levelled. Pieces 12 and 13 differ in level alone,
    // which exercises the last sort key. Pieces 11 and 15 are alike, so that one can be worn while
    // the other stays in the bag.
    Player().Gold(0).Set(&UserDataModel::curCaptainId, 1).Set(&UserDataModel::guideIndex, 18)
        .Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{15, 0, -1, 0})
        .Set(&UserDataModel::equipmentToken, std::vector<int>{4, 3, 2, 1})
        .Captain("cfgId: 1 lv: 3 owned: true").Captain("cfgId: 2 lv: 2 owned: true")
        .Equipment("id: 11 cfgId: 1 lv: 1 quality: 2").Equipment("id: 12 cfgId: 2 lv: 1 quality: 3")
        .Equipment("id: 13 cfgId: 2 lv: 5 quality: 3").Equipment("id: 14 cfgId: 3 lv: 1 quality: 1 isAdPromotion: true")
        .Equipment("id: 15 cfgId: 1 lv: 1 quality: 2");
  }
  void TearDown() override {
    // Both flags are static, and the page clears them during the offer and guide test. Left false,
    // they would carry over into the next test in the same process.
    ModelHelper::NeedShowEquipmentAdPromotion = true;
    ModelHelper::NeedEquipmentGuide = true;
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  UIFormChooseCaptain* Build() {
    // The page hangs directly under the root, with no lobby around it. The null check below is
    // non-fatal because gtest's ASSERT macros cannot be used in a function that returns a value.
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormChooseCaptain>("ChooseRole", "ChooseCaptainUI", root(), false);
    EXPECT_NE(page->mMain, nullptr);
    return page;
  }
  // Reads the ids from the page's sorted data, not from the drawn rows, so order checks do not
  // depend on scrolling or on which rows are in view.
  static std::vector<std::int64_t> Listed(const UIFormChooseCaptain* page) {
    std::vector<std::int64_t> ids;
    for (const ExEquipment& e : page->mEquipments) ids.push_back(e.Id.Value());
    return ids;
  }
  ui::List* List1(UIFormChooseCaptain* page) { return dynamic_cast<ui::List*>(Child(page->mMain.get(), "List1")); }
  ui::Component* Row(UIFormChooseCaptain* page, int i) {
    return dynamic_cast<ui::Component*>(List1(page)->GetChildAt(i).get());
  }
};

TEST_F(CaptainPageTest, TheCaptainModelNameAndAttributes) {
  auto* page = Build();
  ui::Component* main = page->mMain.get();
  const ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(main, "Hold")));
  EXPECT_EQ(model.templatePath, "3DModels/captain/captain1");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 2500));
  EXPECT_EQ(model.scale, glm::vec3(200));
  EXPECT_TRUE(model.Turned({0, 210, 0}));
  EXPECT_EQ(Text(main, "Name"), "Hen");
  const std::vector<std::string> titles{"HP", "Miss", "Attack", "Crit"};
  // The four lines take attributes 1, 2, 3 and 5. Number 4 is skipped, so the fourth title comes
  // from the key equip_attr_5.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Text(main, "AttrItem" + std::to_string(i) + ".title"), titles[static_cast<std::size_t>(i - 1)]);
  // Worn: piece 15 (quality 2, level 1, part 1, main attribute 1: 2 × 1 × 1).
  EXPECT_EQ(Text(main, "AttrItem1.num"), "+1302");  // level 3: 1300 of its own
  // The same captain again rebuilds nothing; another one builds its own; none shows nothing.
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  // Comparing object pointers tells a kept model from a rebuilt one; the template path would be
  // the same for both.
  EXPECT_EQ(page->mWrapper->target(), model.object);
  Player().Set(&UserDataModel::curCaptainId, 2);
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(main, "Hold"))).templatePath, "3DModels/captain/captain2");
  EXPECT_EQ(Text(main, "Name"), "Swan");
  // Id 0 belongs to no captain. The wrapper must drop its old target and the name must become
  // empty, not keep "Swan".
  Player().Set(&UserDataModel::curCaptainId, 0);
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  EXPECT_EQ(page->mWrapper->target(), nullptr);
  EXPECT_EQ(Text(main, "Name"), "");
}

TEST_F(CaptainPageTest, BagListOrderDotsHeightAndSort) {
  auto* page = Build();
  // Ad promotion first, then quality, part, level; the worn piece 15 is left out.
  EXPECT_EQ(Listed(page), (std::vector<std::int64_t>{14, 13, 12, 11}));
  EXPECT_EQ(List1(page)->height(), 216.0f);
  ASSERT_EQ(List1(page)->numChildren(), 4);
  // Part 1 is worn: no dot on piece 11; parts 2 and 3 are empty.
  EXPECT_EQ(Page(Row(page, 3), "", "show_dot"), 0);
  // Row 1 is piece 13 of part 2. That slot holds 0, so the piece could be worn at once and gets
  // its dot.
  EXPECT_EQ(Page(Row(page, 1), "", "show_dot"), 1);
  EXPECT_EQ(Text(page->mMain.get(), "n50.title"), "By quality");
  ASSERT_TRUE(Tap(page->mMain.get(), "n50"));
  // By part, piece 11 of part 1 moves ahead of 13 and 12 of part 2. The ad piece, of part 3, stays
  // first under both sort modes.
  EXPECT_EQ(Listed(page), (std::vector<std::int64_t>{14, 11, 13, 12}));
  EXPECT_EQ(Text(page->mMain.get(), "n50.title"), "By part");
  ASSERT_TRUE(Tap(page->mMain.get(), "n50"));
  EXPECT_EQ(Listed(page), (std::vector<std::int64_t>{14, 13, 12, 11}));
  EXPECT_EQ(Text(page->mMain.get(), "n50.title"), "By quality");
  // Before guide step 18 the ad-promotion piece is hidden.
  Player().Set(&UserDataModel::guideIndex, 17);
  // The guide step is set before the event goes out, because the list is rebuilt from the player's
  // data when the event arrives.
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  EXPECT_EQ(Listed(page), (std::vector<std::int64_t>{13, 12, 11}));
  // The pairs on both sides of each step pin the rule: five pieces to a row, 216 for the first row
  // and 198 for each further one. Eleven pieces need three rows, 216 + 2 × 198 = 612, and an empty
  // bag has no height.
  for (const auto& [n, height] : std::vector<std::pair<std::size_t, float>>{{0, 0}, {1, 216}, {5, 216}, {6, 414}, {10, 414}, {11, 612}}) {
    EXPECT_EQ(UIFormChooseCaptain::List1Height(n), height) << n;
  }
  GameData::AllEquipment().clear();
  // The slots are emptied together with the bag, since a worn id without a piece is logged as an
  // error, as the next test shows with 99.
  Player().Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{0, 0, 0, 0});
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  EXPECT_EQ(List1(page)->numChildren(), 0);
  EXPECT_EQ(List1(page)->height(), 0.0f);
}

TEST_F(CaptainPageTest, WornSlotsTokensAndWhatTheyOpen) {
  Player().Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{15, 0, -1, 99});  // 99 is not in the bag
  // Registered before the page is built, because drawing the worn slots is what looks up piece 99.
  ExpectError("no equipment piece 99");
  auto* page = Build();
  ui::Component* main = page->mMain.get();
  EXPECT_EQ(Page(main, "EquipmentItem1", "state"), 1);  // no gold to level it
  // Slots 2 to 4 hold 0, -1 and 99. An unset id of either kind and an id with no piece behind it
  // all draw as an empty slot.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(Page(main, "EquipmentItem" + std::to_string(i), "state"), 0) << i;
  Player().Gold(100000);
  // The slot's state follows this event. With gold to spend, the worn piece moves from state 1 to
  // state 2.
  MainContainer::Instance().Bus().Publish(UpdateGoldUIEvent{100000});
  EXPECT_EQ(Page(main, "EquipmentItem1", "state"), 2);
  for (int p = 1; p <= 4; ++p) {
    // The tokens were seeded as 4, 3, 2, 1 for parts 1 to 4, so part p shows 5 - p.
    EXPECT_EQ(Text(main, "List2.t" + std::to_string(p) + ".num"), std::to_string(5 - p));
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(main, "List2.t" + std::to_string(p) + ".n2"))->url(),
              UIUrlHelper::EquipmentTokenIconUrl(p));
  }
  ASSERT_TRUE(Tap(main, "EquipmentItem1.n5"));
  ASSERT_TRUE(Showing<EquipmentLvupWindow>());
  // Closed without its tween, so that the window does not lie over the page when the next tap is
  // made.
  WindowMgr::Instance().GetWindow<EquipmentLvupWindow>()->HideImmediately();
  // Row 0 is the ad piece 14, so tapping it leads to the ad window and not to the level-up window.
  ScrollTo(Row(page, 0));
  ASSERT_TRUE(Tap(Row(page, 0)));
  ASSERT_TRUE(Showing<EquipmentAdPromotionWindow>());
  WindowMgr::Instance().GetWindow<EquipmentAdPromotionWindow>()->HideImmediately();
  ScrollTo(main, "ChangeBtn");
  ASSERT_TRUE(Tap(main, "ChangeBtn"));
  EXPECT_TRUE(Showing<ChooseCaptainWindow>());
}

TEST_F(CaptainPageTest, TheAdOfferAfterASwipeOnceAndTheGuideOnHide) {
  auto* page = Build();
  Player().Set(&UserDataModel::guideIndex, 17);
  // At step 17 this call must neither show the offer nor use up the one-time flag. Otherwise the
  // same call at step 18 would show nothing.
  page->WaitScrollEnd();
  EXPECT_FALSE(Showing<EquipmentAdPromotionWindow>());
  Player().Set(&UserDataModel::guideIndex, 18);
  page->WaitScrollEnd();
  ASSERT_TRUE(Showing<EquipmentAdPromotionWindow>());
  EXPECT_FALSE(ModelHelper::NeedShowEquipmentAdPromotion);
  WindowMgr::Instance().GetWindow<EquipmentAdPromotionWindow>()->HideImmediately();
  page->WaitScrollEnd();
  EXPECT_FALSE(Showing<EquipmentAdPromotionWindow>());
  // The dot counts the pending ad piece on the first evaluation only.
  EXPECT_TRUE(Child(page->mMain.get(), "EquipmentDot")->visible());
  MainContainer::Instance().Bus().Publish(UpdateGoldUIEvent{});
  // The expected value is computed from the same three rules as the dot, with the pending ad piece
  // left out.
  EXPECT_EQ(Child(page->mMain.get(), "EquipmentDot")->visible(),
            ModelHelper::HasCanCompositionEquipments() || ModelHelper::HasCanLvupEquipment() ||
                ModelHelper::HasEquipmentCanEquip());
  // Hiding with a weak guide due ends it.
  std::vector<bool> shown;
  auto sub = MainContainer::Instance().Bus().Subscribe<ShowGuideEvent>([&](ShowGuideEvent& e) { shown.push_back(e.isShow); });
  // 3 is the due guide that this page ends when it hides.
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 3; });
  page->Show();
  page->Hide();
  // Compared before the next event is published, because the handler would record that one too.
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_FALSE(ModelHelper::NeedEquipmentGuide);
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_FALSE(page->mMain->scrollPane()->touchEffect());
  // The handler writes to a vector local to this test, so it is disconnected while that vector
  // still exists.
  sub.Disconnect();
}

// The page in the lobby: a finger's swipe from the menu settles the page view on the captain
// page, and the page view's scroll end opens the equipment ad offer once.
class CaptainPageInLobbyTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    Package("ChooseRole");
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    RosterRows();
    // The roster's systems replace the lobby's: both, the menu page's out of reach.
    std::vector<std::string> systems{"id: 1 unlock_condition: 0", "id: 9 unlock_condition: 20", "id: 18 unlock_condition: 3"};
    for (int id : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17}) {
      systems.push_back("id: " + std::to_string(id) + " unlock_condition: 50");
    }
    Rows<Config::unlock_sys>(systems);
    ExpectError("GetRecordById 3 = null");  // the equipment's weak guide row, which this test leaves out
    MoreTexts({{"leader_name1", "Hen"}, {"sort_by_quality", "By quality"}, {"common_lv", "Lv.{0}"},
               {"equip_attr_1", "HP"}, {"equip_attr_2", "Miss"}, {"equip_attr_3", "Attack"}, {"equip_attr_5", "Crit"},
               {"receive", "Get"}});
    user->hasUnlockSys = {18};  // the menu and the captains
    // The ad piece is the whole bag and no slot is worn, so nothing else competes for the offer.
    Player().Set(&UserDataModel::curCaptainId, 1).Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{0, 0, 0, 0})
        .Captain("cfgId: 1 lv: 1 owned: true").Equipment("id: 14 cfgId: 3 lv: 1 quality: 1 isAdPromotion: true");
    // The roster's captain page at its place; the fixture's recording pages at the others.
    auto recording = UiNeighbours::createLobbyPage.call();
    // Binding replaces the page maker in the slot. The recording one is therefore copied out
    // before this call and the roster's one after it.
    BindRosterScreens();
    auto roster = UiNeighbours::createLobbyPage.call();
    // Both makers are captured by value. They outlive the set-up, and calling them does not lead
    // back into this slot.
    UiNeighbours::createLobbyPage.Bind([recording, roster](int position, ui::Component* item) {
      return (position == 3 ? roster : recording)(position, item);
    });
  }
  void TearDown() override {
    ModelHelper::NeedShowEquipmentAdPromotion = true;
    LobbyFixture::TearDown();
    engine::BuiltinResources::Clear();
  }
  // A drag across the page view by `dx`, in eight steps a frame apart, and the release.
  void Swipe(MainUIMgr* lobby, float dx) {
    ui::List* view = lobby->pageView();
    const glm::vec2 from = view->LocalToGlobal({view->width() / 2, view->height() * 0.8f});
    // Eight steps over 8/30 of a second make one step per frame at 30 frames a second. The
    // qualifier is needed because this helper's name hides the kit's.
    ASSERT_TRUE(ScreenTest::Swipe(view, from, from + glm::vec2(dx, 0), 8.0 / 30.0, true, 8));
  }
};

TEST_F(CaptainPageInLobbyTest, ASwipeToThePageOpensTheEquipmentAdOffer) {
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  const int menu = lobby->curPageIndex();
  ASSERT_NE(UIFormMgr::Instance().GetUIForm<UIFormChooseCaptain>(), nullptr);
  const float page = lobby->pageView()->scrollPane()->viewWidth();
  // A negative distance drags the content to the left, which brings in the next page, index menu +
  // 1.
  Swipe(lobby, -0.7f * page);
  // Both conditions are polled while frames run, since the page view settles some time after the
  // finger is lifted.
  ASSERT_TRUE(UntilPlayed([&] { return lobby->curPageIndex() == menu + 1 && Showing<EquipmentAdPromotionWindow>(); }));
  EXPECT_FALSE(ModelHelper::NeedShowEquipmentAdPromotion);
}

}  // namespace
}  // namespace XGame::testing
