// The generated UI classes and packages, the round state and the phase poll.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "betting_a/common/CardReward.h"
#include "betting_a/common/UiTables.h"
#include "betting_a/common/tests/TableFixture.h"
#include "engine/ui/Package.h"
#include "engine/ui/PackageWriter.h"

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
    EXPECT_EQ(text.str(), engine::ui::WritePackageJson(fa::BuildPackage(kind))) << path << ": run fama_write_packages";
    // And it reads back as the same package.
    EXPECT_EQ(ui::Package::ParseJson(text.str()), fa::BuildPackage(kind)) << path;
  }
}

// Every item address the games use is in the packages they ship: the addresses their classes
// are bound to, the nested components, list rows and pictures inside the packages, and the
// components and pictures the round table asks for by name.
TEST(UiTableTest, EveryItemAddressTheGamesUseIsInTheirPackages) {
  struct Case {
    fa::GameKind kind;
    const char* path;
    std::vector<std::string> names;
  };
  auto numbered = [](const std::string& prefix, int from, int to, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
  };
  std::vector<Case> cases = {
      {fa::GameKind::TeenPatti, "betting_a/teenpatti/assets/teenpatti.json",
       {"Main", "CardItem", "ComBet", "Component10", "Popup_zhongjiang", "历史记录", "通用提示", "飘字", "card_back",
        "pos_icon_11", "pos_icon_22", "pos_icon_33"}},
      {fa::GameKind::Dice, "betting_a/dice/assets/dice.json",
       {"Main", "CardItem", "Combet", "Component153", "Component161", "Popup_jieguo", "Popup_zhongjiang", "历史记录",
        "通用提示", "飘字"}},
      {fa::GameKind::Roulette, "betting_a/roulette/assets/roulette.json",
       {"Main", "CardItem", "Com_bet", "Component153", "Popup_jieguo", "Component168", "Popup_zhongjiang", "历史记录",
        "通用提示", "飘字"}},
  };
  for (auto n : numbered("bet_", 1, 6)) cases[0].names.push_back(n);
  for (auto n : numbered("pos_icon_", 1, 3)) cases[0].names.push_back(n);
  for (int number = 1; number <= 13; ++number) {
    for (auto n : numbered("card_" + std::to_string(number) + "_", 1, 4)) cases[0].names.push_back(n);
  }
  for (auto n : numbered("bet_", 1, 6)) cases[1].names.push_back(n);
  for (auto n : numbered("", 1, 6, "dian")) cases[1].names.push_back(n);
  for (auto n : numbered("bet_", 1, 5)) cases[2].names.push_back(n);

  for (const Case& c : cases) {
    ui::Toolkit::Reset();
    std::ifstream in(std::string(TREVIK_SOURCE_DIR) + "/" + c.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ui::Package* package = ui::Package::AddFromJson(text.str());
    ASSERT_NE(package, nullptr) << c.path;
    const fa::UiTable& table = fa::UiTableOf(c.kind);
    for (const auto& cls : table.classes) EXPECT_NE(ui::Package::GetItemByUrl(table.Url(cls)), nullptr) << cls.className;
    for (const auto& item : package->design().items) {
      for (const auto& child : item.children) {
        const std::string where = item.name + "/" + child.name;
        if (!child.url.empty()) {
          auto target = child.url.rfind("ui://", 0) == 0 ? ui::Package::GetItemByUrl(child.url) : package->GetItemById(child.url);
          EXPECT_NE(target, nullptr) << where << " -> " << child.url;
        }
        if (!child.defaultItem.empty()) {
          EXPECT_NE(ui::Package::GetItemByUrl(child.defaultItem), nullptr) << where;
        }
      }
    }
    for (const auto& name : c.names) EXPECT_FALSE(ui::Package::GetItemUrl(package->name(), name).empty()) << c.path << " lacks " << name;
  }
  ui::Toolkit::Reset();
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
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->uiClass()->className, "UI_Component156");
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
  EXPECT_EQ(LogCount("[Data]   phase   1   {\"betList\""), 1u);  // with the stored payload
  EXPECT_EQ(LogCount("phaseNextTS   5000"), 1u);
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

// A recorded round replayed by the loopback server, one answer per ping: the events of each
// applied answer in order, and what the round state then holds.
TEST_F(RoundStateTest, ARecordedRoundReplayedThroughThePoll) {
  struct Step {
    const char* answer;
    std::vector<std::string> events;
    int32_t phase;
    int64_t deadline;
    size_t chips;         // queued by this answer (teen patti: in its payload)
    int64_t otherOfTwo;   // the stored "other" of area 2; -1 when the area is not held
  };
  const std::vector<Step> steps = {
      {R"({"phase":1,"nextTime":5000,"reqTime":1,"phaseData":{"posStat":{"2":{"total":300,"my":0,"other":300}}}})",
       {"UPDATE_POSSTAT", "PHASE_CHANGE", "DATA_UPDATE"}, 1, 5000, 3, 300},
      {R"({"phase":1,"nextTime":4000,"reqTime":2,"phaseData":{"posStat":{"2":{"total":1000,"my":0,"other":1000}}}})",
       {"UPDATE_POSSTAT", "DATA_UPDATE"}, 1, 5000, 7, 1000},
      {R"({"phase":1,"nextTime":5000,"reqTime":3,"phaseData":{"posStat":{"2":{"total":1000,"my":0,"other":800}}}})",
       {"DATA_UPDATE"}, 1, 5000, 0, 1000},
      {R"({"phase":2,"nextTime":3000,"reqTime":4})", {"PHASE_CHANGE", "DATA_UPDATE"}, 2, 3000, 0, 1000},
      {R"({"phase":1,"nextTime":5500,"reqTime":5,"phaseData":{}})", {"PHASE_CHANGE", "DATA_UPDATE"}, 1, 5500, 0, 1000},
      {R"({"phase":3,"nextTime":9000,"reqTime":6,"phaseData":{"posStat":{"2":{"total":1200,"my":100,"other":1100}}}})",
       {"UPDATE_POSSTAT", "PHASE_CHANGE", "DATA_UPDATE"}, 3, 9000, 1, 1100},
      {R"({"phase":1,"nextTime":12000,"reqTime":7,"phaseData":{"posStat":{"3":{"total":50,"my":0,"other":50}}}})",
       {"UPDATE_POSSTAT", "PHASE_CHANGE", "DATA_UPDATE"}, 1, 12000, 5, -1},
  };
  std::mutex mutex;
  size_t next = 0;
  server.SetResponder([&](const GameServer::Request&) {
    std::lock_guard lock(mutex);
    GameServer::Reply r;
    r.body = Envelope(steps[std::min(next++, steps.size() - 1)].answer);
    return r;
  });
  std::vector<int64_t> sent;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.answer);
    events.clear();
    phases().RequestPing();
    ASSERT_TRUE(RunUntil([&] { return data().reqTime == static_cast<int64_t>(i + 1); }));
    EXPECT_EQ(events, step.events);
    EXPECT_EQ(data().phase, step.phase);
    EXPECT_EQ(data().phaseNextTS, step.deadline);
    EXPECT_EQ(data().currentPhaseData().betList.size(), step.chips);
    EXPECT_EQ(data().posStat.count("2") ? data().posStat["2"].other : -1, step.otherOfTwo);
  }
  EXPECT_TRUE(data().posStat.empty());  // the first answer of the new bet phase was emptied
  for (auto& r : server.Requests()) sent.push_back(fa::Json::parse(r.body)["ts"]);
  EXPECT_EQ(sent, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
}

