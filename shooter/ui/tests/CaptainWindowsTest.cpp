// The captain level-up and new-captain windows over the real toolkit, tweens and the captain
// models (the stand-ins of tests/resources), with requests against the kit's main server;
// waits are frames.

#include <limits>
#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/roster/RosterScreens.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Opens the captain level-up and new-captain windows on seeded data and checks their texts, bars,
// models, sounds and requests. Set-up gives the player enough gold, power and level for one step
// from level 3, and single tests lower one of these. For network cases a test connects, prepares
// the server's answer, taps, reads the request and then waits for the screen lock to be released.
// The store, the player and the recorded events show whether the answer was applied.
class CaptainWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    Package("Main");
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    RosterRows();  // captains 1 and 2: level L + 1 costs 100 L gold and 10 L power; top level 10
    Texts("English", {{"gold_not_enough", "No gold"}, {"data_err", "data_err"}, {"new_leader_guide_text1", "Captain 1"},
                      {"net_disconnect", "Link lost"}, {"net_disconnect_btn_text", "Retry"}});
    // Going from level 3 to 4 costs 300 gold and 30 power and needs a player above level 3, so
    // with these values no local check stands in the way.
    Player().Gold(1000).Set(&UserDataModel::power, 100).Set(&UserDataModel::playerLv, 5);
    Record<CaptainChangeEvent>("CaptainChangeEvent");
  }
  void TearDown() override {
    // The guide manager keeps static state, including the guide id that one test sets, so it is
    // reset between tests.
    NewLeaderGuideMgr::ResetForTesting();
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  CaptainLvUpWindow* OpenLvUp(int lv) {
    // The captain's record is written before the window opens, because the window draws its level
    // from the store on opening.
    Player().Captain("cfgId: 2 lv: " + std::to_string(lv) + " owned: true");
    auto* w = Open<CaptainLvUpWindow>(std::int32_t{2});
    EXPECT_NE(w->contentPane(), nullptr);
    return w;
  }
  ModelView Model(ui::Component* com) { return ModelIn(dynamic_cast<ui::Graph*>(Child(com, "Hold"))); }
  float Fill(ui::Component* com, const std::string& path) { return dynamic_cast<ui::Image*>(Child(com, path))->fillAmount(); }
  double Bar(ui::Component* com) { return dynamic_cast<ui::ProgressBar*>(Child(com, "LvProgress"))->value(); }
};

// --- The level-up window

TEST_F(CaptainWindowsTest, NextLevelTextsStatesAndTheModelGrowingIn) {
  struct Row {
    std::int64_t gold, power;
    int state;
    std::string costPower;
  };
  // The cost at level 3 is 100 × 3 gold and 10 × 3 power. Holding exactly that much is enough,
  // while one less of either gives state 2. Only a lack of power turns the held amount red.
  for (const Row& row : std::vector<Row>{{300, 30, 0, "30/30"},
                                         {299, 30, 2, "30/30"},
                                         {300, 29, 2, "[color=#ff0000]29[/color]/30"}}) {
    Player().Gold(row.gold).Set(&UserDataModel::power, row.power);
    auto* w = OpenLvUp(3);
    ui::Component* com = w->contentPane();
    EXPECT_EQ(Page(com, "", "state"), row.state) << row.gold << " " << row.power;
    EXPECT_EQ(Text(com, "CostPower"), row.costPower);
    EXPECT_EQ(Text(com, "LvUpBtn.costValue"), "300");
    EXPECT_EQ(Text(com, "HpText"), "1300[color=#79FC43][size=24](+100)[/size][/color]");
    EXPECT_EQ(Text(com, "LvText"), "3[color=#FFFFFF][size=24]/10[/size][/color]");
    // The bar shows the level as a share of the top level: 3 × 100 / 10 = 30.
    EXPECT_EQ(Bar(com), 30.0);
    // Hit points are measured against those of level 10, which are 2000. Now 1300 / 2000 = 0.65,
    // and the bar behind it shows the next level, 1400 / 2000 = 0.7.
    EXPECT_FLOAT_EQ(Fill(com, "HpProgress"), 0.65f);
    EXPECT_FLOAT_EQ(Fill(com, "HpAddProgress"), 0.7f);
    w->Hide();
    // Hiding plays a tween, so the next case opens the window only after it is really gone.
    ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  }
  auto* w = OpenLvUp(3);
  ui::Component* com = w->contentPane();
  const ModelView model = Model(com);
  EXPECT_EQ(model.templatePath, "3DModels/captain/captain2");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 2000));
  EXPECT_EQ(model.scale, glm::vec3(250));
  EXPECT_TRUE(model.Turned({0, 150, 0}));
  EXPECT_EQ(model.floats.at("speed"), 0.0f);
  ui::Node* hold = Child(com, "Hold");
  // Read before any further frame has played, while the holder still has its starting scale of
  // zero.
  EXPECT_EQ(hold->scaleX(), 0.0f);
  ASSERT_TRUE(UntilPlayed([&] { return hold->scaleX() == 1.0f && hold->scaleY() == 1.0f; }));
  // Hiding shrinks the holder away and destroys the model.
  w->Hide();
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  EXPECT_EQ(hold->scaleX(), 0.0f);
  EXPECT_EQ(Model(com).object, nullptr);
}

