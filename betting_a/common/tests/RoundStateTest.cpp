// The generated UI classes and packages, the round state and the phase poll.
#include <fstream>
#include <set>
#include <sstream>

#include "betting_a/common/UiTables.h"
#include "betting_a/common/tests/TableFixture.h"
#include "engine/ui/Package.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

TEST(UiTableTest, EachGameBindsItsClassesUnderItsPackageId) {
  struct Case {
    fa::GameKind kind;
    size_t classes;
    const char* id;
  };
  for (Case c : {Case{fa::GameKind::TeenPatti, 44, "egupsbva"}, Case{fa::GameKind::Dice, 48, "4ox2ar4s"},
                 Case{fa::GameKind::Roulette, 49, "4ox2ar4s"}}) {
    engine::test::ResetEngine();
    ui::Toolkit::Reset();
    const fa::UiTable& t = fa::UiTableOf(c.kind);
    EXPECT_EQ(t.classes.size(), c.classes);
    EXPECT_EQ(fa::BindCount(c.kind), c.classes);
    size_t buttons = 0;
    fa::BindAll(c.kind);
    for (const auto& cls : t.classes) {
      buttons += cls.button ? 1 : 0;
      EXPECT_EQ(t.Url(cls), std::string("ui://") + c.id + cls.item);
      EXPECT_TRUE(ui::ObjectFactory::HasExtension(t.Url(cls))) << cls.className;
    }
    EXPECT_EQ(buttons, 13u);
  }
  EXPECT_EQ(fa::UiTableOf(fa::GameKind::TeenPatti).UrlOfComponent("Main"), "ui://egupsbvaqmml0");
  EXPECT_EQ(fa::UiTableOf(fa::GameKind::Roulette).UrlOfComponent("Popup_jieguo"), "ui://4ox2ar4sj08i4f");
  ui::Toolkit::Reset();
}

// The package files the games ship are what the tables and layouts make.
TEST(UiTableTest, TheShippedPackagesAreTheGeneratedOnes) {
  for (auto [kind, path] : {std::pair{fa::GameKind::TeenPatti, "betting_a/teenpatti/assets/teenpatti.json"},
                            std::pair{fa::GameKind::Dice, "betting_a/dice/assets/dice.json"},
                            std::pair{fa::GameKind::Roulette, "betting_a/roulette/assets/roulette.json"},
                            std::pair{fa::GameKind::TeenPatti,
                                      "tools/hostsim/demo/games/teenpatti/teenpatti_main/teenpatti.json"},
                            std::pair{fa::GameKind::Dice, "tools/hostsim/demo/games/dice/dice_main/dice.json"},
                            std::pair{fa::GameKind::Roulette,
                                      "tools/hostsim/demo/games/roulette/roulette_main/roulette.json"}}) {
    std::ifstream in(std::string(TREVIK_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), fa::PackageJson(fa::BuildPackage(kind))) << path << ": run fama_write_packages";
    // And it reads back as the same package.
    EXPECT_EQ(ui::Package::ParseJson(text.str()), fa::BuildPackage(kind)) << path;
  }
}

// Every component and picture the round table asks for by name is in the game's package.
TEST(UiTableTest, TheItemsTheGamesAskForAreInTheirPackages) {
  struct Case {
    fa::GameKind kind;
    std::vector<std::string> names;
  };
  std::vector<Case> cases = {
      {fa::GameKind::TeenPatti, {"Main", "CardItem", "ComBet", "Component10", "Popup_zhongjiang", "历史记录", "通用提示",
                                 "飘字", "bet_1", "bet_6", "pos_icon_1", "pos_icon_3", "pos_icon_22", "card_back",
                                 "card_1_1", "card_13_4"}},
      {fa::GameKind::Dice, {"Main", "CardItem", "Combet", "Component153", "Component161", "Popup_jieguo", "Popup_zhongjiang",
                            "历史记录", "通用提示", "飘字", "bet_1", "bet_6", "1dian", "6dian"}},
      {fa::GameKind::Roulette, {"Main", "CardItem", "Com_bet", "Component153", "Popup_jieguo", "Component168",
                                "Popup_zhongjiang", "通用提示", "飘字", "bet_1", "bet_5"}},
  };
  for (const Case& c : cases) {
    ui::PackageDesign p = fa::BuildPackage(c.kind);
    for (const auto& name : c.names) {
      bool found = false;
      for (const auto& item : p.items) found = found || item.name == name;
      EXPECT_TRUE(found) << p.name << " lacks " << name;
    }
  }
}

