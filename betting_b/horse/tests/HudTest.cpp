// The horse race's HUD, last-reward notice, history, system notice and rules pop-up against
// the family-B test server and the stand-in host bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/tests/WindowTaps.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;

// Reads the HUD from outside, through what is on screen, what the host bridge was asked and what
// was logged. The helpers that wait return false instead of failing, so call them inside
// ASSERT_TRUE.
class HorseHudTest : public HorseFixture {
 protected:
  // A finger on the node where it lies on the screen.
  static void Click(ui::Node* n) { ASSERT_TRUE(engine::test::Tap(n)); }
  ui::Node* Bar(const char* button) const { return Field({"hud", button}); }
  // The texts of the notices on screen, in order.
  std::vector<std::string> Notices() const {
    // Pop-ups of other types are passed over by the cast, so open windows do not disturb the
    // expected list.
    std::vector<std::string> out;
    for (const auto& p : ctx().uiLayer().popupLayer()->popups())
      if (auto* n = dynamic_cast<NotificationPopup*>(p.get())) out.push_back(n->view()->GetChild<ui::TextField>("n3")->text());
    return out;
  }
  template <class T>
  std::size_t PopupsOf() const {
    const auto& all = ctx().uiLayer().popupLayer()->popups();
    // The cast also accepts types derived from T.
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& p) { return dynamic_cast<T*>(p.get()); }));
  }
  // The second part of a recorded request is its parameter text; the first is the callback id.
  // Without a request the result is a null json, so a comparison fails cleanly instead of reading
  // the end of an empty list.
  json LastParams(const std::string& method) const {
    const auto requests = HostRequests(method);
    return requests.empty() ? json() : json::parse(requests.back().second);
  }
  bool Synced() {
    // Counted before the sync is asked for, so earlier draws cannot satisfy the wait: with 4 lines
    // logged, it lasts until there are 6.
    const std::size_t before = log.CountContaining("leftIcons");
    ctx().loginService().sync();
    // The HUD draws the answer, then the modules' sync that follows it.
    return Pump([&] { return log.CountContaining("leftIcons") >= before + 2; });
  }
  template <class G>
  bool PushPhase(int status) {
    // The phase starts at the test clock's present moment. The wait ends once the game's own data
    // holds the new status, so callers can check the view right after it.
    Command({{"cmd", "race"}, {"status", status}, {"startTime", clock}});
    return Pump([&] { return DataOf<G>::Ins().phase == status; });
  }
};

