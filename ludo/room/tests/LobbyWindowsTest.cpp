// The window pattern shared by the lobby and match windows, the lobby's windows and buttons,
// the host's balance and web-view notices, the one-time skin-trial tip, and a seat's head
// picture that arrives after its player left.

#include <functional>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/prefs/Prefs.h"
#include "ludo/room/UIWindow.h"
#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/TipPop.h"
#include "ludo/toolkit/ZIndex.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Keeps the text of the notices handed to onNotify, in order of arrival, so that a test can tell
// which ones reached a window and which were missed while it was hidden.
class ProbeWindow : public UIWindowBase {
 public:
  std::vector<std::string> got;

 protected:
  std::string notifyName() const override { return "notify_probe"; }
  void onNotify(const Boxed& data) override { got.push_back(data.toText()); }
};

class LobbyWindowsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    BuildRoom();
    // Clears the host calls made while the room was built, so that a test's HostCalls() holds just
    // what the test itself caused.
    FakeHost_Reset();
  }
  // Returns a copy of the texts received for an event so far. The first call for an event also
  // subscribes to it and comes back empty, so it has to stand before the action whose notice is
  // wanted; what was sent earlier is lost.
  std::vector<std::string> Notified(const char* event) {
    // The listener keeps this reference. A std::map does not move its entries when others are
    // added, so it stays valid as further events are asked for.
    auto& list = notices[event];
    // Without this flag a second call would add a second listener, and one notice would be counted
    // twice.
    if (!subscribed[event]) {
      subscribed[event] = true;
      cc::director::on(event, cc::director::Listener([&list](const Boxed& b) { list.push_back(b.toText()); }));
    }
    return list;
  }
  // Counts the window layers placed under "root". The lobby's own buttons hang under "Root", with
  // a capital, and are not counted.
  size_t Layers() const { return SceneNodeExtension::getChildByName(canvas, "root")->children().size(); }
  std::map<std::string, std::vector<std::string>> notices;
  std::map<std::string, bool> subscribed;
};

TEST_F(LobbyWindowsTest, TheWindowPatternPlacesShowsAndListensWhileActive) {
  auto fab = std::make_shared<cc::Template>();
  fab->name = "probe";
  // The template is placed at 30,40 so that the check for 0,0 below proves that loading moves the
  // layer to the origin.
  fab->document = nlohmann::json::parse(R"({"name":"probe","components":[{"type":"engine.CanvasPlacement","fields":{"anchoredPosition":[30,40]}}]})");
  engine::GameObject* layer = ui->loadResCallback(*fab);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->transform().parent()->gameObject()->name(), "root");
  EXPECT_FALSE(layer->activeSelf());
  EXPECT_EQ(SceneNodeExtension::getPosition(layer), glm::vec2(0, 0));
  EXPECT_EQ(layer->GetComponent<ZIndex>()->zindex, UIWindow::kZIndex);
  // A canvas with no "root" child has nowhere to put a layer: place gives null instead of a layer.
  EXPECT_EQ(UIWindow::place(*fab, engine::GameObject::Create("no_root")), nullptr);

  // The probe is added while the layer is still inactive, so it starts listening with the first
  // show. The notice "hidden" is therefore missed, while "one" arrives, because show activates the
  // layer before it sends its data.
  auto* probe = layer->AddComponent<ProbeWindow>();
  cc::director::emit("notify_probe", Boxed(std::string("hidden")));
  UIWindow::show(layer, "notify_probe", Boxed(std::string("one")));
  EXPECT_TRUE(UIWindow::isShown(layer));
  EXPECT_EQ(probe->got, std::vector<std::string>{"one"});
  probe->close();
  EXPECT_FALSE(UIWindow::isShown(layer));
  cc::director::emit("notify_probe", Boxed(std::string("closed")));
  EXPECT_EQ(probe->got, std::vector<std::string>{"one"});

  // The value is the first run of digits in the name: "t12x4" gives 12, not 124 or 4. A name
  // without digits gives -1.
  for (const auto& [name, value] : std::vector<std::pair<std::string, int>>{{"toggle3", 3}, {"t12x4", 12}, {"toggle", -1}}) {
    EXPECT_EQ(UIWindow::toggleValue(name), value) << name;
  }
}

