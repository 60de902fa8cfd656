// The HUD of both editions against the family-B test server and the stand-in host bridge.
#include <gtest/gtest.h>

#include <algorithm>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Signal.h"
#include "betting_b/greedy/mods/Hud.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

class HudTest : public GreedyFixture {
 public:
  // The callback runs after Start has set up the game and before the launch, so a test can change
  // state that the HUD reads when it is bound. Success means the balance reads 5000, so the
  // login's profile has already reached the screen when a test begins.
  template <class Game>
  bool LaunchWithHud(ScreenType type = ScreenType::HalfScreen, std::function<void(GameContext&)> before = {}) {
    GameContext& ctx = Start<Game>();
    if (before) before(ctx);
    ctx.qeGame().screenType = type;
    SetModule<Game>("Hud", [&ctx] { return std::make_unique<greedy::Hud>(ctx, DataOf<Game>::Ins(), nullptr); });
    ctx.locale().init(DynValue::Parse(R"({"quest_complete":"Done!"})"));
    if (!Launch<Game>(nullptr, PackageMainView<Game>(type))) return false;
    return Pump([&] { return Balance(Game::profile.hasScreenType) == "5000"; });
  }
  // The standard layout keeps the balance inside com_bottom, the Carnival layouts directly under
  // com_content. A missing node reads as empty text, so a poll goes on instead of failing on a
  // null pointer.
  std::string Balance(bool carnival) const {
    auto* t = carnival ? FieldPath<ui::TextField>(view.get(), {"com_game", "com_content", "com_silver_info", "tf_silver"})
                       : FieldPath<ui::TextField>(view.get(), {"com_game", "com_content", "com_bottom", "com_silver_info", "tf_silver"});
    return t ? t->text() : "";
  }
  ui::Node* Bar(const char* button) const { return FieldPath(view.get(), {"hud", button}); }
  // A finger on the node where it lies on the screen.
  static void Click(ui::Node* n) { ASSERT_TRUE(engine::test::Tap(n)); }
  // The parameters of the latest request of `method`; answers it with `answer`.
  json Answer(const std::string& method, const std::string& answer) {
    // Each request carries the name of its own callback, then its parameters. The latest one is
    // taken, so calling this twice with no new request in between answers the same request twice.
    // ASSERT cannot be used in a function that returns a value, hence the check and the early
    // return.
    const auto requests = HostRequests(method);
    EXPECT_FALSE(requests.empty()) << method;
    if (requests.empty()) return nullptr;
    FakeGameCenter_FireNativeProtocolCallback(requests.back().first.c_str(), answer.c_str());
    Run(0.02);
    // A request without parameters has empty text, which json::parse would throw on, so it becomes
    // a null value.
    return requests.back().second.empty() ? json() : json::parse(requests.back().second);
  }
};

TEST_F(HudTest, TheWalletIsAskedAtBindingAndByRechargeAndItsAnswerSetsTheBalanceAndSyncs) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHud<G>());
  GameContext& ctx = ContextOf<G>();
  // Binding the view during the launch already asked once, with type 10. The button and the event
  // below each add one of type 4, which makes three.
  ASSERT_EQ(HostRequests("openWallet").size(), 1u);
  EXPECT_EQ(json::parse(HostRequests("openWallet")[0].second), json::parse(R"({"type":10})"));

  Click(FieldPath(view.get(), {"com_game", "com_content", "com_bottom", "com_silver_info", "btn_recharge"}));
  ctx.events().signal(GameEventId::SHOW_RECHARGE).dispatch();
  ASSERT_EQ(HostRequests("openWallet").size(), 3u);
  EXPECT_EQ(json::parse(HostRequests("openWallet")[1].second), json::parse(R"({"type":4})"));
  EXPECT_EQ(json::parse(HostRequests("openWallet")[2].second), json::parse(R"({"type":4})"));

  const std::size_t syncs = Requests(kSync).size();
  ASSERT_TRUE(Hold(kSync));  // its answer would bring the server's balance back
  // This answers the third request. The "silver" of the answer lands in the profile's diamond
  // field, which is the one the balance shows.
  Answer("openWallet", R"({"type":4,"silver":777})");
  EXPECT_EQ(DataOf<G>::Ins().userProfile->diamond, 777);
  EXPECT_EQ(Balance(false), "777");
  EXPECT_TRUE(log.Contains("[qel.greedy] silver : 777"));
  EXPECT_TRUE(log.Contains("[qel.greedy] type : 4"));
  ASSERT_TRUE(Pump([&] { return Requests(kSync).size() == syncs + 1; }));
  // The id is compared as the JSON that the data itself writes, so its type has to match too, not
  // only its digits.
  EXPECT_EQ(Requests(kSync).back(), json({{"id", json::parse(DataOf<G>::Ins().uid().Write())}}));

  // Without "silver": logged, nothing changes, no sync.
  FakeGameCenter_FireNativeProtocolCallback(HostRequests("openWallet")[1].first.c_str(), R"({})");
  // The second request was still open, so its callback can be fired on its own. There is no event
  // to wait for, only frames in which nothing may change.
  Run(0.1);
  EXPECT_TRUE(log.Contains("[qel.greedy] no silver0"));
  EXPECT_TRUE(log.Contains("[qel.greedy] no type0"));
  EXPECT_EQ(Balance(false), "777");
  EXPECT_EQ(Requests(kSync).size(), syncs + 1);
}