// A poll answer whose top five carry names the server cut inside an emoji (the lone half escaped,
// as a server in JavaScript writes it, and as its three bytes) is applied whole: the names read
// with U+FFFD in place of the half, the other members and the round state as sent.
TEST_F(RoundStateTest, AnAnswerWithANameCutInsideAnEmojiIsApplied) {
  server.SetResponder([&](const GameServer::Request&) {
    GameServer::Reply r;
    r.body = Envelope(R"({"phase":1,"nextTime":5000,"reqTime":9,"phaseData":{"top5Infos":[)"
                      R"({"uid":"p1","cost":3,"silverCoin":40,"avatar":"","username":"Pia\ud83d"},)"
                      R"({"uid":"p2","cost":4,"silverCoin":50,"avatar":"","username":"Bo)" "\xED\xA0\xBD" R"("}]}})");
    return r;
  });
  phases().RequestPing();
  ASSERT_TRUE(RunUntil([&] { return data().reqTime == 9; }));
  EXPECT_EQ(data().phase, 1);
  EXPECT_EQ(data().phaseNextTS, 5000);
  ASSERT_EQ(data().top5UserList.size(), 2u);
  EXPECT_EQ(data().top5UserList[0].username, "Pia\uFFFD");
  EXPECT_EQ(data().top5UserList[0].silverCoin, 40);
  EXPECT_EQ(data().top5UserList[1].username, "Bo\uFFFD\uFFFD\uFFFD");  // one for each byte of the half
  EXPECT_EQ(data().top5UserList[1].uid, "p2");
}

