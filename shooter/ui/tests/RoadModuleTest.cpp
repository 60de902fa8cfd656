// The stand-alone shooter's road through the module API, as the host app runs it: the demo
// content (tools/hostsim/demo/games/shooter) built by mkcontent and served on loopback, the
// road's tables in the configuration cache, and the loopback main server in its demo mode
// (shooter_main_server.js --gate --demo: one player kept in memory, one line per request and
// answer). The host loads the boot scene; the module finds the main server through the gate,
// signs in, and the login scene starts the player's stage, which the squad plays to its end;
// the result goes to the main server and the result window leads to the lobby. There the
// sign-in calendar's first day, a gold exchange in the shop, a chick's level-up, the quick
// composition in the equipment bag and a daily quest's claim, each answered by the server,
// then chapter 1 from the menu page, its report, and the lobby again. Frames of 0.033 s.
// Each tap is the demo script's own (demo.hostsim there), at its screen point, checked to
// land on the control the test means: a control that moves fails here, not in the demo only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/Root.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/battle/BattleOverWindows.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/lobby/UIFormMenu.h"
#include "shooter/ui/progression/daily/DailyWindows.h"
#include "shooter/ui/progression/quest/QuestWindows.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/roster/ChickenPage.h"
#include "shooter/ui/roster/UIFormChooseCaptain.h"
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"
#include "shooter/ui/roster/equipment/EquipmentWindow.h"
#include "shooter/ui/tests/ModuleTestSupport.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace XGame::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr double kFrame = 0.033;
// The built-in program key, as the server of a deployment holds it.
constexpr const char* kProgramKeyHex = "4b6f7276616e742d9d31e4075ac822b6";

// The number after `word` in a server note ("gold 4100, gems 450"), or none.
std::optional<long long> NoteNumber(const std::string& note, const std::string& word) {
  std::smatch m;
  if (!std::regex_search(note, m, std::regex(word + " (-?[0-9]+)"))) return std::nullopt;
  return std::stoll(m[1].str());
}

