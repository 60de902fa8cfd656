// The round history pop-up of teen patti and dice: opened from the table's history button, it
// fetches the history again and lists it, newest first.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "betting_a/common/HistoryPop.h"
#include "betting_a/common/tests/BetFixture.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

class HistoryTest : public BetTest {
 protected:
  explicit HistoryTest(fa::GameKind kind = fa::GameKind::TeenPatti) : BetTest(kind) {}
  void SetUp() override {
    BetTest::SetUp();
    // The table's own fetch at its start stays unanswered.
    ASSERT_TRUE(RunUntil([&] { return Fetches() == 1; }));
  }
  void BeforeView() override {
    game->locale().data->emplace("history_title", "History");
    game->locale().data->emplace("history_new", "New");
    game->locale().data->emplace("txt_pos_2", "Big");
    // Only "user/history" is answered, as the test says: "" hangs, "fail" is a server error.
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      std::lock_guard lock(answerMutex);
      if (r.target.find("user/history") == std::string::npos || answer.empty()) {
        reply.hang = true;
      } else if (answer == "fail") {
        reply.status = 500;
      } else {
        reply.body = Envelope(answer);
      }
      return reply;
    });
  }
  void Answer(std::string a) {
    std::lock_guard lock(answerMutex);
    answer = std::move(a);
  }
  std::shared_ptr<fa::HistoryPop> Open() {
    auto pop = std::make_shared<fa::HistoryPop>(*game);
    pop->Show();
    return pop;
  }
  int Fetches() {
    int n = 0;
    for (auto& r : server.Requests()) n += r.target.find("user/history") != std::string::npos ? 1 : 0;
    return n;
  }
  bool FetchFailed() {
    for (auto& l : log.lines) {
      if (l.text.find("error") != std::string::npos && l.text.find("user/history") != std::string::npos) return true;
    }
    return false;
  }
  int IconEvents() { return static_cast<int>(std::count(events.begin(), events.end(), fa::GameEvent::UPDATE_HISTORY_ICON)); }

  std::mutex answerMutex;  // the server answers on its own thread
  std::string answer;
};

TEST_F(HistoryTest, TheHistoryButtonOpensAWindowThatListsOnlyOnceTheFetchHasAnswered) {
  Answer(R"({"history":[3,1,2]})");
  const int before = Fetches();
  EXPECT_TRUE(engine::test::Tap(view->Get("n16")));
  std::shared_ptr<fa::HistoryPop> pop;
  for (auto& c : ui::Root::Instance()->children()) pop = pop ? pop : std::dynamic_pointer_cast<fa::HistoryPop>(c);
  ASSERT_NE(pop, nullptr);
  EXPECT_NE(pop->backdrop(), nullptr);
  auto* list = fa::Field<ui::List>(pop->view(), "n9");
  EXPECT_EQ(list->numItems(), 0);  // until the fetch answers
  events.clear();
  ASSERT_TRUE(RunUntil([&] { return list->numItems() == 3; }));
  EXPECT_EQ(Fetches(), before + 1);
  EXPECT_EQ(IconEvents(), 2);  // the fetch's and the pop-up's own
  EXPECT_TRUE(engine::test::Tap(fa::Field<ui::Node>(pop->view(), "n12")));
  EXPECT_EQ(pop->parent(), nullptr);
}

