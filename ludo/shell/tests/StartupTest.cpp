// Start-up with the host's game configuration through the stand-in host libraries: the
// request, the identity check of the cached token, the stored keys, the sound switches, the
// language choice, bad field kinds; and the release teardown of the holder of the single
// instances, after which a new launch builds fresh ones.

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/G.h"
#include "ludo/shell/Instance.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/GlobalUI.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LocalDB.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// Runs the launch object for a few frames and checks what start-up leaves in three places: the
// host calls read through Sent(), the keys in LocalDB and the log lines. StartWith plays the whole
// exchange, from building the launch to the host's answer, while tests of a single rule call
// configResult, startFirstScene or preChangeUI directly. The tests rely on the fixture for emptied
// preferences, a callback count of zero and a fresh call list, so the first request goes out as
// Callback_1.
class StartupTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
  }
  void TearDown() override {
    // The shared fixture puts back isPlatTrelk and the running flag but not this one, so a test
    // that turns it on would otherwise carry it into the next test.
    cfg::isProtocolTest = false;
    ShellFixture::TearDown();
  }
  // A launch whose first command asked the host for its configuration, answered with text.
  void StartWith(const char* answer) {
    BuildLaunch();
    RunFrames(1);  // CMD_INIT
    // Callback_1, because the fixture sets the count to 0 and this is the first request. A failed
    // ASSERT leaves only this helper: no answer is sent, and the calling test goes on with its own
    // checks.
    ASSERT_EQ(Sent(), (std::vector<std::string>{"getGameConfigs|Callback_1|{}"}));
    Answer("Callback_1", answer);
    RunFrames(3);  // the answer arrives 1 ms later from the scheduler
  }
  static std::string Lang() { return LocalDB::getString("game_langname"); }
};

TEST_F(StartupTest, TheFirstCommandFillsTheHolderAndAsksTheHostWhoseAnswerIsStored) {
  BuildLaunch();
  RunFrames(1);
  ExpectInOrder({"Launch EnterGame start", "G init"});
  EXPECT_EQ(G::Manager, Manager::current());
  EXPECT_EQ(G::Global, Global::current());
  EXPECT_EQ(G::Player, Player::current());
  EXPECT_EQ(G::AudioMgr, AudioManager::getInstance());
  ASSERT_NE(G::AudioMgr, nullptr);  // the entry scene carries the audio component
  EXPECT_EQ(Sent(), (std::vector<std::string>{"getGameConfigs|Callback_1|{}"}));
  EXPECT_EQ(LocalDB::getString("game_langname"), "");  // start-up waits for the answer

  Answer("Callback_1",
         R"({"openId":"u1","avatar":"a.png","username":"Ann","gameMode":8,"appv":"2.1.0","roomId":"r9",)"
         R"("os":"android","env":2,"bgMusicSwitch":0,"dynamicMusicSwitch":"on","appName":"lumo","extra":[1]})");
  EXPECT_EQ(Player::current()->getTrelkAllInfo().isEmpty(), true);  // not before the scheduler's tick
  RunFrames(3);
  EXPECT_EQ(LocalDB::getString("userOpenid"), "u1");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 8);
  EXPECT_EQ(LocalDB::getString("game_trelk_appver"), "2.1.0");
  EXPECT_EQ(LocalDB::getString("game_trelk_invite_roomid"), "r9");
  EXPECT_EQ(LocalDB::getString("game_trelk_os"), "android");
  EXPECT_EQ(LocalDB::getInt("game_trelk_env"), 2);
  EXPECT_EQ(Player::current()->getTrelkInfoBykey("appName").toText(), "lumo");
  EXPECT_EQ(Player::current()->getTrelkInfoBykey("extra").toJson(), "[1]");
  EXPECT_EQ(Player::current()->getTrelkAppVer(), "2.1.0");
  EXPECT_EQ(LocalDB::getObject("game_trelk_infos").get("username").toText(), "Ann");
  // A switch may come as a number or as text: bgMusicSwitch 0 gives music volume 0, and
  // dynamicMusicSwitch "on" gives sound volume 1.
  EXPECT_EQ(AudioManager::getInstance()->getMusicVolume(), 0);
  EXPECT_EQ(AudioManager::getInstance()->getSoundVolume(), 1);
  // The default of -5 tells a stored 0 from a key that was not written.
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -5), 0);
  EXPECT_EQ(Lang(), "en-US");
  EXPECT_EQ(Lines("Instance loadLocalLang curLangName===").size(), 1u);
  EXPECT_TRUE(Lines("newLangName").empty());  // the host sent no language
  EXPECT_TRUE(Lines("oldTrelkInfos").empty());  // nothing cached before
}

