// The entry component's start-up, release and relogin, against the scripted host, the
// loopback game server and a content source with the game's assets.
#include <atomic>

#include "betting_a/common/AudioModel.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/TrevikGLoader.h"
#include "betting_a/common/UiManager.h"
#include "betting_a/common/tests/DialogPackage.h"
#include "betting_a/common/tests/FakeContent.h"
#include "betting_a/common/tests/ServerFixture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using fa::Json;

// AddComponent takes no constructor arguments here, so the component finds its game through a
// static pointer. SetUp sets it before StartGame adds the component.
class StartupMain : public fa::Main {
 public:
  static inline fa::Game* current = nullptr;
  fa::Game& game() override { return *current; }
};
// The paths must match the objects that StartGame creates: "Entry/home" is the child "home" of
// "Entry", and so on for the other three.
class StartupAudio : public fa::GameAudioModel {
 public:
  StartupAudio() {
    homePath = "Entry/home";
    betPath = "Entry/bet";
    winPath = "Entry/win";
    ownPath = "Entry/own";
  }
  fa::Game& game() override { return *StartupMain::current; }
};

// Prepares a start in which everything succeeds: all assets present, a host that answers each call
// and a server that accepts the login. A test then changes the one thing it is about, before or
// after it calls StartGame. The derived fixtures run the same set-up for the other games.
class StartupTest : public ServerTest {
 protected:
  explicit StartupTest(fa::GameKind kind = fa::GameKind::TeenPatti) : ServerTest(kind) {}
  void SetUp() override {
    ServerTest::SetUp();
    StartupMain::current = game.get();
    auto c = std::make_unique<FakeContent>();
    content = c.get();
    game->SetContentSource(std::move(c));
    const auto& p = game->profile();
    content->AddText(p.name, Description(p.name));
    // assetName puts the game's name in front for dice and roulette, as in "dice_version", and
    // leaves teen patti's names bare. The description above is stored under the plain profile
    // name.
    content->AddText(p.assetName("version"), "1.0.7");
    content->AddText(p.assetName("translate.en"), R"({"ok":"OK"})");
    content->AddText(p.assetName("translate.ar"), R"({"ok":"حسنا"})");
    for (const char* clip : {"drop_card", "score2"}) content->AddClip(p.assetName(clip));
    content->AddClip(p.assetName(p.ownEffectClip));
    content->AddClip(p.assetName(p.musicClip));
    // The preload looks up this label, so a test can stall the whole preload by holding it.
    content->labels[p.preloadLabel()] = {{p.name, fa::AssetKind::Text}, {p.assetName("drop_card"), fa::AssetKind::Other}};
    AnswerEverything();
    // Runs on the server's thread, so the switches it reads are atomic.
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("hang") != std::string::npos) {
        reply.hang = true;
      } else if (r.target.find("user/login") != std::string::npos && holdLogin.exchange(false)) {  // the next login only
        reply.held = true;
        reply.status = 500;
      } else if (r.target.find("user/login") != std::string::npos) {
        // The refusal is an ordinary reply whose envelope carries the code 10 and no data, unlike
        // the held login, which fails with HTTP status 500.
        reply.body = loginRefused ? Envelope("null", 10)
                                  : Envelope(R"({"token":"tok","userInfo":{"uid":"u1","silverCoin":20},"betPrices":[10]})",
                                             0, 1700000000000);
      }
      return reply;
    });
  }
  void TearDown() override {
    // The components reach the game through StartupMain::current, so they go before the base
    // fixture is taken down. A test that never called StartGame has no entry to destroy.
    if (entry) engine::World::DestroyImmediate(entry);
    ServerTest::TearDown();
  }
  static std::string Description(const std::string& name) {
    // A package with just what the start-up needs: the 800 x 750 main view, the dialog with its
    // text box and buttons, and the floating tip. The name is spliced into both the id and the
    // name, so each game gets a package of its own.
    return R"({"id":"tst)" + name + R"(","name":")" + name + R"(","items":[
      {"id":"qmml0","name":"Main","kind":"component","width":800,"height":750},
      {"id":"dlg","name":"通用提示","kind":"component","width":500,"height":400,
       "controllers":[{"name":"c1","pages":["one","two"]}],
       "children":[{"kind":"text","name":"n7"},{"kind":"component","name":"n22","url":"box"},
                   {"kind":"button","name":"n20","url":"btn"},{"kind":"button","name":"n21","url":"btn"}]},
      {"id":"box","name":"Component7_1","kind":"component","width":400,"height":150,
       "children":[{"kind":"text","name":"n10","width":400,"autoSize":"height"}]},
      {"id":"btn","name":"Button18","kind":"button","width":140,"height":60},
      {"id":"tip","name":"飘字","kind":"component","width":400,"height":80,"children":[{"kind":"text","name":"n49"}]}]})";
  }
  // Each answer notes the call with the number of server requests made before it.
  void AnswerEverything() {
    // A test can register a method again to replace its answer, as the Arabic test does for
    // "getGameConfigs". The replacement no longer writes to the timeline.
    for (auto [method, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"getCode", R"({"code":"C","openId":"o1"})"},
             {"getGameConfigs", R"({"env":"2","language":"en-US"})"},
             {"getGameAudioRoomInfo", R"({"roomId":"room-1","LiveModelType":"0"})"},
             {"myGameRoomState", "{}"},
             {"gameRoomState", "{}"},
             {"clearScreen", "{}"},
             {"dismissLoading", R"({"result":true})"},
             {"openWallet", R"({"result":true,"silver":500})"}}) {
      host.On(method, [this, answer = std::string(text)](int, const HostCall& c) {
        // "clearScreen@1" means that one server request had arrived before the host was asked to
        // clear the screen.
        timeline.push_back(c.method + "@" + std::to_string(server.RequestCount()));
        return std::optional<std::string>(answer);
      });
    }
  }
  // The entry object of the scene: the entry component, the sound component and its sources.
  void StartGame() {
    // The sources are created before the sound component, whose paths name them, and the entry
    // component comes last, when all it works with is in place.
    entry = engine::GameObject::Create("Entry");
    for (const char* name : {"home", "bet", "win", "own"}) {
      sources[name] = engine::GameObject::Create(name, entry)->AddComponent<engine::AudioSource>();
    }
    entry->AddComponent<StartupAudio>();
    entry->AddComponent<StartupMain>();
  }
  // The host's calls and the server's requests, in one order: methods and endpoint paths.
  std::vector<std::string> Seen() {
    // Holds the host calls alone. "openWallet" also shows its parameters, because their type tells
    // one use of the wallet from another. The order relative to server requests is kept in
    // timeline.
    std::vector<std::string> out;
    for (auto& c : HostCalls()) out.push_back(c.method + (c.method == "openWallet" ? " " + c.params : ""));
    return out;
  }
  bool MainViewShown() {
    // CurrentView is null before the main view is made and after a release. A view that exists but
    // is not on the stage does not count as shown.
    auto view = game->Instance<fa::UiManager>().CurrentView();
    return view && view->onStage();
  }
  int Count(const std::string& method) {
    int n = 0;
    for (auto& c : HostCalls()) n += c.method == method ? 1 : 0;
    return n;
  }

  // Owned by the game since SetUp; this pointer only lets the tests script it.
  FakeContent* content = nullptr;
  engine::GameObject* entry = nullptr;
  // Keyed by the child's name. The sources belong to the entry object and are gone once TearDown
  // destroys it.
  std::map<std::string, engine::AudioSource*> sources;
  // The next login is held, then fails (status 500) once the server is told to release it; read
  // and cleared by the server's thread.
  std::atomic<bool> holdLogin = false;
  // While true, each login that is not held is refused, the retry included.
  std::atomic<bool> loginRefused = false;
  // Written only by the answers that AnswerEverything registers.
  std::vector<std::string> timeline;
};