// Designed: btn_rank at x 20, btn_quest at x 680; widths 70 (rank, shop), 60 (help, clean,
// sound), 64 (quest).
template <class Game>
void CheckLayout(HudTest& t, const std::vector<std::string>& right, const std::vector<std::string>& left) {
  // The i-th of a row sits i times its own width from the row's start.
  for (std::size_t i = 0; i < right.size(); ++i) {
    ui::Node* n = t.Bar(right[i].c_str());
    EXPECT_TRUE(n->visible()) << right[i];
    // Only the button's own width counts, not the widths of those before it: the sound button, 60
    // wide, sits at 680 - 60 = 620 although the quest button beside it is 64 wide.
    EXPECT_FLOAT_EQ(n->x(), 680 - static_cast<float>(i) * n->width()) << right[i];
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    ui::Node* n = t.Bar(left[i].c_str());
    EXPECT_TRUE(n->visible()) << left[i];
    EXPECT_FLOAT_EQ(n->x(), 20 + static_cast<float>(i) * n->width()) << left[i];
  }
  // Every button named here but missing from both lists must be hidden, so a test lists exactly
  // what should show.
  for (const char* name : {"btn_quest", "btn_sound", "btn_clean", "btn_help", "btn_shop", "btn_rank"}) {
    const bool listed = std::count(right.begin(), right.end(), name) + std::count(left.begin(), left.end(), name) > 0;
    EXPECT_EQ(t.Bar(name)->visible(), listed) << name;
  }
}

TEST_F(HudTest, TheButtonsAreLaidOutFromTheirAnchorsByTheirOwnWidths) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHud<G>());
  EXPECT_EQ(FieldPath<ui::TextField>(view.get(), {"hud", "btn_quest", "n6", "n8"})->text(), "Done!");
  // This puts the right row at 680, 620, 560 and 500, and the left row at 20 and 90.
  CheckLayout<G>(*this, {"btn_quest", "btn_sound", "btn_clean", "btn_help"}, {"btn_shop", "btn_rank"});
}

TEST_F(HudTest, NoQuestPageStartsTheRightRowWithSoundAndAnotherLiveModeHidesCleanAndRank) {
  using G = Fresh<__COUNTER__>;
  // The room is changed on the server before the launch, so the login already carries the change.
  ASSERT_TRUE(RoomMembers("G", {{"taskUrl", ""}}));
  ASSERT_TRUE(LaunchWithHud<G>(ScreenType::HalfScreen, [](GameContext& ctx) { ctx.qeGame().LiveModelType = DynValue(1); }));
  // Hidden buttons leave no gap: with clean gone, help moves up from 500 to 560 or, with quest
  // gone as well, to 620.
  CheckLayout<G>(*this, {"btn_sound", "btn_help"}, {"btn_shop"});
  // A button shown later joins the end of its row; none leaves.
  DataOf<G>::Ins().taskUrl = "https://pages.test/task";
  // Modules give out their view by its base type, so the HUD's is found by a cast and told to
  // redraw without a sync from the server.
  for (const auto& m : ModuleMainOf<G>::Ins().modules()) {
    if (auto* hud = dynamic_cast<HudView*>(m->view())) hud->update("sync");
  }
  // The quest button comes third now, at 680 - 2 * 64 = 552, although a launch with a quest page
  // puts it first.
  CheckLayout<G>(*this, {"btn_sound", "btn_help", "btn_quest"}, {"btn_shop"});
}

