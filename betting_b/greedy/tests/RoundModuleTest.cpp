// A whole round of each greedy edition through the module API, as the host app plays it: the
// demo's content (tools/hostsim/demo/games/greedy and .../carnival) built by mkcontent and
// served on loopback, the stand-in host bridges answering the game's host calls, and the
// family-B test server's rounds on its own clock, found through TREVIK_FAMB_SERVER_ORIGIN (read
// once per process, so the tests share one server). Frames are as long as the real time that
// passed, as on a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/common/tests/ModuleRound.h"
#include "betting_b/greedy/Greedy.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "betting_b/greedy/popups/MyRewardPopup.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/Widgets.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace betting_b::greedy::test {
namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;
using json = nlohmann::json;
using namespace std::chrono_literals;
using G = GreedyGame;

const fs::path kDemos = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games";
const fs::path kDemo = kDemos / "greedy";

class RoundModuleTest : public betting_b::test::ModuleRoundTest {
 protected:
  // One server for the process, started by the first test: rounds of a 4 s bet phase, a 2 s
  // wheel and a 10 s reward phase (long enough for the carnival's own-reward step), each
  // edition's from its first sign-in. It stops when the process ends.
  static void SetUpTestSuite() {
    if (shared) return;
    shared = std::make_unique<trevik::test::PeerProcess>("famb_server.js",
                                                         std::vector<std::string>{"--rounds", "4", "2", "10"});
    auto listening = shared->Next(engine::test::kEventDeadline);
    if (!listening || !listening->contains("port")) return;
    const std::string origin = "http://127.0.0.1:" + std::to_string(listening->at("port").get<int>());
    ::setenv("TREVIK_FAMB_SERVER_ORIGIN", origin.c_str(), 1);
  }
  // The demo content of `game` on loopback, and the module started.
  void Start(const std::string& game) {
    ASSERT_NE(std::getenv("TREVIK_FAMB_SERVER_ORIGIN"), nullptr) << "famb_server.js did not start";
    while (shared->Poll()) {
    }  // what an earlier test left unread
    peer = shared.get();
    StartModule(game);
  }

