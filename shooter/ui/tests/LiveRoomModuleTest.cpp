// The shooter in a live room through the module API, as the host app runs it: the demo
// content (tools/hostsim/demo/games/shooter) built by mkcontent and served on loopback, the
// stand-in host bridges answering the game-center calls, and the loopback live-room server in
// room mode (liveroom_server.js --room). The host loads the launcher; the streamer signs in,
// enters the waiting room, starts the game, steers the squad through the chapter's first
// stage, whose portal leads to the second, and that stage's portal reports the chapter won;
// the host unloads the game. Frames of 0.033 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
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
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/XGameLauncher.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/sdk/GameCenterWrapper.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/ui/battle/BattleOverWindows.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/live/LiveRoomMenu.h"
#include "shooter/ui/live/XRankPanel.h"
#include "engine/ui/List.h"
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
constexpr const char* kLoginCode = "login-code-5521";

class LiveRoomModuleTest : public ModuleFixture {
 protected:
  void SetUp() override {
    Room({});
    ServeDemoContent("shooter-live");
    SeedDemoTables();
    StartModule();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    trevik_quit();
    content.reset();
    peer.reset();
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    ::unsetenv("TREVIK_LIVEROOM_HTTP");
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The demo's own tables in the module's configuration cache, as the table sync of an
  // earlier run leaves them: "<data>/configs/<table>" under a "ver" of the app's version.
  void SeedDemoTables() {
    const fs::path configs = root / "data/configs";
    fs::create_directories(configs);
    std::ofstream(configs / "ver", std::ios::binary) << engine::ApplicationSettings{}.version;
    for (const auto& entry : fs::directory_iterator(TREVIK_DEMO_TABLES)) {
      if (entry.path().extension() != ".bytes") continue;
      fs::copy_file(entry.path(), configs / entry.path().stem(), fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(configs / "scenes"));
  }

  // A live-room server in room mode with `switches` besides the login code and the stage.
  void Room(std::vector<std::string> switches) {
    peer.reset();
    std::vector<std::string> args{"--room", "--login-code", kLoginCode};
    args.insert(args.end(), switches.begin(), switches.end());
    peer = std::make_unique<trevik::test::EventPeer>("liveroom_server.js", args);
    const auto ports = peer->Expect("listening");
    ASSERT_TRUE(ports);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(ports->value("socket", 0))).c_str(), 1);
    ::setenv("TREVIK_LIVEROOM_HTTP", ("http://127.0.0.1:" + std::to_string(ports->value("http", 0))).c_str(), 1);
  }

  // One frame of 0.033 s, the host answering the game-center calls made so far.
  void Frame() override {
    static const std::map<std::string, std::string> answers{
        {"getGameConfigs", R"({"env": 2, "appName": "korvant-test", "os": "android", "language": "en-US",
                               "countryCode": "US", "openId": "open-77"})"},
        {"getGameAudioRoomInfo", R"({"roomId": "demo-room"})"},
        {"getCode", std::string(R"({"code": ")") + kLoginCode + "\"}"},
        {"gameRoomState", "{}"},
        {"myGameRoomState", "{}"},
        {"couldChangeRoomType", "{}"}};
    fakehost::AnswerNativeProtocol(answers, answered);
    trevik_frame(kFrame);
  }
  // The room's step `what` (an {ev: "room"} event) taken from the server's lines read so far
  // (those of other steps before it are passed over).
  std::optional<json> TakeStep(const std::string& what) {
    while (auto e = peer->Expect("room", std::chrono::milliseconds(0))) {
      if (e->value("what", "") == what) return e;
    }
    return std::nullopt;
  }
  // The room's step `what`, waiting frames for it (within `limit` of real time).
  std::optional<json> Step(const std::string& what, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    std::optional<json> step;
    Frames([&] { return (step = TakeStep(what)).has_value(); }, limit);
    return step;
  }
  // The room's step `what`, once the game has shown what follows from it: the server's line
  // comes over its own pipe, maybe after the game has moved on, so it is waited for without
  // running frames, which would carry the game further.
  std::optional<json> Told(const std::string& what) {
    std::optional<json> step;
    engine::test::WaitUntil([&] { return (step = TakeStep(what)).has_value(); });
    return step;
  }
  void Load() {
    FakeSceneBridge_FireLoadGameScene("shooter", (content->Url() + "/games/shooter/catalog.json").c_str(),
                                      "GameLauncher");
  }
  // The room's start menu, once shown.
  XGameMenu* Menu() {
    const auto shown = [] { return Shown(UIFormMgr::Instance().GetUIForm<XGameMenu>()); };
    Frames(shown);
    return shown() ? UIFormMgr::Instance().GetUIForm<XGameMenu>() : nullptr;
  }
  // The real menu's start button "n3", past the rules that the first entry shows.
  void TapStart() {
    XGameMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    if (menu->m_helpCom && menu->m_helpCom->visible()) {
      ASSERT_NO_FATAL_FAILURE(TapNode(menu->m_helpCom->GetChild("n3").get()));
    }
    ASSERT_NO_FATAL_FAILURE(TapNode(menu->com()->GetChild("n3").get()));
  }
  int Calls(const std::string& method) {
    int n = 0;
    for (const auto& c : fakehost::ArgumentsOf("NativeProtocol")) n += c.starts_with(method + "|") ? 1 : 0;
    return n;
  }

  std::unique_ptr<trevik::test::EventPeer> peer;
  engine::test::LogCapture log;
  std::size_t answered = 0;
};

