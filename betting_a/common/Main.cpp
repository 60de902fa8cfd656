/*
 * Brings a game from its entry object to its main view and takes it down again. Run starts a
 * coroutine that holds its own run number and compares it with generation_ after awaiting, so a
 * release or a restart retires it just by raising the number. GameReleaseHandler undoes the set-up
 * in separate steps, and a relogin is a release followed by a new run on the same entry object. In
 * between, sound events and stage resizes are passed on to the audio model and the views.
 */
#include "betting_a/common/Main.h"

#include "betting_a/common/AddManager.h"
#include "betting_a/common/AudioModel.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/Init.h"
#include "betting_a/common/TrevikGLoader.h"
#include "betting_a/common/UiManager.h"
#include "engine/core/Settings.h"
#include "engine/routine/Unhandled.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace qel::betting_a {

namespace ui = engine::ui;

bool& MainFrame::DebugLogging() {
#ifdef TREVIK_FAMA_DEBUG_LOG
  static bool on = true;
#else
  static bool on = false;
#endif
  return on;
}

MainFrame::MainFrame(Game& game) : game_(game) {}
// The connected handler captures this, so the connection must not outlive the frame.
MainFrame::~MainFrame() { release_.Disconnect(); }

void MainFrame::Run(engine::GameObject* entry) {
  // With generation_ at 4 the new run holds 5; a release then makes it 6, Current(5) turns false
  // and the run ends at its next check.
  const uint64_t run = ++generation_;
  game_.EndSession();  // what an older run asked for lands in no later one
  entry_ = entry;
  engine::Task<> task = StartUp(run, entry_);
  (void)task;
}

// The entry is taken by value, so the coroutine keeps its own reference across the awaits even
// when a later Run replaces entry_.
engine::Task<> MainFrame::StartUp(uint64_t run, engine::Ref<engine::GameObject> entry) {
  Game& game = game_;
  const Profile& profile = game.profile();
  // 1
  game.heartbeat().Start();
  engine::Settings::audio().volume = 0.6f;
  ui::Toolkit::config().rightToLeftText = false;
  engine::Settings::application().targetFrameRate = 30;
  auto& resized = ui::Stage::Instance().onResized();
  const ui::HandlerKey resizeKey(this, "UpdateUi");
  if (!profile.roulette()) {
    // Removing the key first leaves one resize handler however often start-up runs.
    resized.Remove(resizeKey);
    resized.Add(resizeKey, [this] { UpdateUi(); });
  }
  // 2 - 17
  try {
    if (DebugLogging()) game.log().setDeBug();
    game.events().bind(GameEvent::RE_LOGIN, this, &MainFrame::ReloginHandler);
    audioModel = entry ? entry->GetComponent<GameAudioModel>() : nullptr;
    if (profile.roulette()) {
      resized.Remove(resizeKey);
      resized.Add(resizeKey, [this] { UpdateUi(); });
    }
    ui::Root::Instance()->SetContentScaleFactor(800, 750, ui::ScreenMatchMode::MatchWidthOrHeight);
    ui::ObjectFactory::SetLoaderClass([&game] { return std::make_shared<TrevikGLoader>(game); });
    if (game.hooks.bindAll) game.hooks.bindAll();
    InitUiExtensions();
    release_.Disconnect();
    release_ = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([this] { GameReleaseHandler(); });

    engine::Task<> preload = game.assets().Load(profile.preloadLabel());
    co_await preload;
    if (!Current(run) || game.heartbeat().isDisposeEd()) co_return;  // released meanwhile
    game.assets().AddPackage(profile.name);

    // Both tasks are made before either is awaited, so the version loads beside the start-up
    // steps; the check below comes after both.
    engine::Task<> start = game.init().start(run);
    engine::Task<> version = LoadVersion();
    co_await start;
    co_await version;
    if (!Current(run) || game.heartbeat().isDisposeEd()) co_return;

    if (profile.roulette()) {
      // Roulette waits for this dismissal before it has a main view, so the run number is checked
      // once more before EnterMain. The other games have no await between the check above and
      // EnterMain.
      engine::Task<bool> dismiss = game.init().dismissLoading();
      co_await dismiss;
      if (audioModel) audioModel->InitMusic();
      if (!Current(run) || game.heartbeat().isDisposeEd()) co_return;
      EnterMain();
      BindSoundEvents();
      engine::Task<bool> again = game.init().dismissLoading();
      co_await again;
    } else {
      if (audioModel) audioModel->InitMusic();
      EnterMain();
      BindSoundEvents();
      engine::Task<bool> dismiss = game.init().dismissLoading();
      co_await dismiss;
    }
    // The dismissal was an await too, so a run released during it is not counted.
    if (Current(run)) ++completedRuns_;
  } catch (const std::exception& e) {
    // Run drops the task, so a failure in the steps above is reported here and the run ends
    // uncounted.
    game.log().log(profile.name, "Main", e.what(), engine::DescribeException(std::current_exception()));
  }
}