// An "other" that leaps from the bottom to the top of its range: the growth saturates instead
// of overflowing, and at most the chip cap is queued for it.
TEST_F(RoundStateTest, OthersTotalLeapingAcrossTheWholeRangeSaturates) {
  const char* answers[] = {
      R"({"phase":1,"nextTime":5000,"reqTime":1,"phaseData":{"posStat":{"2":{"total":0,"my":0,"other":-9223372036854775808}}}})",
      R"({"phase":1,"nextTime":5000,"reqTime":2,"phaseData":{"posStat":{"2":{"total":0,"my":0,"other":9223372036854775807}}}})"};
  std::mutex mutex;
  size_t next = 0;
  server.SetResponder([&](const GameServer::Request&) {
    std::lock_guard lock(mutex);
    GameServer::Reply r;
    r.body = Envelope(answers[std::min<size_t>(next++, 1)]);
    return r;
  });
  for (int64_t reqTime : {1, 2}) {
    phases().RequestPing();
    ASSERT_TRUE(RunUntil([&] { return data().reqTime == reqTime; }));
  }
  EXPECT_EQ(data().posStat["2"].other, INT64_MAX);
  EXPECT_EQ(data().currentPhaseData().betList.size(), fa::CardBet::kMaxChipsPerAmount);
}

// Deadlines at the ends of their range: the time left stays at the end instead of wrapping.
TEST_F(RoundStateTest, DeadlinesAtTheEndsOfTheirRangeLeaveTheTimeLeftThere) {
  data().handleSeverData(Answer(1, INT64_MIN));
  EXPECT_EQ(data().leftTime(), INT64_MIN);
  data().handleSeverData(Answer(2, INT64_MAX));
  EXPECT_EQ(data().leftTime(), INT64_MAX - fa::UseServerTime::serverTime(*game));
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
  EXPECT_EQ(LogCount("[Data]   phaseChange   2   {"), 1u);
  data().updateHistory();
  EXPECT_EQ(data().history, (std::vector<int32_t>{17, 1, 2, 3, 4, 5, 6}));
  fa::PhaseData none;
  none.rewardNumber = -1;
  none.prizePos = reveal.prizePos;
  data().handleSeverData(Answer(2, 5000, none));
  data().updateHistory();
  fa::PhaseData noAreas;
  noAreas.rewardNumber = 9;  // no prizePos
  data().handleSeverData(Answer(2, 5000, noAreas));
  data().updateHistory();
  EXPECT_EQ(data().history.size(), 7u);
  EXPECT_EQ(data().history.front(), 17);
  data().handleSeverData(Answer(3, 5000, reveal));
  data().updateHistory();  // the payout phase adds nothing
  EXPECT_EQ(data().history.front(), 17);
  EXPECT_EQ(data().top5UserList.size(), 1u);
  EXPECT_EQ(LogCount("[Data]   handleSeverData   [{\"uid\":\"p1\""), 1u);
}