TEST_F(StartupTest, AHostThatAnswersEverythingReachesTheMainViewInOnePass) {
  StartGame();
  // completedRuns counts the runs that got to their end. A run cut short by a release or a relogin
  // is not counted.
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_TRUE(MainViewShown());
  EXPECT_EQ(Seen(), (std::vector<std::string>{"getCode", "getGameConfigs", "getGameAudioRoomInfo", "myGameRoomState",
                                              "gameRoomState", "clearScreen", R"(openWallet {"type":10})",
                                              "dismissLoading"}));
  EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/teenpatti_api/user/login"}));
  // The login comes between the host information and "clearScreen".
  EXPECT_EQ(timeline, (std::vector<std::string>{"getCode@0", "getGameConfigs@0", "getGameAudioRoomInfo@0",
                                                "myGameRoomState@0", "gameRoomState@0", "clearScreen@1",
                                                "openWallet@1", "dismissLoading@1"}));
  EXPECT_EQ(Count("dismissLoading"), 1);
  EXPECT_EQ(game->frame().resVersion, "1.0.7");
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 0.6f);
  EXPECT_EQ(engine::Settings::application().targetFrameRate, 30);
  // The smaller ratio wins: 1080 / 800 = 1.35 against 1920 / 750 = 2.56, so the width decides.
  EXPECT_FLOAT_EQ(ui::Root::contentScaleFactor(), 1.35f);  // 1080 x 1920 pixels for 800 x 750
  EXPECT_FALSE(ui::Toolkit::config().rightToLeftText);
  EXPECT_EQ(game->locale().locale, "en");
  EXPECT_EQ(game->global().env.serviceURL, server.Url("/teenpatti_api/"));
  EXPECT_EQ(game->global().universalUserId(), "o1");
  EXPECT_NE(std::dynamic_pointer_cast<fa::TrevikGLoader>(ui::ObjectFactory::NewLoader()), nullptr);
  // The wallet's answer set the balance; the music plays.
  Settle();
  // The login set 20, and the later "openWallet" answer replaced it with 500.
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 500);
  EXPECT_TRUE(sources["home"]->isPlaying());
  EXPECT_NE(sources["bet"]->clip, nullptr);
  // A resized stage resizes the view.
  ui::Stage::Instance().SetSize(1080, 2400);
  // The width still decides the scale, 1.35, so the height becomes 2400 / 1.35 = 1777.8, rounded
  // to 1778.
  EXPECT_EQ(game->Instance<fa::UiManager>().CurrentView()->size(), glm::vec2(800, 1778));
}

