// The game component through its real boundaries: content from a loopback catalog, the
// stand-in host bridge answering by script, fake hooks for what only a game has.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/InitSequence.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/StartupFixture.h"
#include "engine/tween/Tween.h"

namespace betting_b::test {
namespace {

using engine::ui::Root;

class GameStartupTest : public StartupFixture {
 protected:
  template <class G>
  void PublishFor(const std::string& id = "") {
    const StartupProfile& s = G::profile.startup;
    Publish(id.empty() ? std::string(s.locatorText) + "_game" : id,
            GameAssets(s.assetPrefix, G::profile.uiPackage, s.textsKey));
  }
  bool Dismissed() const { return Sent("dismissLoading"); }
  static std::pair<int, int> ExpectedView() {
    const float f = Root::contentScaleFactor();
    return {static_cast<int>(std::ceil(static_cast<float>(engine::Settings::screen().width) / f)),
            static_cast<int>(std::ceil(static_cast<float>(engine::Settings::screen().height) / f))};
  }
};

// A launch from start-up to the dismissed loading view, its tear-down, and a second launch in
// the same process that counts on and starts in "alpha" again.
TEST_F(GameStartupTest, GreedyLaunchesTearsDownAndLaunchesAgainInTheSameProcess) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = ContextOf<G>();
  PublishFor<G>();
  StandardAnswers();
  GameOf<G>* game = Launch<G>();
  ASSERT_TRUE(Run([&] { return Dismissed(); }));
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_start : 1"));
  EXPECT_TRUE(HasLine("qel.greedy", "code version : 1.0.8"));
  EXPECT_TRUE(HasLine("qel.greedy", "res version : 1.2.3"));
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 0.4f);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"clearScreen", "getGameConfigs", "getGameAudioRoomInfo",
                                                 "myGameRoomState", "gameRoomState", "dismissLoading"}));
  EXPECT_EQ(ParamsOf("myGameRoomState"), R"({"state":0})");
  EXPECT_EQ(ParamsOf("gameRoomState"), R"({"state":0})");
  EXPECT_EQ(ctx.qeGame().env, "prod");
  EXPECT_EQ(ctx.qeGame().roomId, "42");
  EXPECT_TRUE(game->hasHideLoading());

  // The main view: the screen in design units, on the root, handed to the main module.
  ASSERT_TRUE(game->mainView());
  const auto [w, h] = ExpectedView();
  EXPECT_EQ(game->mainView()->width(), w);
  EXPECT_EQ(game->mainView()->height(), h);
  EXPECT_EQ(game->mainView()->parent(), Root::Instance());
  ASSERT_EQ(seen.started.size(), 1u);
  EXPECT_EQ(seen.started[0], std::make_pair(game->mainView().get(), std::string("1.0.8")));
  EXPECT_EQ(seen.bindAll, 1);
  EXPECT_TRUE(HasLine("qel.greedy", "main view width : " + std::to_string(w)));
  // Music "01", looped, once its clip is there.
  SoundManager* sound = GameSoundManager<G>::getInstance();
  ASSERT_TRUE(Run([&] { return sound->isMusicPlaying(); }));
  EXPECT_EQ(sound->music()->clip->name, "music/01.mp3");
  EXPECT_TRUE(sound->music()->loop);
  // Texts and package.
  EXPECT_EQ(ctx.locale().getString("btn_confirm"), "OK");
  EXPECT_TRUE(engine::ui::Package::GetByName("Greedy"));

  engine::ui::NodePtr view = game->mainView();
  Quit();
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_destory : 1"));
  EXPECT_EQ(log.CountContaining("why destory counter less than start counter"), 0u);
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 1.0f);
  EXPECT_EQ(view->parent(), nullptr);
  EXPECT_FALSE(engine::ui::Package::GetByName("Greedy"));
  EXPECT_TRUE(HasLine("qel.greedy", "[horse,game,LocatorId] : qel_greedy_game"));
  EXPECT_TRUE(HasLine("qel.greedy", "[horse,game,removeLocatorId] : qel_greedy_game"));
  EXPECT_TRUE(engine::ContentSystem::ResourceLocators().empty());

  // The next launch: the counters go on, the environment starts as "alpha" again.
  PublishFor<G>();
  log.lines.clear();
  FakeHost_Reset();
  answers.clear();
  Launch<G>();
  engine::test::RunFrames(1);
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_start : 2"));
  EXPECT_TRUE(HasLine("qel.greedy", "QEGame.env : alpha"));
  EXPECT_EQ(ctx.qeGame().env, "alpha");
  Quit();
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_destory : 2"));
  EXPECT_EQ(log.CountContaining("why destory counter less than start counter"), 0u);
}

