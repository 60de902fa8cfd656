/*
 * Checks that TopUIControl keeps the lobby's top bar in step with the player's data. The fixture
 * loads the packages, texts and table rows, registers a UserDataModel and creates the bar; a test
 * then wraps the bar in a control, which fills it on construction. After that the tests publish
 * bus events, reconnect or tap, and read texts, fill and visibility back from the bar. Dispose
 * cuts the control off from both events and reconnects. The last test covers the page for features
 * still to come.
 */
#include "shooter/ui/lobby/TopUIControl.h"

#include <gtest/gtest.h>

#include "engine/ui/Package.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class TopBarTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Main");
    Texts("English", {{"energy_full", "Energy is full"}});
    Rows<Config::lua>({"id: 1 tilimax: 60"});
    Rows<Config::player>({"id: 1 need_exp: 0", "id: 2 need_exp: 100", "id: 3 need_exp: 200"});
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    // Gold and gems sit on either side of the point where numbers are shortened: 99999 is shown in
    // full, 100000 as 100K.
    user->gold = 99999;
    user->gem = 100000;
    user->energy = 30;
    user->playerLv = 1;
    user->playerExp = 50;
    bar = std::dynamic_pointer_cast<engine::ui::Component>(engine::ui::Package::CreateObject("Main", "MainTopUI"));
    root()->AddChild(bar);
  }
  void TearDown() override {
    // The fixture's own reference to the bar is dropped before the base class takes the UI down.
    bar.reset();
    ScreenTest::TearDown();
  }
  float Fill() {
    return dynamic_cast<engine::ui::Image*>(Child(bar.get(), "ExpItem.Progress"))->fillAmount();
  }
  template <class E>
  void Send(E e) {
    MainContainer::Instance().Bus().Publish(e);
  }

  UserDataModel* user = nullptr;
  engine::ui::Ptr<engine::ui::Component> bar;
};

TEST_F(TopBarTest, ShowsThePlayerDataAndFollowsItsUpdates) {
  TopUIControl top(bar.get());
  EXPECT_EQ(Text(bar.get(), "GoldItem.Text"), "99999");
  EXPECT_EQ(Text(bar.get(), "GemItem.Text"), "100K");
  EXPECT_EQ(Text(bar.get(), "EnergyItem.Text"), "30/60");
  EXPECT_EQ(Text(bar.get(), "ExpItem.LvText"), "1");
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  // These events carry the new values themselves; the model is left as it was, so the texts below
  // must come from the events.
  Send(UpdateGoldUIEvent{12345678});
  Send(UpdateGemUIEvent{10000000000});
  Send(UpdateEnergyUIEvent{60});
  Send(UpdateExpUIEvent{250, 1});
  EXPECT_EQ(Text(bar.get(), "GoldItem.Text"), "12M");
  EXPECT_EQ(Text(bar.get(), "GemItem.Text"), "10G");
  EXPECT_EQ(Text(bar.get(), "EnergyItem.Text"), "60/60");
  EXPECT_FLOAT_EQ(Fill(), 1.0f);  // capped

  top.Dispose();
  Send(UpdateGoldUIEvent{1});
  EXPECT_EQ(Text(bar.get(), "GoldItem.Text"), "12M");
}

TEST_F(TopBarTest, TheExperienceShareByThePlayerTable) {
  struct Case {
    std::int64_t exp;
    int lv;
    float fill;
  };
  // Experience is a running total, so the needs of the levels already reached are subtracted
  // first. At level 2 with 200 that gives (200 - 100) / 200 = 0.5; past the table, (400 - 300) /
  // 200 = 0.5.
  for (const Case& c : {Case{50, 1, 0.5f}, Case{100, 1, 1.0f}, Case{200, 2, 0.5f}, Case{0, 0, 0.0f},
                        // beyond the table: the last row's need after all rows
                        Case{400, 5, 0.5f}}) {
    SCOPED_TRACE(c.lv);
    EXPECT_FLOAT_EQ(TopUIControl::ExpFill(c.exp, c.lv), c.fill);
  }
  Rows<Config::player>({});
  // An empty table gives an empty bar instead of an error.
  EXPECT_EQ(TopUIControl::ExpFill(50, 1), 0.0f);
}

TEST_F(TopBarTest, TheEnergyButtonOpensTheEnergyWindowBelowTheMaximumOnly) {
  TopUIControl top(bar.get());
  ASSERT_TRUE(Tap(bar.get(), "EnergyItem"));
  EXPECT_EQ(calls, std::vector<std::string>{"AddEnergyWindow"});
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  calls.clear();
  sounds.clear();
  // No event is sent, so the tap has to look at the model; 60 equals the row's tilimax and counts
  // as full.
  user->energy = 60;
  ASSERT_TRUE(Tap(bar.get(), "EnergyItem"));
  EXPECT_EQ(calls, std::vector<std::string>{"toast Energy is full"});
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
}

TEST_F(TopBarTest, AFlyInHidesTheBarUnlessTheLobbyForceHidesIt) {
  TopUIControl top(bar.get());
  Send(MainTopAnimEvent{true});
  EXPECT_FALSE(bar->visible());
  Send(MainTopAnimEvent{false});
  EXPECT_TRUE(bar->visible());
  // The bar is hidden by hand first, so the check shows that the end of a fly-in does not bring it
  // back while the force flag is set.
  bar->SetVisible(false);
  top.ForceHideTop(true);
  Send(MainTopAnimEvent{false});
  EXPECT_FALSE(bar->visible());
}

TEST_F(TopBarTest, AReconnectShowsTheDataAgainUntilDisposed) {
  TopUIControl top(bar.get());
  // Written without an event, so the text can change only through the refresh on reconnect.
  user->gold = 7;
  client->OnReconnected();
  EXPECT_EQ(Text(bar.get(), "GoldItem.Text"), "7");
  top.Dispose();
  user->gold = 8;
  client->OnReconnected();
  EXPECT_EQ(Text(bar.get(), "GoldItem.Text"), "7");
}

TEST_F(TopBarTest, TheUnknownPageToastsThatTheFeatureComes) {
  Package("Menu");
  auto* page = UIFormMgr::Instance().AddUIForm<UIFormUnKnown>("Menu", "MenuUI", root(), false);
  page->Show();
  page->Hide();
  EXPECT_EQ(toasts, std::vector<std::string>{"敬请期待"});
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.text == "UIFormUnKnown OnHide"; }));
}

}  // namespace
}  // namespace XGame::testing
