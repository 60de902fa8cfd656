// Scene switches through the manager: one switch per request in a frame, direct reloads,
// auto-release of the app left, unregistered bundles, failed loads, the loading view's
// progress, the scene script's creation, messages, errors and focus, and the wait view.

#include <stdexcept>

#include "engine/anim/ClipPlayer.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/PlayerLoop.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// Scene scripts, named like their scenes.
class SceneScript : public engine::Component {
 public:
  // Writes to the shared Calls() list, which the tests compare whole, so both the order and the
  // number of calls count. The object's name comes first: on a scene's "Canvas" with no data this
  // records "Canvas onCreate {}".
  void onCreate(JsonValue data) { Calls().push_back(objectName() + " onCreate " + data.toJson()); }
  void onMessage(std::string event, JsonValue args, std::int32_t id) {
    Calls().push_back("onMessage " + event + " " + args.toJson() + " " + std::to_string(id));
  }
  // Returns true to say the error was taken. Manager::onError still gives its own caller false,
  // which the messages test checks.
  bool onError(std::int32_t code, std::string event, std::string message) {
    Calls().push_back("onError " + std::to_string(code) + " " + event + " " + message);
    return true;
  }
  void showNotify() { Calls().push_back("showNotify"); }
  void hideNotify() { Calls().push_back("hideNotify"); }
};
// These subclasses add nothing but a distinct type, so each scene can be served with a script of
// its own class and the component can be looked up by that class.
class TestUI : public SceneScript {};
class AudioMainUI : public SceneScript {};
class LudoAudioGameUI : public SceneScript {};
// A script with no methods at all, for the paths where the manager looks a method up by name and
// finds none.
class NoCreateUI : public engine::Component {};
class ThrowUI : public engine::Component {
 public:
  void onCreate(JsonValue) { throw std::runtime_error("the board is missing"); }
};
// The lambda runs while the program's statics are initialised, so the method tables are filled
// before a test starts. The scripts are called by name through these tables: base<SceneScript>()
// lets a subclass answer with the inherited methods, and declare() enters NoCreateUI with none.
[[maybe_unused]] const bool kScripts = [] {
  cc::Methods<SceneScript>::add("onCreate", &SceneScript::onCreate);
  cc::Methods<SceneScript>::add("onMessage", &SceneScript::onMessage);
  cc::Methods<SceneScript>::add("onError", &SceneScript::onError);
  cc::Methods<SceneScript>::add("showNotify", &SceneScript::showNotify);
  cc::Methods<SceneScript>::add("hideNotify", &SceneScript::hideNotify);
  cc::Methods<TestUI>::base<SceneScript>();
  cc::Methods<AudioMainUI>::base<SceneScript>();
  cc::Methods<LudoAudioGameUI>::base<SceneScript>();
  cc::Methods<NoCreateUI>::declare();
  cc::Methods<ThrowUI>::add("onCreate", &ThrowUI::onCreate);
  return true;
}();

// The lobby app: its single instance, forgotten by clearData.
class LobbyApp : public IApp {
 public:
  // The only owner of the app. The pointers handed out by getInstance() are borrowed and dangle
  // once this is reset.
  static inline std::unique_ptr<LobbyApp> instance;
  // Counts initialisations over the whole run and is not reset between tests, so a test must
  // compare it with a value read earlier, not with a fixed number.
  static inline int made = 0;
  // Makes and initialises the app on the first call after a reset; later calls return the same
  // object and leave `made` alone.
  static IApp* getInstance() {
    if (!instance) {
      instance = std::make_unique<LobbyApp>();
      instance->initGame({});
    }
    return instance.get();
  }
  void clearData() override {
    // The name is read before the reset because the reset destroys the object this method is
    // running on. No member may be used after it.
    Calls().push_back("clearData " + getBundleName());
    instance.reset();  // the app forgets its single instance (and so itself)
  }
  void initGame(const Hashtable&) override { ++made; }
  Boxed getMsgType(const std::string&) override { return ""; }
  std::vector<std::string> getCacheEvents() override { return {}; }
  std::string getBundleName() override { return "LuAudioMain"; }
};
[[maybe_unused]] const bool kApps = [] {
  cc::Methods<LobbyApp>::base<IApp>();
  return true;
}();

class ManagerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Each pair is a scene and the script class it is served with; an empty second name stands for
    // a scene without a script. "MissingUI" is left out on purpose, as the failed-load test needs
    // a scene that is not served.
    ServeScenes({{"TestUI", "TestUI"},
                 {"AudioMainUI", "AudioMainUI"},
                 {"LudoAudioGameUI", "LudoAudioGameUI"},
                 {"ShopUI", ""},
                 {"NoScriptUI", ""},
                 {"NoCreateUI", "NoCreateUI"},
                 {"ThrowUI", "ThrowUI"},
                 {"NoCanvasUI", ""}});
    // Set before the launch is built, so that the maker is in place whenever a test registers the
    // bundle.
    AppFactory::setMaker("LuAudioMain", &LobbyApp::getInstance);
    launch = BuildLaunch();
    m = launch->manager();
    RunFrames(3);  // init, create, noop
  }
  void TearDown() override {
    AppFactory::setMaker("LuAudioMain", nullptr);
    Launch::Release();  // the release reaches the registered apps before they go
    // The instance is static and would outlive the fixture; without this the next test would be
    // given the app of this one.
    LobbyApp::instance.reset();
    ShellFixture::TearDown();
  }

  // Requests the switch and runs until it is over (the manager no longer switching).
  bool SwitchTo(const std::string& name, const JsonValue& data = {}) {
    // changeUI only queues the request. The single frame lets the manager take it first; otherwise
    // the condition below could already hold before the switch began. True means that the switch
    // is over, not that the scene came up well: it is also returned for ThrowUI, whose onCreate
    // throws.
    m->changeUI(name, data);
    RunFrames(1);
    return RunUntil([&] { return !m->paused() && m->count() == 0; });
  }
  // Looked up by name on each call. The node is found while inactive too, which the tests need,
  // since they mostly ask whether it is hidden.
  engine::GameObject* Loading() const { return m->getRootNode()->transform().Find("loadingHalf")->gameObject(); }
  engine::CanvasSlider* Slider() const {
    return Loading()->transform().Find("progressBar")->gameObject()->GetComponent<engine::CanvasSlider>();
  }
  engine::CanvasText* Text() const { return Loading()->transform().Find("txt")->gameObject()->GetComponent<engine::CanvasText>(); }

  // Both pointers are borrowed: SetUp fills them and Launch::Release() in TearDown ends their use.
  Launch* launch = nullptr;
  Manager* m = nullptr;
};

TEST_F(ManagerTest, ASwitchLoadsTheSceneShowsItsProgressAndCreatesItsScript) {
  JsonValue data = JsonValue::parse(R"({"seat":2})");
  ASSERT_TRUE(SwitchTo("TestUI", data));
  EXPECT_EQ(Calls(), std::vector<std::string>{R"(Canvas onCreate {"seat":2})"});
  EXPECT_EQ(m->getSceneName(), "TestUI");
  EXPECT_EQ(m->getSceneScript()->gameObject()->name(), "Canvas");
  EXPECT_FALSE(m->getLoadingScene().has_value());
  EXPECT_FALSE(Loading()->activeSelf());
  EXPECT_FALSE(m->waitShown());
  EXPECT_GT(Slider()->value(), 0.0f);  // the preload's reports
  EXPECT_NE(Text()->text, "0%");
  // The first switch has no scene before it, hence the empty name after "lastSceneName:". The
  // empty name differs from "TestUI", so the switch takes the path with the preload.
  ExpectInOrder({"切换场景:TestUI", "lastSceneName:,curSceneName:TestUI", "sceneName != lastSceneName",
                 "onScenePreloadOver", "EVENT_AFTER_SCENE_LAUNCH over", "onSceneLoadOver start", "场景加载TestUI: ",
                 "onSceneLoadOver end"});
  EXPECT_NE(launch->gameObject(), nullptr);  // the launch object survived the scene load
  EXPECT_FALSE(log.Contains("onSceneLoadOver GameCenterWrapper.isGameRuning == false"));
}