// Without "version.txt" the start-up ends at once: nothing is retried, nothing more is asked.
TEST_F(GameStartupTest, AMissingVersionTextEndsTheStartUp) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  auto files = GameAssets("Assets/resources_moved/", "Greedy");
  files.erase(files.begin());
  files.push_back({"version.txt", "9.9.9", "text"});  // not the carnival edition's address
  Publish("qel_casino_greedy_game", files);
  StandardAnswers();
  GameOf<C>* game = Launch<C>();
  ASSERT_TRUE(Run([&] { return Exactly("err : True") > 0; }));
  RunFor(60);  // nothing more comes of it
  EXPECT_EQ(Exactly("err : True"), 1u);
  EXPECT_EQ(Methods(), std::vector<std::string>{"clearScreen"});
  EXPECT_FALSE(HasLine("lu.casino.greedy", "res version : 9.9.9"));
  EXPECT_TRUE(game->KeyList().empty());
  EXPECT_FALSE(game->isUiPackageLoaded());
  // No package was added, so none is removed: one of the same name stays.
  engine::ui::Package::AddFromJson(PackageJson("Greedy"));
  Quit();
  EXPECT_TRUE(engine::ui::Package::GetByName("Greedy"));
  EXPECT_TRUE(HasLine("lu.casino.greedy", "[horse,game,removeLocatorId] : qel_casino_greedy_game"));
}

TEST_F(GameStartupTest, PackageNamesComeFromTheAddresses) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameOf<G>* g = Launch<G>();
  GameOf<C>* c = engine::GameObject::Create("Carnival")->AddComponent<GameOf<C>>();
  struct Case {
    const char* address;
    const char* greedy;
    const char* carnival;
  };
  const Case cases[] = {
      {"ui/Greedy.json", "Greedy", "Greedy"},
      {"ui/Greedy_atlas0.png", "Greedy", "Greedy"},
      {"ui/Greedy2_fui_bytes.txt", "Greedy2", "Greedy2"},
      {"Assets/resources_moved/ui/Greedy_atlas0.png", "ets/resources", "Greedy"},
      {"ui/", "", ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(g->PackageNameOf(k.address), k.greedy) << k.address;
    EXPECT_EQ(c->PackageNameOf(k.address), k.carnival) << k.address;
  }
}