// A refused login does not stall the run: it still completes and takes the loading screen away
// once. The retry fetches a fresh code and logs in a second time, which makes two requests in all.
TEST_F(StartupTest, AFailedLoginShowsNoMainViewButDismissesTheLoadingScreen) {
  loginRefused = true;
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_FALSE(MainViewShown());
  EXPECT_EQ(Count("openWallet"), 0);
  EXPECT_EQ(Count("dismissLoading"), 1);
  EXPECT_EQ(Count("getCode"), 2);  // its own series, then the retry's
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_TRUE(log.Contains("logindata   null"));
}

// The release falls while the preload is pending. Finish then lets the preload complete, and the
// run has to notice on waking that it is over.
TEST_F(StartupTest, AReleaseDuringThePreloadEndsTheRunAfterIt) {
  content->holdLabels.insert(game->profile().preloadLabel());
  StartGame();
  Settle();
  // Shows that the run is still inside the preload; otherwise the release would test a later
  // stage.
  ASSERT_EQ(Count("getCode"), 0);
  Norbrix::GameCenterBridge::OnGameRelease();
  content->Finish();
  Settle(10);
  EXPECT_TRUE(HostCalls().empty());  // no Init
  EXPECT_EQ(ui::Package::GetByName(game->profile().name), nullptr);  // no package
  EXPECT_EQ(game->frame().completedRuns(), 0);
}