TEST_F(LiveRoomModuleTest, TheStreamerSignsInStartsTheGameAndTheRoomRecordsTheBattle) {
  Load();
  const auto verify = Step("verify");
  ASSERT_TRUE(verify);
  EXPECT_TRUE(verify->value("good", false));
  ASSERT_TRUE(Step("signed-in"));
  EXPECT_EQ(Calls("getGameConfigs"), 1);
  EXPECT_EQ(Calls("getGameAudioRoomInfo"), 1);
  EXPECT_EQ(Calls("getCode"), 1);
  ASSERT_TRUE(InScene("room"));
  ASSERT_NO_FATAL_FAILURE(TapStart());
  const auto started = Step("started");
  ASSERT_TRUE(started);
  EXPECT_EQ((*started)["states"]["creator"], 7001);
  ASSERT_TRUE(Step("ready"));
  ASSERT_TRUE(Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader && GameMgr::Ins(); }));
  PVPMgr* pvp = PVPMgr::Ins();

  // The streamer's battle: the captain walks in alone; a drag up the screen steers it forward
  // into the stage's chick cage, which frees the chick. The first wave comes and the state
  // frames go out.
  ASSERT_TRUE(Frames([this] { return log.Contains("InitTiaoZhanMonsters"); }));
  EXPECT_EQ(GameMgr::Ins()->gameType, GameType::TiaoZhan_ShiJian);
  ASSERT_TRUE(pvp->Leader->NowRoles.empty());
  const glm::vec3 start = pvp->Leader->transform().position();
  // The scene-change mask goes out over the first frames of the battle and takes every touch
  // until it has gone; the drag starts on the uncovered battle HUD, as a player's would.
  ASSERT_TRUE(Frames([] { return !OnRoot<LoadingMaskWindow>(); }));
  DragUp();
  EXPECT_GT(pvp->Leader->transform().position().z, start.z + 0.5f);
  EXPECT_TRUE(Frames([pvp] { return pvp->Leader && !pvp->Leader->NowRoles.empty(); }));

  // The chick shoots both waves down; the demo's tables end the stage straight in the portal
  // (no level-up offer, no merchant), which leads to the chapter's second stage: the scene
  // the room's state names for it. Its portal reports the chapter won: "p4" Success with the
  // final wave 20 (stage 2 x 10).
  int levelUps = 0;
  engine::Connection levelUp = GameMgr::OnLevelUp.Connect([&levelUps](const std::vector<std::int32_t>&) { ++levelUps; });
  // (The frame bounds leave room for the draws of the shots, which run on the process's
  // generators and so differ with the tests run before.)
  ASSERT_TRUE(Frames([pvp] { return !pvp->Enemys.empty(); }));
  ASSERT_TRUE(Frames([this] { return log.Contains("UpdateWave 1"); }, kBattleDeadline));
  ASSERT_TRUE(Frames([pvp] { return !pvp->Enemys.empty(); }));
  ASSERT_TRUE(Frames([pvp] { return pvp->Enemys.empty(); }, kBattleDeadline));
  ASSERT_TRUE(Frames([this] { return log.Contains("GetScenePath [1-2] Scenes/battle_3; "); }, kBattleDeadline));
  ASSERT_TRUE(Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader && GameData::ChapterLv() == 2; }, kBattleDeadline));
  EXPECT_FALSE(PVPMgr::Ins()->Leader->NowRoles.empty());  // the chick came along
  const auto won = Step("p4", kBattleDeadline);
  ASSERT_TRUE(won);
  EXPECT_EQ((*won)["action"], 0);
  EXPECT_EQ((*won)["finalWave"], 20);
  EXPECT_EQ(Transporter::Requests(), 2);
  EXPECT_EQ(levelUps, 0);
  RunFrames(30);

  // The host unloads the game: the world goes, with its socket and the host callbacks.
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Frames([] { return FakeHost_CallCount("SceneUnloaded") > 0; }));
  RunFrames(5);
  EXPECT_EQ(XWorldMgr::Ins(), nullptr);
  EXPECT_EQ(XNetSocketMgr::Ins(), nullptr);
  EXPECT_TRUE(GameCenterWrapper::m_callbackMap().empty());
  ASSERT_TRUE(peer->Expect("close"));

  // The room's record: the requests in order with their members in order, no secret in the
  // module's log, regular frames more than 0.1 s of frame time apart, each kill once.
  std::vector<std::string> firsts;
  std::map<std::string, std::vector<std::string>> members;
  std::vector<std::pair<std::int64_t, bool>> frames;  // fidx, forced
  std::vector<std::string> captains;
  std::vector<std::int64_t> enemyHp;
  std::map<std::int64_t, int> kills;
  std::vector<std::int64_t> levels;  // the stages the streamer passed to ("lv")
  int hits = 0;
  int deaths = 0;  // "p5" kill reports: one for each enemy's first death
  while (auto f = peer->Expect("frame", std::chrono::milliseconds(50))) {
    const std::string event = f->value("event", "");
    const auto payload = nlohmann::ordered_json::parse(f->value("payload", "{}"));
    if (!members.contains(event)) {
      // The heartbeat runs on its own timer, so its first "ping" may come between any two.
      if (event != "ping") firsts.push_back(event);
      for (const auto& [key, value] : payload.items()) members[event].push_back(key);
    }
    if (event != "f") continue;
    bool forced = false;
    for (const auto& c : f->value("cmds", json::array())) {
      const std::string name = c.value("c", "");
      const json v = c.value("values", json::object());
      if (name == "p4" || name == "p5" || name == "p6" || name == "p7" || (name == "p3" && v.value("action", 0) == 1)) {
        forced = true;
      }
      if (name == "p2" && v.value("type", -1) == 1 && v.value("action", -1) == 1) ++kills[v.value("id", 0LL)];
      if (name == "lv") levels.push_back(v.value("chapterLv", 0LL));
      if (name == "p5" && v.value("action", -1) == 0) ++hits;
      if (name == "p5" && v.value("action", -1) == 1) ++deaths;
    }
    frames.emplace_back(payload.value("fidx", 0LL), forced);
    const auto state = payload.value("s", nlohmann::ordered_json::object());
    captains.push_back(state.value("c", nlohmann::ordered_json::object()).value("p", ""));
    std::int64_t hp = 0;
    for (const auto& e : state.value("s", nlohmann::ordered_json::object()).value("i", nlohmann::ordered_json::array())) {
      hp += e.value("hp", 0LL);
    }
    enemyHp.push_back(hp);
  }
  const std::vector<std::string> order{"lobby.signin", "signin", "pkgame.watchjoin", "pkgame.start", "pkgame.ready"};
  ASSERT_GE(firsts.size(), order.size());
  EXPECT_EQ(std::vector<std::string>(firsts.begin(), firsts.begin() + 5), order);
  EXPECT_EQ(members["lobby.signin"], (std::vector<std::string>{"token", "verinfo"}));
  EXPECT_EQ(members["signin"], (std::vector<std::string>{"roomid", "gamename"}));
  EXPECT_EQ(members["pkgame.watchjoin"], (std::vector<std::string>{"roomid", "gamename"}));
  EXPECT_EQ(members["pkgame.start"], (std::vector<std::string>{"states"}));
  EXPECT_EQ(members["f"], (std::vector<std::string>{"fidx", "s", "f"}));
  EXPECT_EQ(members["ping"], (std::vector<std::string>{"t"}));
  EXPECT_FALSE(log.Contains(verify->value("token", "?")));
  EXPECT_FALSE(log.Contains(kLoginCode));

  ASSERT_GT(frames.size(), 10u);
  std::int64_t lastRegular = -1000;
  for (const auto& [fidx, forced] : frames) {
    if (forced) continue;
    EXPECT_GE(fidx - lastRegular, 4) << "a regular frame " << fidx << " after " << lastRegular;  // 4 x 0.033 > 0.1
    lastRegular = fidx;
  }
  // Each frame carries the captain and the stage's enemies with their hit points.
  for (const auto& captain : captains) EXPECT_FALSE(captain.empty());
  EXPECT_GT(*std::max_element(enemyHp.begin(), enemyHp.end()), 0);
  // The captain moves and the enemies lose hit points to the chick's hits until every one of
  // the two waves is killed.
  EXPECT_GT(std::set<std::string>(captains.begin(), captains.end()).size(), 1u);
  EXPECT_GT(hits, 0);
  EXPECT_EQ(kills.size(), 6u);  // two monsters in a stage's first wave, one in its second
  EXPECT_EQ(deaths, 6);
  EXPECT_EQ(levels, std::vector<std::int64_t>{2});
  EXPECT_EQ(enemyHp.back(), 0);
  // The demo content and tables carry every text, sound and template that the room's screens
  // and its battle ask for, and the server's records hold what the module reads: no error.
  std::string errors;
  for (const auto& line : log.lines) {
    if (line.type == engine::LogType::Error) errors += line.text + "\n";
  }
  EXPECT_EQ(errors, "");
}

