// The lobby's room-rules window of the shipped layer template, opened by the lobby's rules
// button: the cost choice of the game type, what a player who is not the creator sees, the
// rules sent to the loopback game server, and the prop introduction it opens.

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/room/windows/WinAudioGameSet.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {
namespace {

class RoomRulesTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    BuildRoom();
  }

  // The rules window opened by the lobby's rules button for the desk states.
  WinAudioGameSet* Open(const std::string& states) {
    ui->m_data = JsonValue::parse(R"({"states":)" + states + "}");
    ui->refInfoView();
    ui->nodModify->SetActive(true);  // the creator's button, whoever presses it here
    Press("btn_modify");
    if (!RunUntil([&] { return ui->nodLayGameSet && ui->nodLayGameSet->activeSelf(); })) return nullptr;
    return ui->nodLayGameSet->GetComponent<WinAudioGameSet>();
  }
  // Presses a control of the window.
  void Click(WinAudioGameSet* win, const char* path) {
    engine::GameObject* control = SceneNodeExtension::getChildByName(win->gameObject(), path);
    ASSERT_TRUE(control) << path;
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  static bool Enabled(const engine::Ref<engine::GameObject>& button) {
    return button->GetComponent<engine::CanvasButton>()->interactable;
  }
};

TEST_F(RoomRulesTest, TheCreatorStepsThroughTheCostsOfTheGameType) {
  WinAudioGameSet* win = Open(R"({"creator":5,"gametype":2,"cost":5000,"prop":1})");
  ASSERT_TRUE(win);
  EXPECT_EQ(win->m_selGameType, 2);
  EXPECT_EQ(win->lab_price->text, "5000");
  EXPECT_TRUE(win->btn_add->activeSelf());
  EXPECT_FALSE(Enabled(win->btn_add));
  EXPECT_TRUE(Enabled(win->btn_dec));
  EXPECT_TRUE(win->btnJoin->activeSelf());
  EXPECT_TRUE(win->toggle_item->isOn());
  EXPECT_TRUE(SceneNodeExtension::getChildByName(win->gameObject(), "toggle_rule/toggle2")
                  ->GetComponent<engine::CanvasToggle>()->isOn());
  EXPECT_TRUE(log.Contains(R"(WinAudioGameSet refWinData this.m_data===={"roomid":"r1","states":{"creator":5)"));

  Click(win, "price/btn_dec");
  EXPECT_EQ(win->lab_price->text, "500");
  EXPECT_FALSE(Enabled(win->btn_dec));
  EXPECT_TRUE(Enabled(win->btn_add));
  Click(win, "price/btn_dec");  // stays at the first cost
  EXPECT_EQ(win->curPrice, 0);

  // The rules as shown go to the server, with the wait view.
  win->toggle_item->SetIsOn(false);
  Click(win, "btn_start_new");
  EXPECT_EQ(Frame(), R"(audiopk.changerule {"roomid":"r1","states":{"cost":500,"gametype":2,"prop":0}})");
  EXPECT_EQ(NetSocket::getInstance()->waitEvent(), std::optional<std::string>("audiopk.changerule"));

  // Another game type starts at its first cost.
  Click(win, "price/btn_add");
  SceneNodeExtension::getChildByName(win->gameObject(), "toggle_rule/toggle3")->GetComponent<engine::CanvasToggle>()->SetIsOn(true);
  EXPECT_EQ(win->m_selGameType, 3);
  EXPECT_EQ(win->lab_price->text, "500");
  win->toggle_item->SetIsOn(true);
  Click(win, "btn_start_new");
  EXPECT_EQ(Frame(), R"(audiopk.changerule {"roomid":"r1","states":{"cost":500,"gametype":3,"prop":1}})");
}

TEST_F(RoomRulesTest, ACostNotOfferedStartsAtTheFirstAndOthersSeeNoButtons) {
  struct Case {
    const char* states;
    const char* price;
    bool creator;
  } cases[] = {
      {R"({"creator":5,"gametype":1,"cost":700})", "500", true},
      {R"({"creator":5,"cost":5000})", "5000", true},  // no game type: the quick game
      {R"({"creator":9,"gametype":2,"cost":5000,"prop":"1"})", "5000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states);
    WinAudioGameSet* win = Open(c.states);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->lab_price->text, c.price);
    EXPECT_EQ(win->btn_add->activeSelf(), c.creator);
    EXPECT_EQ(win->btn_dec->activeSelf(), c.creator);
    EXPECT_EQ(win->btnJoin->activeSelf(), c.creator);
    ui->nodLayGameSet->SetActive(false);
  }
  EXPECT_EQ(ui->nodLayGameSet->GetComponent<WinAudioGameSet>()->m_selGameType, 2);
  EXPECT_TRUE(ui->nodLayGameSet->GetComponent<WinAudioGameSet>()->toggle_item->isOn());  // "1" read as a number
}

TEST_F(RoomRulesTest, ThePropIntroductionLoadsOnceIntoTheLobbyAndClosesItself) {
  WinAudioGameSet* win = Open(R"({"creator":5,"gametype":1,"cost":500})");
  ASSERT_TRUE(win);
  Click(win, "btn_item");
  ASSERT_TRUE(RunUntil([&] { return ui->nodLayGameProp && ui->nodLayGameProp->activeSelf(); }));
  EXPECT_EQ(ui->nodLayGameProp->transform().parent()->gameObject()->name(), "root");
  engine::GameObject* intro = ui->nodLayGameProp.get();
  // The introduction lies over the window until its close button takes it off; opened again,
  // it is the same one.
  EXPECT_FALSE(engine::test::LandsOnCanvas(SceneNodeExtension::getChildByName(win->gameObject(), "btn_item"),
                                           *engine::test::CanvasCentre(*SceneNodeExtension::getChildByName(win->gameObject(), "btn_item"))));
  engine::GameObject* close = SceneNodeExtension::getChildByName(intro, "guanbi");
  ASSERT_TRUE(engine::test::TapCanvas(close));
  EXPECT_FALSE(intro->activeSelf());
  Click(win, "btn_item");
  EXPECT_EQ(ui->nodLayGameProp.get(), intro);
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_EQ(Lines("AudioMainUI load Prefab/layer_audiopropintro.prefab").size(), 1u);
  ASSERT_TRUE(engine::test::TapCanvas(close));
  EXPECT_FALSE(intro->activeSelf());
  // The game rules show only once the lobby has them; the close button hides the window.
  Click(win, "btn_wanfa");
  EXPECT_FALSE(ui->nodLayAudioRule);
  Click(win, "btn_close");
  EXPECT_FALSE(ui->nodLayGameSet->activeSelf());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