TEST_F(StartupTest, StandAloneTheLanguageIsChosenAtOnceWithoutAHostRequest) {
  // Set before the launch is built, so the first command already sees it. The language is then
  // zh-CN, unlike the en-US after a host answer without a language.
  cfg::isPlatTrelk = false;
  BuildLaunch();
  RunFrames(1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Lang(), "zh-CN");
  EXPECT_EQ(Lines("Instance loadLocalLang curLangName===").size(), 1u);
}

TEST_F(StartupTest, AChangedAvatarAloneDropsTheCachedTokenAndTheSameIdentityKeepsIt) {
  struct Case {
    const char* answer;
    bool removed;
  };
  const Case cases[] = {
      {R"({"openId":"u1","avatar":"b.png","username":"Ann"})", true},
      {R"({"openId":"u1","avatar":"a.png","username":"Ann"})", false},
      {R"({"openId":"u1","username":"Ann"})", true},  // a missing field is none, not equal
      {R"({"openId":"u2","avatar":"a.png","username":"Ann"})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both keys are written again in each round, since configResult stores the new answer over the
    // cached one and may have removed the token in the round before.
    LocalDB::setObject("game_trelk_infos", JsonValue::parse(R"({"openId":"u1","avatar":"a.png","username":"Ann"})"));
    LocalDB::setString("userToken_u1", "t0k3n");
    log.lines.clear();
    auto* instance = Manager::getInstance();
    instance->configResult(JsonValue::parse(c.answer));
    EXPECT_EQ(Lines(R"(Instance oldTrelkInfos ==={"openId":"u1","avatar":"a.png","username":"Ann"})").size(), 1u);
    // "gone" comes back only if the key is absent. In the last case the answer is for u2, yet the
    // token that has to go is that of the old user u1.
    EXPECT_EQ(LocalDB::getString("userToken_u1", "gone"), c.removed ? "gone" : "t0k3n");
    EXPECT_EQ(Lines("Instance remove oldtoken !!!").size(), c.removed ? 1u : 0u);
  }
}

TEST_F(StartupTest, TheLanguageFollowsTheHostAndAStoredChoiceSurvivesWithoutOne) {
  struct Case {
    const char* stored;
    const char* answer;
    const char* lang;
  };
  // A host language wins over a stored one (zh-CN becomes pt-PT), but fr-FR ends as en-US. An
  // answer without a language keeps the stored ar-EG, or gives en-US when no choice was stored.
  const Case cases[] = {
      {"", R"({"language":"fr-FR"})", "en-US"},
      {"", R"({"language":"ar-EG"})", "ar-EG"},
      {"zh-CN", R"({"language":"pt-PT"})", "pt-PT"},
      {"", R"({"gameMode":8})", "en-US"},
      {"ar-EG", R"({"gameMode":8})", "ar-EG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    LocalDB::setString("game_langname", c.stored);
    Manager::getInstance()->configResult(JsonValue::parse(c.answer));
    EXPECT_EQ(Lang(), c.lang);
  }
}

TEST_F(StartupTest, ProtocolTestModeIgnoresTheHostsGameModeAndAnswersWithoutFieldsChangeNothing) {
  cfg::isProtocolTest = true;
  StartWith(R"({"gameMode":8,"openId":"u1"})");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), -1);  // the launch's reset stays
  EXPECT_EQ(LocalDB::getString("userOpenid"), "u1");
  LocalDB::setString("game_trelk_os", "ios");
  // This second answer has only env. The os key keeps the "ios" written just above, so a missing
  // field does not clear its key.
  Manager::current()->configResult(JsonValue::parse(R"({"env":1})"));
  EXPECT_EQ(LocalDB::getString("game_trelk_os"), "ios");
  EXPECT_EQ(LocalDB::getObject("game_trelk_infos").get("openId").toText(), "u1");  // kept: no "openId" now
  // The player takes the new answer even though the copy in LocalDB is still the earlier one, so
  // the two can differ.
  EXPECT_EQ(Player::current()->getTrelkInfoBykey("env").toJson(), "1");
  EXPECT_NO_THROW(Manager::current()->configResult(JsonValue()));
}

