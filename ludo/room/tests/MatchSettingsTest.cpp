// The match screen's settings window and reroll tip of the shipped match scene, and the
// result window's game icon: prizes by the match kind, the music and effect switches inside
// and outside the host (the stand-in host answers "switchSound"), the exit question, the
// reroll switch sent to the loopback game server, and the banner window the result opens.

#include <fstream>
#include <functional>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/Prefab.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/room/windows/GlobalGameIcon.h"
#include "ludo/room/windows/WinRerollTip.h"
#include "ludo/room/windows/WinSetScore.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/XlsxDataManager.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

class MatchSettingsTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    UseDialogTemplate();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"gold":900,"roomcard":7},"props":[]})"));
    Player::getInstance()->setTrelkInfo(JsonValue::parse(R"({"openId":"o5"})"));
    std::ifstream in(LUDO_ASSETS "/ludo_match/LudoAudioGameUI.json");
    canvas = engine::Instantiate(nlohmann::json::parse(in)["objects"][0], nullptr);
    screen = canvas->GetComponent<LudoAudioGameUI>();
    ASSERT_TRUE(screen && screen->node_sound && screen->nodRerollTip);
    settings = screen->node_sound->GetComponent<WinSetScore>();
    tip = screen->nodRerollTip->GetComponent<WinRerollTip>();
    ASSERT_TRUE(settings && tip);
  }
  void TearDown() override {
    NetSocket::getInstance()->release();
    NetSocket::delInstance();
    MySocket::delInstance();
    peer.reset();
    engine::World::Destroy(canvas);
    LangManager::getInstance()->clear();
    Global::delInstance();
    MatchFixture::TearDown();
  }

  void Select(engine::GameObject* control) {
    if (!input) input = engine::GameObject::Create("input", canvas)->AddComponent<engine::CanvasInput>();
    input->SetSelectedObject(control);
  }
  void Click(const std::string& path) {
    engine::GameObject* control = SceneNodeExtension::getChildByName(settings->gameObject(), path);
    ASSERT_TRUE(control) << path;
    Select(nullptr);
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  // The settings opened for the states by the screen's button handler itself, as its settings
  // button calls it: the sample match scene has no settings button for a finger.
  void OpenByTheHandlerItself(const std::string& states) {
    screen->m_data = JsonValue::parse(R"({"states":)" + states + "}");
    Select(engine::GameObject::Create("btn_setting", canvas));
    screen->MainBtnClicked();
    ASSERT_TRUE(screen->node_sound->activeSelf());
  }
  static bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }
  // Answers the latest host request of that method.
  void AnswerLatest(const std::string& method, const char* text) {
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    const std::string& last = sent.back();
    ASSERT_EQ(last.rfind(method + "|", 0), 0u) << last;
    const auto first = last.find('|');
    Answer(last.substr(first + 1, last.rfind('|') - first - 1), text);
    RunFrames(2);
  }
  std::string ServerGot() { return ServerFrame(*peer); }

  engine::GameObject* canvas = nullptr;
  LudoAudioGameUI* screen = nullptr;
  WinSetScore* settings = nullptr;
  WinRerollTip* tip = nullptr;
  engine::CanvasInput* input = nullptr;
  std::unique_ptr<trevik::test::EventPeer> peer;
};