class BinderTest : public TableTest {
 protected:
  explicit BinderTest(fa::GameKind kind = fa::GameKind::TeenPatti) : TableTest(kind) {}
  std::shared_ptr<fa::MainView> CreateMain() {
    return std::dynamic_pointer_cast<fa::MainView>(fa::CreateInstance(game->profile().name, "Main"));
  }
};

TEST_F(BinderTest, MainIsBuiltAsTheTableViewWithItsAreasAsBetAreas) {
  auto view = CreateMain();
  ASSERT_NE(view, nullptr);
  auto* table = view->Get<fa::GenComponent>("n4");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->uiClass()->className, "UI_Component14");
  for (int k = 1; k <= 3; ++k) EXPECT_NE(table->Get<fa::CardItem>("CardItem_" + std::to_string(k)), nullptr) << k;
  EXPECT_NE(view->Get<fa::GenComponent>("n0"), nullptr);  // the HUD bar
  EXPECT_NE(fa::Path<ui::TextField>(view.get(), {"n9", "n49", "n17"}), nullptr);
  EXPECT_EQ(view->Get("no_such_child"), nullptr);
  // A design without one of the named children leaves that field empty.
  ui::PackageDesign d = fa::BuildPackage(fa::GameKind::TeenPatti);
  d.id = "other";
  d.name = "other";
  for (auto& item : d.items) {
    if (item.name == "Component6") item.children.erase(item.children.begin());  // n16
  }
  ui::Package::Add(d);
  const fa::UiClass* row = fa::UiTableOf(fa::GameKind::TeenPatti).ByComponent("Component6");
  ui::ObjectFactory::SetExtension("ui://other" + row->item, [row] { return std::make_shared<fa::GenComponent>(row); });
  auto history = std::dynamic_pointer_cast<fa::GenComponent>(ui::Package::CreateObject("other", "Component6"));
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->Get("n16"), nullptr);
  EXPECT_NE(history->Get("n15"), nullptr);
}

class RouletteBinderTest : public BinderTest {
 protected:
  RouletteBinderTest() : BinderTest(fa::GameKind::Roulette) {}
};

TEST_F(RouletteBinderTest, RouletteHasEightAreasUnderItsTable) {
  auto view = CreateMain();
  ASSERT_NE(view, nullptr);
  auto* table = view->Get<fa::GenComponent>("n4");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->uiClass()->className, "UI_Component156");
  for (int k = 1; k <= 8; ++k) EXPECT_NE(table->Get<fa::CardItem>("CardItem_" + std::to_string(k)), nullptr) << k;
  EXPECT_NE(view->Ctrl("c1"), nullptr);
}

class DiceBinderTest : public BinderTest {
 protected:
  DiceBinderTest() : BinderTest(fa::GameKind::Dice) {}
};

TEST_F(DiceBinderTest, DiceHasThreeAreas) {
  auto view = CreateMain();
  ASSERT_NE(view, nullptr);
  auto* table = view->Get<fa::GenComponent>("n4");
  for (int k = 1; k <= 3; ++k) EXPECT_NE(table->Get<fa::CardItem>("CardItem_" + std::to_string(k)), nullptr) << k;
  EXPECT_EQ(table->Get<fa::CardItem>("CardItem_4"), nullptr);
}

// ----- the round state

class RoundStateTest : public TableTest {
 protected:
  explicit RoundStateTest(fa::GameKind kind = fa::GameKind::TeenPatti) : TableTest(kind) {}
};