// An error while an answer is applied (an area key that is no number, a failing handler of
// one of the three events) ends that answer where it happened and is logged; the next answer
// is applied as usual.
TEST_F(RouletteStateTest, AnErrorEndsItsAnswerWhereItHappenedAndThePollGoesOn) {
  std::mutex mutex;
  std::string answer;
  server.SetResponder([&](const GameServer::Request&) {
    std::lock_guard lock(mutex);
    GameServer::Reply r;
    r.body = Envelope(answer);
    return r;
  });
  std::string failOn;
  for (const char* e : {fa::GameEvent::UPDATE_POSSTAT, fa::GameEvent::PHASE_CHANGE, fa::GameEvent::DATA_UPDATE}) {
    std::string name = e;
    game->events().bind(name, &failOn, {engine::ui::HandlerKey(&failOn, "fail " + name), [&failOn, name](const void*, const std::any&) {
                                          if (failOn == name) throw std::runtime_error("handler of " + name + " broke");
                                        }});
  }
  struct Case {
    const char* failOn;
    const char* posStat;
    std::vector<std::string> events;  // raised before the error
    bool merged;                      // the totals were merged
    bool stored;                      // the payload was stored
    int32_t phase;                    // the stored phase after the answer
  };
  const char* twoAreas = R"({"1":{"total":100,"my":0,"other":100},"x":{"total":50,"my":0,"other":50}})";
  const char* oneArea = R"({"1":{"total":100,"my":0,"other":100}})";
  int64_t reqTime = 10;
  for (const Case& c : std::vector<Case>{
           {"", twoAreas, {}, false, false, -1},  // "x" is no area number: the chips of "1" stay queued
           {fa::GameEvent::UPDATE_POSSTAT, oneArea, {"UPDATE_POSSTAT"}, true, false, -1},
           {fa::GameEvent::PHASE_CHANGE, oneArea, {"UPDATE_POSSTAT", "PHASE_CHANGE"}, true, true, 1},
           {fa::GameEvent::DATA_UPDATE, oneArea, {"UPDATE_POSSTAT", "PHASE_CHANGE", "DATA_UPDATE"}, true, true, 1}}) {
    SCOPED_TRACE(c.failOn);
    data().phase = -1;
    data().posStat.clear();
    data().phaseData.clear();
    data().betList.clear();
    events.clear();
    log.lines.clear();
    failOn = c.failOn;
    {
      std::lock_guard lock(mutex);
      answer = R"({"phase":1,"nextTime":5000,"reqTime":)" + std::to_string(++reqTime) + R"(,"phaseData":{"posStat":)" +
               c.posStat + "}}";
    }
    phases().RequestPing();
    ASSERT_TRUE(RunUntil([&] { return LogCount("[PhaseMode]") == 1; }));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(data().reqTime, reqTime);
    EXPECT_EQ(data().betList.size(), 1u);  // the 100 of area "1"
    EXPECT_EQ(data().posStat.count("1"), c.merged ? 1u : 0u);
    EXPECT_EQ(data().posStat.count("x"), 0u);
    EXPECT_EQ(data().phase, c.phase);
    EXPECT_EQ(data().hasPhaseData(1), c.stored);
    // The next answer is applied in full.
    failOn.clear();
    {
      std::lock_guard lock(mutex);
      answer = R"({"phase":1,"nextTime":6000,"reqTime":99})";
    }
    events.clear();
    phases().RequestPing();
    ASSERT_TRUE(RunUntil([&] { return data().reqTime == 99; }));
    EXPECT_EQ(events.back(), "DATA_UPDATE");
    EXPECT_EQ(data().phaseNextTS, 6000);
  }
}

