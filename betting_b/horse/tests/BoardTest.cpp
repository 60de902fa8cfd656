// The horse race's betting board against the family-B test server: its status from the clock,
// the cells and chips, and the coin flights of the bets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting_b/common/LocaleModel.h"
#include "engine/core/TestSupport.h"
#include "engine/ui/TestSupport.h"
#include "tests/support/Peers.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/ui/List.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;

class HorseBoardTest : public HorseFixture {
 protected:
  template <class G>
  BetView& Board() const {
    return *dynamic_cast<BetView*>(ModuleMainOf<G>::Ins().modules()[5]->view());
  }
  // The bet phase with `left` ms to go, redrawn.
  template <class G>
  void BetPhase(std::int64_t left) {
    Data& data = DataOf<G>::Ins();
    data.phase = 1;
    data.phaseNextTS = clock + left;
    Board<G>().update("sync");
  }
  ui::Node* Cell(int i) const { return Field<ui::List>({"n80", "n73"})->GetChildAt(i).get(); }
  std::string CellText(int i, const char* name) const { return FieldPath<ui::TextField>(Cell(i), {"n62", name})->text(); }
  // A finger on the node where it lies on the screen.
  static void Click(ui::Node* n) { ASSERT_TRUE(engine::test::Tap(n)); }
  void TapCell(int i) { ASSERT_TRUE(engine::test::Tap(Cell(i))); }
  static constexpr const char* kBet = "data.dataHandler.betOn";
};

TEST_F(HorseBoardTest, TheStatusFollowsTheClockAndDecidesWhatTapsDo) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  Data& data = DataOf<G>::Ins();
  EXPECT_EQ(data.bet, 50);  // the first chip is selected at binding
  struct Left {
    std::int64_t ms;
    std::int32_t status;
  };
  for (const Left l : {Left{1600, 1}, Left{1500, 2}, Left{1000, 2}, Left{999, 3}, Left{1, 3}, Left{0, 0}, Left{-50, 0}}) {
    data.phase = 1;
    data.phaseNextTS = clock + l.ms;
    EXPECT_EQ(board.getStatus(), l.status) << l.ms;
  }
  data.phase = 3;
  EXPECT_EQ(board.getStatus(), 0);
  data.phase = 0;
  EXPECT_EQ(board.getStatus(), 9);

  // Open: a tap sends the bet of the selected chip.
  BetPhase<G>(1600);
  EXPECT_EQ(board._status, 1);
  EXPECT_TRUE(Cell(1)->enabled());
  TapCell(1);
  ASSERT_TRUE(Pump([&] { return Requests(kBet).size() == 1; }));
  EXPECT_EQ(Requests(kBet)[0]["unit"], "2");
  EXPECT_EQ(Requests(kBet)[0]["bet"], 50);

  // Closing: taps are ignored, the chips still work.
  BetPhase<G>(1500);
  EXPECT_EQ(board._status, 2);
  TapCell(1);
  EXPECT_TRUE(log.Contains("this._status : 2"));
  Click(Field({"n80", "n80", "n92"}));
  EXPECT_EQ(data.bet, 10000);
  Click(Field({"n80", "n80", "n92"}));
  EXPECT_TRUE(Field<ui::Button>({"n80", "n80", "n92"})->selected());
  EXPECT_TRUE(Cell(0)->enabled());
  // Closed: cells and chips off.
  BetPhase<G>(999);
  EXPECT_EQ(board._status, 3);
  EXPECT_FALSE(Cell(0)->enabled());
  EXPECT_FALSE(Field({"n80", "n80", "n80"})->enabled());
  Frames(0.3);
  EXPECT_EQ(Requests(kBet).size(), 1u);

  // The race: the board does nothing, for pushes and syncs alike.
  data.phase = 2;
  const std::size_t redraws = log.CountContaining("change to bet phase");
  board.update("sync");
  board.update("onBetChange");
  EXPECT_EQ(log.CountContaining("change to bet phase"), redraws);
}

TEST_F(HorseBoardTest, CellsShowStakesTotalsAndTheOddsInTheLocalesOrder) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  ctx().locale().init(DynValue::Parse(R"({"horse_me_bet":"Mine","horse_total_bet":"All"})"));
  Data& data = DataOf<G>::Ins();
  data.hrScore = DynValue::Parse(R"([{"scoreMin":0,"scoreMax":99,"multi":2.5},{"scoreMin":100,"scoreMax":999,"multi":4}])");
  data.bets = DynValue::Parse(R"({"2":{"my":1500,"total":1050000}})");
  ctx().locale().locale(std::string("en-US"));
  BetPhase<G>(5000);
  // Without "listOfScore" every horse has the band of score 50.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CellText(i, "n86"), "2.5:1") << i;
  EXPECT_EQ(CellText(1, "n83"), "1.5K");
  EXPECT_EQ(CellText(1, "n84"), "1.05M");
  EXPECT_EQ(CellText(0, "n83"), "0");
  EXPECT_EQ(CellText(0, "n81"), "Mine");
  EXPECT_EQ(CellText(0, "n82"), "All");
  EXPECT_EQ(Cell(3)->customData(), "4");
  EXPECT_EQ(ControllerOf(FieldPath(Cell(3), {"n70"}), "c1")->selectedIndex(), 3);

  ctx().locale().locale(std::string("zh-TW"));
  data.setPhaseEntry(1, DynValue::Parse(R"({"listOfScore":[10,120,10,10,10,10]})"));
  BetPhase<G>(5000);
  EXPECT_EQ(CellText(0, "n86"), "1:2.5");
  EXPECT_EQ(CellText(1, "n86"), "1:4");
}