// The live room loaded, unloaded and loaded again in one process, then once more after the
// host quit the module and started it again, against the same room: each time it signs in,
// shows the room, starts the game and begins the battle as the first time, and unloads to
// nothing of it.
TEST_F(LiveRoomModuleTest, TheLiveRoomWorksTheSameWhenItIsLoadedAgain) {
  RunFrames(2);
  Leftovers before = Leftovers::Now();
  for (const char* round : {"first", "again", "after a quit"}) {
    SCOPED_TRACE(round);
    if (std::string_view(round) == "after a quit") {
      trevik_quit();
      FakeHost_Reset();
      answered = 0;
      StartModule();
      RunFrames(2);
      before = Leftovers::Now();
    }
    const int configs = Calls("getGameConfigs");
    const std::size_t battles = log.CountContaining("InitTiaoZhanMonsters");
    Load();
    ASSERT_TRUE(Step("signed-in"));
    EXPECT_EQ(Calls("getGameConfigs"), configs + 1);
    ASSERT_TRUE(InScene("room"));
    ASSERT_NO_FATAL_FAILURE(TapStart());
    ASSERT_TRUE(Step("started"));
    ASSERT_TRUE(Step("ready"));
    ASSERT_TRUE(Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader && GameMgr::Ins(); }));
    ASSERT_TRUE(Frames([&] { return log.CountContaining("InitTiaoZhanMonsters") > battles; }));
    EXPECT_EQ(GameData::ChapterLv(), 1);

    const int unloads = FakeHost_CallCount("SceneUnloaded");
    FakeSceneBridge_FireUnloadScene();
    ASSERT_TRUE(Frames([&] { return FakeHost_CallCount("SceneUnloaded") > unloads; }));
    RunFrames(5);
    EXPECT_EQ(XWorldMgr::Ins(), nullptr);
    EXPECT_EQ(XNetSocketMgr::Ins(), nullptr);
    EXPECT_EQ(PVPMgr::Ins(), nullptr);
    EXPECT_TRUE(GameCenterWrapper::m_callbackMap().empty());
    ASSERT_TRUE(peer->Expect("close"));
    // Nothing of the game is left: no object, routine, tween, timer, window or package.
    EXPECT_EQ(LeftBeyond(before), "");
  }
}

