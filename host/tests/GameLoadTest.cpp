// A host "load game" against real content: mkcontent builds it, a loopback HTTP server serves
// it, the stand-in host libraries hear the reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"
#include "host/AddressableFunction.h"
#include "host/AssetPreloadingManager.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/UnloadSceneTaskImpl.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "module/trevik.h"
#include "tests/support/Loopback.h"

using namespace engine;
using namespace Lumo;
using engine::test::LoopbackHttpServer;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> HostCalls() { return fakehost::CallsWithoutLog(); }

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class GameLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("gameload-" + std::to_string(::getpid()));
    fs::remove_all(root);
    Write(root / "assets/content.json", R"({ "id": "arcade",
      "bundles": [ { "name": "arcade_scenes", "dependencies": ["arcade_data"],
                     "assets": [ { "address": "ArcadeMain", "file": "ArcadeMain.json", "type": "scene" },
                                 { "address": "ArcadeBroken", "file": "ArcadeBroken.json", "type": "scene" } ] },
                   { "name": "arcade_data", "assets": [ { "address": "filler", "file": "filler.bin" } ] } ] })");
    Write(root / "assets/arcade_scenes/ArcadeMain.json",
          R"({ "name": "ArcadeMain", "objects": [ { "name": "Cabinet" }, { "name": "Joystick" } ] })");
    // A scene whose middle object is refused: a layer given by a name.
    Write(root / "assets/arcade_scenes/ArcadeBroken.json",
          R"({ "name": "ArcadeBroken", "objects": [ { "name": "Cabinet" }, { "name": "Joystick", "layer": "high" },
                                                     { "name": "Coin" } ] })");
    Write(root / "assets/arcade_data/filler.bin", std::string(512 * 1024, 'x'));
    Build("games/arcade");
    Build("games/arcade/1.2.0");
    server = std::make_unique<LoopbackHttpServer>(root / "site");
    firstBase = "http://127.0.0.1:" + std::to_string(firstClosed.port());
    thirdBase = "http://127.0.0.1:" + std::to_string(thirdClosed.port());

    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    ContentSystem::settings().cacheFolder = root / "cache/content";
    AddressableFunction::ResourcesList() = {firstBase, server->Url(), thirdBase};
    AddressableFunction::SetResourcesDomain(firstBase);
    released = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([this] { ++releases; });
  }
  void TearDown() override {
    released.Disconnect();
    trevik_quit();
    server->Stop();
    fs::remove_all(root);
  }
  void Build(const std::string& folder) {
    std::string cmd = std::string(MKCONTENT_EXE) + " " + (root / "assets").string() + " " +
                      (root / "site" / folder).string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Frames of the module until `done` holds (the content server and the loads take real time).
  static bool Frames(const std::function<bool()>& done) {
    return test::WaitUntil(done, [] { trevik_frame(1.0 / 30); });
  }
  // Frames, at least one, until the scheduler is idle.
  static bool RunUntilIdle() {
    trevik_frame(1.0 / 30);
    return Frames([] {
      auto* q = SceneLoaderManager::scheduler();
      return q && !q->CurrentTask() && q->Tasks().empty();
    });
  }
  std::vector<float> Progress() const {
    std::vector<float> out;
    for (auto& c : HostCalls()) {
      if (c.rfind("GameLoadProgress(", 0) == 0) out.push_back(std::stof(c.substr(17)));
    }
    return out;
  }
  bool Saw(const std::string& call) const {
    auto calls = HostCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  fs::path root;
  std::unique_ptr<LoopbackHttpServer> server;
  trevik::test::RefusingPort firstClosed, thirdClosed;  // the first and third bases refuse
  std::string firstBase, thirdBase;
  Connection released;
  int releases = 0;
  test::LogCapture log;
};

TEST_F(GameLoadTest, AGameLoadsOverTheSecondBaseReportsProgressAndUnloadsBackHome) {
  std::string catalog = firstBase + "/games/arcade/catalog.json";
  SceneLoaderManager::LoadGameScene("arcade", catalog, "ArcadeMain");
  ASSERT_TRUE(RunUntilIdle());

  EXPECT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
  EXPECT_NE(GameObject::Find("Cabinet"), nullptr);
  EXPECT_TRUE(Saw("GameLoadCompleted()"));
  EXPECT_FALSE(Saw("GameLoadFailed()"));
  EXPECT_EQ(AddressableFunction::ResourcesDomain(), server->Url());
  for (const char* step : {"-- step 1: load or update game catalog", "-- step 2: prepare scene change(adjustLOD)",
                           "-- step 3: load game scene", "-- all steps complete",
                           "Load scene result loadSuccess: True, activated: True, current scene: ArcadeMain"}) {
    EXPECT_TRUE(log.Contains(step)) << step;
  }
  EXPECT_TRUE(log.Contains("Load or update catalog started for game: arcade, catalog: " + catalog));
  EXPECT_TRUE(log.Contains("Load or update catalog started for game: arcade, catalog: " + server->Url() +
                           "/games/arcade/catalog.json"));
  // The unversioned hash was fetched with a cache-busting query.
  bool busted = false;
  for (auto& target : server->AccessLog()) busted = busted || target.rfind("/games/arcade/catalog.hash?ts=", 0) == 0;
  EXPECT_TRUE(busted);
  auto progress = Progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_GE(progress.front(), 0.0f);  // nothing from the catalog step (-0.1 is never sent)

  FakeHost_Reset();
  SceneLoaderManager::UnloadCurrentScene();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(Saw("SceneUnloaded()"));
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 0u);
  EXPECT_TRUE(log.Contains("Unloading current scene(s): ArcadeMain, try switching to Bootstrap"));
  EXPECT_TRUE(log.Contains("Scene change success, start release resources"));

  // Already home: done at once, nothing released, the host hears nothing.
  FakeHost_Reset();
  SceneLoaderManager::UnloadCurrentScene();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("Already in bootstrap scene, complete and exit"));
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(Saw("SceneUnloaded()"));
}

