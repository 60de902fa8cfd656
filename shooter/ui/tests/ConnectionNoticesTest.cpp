// The lost-link notice and the maintenance countdown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Root.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/ConnectionNotices.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiStartup.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Shows the lost-link window through the same hook the client calls, and runs the maintenance
// countdown for one frame. The first window test keeps the kit's recorders, so a reconnect is a
// line in calls; the second installs the real bindings and follows the reconnect through a
// scripted server to the player's data.
class ConnectionNoticesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Texts("English", {{"net_disconnect", "The link dropped"}, {"net_disconnect_btn_text", "Retry"},
                      {"reconnect_success", "Back online"}});
    Package("Common");
  }
};

TEST_F(ConnectionNoticesTest, TheLostLinkNoticeUnlocksForItsButtonAndLocksWhileReconnecting) {
  UIHelper::Lock(false);  // a request had locked the screen
  CoreHooks::showDisconnectWindow();  // the client's way to it
  Frame(10);
  auto* w = WindowMgr::Instance().GetWindow<NetDisconnectWindow>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isShowing());
  EXPECT_TRUE(root()->touchable());
  EXPECT_EQ(Text(w->contentPane(), "content"), "The link dropped");
  EXPECT_EQ(Text(w->contentPane(), "Btn.title"), "Retry");
  EXPECT_TRUE(Tap(w->contentPane(), "Btn"));
  EXPECT_EQ(calls, std::vector<std::string>{"ReConnect true"});
  // Hiding takes time, so half a second of real time passes before the window is checked.
  RealSeconds(0.5);
  EXPECT_FALSE(w->isShowing());
  EXPECT_TRUE(root()->modalWaiting());  // the waiting indicator until the reconnect unlocks
}

TEST_F(ConnectionNoticesTest, InTheLobbyTheButtonRunsTheFullReconnectWhichUnlocksTheScreen) {
  SetScene(MainClient::kLobbyScene);
  StartServer(true);
  engine::GameObject::Create("GateClient")->AddComponent<GateClient>();
  GateGivesMainServer();
  ScriptFullReconnect({{"ID", 5}, {"Gem", 70}});
  // The bindings must be in place before the button is tapped, or the tap would reach the recorder
  // and no reconnect would run.
  InstallUiHooks();  // the start-up's bindings over the kit's recorders
  bool reconnected = false;
  const engine::Connection done = client->OnReconnected.Connect([&] { reconnected = true; });
  CoreHooks::showDisconnectWindow();
  auto* w = WindowMgr::Instance().GetWindow<NetDisconnectWindow>();
  ASSERT_NE(w, nullptr);
  // The tap is part of the condition: it is tried once the window shows and repeated each round
  // until it lands.
  ASSERT_TRUE(UntilPlayed([&] { return w->isShowing() && Tap(w->contentPane(), "Btn"); }));
  ASSERT_TRUE(UntilPlayed([&] { return reconnected; }));
  // The 70 comes from the scripted reconnect data, which shows that the answer was applied to the
  // player.
  EXPECT_EQ(Player().user().gem, 70);
  EXPECT_TRUE(UntilUnlocked());
  EXPECT_FALSE(w->isShowing());
}

TEST_F(ConnectionNoticesTest, TheMaintenanceCountdownEndsInItsFirstFrame) {
  auto* object = engine::GameObject::Create("Maintain");
  auto* countdown = object->AddComponent<MaintainUI>();
  // A duration of 100 does not keep the object active beyond the single frame that follows.
  countdown->dur = 100;
  Frame(1);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(GameData::MaintainEnd(), 0);
}

}  // namespace
}  // namespace XGame::testing