TEST_F(HudTest, TheQuestBadgeAnimatesWhenTheCountRisesAndThenShowsTheStatus) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHud<G>());
  auto* c1 = ControllerOf(Bar("btn_quest"), "c1");
  auto* t0 = TransitionOf(Bar("btn_quest"), "t0");
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->selectedIndex(), 0);  // the login's count 1, no status
  // SendPush and not Push: Push waits for the recording HUD to draw, and the real HUD has taken
  // its place. The count rises from 1 to 2, so page 2 shows while t0 plays, and the status true
  // then selects page 1.
  SendPush("G", "onTaskStatus", {{"taskCount", 2}, {"taskStatus", true}});
  ASSERT_TRUE(Pump([&] { return c1->selectedIndex() == 2; }));
  EXPECT_TRUE(t0->playing());
  EXPECT_TRUE(log.Contains("[qel.greedy] taskCount : 2"));
  ASSERT_TRUE(Pump([&] { return !t0->playing(); }));
  EXPECT_EQ(c1->selectedIndex(), 1);
  // The count stays 2, so the page goes straight to the status, 0, and no animation starts.
  SendPush("G", "onTaskStatus", {{"taskCount", 2}, {"taskStatus", false}});
  ASSERT_TRUE(Pump([&] { return c1->selectedIndex() == 0; }));
  EXPECT_FALSE(t0->playing());
  // One bad member drops the whole push: the status true beside it is not taken either.
  SendPush("G", "onTaskStatus", {{"taskCount", "many"}, {"taskStatus", true}});
  ASSERT_TRUE(Pump([&] { return log.Contains("task push skipped"); }));
  Run(0.1);
  EXPECT_EQ(DataOf<G>::Ins().userProfile->taskCount, 2);
  EXPECT_EQ(c1->selectedIndex(), 0);
}

