// Server selection: the lists of both environments, the walk through the entries with the
// cached account address and its hour, the try limit, shield mode and the proxy provider.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "ludo/shell/NetModel.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Each test edits static state (server settings, preferences, the UTC clock), so the fixture saves
// or isolates it all in SetUp and puts it back in TearDown; a test that skipped this would change
// the outcome of the next.
class NetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's preference
    // files.
    dir = std::filesystem::temp_directory_path() / ("netmodel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Prefs::Load(dir.string());
    engine::Prefs::DeleteAll();
    cfg::PLATFORM_ARGS.clear();
    // Copied before a test can edit the settings. NetModel::reset() leaves servers alone, so only
    // this copy can restore them.
    saved = NetModel::servers;
    NetModel::reset();
    // The lambda reads now at each call, so adding to now moves the clock. It holds this, which is
    // why TearDown must unset it before the fixture dies.
    engine::Time::SetUtcClock([this] { return now; });
  }
  void TearDown() override {
    NetModel::servers = saved;
    NetModel::reset();
    engine::Time::SetUtcClock(nullptr);
    engine::Prefs::DeleteAll();
    std::filesystem::remove_all(dir);
  }
  // The test clock in the unit stored under URL_KEY_TIME, so the two compare directly.
  std::int64_t Ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  }

  std::filesystem::path dir;
  std::array<NetModel::Servers, 2> saved;
  std::chrono::system_clock::time_point now{std::chrono::milliseconds(1'800'000'000'000)};
};

TEST_F(NetModelTest, TheEnvironmentChoosesTheListsAndTheirSchemes) {
  LocalDB::setInt("game_trelk_env", 1);
  NetModel::servers[1].userHttpHost = "acc.example";
  // The trailing colon is part of the setting: a host ending in one gets the port appended (443
  // here), while "acc.example" above, without it, yields an address with no port.
  NetModel::servers[1].userWsHost = "game.example:";
  NetModel::initServerList();
  EXPECT_TRUE(NetModel::isH5());
  EXPECT_EQ(NetModel::getUsHost(), "https://acc.example");
  EXPECT_EQ(NetModel::getGameSvr(), "wss://game.example:443/s");

  // Both 2 and 0 select servers[0] with plain http and ws; only 1, tested above, leads to
  // servers[1].
  for (std::int32_t env : {2, 0}) {
    NetModel::reset();
    LocalDB::setInt("game_trelk_env", env);
    NetModel::servers[0].userHttpHost = "stage.example:";
    NetModel::servers[0].userWsHost = "stage.example:";
    NetModel::initServerList();
    EXPECT_FALSE(NetModel::isH5());
    EXPECT_EQ(NetModel::getUsHost(), "http://stage.example:9200");
    EXPECT_EQ(NetModel::getGameSvr(), "ws://stage.example:9202/s");
  }
  // Two game ports: the account list is padded to pair with them, in the shuffled order.
  NetModel::reset();
  // The hosts set in the loop and the stored environment 0 still hold after reset(), so only the
  // ports change. The single account port 9200 is repeated to match two game ports.
  NetModel::servers[0].svrPorts = {9202, 9203};
  NetModel::initServerList();
  EXPECT_EQ(NetModel::hostList(), (std::vector<std::string>{"http://stage.example:9200", "http://stage.example:9200"}));
  auto games = NetModel::gameSvrList();
  // Sorted because the game list is shuffled and its order differs from run to run.
  std::sort(games.begin(), games.end());
  EXPECT_EQ(games, (std::vector<std::string>{"ws://stage.example:9202/s", "ws://stage.example:9203/s"}));
}