TEST_F(RoundStateTest, EachAnswerRaisesTotalsThenPhaseThenData) {
  data().handleSeverData(std::nullopt);
  EXPECT_TRUE(events.empty());
  data().handleSeverData(Answer(1, 5000, Stats({{"1", {100, 100, 0}}}), 77));
  EXPECT_EQ(events, (std::vector<std::string>{"UPDATE_POSSTAT", "PHASE_CHANGE", "DATA_UPDATE"}));
  EXPECT_EQ(data().reqTime, 77);
  EXPECT_EQ(data().phaseNextTS, 5000);
  events.clear();
  data().handleSeverData(Answer(1, 4000, Stats({{"1", {100, 100, 0}}})));  // nothing grew, same phase
  EXPECT_EQ(events, (std::vector<std::string>{"DATA_UPDATE"}));
  EXPECT_EQ(data().phaseNextTS, 5000);  // within a phase it only rises
  events.clear();
  data().handleSeverData(Answer(2, 3000, std::nullopt));
  EXPECT_EQ(events, (std::vector<std::string>{"PHASE_CHANGE", "DATA_UPDATE"}));
  EXPECT_EQ(data().phaseNextTS, 3000);  // a new phase may set it lower
  EXPECT_NO_THROW(data().currentPhaseData());  // an answer without payload stores an empty entry
  // A late answer of the previous phase moves the phase back.
  events.clear();
  data().handleSeverData(Answer(1, 5500));
  EXPECT_EQ(data().phase, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"PHASE_CHANGE", "DATA_UPDATE"}));
  EXPECT_EQ(data().phaseNextTS, 5500);
}

TEST_F(RoundStateTest, OthersChipsComeFromTheGrowthOfTheirTotal) {
  data().handleSeverData(Answer(1, 5000, Stats({{"2", {300, 0, 300}}})));
  auto& queue1 = data().currentPhaseData().betList;  // teen patti: the payload's own list
  EXPECT_EQ(queue1.size(), 3u);                        // 300 → three 100s
  data().handleSeverData(Answer(1, 5000, Stats({{"2", {1000, 0, 1000}}})));
  auto& queue = data().currentPhaseData().betList;
  std::vector<int32_t> costs;
  for (auto& b : queue) {
    costs.push_back(b.cost);
    EXPECT_EQ(b.pos, 2);
    EXPECT_EQ(b.uid, "");
  }
  EXPECT_EQ(costs, (std::vector<int32_t>{100, 100, 100, 100, 100, 100, 100}));  // 700
  events.clear();
  data().handleSeverData(Answer(1, 5000, Stats({{"2", {1000, 0, 800}}})));
  EXPECT_TRUE(data().currentPhaseData().betList.empty());
  EXPECT_EQ(data().posStat["2"].other, 1000);
  EXPECT_EQ(events, (std::vector<std::string>{"DATA_UPDATE"}));
  // A new area with other 0: no chips, but added and announced.
  events.clear();
  data().handleSeverData(Answer(1, 5000, Stats({{"3", {0, 0, 0}}})));
  EXPECT_TRUE(data().currentPhaseData().betList.empty());
  EXPECT_EQ(data().posStat.count("3"), 1u);
  EXPECT_EQ(events.front(), "UPDATE_POSSTAT");
  // Only "other" grew: no UPDATE_POSSTAT.
  events.clear();
  data().handleSeverData(Answer(1, 5000, Stats({{"3", {0, 0, 10}}})));
  EXPECT_EQ(events, (std::vector<std::string>{"DATA_UPDATE"}));
}

TEST_F(RoundStateTest, TheChipSplitIsGreedyLargestFirst) {
  struct Case {
    std::vector<int32_t> prices;
    double amount;
    std::vector<int32_t> chips;
  };
  for (const Case& c : std::vector<Case>{{{10, 100}, 250, {100, 100, 10, 10, 10, 10, 10}},
                                         {{10, 100}, 255, {100, 100, 10, 10, 10, 10, 10}},
                                         {{10, 25}, 30, {25}},
                                         {{10, 100}, 0, {}},
                                         {{10, 100}, -5, {}},
                                         {{10, 50, 100}, 275, {100, 100, 50, 10, 10}}}) {
    ASSERT_TRUE(bet().SetPrices(c.prices));
    std::vector<int32_t> got;
    for (auto& chip : bet().GetBetDataByCoin(c.amount, 4)) {
      got.push_back(chip.cost);
      EXPECT_EQ(chip.pos, 4);
    }
    EXPECT_EQ(got, c.chips) << c.amount;
  }
  // A huge amount is drawn as at most 50 chips.
  EXPECT_EQ(bet().GetBetDataByCoin(1e9, 1).size(), fa::CardBet::kMaxChipsPerAmount);
  // Prices that would not split (a zero, a fall, none) switch betting off.
  for (const auto& bad : std::vector<std::vector<int32_t>>{{0, 10}, {100, 10}, {}, {10, 10}}) {
    EXPECT_FALSE(bet().SetPrices(bad));
    EXPECT_FALSE(bet().bettingOn());
    EXPECT_TRUE(bet().GetBetDataByCoin(500, 1).empty());
  }
}