// "clearScreen" is the last host call before "openWallet", so waiting for it and for one held key
// places the release exactly between Init and the main view.
TEST_F(StartupTest, AReleaseWhileTheVersionIsReadEndsTheRunBeforeTheMainView) {
  content->holdKeys.insert("version");
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return Count("clearScreen") == 1; }));
  Settle();
  ASSERT_EQ(content->heldCount(), 1u);  // Init is done, the version not yet
  Norbrix::GameCenterBridge::OnGameRelease();
  content->Finish();
  Settle(10);
  EXPECT_EQ(Count("openWallet"), 0);
  EXPECT_EQ(Count("dismissLoading"), 0);
  EXPECT_EQ(game->Instance<fa::UiManager>().CurrentView(), nullptr);
  // The sound handlers are not bound either, so a late event finds no listener.
  EXPECT_FALSE(game->events().has(fa::GameEvent::PLAY_BET_AUDIO));
  EXPECT_FALSE(sources["home"]->isPlaying());
  EXPECT_EQ(game->frame().completedRuns(), 0);
}

// The run waits for a code that never comes. The release must still undo what was set: the volume
// goes from 0.6 back to 1, the heartbeat and the platform stop, and the relogin handler is
// removed.
TEST_F(StartupTest, AReleaseUndoesTheStartAndAPendingHostCallHoldsNothing) {
  host.On("getCode", [](int, const HostCall&) { return std::optional<std::string>(); });  // never answers
  StartGame();
  Settle(5);
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 0.6f);
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 1.0f);
  EXPECT_TRUE(game->heartbeat().isDisposeEd());
  EXPECT_FALSE(game->global().platform->started());
  // Each asset handed out has been given back, though the run never finished.
  EXPECT_EQ(content->released, content->handed);
  EXPECT_FALSE(game->events().has(fa::GameEvent::RE_LOGIN));
  // The release handler went with the release.
  size_t handlers = Norbrix::GameCenterBridge::OnGameReleaseEvent().HandlerCount();
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_EQ(Norbrix::GameCenterBridge::OnGameReleaseEvent().HandlerCount(), handlers);
}

TEST_F(StartupTest, ARelogEndsTheOldRunAndBindsEveryHandlerOnce) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  auto firstView = game->Instance<fa::UiManager>().CurrentView();
  ASSERT_TRUE(sources["home"]->isPlaying());
  // A timer and a ten-second tween are left running on purpose, so that the zero counts in the
  // hook below prove that the relogin cleared them.
  game->heartbeat().AddUpdate(ui::HandlerKey(this, "timer"), [](const std::any&) {});
  engine::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 10.0f)->SetTarget(this);
  const size_t releaseHandlers = Norbrix::GameCenterBridge::OnGameReleaseEvent().HandlerCount();
  // What the new run finds when it looks for its assets: the old run's state is gone.
  bool checked = false;
  // Called when the new run looks up its assets, which is the first moment to see the clean-up
  // before new state covers it.
  content->onLocations = [&](const std::string&) {
    checked = true;
    EXPECT_EQ(game->heartbeat().count(), 0u);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
    EXPECT_EQ(ui::Root::Instance()->numChildren(), 0);
    EXPECT_EQ(content->released, content->handed);
    EXPECT_EQ(ui::Package::GetByName(game->profile().name), nullptr);
    EXPECT_FALSE(game->events().has(fa::GameEvent::PLAY_BET_AUDIO));
    EXPECT_FALSE(game->global().loginData);
    EXPECT_FALSE(sources["home"]->isPlaying());
  };
  game->events().Dispatch(fa::GameEvent::RE_LOGIN);
  // Checked straight after the dispatch, with no frame in between: the relogin cleans up and
  // begins the new run inside the event. It also proves that the hook ran at all.
  EXPECT_TRUE(checked);
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 2; }));
  // Exactly one handler each. A handler left over from the old run would make this 2, and one
  // effect would sound twice.
  EXPECT_EQ(game->events().count(fa::GameEvent::RE_LOGIN), 1u);
  EXPECT_EQ(game->events().count(fa::GameEvent::PLAY_BET_AUDIO), 1u);
  EXPECT_EQ(game->events().count(fa::GameEvent::PLAY_BG_AUDIO), 1u);
  EXPECT_EQ(ui::Stage::Instance().onResized().size(), 1u);
  EXPECT_EQ(Norbrix::GameCenterBridge::OnGameReleaseEvent().HandlerCount(), releaseHandlers);
  EXPECT_NE(game->Instance<fa::UiManager>().CurrentView(), firstView);
  EXPECT_EQ(ui::Root::Instance()->numChildren(), 1);
  EXPECT_EQ(Count("dismissLoading"), 2);
}