void MainFrame::BindSoundEvents() {
  game_.events().bind(GameEvent::PLAY_BET_AUDIO, this, &MainFrame::PlayEffect);
  game_.events().bind(GameEvent::PLAY_BG_AUDIO, this, &MainFrame::PlayMusic);
}

void MainFrame::InitUiExtensions() {
  if (game_.hooks.initUiExtensions) game_.hooks.initUiExtensions();
}

engine::Task<> MainFrame::LoadVersion() {
  engine::Task<std::optional<std::string>> load = game_.assets().LoadUiTextAsset(game_.profile().assetName("version"));
  std::optional<std::string> text = co_await load;
  resVersion = text.value_or("");
  game_.log().log("[Main]", "LoadVersion", resVersion, game_.profile().version);
}

// Without login data no main view is opened, but StartUp still goes on to bind the sounds and
// dismiss the loading screen.
void MainFrame::EnterMain() {
  Global& global = game_.global();
  if (global.loginData) {
    // The log gets a copy with its token emptied; the login data the session works with keeps its
    // token.
    LoginData shown = *global.loginData;
    shown.token.clear();
    game_.log().log("[Main]", "EnterMain", shown);
    global.BuySilver(10);
    game_.Instance<UiManager>().SwitchUi(UiManager::MAIN);
  } else {
    game_.log().log("[Main]", "EnterMain", "logindata", "null");
  }
}

void MainFrame::UpdateUi() {
  ui::Root::Instance()->SetContentScaleFactor(800, 750, ui::ScreenMatchMode::MatchWidthOrHeight);
  game_.Instance<UiManager>().UpdateScreenSize();
  game_.Instance<CardBet>().UpdateBetsPosition();
}

void MainFrame::PlayEffect(const std::any& args) {
  // This form of any_cast gives null for a payload of another type instead of throwing, so such an
  // event is ignored.
  const auto* record = std::any_cast<PLAY_BET_AUDIO>(&args);
  if (!record || game_.global().effectIndex() == 0 || !audioModel) return;
  engine::AudioSource* src = audioModel->SourceFor(record->musicName);
  const Profile& p = game_.profile();
  // Roulette hands the stop flag and even a missing source to the audio model; the other games
  // drop a missing source here and do not look at isStop.
  if (p.roulette()) {
    audioModel->PlayEffect(src, record->isStop);
    return;
  }
  if (!src) return;
  if (p.teenPatti() && !src->clip) return;
  src->PlayOneShot(src->clip);
}

void MainFrame::PlayMusic() {
  if (audioModel) audioModel->PlayMusic();
}

void MainFrame::GameReleaseHandler() {
  ++generation_;  // a run still waiting ends at its next await
  game_.EndSession();  // and every answer still to come to the released session is dropped
  // A std::exception in one step is logged under the step's name and the later steps still run, so
  // a failing view cannot keep the assets loaded.
  auto guard = [&](const char* step, const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      game_.log().log("[Main]", "GameReleaseHandler", step, e.what());
    }
  };
  Global& global = game_.global();
  guard("state", [&] {
    engine::Settings::audio().volume = 1.0f;
    ui::Toolkit::config().rightToLeftText = false;
    global.loginData.reset();
    if (game_.hooks.onRelease) game_.hooks.onRelease();
  });
  guard("tweens", [&] {
    ui::Stage::Instance().onResized().Remove(ui::HandlerKey(this, "UpdateUi"));
    engine::Tweens::KillAll();
  });
  guard("music", [&] {
    if (audioModel) audioModel->StopMusic();
  });
  guard("timers", [&] { game_.heartbeat().RemoveAll(); });
  guard("bridge", [&] {
    if (global.platform) global.platform->Stop();
  });
  // The views go before the assets step, while what they were built from is still loaded.
  guard("views", [&] {
    game_.Instance<UiManager>().Dispose();
    if (ui::Root::Exists()) ui::Root::Instance()->RemoveChildren();
  });
  guard("release", [&] { release_.Disconnect(); });
  guard("assets", [&] { game_.assets().Dispose(); });
  // This also drops the RE_LOGIN and sound bindings, which the next run makes again.
  guard("events", [&] { game_.events().unbindAll(); });
}

// The entry is read before the release and handed to Run, so generation_ rises twice, once in each
// call. A null entry costs the new run only its audio model.
void MainFrame::ReloginHandler(const std::any&) {
  engine::GameObject* entry = entry_.get();
  GameReleaseHandler();
  Run(entry);
}

// ----- the component

void Main::Start() { game().frame().Run(gameObject()); }

void Main::OnApplicationPause(bool paused) {
  Game& g = game();
  if (!g.profile().roulette()) return;
  g.log().log("[Main]", paused ? "pause" : "resume");
  if (!paused && g.global().loginData && g.hooks.onResume) g.hooks.onResume();
}

}  // namespace qel::betting_a