// Preload fills the package table from the label "ui"; an address under "spine-ui" and "ui"
// loads once; the toolkit gets every package file from the loaded assets.
TEST_F(GameStartupTest, PackagesAreAddedFromTheirLoadedFiles) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  PublishFor<G>();
  GameOf<G>* game = Launch<G>();  // the host stays silent
  ASSERT_TRUE(Run([&] { return Sent("getGameConfigs"); }));
  ASSERT_EQ(game->KeyList().size(), 1u);
  EXPECT_EQ(game->KeyList()[0].first, "Greedy");
  EXPECT_EQ(game->KeyList()[0].second, (std::vector<std::string>{"ui/Greedy.json", "ui/Greedy_atlas0.png"}));
  EXPECT_TRUE(HasLine("qel.greedy", "spineLocations.PrimaryKey : ui/Greedy_atlas0.png"));
  EXPECT_TRUE(HasLine("qel.greedy", "key:Greedy"));
  EXPECT_TRUE(HasLine("qel.greedy", "not dev, goto get getGameConfigs"));
  ASSERT_EQ(game->AssetsList().size(), 2u);
  EXPECT_EQ(game->AssetsList().at("ui/Greedy_atlas0.png").handle.InternalOp()->refCount(), 1);  // one load

  DestroyMethod destroy = DestroyMethod::Destroy;
  engine::ui::Resource atlas = game->LoadFunc("Greedy_atlas0", ".png", engine::ui::ResourceKind::Texture, destroy);
  EXPECT_EQ(destroy, DestroyMethod::None);
  ASSERT_TRUE(std::holds_alternative<engine::ui::TexturePtr>(atlas));
  EXPECT_EQ(std::get<engine::ui::TexturePtr>(atlas)->width, 4);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      game->LoadFunc("Greedy_atlas9", ".png", engine::ui::ResourceKind::Texture, destroy)));
  engine::ui::Package* package = engine::ui::Package::GetByName("Greedy");
  ASSERT_TRUE(package);
  EXPECT_TRUE(package->GetTexture("Greedy_atlas0"));
  EXPECT_TRUE(game->isUiPackageLoaded());

  // A tear-down while the host has not answered: nothing waits, the main view never came,
  // and an answer that comes late reaches nothing.
  const size_t rootChildren = Root::Instance()->numChildren();
  const auto handle = game->AssetsList().at("ui/Greedy.json").handle;
  Quit();
  EXPECT_EQ(Root::Instance()->numChildren(), rootChildren);
  EXPECT_FALSE(handle.IsValid());  // the package files went with the launch
  Answer("getGameConfigs", R"({"env":1})");
  AnswerAgain("getGameConfigs", R"({"env":1})");
  RunFor(5);
  EXPECT_FALSE(Sent("getGameAudioRoomInfo"));
}

// The carnival edition reads its files under "Assets/resources_moved/" and names packages by
// the part after the last "/"; a package file that fails leaves the package without it.
TEST_F(GameStartupTest, TheCarnivalEditionReadsItsFilesUnderItsPrefix) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  auto files = GameAssets("Assets/resources_moved/", "Greedy");
  files.push_back({"Assets/resources_moved/ui/Greedy_atlas1.png", "{}", "json", {"ui"}});  // not a texture
  Publish("qel_casino_greedy_game", files);
  GameOf<C>* game = Launch<C>();
  ASSERT_TRUE(Run([&] { return Sent("getGameConfigs"); }));
  ASSERT_EQ(game->KeyList().size(), 1u);
  EXPECT_EQ(game->KeyList()[0].second.size(), 3u);
  EXPECT_EQ(game->AssetsList().count("Assets/resources_moved/ui/Greedy_atlas1.png"), 0u);
  DestroyMethod destroy;
  EXPECT_TRUE(std::holds_alternative<std::string>(
      game->LoadFunc("Greedy", ".json", engine::ui::ResourceKind::Text, destroy)));
  EXPECT_TRUE(engine::ui::Package::GetByName("Greedy"));
  EXPECT_EQ(seen.bindAll, 0);  // the carnival edition binds per layout
}

