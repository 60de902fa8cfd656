// A whole horse race round through the module API, as the host app plays it: the demo's
// content (tools/hostsim/demo/games/horse) built by mkcontent and served on loopback, the
// stand-in host bridges answering the game's host calls, and the family-B test server's rounds
// on its own clock, found through TREVIK_FAMB_SERVER_ORIGIN. The viewer's bet is a host touch
// at the screen point of a horse's cell. Frames are as long as the real time that passed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/horse/Horse.h"
#include "betting_b/horse/bet/Bet.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

namespace betting_b::horse::test {
namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;
using json = nlohmann::json;
using namespace std::chrono_literals;
using G = HorseGame;

const fs::path kDemo = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games/horse";

class HorseRoundModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("horse-round");
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(kDemo.string() + " " + (root / "site/games/horse").string(), &output), 0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    // Rounds of a 3 s bet phase, a 4 s race and an 8 s reward phase.
    server = std::make_unique<trevik::test::PeerProcess>("famb_server.js",
                                                         std::vector<std::string>{"--rounds", "3", "4", "8"});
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
  // Frames as long as the real time that passed until `done`; false after 30 s.
  bool Live(const std::function<bool()>& done) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (;;) {
      AnswerHost();
      while (auto line = server->Poll()) events.push_back(std::move(*line));
      if (done()) return true;
      if (std::chrono::steady_clock::now() - start > 30s) return false;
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

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  std::unique_ptr<trevik::test::PeerProcess> server;
  std::vector<json> events;
  std::map<std::string, std::string> answers;
  std::size_t answered = 0;
  engine::test::LogCapture log;
};

TEST_F(HorseRoundModuleTest, TheHostTapsAHorseTheViewerBetsWatchesTheRaceAndIsPaid) {
  FakeSceneBridge_FireLoadGameScene("horse", (content->Url() + "/games/horse/catalog.json").c_str(), "QEL_Horse_Game");
  Data& data = DataOf<G>::Ins();
  ASSERT_TRUE(Live([&] { return Board() && Board()->_listBet && Board()->_status == BetView::S_BET; }));
  EXPECT_EQ(FakeHost_CallCount("GameLoadCompleted"), 1);
  BetView& board = *Board();

  // The host taps the middle of horse 2's cell, the server's winner: the viewer bets the
  // selected chip.
  ui::Node& cell = *board._listBet->GetChildAt(1);
  const glm::vec2 at = cell.LocalToGlobal({cell.width() / 2, cell.height() / 2});
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  auto* stake = FieldPath<ui::TextField>(&cell, {"n62", "n83"});
  ASSERT_NE(stake, nullptr);
  ASSERT_TRUE(Live([&] { return stake->text() == "50"; })) << "tapped at " << at.x << ", " << at.y;
  ASSERT_EQ(Seen("request", "data.dataHandler.betOn"), 1u);
  EXPECT_EQ(data.userProfile->diamond, 4950);

  // The race, then the payout: the viewer's reward pop-up.
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  const auto& popups = ContextOf<G>().uiLayer().popupLayer()->popups();
  ASSERT_TRUE(Live([&] {
    for (const auto& p : popups)
      if (dynamic_cast<MyRewardPopup*>(p.get())) return true;
    return false;
  }));
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));
  EXPECT_EQ(stake->text(), "0");

  // Unloading tears the game down: the link closed, no module or timer left.
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([&] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
  ASSERT_TRUE(Live([&] { return Seen("close") >= 2; }));  // the gate's and the connector's
  EXPECT_TRUE(ModuleMainOf<G>::Ins().modules().empty());
  EXPECT_EQ(Timer<G>::ins(), nullptr);
  EXPECT_TRUE(engine::ContentSystem::ResourceLocators().empty());
}

}  // namespace
}  // namespace betting_b::horse::test