TEST_F(CaptainWindowsTest, ALevelBelowZeroFromTheServerDrawsAnEmptyBar) {
  // Level -1 would give -1 × 100 / 10 = -10, which lies below the bar's range and reads as 0.
  auto* w = OpenLvUp(-1);
  EXPECT_EQ(Bar(w->contentPane()), 0.0);
  // At the lowest level the server can send, the bar's share (lv * 100) is taken in 64 bits.
  w->Hide();
  w = OpenLvUp(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Bar(w->contentPane()), 0.0);
}

TEST_F(CaptainWindowsTest, TopLevelShowsPlainTotalsFullBarsAndTheButtonDoesNothing) {
  // 37 is no multiple of a cost, so the bare "37" below shows that the power held is printed
  // without a price once no further level exists.
  Player().Set(&UserDataModel::power, 37);
  auto* w = OpenLvUp(10);
  ui::Component* com = w->contentPane();
  EXPECT_EQ(Page(com, "", "state"), 1);
  EXPECT_EQ(Text(com, "CostPower"), "37");
  EXPECT_EQ(Text(com, "HpText"), "2000");
  EXPECT_EQ(Text(com, "LvText"), "10");
  EXPECT_EQ(Bar(com), 100.0);
  EXPECT_EQ(Fill(com, "HpProgress"), 1.0f);
  // The link is up, so a request could be sent. The absence of a toast and of a touch lock shows
  // that the tap ended before the purchase checks as well as before the network.
  Connect();
  ASSERT_TRUE(Tap(com, "LvUpBtn"));
  Frame();
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(root()->touchable());
}

TEST_F(CaptainWindowsTest, ShortOfGoldOrPowerOrAtThePlayerLevelNothingIsSent) {
  struct Case {
    std::int64_t gold, power;
    int playerLv;
    std::string toast;
  };
  Connect();
  // Each case fails a single check. The last one has the means, but the captain's level 3 has
  // already reached the player's level 3. Only the gold message comes from the text table seeded
  // here; the other two are expected as literal texts.
  for (const Case& c : std::vector<Case>{{299, 30, 5, "No gold"}, {300, 29, 5, "能量石不足"}, {300, 30, 3, "达到当前最大等级"}}) {
    Player().Gold(c.gold).Set(&UserDataModel::power, c.power).Set(&UserDataModel::playerLv, c.playerLv);
    auto* w = OpenLvUp(3);
    // Cleared after opening, so that the lists hold just what the tap itself caused.
    toasts.clear();
    sounds.clear();
    ASSERT_TRUE(Tap(w->contentPane(), "LvUpBtn"));
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Error"}));
    EXPECT_TRUE(root()->touchable());
  }
  // Nothing went out: the first level-up the server reads is the one that may go now.
  Player().Gold(300).Set(&UserDataModel::power, 30).Set(&UserDataModel::playerLv, 4);
  // Now the gold and power match the cost exactly and player level 4 is one above the captain's.
  // The refusal merely ends the exchange, since the request is what matters here.
  Refuse<Msg::UpgradeLeaderA>(5);
  ASSERT_TRUE(Tap(WindowMgr::Instance().GetWindow<CaptainLvUpWindow>()->contentPane(), "LvUpBtn"));
  EXPECT_EQ(Sent<Msg::UpgradeLeaderR>().leadercfgid(), 2);
  ASSERT_TRUE(UntilUnlocked());
}