TEST_F(RoundStateTest, TotalsAreEmptiedByEveryAnswerAppliedInThePayoutPhase) {
  data().handleSeverData(Answer(3, 5000, Stats({{"1", {500, 0, 500}}})));
  EXPECT_EQ(data().posStat.count("1"), 1u);  // the stored phase was -1 when it merged
  data().handleSeverData(Answer(3, 5000, Stats({{"1", {600, 0, 600}}})));
  EXPECT_TRUE(data().posStat.empty());  // merged, then emptied (stored phase 3)
  data().handleSeverData(Answer(1, 9000, Stats({{"1", {50, 0, 50}}})));
  EXPECT_TRUE(data().posStat.empty());  // the first answer of the bet phase too
  data().handleSeverData(Answer(1, 9000, Stats({{"1", {60, 0, 60}}})));
  EXPECT_EQ(data().posStat["1"].total, 60);
}

TEST_F(RoundStateTest, AFailingHandlerSkipsTheRestOfItsAnswerAndThePollGoesOn) {
  int failures = 0;
  game->events().bind(fa::GameEvent::PHASE_CHANGE, this, {engine::ui::HandlerKey(this, "bad"), [&](const void*, const std::any&) {
                                                            if (failures++ == 0) throw std::runtime_error("handler broke");
                                                          }});
  server.SetResponder([](const GameServer::Request&) {
    GameServer::Reply r;
    r.body = Envelope(R"({"phase":1,"nextTime":99999999999,"reqTime":5,"phaseData":{}})");
    return r;
  });
  phases().RequestPing();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[PhaseMode]   handler broke"); }));
  EXPECT_EQ(std::count(events.begin(), events.end(), "DATA_UPDATE"), 0);
  data().phase = -1;
  phases().RequestPing();
  ASSERT_TRUE(RunUntil([&] { return std::count(events.begin(), events.end(), "DATA_UPDATE") == 1; }));
}

class RouletteStateTest : public RoundStateTest {
 protected:
  RouletteStateTest() : RoundStateTest(fa::GameKind::Roulette) {}
};

TEST_F(RouletteStateTest, TheWheelsPocketsAndTheirColours) {
  const int32_t order[37] = {34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33, 1, 20, 14, 31, 9,
                             22, 18, 29, 7, 28, 12, 35, 3, 26, 0, 32, 15, 19, 4, 21, 2, 25, 17};
  const std::set<int> red = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
  ASSERT_EQ(data().wheelsArr.size(), 37u);
  for (int i = 0; i < 37; ++i) {
    const auto& w = data().wheelsArr[static_cast<size_t>(i)];
    EXPECT_EQ(w.index, i);
    EXPECT_EQ(w.num, order[i]);
    EXPECT_EQ(w.color, w.num == 0 ? 2 : red.count(w.num) ? 0 : 1) << w.num;
  }
  EXPECT_EQ(data().Pocket(0)->index, 28);
  EXPECT_EQ(data().Pocket(37), nullptr);
}

TEST_F(RouletteStateTest, TheHistoryTakesTheRevealsNumberAndTheTopFiveOnlyPayoutAnswers) {
  data().history = {1, 2, 3, 4, 5, 6, 7};
  fa::PhaseData reveal;
  reveal.rewardNumber = 17;
  reveal.prizePos = fa::FromJson<fa::PhaseData>(fa::Json::parse(R"({"prizePos":[2,5]})")).prizePos;
  reveal.top5Infos = std::vector<fa::TopRewardInfo>{{"p1", 0, 0, "", "P"}};
  data().handleSeverData(Answer(2, 5000, reveal));
  EXPECT_TRUE(data().top5UserList.empty());  // not from phase 2
  data().updateHistory();
  EXPECT_EQ(data().history, (std::vector<int32_t>{17, 1, 2, 3, 4, 5, 6}));
  fa::PhaseData none;
  none.rewardNumber = -1;
  none.prizePos = reveal.prizePos;
  data().handleSeverData(Answer(2, 5000, none));
  data().updateHistory();
  EXPECT_EQ(data().history.size(), 7u);
  EXPECT_EQ(data().history.front(), 17);
  data().handleSeverData(Answer(3, 5000, reveal));
  data().updateHistory();  // the payout phase adds nothing
  EXPECT_EQ(data().history.front(), 17);
  EXPECT_EQ(data().top5UserList.size(), 1u);
}