TEST_F(MatchSettingsTest, TheSettingsHandlerItselfOpensThePrizesOfEachKindOfMatch) {
  OpenByTheHandlerItself(R"({"gametype":1,"cost":500,"playern":4})");
  EXPECT_EQ(screen->m_data.get("ptype").asInt(), 5);
  EXPECT_EQ(settings->lab_gamecost->text, "1300");
  EXPECT_TRUE(Shown(settings->node_player2));
  EXPECT_EQ(settings->labJiangchiNum2->text, "600");
  EXPECT_EQ(settings->lab_gametype->text, "dating_hall_label_3");
  EXPECT_TRUE(Shown(settings->btnExit)) << "outside the host";
  EXPECT_TRUE(log.Contains("musicVol:1,audioVal:1"));

  struct Case {
    const char* data;
    const char* first;
    bool second;
    const char* secondText;
  } cases[] = {
      {R"({"ptype":5,"states":{"gametype":2,"cost":500,"playern":2}})", "950", false, ""},
      {R"({"ptype":5,"states":{"cost":1000000,"playern":4}})", "2600000", true, "1200000"},
      {R"({"ptype":1,"states":{"wingold2":[3000,900]}})", "3000", true, "900"},
      {R"({"ptype":4,"states":{"wingold2":[1800]}})", "1800", false, ""},
      // Pools at the limits: computed without an overflow, or no prize when the pool cannot be.
      {R"({"ptype":5,"states":{"cost":2305843009213693952,"playern":2}})", "4381101717506018508", false, ""},
      {R"({"ptype":5,"states":{"cost":4611686018427387904,"playern":4}})", "", true, ""},
      {R"({"ptype":5,"states":{"cost":4611686018427387904,"playern":2}})", "", false, ""},
      {R"({"ptype":5,"states":{"cost":-500,"playern":4}})", "", true, ""},
      {R"({"ptype":3,"states":{"levelreward":{"itemn":7}}})", "7", false, ""},
      {R"({"ptype":3,"states":{}})", "0", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    settings->labJiangchiNum2->text.clear();
    settings->refWinData(Boxed(JsonValue::parse(c.data)));
    EXPECT_EQ(settings->lab_gamecost->text, c.first);
    EXPECT_EQ(Shown(settings->node_player2), c.second);
    if (c.second) {
      EXPECT_EQ(settings->labJiangchiNum2->text, c.secondText);
    }
  }
  EXPECT_EQ(Lines("WinSetScore the prize pool does not fit").size(), 3u);
  // A friend room's prizes stay as they were.
  settings->refWinData(Boxed(JsonValue::parse(R"({"ptype":2,"states":{"gametype":3,"cost":500,"playern":2}})")));
  EXPECT_EQ(settings->lab_gamecost->text, "0");
  EXPECT_EQ(settings->lab_gametype->text, "dating_hall_label_5");
  // A player count that no pool has leaves the prizes as they were, whatever its low bits.
  for (const char* players : {"3", "4294967298", "-4294967292"}) {
    settings->lab_gamecost->text = "kept";
    settings->refWinData(Boxed(JsonValue::parse(std::string(R"({"ptype":5,"states":{"cost":500,"playern":)") + players + "}}")));
    EXPECT_EQ(settings->lab_gamecost->text, "kept") << players;
  }
  // The backdrop, beside the panel.
  engine::GameObject* backdrop = SceneNodeExtension::getChildByName(settings->gameObject(), "bg_close");
  ASSERT_TRUE(backdrop);
  const engine::CanvasRect around = backdrop->GetComponent<engine::CanvasPlacement>()->screenRect();
  ASSERT_TRUE(engine::test::TapCanvasAt(backdrop, around.position + glm::vec2(20, 20)));
  EXPECT_FALSE(screen->node_sound->activeSelf());
}

TEST_F(MatchSettingsTest, OpenedByTheHandlerItselfOutsideTheHostTheSwitchesTurnAtOnceAndMusicOnStartsTheMatchMusic) {
  AudioManager* audio = AudioManager::getInstance();
  ASSERT_TRUE(audio);
  OpenByTheHandlerItself(R"({"gametype":1})");
  Click("panel/music/btn_bgm_on");
  EXPECT_FALSE(Shown(settings->mNodMusicOn));
  EXPECT_TRUE(Shown(settings->mNodMusicOff));
  EXPECT_EQ(audio->getMusicVolume(), 0);
  EXPECT_EQ(Player::getInstance()->getTrelkInfoBykey("bgMusicSwitch").toJson(), "false");
  EXPECT_TRUE(log.Contains(R"(WinSetScore reportGameMusic infos===={"result":true},this.m_isMusicOn==False)"));
  Click("panel/music/btn_bgm_off");
  EXPECT_TRUE(Shown(settings->mNodMusicOn));
  EXPECT_EQ(audio->getMusicVolume(), 1);
  ASSERT_TRUE(RunUntil([&] { return audio->musicSource() && audio->musicSource()->clip; }));
  EXPECT_EQ(audio->musicSource()->clip->name, "Games/Ludo/Sound/bgmusic.mp3");
  Click("panel/sound/btn_sound_on");
  EXPECT_TRUE(Shown(settings->mNodAudioOff));
  EXPECT_EQ(audio->getSoundVolume(), 0);
  EXPECT_EQ(Player::getInstance()->getTrelkInfoBykey("dynamicMusicSwitch").toJson(), "false");
  // The exit button asks whether to quit.
  Click("panel/btn_exit");
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_TWO_BTN);
}