TEST_F(ManagerTest, TwoRequestsInOneFrameSwitchOnceAndTheSceneShownReloadsDirectly) {
  m->changeUI("TestUI");
  m->changeUI("AudioMainUI");  // dropped: a switch is already waiting
  m->changeUI("");             // no name: nothing
  // Three requests leave one command, the first one: a later request does not replace the one
  // waiting.
  EXPECT_EQ(m->commands().size(), 1u);
  RunFrames(1);
  ASSERT_TRUE(RunUntil([&] { return !m->paused() && m->count() == 0; }));
  // Extra frames, so that a second switch wrongly kept for later would have time to show up in the
  // log.
  RunFrames(3);
  EXPECT_EQ(Lines("切换场景:").size(), 1u);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Canvas onCreate {}"});  // no data: an empty value

  // The scene shown again: loaded directly, without the loading view or a preload.
  log.lines.clear();
  // Cleared together with the log, so that the checks for absent lines below speak of the reload
  // alone and not of the first switch.
  Calls().clear();
  m->changeUI("TestUI", JsonValue::parse("[1]"));
  RunFrames(1);
  EXPECT_FALSE(Loading()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !m->paused() && m->count() == 0; }));
  // The reload creates the script again with the new data, though the scene's name has not
  // changed.
  EXPECT_EQ(Calls(), std::vector<std::string>{"Canvas onCreate [1]"});
  EXPECT_FALSE(log.Contains("sceneName != lastSceneName"));
  EXPECT_FALSE(log.Contains("onScenePreloadOver"));
  EXPECT_FALSE(log.Contains("releaseBundle"));
}

TEST_F(ManagerTest, LeavingAnAutoReleaseAppsSceneReleasesItsBundleAndTheAppForgetsItself) {
  BundleManager* bundles = BundleManager::getInstance();
  bundles->loadBundle("LuAudioMain", nullptr);
  // Borrowed from LobbyApp::instance and good only until the switch to TestUI, where clearData
  // destroys the app. It is tested for null here and not touched afterwards.
  IApp* first = bundles->getAppByBundleName("LuAudioMain");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(SwitchTo("AudioMainUI"));
  EXPECT_EQ(m->curBundleName(), "LuAudioMain");
  EXPECT_EQ(m->getSceneName(), "AudioMainUI");
  // Again to the scene shown: no release.
  ASSERT_TRUE(SwitchTo("AudioMainUI"));
  EXPECT_NE(bundles->getBundle("LuAudioMain"), nullptr);

  Calls().clear();
  ASSERT_TRUE(SwitchTo("TestUI"));
  // The order matters: the app left is cleared before the new scene's script is created.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"clearData LuAudioMain", "Canvas onCreate {}"}));
  EXPECT_TRUE(log.Contains("BundleManager releaseBundle name:LuAudioMain"));
  EXPECT_EQ(bundles->getBundle("LuAudioMain"), nullptr);
  EXPECT_EQ(bundles->getAppByBundleName("LuAudioMain"), nullptr);
  // The next registration makes and initialises a new app.
  int made = LobbyApp::made;
  bundles->loadBundle("LuAudioMain", nullptr);
  // clearData emptied the instance, so getInstance() had to build another app. Had the old one
  // been kept, it would have been returned and the count would not have moved.
  EXPECT_EQ(LobbyApp::made, made + 1);
}

TEST_F(ManagerTest, ASwitchToAnAppWhoseBundleIsNotRegisteredIsGivenUpAndTheSceneShownStays) {
  ASSERT_TRUE(SwitchTo("TestUI"));
  Calls().clear();
  // The scene is served and its script registered, so the unregistered bundle is what stops this
  // switch. SwitchTo is not used because the state is to be seen after exactly one frame.
  m->changeUI("LudoAudioGameUI");
  RunFrames(1);
  EXPECT_FALSE(m->paused());
  EXPECT_EQ(m->count(), 0);
  EXPECT_FALSE(m->getLoadingScene().has_value());
  EXPECT_FALSE(Loading()->activeSelf());
  EXPECT_TRUE(log.Contains("LudoAudioGameUI"));
  // Time for a load that had been started after all to finish and replace the scene.
  RunFrames(30);
  EXPECT_EQ(m->getSceneName(), "TestUI");
  EXPECT_EQ(cc::director::getScene().name(), "TestUI");
  EXPECT_TRUE(Calls().empty());
  // The manager goes on: the next switch happens.
  BundleManager::getInstance()->loadBundle("LuAudioMain", nullptr);
  ASSERT_TRUE(SwitchTo("AudioMainUI"));
  EXPECT_EQ(m->getSceneName(), "AudioMainUI");
  // One line for TestUI and one for AudioMainUI; the switch given up between them added none.
  EXPECT_EQ(Lines("EVENT_AFTER_SCENE_LAUNCH over").size(), 2u);
}

