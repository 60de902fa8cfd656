// The captain list window over the real toolkit, the roster tables and the captain models
// (the stand-ins of tests/resources), with purchases, ad unlocks and equips against the kit's
// main server; waits are frames.

#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/roster/ChooseCaptainWindow.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Levels 0 to 10: hit points 1000 + 100 L; level L + 1 costs 100 L gold and 10 L power.
const std::string kLevels =
    " max_hp: [1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000]"
    " levelup_exp: [0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90]"
    " levelup_gold: [0, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900]";

// Shows the captain list for a known player and records what it sends out: CaptainChangeEvent
// through the base fixture's events, NetMsgEvent through the subscription made here. The request
// tests call Connect first, queue an answer, tap a button, check the bytes sent and wait for the
// screen to unlock before they look at the player data.
class ChooseCaptainTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    Package("Main");
    // The captain models come from this folder. Stopping here when nothing was registered keeps a
    // wrong path from showing up later as odd model failures.
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    RosterRows();
    // 1 and 4 not for sale, 2 for 300 gems, 3 for 500 gems behind activity 1 (from level 3).
    Rows<Config::leaders>({R"(id: 1 name: "leader_name1" leader_skill: 2)" + kLevels,
                           R"(id: 2 name: "leader_name2" cost_gem: 300)" + kLevels,
                           R"(id: 3 name: "leader_name3" cost_gem: 500 active_quest_id: 1)" + kLevels,
                           R"(id: 4 name: "leader_name4")" + kLevels});
    // The gate opens strictly above unlock_lv: level index 3 is still shut and 4 is open, which is
    // why the player below starts at 4.
    Rows<Config::active_quest>({R"(id: 1 des: "event_des_1" unlock_lv: 3)"});
    // The {0} in the ad text is filled with the captain's adTimes, so the button title shows the
    // ads still to watch.
    Texts("English", {{"leader_name1", "Hen"}, {"leader_name2", "Swan"}, {"leader_name3", "Owl"}, {"leader_name4", "Lark"},
                      {"captain_skill_des1", "Skill 1"}, {"captain_skill_des2", "Skill 2"}, {"captain_skill_des3", "Skill 3"},
                      {"captain_skill_des4", "Skill 4"}, {"event_des_1", "Win the event"},
                      {"watch_ad_get_captian", "Watch {0}"}, {"gem_not_enough", "No gems"}, {"data_err", "data_err"},
                      {"net_disconnect", "Link lost"}, {"net_disconnect_btn_text", "Retry"}});
    // With this player captain 1 can level up: going from 3 to 4 costs 300 gold and 30 power, and
    // player level 5 is above 3. Tests that need another state override single values.
    Player().Gold(1000).Gems(1000).Set(&UserDataModel::power, 100).Set(&UserDataModel::playerLv, 5)
        .Set(&UserDataModel::curLevelIndex, 4).Set(&UserDataModel::curCaptainId, 1)
        .Captain("cfgId: 1 lv: 3 owned: true").Captain("cfgId: 2 lv: 0");
    Record<CaptainChangeEvent>("CaptainChangeEvent");
    // Each message is kept as its state and the target's name, such as "1 EquipBtn", or "1 none"
    // without a target. Several items own a button of the same name, so the target itself is kept
    // too and can be compared by pointer.
    signals = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      const ui::Node* target = e.target.get();
      netMsgs.push_back(std::to_string(e.state) + " " + (target ? target->name() : "none"));
      netTargets.push_back(e.target);
    });
  }
  // The handler captures this fixture, so it is disconnected first, and the held nodes are let go
  // before the base tears the screen down. The leader guide id is static and would leak into the
  // next test. The resources go last, in reverse of their set-up.
  void TearDown() override {
    signals.Disconnect();
    netTargets.clear();
    NewLeaderGuideMgr::ResetForTesting();
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  ChooseCaptainWindow* Show() {
    auto* w = Open<ChooseCaptainWindow>();
    EXPECT_NE(w->contentPane(), nullptr);
    return w;
  }
  ui::List* List(ChooseCaptainWindow* w) { return w->mListView.get(); }
  // A list's child index need not equal its item index, so the index is converted before the child
  // is fetched.
  ui::Component* Item(ChooseCaptainWindow* w, int index) {
    return dynamic_cast<ui::Component*>(List(w)->GetChildAt(List(w)->ItemIndexToChildIndex(index)).get());
  }
  std::string Title(ui::Component* item, const std::string& button) {
    return dynamic_cast<ui::Button*>(Child(item, button))->title();
  }
  double Bar(ui::Component* item, const std::string& name) {
    return dynamic_cast<ui::ProgressBar*>(Child(item, name))->value();
  }

  // Holds the subscription made in SetUp until TearDown cuts it.
  engine::Connection signals;
  std::vector<std::string> netMsgs;
  // Shared pointers, so a recorded target stays alive and comparable even if the list is redrawn.
  std::vector<ui::NodePtr> netTargets;
};