class RoadModuleTest : public ModuleFixture {
 protected:
  void SetUp() override {
    server = std::make_unique<trevik::test::EventPeer>(
        "shooter_main_server.js",
        std::vector<std::string>{"--key", kProgramKeyHex, "--schema", TREVIK_MESSAGES_DIR, "--gate", "--demo"});
    const auto ports = server->Expect("ports");
    ASSERT_TRUE(ports);
    ::setenv("TREVIK_SHOOTER_GATE", ("127.0.0.1:" + std::to_string(ports->value("gate", 0))).c_str(), 1);
    ServeDemoContent("shooter-road");
    // The road's tables, as the table sync of an earlier run leaves them in the cache.
    const fs::path configs = root / "data/configs";
    fs::create_directories(configs);
    std::ofstream(configs / "ver", std::ios::binary) << engine::ApplicationSettings{}.version;
    for (const auto& entry : fs::directory_iterator(TREVIK_ROAD_TABLES)) {
      if (entry.path().extension() == ".bytes") fs::copy_file(entry.path(), configs / entry.path().stem());
    }
    StartModule();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& r : requests) std::fprintf(stderr, "request: %s\n", r.dump().c_str());
    }
    trevik_quit();
    content.reset();
    server.reset();
    ::unsetenv("TREVIK_SHOOTER_GATE");
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Frame() override {
    trevik_frame(kFrame);
    while (auto r = server->Expect("request", std::chrono::milliseconds(0))) requests.push_back(*r);
  }
  // The server's line for the next request `name` not yet taken, waiting frames for it (within
  // `limit` of real time).
  std::optional<json> Request(const std::string& name, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    std::optional<json> found;
    Frames(
        [&] {
          for (std::size_t i = taken; i < requests.size(); ++i) {
            if (requests[i].value("request", "") != name) continue;
            taken = i + 1;
            found = requests[i];
            return true;
          }
          return false;
        },
        limit);
    return found;
  }
  // The server's note of the next request `name`, once the client is unlocked again after it.
  std::string Answered(const std::string& name) {
    const auto line = Request(name);
    if (!line) return "no " + name;
    Frames([] { return engine::ui::Root::Instance()->touchable() && !engine::ui::Root::Instance()->modalWaiting(); });
    return line->value("note", "");
  }

  // One battle from its scene's start to its report: the drag up the screen steers the captain
  // into the cage, whose chick joins; the squad clears the stage and the portal ends it. The
  // server's line for the report.
  std::optional<json> PlayStage() {
    const auto fighting = [] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader; };
    if (!Frames([&] { return fighting() && !OnRoot<LoadingMaskWindow>(); })) return std::nullopt;
    DragUp();
    if (!Frames([&] { return fighting() && !PVPMgr::Ins()->Leader->NowRoles.empty(); })) return std::nullopt;
    return Request("FinishFightR", kBattleDeadline);
  }
  // The result window after a battle, then a tap on it outside its panels: the lobby.
  bool BackToTheLobby() {
    if (!Frames([] { return OnRoot<BattleOverWindow>() != nullptr; })) return false;
    DemoTapAt(static_cast<float>(engine::Settings::screen().width) / 2, 150);
    if (HasFatalFailure()) return false;
    return InScene("main") && Frames([] { return Shown(UIFormMgr::Instance().GetUIForm<UIFormMenu>()); });
  }
  UserDataModel& User() { return *MainContainer::Instance().Resolve<UserDataModel>(); }

  // The demo script's taps, in its order: "tap X Y" in screen pixels.
  static std::vector<glm::vec2> DemoTaps() {
    std::vector<glm::vec2> taps;
    std::ifstream script(TREVIK_DEMO_STAGE "/demo.hostsim");
    std::string line;
    while (std::getline(script, line)) {
      std::smatch m;
      if (std::regex_match(line, m, std::regex(R"(tap (-?[0-9.]+) (-?[0-9.]+)\s*)"))) {
        taps.emplace_back(std::stof(m[1].str()), std::stof(m[2].str()));
      }
    }
    return taps;
  }
  // The script's next tap, which this test means for `node`: it lands on the node or inside
  // it, through the root's hit test, and is made there.
  void DemoTap(engine::ui::Node* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_LT(nextTap, demoTaps.size()) << "the demo script has no tap left for " << node->name();
    const glm::vec2 at = demoTaps[nextTap++];
    ASSERT_TRUE(engine::test::LandsOn(node, at)) << "the demo's tap " << nextTap << " at " << at.x << ", " << at.y;
    Tap(at.x, at.y);
  }
  // The script's next tap, where nothing is meant but its point.
  void DemoTapAt(float x, float y) {
    ASSERT_LT(nextTap, demoTaps.size()) << "the demo script has no tap left for " << x << ", " << y;
    const glm::vec2 at = demoTaps[nextTap++];
    ASSERT_EQ(at, glm::vec2(x, y)) << "the demo's tap " << nextTap;
    Tap(at.x, at.y);
  }

  std::unique_ptr<trevik::test::EventPeer> server;
  engine::test::LogCapture log;
  std::vector<json> requests;  // the server's lines, in order
  std::size_t taken = 0;
  const std::vector<glm::vec2> demoTaps = DemoTaps();
  std::size_t nextTap = 0;
};