// Roulette fetches its history and its own top-5 list; an answer without them changes nothing.
TEST_F(RouletteStateTest, TheHistoryAndTopFiveFetchesTakeOnlyWhatTheAnswerHolds) {
  std::mutex mutex;
  std::string history = R"({"history":[5,0,36]})", top5 = R"({"top5Infos":[{"uid":"u1","username":"A"}]})";
  server.SetResponder([&](const GameServer::Request& r) {
    std::lock_guard lock(mutex);
    GameServer::Reply reply;
    reply.body = Envelope(r.target.find("user/history") != std::string::npos ? history : top5);
    return reply;
  });
  engine::Task<> h = data().HistorySync();
  engine::Task<> t = data().Top5Sync();
  ASSERT_TRUE(Finish(h));
  ASSERT_TRUE(Finish(t));
  EXPECT_EQ(data().history, (std::vector<int32_t>{5, 0, 36}));  // as sent, not cut
  ASSERT_EQ(data().lastTop5UserList.size(), 1u);
  EXPECT_EQ(data().lastTop5UserList[0].uid, "u1");
  EXPECT_TRUE(log.Contains("[Data]   Top5Sync   [{"));
  std::sort(events.begin(), events.end());  // the two answers may come in either order
  EXPECT_EQ(events, (std::vector<std::string>{"GAME_UPDATE_TOP5", "UPDATE_HISTORY_ICON"}));
  {
    std::lock_guard lock(mutex);
    top5 = "{}";
  }
  events.clear();
  engine::Task<> t2 = data().Top5Sync();
  ASSERT_TRUE(Finish(t2));
  EXPECT_EQ(data().lastTop5UserList.size(), 1u);
  EXPECT_TRUE(events.empty());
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
  // Runs frames of no time (the frame timer stands still) until `done` holds.
  bool Await(const std::function<bool()>& done) { return engine::test::FramesUntil(done, 0.0); }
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
  const int64_t carried = data().reqTime;
  auto second = fa::CreateInstance("teenpatti", "Main");
  EXPECT_EQ(game->heartbeat().count(), timers);
  ASSERT_TRUE(RunUntil([&] { return PingTs().size() == before + 1; }));
  EXPECT_EQ(PingTs().back(), carried);  // the new view's ping carries the earlier visit's reqTime
}

// A second view (a new login) restarts the one timer entry and sends its own ping at once.
TEST_F(PollTest, ASecondViewRestartsTheOneTimerEntry) {
  server.SetResponder([](const GameServer::Request&) {
    GameServer::Reply reply;
    reply.hang = true;
    return reply;
  });
  auto first = fa::CreateInstance("teenpatti", "Main");
  EXPECT_EQ(phases().outstanding(), 1);
  engine::test::RunFrames(1, 0.0);  // the new entry becomes active
  const size_t timers = game->heartbeat().count();
  engine::test::RunFrames(1, 0.6);
  auto second = fa::CreateInstance("teenpatti", "Main");
  EXPECT_EQ(phases().outstanding(), 2);
  EXPECT_EQ(game->heartbeat().count(), timers);
  engine::test::RunFrames(1, 0.6);  // 1.2 s since the first view, 0.6 s since the second
  EXPECT_EQ(phases().outstanding(), 2);
  engine::test::RunFrames(1, 0.45);
  EXPECT_EQ(phases().outstanding(), 3);
  // Off the stage the poll goes on; only the release ends it.
  engine::ui::Root::Instance()->AddChild(second);
  second->RemoveFromParent();
  engine::test::RunFrames(1, 1.0);
  EXPECT_EQ(phases().outstanding(), 4);
  game->heartbeat().RemoveAll();
  engine::test::RunFrames(1, 1.0);
  EXPECT_EQ(phases().outstanding(), 4);
}

// A server that answers each ping 2.5 s later: every tick still sends one, so about three are
// outstanding; the answers are applied as they arrive.
TEST_F(PollTest, ASlowServerHasAboutThreePingsOutstandingAndEveryTickSends) {
  std::mutex mutex;
  std::condition_variable released;
  int release = 0;  // pings 0 .. release-1 may be answered
  bool done = false;
  struct Unblock {  // lets the held answers go before the server (and these locals) end
    std::function<void()> run;
    ~Unblock() { run(); }
  } unblock{[&] {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    released.notify_all();
    server.Stop();
  }};
  server.SetResponder([&](const GameServer::Request& r) {
    GameServer::Reply reply;
    if (r.target.find("user/ping") == std::string::npos) return reply;
    std::unique_lock lock(mutex);
    const int n = pings++;
    released.wait(lock, [&] { return done || n < release; });
    reply.body = Envelope(R"({"phase":1,"nextTime":99999999999,"reqTime":)" + std::to_string(100 + n) + "}");
    return reply;
  });
  auto view = fa::CreateInstance("teenpatti", "Main");
  engine::test::RunFrames(1, 0.0);
  // Ping k leaves at k s; it is answered at k + 2.5 s. Frames of 0.5 s.
  int sent = 1;
  for (int half = 1; half <= 16; ++half) {
    engine::test::RunFrames(1, 0.5);
    if (half % 2 == 0) ++sent;  // a tick every second
    ASSERT_TRUE(Await([&] { return PingTs().size() == static_cast<size_t>(sent); })) << half;
    const int due = (half - 5) / 2 + 1;  // pings with k + 2.5 <= now
    if (half >= 5 && (half - 5) % 2 == 0) {
      {
        std::lock_guard lock(mutex);
        release = due;
      }
      released.notify_all();
      ASSERT_TRUE(Await([&] { return data().reqTime == 100 + due - 1; })) << half;
    }
    if (half >= 6) {
      EXPECT_EQ(phases().outstanding(), half % 2 == 0 ? 3 : 2) << half;
    }
  }
  EXPECT_EQ(PingTs().size(), 9u);
  EXPECT_FALSE(log.Contains("skip"));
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
  // Off the stage and back: the view no longer listens, so the table is not shown again.
  view->RemoveFromParent();
  data().phaseData[1] = fa::PhaseData{};
  engine::ui::Root::Instance()->AddChild(view);
  EXPECT_EQ(data().phaseData.size(), 1u);
}