// --- Drawing

TEST_F(ChooseCaptainTest, EveryCaptainInRosterOrderThenTheLastItem) {
  // Captains 3 and 4 join 1 and 2 from SetUp. The list then has five items: four captains on page
  // 0 of c1 and the closing item on page 1.
  Player().Captain("cfgId: 3 lv: 0").Captain("cfgId: 4 lv: 0");
  auto* w = Show();
  ASSERT_EQ(List(w)->numItems(), 5);
  const std::vector<std::string> names{"Hen", "Swan", "Owl", "Lark"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Page(Item(w, i), "", "c1"), 0) << i;
    EXPECT_EQ(Text(Item(w, i), "Name"), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Text(Item(w, i), "SkillDes"), "Skill " + std::to_string(i + 1));
  }
  EXPECT_EQ(Page(Item(w, 4), "", "c1"), 1);
  EXPECT_EQ(Text(Item(w, 4), "Name"), "");
  // The icon follows the row's leader_skill, which is 2 for captain 1, while the skill text above
  // follows the captain's own id.
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(w, 0), "SkillIcon"))->url(), UIUrlHelper::BuffIconUrl(2));
}

// The type page reads 0 for a captain that is not sold, 1 for one with a gem price and 2 for one
// tied to an activity. The can_ad page reads 0 for no offer, 1 for ads and 2 for gems. Ads still
// to watch come before the gem price, and an activity captain has no offer while its gate is shut
// or its own quest is running.
TEST_F(ChooseCaptainTest, ActivityGateTypeAndOffers) {
  struct Case {
    std::string captain;
    int levelIndex;
    std::string quest;  // the running activity quest ("" none), its end in seconds from now
    int type, canAd;
  };
  const std::vector<Case> cases{
      {"cfgId: 2 adTimes: 0", 4, "", 1, 2},                       // for sale
      {"cfgId: 2 adTimes: 2", 4, "", 1, 1},                       // ads first
      {"cfgId: 4 adTimes: 0", 4, "", 0, 0},                       // neither
      {"cfgId: 3 adTimes: 0", 4, "", 2, 2},                       // gate open, no quest running
      {"cfgId: 3 adTimes: 0", 3, "", 2, 0},                       // gate shut: unlock_lv 3 is not below 3
      {"cfgId: 3 adTimes: 0", 4, "cfgId: 1 endTime: 60", 2, 0},   // its quest runs
      {"cfgId: 3 adTimes: 0", 4, "cfgId: 2 endTime: 60", 2, 2},   // another quest runs
      {"cfgId: 3 adTimes: 0", 4, "cfgId: 1 endTime: -1", 2, 2},   // its quest is over
  };
  for (const Case& c : cases) {
    // The roster and the running quest are wiped for each case, so that the case's captain is item
    // 0 and no quest is left over from the case before.
    GameData::AllLeader().clear();
    GameData::ActiveQuestInfo().reset();
    GameData::ActiveQuestEndTime().reset();
    if (!c.quest.empty()) Player().ActiveQuests(c.quest);
    Player().Set(&UserDataModel::curLevelIndex, c.levelIndex).Captain(c.captain);
    auto* w = Show();
    // The window is not closed between cases, so the list is redrawn explicitly to pick up the new
    // data.
    w->RefreshList();
    ui::Component* item = Item(w, 0);
    EXPECT_EQ(Page(item, "", "type"), c.type) << c.captain << " " << c.quest;
    EXPECT_EQ(Page(item, "", "can_ad"), c.canAd) << c.captain << " " << c.levelIndex << " " << c.quest;
    EXPECT_EQ(Page(item, "", "state"), 0);
    if (c.type == 2) {
      EXPECT_EQ(Text(item, "n37"), "Win the event");
    }
    if (c.canAd == 2) {
      EXPECT_EQ(Title(item, "GemBtn"), c.captain.find("cfgId: 3") == 0 ? "500" : "300");
    }
    // The ad button's title is filled in on every page, even where no ad is offered, hence "Watch
    // 0".
    EXPECT_EQ(Title(item, "AdBtn"), c.captain.find("adTimes: 2") != std::string::npos ? "Watch 2" : "Watch 0");
  }
  // A running quest's end passes: the offer returns with the next draw.
  GameData::AllLeader().clear();
  Player().ActiveQuests("cfgId: 1 endTime: 60").Captain("cfgId: 3 adTimes: 0");
  auto* w = Show();
  w->RefreshList();
  EXPECT_EQ(Page(Item(w, 0), "", "can_ad"), 0);
  // One second past the quest's end. Moving the clock redraws nothing by itself, so the list is
  // refreshed again.
  Clock(61);
  w->RefreshList();
  EXPECT_EQ(Page(Item(w, 0), "", "can_ad"), 2);
}