TEST_F(RoadModuleTest, TheBootSceneSignsInPlaysTheStageAndTheLobbyTradesAndStartsTheChapterAgain) {
  FakeSceneBridge_FireLoadGameScene("shooter", (content->Url() + "/games/shooter/catalog.json").c_str(),
                                    "Assets/Scenes/boot_up.trevik");
  // The gate gives the main server; the sign-in and the player's data come before the fight.
  ASSERT_TRUE(Request("LoginR"));
  ASSERT_TRUE(Request("PlayerInfoR"));
  ASSERT_TRUE(Request("AllMembersR"));
  const auto fight = Request("StartFightR");
  ASSERT_TRUE(fight);
  EXPECT_EQ(fight->value("note", ""), "stage 1-1");

  // The login scene's stage, played to its portal and reported won; then the lobby.
  const auto first = PlayStage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->value("answer", ""), "FinishFightA");
  EXPECT_EQ(first->value("note", "").rfind("stage 1-1 won, ", 0), 0u) << first->dump();
  ASSERT_TRUE(BackToTheLobby());

  // A lobby action: the shop's second gold offer, for gems; the lobby's gold is the answer's.
  engine::ui::Component* lobby = UIFormMgr::Instance().MainUI();
  ASSERT_NE(lobby, nullptr);
  // The start-up queue's first window: the notice board, closed with its button.
  ASSERT_TRUE(Frames([] { return OnRoot<NoticeWindow>() != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<NoticeWindow>()->contentPane()->GetChild("n11").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<NoticeWindow>() == nullptr; }));
  // The queue's sign-in step: the calendar's button claims the first day, its close button
  // ends the queue, whose rest walks through one step a frame, the lobby locked meanwhile.
  ASSERT_TRUE(Frames([] { return OnRoot<SignWindow>() != nullptr; }));
  RunFrames(15);  // the window's show animation
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<SignWindow>()->contentPane()->GetChild("Btn").get()));
  EXPECT_EQ(Answered("ReceiveNewSignRewardR"), "sign-in day 1");
  EXPECT_EQ(User().newSignIndex, 1);
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<SignWindow>()->contentPane()->GetChild("CloseBtn").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<SignWindow>() == nullptr; }));
  ASSERT_TRUE(Frames([] { return engine::ui::Root::Instance()->touchable(); }));
  ASSERT_NO_FATAL_FAILURE(DemoTap(lobby->GetChildByPath("Bottom.Btn1").get()));
  const auto shown = [] { return Shown(UIFormMgr::Instance().GetUIForm<UIFormShop>()); };
  ASSERT_TRUE(Frames(shown));
  RunFrames(30);  // the page view's scroll comes to rest
  ASSERT_NO_FATAL_FAILURE(DemoTap(UIFormMgr::Instance().GetUIForm<UIFormShop>()->com()->GetChildByPath("GoldItem2.Btn").get()));
  const auto exchange = Request("ExchangeGoldR");
  ASSERT_TRUE(exchange);
  const auto gold = NoteNumber(exchange->value("note", ""), "gold");
  const auto gems = NoteNumber(exchange->value("note", ""), "gems");
  ASSERT_TRUE(gold && gems) << exchange->dump();
  ASSERT_TRUE(Frames([&] { return User().gold == *gold; }));
  EXPECT_EQ(User().gem, *gems);

  // The chick page: the level-up of the chick it shows first.
  ASSERT_NO_FATAL_FAILURE(DemoTap(lobby->GetChildByPath("Bottom.Btn2").get()));
  ASSERT_TRUE(Frames([] { return Shown(UIFormMgr::Instance().GetUIForm<UIFormChooseChicken>()); }));
  RunFrames(30);
  ASSERT_NO_FATAL_FAILURE(DemoTap(UIFormMgr::Instance().GetUIForm<UIFormChooseChicken>()->com()->GetChild("LvUpBtn").get()));
  EXPECT_EQ(Answered("UpgradeMemberR").rfind("chick 1 level 2, ", 0), 0u);

  // The captain page's equipment bag: the quick composition of the three like pieces, its
  // result window closed with a tap, and the bag's return button.
  ASSERT_NO_FATAL_FAILURE(DemoTap(lobby->GetChildByPath("Bottom.Btn4").get()));
  ASSERT_TRUE(Frames([] { return Shown(UIFormMgr::Instance().GetUIForm<UIFormChooseCaptain>()); }));
  RunFrames(30);
  ASSERT_NO_FATAL_FAILURE(DemoTap(UIFormMgr::Instance().GetUIForm<UIFormChooseCaptain>()->com()->GetChildByPath("main.EquipmentBtn").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<EquipmentWindow>() != nullptr; }));
  RunFrames(15);
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<EquipmentWindow>()->contentPane()->GetChild("n46").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<EquipmentQuickCompositionWindow>() != nullptr; }));
  RunFrames(15);
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<EquipmentQuickCompositionWindow>()->contentPane()->GetChild("Btn").get()));
  EXPECT_EQ(Answered("CompositionEquipmentR"), "piece 101 of quality 2");
  ASSERT_TRUE(Frames([] { return OnRoot<EquipmentCompositionWindow>() != nullptr; }));
  RunFrames(60);  // the result's animation, after which a tap closes it
  ASSERT_NO_FATAL_FAILURE(DemoTapAt(static_cast<float>(engine::Settings::screen().width) / 2, 960));
  ASSERT_TRUE(Frames([] { return OnRoot<EquipmentCompositionWindow>() == nullptr; }));
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<EquipmentWindow>()->contentPane()->GetChild("ReturnBtn").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<EquipmentWindow>() == nullptr; }));

  // The menu page's daily quests: the reached quest, listed first, claimed; the window closed.
  ASSERT_NO_FATAL_FAILURE(DemoTap(lobby->GetChildByPath("Bottom.Btn3").get()));
  RunFrames(30);
  ASSERT_NO_FATAL_FAILURE(DemoTap(UIFormMgr::Instance().GetUIForm<UIFormMenu>()->com()->GetChildByPath("BtnsPanel.QuestBtn").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<DailyQuestWindow>() != nullptr; }));
  RunFrames(15);
  const auto quests = OnRoot<DailyQuestWindow>()->contentPane()->GetChild<engine::ui::Component>("n4");
  ASSERT_TRUE(quests && quests->numChildren() > 0);
  ASSERT_NO_FATAL_FAILURE(DemoTap(std::dynamic_pointer_cast<engine::ui::Component>(quests->GetChildAt(0))->GetChild("n5").get()));
  EXPECT_EQ(Answered("ReceiveQuestRewardR"), "quest 1 claimed, bp 10");
  ASSERT_NO_FATAL_FAILURE(DemoTap(OnRoot<DailyQuestWindow>()->contentPane()->GetChild("n8").get()));
  ASSERT_TRUE(Frames([] { return OnRoot<DailyQuestWindow>() == nullptr; }));

  // Chapter 1 from the menu page: its first level button, then the fight.
  const UIFormMenu* menu = UIFormMgr::Instance().GetUIForm<UIFormMenu>();
  ASSERT_TRUE(Shown(menu));
  ASSERT_NO_FATAL_FAILURE(DemoTap(menu->com()->GetChildByPath("LvChoosePanel.btn1").get()));
  ASSERT_NO_FATAL_FAILURE(DemoTap(menu->com()->GetChildByPath("BattleBtn").get()));
  const auto again = Request("StartFightR");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->value("note", ""), "stage 1-1");
  const auto second = PlayStage();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->value("note", "").rfind("stage 1-1 won, ", 0), 0u) << second->dump();
  ASSERT_TRUE(BackToTheLobby());
  const auto after = NoteNumber(second->value("note", ""), "gold");
  ASSERT_TRUE(after);
  EXPECT_TRUE(Frames([&] { return User().gold == *after; })) << User().gold << " vs " << *after;

  // The demo content and the road's tables carry every text, sound and template that the
  // road's screens ask for, and the server's answers name rows the tables hold: the whole
  // road logs no error.
  std::string errors;
  for (const auto& line : log.lines) {
    if (line.type == engine::LogType::Error) errors += line.text + "\n";
  }
  EXPECT_EQ(errors, "");
}