TEST_F(StartupTest, FieldsOfTheWrongKindAreSkippedWithALogLineAndTheRestIsStored) {
  // A value from before the launch, which the launch has to delete: the 0 read below is then the
  // default, and neither this 2 nor anything made from the host's object.
  LocalDB::setInt("game_trelk_env", 2);
  StartWith(R"({"gameMode":"eight","env":{"a":1},"os":7,"appv":"3.0","language":"ar-EG"})");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), -1);
  EXPECT_EQ(LocalDB::getInt("game_trelk_env", 0), 0);  // the launch deleted it; the bad value did not land
  EXPECT_EQ(LocalDB::getString("game_trelk_os", "none"), "none");
  EXPECT_EQ(LocalDB::getString("game_trelk_appver"), "3.0");
  EXPECT_EQ(Lang(), "ar-EG");
  EXPECT_EQ(Lines("Instance configResult gameMode skipped").size(), 1u);
  EXPECT_EQ(Lines("Instance configResult env skipped").size(), 1u);
  EXPECT_EQ(Lines("Instance configResult os skipped").size(), 1u);
}

TEST_F(StartupTest, TheReleaseTearsDownInOrderAndANewLaunchBuildsFreshInstances) {
  StartWith(R"({"openId":"u1","bgMusicSwitch":true})");
  Global::getInstance()->setData("login_type", 1);
  User::getInstance()->sid("s1");
  Player::current()->setInfo(JsonValue::parse(R"({"user":{"gold":5}})"));
  Player::current()->setVipRoomGuideOver(true);
  int icons = 0;
  // The release emits this event once itself, so the listener must still be registered at that
  // moment; hasEvent further down shows that it is removed afterwards.
  cc::director::on(GameDef::EVENTS::NOTIFY_CLEAR_ICONSTATE, cc::director::Listener([&](const Boxed&) { ++icons; }));
  int bus = 0;
  EventManager::on("x", [&](const EventArgs&) { ++bus; }, this);
  AudioManager* audio = AudioManager::getInstance();
  audio->musicSource()->Play();
  timer::setTimeout([&](float) { ADD_FAILURE() << "a timer of the released run fired"; }, 10);
  Manager* first = Manager::current();
  UseDialogTemplate();
  auto veil = Dialog::show(Dialog::TYPE_NET_TIMEOUT);
  ASSERT_TRUE(veil->m_isShow);
  // ExpectInOrder searches from the first line, so lines from the start-up could be taken for
  // steps of the teardown.
  log.lines.clear();

  // The fixture cleared the bridge's context, so the teardown runs inside this call and the checks
  // can follow without a frame.
  Norbrix::GameCenterBridge::OnGameRelease();
  ExpectInOrder({"GameCenterWrapper OnGameReleaseEvent", "G uninit start", "GameCenterWrapper UnInit",
                 "AudioManager stopMusic", "G uninit launchNode", "G uninit end"});
  EXPECT_EQ(icons, 1);
  EventManager::emit("x", {});
  EXPECT_EQ(bus, 0);
  // Compared as a whole list, so the names and their order are both fixed. Manager goes after
  // Global and Player, and timer goes last; a further name must be entered at its place.
  EXPECT_EQ(G::forgotten(), (std::vector<std::string>{"SdkManager", "ChargeManager", "AudioManager", "AssetsManager", "BundleManager",
                                                     "NetSocket", "NetHttp", "MySocket", "MsgCache", "User", "Global", "Radio", "Player", "Manager", "LangManager", "BDLangManager",
                                                     "XlsxDataManager", "UIText", "TextFixer", "timer"}));
  // Read through current(), because getInstance() can supply a manager without a launch and would
  // hide a missing teardown.
  EXPECT_EQ(Manager::current(), nullptr);
  EXPECT_EQ(NetSocket::current(), nullptr);
  EXPECT_EQ(MsgCache::current(), nullptr);
  EXPECT_EQ(G::Socket, nullptr);
  EXPECT_EQ(Global::current(), nullptr);
  EXPECT_EQ(User::current(), nullptr);
  EXPECT_EQ(Player::current(), nullptr);
  EXPECT_EQ(BundleManager::current(), nullptr);
  EXPECT_FALSE(cc::director::hasEvent(GameDef::EVENTS::NOTIFY_CLEAR_ICONSTATE));
  EXPECT_FALSE(GameCenterWrapper::isGameRuning);
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_FALSE(TipPop::templateLoaded());  // the next run loads it again
  RunFrames(30);
  EXPECT_FALSE(veil->mInstance);
  EXPECT_EQ(Lines("Launch OnDestroy").size(), 1u);  // the launch object ends with the frame
  EXPECT_EQ(AudioManager::getInstance(), nullptr);

  GameCenterWrapper::isGameRuning = true;
  // Empties the list of host calls but leaves nCallbackID alone, which is why the second launch
  // asks under Callback_3 and not Callback_1.
  FakeHost_Reset();
  BuildLaunch();
  RunFrames(1);
  EXPECT_NE(Manager::current(), nullptr);
  EXPECT_EQ(G::Manager, Manager::current());
  EXPECT_EQ(Global::current()->getData("login_type").isEmpty(), true);
  EXPECT_TRUE(User::getInstance()->sid().isEmpty());
  EXPECT_TRUE(Player::current()->getTrelkAllInfo().isEmpty());
  EXPECT_TRUE(Player::current()->getVipRoomGuide());  // a fresh player
  // (number 2 went with the pop-up's dismiss-loading call)
  EXPECT_EQ(Sent(), (std::vector<std::string>{"getGameConfigs|Callback_3|{}"}));
  (void)first;
}