// The process environment names the stage servers; text that is no origin of the scheme with a
// port is ignored with a warning, and production never reads them.
TEST_F(NetModelTest, TheEnvironmentsOriginsReplaceTheStageServers) {
  NetModel::servers[0].userHttpHost = "stage.example:";
  NetModel::servers[0].userWsHost = "stage.example:";
  struct Case {
    const char* account;
    const char* game;
    const char* us;
    const char* svr;
  };
  // The variables are judged separately: row two replaces the account server and keeps the stage
  // game server. The refused rows cover swapped schemes, a missing port, a port above 65535, a
  // path and a user name. A lone trailing slash is accepted and not doubled before "s".
  for (const Case& c : std::initializer_list<Case>{
           {"http://127.0.0.1:4100", "ws://127.0.0.1:4101/", "http://127.0.0.1:4100", "ws://127.0.0.1:4101/s"},
           {"http://[::1]:80", nullptr, "http://[::1]:80", "ws://stage.example:9202/s"},
           {"ws://127.0.0.1:4100", "http://127.0.0.1:4101", "http://stage.example:9200", "ws://stage.example:9202/s"},
           {"http://127.0.0.1", "ws://127.0.0.1:99999", "http://stage.example:9200", "ws://stage.example:9202/s"},
           {"http://127.0.0.1:41/x", "ws://a@b:1", "http://stage.example:9200", "ws://stage.example:9202/s"},
       }) {
    ::setenv(NetModel::ACCOUNT_ORIGIN_VARIABLE, c.account, 1);
    // The process environment outlives a row, so a null entry must unset the variable or the
    // previous row's origin would still apply.
    if (c.game) {
      ::setenv(NetModel::GAME_ORIGIN_VARIABLE, c.game, 1);
    } else {
      ::unsetenv(NetModel::GAME_ORIGIN_VARIABLE);
    }
    NetModel::reset();
    LocalDB::setInt("game_trelk_env", 2);
    NetModel::initServerList();
    EXPECT_EQ(NetModel::getUsHost(), c.us) << c.account;
    EXPECT_EQ(NetModel::getGameSvr(), c.svr) << (c.game ? c.game : "");
    // The settings themselves are unchanged.
    EXPECT_EQ(NetModel::servers[0].userHttpHost, "stage.example:");
  }
  // The account variable is set to a well-formed origin below, so the https result can only come
  // from production ignoring it.
  NetModel::reset();
  LocalDB::setInt("game_trelk_env", 1);
  NetModel::servers[1].userHttpHost = "acc.example";
  ::setenv(NetModel::ACCOUNT_ORIGIN_VARIABLE, "http://127.0.0.1:4100", 1);
  NetModel::initServerList();
  EXPECT_EQ(NetModel::getUsHost(), "https://acc.example");
  ::unsetenv(NetModel::ACCOUNT_ORIGIN_VARIABLE);
  ::unsetenv(NetModel::GAME_ORIGIN_VARIABLE);
}

TEST_F(NetModelTest, OneEntryRunsOutForgetsTheCacheAndStartsAgain) {
  NetModel::initServerList();
  EXPECT_EQ(LocalDB::getString(NetModel::URL_KEY), NetModel::hostList()[0]);
  EXPECT_EQ(LocalDB::getLong(NetModel::URL_KEY_TIME), Ms());
  // Stepping past the only entry fails, sets the selection to -1 and deletes both cache keys; the
  // defaults "gone" and -7 coming back prove the keys are absent. The next call then steps from -1
  // to 0.
  EXPECT_FALSE(NetModel::nextUrl(false));
  EXPECT_EQ(NetModel::selected(), -1);
  EXPECT_EQ(LocalDB::getString(NetModel::URL_KEY, "gone"), "gone");
  EXPECT_EQ(LocalDB::getLong(NetModel::URL_KEY_TIME, -7), -7);
  EXPECT_TRUE(NetModel::nextUrl(false));
  EXPECT_EQ(NetModel::selected(), 0);
}

TEST_F(NetModelTest, ACachedAddressIsKeptForAnHourWhenListed) {
  NetModel::initServerList();
  const std::string entry = NetModel::hostList()[0];
  const std::int64_t t0 = Ms();
  // 59 minutes is inside the hour, so the stored time stays t0; two more make 61, and the entry is
  // stored again with the current time.
  now += std::chrono::minutes(59);
  NetModel::initServerList();
  EXPECT_EQ(LocalDB::getLong(NetModel::URL_KEY_TIME), t0);  // kept, not rewritten
  now += std::chrono::minutes(2);                            // 61 minutes old
  NetModel::initServerList();
  EXPECT_EQ(LocalDB::getLong(NetModel::URL_KEY_TIME), Ms());
  // An address that is not listed is replaced by the entry.
  LocalDB::setString(NetModel::URL_KEY, "http://elsewhere");
  // The stored time was renewed a moment ago, so it is the missing list entry, not age, that
  // causes the replacement.
  NetModel::initServerList();
  EXPECT_EQ(LocalDB::getString(NetModel::URL_KEY), entry);
  EXPECT_EQ(NetModel::getUsHost(), entry);
}

