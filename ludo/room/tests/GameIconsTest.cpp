// The promotional icons of the shipped lobby scene (the fold-out bar with the game, shop and
// profile icons): the animations by the icon info and the user's reward state, the banner
// while a window that shows it is open, the press that opens the host page, the bar's red
// point, arrow and clearing; the icon info from the loopback game server's answer.

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/room/windows/GameIconFlod.h"
#include "ludo/room/windows/GlobalGameIcon.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/Global.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

class GameIconsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    LocalDB::setString("userOpenid", "o5");  // a user without a reward state yet
    Account::getInstance();                  // the icon answers' listeners
    log.lines.clear();
  }
  void TearDown() override {
    Global::delInstance();
    LobbyFixture::TearDown();
  }
  void Build() {
    BuildLobby();
    RunFrames(1);
    bar = SceneNodeExtension::getChildByName(canvas, "Root/icons/bar")->GetComponent<GameIconFlod>();
    ASSERT_TRUE(bar);
    game = bar->gameIcon->GetComponent<GlobalGameIcon>();
    shop = bar->shopIcon->GetComponent<GlobalGameIcon>();
    profile = bar->profileIcon->GetComponent<GlobalGameIcon>();
    ASSERT_TRUE(game && shop && profile);
    EXPECT_EQ(ui->shopIcon.get(), shop->gameObject());
  }
  static void Info(const char* event, const char* info) { cc::director::emit(event, Boxed(JsonValue::parse(info))); }
  static engine::SkeletonView* View(GlobalGameIcon* icon) { return icon->btnGameIcon->GetComponent<engine::SkeletonView>(); }
  static std::string Playing(GlobalGameIcon* icon) { return View(icon)->animationName(); }
  static bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }
  void Click(engine::GameObject* control) {
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  static glm::vec2 At(const engine::Ref<engine::GameObject>& node) { return SceneNodeExtension::getPosition(node); }

  GameIconFlod* bar = nullptr;
  GlobalGameIcon *game = nullptr, *shop = nullptr, *profile = nullptr;
};