  // The game's connections the server still holds open.
  int OpenConnections() const {
    std::set<int> open;
    for (const auto& e : events) {
      if (e.value("ev", "") == "connection") open.insert(e["conn"].get<int>());
      if (e.value("ev", "") == "close") open.erase(e["conn"].get<int>());
    }
    return static_cast<int>(open.size());
  }
  template <class Game>
  static BetView* Board() {
    for (const auto& m : ModuleMainOf<Game>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return v;
    return nullptr;
  }
  static std::string Text(ui::Node* node, const char* name) {
    auto* field = FieldOf<ui::TextField>(node, name);
    return field ? field->text() : "<none>";
  }

  // Taps the middle of `node` as the host does.
  static void Tap(ui::Node& node) {
    const glm::vec2 at = node.LocalToGlobal({node.width() / 2, node.height() / 2});
    trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
    trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  }
  template <class Popup, class Game>
  static Popup* Open() {
    for (const auto& p : ContextOf<Game>().uiLayer().popupLayer()->popups())
      if (auto* popup = dynamic_cast<Popup*>(p.get())) return popup;
    return nullptr;
  }
  // Unloading tears the game down: the link closed, no module, timer, pop-up or listener left.
  template <class Game>
  void UnloadAndCheckNothingIsLeft(std::initializer_list<GameEventId> signals) {
    FakeSceneBridge_FireUnloadScene();
    ASSERT_TRUE(Live([&] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
    ASSERT_TRUE(Live([&] { return OpenConnections() == 0; }));
    EXPECT_TRUE(ModuleMainOf<Game>::Ins().modules().empty());
    EXPECT_EQ(Timer<Game>::ins(), nullptr);
    EXPECT_TRUE(ContextOf<Game>().uiLayer().popupLayer()->popups().empty());
    for (GameEventId id : signals)
      EXPECT_EQ(ContextOf<Game>().events().signal(id).getNumListeners(), 0) << static_cast<int>(id);
    EXPECT_TRUE(engine::ContentSystem::ResourceLocators().empty());
  }

  static inline std::unique_ptr<trevik::test::PeerProcess> shared;
};

class GreedyRoundModuleTest : public RoundModuleTest {
 protected:
  void SetUp() override { Start("greedy"); }
};
class CarnivalRoundModuleTest : public RoundModuleTest {
 protected:
  void SetUp() override {
    Start("carnival");
    answers["getConfigs"] = R"({"uid":"u-42","usertoken":"user-token"})";
    answers["screenChange"] = R"({"width":1080,"height":1920})";
  }
};

// The demo ships the edition's own package description.
TEST(GreedyDemoContent, TheDemoPackageIsTheEditionsPackage) {
  EXPECT_EQ(engine::test::ReadText(kDemo / "greedy_main/ui/Greedy.json"),
            engine::test::ReadText(fs::path(TREVIK_SOURCE_DIR) / "betting_b/greedy/assets/standard/Greedy.json"));
  for (const char* package : {"Greedy.json", "Greedy2.json"}) {
    EXPECT_EQ(engine::test::ReadText(kDemos / "carnival/carnival_main/ui" / package),
              engine::test::ReadText(fs::path(TREVIK_SOURCE_DIR) / "betting_b/greedy/assets/carnival" / package))
        << package;
  }
}

TEST_F(GreedyRoundModuleTest, TheHostLoadsTheWheelTheViewerBetsWinsAndTheNextRoundBegins) {
  FakeSceneBridge_FireLoadGameScene("greedy", (content->Url() + "/games/greedy/catalog.json").c_str(), "GreedyMain");
  Data& data = DataOf<G>::Ins();
  ASSERT_TRUE(Live([&] { return Board<G>() && Board<G>()->wheel() && data.phase == 1; }));
  EXPECT_EQ(FakeHost_CallCount("GameLoadCompleted"), 1);
  // The server's report of the sign-in comes over its own pipe, maybe after its answer.
  EXPECT_EQ(Seen("request", "connector.entryHandler.enter", 1), 1u);
  BetView& board = *Board<G>();
  FerrisGridView& wheel = *board.wheel();

  // The host taps cell 8, the seeded first result (x45): the viewer bets the selected chip.
  ui::Node& cell = *wheel.gridItemViewList[7];
  const glm::vec2 at = cell.LocalToGlobal({cell.width() / 2, cell.height() / 2});
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  ASSERT_TRUE(Live([&] { return Text(&cell, "tf_my_bet") == "50"; })) << "tapped at " << at.x << ", " << at.y;
  // The server's report of the request comes over its own pipe, maybe after the answer.
  ASSERT_TRUE(Live([&] { return Seen("request", "data.dataHandler.betOn") > 0; }));
  EXPECT_EQ(Seen("request", "data.dataHandler.betOn"), 1u);
  EXPECT_EQ(data.userProfile->diamond, 4950);

  // The wheel's light runs to the result, then the payout shows the viewer's win.
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  EXPECT_EQ(wheel.wheelIndex, 7);
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  const auto& popups = ContextOf<G>().uiLayer().popupLayer()->popups();
  ASSERT_TRUE(Live([&] { return !popups.empty(); }));
  auto* reward = dynamic_cast<MyRewardPopup*>(popups[0].get());
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(FieldPath<ui::TextField>(reward->rewardView(), {"com_win", "tf_reward"})->text(), "2,250");

  // The next bet phase: a new table.
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));
  EXPECT_EQ(Text(&cell, "tf_my_bet"), "0");

  UnloadAndCheckNothingIsLeft<G>({GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_LOADING,
                                  GameEventId::HIDE_LOADING, GameEventId::SCREENSIZE_CHANGE});
}

TEST_F(CarnivalRoundModuleTest, TheHostLoadsTheCarnivalTheViewerBetsWinsClimbsTheRankingAndTheNextRoundBegins) {
  using C = CarnivalGame;
  FakeSceneBridge_FireLoadGameScene("carnival", (content->Url() + "/games/carnival/catalog.json").c_str(),
                                    "CarnivalMain");
  Data& data = DataOf<C>::Ins();
  // Signed in, in a bet phase, and the boards drawn (their chips take taps from then on).
  ASSERT_TRUE(Live([&] {
    return Board<C>() && Board<C>()->wheel() && data.phase == 1 && ModuleMainOf<C>::Ins().modsUpdated();
  }));
  EXPECT_EQ(FakeHost_CallCount("GameLoadCompleted"), 1);
  // The host's screen (1080 x 1920) is tall: the full-screen layout, signed in with what the
  // host gave in "getConfigs", its token in no log line.
  EXPECT_NE(dynamic_cast<BetViewFullScreen*>(Board<C>()), nullptr);
  ASSERT_EQ(Seen("request", "connector.entryHandler.enter", 1), 1u);
  for (const auto& e : events) {
    if (e.value("route", "") != "connector.entryHandler.enter") continue;
    EXPECT_EQ(e["body"]["id"], "u-42");
    EXPECT_EQ(e["body"]["userToken"], "user-token");
  }
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("user-token"), std::string::npos) << line.text;
  BetView& board = *Board<C>();
  FerrisGridView& wheel = *board.wheel();
  ui::Node* gameContent = FieldPath(ModuleMainOf<C>::Ins().view().get(), {"com_game", "com_content"});
  ASSERT_NE(gameContent, nullptr);