// The configuration reply, as a table of replies and what the environment becomes.
TEST_F(GameStartupTest, TheConfigurationReplySetsTheEnvironment) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  using P = Fresh<__COUNTER__, PhoenixGame>;
  struct Case {
    bool phoenix;
    const char* reply;
    const char* env;  // none: the handler stopped
    const char* language;
    const char* liveModelType;  // DisplayText of QEGame.LiveModelType
    const char* liveLine;       // none: no "LiveModelType : " line
  };
  const Case cases[] = {
      {false, R"({"env":1,"language":"zh-HK","countryCode":86,"LiveModelType":1})", "prod", "zh-TW", "1", "LiveModelType : 1"},
      {false, R"({"env":0,"language":"zh-CN"})", "alpha", "zh-CN", "0", "LiveModelType : "},
      {false, R"({"env":"2","language":"en-US","LiveModelType":"3"})", "alpha", "en-US", "3", "LiveModelType : 3"},
      {true, R"({"env":1,"language":"ar-EG"})", "prod", "ar-EG", "0", nullptr},
      {true, R"({"env":2,"LiveModelType":1})", "alpha", "", "1", nullptr},
      {false, R"({"language":"en-US"})", nullptr, "en-US", "0", nullptr},        // no "env"
      {false, R"({"env":"x","language":"en-US"})", nullptr, "en-US", "0", nullptr},  // not a number
      {false, R"({"env":1,"language":{"a":1}})", nullptr, "", "", nullptr},        // a text of the wrong kind
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reply);
    FakeHost_Reset();
    answers.clear();
    log.lines.clear();
    PublishFor<G>(k.phoenix ? "qel_phoenix_game" : "qel_greedy_game");
    Answer("getGameConfigs", k.reply);
    const char* tag = k.phoenix ? "qel.phoenix" : "qel.greedy";
    GameContext& ctx = k.phoenix ? ContextOf<P>() : ContextOf<G>();
    ctx.qeGame().LiveModelType = nullptr;
    if (k.phoenix)
      Launch<P>();
    else
      Launch<G>();
    ASSERT_TRUE(Run([&] { return Sent("getGameConfigs"); }));
    RunFor(3);
    if (!k.env) {
      // The start-up stops there: the host hears once that the load failed, and why is logged.
      EXPECT_FALSE(Sent("getGameAudioRoomInfo"));
      EXPECT_EQ(ctx.qeGame().env, "alpha");
      EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 1);
      EXPECT_TRUE(log.Contains("the game cannot start: the host's \"getGameConfigs\" answer does not read"));
      AnswerAgain("getGameConfigs", k.reply);
      RunFor(1);
      EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 1);
    } else {
      EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 0);
      EXPECT_TRUE(Sent("getGameAudioRoomInfo"));
      EXPECT_EQ(ctx.qeGame().env, k.env);
      EXPECT_EQ(ctx.qeGame().language.value_or(""), k.language);
      EXPECT_EQ(DisplayText(ctx.qeGame().LiveModelType), k.liveModelType);
      EXPECT_EQ(ctx.qeGame().ENV.Get("BASE_URL").AsText(), ctx.qeGame().ENV_DEFINE.Get(k.env).Get("BASE_URL").AsText());
      if (k.liveLine)
        EXPECT_TRUE(HasLine(tag, k.liveLine));
      else
        EXPECT_EQ(log.CountContaining("LiveModelType : "), 0u);
    }
    Quit();
  }
}