// The table's windows, reached by a tap on its history button and left by taps alone: the
// window's close button, or the backdrop beside it; the table's button takes a finger again. (Its
// notices are left every way in PopupTest.)
TEST_F(HistoryTest, TheHistoryWindowIsReachedAndLeftByTapsAlone) {
  Answer(R"({"history":[3,1,2]})");
  ui::Node* button = view->Get("n16");
  const auto shown = [] {
    std::shared_ptr<fa::HistoryPop> pop;
    for (auto& c : ui::Root::Instance()->children()) pop = pop ? pop : std::dynamic_pointer_cast<fa::HistoryPop>(c);
    return pop;
  };
  const std::vector<std::pair<const char*, std::function<bool(fa::HistoryPop&)>>> ways{
      {"its close button", [](fa::HistoryPop& pop) { return engine::test::Tap(fa::Field<ui::Node>(pop.view(), "n12")); }},
      {"beside it", [](fa::HistoryPop& pop) { return engine::test::TapAt(pop.backdrop(), {5, 5}); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(engine::test::Tap(button));
    std::shared_ptr<fa::HistoryPop> pop = shown();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(RunUntil([&] { return fa::Field<ui::List>(pop->view(), "n9")->numItems() == 3; }));
    ASSERT_TRUE(leave(*pop));
    EXPECT_EQ(pop->parent(), nullptr);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(engine::test::LandsOn(button, engine::test::Centre(*button)));
  }
}

TEST_F(HistoryTest, TeenPattiListsThePositionIconsAndShowsTheLabelOnlyForRows) {
  struct Case {
    const char* answer;
    std::vector<int32_t> held;  // the history before the fetch
    std::vector<int32_t> rows;
  };
  for (const Case& c : {Case{R"({"history":[3,1,2]})", {}, {3, 1, 2}}, Case{R"({"history":[]})", {4}, {}},
                        Case{"fail", {2}, {2}}}) {  // a failed fetch lists what was held
    phases().history = c.held;
    Answer(c.answer);
    auto pop = Open();
    ASSERT_TRUE(RunUntil([&] { return Text(fa::Field<ui::Node>(pop->view(), "n13")) == "History"; })) << c.answer;
    auto* list = fa::Field<ui::List>(pop->view(), "n9");
    std::vector<std::string> icons, expected;
    for (auto& row : list->children()) icons.push_back(fa::Field<ui::Loader>(row.get(), "n7")->url());
    for (int32_t p : c.rows) expected.push_back(ui::Package::GetItemUrl("teenpatti", "pos_icon_" + std::to_string(p)));
    EXPECT_EQ(icons, expected) << c.answer;
    auto* label = fa::Field<ui::Node>(pop->view(), "n10");
    EXPECT_EQ(label->visible(), !c.rows.empty()) << c.answer;
    EXPECT_EQ(Text(label), "New");
    pop->Hide();
  }
}

class DiceHistoryTest : public HistoryTest {
 protected:
  DiceHistoryTest() : HistoryTest(fa::GameKind::Dice) {}
};

TEST_F(DiceHistoryTest, DiceListsWhatItHoldsAtOnceAndAgainFromTheFetch) {
  struct Case {
    const char* answer;
    int rows;  // once the fetch has ended
  };
  for (Case c : {Case{R"({"history":[{"prizePos":2,"dices":[1,4,6]},{"prizePos":3,"dices":[2,2,2]},)"
                      R"({"prizePos":1,"dices":[1,1,2]}]})",
                      3},
                 Case{"fail", 2}}) {  // no answer: the rows held stay
    phases().diceHistory = std::vector<fa::HistoryItem>{{2, {1, 4, 6}}, {3, {2, 2, 2}}};
    Answer(c.answer);
    const int before = Fetches();
    auto pop = Open();
    auto* list = fa::Field<ui::List>(pop->view(), "n26");
    ASSERT_EQ(list->numItems(), 2);  // what was held, at once
    ASSERT_TRUE(RunUntil([&] { return c.rows == 3 ? list->numItems() == 3 : FetchFailed(); })) << c.answer;
    EXPECT_EQ(Fetches(), before + 1);
    ASSERT_EQ(list->numItems(), c.rows) << c.answer;
    auto* first = list->children()[0].get();
    EXPECT_EQ(fa::CtrlOf(first, "c1")->selectedIndex(), 1);
    EXPECT_EQ(fa::CtrlOf(list->children()[1].get(), "c1")->selectedIndex(), 0);
    std::vector<std::string> dice;
    for (auto& d : fa::Field<ui::List>(first, "n23")->children()) dice.push_back(fa::Field<ui::Loader>(d.get(), "n77")->url());
    EXPECT_EQ(dice, (std::vector<std::string>{ui::Package::GetItemUrl("dice", "1dian"), ui::Package::GetItemUrl("dice", "4dian"),
                                              ui::Package::GetItemUrl("dice", "6dian")}));
    auto* tag = fa::Field<ui::Node>(first, "n10");
    EXPECT_EQ(fa::CtrlOf(tag, "c1")->selectedIndex(), 1);
    EXPECT_EQ(Text(fa::Field<ui::Node>(tag, "n10")), "Big");
    EXPECT_EQ(Text(fa::Field<ui::Node>(pop->view(), "n13")), "History");
    // One tap on the close button hides it once, though the list may have been drawn twice.
    EXPECT_TRUE(engine::test::Tap(fa::Field<ui::Node>(pop->view(), "n12")));
    EXPECT_EQ(pop->parent(), nullptr);
  }
}

}  // namespace
}  // namespace fama_test