TEST_F(ManagerTest, ASceneTheDirectorCannotLoadIsGivenUpAndTheSceneShownComesBack) {
  ASSERT_TRUE(SwitchTo("TestUI"));
  // Held across the failed switch so that the very same object can be checked afterwards: active
  // again and still carrying the manager's script.
  engine::Ref<engine::GameObject> canvas(SceneNodeExtension::getChildByName(cc::director::getScene(), "Canvas"));
  ASSERT_TRUE(canvas);
  LocalDB::setInt(GameDef::LOCAL_TRELK_GAMEMODE, 8);  // the voice room: a switch hides the scene shown
  Calls().clear();
  m->changeUI("MissingUI");
  RunFrames(1);
  ASSERT_TRUE(RunUntil([&] { return !m->paused(); }));
  EXPECT_EQ(m->count(), 0);
  EXPECT_FALSE(m->getLoadingScene().has_value());
  EXPECT_FALSE(Loading()->activeSelf());
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_EQ(m->getSceneName(), "TestUI");
  // The same script instance is live again. With Calls() empty as well, this shows that the scene
  // was brought back rather than loaded and created anew.
  EXPECT_EQ(m->getSceneScript(), canvas->GetComponent<TestUI>());
  EXPECT_EQ(Lines("replaceScene failed to load, scene:MissingUI, staying on:TestUI").size(), 1u);
  EXPECT_TRUE(Calls().empty());
  // The manager goes on: commands are taken and the next switch happens.
  ASSERT_TRUE(SwitchTo("NoScriptUI"));
  EXPECT_EQ(m->getSceneName(), "NoScriptUI");
}

// The events app's bundle has nothing in this content's catalog: its load fails with its
// scene, and the switch gives up as for any scene that fails to load.
TEST_F(ManagerTest, AnAppSwitchToABundleMissingFromTheCatalogIsGivenUpAsAFailedScene) {
  ASSERT_TRUE(SwitchTo("TestUI"));
  Calls().clear();
  GameUtil::swithUI("events", {}, true, false);
  RunFrames(1);
  // The command queue must be empty too, or a request still waiting there could pass for a
  // finished switch.
  ASSERT_TRUE(RunUntil([&] { return !m->paused() && m->count() == 0 && m->commands().empty(); }));
  EXPECT_EQ(Lines("replaceScene failed to load, scene:ActivityUI, staying on:TestUI").size(), 1u);
  EXPECT_EQ(m->getSceneName(), "TestUI");
  EXPECT_FALSE(Loading()->activeSelf());
  EXPECT_TRUE(Calls().empty());
  ASSERT_TRUE(SwitchTo("NoScriptUI"));
  EXPECT_EQ(m->getSceneName(), "NoScriptUI");
}

TEST_F(ManagerTest, ProgressReportsMoveTheSliderAndTheTextUnlessTheTotalIsBelowTwo) {
  // The handler is called directly, without a switch: 37 of 100 gives 0.37 on the slider and "37%"
  // in the text.
  m->onPreloadProcess(37, 100, {});
  EXPECT_FLOAT_EQ(Slider()->value(), 0.37f);
  EXPECT_EQ(Text()->text, "37%");
  // 1 of 1 would read as 100%, but a total below two is ignored and both widgets keep their
  // values.
  m->onPreloadProcess(1, 1, {});
  EXPECT_FLOAT_EQ(Slider()->value(), 0.37f);
  EXPECT_EQ(Text()->text, "37%");
  m->onPreloadProcess(2, 3, {});
  // 2/3 is 66.67%, so the text is rounded, not cut to 66.
  EXPECT_EQ(Text()->text, "67%");
}