TEST_F(HorseHudTest, TheWalletThePagesAndTheButtonRowGoThroughTheHost) {
  using G = Fresh<__COUNTER__, HorseGame>;
  // Set before Launch, because the page addresses reach the game with the server's answers during
  // start-up. The {0} is filled by the game, as the "horse" in the opened address below shows.
  ASSERT_TRUE(RoomMembers("H", {{"ruleUrl", "https://pages.test/rule/{0}"}}));
  ASSERT_TRUE(Launch<G>());
  EXPECT_EQ(Field<ui::TextField>({"n80", "n80", "n102", "n17"})->text(), "5000");
  // Starting the game has already asked for the wallet once. The tap and the recharge signal add
  // one request each, which makes the three counted below.
  ASSERT_EQ(HostRequests("openWallet").size(), 1u);
  EXPECT_EQ(LastParams("openWallet"), json::parse(R"({"type":10})"));
  Click(Field({"n80", "n80", "n102", "n5"}));
  EXPECT_EQ(LastParams("openWallet"), json::parse(R"({"type":4})"));
  ctx().events().signal(GameEventId::SHOW_RECHARGE).dispatch();
  ASSERT_EQ(HostRequests("openWallet").size(), 3u);
  EXPECT_EQ(LastParams("openWallet"), json::parse(R"({"type":4})"));
  // Answers the first request by its callback id although two newer ones exist; the balance must
  // still go from 5000 to 777.
  FakeGameCenter_FireNativeProtocolCallback(HostRequests("openWallet")[0].first.c_str(), R"({"type":10,"silver":777})");
  ASSERT_TRUE(Pump([&] { return Field<ui::TextField>({"n80", "n80", "n102", "n17"})->text() == "777"; }));

  // One row from btn_rank's x: button i at i times its own width plus 25.
  ASSERT_NE(FieldPath<ui::TextField>(Bar("n24"), {"n4", "n12"}), nullptr);
  EXPECT_EQ(FieldPath<ui::TextField>(Bar("n24"), {"n4", "n12"})->text(), "Done!");
  // The expected order from left to right. The quest button "n24" stands outside this row and is
  // checked by itself.
  const std::vector<std::string> row = {"btn_rank", "btn_shop", "n23", "n26", "n22"};
  for (std::size_t i = 0; i < row.size(); ++i) {
    ui::Node* n = Bar(row[i].c_str());
    EXPECT_TRUE(n->visible()) << row[i];
    // With buttons 60 wide, the third one (i = 2) lies at 20 + 2 * 85 = 190.
    EXPECT_FLOAT_EQ(n->x(), 20 + static_cast<float>(i) * (n->width() + 25)) << row[i];
  }
  EXPECT_TRUE(Bar("n24")->visible());

  Click(Bar("n23"));
  EXPECT_EQ(LastParams("openUrl"), json::parse(R"({"url":"https://pages.test/rule/horse","type":1})"));
  Click(Bar("btn_rank"));
  EXPECT_EQ(LastParams("openUrl"), json({{"url", "https://pages.test/rank&lang=" + ctx().locale().locale().value_or("")}, {"type", 1}}));
  Click(Bar("btn_shop"));
  EXPECT_EQ(LastParams("openUrl"), json::parse(R"({"url":"https://pages.test/shop","type":1})"));
  Click(Bar("n24"));
  EXPECT_EQ(LastParams("openUrl"), json::parse(R"({"url":"https://pages.test/task","type":1})"));
  Click(Bar("n26"));
  EXPECT_EQ(HostRequests("clearScreen").size(), 1u);
  // A page address that is no web address is not opened.
  DataOf<G>::Ins().exchangeShopUrl = "file:///etc/passwd";
  // The address was changed in the data with no sync in between, so the tap has to read it afresh.
  // The count taken before the tap shows that no request was added.
  const std::size_t urls = HostRequests("openUrl").size();
  Click(Bar("btn_shop"));
  EXPECT_EQ(HostRequests("openUrl").size(), urls);
  EXPECT_TRUE(log.Contains("the shop page is not a web address: not opened"));
  // The music switch turns both switches.
  Click(Bar("n22"));
  EXPECT_FALSE(ctx().qeGame().bgMusicSwitch);
  EXPECT_FALSE(ctx().qeGame().dynamicMusicSwitch);
}

TEST_F(HorseHudTest, AnotherLiveModeAndNoQuestPageShowFewerButtons) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(RoomMembers("H", {{"taskUrl", ""}, {"ruleUrl", nullptr}}));
  // The live mode is set in the `before` hook, which runs ahead of the main module, so the first
  // draw already sees it.
  ASSERT_TRUE(Launch<G>([](GameContext& c) { c.qeGame().LiveModelType = DynValue("1"); }));
  EXPECT_FALSE(Bar("btn_rank")->visible());
  EXPECT_FALSE(Bar("n26")->visible());
  EXPECT_FALSE(Bar("n23")->visible());
  EXPECT_FALSE(Bar("n24")->visible());
  // Hidden buttons leave no gap: the shop button moves to the first place and the music switch to
  // the second, at 105 if it is 60 wide.
  EXPECT_FLOAT_EQ(Bar("btn_shop")->x(), 20);
  EXPECT_FLOAT_EQ(Bar("n22")->x(), 20 + Bar("n22")->width() + 25);

  // A raised quest count plays the badge's animation, then shows the status page.
  Command({{"cmd", "push"}, {"game", "H"}, {"route", "onTaskStatus"}, {"body", {{"code", 200}, {"taskCount", 3}, {"taskStatus", true}}}});
  ASSERT_TRUE(Pump([&] { return log.Contains("taskCount : 3"); }));
  // One frame lands inside the animation, on page 2; the further second takes it past its end, to
  // page 1.
  Frames(0.016);
  EXPECT_EQ(ControllerOf(Bar("n24"), "c1")->selectedIndex(), 2);
  Frames(1.0);
  EXPECT_EQ(ControllerOf(Bar("n24"), "c1")->selectedIndex(), 1);
}

TEST_F(HorseHudTest, HoldingTheBalanceTwoSecondsShowsTheVersionsOnce) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  // A value found nowhere else, so that the notice below can only have taken it from here.
  ctx().counters().resVersion = "res-42";
  ui::Node* panel = Field({"n80", "n80", "n102"});
  ASSERT_TRUE(engine::test::TouchBeginOn(panel));
  Frames(1.5);
  ui::Stage::Instance().TouchEnd();
  // Together with the 1.5 s held, this passes the two-second mark, so a countdown that outlived
  // the release would show its notice here.
  Frames(1.0);
  EXPECT_TRUE(Notices().empty());
  // A finger that slides off the panel lets it go.
  ASSERT_TRUE(engine::test::TouchBeginOn(panel));
  Frames(1.5);
  // Four panel heights down is well outside the panel. The finger stays on the screen while the
  // two seconds pass, so leaving the panel must be enough to end the hold.
  ui::Stage::Instance().TouchMove(engine::test::Centre(*panel) + glm::vec2(0, panel->height() * 4));
  Frames(1.0);
  ui::Stage::Instance().TouchEnd();
  EXPECT_TRUE(Notices().empty());

  ASSERT_TRUE(engine::test::TouchBeginOn(panel));
  Frames(2.5);
  EXPECT_EQ(Notices(), std::vector<std::string>{"资源版本号：res-42\n游戏版本号：1.1.10"});
  Frames(2.5);  // still held: once
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(HorseHudTest, AnEarlyWinIsToldAtEverySyncThatReportsIt) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(RoomMembers("H", {{"rewardDiamond", 500}}));
  ASSERT_TRUE(Launch<G>());
  ASSERT_TRUE(Pump([&] { return !Notices().empty(); }));
  EXPECT_EQ(Notices(), std::vector<std::string>{"You won 500 early"});
  ASSERT_TRUE(Synced());
  // Nothing closes the notices in this test, so the count adds up: one from the launch and one
  // from this sync.
  EXPECT_EQ(Notices().size(), 2u);
  // With the reward taken out of the server's answer, the next sync must leave the count at two.
  ASSERT_TRUE(RoomMembers("H", {{"rewardDiamond", nullptr}}));
  ASSERT_TRUE(Synced());
  EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(HorseHudTest, TheHistoryOpensInTheBetPhaseWithEachWinnersOddsAndNoticesShowOncePerPush) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  ui::Node* button = Field({"n80", "n128"});
  ASSERT_TRUE(button->enabled());
  Click(button);
  ASSERT_EQ(PopupsOf<HistoryPopup>(), 1u);
  // The pop-up opened last is at the back of the list.
  auto* popup = dynamic_cast<HistoryPopup*>(ctx().uiLayer().popupLayer()->popups().back().get());
  EXPECT_EQ(popup->view()->GetChild<ui::TextField>("n33")->text(), "Results");
  auto list = popup->view()->GetChild<ui::List>("n26");
  ASSERT_EQ(list->numItems(), 3);
  // The server's past winners: horse 3 scored 120 (band 100-199, x3), horse 5 80 (x5.5),
  // horse 1 300 (x1.8).
  const std::vector<std::pair<int, std::string>> shown = {{2, "x3"}, {4, "x5.5"}, {0, "x1.8"}};
  // Controller pages count from 0 and horses from 1, so horse 3 is on page 2. The odds fill the %c
  // of "bet_odds": 3 becomes "x3".
  for (int i = 0; i < 3; ++i) {
    auto* row = FieldPath<ui::Component>(list->GetChildAt(i).get(), {"n24"});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ControllerOf(row, "c1")->selectedIndex(), shown[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(row->GetChild<ui::TextField>("n24")->text(), shown[static_cast<std::size_t>(i)].second);
  }
  // A band without "multi" shows the odds empty.
  DataOf<G>::Ins().hrScore = DynValue::Parse(R"([{"scoreMin":0,"scoreMax":999}])");
  // Draws the first row again directly, without a sync that could bring the bands back. The band
  // 0-999 still covers its score of 120, so only the missing "multi" can empty the odds, which
  // leaves the bare "x" of the text.
  popup->onItemfunc(0, list->GetChildAt(0).get());
  EXPECT_EQ(FieldPath<ui::TextField>(list->GetChildAt(0).get(), {"n24", "n24"})->text(), "x");
  EXPECT_TRUE(log.Contains("its band has no \"multi\""));
  ctx().uiLayer().clearAllPopUp();

  ASSERT_TRUE(PushPhase<G>(3));
  EXPECT_FALSE(button->enabled());
  ASSERT_TRUE(PushPhase<G>(2));
  EXPECT_TRUE(button->enabled());
  // The race lies over the board: the button takes no finger and nothing opens.
  EXPECT_FALSE(engine::test::Tap(button));
  EXPECT_EQ(PopupsOf<HistoryPopup>(), 0u);
  ctx().uiLayer().clearAllPopUp();

  // Two notice pushes, two notices; a sync afterwards, none more.
  for (int i = 0; i < 2; ++i) {
    Command({{"cmd", "push"}, {"game", "H"}, {"route", "onNotice"}, {"body", {{"code", 200}, {"content", "ignored"}}}});
    // Each push is waited for before the next is sent, so two notices show that every push made
    // its own.
    ASSERT_TRUE(Pump([&] { return Notices().size() == static_cast<std::size_t>(i + 1); }));
  }
  // The pushed content is not what is shown: "Closing" is the locale's text for "server_shut".
  EXPECT_EQ(Notices(), (std::vector<std::string>{"Closing", "Closing"}));
  ASSERT_TRUE(Synced());
  EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(HorseHudTest, TheRulesPopupFillsItsTextsAndClosesOnItsButton) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  // The fixture's texts hold neither of these keys, so they are loaded before the pop-up is built
  // and shown.
  ctx().locale().init(DynValue::Parse(R"({"horse_rule_icon":"Rules","horse_rule_text":"Pick a horse"})"));
  auto rules = std::make_shared<RulePopup>(ctx());
  ctx().uiLayer().popup(rules);
  EXPECT_EQ(rules->view()->GetChild<ui::TextField>("n7")->text(), "Rules");
  EXPECT_EQ(FieldPath<ui::TextField>(rules->view(), {"n8", "n8"})->text(), "Pick a horse");
  Click(rules->view()->GetChild("n6").get());
  // The test's own pointer keeps the pop-up alive after closing, so its window can still be asked.
  EXPECT_FALSE(rules->window().isShowing());
}

// Every window the horse race opens, reached by taps on its screen (or by the server, for a
// notice) and left by taps alone: the backdrop beside it, or its button.
TEST_F(HorseHudTest, EveryWindowTheRaceOpensIsReachedAndLeftByTapsAlone) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  ui::Node* history = Field({"n80", "n128"});
  ASSERT_NE(history, nullptr);
  // Each case is a name, a way to open the window and a way to leave it. The lambdas capture by
  // reference and are run before this test returns.
  const std::vector<betting_b::test::WindowCase> cases{
      {"the results", [&] { Click(history); }, [&] { return betting_b::test::TapBeside(ctx().uiLayer()); }},
      {"a notice",
       [&] { Command({{"cmd", "push"}, {"game", "H"}, {"route", "onNotice"}, {"body", {{"code", 200}, {"content", "ignored"}}}}); },
       [&] { return betting_b::test::ConfirmNotice(ctx().uiLayer()); }},
  };
  // The helper is a free function and cannot reach the fixture's protected Pump and Frames, so
  // both are handed in as lambdas.
  betting_b::test::ReachAndLeaveByTaps(
      ctx().uiLayer(), history, cases, [this](const std::function<bool()>& done) { return Pump(done); },
      [this](double seconds) { Frames(seconds); });
}

}  // namespace
}  // namespace betting_b::horse::test