TEST_F(HorseBoardTest, EachBetFliesItsCoinsFromTheBettorToTheCell) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  BetPhase<G>(10000);
  // Records of horses that are not there start nothing.
  for (const char* unit : {"7", "0"}) board.playBetAnim(DynValue::Parse(std::string(R"({"unit":")") + unit + R"(","bet":50,"uid":"x"})"));
  EXPECT_TRUE(board.pool().tagged("bet").empty());

  // Two queued records and the push's own: every flight starts, the queue is emptied.
  BetRecords& records = BetRecordsOf<G>();
  const std::string me = *DataOf<G>::Ins().userProfile->uid;
  records.push_back(DynValue::Parse(R"({"unit":"1","bet":1250,"uid":"u-other"})"));
  records.push_back(DynValue::Parse(R"({"unit":"2","bet":200,"uid":")" + me + "\"}"));
  Command({{"cmd", "push"}, {"game", "H"}, {"route", "onBetChange"},
           {"body", {{"code", 200}, {"unit", "3"}, {"uid", me}, {"bet", 30}, {"totalBet", 30}, {"unitTotalBet", 30}}}});
  ASSERT_TRUE(Pump([&] { return log.Contains("on bet show bet ani, record count : 3"); }));
  EXPECT_TRUE(records.empty());
  const auto flying = board.pool().tagged("bet");
  ASSERT_EQ(flying.size(), 5u);  // 1000 + 200 + 50, 200, 50
  // The player's own coins start at the chip of their value, at once.
  ui::Node* own = flying[3].get();
  EXPECT_TRUE(ui::UiTweens::IsTweening(own));

  // Every flight ends at its cell's point (x + 120, y + 160) and fades there.
  Frames(2.2);
  ui::Node* cell = Cell(1);
  const glm::vec2 end = board.pool().toLayer(cell->parent()->LocalToRoot({cell->x() + 120, cell->y() + 160}));
  EXPECT_NEAR(own->x(), end.x, 0.01);
  EXPECT_NEAR(own->y(), end.y, 0.01);
  EXPECT_FALSE(own->visible());
  EXPECT_TRUE(board.pool().tagged("bet").empty());

  // The next bet phase's first push frees and parks every coin.
  board.getComSilverListFormPoolByTarget("banker", 2000000);
  EXPECT_EQ(board.pool().tagged("banker").size(), 2u);
  board.update("onPhaseChange");
  EXPECT_TRUE(board.pool().tagged("banker").empty());

  // A resize recomputes the points.
  board.UpdateUIPos();
  EXPECT_EQ(board.listEndPos.size(), 7u);
  EXPECT_EQ(board.listBetPos.size(), 6u);
  EXPECT_EQ(board.listMySilverPos.size(), 6u);
  EXPECT_EQ(board.listEndPos[0], glm::vec2(375, 1724));
}

TEST_F(HorseBoardTest, TopWinnersShowTheirNamesAndDownloadedAvatars) {
  using G = Fresh<__COUNTER__, HorseGame>;
  using namespace std::chrono_literals;
  trevik::test::PeerProcess pictures("net_server.js");
  const auto listening = pictures.Next(engine::test::kEventDeadline);
  ASSERT_TRUE(listening && listening->contains("http"));
  const std::string base = "http://127.0.0.1:" + std::to_string(listening->at("http").get<int>());
  ASSERT_TRUE(Launch<G>());
  DataOf<G>::Ins().topRewardPlayers = DynValue::Parse(R"([{"uid":"u-1","username":"ann","avatar":")" + base +
                                                      R"(/png?w=3&h=2&seed=9"},{"uid":"u-2"}])");
  BetPhase<G>(5000);
  auto* list = Field<ui::List>({"n80", "n114", "n114"});
  ASSERT_EQ(list->numItems(), 2);
  auto avatar = [&](int i) { return FieldPath<ui::Loader>(list->GetChildAt(i).get(), {"n117", "n34"}); };
  ASSERT_TRUE(Pump([&] { return avatar(0)->texture() != nullptr; }));
  EXPECT_EQ(avatar(0)->texture()->width, 3);
  EXPECT_EQ(FieldPath<ui::TextField>(list->GetChildAt(0).get(), {"n119"})->text(), "ann");
  EXPECT_EQ(FieldPath<ui::TextField>(list->GetChildAt(1).get(), {"n119"})->text(), "");
  EXPECT_EQ(avatar(1)->texture(), nullptr);

  // 5000 winners: the strip's five places, five downloads; a failed one keeps the picture shown.
  DynValue many = DynValue::Array();
  for (int k = 0; k < 5000; ++k) {
    DynValue w = DynValue::Object();
    w.Set("uid", DynValue("u-" + std::to_string(k)));
    w.Set("avatar", DynValue("http://127.0.0.1:1/a" + std::to_string(k) + ".png"));
    many.Push(w);
  }
  DataOf<G>::Ins().topRewardPlayers = many;
  const engine::ui::TexturePtr shown = avatar(0)->texture();
  BetPhase<G>(5000);
  ASSERT_EQ(list->numItems(), 5);
  HttpDownload& downloads = HttpDownloadOf<G>::ins();
  ASSERT_TRUE(Pump([&] { return downloads.RunningRoutineCount() == 0; }));
  EXPECT_NE(downloads.entry("http://127.0.0.1:1/a4.png"), nullptr);
  EXPECT_EQ(downloads.entry("http://127.0.0.1:1/a5.png"), nullptr);
  EXPECT_EQ(avatar(0)->texture(), shown);
}

}  // namespace
}  // namespace betting_b::horse::test