TEST_F(LobbyWindowsTest, LayersLoadOnceAndTheBadgeAndRuleLayersStayOpen) {
  Press("btn_help");
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayAudioRule); }));
  EXPECT_TRUE(ui->nodLayAudioRule->activeSelf());
  EXPECT_EQ(Notified("notify_event_audio_rule").size(), 0u);  // subscribed from here on
  // Hidden directly, since closeUIWindow leaves this layer open, as checked further down.
  ui->nodLayAudioRule->SetActive(false);
  Press("btn_help");
  EXPECT_TRUE(ui->nodLayAudioRule->activeSelf());  // at once: no second load
  // The reopened layer gets a notice though it was not loaded again; with no data passed, its text
  // is empty.
  EXPECT_EQ(Notified("notify_event_audio_rule"), std::vector<std::string>{""});
  EXPECT_EQ(Lines("AudioMainUI load Prefab/layer_audiorule.prefab").size(), 1u);
  EXPECT_EQ(Layers(), 1u);

  ui->closeUIWindow(AudioMainDef::WINS::get().AUDIORULE);
  EXPECT_TRUE(ui->nodLayAudioRule->activeSelf());
  ui->m_platformRewardData = JsonValue::parse("[1]");
  ui->showUIWindow(AudioMainDef::WINS::get().BADGESPLIT, ui->m_platformRewardData);
  // The rule layer lies over the lobby until its own close button takes it off.
  ASSERT_TRUE(engine::test::TapCanvas(SceneNodeExtension::getChildByName(ui->nodLayAudioRule.get(), "guanbi")));
  EXPECT_FALSE(ui->nodLayAudioRule->activeSelf());
  Press("btn_shopnew");
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayShopList); }));
  EXPECT_TRUE(ui->isUIWindowShow(AudioMainDef::WINS::get().SHOPLIST));
  // The rule layer is loaded but hidden at this point, and getUIWindow gives null for it.
  EXPECT_EQ(ui->getUIWindow(AudioMainDef::WINS::get().AUDIORULE), nullptr);
  // Back in the foreground the shown list asks again; after a reconnect it is hidden.
  Notified("refShopList");
  ui->showNotify();
  EXPECT_EQ(Notified("refShopList"), std::vector<std::string>{"showNotify"});
  ui->ReloadConnect(Boxed());
  EXPECT_FALSE(ui->isUIWindowShow(AudioMainDef::WINS::get().SHOPLIST));
  ui->showNotify();
  // Still the one notice from before: showNotify does not ask a hidden list to refresh.
  EXPECT_EQ(Notified("refShopList").size(), 1u);
  // Shown by hand, because the reconnect hid it and the close below needs a window that is up.
  ui->nodLayShopList->SetActive(true);

  // Closing the shop list shows the next window.
  ui->closeUIWindow(AudioMainDef::WINS::get().SHOPLIST, &AudioMainDef::WINS::get().AUDIORULE, JsonValue::parse("{\"n\":2}"));
  EXPECT_FALSE(ui->isUIWindowShow(AudioMainDef::WINS::get().SHOPLIST));
  // Only the last notice counts here, as the list still holds the empty one from the second press
  // of the help button. The data given to closeUIWindow travels on to the next window.
  EXPECT_EQ(Notified("notify_event_audio_rule").back(), R"({"n":2})");

  // The rule layer has just been reopened over the lobby and would take the taps meant for the
  // buttons below it.
  ASSERT_TRUE(engine::test::TapCanvas(SceneNodeExtension::getChildByName(ui->nodLayAudioRule.get(), "guanbi")));

  // The rules button only while it shows.
  engine::GameObject* modify = SceneNodeExtension::getChildByName(canvas, "Root/buttons/btn_modify");
  ASSERT_TRUE(modify);
  EXPECT_FALSE(modify->activeInHierarchy());
  engine::test::RunFrames(20);
  EXPECT_FALSE(ui->nodLayGameSet);
  // The signed-in user is player 5, so naming 5 as the creator is what brings up the rules button
  // once refInfoView runs.
  ui->m_data = JsonValue::parse(R"({"states":{"creator":5,"cost":1}})");
  ui->refInfoView();
  Notified("notify_event_audio_gameset");
  Press("btn_modify");
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayGameSet); }));
  // The settings window receives the room's id together with the states, so the notice has more in
  // it than the m_data set above.
  EXPECT_EQ(Notified("notify_event_audio_gameset"), std::vector<std::string>{R"({"roomid":"r1","states":{"creator":5,"cost":1}})"});
  // The settings window is closed by a rules change.
  ui->onMessage("audiopk.changerule", JsonValue(), 0);
  EXPECT_FALSE(ui->nodLayGameSet->activeSelf());
}