TEST_F(HudTest, PagesGoToTheHostAndQuestAndShopAnswersSyncOnce) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHud<G>());
  GameContext& ctx = ContextOf<G>();
  // The space is there to show the escaping: the ranking address gets the locale as en%20US, while
  // the rule address goes out unchanged.
  ctx.locale().locale(std::string("en US"));
  const std::size_t syncs = Requests(kSync).size();

  Click(Bar("btn_help"));
  EXPECT_EQ(Answer("openUrl", R"({"ok":true})"), json::parse(R"({"url":"https://pages.test/rule/greedy","type":1})"));
  EXPECT_TRUE(log.Contains("[qel.greedy] rule url : https://pages.test/rule/greedy"));
  Click(Bar("btn_rank"));
  EXPECT_EQ(Answer("openUrl", R"({})"), json::parse(R"({"url":"https://pages.test/rank&lang=en%20US","type":1})"));
  Run(0.1);
  EXPECT_EQ(Requests(kSync).size(), syncs);  // rule and ranking answers change nothing

  // What the answer holds does not matter here, as long as it is JSON: the quest page's return
  // alone asks for a sync.
  Click(Bar("btn_quest"));
  EXPECT_EQ(Answer("openUrl", R"({"anything":[1,2]})"), json::parse(R"({"url":"https://pages.test/task","type":1})"));
  ASSERT_TRUE(Pump([&] { return Requests(kSync).size() == syncs + 1; }));
  Click(Bar("btn_shop"));
  EXPECT_EQ(Answer("openUrl", R"(not json)"), json::parse(R"({"url":"https://pages.test/shop","type":1})"));
  Run(0.1);
  EXPECT_EQ(Requests(kSync).size(), syncs + 1);  // an answer that is not JSON reaches no handler
  // The unreadable answer did not use up the request: a proper one to the same callback still
  // brings the second sync.
  FakeGameCenter_FireNativeProtocolCallback(HostRequests("openUrl").back().first.c_str(), "{}");
  ASSERT_TRUE(Pump([&] { return Requests(kSync).size() == syncs + 2; }));

  Click(Bar("btn_clean"));
  EXPECT_EQ(Answer("clearScreen", "{}"), json());  // an empty record goes as no parameter text
  EXPECT_TRUE(log.Contains("[qel.greedy] clearScreen"));

  // An address that is not a web address goes nowhere.
  DataOf<G>::Ins().ruleUrl = "javascript:alert(1)";
  // The address is checked before the host is called, so the count of requests stays the same and
  // only the log shows the tap.
  const std::size_t opened = HostRequests("openUrl").size();
  Click(Bar("btn_help"));
  EXPECT_EQ(HostRequests("openUrl").size(), opened);
  EXPECT_TRUE(log.Contains("the rule page is not a web address"));

  // Music: on at start, so the button is not selected; one click mutes and selects it.
  auto* sound = dynamic_cast<ui::Button*>(Bar("btn_sound"));
  EXPECT_FALSE(sound->selected());
  Click(sound);
  EXPECT_TRUE(sound->selected());
  // One tap turns off both switches, the background music and the dynamic music.
  EXPECT_FALSE(ctx.qeGame().bgMusicSwitch);
  EXPECT_FALSE(ctx.qeGame().dynamicMusicSwitch);

  // In "dev" the quest button calls no host method.
  ctx.qeGame().env = "dev";
  Click(Bar("btn_quest"));
  EXPECT_EQ(HostRequests("openUrl").size(), opened);
  ctx.qeGame().bgMusicSwitch = true;
  ctx.qeGame().dynamicMusicSwitch = true;
}

TEST_F(HudTest, TheCarnivalViewsAskForTheWalletOfType1AndReadTheirLayoutsBalance) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchWithHud<C>());
  GameContext& ctx = ContextOf<C>();
  Click(FieldPath(view.get(), {"com_game", "com_content", "com_silver_info", "btn_recharge"}));
  ASSERT_EQ(HostRequests("openWallet").size(), 2u);
  EXPECT_EQ(json::parse(HostRequests("openWallet")[1].second), json::parse(R"({"type":1})"));
  ASSERT_TRUE(Hold(kSync));  // its answer would bring the server's balance back
  // This layout reads "diamond", so an answer with only "silver" is logged and sets nothing. The
  // next call answers the same request again, this time with the right member.
  Answer("openWallet", R"({"silver":5})");
  EXPECT_TRUE(log.Contains("[lu.casino.greedy] no diamond0"));
  Answer("openWallet", R"({"diamond":900})");
  EXPECT_TRUE(log.Contains("[lu.casino.greedy] diamond : 900"));
  EXPECT_EQ(Balance(true), "900");
  EXPECT_EQ(FieldPath<ui::TextField>(view.get(), {"com_game", "com_content", "com_silver_info", "n18"})->text(), "viewer");

  auto* music = ControllerOf(FieldPath(view.get(), {"com_game", "com_content", "n51"}), "c1");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->selectedIndex(), 0);
  Click(FieldPath(view.get(), {"com_game", "com_content", "n51"}));
  EXPECT_EQ(music->selectedIndex(), 1);
  Click(FieldPath(view.get(), {"com_game", "com_content", "n51"}));
  EXPECT_EQ(music->selectedIndex(), 0);
  Click(FieldPath(view.get(), {"com_game", "com_content", "n37"}));  // the rule pop-up, no host page
  // The rule window is looked for by type among all open pop-ups, so the check does not depend on
  // its place in the list.
  const auto& popups = ContextOf<C>().uiLayer().popupLayer()->popups();
  EXPECT_TRUE(std::any_of(popups.begin(), popups.end(), [](const PopupPtr& p) { return dynamic_cast<RulePopup*>(p.get()); }));
  EXPECT_TRUE(HostRequests("openUrl").empty());
  (void)ctx;
}

TEST_F(HudTest, TheFullScreenViewReadsSilverAndDevAsksNoWalletAtBinding) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchWithHud<C>(ScreenType::FullScreen));
  EXPECT_EQ(HostRequests("openWallet").size(), 1u);
  Click(FieldPath(view.get(), {"com_game", "com_content", "com_silver_info", "btn_recharge"}));
  ASSERT_TRUE(Hold(kSync));
  // The full-screen layout reads "silver", where the half-screen one reads "diamond".
  Answer("openWallet", R"({"silver":321})");
  EXPECT_TRUE(log.Contains("[lu.casino.greedy] silver : 321"));
  EXPECT_EQ(Balance(true), "321");

  // Bound again in "dev": no wallet request.
  ContextOf<C>().qeGame().env = "dev";
  const std::size_t asked = HostRequests("openWallet").size();
  // Setting the same view again repeats the binding, which asked for the wallet at launch. With
  // the environment now "dev", the count taken just before must not move.
  for (const auto& m : ModuleMainOf<C>::Ins().modules()) {
    if (auto* hud = dynamic_cast<HudViewFullScreen*>(m->view())) hud->setView(view);
  }
  EXPECT_EQ(HostRequests("openWallet").size(), asked);
}

}  // namespace
}  // namespace betting_b::greedy::test