// The state of an owned captain is decided in a fixed order: last level (2), capped by the player
// level (3), short of gold or power (1), ready (4). The first case has no gold and still reads 2;
// the second has plenty and still reads 3. A captain not owned reads 0.
TEST_F(ChooseCaptainTest, OwnedStatesTextsAndBars) {
  struct Case {
    int lv;
    std::int64_t gold, power;
    int playerLv, state;
  };
  // Costs are looked up at the level being reached: from level 3 that is entry 4, so 300 gold and
  // 30 power. Exactly enough is enough, while 299 gold or 29 power falls short.
  for (const Case& c : std::vector<Case>{{10, 0, 0, 20, 2},      // the last level
                                         {5, 9999, 999, 5, 3},   // capped by the player level
                                         {3, 299, 100, 5, 1},    // short of gold for level 4
                                         {3, 300, 29, 5, 1},     // short of power
                                         {3, 300, 30, 5, 4}}) {  // can level up
    Player().Gold(c.gold).Set(&UserDataModel::power, c.power).Set(&UserDataModel::playerLv, c.playerLv)
        .Captain("cfgId: 1 owned: true lv: " + std::to_string(c.lv));
    auto* w = Show();
    w->RefreshList();
    EXPECT_EQ(Page(Item(w, 0), "", "state"), c.state) << c.lv << " " << c.gold << " " << c.power;
    EXPECT_EQ(Page(Item(w, 1), "", "state"), 0);  // not owned
  }
  Player().Captain("cfgId: 1 owned: true lv: 10");
  auto* w = Show();
  w->RefreshList();
  ui::Component* top = Item(w, 0);
  // At the last level there is no next one, so both texts drop their suffix.
  EXPECT_EQ(Text(top, "HpText"), "2000");
  EXPECT_EQ(Text(top, "LvText"), "10");
  EXPECT_EQ(Bar(top, "HpProgress"), 100.0);
  EXPECT_EQ(Bar(top, "LvProgress"), 100.0);
  ui::Component* locked = Item(w, 1);
  // The green part is the gain of the next level: entry 1 minus entry 0, 1100 - 1000 = 100. The
  // level's limit is the last index of max_hp, so eleven entries give 10.
  EXPECT_EQ(Text(locked, "HpText"), "1000[color=#79FC43][size=24](+100)[/size][/color]");
  EXPECT_EQ(Text(locked, "LvText"), "0[color=#FFFFFF][size=24]/10[/size][/color]");
  Player().Captain("cfgId: 1 owned: true lv: 3");
  w->RefreshList();
  EXPECT_EQ(Text(Item(w, 0), "HpText"), "1300[color=#79FC43][size=24](+100)[/size][/color]");
  EXPECT_EQ(Text(Item(w, 0), "LvText"), "3[color=#FFFFFF][size=24]/10[/size][/color]");
  // Both bars are shares of the top level: 1300 of 2000 hit points is 65, level 3 of 10 is 30.
  EXPECT_EQ(Bar(Item(w, 0), "HpProgress"), 65.0);
  EXPECT_EQ(Bar(Item(w, 0), "LvProgress"), 30.0);
}