// Released at once, while the launcher's start sequence runs (before the world and the room may
// be there): the launcher's objects go with the release as well, nothing of the game is left,
// and the live room loaded next signs in.
TEST_F(LiveRoomModuleTest, AReleaseWhileTheLauncherStartsLeavesNothingOfTheGame) {
  RunFrames(2);
  const Leftovers before = Leftovers::Now();
  Load();
  ASSERT_TRUE(InScene("GameLauncher"));
  const int unloads = FakeHost_CallCount("SceneUnloaded");
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Frames([&] { return FakeHost_CallCount("SceneUnloaded") > unloads; }));
  RunFrames(5);
  EXPECT_EQ(XWorldMgr::Ins(), nullptr);
  EXPECT_EQ(engine::World::FindObjectOfType<XGameLauncher>(true), nullptr);
  EXPECT_EQ(LeftBeyond(before), "");
  Load();
  ASSERT_TRUE(Step("signed-in"));
}

// What the client does when the room misbehaves.
TEST_F(LiveRoomModuleTest, ARefusedStartReleasesTheButtonAndItsTipLeadsBackThroughTheLauncherToAWorkingOne) {
  Room({"--start-error", "7"});
  Load();
  ASSERT_TRUE(InScene("room"));
  ASSERT_NO_FATAL_FAILURE(TapStart());
  const auto refused = Step("start-refused");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["code"], 7);
  // The error releases the start button, but the code's tip lies over the room: its one
  // button (there is no close button) leads back to the launcher, which signs in again and
  // shows the room, whose start button sends again.
  ASSERT_TRUE(Frames([] { return !XGameStartCmd::isLock && !XTipsPanel::mShowTipsStack().empty(); }));
  EXPECT_EQ(engine::World::ActiveScene().name(), "room");
  EXPECT_EQ(Calls("gameRoomState"), 1);  // the menu's idle room only
  ASSERT_EQ(XTipsPanel::mShowTipsStack().size(), 1u);
  engine::ui::Component* tip = XTipsPanel::mShowTipsStack().back().get();
  EXPECT_FALSE(Reaches(Menu()->com()->GetChild("n3").get()));
  EXPECT_FALSE(tip->GetChild("n2")->visible());
  ASSERT_NO_FATAL_FAILURE(TapNode(tip->GetChild("n10").get()));
  ASSERT_TRUE(InScene("GameLauncher"));
  ASSERT_TRUE(InScene("room"));
  ASSERT_NE(Menu(), nullptr);
  const int states = Calls("gameRoomState");
  ASSERT_NO_FATAL_FAILURE(TapStart());
  // The room's state goes to the host as the start is taken.
  EXPECT_TRUE(Frames([&] { return Calls("gameRoomState") > states; }));
  ASSERT_TRUE(Told("started"));
}