TEST_F(LobbyWindowsTest, SeatButtonsSendTheirRequests) {
  // Not seated: the join button; the room's creator kicks out a seated player; an empty
  // seat shows no kick button.
  ui->m_data = JsonValue::parse(R"({"states":{"creator":5},"players":[{"id":8,"idx":2}]})");
  // The seats are filled from m_data here, and the buttons are then refreshed from the same data.
  // Both calls are repeated after m_data changes below.
  ui->initPlayer();
  ui->refInfoView();
  Press("btn_join");
  // The argument is the seat, not the player: seat 2 holds player 8, and the frame expected below
  // carries playerid 8.
  Press("close", 2);
  EXPECT_FALSE(engine::test::LandsOnCanvas(Kick(3), *engine::test::CanvasCentre(*Kick(3))));
  // Seated: the stand-up button.
  ui->m_data = JsonValue::parse(R"({"states":{"creator":5},"players":[{"id":8,"idx":2},{"id":5,"idx":1}]})");
  ui->initPlayer();
  ui->refInfoView();
  Press("btn_exit");
  // The whole list is compared, so an extra frame or a changed order fails too.
  EXPECT_EQ(Frames(), (std::vector<std::string>{"audiopk.sitdown {}", R"(audiopk.kickout {"playerid":8})", "audiopk.standup {}"}));
}

// The lobby's button handler itself (no button of the scene carries such an argument): a seat
// that is no number kicks nobody out.
TEST_F(LobbyWindowsTest, TheButtonHandlerItselfKicksNobodyForASeatThatIsNoNumber) {
  // Somebody has to be seated; with no player to kick, an empty frame list would prove nothing.
  ui->m_data = JsonValue::parse(R"({"players":[{"id":8,"idx":2}]})");
  ui->initPlayer();
  if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
  // No tap selects a button in this test, so an object with the kick button's name is selected by
  // hand before the handler is called.
  input->SetSelectedObject(engine::GameObject::Create("close"));
  ui->MainBtnClick(Boxed(std::string("x")));
  EXPECT_TRUE(Frames().empty());
}