TEST_F(GameLoadTest, AVersionedGameReadsItsVersionFolder) {
  SceneLoaderManager::LoadVersionedGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain",
                                             "1.2.0");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(Saw("GameLoadCompleted()"));
  auto targets = server->AccessLog();
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/games/arcade/1.2.0/catalog.hash"), targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/games/arcade/1.2.0/catalog.json"), targets.end());
}

TEST_F(GameLoadTest, ACatalogThatFailsOnEveryBaseFailsTheLoadAndEmptiesTheQueue) {
  SceneLoaderManager::LoadGameScene("arcade", firstBase + "/games/missing/catalog.json", "ArcadeMain");
  SceneLoaderManager::UpdateAvatarCatalog("A9");  // waits behind the game; dropped by the stop
  ASSERT_TRUE(RunUntilIdle());
  auto calls = HostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameLoadFailed()"), 1);
  EXPECT_FALSE(Saw("GameLoadCompleted()"));
  EXPECT_TRUE(log.Contains("Scheduler stopping"));
  EXPECT_FALSE(log.Contains("Start catalog update task with: A9"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  size_t attempts = 0;
  for (auto& l : log.lines) attempts += l.text.find("Load or update catalog started for game: arcade") != std::string::npos;
  EXPECT_EQ(attempts, 3u);
  EXPECT_TRUE(AssetPreloadingManager::BlockedLoadings().empty());  // a failed load lifts its block too
}

// A downloaded scene that fails half-way is not loaded: the host hears that the load failed,
// once, nothing of the scene is left, and the unload after it brings the player home.
TEST_F(GameLoadTest, ASceneThatFailsHalfWayFailsTheLoad) {
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeBroken");
  ASSERT_TRUE(RunUntilIdle());
  auto calls = HostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameLoadFailed()"), 1);
  EXPECT_FALSE(Saw("GameLoadCompleted()"));
  EXPECT_EQ(GameObject::Find("Cabinet"), nullptr);
  EXPECT_EQ(GameObject::Find("Coin"), nullptr);
  EXPECT_FALSE(SceneManager::GetSceneByName("ArcadeBroken").IsValid());
  EXPECT_TRUE(log.Contains("scene 'ArcadeBroken' failed to build"));

  SceneLoaderManager::UnloadCurrentScene();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(Saw("GameLoadCompleted()"));
  EXPECT_NE(GameObject::Find("Cabinet"), nullptr);
}

TEST_F(GameLoadTest, ASecondLoadAbortsTheFirstWhichTellsTheHostNothing) {
  server->HoldAfter("/games/arcade/catalog.json", 10);
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  ASSERT_TRUE(Frames([&] { return server->WaitUntilHeld(std::chrono::milliseconds(0)); }));
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  server->Resume();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("Task completed with abortion"));
  auto calls = HostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameLoadCompleted()"), 1);
  EXPECT_FALSE(Saw("GameLoadFailed()"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
}

// The host hears of each load once: a task aborted while its scene loads tells the host
// nothing however its work ends, here with the activation that throws its scene away broken
// (its handle released as the routine announces it), and the load that aborted it runs.
TEST_F(GameLoadTest, AnAbortedLoadWhoseActivationThenBreaksTellsTheHostNothing) {
  std::string scenes;
  for (const auto& entry : fs::directory_iterator(root / "site/games/arcade")) {
    if (entry.path().filename().string().rfind("arcade_scenes", 0) == 0) scenes = entry.path().filename().string();
  }
  ASSERT_FALSE(scenes.empty());
  server->HoldAfter("/games/arcade/" + scenes, 10);
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  ASSERT_TRUE(Frames([&] { return server->WaitUntilHeld(std::chrono::milliseconds(0)); }));
  Connection breaker = Log::messageReceived().Connect([](const std::string& text, const std::string&, LogType) {
    if (text.find("GameSceneLoad Scene activation cancelled, releasing") != std::string::npos) {
      SceneLoaderUtils::ReleaseSceneHandles();
    }
  });
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  server->Resume();
  ASSERT_TRUE(RunUntilIdle());
  breaker.Disconnect();
  EXPECT_TRUE(log.Contains("seq:1 GameSceneTaskImpl  Exception:"));  // the activation broke
  EXPECT_TRUE(log.Contains("seq:1 GameSceneTaskImpl Task completed with abortion"));
  EXPECT_FALSE(log.Contains("Scheduler stopping"));
  auto calls = HostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameLoadCompleted()"), 1);
  EXPECT_FALSE(Saw("GameLoadFailed()"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
}

TEST_F(GameLoadTest, AGameThatFailsItsTeardownDoesNotBlockTheUnload) {
  struct Case {
    const char* name;
    std::function<void()> teardown;
    const char* logged;
  } cases[] = {
      {"a standard exception", [] { throw std::runtime_error("teardown broke"); }, "Game release error: teardown broke"},
      {"a thrown int", [] { throw 42; }, "Game release error: unknown exception"},
  };
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  ASSERT_TRUE(RunUntilIdle());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost_Reset();
    Connection broken = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect(c.teardown);
    SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(log.Contains(c.logged));
    auto calls = HostCalls();
    auto unloaded = std::find(calls.begin(), calls.end(), "SceneUnloaded()");
    EXPECT_NE(unloaded, calls.end());
    EXPECT_NE(std::find(unloaded, calls.end(), "GameLoadCompleted()"), calls.end()) << "the next load runs";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
  }
}

TEST_F(GameLoadTest, SceneLoadOutcomesFollowTheirCases) {
  ASSERT_EQ(ContentSystem::LoadContentCatalogAsync(server->Url() + "/games/arcade/catalog.json", "arcade")
                .WaitForCompletion(),
            true);
  auto run = [&](const std::string& key, bool cancel) {
    auto handle = SceneLoaderUtils::CreateSceneLoading(key, LoadSceneMode::Single);
    auto task = SceneLoaderUtils::TryHandleSceneLoading(handle, [cancel] { return cancel; }, "Ctx");
    EXPECT_TRUE(Frames([&] { return task.IsCompleted(); }));
    return task.Result();
  };
  SceneLoadingResult broken = run("NoSuchScene", false);
  EXPECT_FALSE(broken.loadSuccess);
  EXPECT_TRUE(broken.activated);
  EXPECT_TRUE(log.Contains("Ctx Scene loaded with exception, mark as failed"));
  EXPECT_TRUE(log.Contains("Force unload current scene"));

  SceneLoadingResult cancelled = run("ArcadeMain", true);
  EXPECT_FALSE(cancelled.loadSuccess);
  EXPECT_TRUE(cancelled.activated);
  EXPECT_TRUE(log.Contains("Ctx Scene activation cancelled, releasing"));

  SceneLoadingResult ok = run("ArcadeMain", false);
  EXPECT_TRUE(ok.loadSuccess);
  EXPECT_TRUE(ok.activated);
  EXPECT_TRUE(log.Contains("Ctx Scene [ArcadeMain] activating"));
  RunUntilIdle();

  EXPECT_GE(SceneLoaderUtils::CachedSceneHandleCount(), 1u);  // the forced unloads released the others
  SceneLoaderUtils::ReleaseSceneHandles();
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 0u);
}

}  // namespace

namespace {

// Activation that breaks after the load, and a handle whose scene has gone: the outcomes the
// scene-loading routine gives the task. The break is a release of the handle just as the
// activation starts (from the line announcing it), so the scene instance is no longer valid.
TEST_F(GameLoadTest, ActivationOutcomesFollowTheirCases) {
  ASSERT_TRUE(ContentSystem::LoadContentCatalogAsync(server->Url() + "/games/arcade/catalog.json", "arcade")
                  .WaitForCompletion());
  auto loaded = [&] {
    auto handle = SceneLoaderUtils::CreateSceneLoading("ArcadeMain", LoadSceneMode::Single);
    EXPECT_TRUE(Frames([&] { return handle.IsDone(); }));
    return handle;
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // what is shown when the routine runs
    bool breakActivation;
    bool closeFirst;  // the handle's scene was shown and closed before the routine runs
    SceneLoadingResult expected;
    const char* logged;
  } cases[] = {
      {"activation breaks while the same scene is shown", [&] { (void)loaded().Result().ActivateAsync(); }, true,
       false, {true, false}, "Ctx Scene activating success with exception: the scene instance is not valid"},
      {"activation breaks while another scene is shown", [] { SceneManager::LoadScene("Bootstrap"); }, true, false,
       {false, false}, "Ctx Scene activating failed with exception: the scene instance is not valid"},
      {"the loaded scene has gone", [] { SceneManager::LoadScene("Bootstrap"); }, false, true, {false, false},
       "Ctx Invalid handle scene skip activation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    for (int i = 0; i < 3; ++i) trevik_frame(1.0 / 30);  // the shown scene settles
    auto handle = loaded();
    if (c.closeFirst) {
      auto shown = handle.Result().ActivateAsync();
      ASSERT_TRUE(Frames([&] { return shown->isDone(); }));
      SceneManager::LoadScene("Bootstrap");
    }
    Connection breaker;
    if (c.breakActivation) {
      breaker = Log::messageReceived().Connect([handle](const std::string& text, const std::string&, LogType) {
        if (text.find("Ctx Scene [ArcadeMain] activating") != std::string::npos && handle.IsValid()) {
          ContentSystem::Release(handle);
        }
      });
    }
    auto task = SceneLoaderUtils::TryHandleSceneLoading(handle, [] { return false; }, "Ctx");
    ASSERT_TRUE(Frames([&] { return task.IsCompleted(); }));
    breaker.Disconnect();
    EXPECT_EQ(task.Result().loadSuccess, c.expected.loadSuccess);
    EXPECT_EQ(task.Result().activated, c.expected.activated);
    EXPECT_TRUE(log.Contains(c.logged));
  }
  SceneLoaderUtils::ReleaseSceneHandles();
}

// The last progress pass: when the task is still loading on the pass after its download
// finished, the host hears 1 once more. Here the scene's activation waits behind another
// scene load that may not activate yet.
TEST_F(GameLoadTest, TheHostHearsTheFinishedDownloadOnceMoreWhileTheSceneWaits) {
  SceneManager::RegisterScene("Hold", [](Scene) {});
  struct Case {
    const char* name;
    bool abortOnceDownloaded;
    size_t lastPasses;  // of the first task
  } cases[] = {
      {"still loading on the next pass", false, 1},
      {"aborted before the next pass", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneManager::LoadScene("Bootstrap");
    FakeHost_Reset();
    log.lines.clear();
    auto hold = SceneManager::LoadSceneAsync("Hold", LoadSceneMode::Additive);
    hold->allowSceneActivation = false;
    SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
    auto* first = SceneLoaderManager::scheduler()->CurrentTask().get();
    ASSERT_TRUE(Frames([&] { return log.Contains("Load progress complete"); }));
    std::string seq = "seq:" + std::to_string(first ? first->Sequence() : -1) + " ";
    if (c.abortOnceDownloaded) {
      SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
    }
    for (int i = 0; i < 10; ++i) trevik_frame(1.0 / 30);
    EXPECT_EQ(log.CountContaining(seq + "GameSceneTaskImpl Reporting progress for download complete: 1"), c.lastPasses);
    auto progress = Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), static_cast<std::ptrdiff_t>(1 + c.lastPasses));
    EXPECT_FALSE(Saw("GameLoadCompleted()"));  // still waiting for its activation
    hold->allowSceneActivation = true;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Saw("GameLoadCompleted()"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
  }
  SceneManager::UnregisterScene("Hold");
}

// The unload names every loaded scene, waits only for the home scene and releases once.
TEST_F(GameLoadTest, TheUnloadJoinsTheLoadedScenesAndWaitsOnlyForHome) {
  SceneManager::RegisterScene("Extra", [](Scene) {});
  struct Case {
    const char* name;
    bool extraScene;
    const char* logged;
  } cases[] = {
      {"one scene", false, "Unloading current scene(s): ArcadeMain, try switching to Bootstrap"},
      {"two scenes", true, "Unloading current scene(s): ArcadeMain,Extra, try switching to Bootstrap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
    ASSERT_TRUE(RunUntilIdle());
    Scene extra = c.extraScene ? SceneManager::LoadScene("Extra", LoadSceneMode::Additive) : Scene();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");

    // A notice that some other scene became active leaves a waiting unload as it was.
    if (c.extraScene) {
      UnloadSceneTaskImpl waiting(500);
      int before = releases;
      waiting.OnSceneChange(SceneManager::GetActiveScene(), extra);
      EXPECT_EQ(waiting.State(), SceneLoadingState::StandBy);
      EXPECT_FALSE(waiting.IsDisposed());
      EXPECT_EQ(releases, before);
    }

    FakeHost_Reset();
    int before = releases;
    SceneLoaderManager::UnloadCurrentScene();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(releases, before + 1);
    auto calls = HostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SceneUnloaded()"), 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  }
  SceneManager::UnregisterScene("Extra");
}

// A run that quits with a game loaded leaves no scene handle to the next run's first unload.
TEST_F(GameLoadTest, AQuitWithAGameLoadedLeavesTheNextRunNoSceneHandles) {
  SceneLoaderManager::LoadGameScene("arcade", server->Url() + "/games/arcade/catalog.json", "ArcadeMain");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(SceneManager::GetActiveScene().name(), "ArcadeMain");
  ASSERT_GE(SceneLoaderUtils::CachedSceneHandleCount(), 1u);
  trevik_quit();
  ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 0u);
}

}  // namespace