TEST_F(LiveRoomModuleTest, ARemovalFromTheRoomDropsTheTokenAndGoesBackToTheLauncher) {
  Room({"--board", "11"});
  Load();
  ASSERT_TRUE(InScene("room"));
  ASSERT_NO_FATAL_FAILURE(TapStart());
  ASSERT_TRUE(InScene("GameLauncher"));
  ASSERT_TRUE(Told("board"));
  // The token is gone: the launcher asks the host for a login code again.
  EXPECT_TRUE(Frames([this] { return Calls("getCode") == 2; }));
  EXPECT_TRUE(log.Contains("错误码为11"));
}


// The room's whole cycle: the waiting room's menu, the start, the battle, the captain's death
// and the result, the rank page, and the room's end back to a fresh menu.
TEST_F(LiveRoomModuleTest, TheRoomCyclesFromTheMenuThroughTheBattleAndTheRankPageBackToTheMenu) {
  Load();
  ASSERT_TRUE(InScene("room"));
  ASSERT_NE(Menu(), nullptr);
  EXPECT_NE(Menu()->m_wrapper->target(), nullptr);  // the room's captain in "RoleIma"
  EXPECT_TRUE(Frames([this] { return Calls("myGameRoomState") == 1; }));  // idle: state 0
  ASSERT_NO_FATAL_FAILURE(TapStart());
  ASSERT_TRUE(Step("started"));
  ASSERT_TRUE(Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader && GameMgr::Ins(); }));
  EXPECT_TRUE(Frames([] {
    for (const auto& c : fakehost::ArgumentsOf("NativeProtocol")) {
      if (c.starts_with("gameRoomState|") && c.find(R"("state":3)") != std::string::npos) return true;
    }
    return false;
  }));  // the HUD's room state 3

  // The captain dies; the room's result follows.
  PVPMgr::Ins()->Leader->Hurt(1'000'000'000, HurtType::Bullet, 0);
  const json gift = {{"id", 8001}, {"rank", 1}, {"val", 30}, {"nick", "Viv"}, {"avatar", ""}, {"openid", "open-8001"}};
  const json result = {{"id", 0}, {"event", "pkgame.result"},
                       {"payload", {{"wave", 2}, {"luckyWinner", {{"id", 8001}, {"nick", "Viv"}}},
                                    {"ranks", {{"gift", json::array({gift})}, {"damage", json::array()},
                                               {"barrage", json::array()}}}}}};
  ASSERT_TRUE(peer->Do({{"cmd", "send"}, {"messages", json::array({{{"json", result}}})}}));
  ASSERT_TRUE(Frames([] { return WindowMgr::Instance().GetWindow<BattleOverWindow>() &&
                                 WindowMgr::Instance().GetWindow<BattleOverWindow>()->isShowing(); }));
  BattleOverWindow* over = WindowMgr::Instance().GetWindow<BattleOverWindow>();
  RunFrames(30);
  // The backdrop "n33", below the result's panel.
  engine::ui::Node* backdrop = over->contentPane()->GetChild("n33").get();
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NO_FATAL_FAILURE(TapNodeAt(backdrop, {backdrop->width() / 2, backdrop->height() - 40}));
  ASSERT_TRUE(Frames([] { return UIFormMgr::Instance().GetUIForm<XRankPanel>() != nullptr; }));
  XRankPanel* rank = UIFormMgr::Instance().GetUIForm<XRankPanel>();
  ASSERT_EQ(rank->m_list1->numChildren(), 1);
  EXPECT_TRUE(Frames([rank] {
    auto name = rank->m_list1->GetChildAt<engine::ui::Component>(0)->GetChild<engine::ui::TextField>("n10");
    return name && name->text() == "Viv";
  }));

  // The room's end: back through the mask to the room, whose fresh menu tells the host the
  // room is idle again.
  const int idle = Calls("myGameRoomState");
  ASSERT_TRUE(peer->Do({{"cmd", "send"}, {"messages", json::array({{{"json", {{"id", 0}, {"event", "pkgame.destroydesk"}}}}})}}));
  ASSERT_TRUE(InScene("room"));
  ASSERT_NE(Menu(), nullptr);
  EXPECT_FALSE(XGameStartCmd::isLock);
  EXPECT_TRUE(Frames([&] { return Calls("myGameRoomState") > idle; }));
  const auto calls = fakehost::ArgumentsOf("NativeProtocol");
  ASSERT_FALSE(calls.empty());
  std::string lastState;
  for (const auto& c : calls) {
    if (c.starts_with("myGameRoomState|")) lastState = c;
  }
  EXPECT_NE(lastState.find(R"("state":0)"), std::string::npos) << lastState;
}