TEST_F(LobbyWindowsTest, TheWalletAndTheHostsNoticesChangeTheBalances) {
  ui->labGold->text = "10";
  ui->labDiamond->text = "3";
  cc::director::emit("onBalanceChange", std::string(R"({"coin":0,"diamond":5})"));
  // A coin value of 0 leaves the gold at 10, while the diamond value of 5 is taken over in the
  // same notice.
  EXPECT_EQ(ui->labGold->text, "10");
  EXPECT_EQ(ui->labDiamond->text, "5");
  // The diamonds are stored under the key "roomcard", so a change to either name has to keep the
  // label and the stored value together.
  EXPECT_EQ(Player::getInstance()->getInfoBykey("roomcard").toJson(), "5");
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gold").toJson(), "10");
  cc::director::emit("onBalanceChange", std::string("not json"));
  EXPECT_EQ(ui->labDiamond->text, "5");
  // An update that names only gold must leave the diamond label alone.
  cc::director::emit("notify_update_playerinfo", JsonValue::parse(R"({"info_update":{"gold":44}})"));
  EXPECT_EQ(ui->labGold->text, "44");
  EXPECT_EQ(ui->labDiamond->text, "5");

  // Set back to 3 so that a refused wallet answer which still wrote a balance would show.
  ui->labDiamond->text = "3";
  Press("btn_zuanplus");
  EXPECT_EQ(HostCalls().back(), R"(openWallet {"type":1})");
  AnswerHost("openWallet", R"({"result":false})");
  EXPECT_EQ(ui->labDiamond->text, "3");
  Press("btn_zuanplus");
  AnswerHost("openWallet", R"({"result":true,"coin":100,"diamond":7})");
  EXPECT_EQ(ui->labDiamond->text, "7");
  Press("btn_goldplus");
  EXPECT_EQ(HostCalls().back(), R"(openWallet {"type":0})");
  // The same answer serves both wallets: opened with type 1 it set the diamonds to 7, opened with
  // type 0 it sets the gold to 100.
  AnswerHost("openWallet", R"({"result":true,"coin":100,"diamond":7})");
  EXPECT_EQ(ui->labGold->text, "100");

  // The host's web view closing and the close button both quit through the host.
  FakeHost_Reset();
  cc::director::emit("onWebviewClose", std::string("{}"));
  Press("btn_close");
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"quit ", "quit "}));
  // Disabled: the notices no longer reach the lobby.
  ui->SetEnabled(false);
  cc::director::emit("onBalanceChange", std::string(R"({"diamond":9})"));
  EXPECT_EQ(ui->labDiamond->text, "7");
}

TEST_F(LobbyWindowsTest, TheSkinTrialTipShowsOnceOnTheDevice) {
  UseDialogTemplate();
  cfg::PLATFORM_ARGS = "_p2";
  // Counts the open dialogs with the tip's text key, passing over empty entries, so that other
  // dialogs do not disturb the result.
  auto shown = [] {
    size_t n = 0;
    for (const auto& [tag, pop] : Dialog::dialogs) n += pop && pop->m_info == "dating_pub_tip_134";
    return n;
  };
  ui->tipSkinTrail();
  EXPECT_EQ(shown(), 0u);  // no trial card
  // The mark is written only when the tip is really shown. Written earlier, it would keep the tip
  // from a user who gets a trial card later.
  EXPECT_FALSE(engine::Prefs::HasKey("isFirstLoad"));
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1004,"itemn":2}])"));
  ui->tipSkinTrail();
  EXPECT_EQ(shown(), 1u);
  EXPECT_TRUE(engine::Prefs::HasKey("isFirstLoad"));
  // The card is still held, so it is the stored mark that keeps the count at 1.
  ui->tipSkinTrail();
  EXPECT_EQ(shown(), 1u);
}

TEST_F(LobbyWindowsTest, AHeadThatArrivesAfterItsPlayerLeftGivesWayToTheDefaultHead) {
  engine::GameObject* seat = Seat(1);
  auto* head = seat->transform().Find("tx")->gameObject()->GetComponent<engine::CanvasImage>();
  ASSERT_TRUE(head);
  ui->setPlayerNodeData(seat, JsonValue::parse(R"({"id":9,"idx":1,"nick":"nine","avatar":")" +
                                                server->Url("/heads/player_head_9.png") + "\"}"));
  EXPECT_EQ(seat->transform().Find("nickFrame/nick")->gameObject()->GetComponent<engine::CanvasText>()->text, "nine");
  // The seat is emptied before another frame runs, so the picture asked for above finishes its
  // download with no player there.
  ui->setPlayerNodeData(seat, {});
  ASSERT_TRUE(RunUntil([&] { return !Lines("img_head DownloadFinish posid:1,data==null").empty(); }));
  // The default head is recognised by the 4 in its sprite's rect.
  ASSERT_TRUE(RunUntil([&] { return head->sprite && head->sprite->rect().z == 4; }));
}