TEST_F(GameIconsTest, ANewUsersRewardsOpenThenLoopAndTheBarShowsItsRedPoint) {
  Build();
  EXPECT_FALSE(Shown(bar->node_flod));
  EXPECT_EQ(bar->btnImg->transform().localScale(), glm::vec3(-0.8f, 0.7f, 0.0f));
  // The server's answer to "gameicon" reaches the icons through the account service.
  ASSERT_TRUE(peer->Do({{"cmd", "push"},
                        {"frame", {{"event", "gameicon"}, {"id", 0}, {"payload", {{"jumpURL", "https://g.example/ev"}, {"unclaimedCount", 2}}}}}}));
  ASSERT_TRUE(Pump([&] { return Playing(game) == "open"; }));
  EXPECT_FALSE(View(game)->loop());
  EXPECT_EQ(LocalDB::getInt("userToken_o5_gameIconState"), 1);
  EXPECT_TRUE(Shown(bar->node_flod));
  EXPECT_TRUE(Shown(bar->redPoint));
  EXPECT_EQ(Global::getInstance()->getGameIconInfo().toJson(), R"({"jumpURL":"https://g.example/ev","unclaimedCount":2})");
  Click(bar->btnImg.get());  // unfolded: the opening plays on into the loop
  ASSERT_TRUE(RunUntil([&] { return Playing(game) == "loop"; }));
  EXPECT_TRUE(View(game)->loop());
  RunFrames(60);
  EXPECT_EQ(Playing(game), "loop");
}

TEST_F(GameIconsTest, WithTheResultWindowOpenTheBannerSlidesOutAndAPressOpensTheHostPage) {
  Build();
  Info("notify_update_shopicon", R"({"jumpURL":"s"})");
  Click(bar->btnImg.get());  // unfolded
  GlobalGameIcon::SetState(1);
  game->SetWinOpen(true);
  const glm::vec3 start = game->m_startVec;
  const float width = SceneNodeExtension::getWidth(game->imgGameIcon);
  Info("notify_update_gameicon", R"({"jumpURL":"https://g.example/ev","unclaimedCount":2})");
  EXPECT_EQ(Playing(game), "loop");
  EXPECT_TRUE(Shown(game->imgGameIcon));
  RunFrames(1, 0.05);
  EXPECT_EQ(At(game->imgGameIcon), glm::vec2(start));  // not before 0.1 s
  RunFrames(9, 0.05);  // 0.1 s, then the 0.2 s slide, a frame or two to start each
  EXPECT_NEAR(At(game->imgGameIcon).x, start.x + width, 1e-3);
  EXPECT_NEAR(At(game->imgGameIcon).y, start.y, 1e-3);

  Click(game->btnGameIcon.get());
  EXPECT_FALSE(Shown(game->imgGameIcon));
  EXPECT_FALSE(game->WinOpen());
  EXPECT_EQ(GlobalGameIcon::GetState(), 2);
  EXPECT_EQ(HostCalls().back(), R"(openUrl {"url":"https://g.example/ev"})");
  AnswerHost("openUrl", "{}");
  EXPECT_TRUE(log.Contains("GlobalGameIcon openUrl callback!!!"));
  // Seen: later rewards only loop.
  View(game)->ClearTrack();
  Info("notify_update_gameicon", R"({"jumpURL":"https://g.example/ev","unclaimedCount":3})");
  EXPECT_EQ(Playing(game), "loop");
  EXPECT_EQ(GlobalGameIcon::GetState(), 2);
  // A window that closes stops the banner.
  game->SetWinOpen(true);
  game->RunBanner();
  game->SetWinOpen(false);
  EXPECT_FALSE(Shown(game->imgGameIcon));
}

TEST_F(GameIconsTest, NoRewardsCloseTheGameIconOnlyAndInfosWithoutACountPlayTheEffects) {
  Build();
  Info("notify_update_gameicon", R"({"jumpURL":"g"})");
  Click(bar->btnImg.get());  // unfolded
  GlobalGameIcon::SetState(1);
  Info("notify_update_gameicon", R"({"jumpURL":"g","unclaimedCount":0})");
  EXPECT_EQ(Playing(game), "close");
  EXPECT_EQ(GlobalGameIcon::GetState(), 0);
  RunFrames(40);
  EXPECT_EQ(Playing(game), "close");  // no loop follows
  Info("notify_update_shopicon", R"({"jumpURL":"s","unclaimedCount":0})");
  EXPECT_TRUE(Shown(shop->btnGameIcon));
  EXPECT_EQ(Playing(shop), "");

  Info("notify_update_shopicon", R"({"jumpURL":"s"})");
  Info("notify_update_profileicon", R"({"jumpURL":"p"})");
  EXPECT_EQ(Playing(shop), "eff_shop");
  EXPECT_EQ(Playing(profile), "eff_card");
  const auto played = Lines("GlobalGameIcon actionReward iconType:1").size();
  Info("notify_update_gameicon", R"({"jumpURL":"g"})");
  EXPECT_EQ(Lines("GlobalGameIcon actionReward iconType:1").size(), played);

  // The empty address hides the icon and its place in the bar; a missing one shows them.
  Info("notify_update_profileicon", R"({"jumpURL":""})");
  EXPECT_FALSE(Shown(profile->btnGameIcon));
  EXPECT_FALSE(Shown(bar->profileIcon));
  EXPECT_TRUE(profile->GetUrl().isEmpty());
  Info("notify_update_profileicon", R"({"unclaimedCount":0})");
  EXPECT_TRUE(Shown(profile->btnGameIcon));
  EXPECT_TRUE(Shown(bar->profileIcon));
  EXPECT_EQ(shop->GetUrl().toText(), "s");
}

TEST_F(GameIconsTest, TheBarsArrowFoldsItAndTheReleaseClearsIt) {
  GlobalGameIcon::SetState(1);
  Global::getInstance()->setShopIconInfo(JsonValue::parse(R"({"jumpURL":"https://shop.example"})"));
  Build();
  EXPECT_EQ(shop->GetUrl().toText(), "https://shop.example");  // the held info, applied at creation
  EXPECT_FALSE(Shown(bar->node_flod));
  Info("notify_update_shopicon", R"({"jumpURL":"https://shop.example"})");
  EXPECT_TRUE(Shown(bar->node_flod));
  EXPECT_FALSE(Shown(bar->flodContent));
  EXPECT_TRUE(Shown(bar->redPoint));

  Click(bar->btnImg.get());
  EXPECT_TRUE(Shown(bar->flodContent));
  EXPECT_EQ(bar->btnImg->transform().localScale(), glm::vec3(0.8f, 0.7f, 0.0f));
  EXPECT_FALSE(Shown(bar->redPoint));
  Click(bar->btnImg.get());
  EXPECT_FALSE(Shown(bar->flodContent));
  EXPECT_EQ(bar->btnImg->transform().localScale(), glm::vec3(-0.8f, 0.7f, 0.0f));
  EXPECT_TRUE(Shown(bar->redPoint));
  EXPECT_TRUE(log.Contains("GameIconFlod onFlodClick flodIsOpen==True"));

  Click(bar->btnImg.get());
  cc::director::emit("notify_clear_iconstate");
  EXPECT_FALSE(Shown(bar->node_flod));
  EXPECT_FALSE(Shown(bar->flodContent));
  EXPECT_FALSE(Shown(bar->redPoint));
  EXPECT_FALSE(bar->flodIsOpen);
  EXPECT_EQ(bar->btnImg->transform().localScale(), glm::vec3(-0.8f, 0.7f, 0.0f));
  Info("notify_update_gameicon", R"({"jumpURL":"g"})");
  EXPECT_TRUE(Shown(bar->node_flod));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