// The horse race plays no music; the phoenix slot sets its frame rate and the UI layer's size
// itself and leaves the listener volume alone.
TEST_F(GameStartupTest, TheHorseRaceAndThePhoenixSlotShowTheirMainViewsTheirWay) {
  using H = Fresh<__COUNTER__, HorseGame>;
  using P = Fresh<__COUNTER__, PhoenixGame>;
  int addressables = 0;
  PublishFor<H>();
  StandardAnswers();
  GameOf<H>* horse = Launch<H>();
  ContextOf<H>().hooks().initAddressables = [&]() -> engine::Task<> {
    ++addressables;
    co_return;
  };
  ASSERT_TRUE(Run([&] { return Dismissed(); }));
  EXPECT_EQ(addressables, 1);
  EXPECT_EQ(ContextOf<H>().counters().resVersion, "1.2.3");
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 0.4f);
  ASSERT_EQ(seen.started.size(), 1u);
  EXPECT_EQ(seen.started[0].first, horse->mainView().get());
  EXPECT_EQ(seen.started[0].second, "1.1.10");
  RunFor(10);
  EXPECT_FALSE(GameSoundManager<H>::getInstance()->bgmUrl().has_value());
  Quit();
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 1.0f);

  FakeHost_Reset();
  seen = {};
  PublishFor<P>();
  GameOf<P>* slot = Launch<P>();
  ASSERT_TRUE(Run([&] { return Dismissed(); }));
  EXPECT_EQ(engine::Settings::application().targetFrameRate, 30);
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 1.0f);
  EXPECT_EQ(Methods()[0], "openWallet");
  EXPECT_EQ(ParamsOf("openWallet"), R"({"type":4})");
  EXPECT_EQ(Methods()[1], "clearScreen");
  const auto [w, h] = ExpectedView();
  EXPECT_EQ(ContextOf<P>().uiLayer().ACTUAL_WIDTH(), w);
  EXPECT_EQ(ContextOf<P>().uiLayer().ACTUAL_HEIGHT(), h);
  ASSERT_EQ(seen.started.size(), 1u);
  EXPECT_EQ(seen.started[0].first, slot->mainView().get());
  EXPECT_EQ(seen.started[0].second, "0.0.6");
  SoundManager* sound = GameSoundManager<P>::getInstance();
  ASSERT_TRUE(Run([&] { return sound->isMusicPlaying(); }));
  // The phoenix slot does not follow the stage.
  engine::ui::Stage::Instance().SetSize(1080, 2400);
  EXPECT_EQ(slot->mainView()->height(), h);
  Quit();
  EXPECT_FLOAT_EQ(engine::Settings::audio().volume, 1.0f);
  EXPECT_TRUE(HasLine("qel.phoenix", "[phoenix,game,LocatorId] : qel_phoenix_game"));
  EXPECT_TRUE(HasLine("qel.phoenix", "[horse,game,removeLocatorId] : qel_phoenix_game"));
}

// The standard edition follows the stage: a new screen size resizes the main view and tells
// the game.
TEST_F(GameStartupTest, AStageResizeFitsTheMainViewAgain) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  PublishFor<G>();
  StandardAnswers();
  GameOf<G>* game = Launch<G>();
  ASSERT_TRUE(Run([&] { return Dismissed(); }));
  int changes = 0;
  int* counter = &changes;
  ContextOf<G>().events().signal(GameEventId::SCREENSIZE_CHANGE).add(SignalListener::Keyed(counter, [counter] { ++*counter; }));
  engine::ui::Stage::Instance().SetSize(1440, 2560);
  const auto [w, h] = ExpectedView();
  EXPECT_EQ(game->mainView()->width(), w);
  EXPECT_EQ(game->mainView()->height(), h);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen.started.size(), 1u);  // the standard edition binds its main module once
  Quit();
  engine::ui::Stage::Instance().SetSize(1080, 1920);  // no longer followed
  EXPECT_EQ(changes, 1);
}