// A process that ends without the module's quit (std::exit) mid-way through the shooter's
// road, in the first stage's battle or in the lobby with its start-up windows: the world's
// teardown destroys what the scene, its windows and forms and the guides hold, and the end stays
// clean (a sanitizer's report would end the process with another status).
TEST_F(RoadModuleTest, AProcessThatEndsWithoutQuitInTheStageOrTheLobbyEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process for each row
  const std::pair<const char*, bool> rows[] = {{"the first stage's battle", false}, {"the lobby", true}};
  for (const auto& [name, lobby] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          FakeSceneBridge_FireLoadGameScene("shooter", (content->Url() + "/games/shooter/catalog.json").c_str(),
                                            "Assets/Scenes/boot_up.trevik");
          if (!Request("StartFightR")) trevik::test::EndProcess(3);  // the stage did not come
          if (!Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader; })) trevik::test::EndProcess(4);
          if (lobby) {
            if (!PlayStage() || !BackToTheLobby()) trevik::test::EndProcess(5);  // the lobby did not come
            if (!Frames([] { return OnRoot<NoticeWindow>() != nullptr; })) trevik::test::EndProcess(6);
          }
          ::g_endsMidway = true;
          trevik::test::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}


// A quit shooter ends whole, and the games opened after it start. Quit mid-battle, the shooter
// ends as the module's quit ends it: its main-server link closed (the server sees it go),
// nothing of it left (no object kept across loads, routine, tween, timer, window or UI package),
// its player data saved as at quit (the battle's continuation among it). Dice, opened next in
// the same run, starts; the server's end of the shooter's old link finds it gone, and nothing
// of the shooter asks the gate, connects or signs in. Loaded again, the shooter starts a new
// session: its boot scene connects anew and signs in, and its stage and lobby work; quit from
// the lobby, it ends whole again.
TEST_F(RoadModuleTest, AQuitShooterEndsWholeAndTheGamesOpenedAfterItStart) {
  std::string output;
  ASSERT_EQ(engine::test::RunMkcontent(std::string(TREVIK_DEMO_DICE) + " " + (root / "site/games/dice").string(), &output),
            0)
      << output;
  const auto load = [&](const char* game, const char* scene) {
    FakeSceneBridge_FireLoadGameScene(game, (content->Url() + "/games/" + game + "/catalog.json").c_str(), scene);
  };
  const auto unload = [&] {
    const int unloads = FakeHost_CallCount("SceneUnloaded");
    FakeSceneBridge_FireUnloadScene();
    return Frames([&] { return FakeHost_CallCount("SceneUnloaded") > unloads; }) && InScene("Bootstrap");
  };
  // The server's events of a kind that came since the last look, taken in `into`.
  std::vector<json> links;
  const auto taken = [&](const char* ev, std::vector<json>* into = nullptr) {
    std::size_t n = 0;
    while (auto line = server->Expect(ev, std::chrono::milliseconds(0))) {
      if (into) into->push_back(*line);
      ++n;
    }
    return n;
  };
  const auto newLinks = [&] { return taken("connection", &links); };
  const auto saved = [&] {
    std::ifstream file(root / "data/prefs.json");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  RunFrames(2);
  Leftovers before = Leftovers::Now();

  // Mid-battle.
  load("shooter", "Assets/Scenes/boot_up.trevik");
  ASSERT_TRUE(Request("StartFightR"));
  ASSERT_TRUE(Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader; }));
  ASSERT_GT(newLinks(), 0u);
  const int shooterLink = links.back().value("conn", 0);
  ASSERT_GT(taken("question"), 0u);  // its gate questions
  std::filesystem::remove(root / "data/prefs.json");
  ASSERT_TRUE(unload());
  RunFrames(3);
  const auto closed = server->Expect("close");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->value("conn", -1), shooterLink);
  EXPECT_EQ(MainClient::Ins(), nullptr);
  EXPECT_EQ(LeftBeyond(before), "");
  const std::string data = saved();
  EXPECT_NE(data.find("\"in_battle\":{\"int\":1}"), std::string::npos) << data;
  EXPECT_NE(data.find("\"team_level\""), std::string::npos) << data;  // the battle's continuation

  // Dice, while the server ends the shooter's old link.
  const int completed = FakeHost_CallCount("GameLoadCompleted");
  load("dice", "DiceMain");
  ASSERT_TRUE(InScene("DiceMain"));
  const auto ended = server->Do({{"cmd", "end"}, {"conn", shooterLink}});
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->value("error", ""), "no such connection");
  ASSERT_TRUE(Frames([&] { return FakeHost_CallCount("GameLoadCompleted") > completed; }));
  EXPECT_EQ(newLinks(), 0u);
  EXPECT_EQ(taken("question"), 0u);
  EXPECT_FALSE(Request("LoginR", std::chrono::milliseconds(0)));
  ASSERT_TRUE(unload());
  RunFrames(3);
  before = Leftovers::Now();  // what dice's own release leaves is not the shooter's

  // The shooter again: a new session on a new link, through its stage to the lobby.
  load("shooter", "Assets/Scenes/boot_up.trevik");
  ASSERT_TRUE(Request("LoginR"));
  EXPECT_EQ(newLinks(), 1u);
  ASSERT_TRUE(Request("StartFightR"));
  ASSERT_TRUE(PlayStage());
  ASSERT_TRUE(BackToTheLobby());
  ASSERT_TRUE(Frames([] { return OnRoot<NoticeWindow>() != nullptr; }));
  std::filesystem::remove(root / "data/prefs.json");
  ASSERT_TRUE(unload());
  RunFrames(3);
  ASSERT_TRUE(server->Expect("close"));
  EXPECT_EQ(LeftBeyond(before), "");
  EXPECT_NE(saved().find("\"last_player_id\""), std::string::npos);
  EXPECT_EQ(log.CountContaining("the shooter's session begins"), 2u);
  EXPECT_EQ(log.CountContaining("the shooter's session ends with the game's release"), 2u);
}

}  // namespace
}  // namespace XGame::testing