TEST_F(CaptainWindowsTest, LevelUpOverTheMainServerRedrawsWithTheSameModel) {
  Connect();
  auto* w = OpenLvUp(3);
  ui::Component* com = w->contentPane();
  engine::GameObject* model = Model(com).object;
  // The answer carries the totals left after paying, 1000 - 300 and 100 - 30, but no level. The
  // step from 3 to 4 is made on the client once the result is a success.
  Answer<Msg::UpgradeLeaderA>("rlt: Success curGold: 700 curEnergy: 70");
  sounds.clear();
  ASSERT_TRUE(Tap(com, "LvUpBtn"));
  EXPECT_TRUE(root()->modalWaiting());
  const std::string sent = SentHex<Msg::UpgradeLeaderR>();
  // The first four hex digits, two bytes, precede the message. In protobuf's encoding 08 is the
  // tag of field 1 as a varint and 02 its value, the captain's id.
  EXPECT_EQ(sent.substr(4), "0802");
  EXPECT_EQ(ProtocDecode("UpgradeLeaderR", sent), "leaderCfgId: 2\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllLeader()[2].Lv.Value(), 4);
  EXPECT_EQ(Player().user().gold, 700);
  EXPECT_EQ(Player().user().power, 70);
  EXPECT_EQ(events, std::vector<std::string>{"CaptainChangeEvent"});
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "CockLevelUp"}));
  EXPECT_TRUE(com->GetTransition("lvup")->playing());
  EXPECT_EQ(Text(com, "LvText"), "4[color=#FFFFFF][size=24]/10[/size][/color]");
  // The price already belongs to the next step: 10 × 4 = 40 power.
  EXPECT_EQ(Text(com, "CostPower"), "70/40");
  // The same pointer as before the level-up: a redraw keeps the model as long as the captain does
  // not change.
  EXPECT_EQ(Model(com).object, model);
  // Hidden, the window no longer redraws.
  w->Hide();
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  // A level other than the one on display, so that an unwanted redraw would show up in the text.
  GameData::AllLeader()[2].Lv = 6;
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  EXPECT_EQ(Text(com, "LvText"), "4[color=#FFFFFF][size=24]/10[/size][/color]");
}