TEST_F(MatchSettingsTest, OpenedByTheHandlerItselfInsideTheHostASwitchWaitsForTheHostsTrueResult) {
  cfg::isPlatTrelk = true;
  OpenByTheHandlerItself(R"({"gametype":1})");
  EXPECT_FALSE(Shown(settings->btnExit));
  FakeHost_Reset();
  Click("panel/music/btn_bgm_on");
  EXPECT_EQ(Sent().back(), R"(switchSound|Callback_1|{"bgMusicSwitch":false,"dynamicMusicSwitch":true})");
  EXPECT_TRUE(Shown(settings->mNodMusicOn));  // until the host answers
  AnswerLatest("switchSound", R"({"result":false})");
  EXPECT_TRUE(Shown(settings->mNodMusicOn));
  EXPECT_EQ(AudioManager::getInstance()->getMusicVolume(), 1);
  Click("panel/sound/btn_sound_on");
  EXPECT_EQ(Sent().back(), R"(switchSound|Callback_2|{"bgMusicSwitch":true,"dynamicMusicSwitch":false})");
  AnswerLatest("switchSound", R"({"result":true})");
  EXPECT_TRUE(Shown(settings->mNodAudioOff));
  EXPECT_EQ(AudioManager::getInstance()->getSoundVolume(), 0);
  Click("panel/music/btn_bgm_on");
  EXPECT_EQ(Sent().back(), R"(switchSound|Callback_3|{"bgMusicSwitch":false,"dynamicMusicSwitch":false})");
  AnswerLatest("switchSound", R"({"result":true})");
  EXPECT_TRUE(Shown(settings->mNodMusicOff));
  EXPECT_EQ(AudioManager::getInstance()->getMusicVolume(), 0);
}

TEST_F(MatchSettingsTest, TheRerollTipShowsTheItemsAndSendsTheAutomaticRerollSwitch) {
  peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  // A title with its placeholder, in a language table.
  XlsxData table(JsonValue::parse(R"({"type":2,"data":{"dating_pub_tip_104":"每局%a次"}})"));
  LangManager::getInstance()->setLang("zh", &table);
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1001,"itemn":3}])"));
  LudoAudioPlayer* own = screen->mNodPlayers[0]->GetComponentInChildren<LudoAudioPlayer>();
  ASSERT_TRUE(own);
  own->init(1, JsonValue::parse(R"({"id":5,"idx":1,"skipreroll":1})"), 0);
  screen->m_players.resize(5);
  screen->m_players[1] = own;
  screen->m_MyPlayerId = 5;
  // The reroll offer and its tip shown, as the seat shows it when no reroll is ready.
  screen->node_reroll->SetActive(true);
  ASSERT_TRUE(screen->nodRerollTip->activeInHierarchy());
  EXPECT_FALSE(tip->togOpen->isOn()) << "the seat skips rerolls";
  EXPECT_TRUE(tip->togOpen->interactable);
  EXPECT_EQ(tip->labRerollItemNum->text, "3");
  RunFrames(2);
  EXPECT_EQ(tip->labTitle->text, "每局2次");
  EXPECT_TRUE(log.Contains("WinRerollTip skipreroll:True"));

  tip->togOpen->SetIsOn(true);
  EXPECT_EQ(ServerGot(), R"(audiopk.skipreroll {"state":0})");
  EXPECT_FALSE(NetSocket::getInstance()->waitEvent());
  tip->togOpen->SetIsOn(false);
  EXPECT_EQ(ServerGot(), R"(audiopk.skipreroll {"state":1})");
  Select(nullptr);
  ASSERT_TRUE(engine::test::TapCanvas(SceneNodeExtension::getChildByName(screen->nodRerollTip, "btn_close")));
  EXPECT_FALSE(screen->nodRerollTip->activeSelf());
  EXPECT_TRUE(log.Contains("WinRerollTip MainClicked"));

  // In a tower room the switch shows the seat's state and cannot be turned; the state is read
  // each time the tip opens.
  own->setSkipReroll(false);
  screen->m_isTowerRoom = true;
  screen->nodRerollTip->SetActive(true);
  EXPECT_TRUE(tip->togOpen->isOn());
  EXPECT_FALSE(tip->togOpen->interactable);
  tip->togOpen->OnPointerClick({});
  EXPECT_TRUE(tip->togOpen->isOn());
  LangManager::getInstance()->clear();
}

