// The entry object: its start-up order and local keys, the desktop player's instance suffix,
// and the manager's command queue taken one command per frame.

#include <chrono>

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// A scene script that counts its frames.
class TickUI : public engine::Component {
 public:
  void Process(float dt) { Calls().push_back("Process " + std::to_string(static_cast<int>(dt * 1000 + 0.5f))); }
};
[[maybe_unused]] const bool kTick = [] {
  cc::Methods<TickUI>::add("Process", &TickUI::Process);
  return true;
}();

class LaunchTest : public ShellFixture {};

const char* const kPlainKeys[] = {"game_trelk_appver", "game_trelk_invite_roomid", "game_trelk_os",
                                  "game_audiopk_roomid", "game_trelk_env"};

TEST_F(LaunchTest, StartUpSetsLogKeysAndTheHostFlagsInOrderAndEntersTheGame) {
  const std::int64_t now = 1'767'000'000'123;  // beyond 32 bits
  engine::Time::SetUtcClock([&] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now)); });
  for (const char* key : kPlainKeys) engine::Prefs::SetString(key, "old");
  GameCenterWrapper::isGameRuning = false;

  Launch* launch = BuildLaunch();
  engine::Time::SetUtcClock(nullptr);
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(Logger::_option.logTag, "LogTrevikLudo");
  EXPECT_TRUE(Logger::_option.enable && Logger::_option.debugLog);
  EXPECT_EQ(LocalDB::getLong("entergame_time"), now);
  EXPECT_TRUE(GameCenterWrapper::isGameRuning);
  EXPECT_TRUE(GameDef::TRELK_LOADING);
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), -1);
  for (const char* key : kPlainKeys) EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
  EXPECT_TRUE(SdkManager::getInstance()->getSdkInstance()->is_init);
  ExpectInOrder({"LogTrevikLudo Launch cfg.Version=======1.4.4,cfg.PLATFORM_ARGS====", "LogTrevikLudo Launch EnterGame start"});
  EXPECT_FALSE(log.Contains("Launch CommandArgs:"));  // not a desktop player

  // The manager is bound to the views and holds CMD_INIT; the loading view is up at 0.
  Manager* m = launch->manager();
  ASSERT_EQ(m, Manager::current());
  EXPECT_EQ(m->getLaunchNode(), launch->gameObject());
  EXPECT_EQ(m->getRootNode()->name(), "root");
  engine::GameObject* loading = m->getRootNode()->transform().Find("loadingHalf")->gameObject();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_EQ(loading->transform().Find("progressBar")->gameObject()->GetComponent<engine::CanvasSlider>()->value(), 0.0f);
  ASSERT_EQ(m->commands().size(), 1u);
  EXPECT_EQ(m->commands()[0][0].toText(), "0");
  // The facade's hooks: new nodes go under the root, the game-running flag is the wrapper's.
  cc::Node node;
  EXPECT_EQ(node.mInstance->transform().parent()->gameObject(), m->getRootNode());
  GameCenterWrapper::isGameRuning = false;
  EXPECT_FALSE(cc::ShellHooks::GameRunning());
}

TEST_F(LaunchTest, OutsideTheHostTheLoadingFlagStaysDown) {
  cfg::isPlatTrelk = false;
  BuildLaunch();
  EXPECT_FALSE(GameDef::TRELK_LOADING);
}

TEST_F(LaunchTest, ADesktopPlayersSecondArgumentSuffixesTheLocalKeysButNotTheDeletions) {
  engine::Settings::application().platform = engine::RuntimePlatform::WindowsPlayer;
  engine::Settings::application().arguments = {"ludo.exe", "7"};
  engine::Prefs::SetString("game_trelk_os", "plain");
  engine::Prefs::SetString("game_trelk_os7", "suffixed");
  BuildLaunch();
  EXPECT_EQ(cfg::PLATFORM_ARGS, "7");
  EXPECT_TRUE(log.Contains("Launch CommandArgs:ludo.exe;7"));
  EXPECT_TRUE(log.Contains("Launch cfg.Version=======1.4.4,cfg.PLATFORM_ARGS====7"));
  EXPECT_EQ(engine::Prefs::GetInt("game_trelk_mode7"), -1);
  EXPECT_FALSE(engine::Prefs::HasKey("game_trelk_mode"));
  EXPECT_FALSE(engine::Prefs::HasKey("game_trelk_os"));
  EXPECT_EQ(engine::Prefs::GetString("game_trelk_os7"), "suffixed");
  // The entry time is stored before the suffix is known.
  EXPECT_TRUE(engine::Prefs::HasKey("entergame_time"));
  EXPECT_FALSE(engine::Prefs::HasKey("entergame_time7"));

  // Without a second argument the suffix stays empty.
  cfg::PLATFORM_ARGS.clear();
  engine::Settings::application().arguments = {"ludo.exe"};
  Launch::Release();
  BuildLaunch();
  EXPECT_EQ(cfg::PLATFORM_ARGS, "");
}