TEST_F(ChooseCaptainTest, EquipButtonModelsAndTheLevelUpWindow) {
  Player().Captain("cfgId: 2 lv: 1 owned: true");
  // Marks captain 2 as new, which puts the dot on its equip button below.
  GameData::AddNewLeader(2);
  auto* w = Show();
  auto* current = dynamic_cast<CommonButton*>(Child(Item(w, 0), "EquipBtn"));
  auto* other = dynamic_cast<CommonButton*>(Child(Item(w, 1), "EquipBtn"));
  // The current captain's equip button is switched off: it takes no touch, sits in state 1 and
  // shows its disabled text.
  EXPECT_FALSE(current->touchable());
  EXPECT_EQ(current->mStateControler->selectedIndex(), 1);
  EXPECT_TRUE(current->mDisableText->visible());
  EXPECT_TRUE(other->touchable());
  EXPECT_EQ(Page(Item(w, 0), "EquipBtn", "dot"), 0);
  EXPECT_EQ(Page(Item(w, 1), "EquipBtn", "dot"), 1);
  // One model per captain, kept through redraws.
  const ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(Item(w, 1), "Hold")));
  EXPECT_EQ(model.templatePath, "3DModels/captain/captain2");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 2500));
  EXPECT_EQ(model.scale, glm::vec3(250));
  EXPECT_TRUE(model.Turned({0, 150, 0}));
  // The event redraws the list. Two wrappers and the same model object afterwards show that a
  // redraw reuses the models; otherwise each one would load another set.
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  EXPECT_EQ(w->mWrappers.size(), 2u);
  EXPECT_EQ(w->mWrappers.at(2)->target(), model.object);
  // The level-up window takes the item's position + 1.
  ASSERT_TRUE(Tap(Item(w, 1), "LvUpBtn"));
  ASSERT_TRUE(Showing<CaptainLvUpWindow>());
  EXPECT_EQ(WindowMgr::Instance().GetWindow<CaptainLvUpWindow>()->mId, 2);
}

TEST_F(ChooseCaptainTest, AnEmptyRosterOrAMissingRowListsWithoutACrash) {
  GameData::AllLeader().clear();
  auto* w = Show();
  // Even without captains the closing item is listed.
  EXPECT_EQ(List(w)->numItems(), 1);
  EXPECT_EQ(Page(Item(w, 0), "", "c1"), 1);
  ExpectError("GetRecordById 9");
  // Captain 9 has no config row. It still takes a place in the list, but is drawn as not owned
  // although its data says owned.
  Player().Captain("cfgId: 9 owned: true lv: 2");
  Rows<Config::leaders>({R"(id: 1 name: "leader_name1" max_hp: [1000])"});
  Player().Captain("cfgId: 1 owned: true lv: 3");
  // Captain 1 was added after captain 9 yet comes first, so the list goes by id and not by the
  // order of arrival.
  w->RefreshList();
  EXPECT_EQ(List(w)->numItems(), 3);
  EXPECT_EQ(Page(Item(w, 0), "", "state"), 2);  // level 3 past a one-entry max_hp
  // Level 3 lies past the only entry, so the hit points are taken from the last one there is.
  EXPECT_EQ(Text(Item(w, 0), "HpText"), "1000");
  EXPECT_EQ(Page(Item(w, 1), "", "state"), 0);
}