// Every window the match screen opens, left by taps on it alone. No finger opens one from the
// board in the sample match scene (it has no settings, face, head or reroll buttons), so each is
// opened as the match opens it: by the button handler itself, the seat's reroll offer or the
// screen's own call; the exit question is opened by a tap on the settings' exit button.
TEST_F(MatchSettingsTest, EveryWindowTheMatchOpensIsLeftByTapsAlone) {
  peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  using Find = std::function<engine::GameObject*()>;
  struct Leave {
    Find control;
    bool corner;  // tapped near its lower left corner (a backdrop under its panel)
  };
  struct Case {
    const char* window;
    std::function<void()> open;
    Find shown;
    std::vector<Leave> leave;
  };
  const auto show = [this](LudoDef::WINS win, const char* data) {
    screen->showUIWindow(static_cast<std::int32_t>(win), Boxed(JsonValue::parse(data)));
  };
  const auto in = [this](const char* path) -> Find {
    return [this, path] { return SceneNodeExtension::getChildByName(canvas, path); };
  };
  const auto question = []() -> engine::GameObject* {
    return Dialog::dialogs.empty() ? nullptr : Dialog::dialogs.rbegin()->second->m_pop.get();
  };
  const auto node = [](const engine::Ref<engine::GameObject>& n) -> Find { return [&n] { return n.get(); }; };
  const std::vector<Case> cases{
      {"the settings, by the backdrop", [&] { OpenByTheHandlerItself(R"({"gametype":1})"); }, node(screen->node_sound),
       {{in("Root/layer_setscore/bg_close"), true}}},
      {"the exit question over the settings, by its cancel and then the backdrop",
       [&] {
         OpenByTheHandlerItself(R"({"gametype":1})");
         Click("panel/btn_exit");
       },
       question,
       {{[&] { return SceneNodeExtension::getChildByName(question(), "button_2"); }, false},
        {in("Root/layer_setscore/bg_close"), true}}},
      {"the reroll tip", [&] { screen->node_reroll->SetActive(true); }, node(screen->nodRerollTip),
       {{in("Root/layer_game/layer_ui/node_reroll/tip/btn_close"), false}}},
      {"the faces", [&] { show(LudoDef::WINS::GAME_FACE, "{}"); }, node(screen->nodLayFace), {{in("Root/layer_face/btn_close"), false}}},
      {"the props, opened for a player", [&] { show(LudoDef::WINS::GAME_PROP, R"({"id":12})"); }, node(screen->nodLayProp),
       {{in("Root/layer_prop/btn_close"), false}}},
  };
  Select(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.open();
    ASSERT_TRUE(RunUntil([&] { return c.shown() && c.shown()->activeInHierarchy(); }));
    engine::Ref<engine::GameObject> window(c.shown());
    for (const Leave& l : c.leave) {
      engine::GameObject* control = l.control();
      ASSERT_TRUE(control);
      const engine::CanvasRect rect = control->GetComponent<engine::CanvasPlacement>()->screenRect();
      const glm::vec2 at = l.corner ? rect.position + glm::vec2(20, 20) : rect.center();
      ASSERT_TRUE(RunUntil([&] { return engine::test::LandsOnCanvas(control, at); })) << control->name();
      ASSERT_TRUE(engine::test::TapCanvasAt(control, at)) << control->name();
    }
    ASSERT_TRUE(RunUntil([&] { return !window || !window->activeInHierarchy(); }));
    EXPECT_FALSE(screen->node_sound->activeSelf()) << "every window is left, the settings too";
    EXPECT_TRUE(Dialog::dialogs.empty()) << "the question too";
  }
}

TEST_F(MatchSettingsTest, TheResultWindowOpensAndClosesItsGameIconsBanner) {
  LocalDB::setString("userOpenid", "o5");
  auto* icon = screen->node_result->GetComponentInChildren<GlobalGameIcon>(true);
  ASSERT_TRUE(icon);
  GlobalGameIcon::SetState(1);
  Global::getInstance()->setGameIconInfo(JsonValue::parse(R"({"jumpURL":"https://g.example","unclaimedCount":1})"));
  screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_AUDIORESULT), Boxed(JsonValue::object()));
  EXPECT_TRUE(icon->WinOpen());
  EXPECT_TRUE(icon->imgGameIcon->activeSelf()) << "the held info with rewards runs the banner";
  screen->node_result->SetActive(false);
  EXPECT_FALSE(icon->WinOpen());
  EXPECT_FALSE(icon->imgGameIcon->activeSelf());
  EXPECT_EQ(GlobalGameIcon::GetState(), 2);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