// The carnival edition picks its layout by the screen's shape, rebuilds the running game when
// the shape changes, and follows each "screenChange" answer.
TEST_F(GameStartupTest, TheCarnivalEditionFollowsTheScreenShape) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameContext& ctx = ContextOf<C>();
  engine::Settings::screen().width = 1000;
  engine::Settings::screen().height = 1700;  // exactly 1.7: half screen
  PublishFor<C>();
  StandardAnswers();
  GameOf<C>* game = Launch<C>();
  ASSERT_TRUE(Run([&] { return Sent("screenChange"); }));
  const auto sent = Methods();
  EXPECT_EQ(sent.back(), "screenChange");
  EXPECT_EQ(sent[sent.size() - 2], "dismissLoading");
  EXPECT_EQ(seen.bound, std::vector<ScreenType>{ScreenType::HalfScreen});
  EXPECT_EQ(seen.created, std::vector<ScreenType>{ScreenType::HalfScreen});
  EXPECT_EQ(ctx.qeGame().screenType, ScreenType::HalfScreen);
  engine::ui::NodePtr half = game->mainView();
  ASSERT_TRUE(half);
  EXPECT_EQ(half->parent(), Root::Instance());
  ASSERT_EQ(seen.started.size(), 1u);
  EXPECT_TRUE(HasLine("lu.casino.greedy", "Current Screen : HalfScreen"));

  // Taller than 1.7: the running game is torn down and the full-screen view built.
  bool timerRan = false;
  Timer<C>::setTimeout([&](double) { timerRan = true; }, 100);
  int tweened = 0;
  engine::Tweens::To([] { return 0.0f; }, [&](float) { ++tweened; }, 1.0f, 1.0f);
  AnswerAgain("screenChange", R"({"width":1000,"height":1800})");
  EXPECT_EQ(engine::Settings::screen().height, 1800);
  EXPECT_EQ(seen.cleanMain, 1);
  EXPECT_EQ(seen.bound, (std::vector<ScreenType>{ScreenType::HalfScreen, ScreenType::FullScreen}));
  EXPECT_EQ(ctx.qeGame().screenType, ScreenType::FullScreen);
  EXPECT_EQ(half->parent(), nullptr);
  ASSERT_NE(game->mainView(), half);
  EXPECT_EQ(game->mainView()->parent(), Root::Instance());
  ASSERT_EQ(seen.started.size(), 2u);
  EXPECT_EQ(seen.started[1].first, game->mainView().get());
  const auto [w, h] = ExpectedView();
  EXPECT_EQ(game->mainView()->height(), h);
  EXPECT_EQ(game->mainView()->width(), w);
  RunFor(10);
  EXPECT_FALSE(timerRan);
  EXPECT_EQ(tweened, 0);

  // The same shape again: nothing is rebuilt, the main module is bound to the same view.
  engine::ui::Node* full = game->mainView().get();
  AnswerAgain("screenChange", R"({"width":1000,"height":2000})");
  EXPECT_EQ(seen.created.size(), 2u);
  EXPECT_EQ(seen.cleanMain, 1);
  ASSERT_EQ(seen.started.size(), 3u);
  EXPECT_EQ(seen.started[2].first, full);
  EXPECT_EQ(engine::Settings::screen().height, 2000);

  // An answer without numbers, or without a screen, stops the resize.
  for (const char* bad : {R"({"width":"wide","height":2400})", R"({"height":2400})", R"({"width":0,"height":2400})"}) {
    AnswerAgain("screenChange", bad);
    EXPECT_EQ(engine::Settings::screen().height, 2000) << bad;
    EXPECT_EQ(seen.started.size(), 3u) << bad;
  }
  Quit();
  EXPECT_TRUE(HasLine("lu.casino.greedy", "[horse,game,removeLocatorId] : qel_casino_greedy_game"));
}