TEST_F(ManagerTest, SceneLoadOverFindsTheScriptOrSaysWhyNot) {
  ASSERT_TRUE(SwitchTo("NoScriptUI"));
  EXPECT_TRUE(log.Contains("onSceneLoadOver s == null"));
  EXPECT_EQ(m->getSceneScript(), nullptr);
  EXPECT_EQ(m->getSceneName(), "NoScriptUI");

  ASSERT_TRUE(SwitchTo("NoCreateUI"));
  EXPECT_TRUE(log.Contains("未找到UI脚本[Canvas]"));
  // A script without onCreate is logged, yet it still becomes the scene's script.
  EXPECT_NE(m->getSceneScript(), nullptr);

  ASSERT_TRUE(SwitchTo("ThrowUI"));
  EXPECT_TRUE(log.Contains("the board is missing"));
  // The exception from onCreate ends up in the log and does not stop the manager: the end line is
  // still written and the scene is named.
  EXPECT_GE(log.Count(engine::LogType::Exception), 1u);
  // One each for NoScriptUI, NoCreateUI and ThrowUI. The log is not cleared in this test, so the
  // count adds up over the switches.
  EXPECT_EQ(Lines("onSceneLoadOver end").size(), 3u);
  EXPECT_EQ(m->getSceneName(), "ThrowUI");

  // Without "Canvas" no scene is named and no script is live.
  ASSERT_TRUE(SwitchTo("NoCanvasUI"));
  EXPECT_EQ(m->getSceneName(), "");
  EXPECT_EQ(m->getSceneScript(), nullptr);
  // Still three: without "Canvas" the end line is not reached, although the switch itself
  // finishes.
  EXPECT_EQ(Lines("onSceneLoadOver end").size(), 3u);
  ASSERT_TRUE(SwitchTo("TestUI"));  // and the manager goes on
  EXPECT_EQ(m->getSceneName(), "TestUI");
}

TEST_F(ManagerTest, MessagesErrorsAndFocusReachTheScriptByName) {
  EXPECT_FALSE(m->onError(5, "x", "y"));  // no script yet: nothing, and false
  // Nothing is checked after this call; it only has to return with no script there.
  m->onMessage("x", {}, 1);
  ASSERT_TRUE(SwitchTo("TestUI"));
  Calls().clear();
  m->onMessage("match.move", JsonValue::parse(R"({"grid":7})"), 12);
  EXPECT_FALSE(m->onError(-101, "lobby.signin", "time-out"));  // the script took it; false all the same
  // Pausing the player loop stands for losing focus and resuming for regaining it, so hideNotify
  // comes before showNotify.
  engine::PlayerLoop::SetPaused(true);
  engine::PlayerLoop::SetPaused(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{R"(onMessage match.move {"grid":7} 12)", "onError -101 lobby.signin time-out",
                                               "hideNotify", "showNotify"}));
  ExpectInOrder({"AppNotifyManager OnApplicationFocus:False", "AppNotifyManager hideNotify",
                 "AppNotifyManager OnApplicationFocus:True", "AppNotifyManager showNotify"});
  // A script without those methods is skipped silently.
  ASSERT_TRUE(SwitchTo("NoCreateUI"));
  // Drops what TestUI may have recorded, so that an empty list at the end speaks for NoCreateUI
  // alone.
  Calls().clear();
  m->onMessage("x", {}, 1);
  engine::PlayerLoop::SetPaused(true);
  engine::PlayerLoop::SetPaused(false);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ManagerTest, TheWaitViewShowsOnceWithItsAnimationAndHides) {
  engine::GameObject* wait = m->getRootNode()->transform().Find("Jvhua")->gameObject();
  auto* clip = wait->GetComponent<engine::ClipPlayer>();
  // With these arguments "img_icon" stays off, unlike the default call at the end of the test.
  m->showWaitAni(false, false, true);
  EXPECT_TRUE(wait->activeSelf());
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_FALSE(wait->transform().Find("img_icon")->gameObject()->activeSelf());
  m->showWaitAni();  // already shown: nothing
  EXPECT_FALSE(wait->transform().Find("wait")->gameObject()->activeSelf());
  m->hideWaitAni();
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_FALSE(clip->isPlaying());
  // The view is hidden now, so the default arguments take effect: the icon left off by the first
  // showing comes on.
  m->showWaitAni();
  EXPECT_TRUE(wait->transform().Find("img_icon")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

// Placed outside the namespaces, hence the full type names. SceneScript is not registered, as it
// serves only as a base and no scene names it.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::TestUI, "Tessaro.TrevikGame.TestUI");
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::AudioMainUI, "Tessaro.TrevikGame.AudioMainUI");
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::LudoAudioGameUI, "Tessaro.TrevikGame.LudoAudioGameUI");
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::NoCreateUI, "Tessaro.TrevikGame.NoCreateUI");
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::ThrowUI, "Tessaro.TrevikGame.ThrowUI");