// Two runs overlap. The first login is held, the relogin starts a second run whose login is
// answered normally, and only that run completes.
TEST_F(StartupTest, ARunStillWaitingWhenARelogStartsAnotherEndsAtItsNextAwait) {
  // Has to be set before the start, because the first login to arrive uses it up.
  holdLogin = true;
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1u; }));
  game->events().Dispatch(fa::GameEvent::RE_LOGIN);
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  // The first login's answer comes only now: it belongs to the run the relog ended and reaches
  // no handler, so that run goes no further: no retry of its own (a fresh code and a second
  // login), no view.
  server.Release();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("user/login came after its game session ended: dropped"); }));
  // The released answer has status 500, but its run is over, so it is dropped before it can be
  // reported as a network error.
  EXPECT_FALSE(log.Contains("[API] Network error:"));
  Settle(30);
  // One code and one login for each run. A retry by the old run would raise both counts to 3.
  EXPECT_EQ(Count("getCode"), 2);
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(Count("openWallet"), 1);
  EXPECT_EQ(Count("dismissLoading"), 1);
  EXPECT_EQ(ui::Root::Instance()->numChildren(), 1);
}

TEST_F(StartupTest, ArabicTurnsRightToLeftTextOnUntilTheRelease) {
  // Replaces the English answer from the set-up. "ar-SA" maps to "ar", whose table the set-up
  // provides.
  host.On("getGameConfigs", R"({"language":"ar-SA"})");
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_TRUE(ui::Toolkit::config().rightToLeftText);
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_FALSE(ui::Toolkit::config().rightToLeftText);
}

// "ja-JP" maps to "ja", and no such table was added. The run stops before the login, so the server
// sees no request and the loading screen is not dismissed. The log line is therefore what the test
// waits for.
TEST_F(StartupTest, AMissingTextTableEndsTheStartUpWithOneLogLine) {
  host.On("getGameConfigs", R"({"language":"ja-JP"})");
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("teenpatti   Main   "); }));
  Settle(5);
  EXPECT_EQ(Count("dismissLoading"), 0);
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Unlike the text table, the version is optional: its failed load gives an empty text and the run
// completes.
TEST_F(StartupTest, AMissingVersionLeavesItEmptyAndTheStartGoesOn) {
  content->assets.erase("version");
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_EQ(game->frame().resVersion, "");
}