// The tear-down empties the game's signals in order, keeps going past a timer that fails to
// clear, and removes only the first locator of the game.
TEST_F(GameStartupTest, TheTearDownEmptiesWhatTheNextLaunchMustFindEmpty) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  using H = Fresh<__COUNTER__, HorseGame>;
  GameContext& ctx = ContextOf<G>();
  Publish("other", GameAssets("x/", "Other"), "other");
  PublishFor<G>("qel_greedy_a");
  Publish("qel_greedy_b", GameAssets("b/", "B"), "b");
  StandardAnswers();
  GameOf<G>* game = Launch<G>();
  ASSERT_TRUE(Run([&] { return Dismissed(); }));
  GameEvents& events = ctx.events();
  EXPECT_EQ(game->teardownSignals(),
            (std::vector<Signal*>{&events.signal(GameEventId::HIDE_LOADING), &events.signal(GameEventId::SHOW_LOADING),
                                  &events.signal(GameEventId::SHOW_RECHARGE),
                                  &events.signal(GameEventId::TEST_RELEASE_GAME),
                                  &events.signal(GameEventId::SCREENSIZE_CHANGE)}));
  int hidden = 0;
  int* counter = &hidden;
  events.signal(GameEventId::HIDE_LOADING).add(SignalListener::Keyed(counter, [counter] { ++*counter; }));
  ctx.hooks().clearTimer = [] { throw std::runtime_error("timer gone"); };
  ctx.uiLayer().popup(nullptr);
  Quit();
  events.signal(GameEventId::HIDE_LOADING).dispatch();
  EXPECT_EQ(hidden, 0);
  const auto lines = GameLines("qel.greedy");
  auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  EXPECT_LT(at("clear timer caught excption!"), at("timer gone"));
  EXPECT_LT(at("timer gone"), at("[horse,game,LocatorId] : other"));
  EXPECT_LT(at("[horse,game,LocatorId] : other"), at("[horse,game,LocatorId] : qel_greedy_a"));
  EXPECT_TRUE(HasLine("qel.greedy", "[horse,game,removeLocatorId] : qel_greedy_a"));
  EXPECT_FALSE(HasLine("qel.greedy", "[horse,game,LocatorId] : qel_greedy_b"));
  std::vector<std::string> left;
  for (const auto& l : engine::ContentSystem::ResourceLocators()) left.push_back(l->LocatorId());
  EXPECT_EQ(left, (std::vector<std::string>{"other", "qel_greedy_b"}));
  EXPECT_TRUE(ctx.gameCenter().callbackDic.empty());
  EXPECT_FALSE(engine::ui::Toolkit::config().rightToLeftText);

  // The horse race empties its own ten first and leaves SHOW_LOADING.
  GameOf<H>* horse = Launch<H>();
  std::vector<Signal> race(10);
  ContextOf<H>().hooks().ownSignals = [&] {
    std::vector<Signal*> out;
    for (Signal& s : race) out.push_back(&s);
    return out;
  };
  GameEvents& horseEvents = ContextOf<H>().events();
  std::vector<Signal*> expected;
  for (Signal& s : race) expected.push_back(&s);
  for (GameEventId id : {GameEventId::HIDE_LOADING, GameEventId::SHOW_RECHARGE, GameEventId::TEST_RELEASE_GAME,
                         GameEventId::SCREENSIZE_CHANGE})
    expected.push_back(&horseEvents.signal(id));
  EXPECT_EQ(horse->teardownSignals(), expected);
  Quit();
}

// The horse race's scheduler: released by a tear-down, usable again after the next start-up.
TEST_F(GameStartupTest, TheHorseRaceSchedulerRunsOnlyBetweenAStartUpAndItsTearDown) {
  using H = Fresh<__COUNTER__, HorseGame>;
  Heartbeat& beat = ContextOf<H>().heartbeat();
  PublishFor<H>();
  Launch<H>();
  engine::test::RunFrames(1);
  Quit();
  EXPECT_TRUE(beat.released());
  int early = 0;
  beat.Add({&early, "early"}, 0.01f, 0, [&] { ++early; });
  engine::test::RunFrames(10);
  EXPECT_EQ(early, 0);

  PublishFor<H>();
  Launch<H>();
  engine::test::RunFrames(1);
  EXPECT_FALSE(beat.released());
  int late = 0;
  beat.Add({&late, "late"}, 0.01f, 0, [&] { ++late; });
  engine::test::RunFrames(10);
  EXPECT_EQ(early, 0);
  EXPECT_GT(late, 0);
  Quit();
}

// releaseGame answers both notices: it counts and stops listening to the host's.
TEST_F(GameStartupTest, ReleaseNoticesAreCounted) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  GameContext& ctx = ContextOf<G>();
  PublishFor<G>();
  Launch<G>();
  engine::test::RunFrames(1);
  ctx.gameCenter().OnGameReleaseEvent();
  ctx.gameCenter().OnGameReleaseEvent();  // no longer listened to
  ctx.events().signal(GameEventId::TEST_RELEASE_GAME).dispatch();
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_release : 1"));
  EXPECT_TRUE(HasLine("qel.greedy", "game_counter_release : 2"));
  EXPECT_EQ(ctx.counters().game_counter_release, 2);
  Quit();
}

}  // namespace
}  // namespace betting_b::test