// Every window the lobby opens, reached by taps on the lobby (or by the room's reward, for the
// badge window) and left by taps on it alone, after which the lobby's buttons take a finger
// again.
TEST_F(LobbyWindowsTest, EveryWindowTheLobbyOpensIsReachedAndLeftByTapsAlone) {
  using engine::test::TapCanvas;
  struct Case {
    const char* window;
    std::function<void()> open;              // the taps (or the event) that bring it up
    std::function<engine::GameObject*()> shown;  // the window, once up
    std::vector<std::string> leave;          // the controls tapped to leave, by path in the canvas
  };
  const auto creator = [this] {
    ui->m_data = JsonValue::parse(R"({"states":{"creator":5,"cost":1,"gametype":1}})");
    ui->refInfoView();
  };
  // Gives null until the layer is both loaded and active along with its parents, so it can be
  // polled while the load is under way.
  const auto up = [](const engine::Ref<engine::GameObject>& layer) { return layer && layer->activeInHierarchy() ? layer.get() : nullptr; };
  const std::vector<Case> cases{
      {"the rules", [&] { Press("btn_help"); }, [&] { return up(ui->nodLayAudioRule); }, {"root/layer_audiorule(Clone)/guanbi"}},
      {"the skin shop", [&] { Press("btn_shopnew"); }, [&] { return up(ui->nodLayShopList); }, {"root/layer_shoplist(Clone)/btn_close"}},
      {"the room settings", [&] { creator(); Press("btn_modify"); }, [&] { return up(ui->nodLayGameSet); },
       {"root/layer_audiogameset(Clone)/btn_close"}},
      {"the props' introduction, over the room settings",
       [&] {
         creator();
         Press("btn_modify");
         // A failed ASSERT leaves only this lambda, not the test; the loop then fails at its own
         // wait for the window.
         ASSERT_TRUE(RunUntil([&] { return up(ui->nodLayGameSet) != nullptr; }));
         ASSERT_TRUE(TapCanvas(SceneNodeExtension::getChildByName(ui->nodLayGameSet.get(), "btn_item")));
       },
       [&] { return up(ui->nodLayGameProp); },
       {"root/layer_audiopropintro(Clone)/guanbi", "root/layer_audiogameset(Clone)/btn_close"}},
      {"the badges won, on entering a room with a reward",
       [&] {
         ui->m_platformRewardData = JsonValue::parse(R"([{"id":1,"num":1}])");
         // No button leads to this window, so it is opened by the call, with the reward as its
         // data.
         ui->openUIWindow(AudioMainDef::WINS::get().BADGESPLIT, ui->m_platformRewardData);
       },
       [&] { return up(ui->BadgeResult); }, {"root/layer_GetBadgeResult(Clone)/btn_close"}},
  };
  engine::GameObject* help = SceneNodeExtension::getChildByName(canvas, "Root/buttons/btn_help");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.open();
    ASSERT_TRUE(RunUntil([&] { return c.shown() != nullptr; }));
    // Kept before leaving, because shown() gives null once the window is closed.
    engine::GameObject* window = c.shown();
    for (const std::string& path : c.leave) {
      engine::GameObject* control = SceneNodeExtension::getChildByName(canvas, path);
      ASSERT_TRUE(control) << path;
      // Waits until a finger at the control's centre would really reach it. For the props'
      // introduction this also shows that closing it uncovers the settings window's own close
      // button.
      ASSERT_TRUE(RunUntil([&] { return engine::test::LandsOnCanvas(control, *engine::test::CanvasCentre(*control)); })) << path;
      ASSERT_TRUE(TapCanvas(control)) << path;
    }
    ASSERT_TRUE(RunUntil([&] { return !window->activeInHierarchy(); }));
    // A layer left lying over the lobby would catch this touch, even if the window itself had
    // gone.
    EXPECT_TRUE(engine::test::LandsOnCanvas(help, *engine::test::CanvasCentre(*help)));
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