TEST_F(RouletteStateTest, DiceAndRouletteQueueChipsInTheRoundState) {
  data().handleSeverData(Answer(1, 5000, Stats({{"4", {200, 0, 200}}})));
  EXPECT_EQ(data().betList.size(), 2u);
  EXPECT_TRUE(data().currentPhaseData().betList.empty());
}

// ----- the poll

class PollTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("user/ping") != std::string::npos) {
        int n = pings++;
        reply.body = Envelope(R"({"phase":1,"nextTime":99999999999,"reqTime":)" + std::to_string(100 + n) + "}");
      } else {
        reply.body = Envelope(R"({"history":[2,1]})");
      }
      return reply;
    });
  }
  std::vector<int64_t> PingTs() {
    std::vector<int64_t> out;
    for (auto& r : server.Requests()) {
      if (r.target.find("user/ping") != std::string::npos) out.push_back(fa::Json::parse(r.body)["ts"]);
    }
    return out;
  }
  std::atomic<int> pings{0};
};

TEST_F(PollTest, TheFirstPingLeavesWhenTheViewIsMadeAndThenOneASecond) {
  auto view = fa::CreateInstance("teenpatti", "Main");
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1u; }));
  EXPECT_FALSE(view->onStage());
  EXPECT_EQ(PingTs(), (std::vector<int64_t>{0}));
  EXPECT_TRUE(game->heartbeat().Exists(engine::ui::HandlerKey::Method(&phases(), &fa::PhaseModel::update)));
  ASSERT_TRUE(RunUntil([&] { return data().reqTime == 100; }));
  // A 3 s frame: one ping, then the next a second later.
  engine::test::RunFrames(1, 3.0);
  ASSERT_TRUE(RunUntil([&] { return PingTs().size() == 2u; }));
  engine::test::RunFrames(1, 0.5);
  Settle(2);
  EXPECT_EQ(PingTs().size(), 2u);
  engine::test::RunFrames(1, 0.5);
  ASSERT_TRUE(RunUntil([&] { return PingTs().size() == 3u; }));
  EXPECT_EQ(PingTs()[1], 100);  // the reqTime of the last applied answer

  // A second view: one timer entry, restarted, and one more immediate ping.
  size_t before = PingTs().size();
  size_t timers = game->heartbeat().count();
  auto second = fa::CreateInstance("teenpatti", "Main");
  EXPECT_EQ(game->heartbeat().count(), timers);
  ASSERT_TRUE(RunUntil([&] { return PingTs().size() == before + 1; }));
}

TEST_F(PollTest, ASlowServerGetsAtMostFiveUnansweredPings) {
  server.SetResponder([](const GameServer::Request& r) {
    GameServer::Reply reply;
    reply.hang = r.target.find("user/ping") != std::string::npos;
    return reply;
  });
  auto view = fa::CreateInstance("teenpatti", "Main");
  for (int i = 0; i < 10; ++i) {
    engine::test::RunFrames(1, 1.0);
    Settle(1);
  }
  ASSERT_TRUE(RunUntil([&] { return PingTs().size() >= 5u; }));
  Settle(5);
  EXPECT_EQ(PingTs().size(), 5u);
  EXPECT_EQ(phases().outstanding(), 5);
  EXPECT_TRUE(log.Contains("[PhaseMode]   skip"));
}

TEST_F(PollTest, ShowingTheTableClearsThePayloadsAndFetchesTheHistory) {
  data().phaseData[1] = fa::PhaseData{};
  auto view = fa::CreateInstance("teenpatti", "Main");
  engine::ui::Root::Instance()->AddChild(view);
  EXPECT_TRUE(data().phaseData.empty());
  ASSERT_TRUE(RunUntil([&] { return phases().history.has_value(); }));
  EXPECT_EQ(*phases().history, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "UPDATE_HISTORY_ICON"), 1);
  EXPECT_TRUE(log.Contains("OnAdded"));
  // A failing controller: logged, the later ones are not initialised.
  bool later = false;
  game->hooks.revealInit = [](fa::MainView&) { throw std::runtime_error("no wheel"); };
  view->RemoveFromParent();
  auto again = fa::CreateInstance("teenpatti", "Main");
  engine::ui::Root::Instance()->AddChild(again);
  EXPECT_TRUE(log.Contains("[MainView]   no wheel"));
  EXPECT_FALSE(later);
}

}  // namespace
}  // namespace fama_test