TEST_F(ChooseCaptainTest, ALevelListOfOneEntryAndALevelBelowZeroDrawEmptyBars) {
  // One max_hp entry: the top level is 0, and a captain below it is below the top.
  Rows<Config::leaders>({R"(id: 1 name: "leader_name1" max_hp: [1000])", R"(id: 2 name: "leader_name2")" + kLevels});
  // The lowest 32-bit value checks that a level far below zero neither breaks the arithmetic nor
  // the index into max_hp. Captain 2 at -1 has a full level list, so the two cases differ in the
  // top level.
  Player().Captain("cfgId: 1 owned: true lv: -2147483648").Captain("cfgId: 2 lv: -1");
  auto* w = Show();
  ui::Component* one = Item(w, 0);
  EXPECT_EQ(Bar(one, "LvProgress"), 0.0);
  EXPECT_EQ(Text(one, "LvText"), "-2147483648[color=#FFFFFF][size=24]/0[/size][/color]");
  EXPECT_EQ(Bar(one, "HpProgress"), 100.0);  // entry 0 of 0
  // Level -1 reads entry 0, and so does its next level 0, which makes the gain 1000 - 1000 = 0.
  EXPECT_EQ(Text(Item(w, 1), "HpText"), "1000[color=#79FC43][size=24](+0)[/size][/color]");
  // Below level 0 with a top above it: the bar reads 0, not a share below it.
  EXPECT_EQ(Bar(Item(w, 1), "LvProgress"), 0.0);
}

// --- Show and hide

TEST_F(ChooseCaptainTest, ShowAndHideDriveTheGuideAndTheLobbyBars) {
  Record<HidePageAndBottomEvent>("full window");
  Player().Captain("cfgId: 2 lv: 1 owned: true");
  // Set before the window opens, because the guide message goes out while it is being shown. Its
  // target must be the equip button of captain 2, not the one of captain 1.
  NewLeaderGuideMgr::NeedLeaderGuideId = 2;
  auto* w = Show();
  EXPECT_EQ(events, std::vector<std::string>{"full window"});
  ASSERT_EQ(netMsgs, std::vector<std::string>{"1 EquipBtn"});
  EXPECT_EQ(netTargets.back().get(), Child(Item(w, 1), "EquipBtn"));
  ui::ScrollPane* pane = List(w)->scrollPane();
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  // While a guide is up the list cannot be dragged, so the button pointed at stays where it is.
  // Scrolling comes back when the guide ends.
  EXPECT_FALSE(pane->touchEffect());
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  EXPECT_TRUE(pane->touchEffect());
  events.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "ReturnBtn"));
  EXPECT_FALSE(w->isShowing());
  // The same event is sent on showing and on hiding, so the record was cleared to count the second
  // one alone.
  EXPECT_EQ(events, std::vector<std::string>{"full window"});
  // Closing sends a message without a target, so the guide no longer points into the hidden
  // window.
  EXPECT_EQ(netMsgs.back(), "1 none");
  // Hidden, it neither redraws nor follows the guide.
  Player().Captain("cfgId: 2 lv: 4 owned: true");
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  // The data says level 4 now, but the item keeps the level 1 text of its last draw.
  EXPECT_EQ(Text(Item(w, 1), "LvText"), "1[color=#FFFFFF][size=24]/10[/size][/color]");
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_TRUE(pane->touchEffect());
}

// --- Requests

