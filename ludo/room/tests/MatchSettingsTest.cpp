// The match screen's settings window and reroll tip of the shipped match scene, and the
// result window's game icon: prizes by the match kind, the music and effect switches inside
// and outside the host (the stand-in host answers "switchSound"), the exit question, the
// reroll switch sent to the loopback game server, and the banner window the result opens.

#include <fstream>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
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
    Select(control);
    control->GetComponent<engine::CanvasButton>()->onClick.Raise();
  }
  // The settings opened by the screen's settings button for the states.
  void Open(const std::string& states) {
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

TEST_F(MatchSettingsTest, ThePrizesOfEachKindOfMatch) {
  Open(R"({"gametype":1,"cost":500,"playern":4})");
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
  Click("bg_close");
  EXPECT_FALSE(screen->node_sound->activeSelf());
}

TEST_F(MatchSettingsTest, OutsideTheHostTheSwitchesTurnAtOnceAndMusicOnStartsTheMatchMusic) {
  AudioManager* audio = AudioManager::getInstance();
  ASSERT_TRUE(audio);
  Open(R"({"gametype":1})");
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

TEST_F(MatchSettingsTest, InsideTheHostASwitchWaitsForTheHostsTrueResult) {
  cfg::isPlatTrelk = true;
  Open(R"({"gametype":1})");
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
  Select(SceneNodeExtension::getChildByName(screen->nodRerollTip, "btn_close"));
  SceneNodeExtension::getChildByName(screen->nodRerollTip, "btn_close")->GetComponent<engine::CanvasButton>()->onClick.Raise();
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