TEST_F(NetModelTest, TheTryLimitTripsAtTheThousandthSelection) {
  NetModel::initServerList();  // selection 1
  // With the one from initServerList, these 998 calls make 999. The argument true lets a one-entry
  // list be selected again and again, where false would run out.
  for (int i = 2; i <= 999; ++i) NetModel::nextUrl(true);
  EXPECT_EQ(NetModel::changeCount(), 999);
  EXPECT_FALSE(NetModel::nextUrl(true));
  EXPECT_EQ(NetModel::changeCount(), 0);
  // Unlike running out of entries, hitting the limit resets only the count.
  EXPECT_FALSE(LocalDB::getString(NetModel::URL_KEY).empty());  // the cache stays
  // The count is back at 0, so a limit of 2 allows two selections and refuses the third.
  NetModel::setMaxTryCount(2);
  EXPECT_TRUE(NetModel::nextUrl(true));
  EXPECT_TRUE(NetModel::nextUrl(true));
  EXPECT_FALSE(NetModel::nextUrl(true));
}

TEST_F(NetModelTest, ShieldModeEndsAtTheThirdFailedSelectionAndRedirectsToTheProvidersPort) {
  NetModel::servers[0].userWsHost = "stage.example:";
  NetModel::initServerList();
  // An answer of 0 means no redirect for that port, so the game address moves to loopback while
  // the account address stays as listed.
  NetModel::setFuncDunPort([](std::int32_t port) { return port == NetModel::dun_port_ws ? 40001 : 0; });
  EXPECT_EQ(NetModel::getGameSvr(), "ws://stage.example:9202/s");  // shield off
  NetModel::setUseDun(NetModel::DUN_OPEN);
  EXPECT_EQ(NetModel::getGameSvr(), "ws://127.0.0.1:40001/s");
  EXPECT_EQ(NetModel::getUsHost(), NetModel::hostList()[0]);  // the provider answered 0 for 9269
  NetModel::nextUrl(false);
  NetModel::nextUrl(false);
  EXPECT_EQ(NetModel::isUseDun(), 1);
  EXPECT_EQ(NetModel::getDunCount(), 2);
  // The count stood at 2 with the shield still on; this call switches the shield off and clears
  // the count.
  NetModel::nextUrl(false);
  EXPECT_EQ(NetModel::isUseDun(), 0);
  EXPECT_EQ(NetModel::getDunCount(), 0);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame::test {
namespace {

// The voice room's network tip, outside any scene and before the user's data arrived.
class VoiceTipTest : public NetModelTest {
 protected:
  // The base goes first for preferences and clock. The timer component is created after the engine
  // reset, and the tip's delayed action needs it to run.
  void SetUp() override {
    NetModelTest::SetUp();
    engine::test::ResetEngine();
    engine::GameObject::Create("timer")->AddComponent<timer>();
    NetData::hooks.loginCheck = [this](bool) { ++checks; };
  }
  // The hook captures this, so it is cleared before anything else is torn down; the base comes
  // last, in reverse of SetUp.
  void TearDown() override {
    NetData::hooks.loginCheck = nullptr;
    NetData::reset();
    Dialog::clear(-1);
    timer::clear();
    timer::delInstance();
    engine::test::ResetEngine();
    NetModelTest::TearDown();
  }
  // How often the login check ran, which is how the tests see the return to login.
  int checks = 0;
};

TEST_F(VoiceTipTest, OutOfServersInVoiceModeShowsTheTipAndGoesBackToLoginOnce3sLater) {
  LocalDB::setInt("game_trelk_mode", 8);
  NetModel::setUseDun(1);
  EventHandler::retry();  // no server list: out of servers
  EXPECT_TRUE(NetData::audioNetTipShown());
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_AUDIO_NETTIP);
  // The second call replaces the waiting action instead of adding one, so checks ends at 1, not 2.
  EventHandler::retry();  // the tip is shown once; the newest action waits
  EXPECT_EQ(Dialog::dialogs.size(), 1u);
  // 2.9 s is short of the delay; the 0.2 s frame after it brings the total to 3.1 s and fires the
  // action.
  engine::test::RunLongFrame(2.9);
  EXPECT_EQ(checks, 0);
  engine::test::RunFrames(1, 0.2);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(NetModel::isUseDun(), 1);  // shield 1 stays
  // Each of these frames is longer than the delay, so a second pending or repeating action would
  // show up here.
  engine::test::RunLongFrames(3, 3.1);
  EXPECT_EQ(checks, 1);

  // Another message, or another host mode, is not the tip's.
  EXPECT_FALSE(NetData::checkAudioNetError("5", [] {}));
  // "29" is the out-of-servers message, so its refusal here comes from the mode alone; "5" above
  // was refused in mode 8.
  LocalDB::setInt("game_trelk_mode", 2);
  EXPECT_FALSE(NetData::checkAudioNetError("29", [] {}));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
