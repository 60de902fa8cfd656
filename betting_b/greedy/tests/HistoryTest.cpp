// The History module of both editions against the family-B test server.
#include <gtest/gtest.h>

#include <functional>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/WindowTaps.h"
#include "betting_b/greedy/mods/History.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

// Runs the real History module on the edition's own packages, with recording modules standing in
// for the other features except Phase. Results arrive as server pushes of a phase change, and the
// tests then read the button's icon, the pop-up's rows or the Carnival strip from the view tree.
// Push returns once the recording HUD has drawn the route, so a check can follow it directly.
// Windows are opened and closed by taps at the place where the node lies on the screen.
class HistoryTest : public GreedyFixture {
 protected:
  template <class Game>
  bool LaunchWithHistory(ScreenType type = ScreenType::HalfScreen) {
    GameContext& ctx = Start<Game>();
    ctx.qeGame().screenType = type;
    SetModule<Game>("History", [&ctx] { return std::make_unique<History>(ctx, DataOf<Game>::Ins()); });
    ctx.locale().init(DynValue::Parse(R"({"greedy_result_icon":"Results","bet_odds":"x%c","carnival_result_icon":"Last"})"));
    return Launch<Game>(nullptr, PackageMainView<Game>(type));
  }
  static json PhasePush(int status, int pos) { return {{"status", status}, {"nextts", 0}, {"phaseData", {{"pos", pos}}}}; }
};

TEST_F(HistoryTest, TheButtonShowsTheLastResultOnceTheWheelStoppedAndThePopupListsTheResults) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHistory<G>());
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  auto* button = FieldPath<ui::Button>(view.get(), {"com_game", "btn_history"});
  ASSERT_NE(button, nullptr);
  auto* icon = FieldOf<ui::Loader>(button, "img_icon");
  ASSERT_TRUE(Pump([&] { return Count("Hud", "sync") >= 1; }));
  // The HUD's sync says nothing about the other views, so about fifty more frames of 2 ms run
  // before the icon is read.
  Run(0.1);
  EXPECT_EQ(icon->url(), "ui://Greedy/com_item_2");  // the login's pos 3
  EXPECT_TRUE(button->enabled());

  // In phase 2 the result is already in the data while the button keeps the old icon. Only phase 3
  // brings it to the button: position 4 shows com_item_3, as the icons count from 0.
  ASSERT_TRUE(Push("G", "onPhaseChange", PhasePush(2, 4)));
  EXPECT_EQ(data.history.front(), 4);
  EXPECT_EQ(icon->url(), "ui://Greedy/com_item_2");
  ASSERT_TRUE(Push("G", "onPhaseChange", PhasePush(3, 4)));
  EXPECT_EQ(icon->url(), "ui://Greedy/com_item_3");

  data.history.push_back(0);  // an entry that names no cell
  ASSERT_TRUE(engine::test::Tap(button));
  ASSERT_EQ(ctx.uiLayer().popupLayer()->popups().size(), 1u);
  auto* popup = dynamic_cast<HistoryPopup*>(ctx.uiLayer().popupLayer()->popups()[0].get());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->items(), data.history);
  EXPECT_EQ(FieldOf<ui::TextField>(popup->view(), "tf_title")->text(), "Results");
  auto* list = FieldOf<ui::List>(popup->view(), "list_history");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->numItems(), static_cast<int>(data.history.size()));
  auto row = [&](int i) { return list->GetChildAt<ui::Component>(i); };
  EXPECT_EQ(row(0)->GetChild<ui::Loader>("img_icon")->url(), "ui://Greedy/com_item_3");
  // The multiplier of the row's cell takes the place of %c in "x%c": cells 4 and 3 pay 5, cell 5
  // pays 10.
  EXPECT_EQ(row(0)->GetChild<ui::TextField>("tf_rate")->text(), "x5");
  EXPECT_EQ(row(1)->GetChild<ui::TextField>("tf_rate")->text(), "x5");   // 3
  EXPECT_EQ(row(2)->GetChild<ui::TextField>("tf_rate")->text(), "x10");  // 5
  // The entry 0 added above still takes a row, but one with no icon and no rate.
  const int last = list->numItems() - 1;
  EXPECT_EQ(row(last)->GetChild<ui::Loader>("img_icon")->url(), "");
  EXPECT_EQ(row(last)->GetChild<ui::TextField>("tf_rate")->text(), "");
  // A weak pointer does not keep the pop-up alive, so expired() later proves that it was destroyed
  // and not merely taken off the layer. After the tap, popup, list and row must not be used.
  std::weak_ptr<IPopup> opened = ctx.uiLayer().popupLayer()->popups()[0];
  ASSERT_TRUE(engine::test::Tap(FieldOf<ui::Button>(popup->view(), "btn_close")));
  Run(0.05);
  EXPECT_TRUE(ctx.uiLayer().popupLayer()->popups().empty());
  EXPECT_TRUE(opened.expired());

  // A history as long as a login reply may make it: the list shows its first 100.
  data.history.assign(5000, 2);
  ASSERT_TRUE(engine::test::Tap(button));
  // at(0) throws if the tap opened nothing, where an index would read past the end.
  auto* longer = dynamic_cast<HistoryPopup*>(ctx.uiLayer().popupLayer()->popups().at(0).get());
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(FieldOf<ui::List>(longer->view(), "list_history")->numItems(), 100);
  EXPECT_TRUE(log.Contains("history list: 5000 entries, the first 100 shown"));
}