TEST_F(StartupTest, EffectsPlayOnTheirSourcesOnlyWithTheSwitchOnAndAClip) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  Settle();
  // Each name is routed to one source: "drop_card" to bet, "score2" to win and "flipCard" to own.
  auto play = [&](const char* name) { game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{name, 0.2f}); };
  play("drop_card");
  play("score2");
  play("flipCard");
  play("shaizi");  // another game's name: nothing
  EXPECT_EQ(sources["bet"]->oneShotCount(), 1);
  EXPECT_EQ(sources["win"]->oneShotCount(), 1);
  EXPECT_EQ(sources["own"]->oneShotCount(), 1);
  sources["own"]->clip = nullptr;
  play("flipCard");  // teen patti plays only a source that has its clip
  EXPECT_EQ(sources["own"]->oneShotCount(), 1);
  // Effects and music share this switch. The next effect is ignored, and the next background music
  // event leaves the home source silent.
  game->global().setEffectIndex(0);
  play("drop_card");
  EXPECT_EQ(sources["bet"]->oneShotCount(), 1);
  game->events().Dispatch(fa::GameEvent::PLAY_BG_AUDIO);
  EXPECT_FALSE(sources["home"]->isPlaying());
}

class RouletteStartupTest : public StartupTest {
 protected:
  RouletteStartupTest() : StartupTest(fa::GameKind::Roulette) {}
};

// Roulette dismisses the loading screen twice, once before the wallet is asked and once at the
// end, where teen patti does so only at the end.
TEST_F(RouletteStartupTest, RouletteDismissesTheLoadingScreenBeforeAndAfterEnteringAndStopsItsWheel) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"getCode", "getGameConfigs", "getGameAudioRoomInfo", "myGameRoomState",
                                              "gameRoomState", "clearScreen", "dismissLoading",
                                              R"(openWallet {"type":10})", "dismissLoading"}));
  EXPECT_EQ(game->frame().resVersion, "1.0.7");
  // The first asset loaded is the package description, stored under the plain game name without a
  // suffix.
  EXPECT_EQ(content->loads.front(), "roulette");
  Settle();
  // Started by hand so that there is something to stop. With the last field true, "wheel" stops
  // the source; with false it plays the clip once.
  sources["own"]->Play();
  game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"wheel", 0, true});
  EXPECT_FALSE(sources["own"]->isPlaying());
  game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"wheel", 0, false});
  EXPECT_EQ(sources["own"]->oneShotCount(), 1);
  // Back from the background with login data: the top 5 is asked for again.
  auto* main = entry->GetComponent<StartupMain>();
  main->OnApplicationPause(true);
  main->OnApplicationPause(false);
  ASSERT_TRUE(RunUntil([&] { return server.Targets().back() == Path("game/top5"); }));
  EXPECT_TRUE(log.Contains("[Main]   pause"));
  EXPECT_TRUE(log.Contains("[Main]   resume"));
  // Taken after the top 5 request has arrived, so that any further request after the release would
  // show.
  const size_t requests = server.RequestCount();
  Norbrix::GameCenterBridge::OnGameRelease();
  main->OnApplicationPause(false);
  Settle(5);
  EXPECT_EQ(server.RequestCount(), requests);  // no login data after the release
}

class DiceStartupTest : public StartupTest {
 protected:
  DiceStartupTest() : StartupTest(fa::GameKind::Dice) {}
};

// Dice plays "shaizi" on its own source and ignores "flipCard", the reverse of teen patti, so two
// events give one sound.
TEST_F(DiceStartupTest, DiceSendsOneDismissPlaysItsShakeAndEmptiesTheBetsAtTheRelease) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return game->frame().completedRuns() == 1; }));
  EXPECT_EQ(Count("dismissLoading"), 1);
  EXPECT_EQ(content->loads.front(), "dice");
  EXPECT_EQ(game->frame().resVersion, "1.0.7");  // from "dice_version"
  Settle();
  game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"shaizi", 0});
  game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"flipCard", 0});
  EXPECT_EQ(sources["own"]->oneShotCount(), 1);
  // A bet is put in by hand just before the release, so that the empty list afterwards is the work
  // of the release.
  game->Instance<fa::Data>().betList = {{10, 1, ""}};
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_TRUE(game->Instance<fa::Data>().betList.empty());
}

}  // namespace
}  // namespace fama_test