  // The host taps the chip of 50, then cell 8, the seeded first result (x45).
  ui::Node* chip = FieldPath(gameContent, {"com_bottom", "n22"});
  ASSERT_NE(chip, nullptr);
  Tap(*chip);
  ASSERT_TRUE(Live([&] { return data.bet == 50; }));
  ui::Node& cell = *wheel.gridItemViewList[7];
  Tap(cell);
  ASSERT_TRUE(Live([&] { return Text(&cell, "tf_my_bet") == "50"; }));
  // The server's report of the request comes over its own pipe, maybe after the answer.
  ASSERT_TRUE(Live([&] { return Seen("request", "data.dataHandler.betOn") > 0; }));
  EXPECT_EQ(Seen("request", "data.dataHandler.betOn"), 1u);
  EXPECT_EQ(data.userProfile->diamond, 4950);

  // The wheel lands on it; the reward steps: the own reward, the ranking, the winners.
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  EXPECT_EQ(wheel.wheelIndex, 7);
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  ASSERT_TRUE(Live([&] { return Open<MyRewardPopup, C>() != nullptr; }));
  EXPECT_EQ(board._status, 10);
  EXPECT_EQ(FieldPath<ui::TextField>(Open<MyRewardPopup, C>()->rewardView(), {"com_win", "tf_reward"})->text(), "2,250");
  ASSERT_TRUE(Live([&] { return Text(FieldOf<ui::Node>(gameContent, "n40"), "n2") == "1"; }));
  EXPECT_EQ(Text(FieldOf<ui::Node>(gameContent, "n55"), "n58"), "2250");
  ASSERT_TRUE(Live([&] { return Open<TotalRewardPopup, C>() != nullptr; }));
  ui::Node* winners = FieldPath(Open<TotalRewardPopup, C>()->totalRewrdView(), {"content", "n61"});
  ASSERT_NE(winners, nullptr);
  ASSERT_EQ(winners->As<ui::List>()->numChildren(), 1);
  ui::Node* row = winners->As<ui::List>()->GetChildAt(0).get();
  EXPECT_EQ(Text(row, "n62") + " " + Text(row, "n69"), "50 2250");
  ASSERT_TRUE(Live([&] { return board._status == 12; }));
  EXPECT_EQ(data.phase, 3);  // the wait comes in this round's reward phase

  // The next bet phase: a new table.
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));
  EXPECT_EQ(Text(&cell, "tf_my_bet"), "0");

  UnloadAndCheckNothingIsLeft<C>({GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_LOADING,
                                  GameEventId::HIDE_LOADING, GameEventId::SCREENSIZE_CHANGE,
                                  GameEventId::UPDATE_RANK});
}

// A process that ends without the module's quit (std::exit) with the wheel up: the world's
// teardown destroys what the game holds, and the end stays clean (a sanitizer's report would
// end the process with another status).
TEST_F(GreedyRoundModuleTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        FakeSceneBridge_FireLoadGameScene("greedy", (content->Url() + "/games/greedy/catalog.json").c_str(), "GreedyMain");
        Data& data = DataOf<G>::Ins();
        if (!Live([&] { return Board<G>() && Board<G>()->wheel() && data.phase == 1; })) trevik::test::EndProcess(3);
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The same for the carnival edition.
TEST_F(CarnivalRoundModuleTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        using C = CarnivalGame;
        FakeSceneBridge_FireLoadGameScene("carnival", (content->Url() + "/games/carnival/catalog.json").c_str(),
                                          "CarnivalMain");
        Data& data = DataOf<C>::Ins();
        if (!Live([&] { return Board<C>() && Board<C>()->wheel() && data.phase == 1; })) trevik::test::EndProcess(3);
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace betting_b::greedy::test