TEST_F(HistoryTest, TheCarnivalStripShowsAtMostSixResultsNewestFirst) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  for (ScreenType type : {ScreenType::HalfScreen, ScreenType::FullScreen}) {
    // Both layouts run on the same game type, so the first launch is taken down before the second:
    // modules, then socket, then login. The fixture's own stops run only at the end of the test.
    if (type == ScreenType::FullScreen) {
      ModuleMainOf<C>::Ins().clean();
      ContextOf<C>().socket().reset();
      ContextOf<C>().loginService().offline();
    }
    ASSERT_TRUE(LaunchWithHistory<C>(type));
    ui::List* strip = type == ScreenType::FullScreen
                          ? FieldPath<ui::List>(view.get(), {"com_game", "com_content", "n50", "n48"})
                          : FieldPath<ui::List>(view.get(), {"com_game", "com_content", "com_bottom", "n48"});
    ASSERT_NE(strip, nullptr);
    ui::Node* holder = type == ScreenType::FullScreen ? FieldPath(view.get(), {"com_game", "com_content", "n50"})
                                                      : FieldPath(view.get(), {"com_game", "com_content", "com_bottom"});
    EXPECT_EQ(FieldOf<ui::TextField>(holder, "n47")->text(), "Last");
    // Seven results are one more than the strip holds, so position 1 drops out, along with
    // whatever the login or the earlier layout left behind.
    for (int pos : {1, 2, 3, 4, 5, 6, 7}) {
      ASSERT_TRUE(Push("C", "onPhaseChange", PhasePush(2, pos)));
      ASSERT_TRUE(Push("C", "onPhaseChange", PhasePush(3, pos)));
    }
    ASSERT_EQ(strip->numItems(), 6);
    for (int i = 0; i < 6; ++i) {
      auto item = strip->GetChildAt(i);
      // The newest result, position 7, is item 0 with com_item_6, and position 2 is item 5 with
      // com_item_1. Controller page 0 marks the newest item alone.
      EXPECT_EQ(FieldOf<ui::Loader>(item.get(), "img_icon")->url(), "ui://Greedy/com_item_" + std::to_string(6 - i)) << i;
      EXPECT_EQ(ControllerOf(item.get(), "c1")->selectedIndex(), i == 0 ? 0 : 1) << i;
    }
  }
}

// Every window the standard edition opens, reached by taps on its screen (or by the server, for
// a refusal's notice) and left by taps alone: its close button, or the backdrop beside it.
TEST_F(HistoryTest, EveryWindowTheStandardEditionOpensIsReachedAndLeftByTapsAlone) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithHistory<G>());
  GameContext& ctx = ContextOf<G>();
  auto* button = FieldPath<ui::Button>(view.get(), {"com_game", "btn_history"});
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Pump([&] { return Count("Hud", "sync") >= 1 && button->enabled(); }));
  // Looked up again at each call, so a case acts on the window open at that moment. It can be
  // null, which is why the cases test it first.
  const auto top = [&ctx] { return betting_b::test::TopPopup(ctx.uiLayer()); };
  // Each case holds a name, a way to open the window and a way to leave it. An ASSERT inside an
  // opener ends only that lambda, not the test. The notice is raised through notify, so no server
  // refusal is needed.
  const std::vector<betting_b::test::WindowCase> cases{
      {"the results", [&] { ASSERT_TRUE(engine::test::Tap(button)); },
       [&] { return top() && engine::test::Tap(FieldOf<ui::Button>(top()->view(), "btn_close")); }},
      {"the results, left beside them", [&] { ASSERT_TRUE(engine::test::Tap(button)); },
       [&] { return betting_b::test::TapBeside(ctx.uiLayer()); }},
      {"a refusal's notice", [&] { ctx.errors().notify(2002); },
       [&] { return betting_b::test::ConfirmNotice(ctx.uiLayer()); }},
  };
  // The helper is no member of the fixture, so it is handed Pump and Run to move the frames on.
  betting_b::test::ReachAndLeaveByTaps(
      ctx.uiLayer(), button, cases, [this](const std::function<bool()>& done) { return Pump(done); },
      [this](double seconds) { Run(seconds); });
}

}  // namespace
}  // namespace betting_b::greedy::test
