// A whole round of the greedy wheel through the module API, as the host app plays it: the
// demo's content (tools/hostsim/demo/games/greedy) built by mkcontent and served on loopback,
// the stand-in host bridges answering the game's host calls, and the family-B test server's
// rounds on its own clock, found through TREVIK_FAMB_SERVER_ORIGIN. Frames are as long as the
// real time that passed, as on a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/Greedy.h"
#include "betting_b/greedy/bet/Bet.h"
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

namespace betting_b::greedy::test {
namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;
using json = nlohmann::json;
using namespace std::chrono_literals;
using G = GreedyGame;

const fs::path kDemo = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games/greedy";

class GreedyRoundModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("greedy-round");
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(kDemo.string() + " " + (root / "site/games/greedy").string(), &output), 0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    // Rounds of a 3 s bet phase, a 2 s wheel and a 5 s reward phase.
    server = std::make_unique<trevik::test::PeerProcess>("famb_server.js",
                                                         std::vector<std::string>{"--rounds", "3", "2", "5"});
    auto listening = server->Next(20s);
    ASSERT_TRUE(listening && listening->contains("port")) << "famb_server.js did not start";
    const std::string origin = "http://127.0.0.1:" + std::to_string(listening->at("port").get<int>());
    ::setenv("TREVIK_FAMB_SERVER_ORIGIN", origin.c_str(), 1);
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
    answers = {{"getCode", R"({"code":"host-code"})"},
               {"getGameConfigs", R"({"countryCode":"US","language":"en-US","env":1})"},
               {"getGameAudioRoomInfo", R"({"roomId":"demo-room"})"},
               {"clearScreen", "{}"},
               {"myGameRoomState", "{}"},
               {"gameRoomState", "{}"},
               {"dismissLoading", R"({"result":true})"}};
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& e : events) std::fprintf(stderr, "server: %s\n", e.dump().c_str());
    }
    trevik_quit();
    ::unsetenv("TREVIK_FAMB_SERVER_ORIGIN");
    server.reset();
    content.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Answers the game's host calls made since the last time.
  void AnswerHost() {
    const auto calls = fakehost::ArgumentsOf("NativeProtocol");
    for (; answered < calls.size(); ++answered) {
      const std::string& a = calls[answered];
      const std::size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
      auto it = answers.find(a.substr(0, p1));
      if (it != answers.end())
        FakeGameCenter_FireNativeProtocolCallback(a.substr(p1 + 1, p2 - p1 - 1).c_str(), it->second.c_str());
    }
  }
  // Frames as long as the real time that passed until `done`; false after 20 s.
  bool Live(const std::function<bool()>& done) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (;;) {
      AnswerHost();
      while (auto line = server->Poll()) events.push_back(std::move(*line));
      if (done()) return true;
      if (std::chrono::steady_clock::now() - start > 20s) return false;
      engine::MainThread::WaitForWork(5ms);
      const auto now = std::chrono::steady_clock::now();
      trevik_frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
  }
  std::size_t Seen(const std::string& ev, const std::string& route = "") const {
    std::size_t n = 0;
    for (const auto& e : events)
      n += e.value("ev", "") == ev && (route.empty() || e.value("route", "") == route);
    return n;
  }

  static BetView* Board() {
    for (const auto& m : ModuleMainOf<G>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return v;
    return nullptr;
  }
  static std::string Text(ui::Node* node, const char* name) {
    auto* field = FieldOf<ui::TextField>(node, name);
    return field ? field->text() : "<none>";
  }

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  std::unique_ptr<trevik::test::PeerProcess> server;
  std::vector<json> events;
  std::map<std::string, std::string> answers;
  std::size_t answered = 0;
  engine::test::LogCapture log;
};

// The demo ships the edition's own package description.
TEST(GreedyDemoContent, TheDemoPackageIsTheEditionsPackage) {
  EXPECT_EQ(engine::test::ReadText(kDemo / "greedy_main/ui/Greedy.json"),
            engine::test::ReadText(fs::path(TREVIK_SOURCE_DIR) / "betting_b/greedy/assets/standard/Greedy.json"));
}

TEST_F(GreedyRoundModuleTest, TheHostLoadsTheWheelTheViewerBetsWinsAndTheNextRoundBegins) {
  FakeSceneBridge_FireLoadGameScene("greedy", (content->Url() + "/games/greedy/catalog.json").c_str(), "GreedyMain");
  Data& data = DataOf<G>::Ins();
  ASSERT_TRUE(Live([&] { return Board() && Board()->wheel() && data.phase == 1; }));
  EXPECT_EQ(FakeHost_CallCount("GameLoadCompleted"), 1);
  EXPECT_EQ(Seen("request", "connector.entryHandler.enter"), 1u);
  BetView& board = *Board();
  FerrisGridView& wheel = *board.wheel();

  // The host taps cell 8, the seeded first result (x45): the viewer bets the selected chip.
  ui::Node& cell = *wheel.gridItemViewList[7];
  const glm::vec2 at = cell.LocalToGlobal({cell.width() / 2, cell.height() / 2});
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  ASSERT_TRUE(Live([&] { return Text(&cell, "tf_my_bet") == "50"; })) << "tapped at " << at.x << ", " << at.y;
  ASSERT_EQ(Seen("request", "data.dataHandler.betOn"), 1u);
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

  // Unloading tears the game down: the link closed, no module, timer, pop-up or listener left.
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([&] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
  ASSERT_TRUE(Live([&] { return Seen("close") >= 2; }));  // the gate's and the connector's
  EXPECT_TRUE(ModuleMainOf<G>::Ins().modules().empty());
  EXPECT_EQ(Timer<G>::ins(), nullptr);
  EXPECT_TRUE(popups.empty());
  for (GameEventId id : {GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_LOADING, GameEventId::HIDE_LOADING,
                         GameEventId::SCREENSIZE_CHANGE}) {
    EXPECT_EQ(ContextOf<G>().events().signal(id).getNumListeners(), 0) << static_cast<int>(id);
  }
  EXPECT_TRUE(engine::ContentSystem::ResourceLocators().empty());
}

}  // namespace
}  // namespace betting_b::greedy::test