TEST_F(LaunchTest, OneCommandPerFrameAndTheScriptsFrameOnlyWhileNoneIsTaken) {
  Launch* launch = BuildLaunch();
  Manager* m = launch->manager();
  auto codes = [&] {
    std::vector<std::string> out;
    for (const auto& c : m->commands()) out.push_back(c[0].toText());
    return out;
  };
  RunFrames(1);  // CMD_INIT: queues the create command
  EXPECT_EQ(codes(), std::vector<std::string>{"11"});
  EXPECT_EQ(m->commands()[0][1].toText(), "1");
  RunFrames(1);  // CMD_CREATE: a wait of 1 s, then CMD_NOOP
  EXPECT_EQ(codes(), std::vector<std::string>{"-1"});
  RunFrames(1);
  EXPECT_TRUE(codes().empty());
  size_t lines = log.lines.size();
  RunFrames(40);  // the wait ends without effect
  EXPECT_EQ(log.lines.size(), lines);

  // A list whose element 0 is not an integer, and codes without a handling, are dropped
  // without a log line.
  for (const Command& bad : {Command{Boxed("10"), Boxed("TickUI")}, Command{Boxed(10.0), Boxed("TickUI")}, Command{},
                             Command{Boxed(Manager::CMD_ADDUI)}, Command{Boxed(Manager::CMD_DESTROY)},
                             Command{Boxed(Manager::CMD_DELAYCALLBACK)}, Command{Boxed(42)}}) {
    m->runCmd(bad);
  }
  EXPECT_TRUE(m->commands().empty());
  EXPECT_EQ(log.lines.size(), lines);

  // CMD_LOADING_1 becomes CMD_LOADING_2, then the switch, which starts two frames later.
  m->addCmd(Manager::CMD_LOADING_1, {Boxed("NoSuchUI"), Boxed(JsonValue::object())});
  RunFrames(1);
  EXPECT_EQ(codes(), std::vector<std::string>{"2"});
  RunFrames(1);
  EXPECT_EQ(codes(), std::vector<std::string>{"10"});
  EXPECT_FALSE(log.Contains("切换场景:NoSuchUI"));
  RunFrames(1);
  EXPECT_TRUE(log.Contains("切换场景:NoSuchUI"));
}

TEST_F(LaunchTest, TheScriptGetsItsFrameWhileTheQueueIsEmptyOrALoadIsCounted) {
  ServeScenes({{"TickUI", "TickUI"}});
  Launch* launch = BuildLaunch();
  Manager* m = launch->manager();
  RunFrames(3);  // init, create, noop
  m->changeUI("TickUI");
  ASSERT_TRUE(RunUntil([&] { return m->getSceneName() == "TickUI" && !m->paused(); }));
  Calls().clear();
  RunFrames(2, 0.05);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Process 50", "Process 50"}));
  // A queued command is taken instead of the script's frame.
  Calls().clear();
  m->addCmd(Manager::CMD_NOOP);
  RunFrames(1);
  EXPECT_TRUE(Calls().empty());
  // While a wait is counted, the queue waits and the script runs.
  m->changeWaitCount(true);
  m->addCmd(Manager::CMD_NOOP);
  RunFrames(1);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(m->commands().size(), 1u);
  m->changeWaitCount(false);
  m->changeWaitCount(false);  // never below 0
  EXPECT_EQ(m->count(), 0);
  RunFrames(1);
  EXPECT_TRUE(m->commands().empty());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::TickUI, "Tessaro.TrevikGame.TickUI");