TEST_F(CaptainWindowsTest, RefusalsAndAMissingAnswerChangeNothing) {
  Connect();
  auto* w = OpenLvUp(3);
  ui::Component* com = w->contentPane();
  // Gold and power suffice in every turn, so each toast stems from the server's result. Only 3 has
  // a message of its own; the others, 0 included, fall back to the general one.
  for (const auto& [rlt, toast] : std::vector<std::pair<int, std::string>>{{3, "No gold"}, {2, "data_err"}, {4, "data_err"}, {5, "data_err"}, {0, "data_err"}}) {
    Refuse<Msg::UpgradeLeaderA>(rlt);
    toasts.clear();
    ASSERT_TRUE(Tap(com, "LvUpBtn"));
    SentHex<Msg::UpgradeLeaderR>();
    ASSERT_TRUE(UntilUnlocked()) << rlt;
    EXPECT_EQ(toasts, std::vector<std::string>{toast}) << rlt;
    EXPECT_EQ(GameData::AllLeader()[2].Lv.Value(), 3) << rlt;
    EXPECT_EQ(Player().user().gold, 1000) << rlt;
    EXPECT_EQ(Player().user().power, 100) << rlt;
  }
  // Arranged before the tap, so that the link breaks with the request on its way. The lock must
  // then be released although no answer ever comes.
  DropLink<Msg::UpgradeLeaderR>();
  ASSERT_TRUE(Tap(com, "LvUpBtn"));
  ASSERT_TRUE(Pump([this] { return !Linked(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllLeader()[2].Lv.Value(), 3);
  // Covers all the turns above: neither a refusal nor the lost link may announce a changed
  // captain.
  EXPECT_TRUE(events.empty());
}

TEST_F(CaptainWindowsTest, ShortListsReadTheirLastEntryAndAMissingCaptainDrawsNothing) {
  // The hit points end at entry 1 while the cost lists run to entry 3, which makes 3 the top
  // level. Level 2 and level 3 both fall back to 1100, hence a gain of 0 and a full bar of 1100 /
  // 1100.
  Rows<Config::leaders>({"id: 2 max_hp: [1000, 1100] levelup_exp: [0, 0, 10, 20] levelup_gold: [0, 0, 100, 200]"});
  auto* w = OpenLvUp(2);
  ui::Component* com = w->contentPane();
  EXPECT_EQ(Text(com, "HpText"), "1100[color=#79FC43][size=24](+0)[/size][/color]");
  EXPECT_EQ(log.CountContaining("leaders 2 max_hp has no entry 2; entry 1 is used"), 1u);
  EXPECT_EQ(log.CountContaining("leaders 2 max_hp has no entry 3; entry 1 is used"), 1u);
  EXPECT_FLOAT_EQ(Fill(com, "HpProgress"), 1.0f);
  ExpectError("GetRecordById 7");
  // Captain 7 has no row, so the window leaves the texts of the previous captain as they were.
  Open<CaptainLvUpWindow>(std::int32_t{7});
  EXPECT_EQ(Text(com, "LvText"), "2[color=#FFFFFF][size=24]/3[/size][/color]");  // unchanged
}

// --- The new-captain window

TEST_F(CaptainWindowsTest, NewCaptainWindowShowsItsModelAndStartsTheGuideOnlyForCaptainFour) {
  struct Case {
    int captain, guideId;
    bool guide;
  };
  // The guide needs captain 4 and guide id 4 together, and the first two cases each break one
  // half. The case that starts it stands last because the log is counted over the whole test.
  for (const Case& c : std::vector<Case>{{2, 4, false}, {4, -1, false}, {4, 4, true}}) {
    NewLeaderGuideMgr::NeedLeaderGuideId = c.guideId;
    auto* w = Open<GetCaptainWindow>(std::int32_t{c.captain});
    ui::Component* com = w->contentPane();
    ASSERT_NE(com, nullptr);
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(com->alpha(), 1.0f);  // shown at once
    const ModelView model = Model(com);
    EXPECT_EQ(model.templatePath, "3DModels/captain/captain" + std::to_string(c.captain));
    EXPECT_EQ(model.position, glm::vec3(0, 0, 500));
    EXPECT_EQ(model.scale, glm::vec3(250));
    EXPECT_TRUE(model.Turned({0, 150, 0}));
    EXPECT_EQ(model.floats.at("speed"), 0.0f);
    EXPECT_TRUE(com->GetTransition("t0")->playing());
    EXPECT_TRUE(com->GetTransition("t1")->playing());
    ASSERT_TRUE(Tap(com, "Btn"));
    // Checked without playing a frame: closing takes effect within the tap, and the model is
    // destroyed with it.
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(Model(com).object, nullptr);
    EXPECT_EQ(log.CountContaining("NewLeaderGuideMgr BeginGuide"), c.guide ? 1u : 0u) << c.captain << " " << c.guideId;
  }
}

TEST_F(CaptainWindowsTest, CaptainGainedSlotOpensTheWindow) {
  UiNeighbours::openGetCaptainWindow(1);
  EXPECT_TRUE(Showing<GetCaptainWindow>());
  // Bound a second time, now over the recorder, so that opening by name reaches the real window.
  BindRosterScreens();  // over the kit's recorder of windows
  UiNeighbours::showWindow("CaptainLvUpWindow", std::int32_t{1});
  EXPECT_TRUE(Showing<CaptainLvUpWindow>());
}

}  // namespace
}  // namespace XGame::testing