TEST_F(StartupTest, TheFirstSceneIsChosenOnlyWhenTheLanguageLoadSucceeded) {
  BuildLaunch();
  RunFrames(1);
  Manager* manager = Manager::current();
  ASSERT_NE(manager, nullptr);
  // Collects the scene names of the manager's replace commands. A command holds its number first
  // and the scene second, so the length and the kind of the first value are checked before either
  // is used.
  auto replaceScenes = [&] {
    std::vector<std::string> scenes;
    for (const auto& c : manager->commands()) {
      if (c.size() > 1 && c[0].getIf<std::int32_t>() && *c[0].getIf<std::int32_t>() == Manager::CMD_REPLACE_SCENE) {
        scenes.push_back(c[1].toText());
      }
    }
    return scenes;
  };
  Instance::startFirstScene(LangDef::LANG_ENCODE_LOAD_FAIL);
  EXPECT_TRUE(replaceScenes().empty());
  EXPECT_TRUE(Lines("Instance startscene1").empty());

  // With the host, a scene of no app and no running game: straight to it.
  AssetsManager::getInstance()->GameConfig.set("scene", "MainUI");
  // Written after the launch's first frame, because the launch resets the mode to -1 and an
  // earlier 0 would be lost.
  LocalDB::setInt("game_trelk_mode", 0);
  Instance::startFirstScene(LangDef::LANG_LOAD_OK);
  EXPECT_EQ(replaceScenes(), std::vector<std::string>{"MainUI"});
  EXPECT_EQ(Lines("Instance startscene1=======MainUI,gameMode=======0,cfg.isProtocolTest====False").size(), 1u);
  EXPECT_EQ(Lines("Instance startscene2=======MainUI").size(), 1u);
}

TEST_F(StartupTest, TheManagerReachesTheGlobalLayerOfTheEntryScene) {
  BuildLaunch();
  RunFrames(1);
  Manager* manager = Manager::current();
  ASSERT_NE(manager, nullptr);
  // Showing one panel switches on both the layer and the panel's own object, layer_set. Hiding
  // that panel switches the layer off too, which is checked after a few frames.
  manager->showGlobalUI(GlobalUI::TYPE_CREATE_SET, {});
  engine::GameObject* layer = manager->getLaunchNode()->FindInChildren("GlobalUI");
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->activeSelf());
  EXPECT_TRUE(layer->FindInChildren("layer_set")->activeSelf());
  EXPECT_EQ(manager->getGlobalUI(GlobalUI::TYPE_CREATE_SET), nullptr);  // the sample panel has no script
  manager->hideGlobalUI(GlobalUI::TYPE_CREATE_SET, {});
  RunFrames(5);
  EXPECT_FALSE(layer->activeSelf());
}

TEST_F(StartupTest, PopUpsSitUnderTheRootNodeAndCloseBeforeASceneSwitch) {
  BuildLaunch();
  RunFrames(1);
  UseDialogTemplate();
  // A close caused by the scene switch is not a choice by the player, so this callback must not
  // run.
  auto question = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"), [](std::int32_t) { ADD_FAILURE() << "called back"; });
  auto veil = Dialog::show(Dialog::TYPE_NET_TIMEOUT);
  ASSERT_TRUE(question->m_isShow);
  EXPECT_EQ(question->mInstance->transform().parent()->gameObject(), Manager::current()->getRootNode());
  // Takes both pop-ups off the list; their objects are checked one frame later, when they must be
  // gone too.
  G::preChangeUI();
  RunFrames(1);
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_FALSE(question->mInstance);
  EXPECT_FALSE(veil->mInstance);
  TipPop::forgetTemplate();
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