TEST_F(LiveRoomModuleTest, ALinkClosedMidBattleShowsTheLostConnectionTipAndGoesBackToTheLauncher) {
  Room({"--close-after", "5"});
  Load();
  ASSERT_TRUE(InScene("room"));
  ASSERT_NO_FATAL_FAILURE(TapStart());
  ASSERT_TRUE(Step("ready"));
  ASSERT_TRUE(Step("closed"));
  ASSERT_TRUE(Frames([this] { return log.Contains("与主服务器断开连接"); }));
  ASSERT_TRUE(Frames([] { return !XTipsPanel::mShowTipsStack().empty(); }));
  engine::ui::Component* tip = XTipsPanel::mShowTipsStack().back().get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->visible());
  // Its one button leaves the battle for the launcher.
  engine::ui::Node* button = tip->GetChild("n10").get();
  ASSERT_NE(button, nullptr);
  ASSERT_NO_FATAL_FAILURE(TapNode(button));
  EXPECT_TRUE(InScene("GameLauncher"));
}

// A process that ends without the module's quit (std::exit) with the live room up, in its
// waiting room or mid-battle: the world's teardown destroys what the room, the battle and their
// windows hold, and the end stays clean (a sanitizer's report would end the process with
// another status).
TEST_F(LiveRoomModuleTest, AProcessThatEndsWithoutQuitInTheRoomOrMidBattleEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process for each row
  const std::pair<const char*, bool> rows[] = {{"the waiting room", false}, {"the battle", true}};
  for (const auto& [name, battle] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          Load();
          if (!Step("signed-in") || !InScene("room")) trevik::test::EndProcess(3);  // the room did not come up
          if (battle) {
            TapStart();
            if (!Step("ready") || !Frames([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader && GameMgr::Ins(); })) {
              trevik::test::EndProcess(4);  // the battle did not come up
            }
          }
          ::g_endsMidway = true;
          trevik::test::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace XGame::testing