TEST_F(ChooseCaptainTest, GemPurchaseOverTheMainServer) {
  Connect();
  // One gem short of captain 2's price of 300. The check is made before anything is sent: a tip
  // and the error sound, and the screen is not locked.
  Player().Gems(299);
  auto* w = Show();
  ASSERT_TRUE(Tap(Item(w, 1), "GemBtn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"No gems"});
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_TRUE(root()->touchable());

  Player().Gems(1000);
  // Captain 3 costs 500, so counting down from 1000 would leave 500. The answer says 700, and the
  // 700 expected further down shows that the balance is taken from the server and not worked out
  // here.
  Answer<Msg::BuyCaptianA>("ok: true curGem: 700");
  sounds.clear();
  Player().Captain("cfgId: 3 lv: 0");
  w->RefreshList();
  ASSERT_TRUE(Tap(Item(w, 2), "GemBtn"));
  EXPECT_TRUE(root()->modalWaiting());
  const std::string sent = SentHex<Msg::BuyCaptianR>();  // nothing went out for the short one
  // The first four hex digits, two bytes, come before the message body. The body is protobuf field
  // 1 with the value 3.
  EXPECT_EQ(sent.substr(4), "0803");
  EXPECT_EQ(ProtocDecode("BuyCaptianR", sent), "captainId: 3\n");
  // The request is asynchronous. Ownership, gems and the new window may only be checked once the
  // answer has released the screen.
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(GameData::AllLeader()[3].Owned.Value());
  EXPECT_TRUE(Showing<GetCaptainWindow>());
  EXPECT_EQ(WindowMgr::Instance().GetWindow<GetCaptainWindow>()->mId, 3);
  EXPECT_EQ(GameData::NewLeader(), std::vector<int>{3});
  EXPECT_EQ(events, std::vector<std::string>{"CaptainChangeEvent"});
  EXPECT_EQ(Player().user().gem, 700);
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  // Captain 3 is owned at level 0, and the step to level 1 costs nothing, so it can level up at
  // once.
  EXPECT_EQ(Page(Item(w, 2), "", "state"), 4);  // redrawn as owned
  WindowMgr::Instance().GetWindow<GetCaptainWindow>()->Hide();

  // Refused: the data-error tip; a refusal changes nothing, its gems included.
  events.clear();
  toasts.clear();
  // The 700 gems left cover captain 2's price of 300, so the request does go out and the refusal
  // comes from the server. The 650 differs from the current balance so that taking it over would
  // show.
  Answer<Msg::BuyCaptianA>("ok: false curGem: 650");
  ASSERT_TRUE(Tap(Item(w, 1), "GemBtn"));
  SentHex<Msg::BuyCaptianR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_FALSE(GameData::AllLeader()[2].Owned.Value());
  EXPECT_EQ(Player().user().gem, 700);
  EXPECT_TRUE(events.empty());

  // No answer: the gems stay.
  DropLink<Msg::BuyCaptianR>();
  ASSERT_TRUE(Tap(Item(w, 1), "GemBtn"));
  ASSERT_TRUE(Pump([this] { return !Linked(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Player().user().gem, 700);
  EXPECT_FALSE(GameData::AllLeader()[2].Owned.Value());
}

// adTimes counts down, one step per accepted ad. From 2 the first ad leaves 1 and only redraws the
// button; the second reaches 0, makes the captain owned, marks it as new and opens the window that
// presents it.
TEST_F(ChooseCaptainTest, TwoAdsUnlockACaptain) {
  Connect();
  Player().Captain("cfgId: 2 lv: 0 adTimes: 2");
  // Set once and used for both ads of this part.
  Answer<Msg::WatchLeaderAdA>("ok: true");
  auto* w = Show();
  ASSERT_EQ(Page(Item(w, 1), "", "can_ad"), 1);
  ASSERT_TRUE(Tap(Item(w, 1), "AdBtn"));
  const std::string sent = SentHex<Msg::WatchLeaderAdR>();
  EXPECT_EQ(sent.substr(4), "0802");
  EXPECT_EQ(ProtocDecode("WatchLeaderAdR", sent), "leaderId: 2\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllLeader()[2].AdTimes.Value(), 1);
  EXPECT_FALSE(GameData::AllLeader()[2].Owned.Value());
  EXPECT_FALSE(Showing<GetCaptainWindow>());
  EXPECT_EQ(events, std::vector<std::string>{"CaptainChangeEvent"});
  EXPECT_EQ(Title(Item(w, 1), "AdBtn"), "Watch 1");

  ASSERT_TRUE(Tap(Item(w, 1), "AdBtn"));
  SentHex<Msg::WatchLeaderAdR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllLeader()[2].AdTimes.Value(), 0);
  EXPECT_TRUE(GameData::AllLeader()[2].Owned.Value());
  EXPECT_TRUE(Showing<GetCaptainWindow>());
  EXPECT_EQ(GameData::NewLeader(), std::vector<int>{2});
  EXPECT_EQ(events, (std::vector<std::string>{"CaptainChangeEvent", "CaptainChangeEvent"}));
  // Any page but 0 will do here, since only ownership matters and not whether a level-up is
  // affordable.
  EXPECT_NE(Page(Item(w, 1), "", "state"), 0);
  WindowMgr::Instance().GetWindow<GetCaptainWindow>()->Hide();

  // Refused: the tip, nothing counted.
  Player().Captain("cfgId: 3 lv: 0 adTimes: 1");
  w->RefreshList();
  Answer<Msg::WatchLeaderAdA>("ok: false");
  toasts.clear();
  ASSERT_TRUE(Tap(Item(w, 2), "AdBtn"));
  SentHex<Msg::WatchLeaderAdR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(GameData::AllLeader()[3].AdTimes.Value(), 1);
}

TEST_F(ChooseCaptainTest, EquipSignalsTheGuideAndMakesTheCaptainCurrent) {
  Connect();
  Player().Captain("cfgId: 2 lv: 1 owned: true");
  GameData::AddNewLeader(2);
  auto* w = Show();
  // Drops what opening the window sent, leaving just the messages of the equip.
  netMsgs.clear();
  Answer<Msg::ChangeLeaderA>("rlt: Success");
  sounds.clear();
  ASSERT_TRUE(Tap(Item(w, 1), "EquipBtn"));
  const std::string sent = SentHex<Msg::ChangeLeaderR>();
  EXPECT_EQ(sent.substr(4), "0802");
  EXPECT_EQ(ProtocDecode("ChangeLeaderR", sent), "cfgId: 2\n");
  ASSERT_TRUE(UntilUnlocked());
  // After the equip the guide is sent on to the return button, the next thing to tap.
  EXPECT_EQ(netMsgs, std::vector<std::string>{"1 ReturnBtn"});
  EXPECT_EQ(netTargets.back().get(), Child(w->contentPane(), "ReturnBtn"));
  EXPECT_EQ(Player().user().curCaptainId, 2);
  // Equipping a captain also takes away its mark as new.
  EXPECT_TRUE(GameData::NewLeader().empty());
  // The order matters: the button's sound comes with the tap, the second one with the equip.
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "SSAttack"}));
  EXPECT_FALSE(Child(Item(w, 1), "EquipBtn")->touchable());  // redrawn as the current one
  EXPECT_TRUE(Child(Item(w, 0), "EquipBtn")->touchable());

  netMsgs.clear();
  toasts.clear();
  // A refused equip still sends a message for the return button, but with state 2 instead of 1.
  // Captain 2 stays current and the data-error tip is shown.
  Refuse<Msg::ChangeLeaderA>(2);
  ASSERT_TRUE(Tap(Item(w, 0), "EquipBtn"));
  SentHex<Msg::ChangeLeaderR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(netMsgs, std::vector<std::string>{"2 ReturnBtn"});
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(Player().user().curCaptainId, 2);
}

}  // namespace
}  // namespace XGame::testing