// Teen patti and dice keep the history in the phase model: an answer replaces it and is
// announced once; a failed fetch changes and announces nothing.
class HistoryFetchTest : public TableTest, public ::testing::WithParamInterface<fa::GameKind> {
 protected:
  HistoryFetchTest() : TableTest(GetParam()) {}
};

TEST_P(HistoryFetchTest, AnAnswerReplacesTheHistoryAndAFailureChangesNothing) {
  const bool dice = GetParam() == fa::GameKind::Dice;
  std::mutex mutex;
  int status = 200;
  server.SetResponder([&](const GameServer::Request&) {
    std::lock_guard lock(mutex);
    GameServer::Reply r;
    r.status = status;
    r.body = Envelope(dice ? R"({"history":[{"prizePos":2,"dices":[1,4,6]},{"prizePos":1,"dices":[2,2,3]}]})"
                           : R"({"history":[3,1,2]})");
    return r;
  });
  auto held = [&] { return dice ? phases().diceHistory.has_value() : phases().history.has_value(); };
  EXPECT_FALSE(held());  // no list before the first answer
  engine::Task<> first = phases().HistorySync();
  ASSERT_TRUE(Finish(first));
  ASSERT_TRUE(held());
  if (dice) {
    ASSERT_EQ(phases().diceHistory->size(), 2u);
    EXPECT_EQ((*phases().diceHistory)[0].prizePos, 2);
    EXPECT_EQ((*phases().diceHistory)[0].dices, (std::vector<int32_t>{1, 4, 6}));
  } else {
    EXPECT_EQ(*phases().history, (std::vector<int32_t>{3, 1, 2}));
  }
  EXPECT_EQ(events, (std::vector<std::string>{"UPDATE_HISTORY_ICON"}));
  {
    std::lock_guard lock(mutex);
    status = 500;
  }
  engine::Task<> failed = phases().HistorySync();
  ASSERT_TRUE(Finish(failed));
  EXPECT_EQ(dice ? phases().diceHistory->size() : phases().history->size(), dice ? 2u : 3u);
  EXPECT_EQ(events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Games, HistoryFetchTest, ::testing::Values(fa::GameKind::TeenPatti, fa::GameKind::Dice));

// A failing controller: logged; the later ones are not initialised and "OnAdded" is not
// written.
TEST_F(PollTest, AFailingControllerEndsTheShowingOfTheTable) {
  game->hooks.revealInit = [](fa::MainView&) { throw std::runtime_error("no wheel"); };
  auto again = std::dynamic_pointer_cast<fa::MainView>(fa::CreateInstance("teenpatti", "Main"));
  ASSERT_NE(again, nullptr);
  log.lines.clear();
  engine::ui::Root::Instance()->AddChild(again);
  EXPECT_TRUE(log.Contains("[MainView]   no wheel"));
  EXPECT_FALSE(log.Contains("OnAdded"));
  const size_t dataHandlers = game->events().count(fa::GameEvent::DATA_UPDATE);
  // The payout controller binds its DATA_UPDATE handler only when it is initialised now.
  game->Instance<fa::CardReward>().Init(*again);
  EXPECT_EQ(game->events().count(fa::GameEvent::DATA_UPDATE), dataHandlers + 1);
}

}  // namespace
}  // namespace fama_test
