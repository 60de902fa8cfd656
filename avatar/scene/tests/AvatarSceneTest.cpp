// Avatar scenes from the host's request to a dressed avatar, through the module and the
// loader's queue, against the avatar catalogs of AvatarContentFixture.
#include <cmath>

#include "avatar/component/LuAvatar.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/scene/AvatarInitializer.h"
#include "avatar/tests/AvatarContentFixture.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "host/LuAvatarResources.h"
#include "host/SceneLoaderUtils.h"

namespace {

using namespace avatar_test;

class AvatarSceneTest : public AvatarContentTest {};

// ---- the first load ---------------------------------------------------------------------------

TEST_F(AvatarSceneTest, AFirstLoadRegistersTheAvatarCatalogAndShowsTheDressedAvatarWithItsReports) {
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntilIdle());

  // The catalog of the version in use is the main catalog, loaded from the avatar base.
  auto main = MainLocator();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->catalogUrl(), server->Url(CatalogFile(0xA7, ".json")));
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".hash")), 1u);
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".json")), 1u);
  EXPECT_FALSE(log.Contains("Check for update"));  // nothing announced

  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AvatarLiveShow");
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneLoadCompleted()"}));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 0);
  EXPECT_TRUE(log.Contains("Avatar customize resources to download: " + std::string(PrepareResources::kFemaleTemplateKey) +
                           ", live_v7"));
  EXPECT_TRUE(log.Contains("AvatarLoaderTaskImpl Task started"));

  // Progress: a first value, then only moves above 0.001, ending with 1.
  auto progress = Progress();
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0.0f);  // the first pass sends whatever it finds
  EXPECT_EQ(progress.back(), 1.0f);
  for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GT(std::fabs(progress[i] - progress[i - 1]), 0.001f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(log.CountContaining("Download complete, progress report exited"), 1u);
  EXPECT_FALSE(log.Contains("State changed, progress report exited"));
  // No pass runs once the task has ended.
  const size_t reports = progress.size();
  for (int i = 0; i < 10; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(Progress().size(), reports);

  // The initializer of the local user dressed its avatar under itself, pickable in a live scene.
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
  GameObject* avatarObject = GameObject::Find("AvatarRoot/Avatar");
  ASSERT_NE(avatarObject, nullptr);
  auto* avatar = avatarObject->GetComponent<LuAvatar>();
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->customizationSource, CustomizationSource::LocalUser);
  EXPECT_TRUE(avatar->IsLiving);
  EXPECT_TRUE(avatar->Handle.IsValid());
  EXPECT_TRUE(avatarObject->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(MultiHostLiveCameraController::isUpper);  // a source other than the main host
  EXPECT_EQ(fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate"), std::vector<std::string>{"1"});

  // The catalog, the bundle download and the scene are released at the unload.
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 3u);
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(RunUntilIdle(2));
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 0u);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
}

// Loaded again, everything is in the cache: no download starts and the bundle part counts at once.
TEST_F(AvatarSceneTest, ASecondLoadFindsNothingToDownload) {
  LoadDressed("AvatarLiveShow");
  FakeHost_Reset();
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("Get avatar customize dependency size: 0"));
  EXPECT_TRUE(log.Contains("Nothing to load, Avatar customize dependencies load completed"));
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 1u);  // the scene only
  auto progress = Progress();
  ASSERT_FALSE(progress.empty());
  for (float p : progress) EXPECT_TRUE(p == 0.0f || p >= 0.8f) << p;
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneUnloaded()", "SceneLoadCompleted()"}));
}

// ---- the catalog update -------------------------------------------------------------------------

TEST_F(AvatarSceneTest, AnAnnouncedVersionIsCheckedOnEachBaseInTurnAndTheMainCatalogUpdated) {
  LoadDressed("AvatarLiveShow");
  int starts = 0, completions = 0;
  Connection a = AvatarSceneTaskImpl::UpdateStart().Connect([&] { ++starts; });
  Connection b = AvatarSceneTaskImpl::UpdateCompleted().Connect([&] { ++completions; });
  trevik_send_message("NativeBridge", "SetContentCatalogUrl", "A8");
  ASSERT_TRUE(RunUntilIdle(0));
  ASSERT_TRUE(LuAvatarResources::update());
  server->ClearLog();
  FakeHost_Reset();

  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("setAddressableTransformer avatar"));
  EXPECT_TRUE(log.Contains("Check for update " + closedBase));
  EXPECT_TRUE(log.Contains("Check for update " + server->Url()));
  // The first base's hash was asked for through the transform, then the second base's.
  EXPECT_TRUE(log.Contains("Transforming avatar hash: " + server->Url(CatalogFile(0xA7, ".hash")) + " -> " +
                           closedBase + CatalogFile(0xA8, ".hash")));
  EXPECT_TRUE(log.Contains("Catalog update results: MainCatalog"));
  EXPECT_TRUE(log.Contains("Catalog update start for: [MainCatalog]"));
  EXPECT_TRUE(log.Contains("Catalog update success with result: [MainCatalog]"));
  EXPECT_FALSE(LuAvatarResources::update());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completions, 1);
  // The answering base stays the avatar base.
  EXPECT_EQ(LuAvatarResources::ResoucesDomain(), server->Url());
  EXPECT_EQ(LuAvatarResources::ContentCatalogUrl(), server->Url(CatalogFile(0xA8, ".json")));
  auto requests = server->AccessLog();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0], CatalogFile(0xA8, ".hash"));  // the check
  EXPECT_EQ(requests[1], CatalogFile(0xA8, ".hash"));  // the update
  EXPECT_EQ(requests[2], CatalogFile(0xA8, ".json"));
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".json")), 0u);
  // The new catalog's content serves the scene.
  EXPECT_TRUE(log.Contains("Avatar customize resources to download: " + std::string(PrepareResources::kFemaleTemplateKey) +
                           ", live_v8"));
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneUnloaded()", "SceneLoadCompleted()"}));
}

// The update flag is set, but the avatar catalog has not changed: with nothing changed, or
// with only another catalog changed, the update ends at the check.
TEST_F(AvatarSceneTest, AnUpdateThatFindsTheAvatarCatalogUnchangedEndsAtTheCheck) {
  LoadDressed("AvatarLiveShow");
  const fs::path extras = root / "extras";
  auto publishExtras = [&](const std::string& text, const std::string& folder) {
    WriteText(extras / "content.json",
              R"({ "id": "extras", "bundles": [ { "name": "notes", "assets": [ { "address": "note", "file": "note.txt" } ] } ] })");
    WriteText(extras / "notes" / "note.txt", text);
    ASSERT_EQ(test::RunMkcontent(extras.string() + " " + (root / "site" / folder).string()), 0);
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> logged;
  } cases[] = {
      // The update's transform puts the avatar version (in decimal) into other catalogs' paths.
      {"another catalog changed",
       [&] {
         publishExtras("first", "games/extras");
         auto loaded = ContentSystem::LoadContentCatalogAsync(server->Url("/games/extras/catalog.json"), "extras");
         ASSERT_TRUE(RunUntil([&] { return loaded.IsDone(); }));
         ASSERT_EQ(loaded.Status(), AsyncOperationStatus::Succeeded);
         ContentSystem::Release(loaded);
         publishExtras("second", "games/extras/167");
       },
       {"Catalog update results: extras", "Main catalog no need to update, completed"}},
      {"nothing changed", [] { ContentSystem::RemoveResourceLocator("extras"); }, {"No catalog to update, completed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    LuAvatarResources::update() = true;  // the version in use announced again
    int completions = 0;
    Connection b = AvatarSceneTaskImpl::UpdateCompleted().Connect([&] { ++completions; });
    FakeHost_Reset();
    log.lines.clear();
    Request("AvatarCustomize");
    ASSERT_TRUE(RunUntilIdle());
    for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("Catalog update start for"));
    EXPECT_FALSE(LuAvatarResources::update());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneUnloaded()", "SceneLoadCompleted()"}));
  }
}

TEST_F(AvatarSceneTest, ACheckThatFailsOnEveryBaseFailsTheTaskTellsTheHostFirstAndKeepsTheFlag) {
  LoadDressed("AvatarLiveShow");
  trevik_send_message("NativeBridge", "SetContentCatalogUrl", "A8");
  ASSERT_TRUE(RunUntilIdle(0));
  server->Stop();
  FakeHost_Reset();
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("Catalog check for update failed"));
  EXPECT_TRUE(log.Contains("Catalog Failed"));
  EXPECT_TRUE(LuAvatarResources::update());
  // The host hears first, then the queue hears of the failure.
  auto calls = fakehost::Calls();
  auto at = [&](const std::string& fragment) {
    return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(fragment) != std::string::npos; }) -
           calls.begin();
  };
  auto warning = at("OnLogPrint(__warning:DownloadDefaultResourcesError)");
  auto failed = at("SceneLoadFailed()");
  auto ended = at("Task failed");
  ASSERT_LT(warning, static_cast<long>(calls.size()));
  EXPECT_LT(warning, failed);
  EXPECT_LT(failed, ended);
  EXPECT_LT(ended, static_cast<long>(calls.size()));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
}

// ---- what a scene shows -----------------------------------------------------------------------

TEST_F(AvatarSceneTest, EachSceneTakesTheDataOfItsSourceFromTheHost) {
  SetUser(Data(kFemale));
  SetOthers(Data(kMale));
  SetHost(0, Data(kMale));
  SetHost(1, Data(kFemale));
  const std::string female = PrepareResources::kFemaleTemplateKey;
  const std::string male = PrepareResources::kMaleTemplateKey;
  struct Case {
    const char* scene;
    std::vector<std::string> pulls;
    std::string shown;  // the template of the data downloaded
  } cases[] = {
      {"AvatarLiveShow", {"GetUserAvatarCustomizationData"}, female},
      {"AvatarCustomize", {"GetUserAvatarCustomizationData"}, female},
      {"AvatarCustomize_v2", {"GetUserAvatarCustomizationData"}, female},
      {"AvatarChatGPT", {"GetUserAvatarCustomizationData"}, female},
      {"AvatarOthersShow", {"GetOthersAvatarCustomizationData"}, male},
      {"AvatarSimpleShow", {"GetOthersAvatarCustomizationData"}, male},
      {"AvatarLiveAudience", {"GetHostAvatarCustomizationData"}, male},
      {"AvatarMultiHostLiveShow", {"GetUserAvatarCustomizationData", "GetHostAvatarCustomizationData"}, male},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    FakeHost_Reset();
    log.lines.clear();
    Request(c.scene);
    ASSERT_TRUE(RunUntilIdle());
    // The pulls the task made before the scene loaded (initializers pull again afterwards).
    std::vector<std::string> pulls;
    for (auto& call : fakehost::CallsWithoutLog()) {
      // A report before the first pull is the previous scene's dressing, which can end late.
      if (call.rfind("OnAvatarCustomizationDataUpdate", 0) == 0) {
        if (pulls.empty()) continue;
        break;
      }
      if (call.find("CustomizationData(") != std::string::npos && call.rfind("Get", 0) == 0) {
        std::string name = call.substr(0, call.find('('));
        if (pulls.empty() || pulls.back() != name) pulls.push_back(name);
      }
    }
    EXPECT_EQ(pulls, c.pulls);
    EXPECT_TRUE(log.Contains("Avatar customize resources to download: " + c.shown));
    EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  }
}

TEST_F(AvatarSceneTest, WithoutDataOrContentTheTaskFailsAndTheHostIsTold) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* scene;
    std::vector<std::string> logged;
  } cases[] = {
      {"no other user", [] {}, "AvatarOthersShow", {"Avatar customization data get failed"}},
      {"host data that does not parse, nothing held",
       [] { FakeAvatar_SetHostData(0, reinterpret_cast<const unsigned char*>("\xff\xff\xff"), 3); },
       "AvatarLiveAudience",
       {"LoadCurrentHostAvatarCustomizationFromNative Error", "Avatar customization data get failed"}},
      // Of an unknown gender, nothing it needs is in the catalog: the size is not known, and the
      // download is tried all the same.
      {"nothing of the data in the catalog", [] { SetUser(Data(static_cast<Norbrix::Gender>(7))); }, "AvatarLiveShow",
       {"Get avatar customize dependency size failed, continue with direct download",
        "Avatar customize dependencies load failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost_Reset();
    c.arrange();
    Request(c.scene);
    ASSERT_TRUE(RunUntilIdle());
    for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
    EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  }
  // Host data that parses: the audience loads and its initializer shows the main host.
  FakeHost_Reset();
  SetHost(0, Data(kMale));
  LoadDressed("AvatarLiveAudience");
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  ASSERT_NE(GameObject::Find("AvatarRoot/Avatar_Host0"), nullptr);
  // Then data that does not parse: what was held serves the task; the initializer's own fetch
  // finds the data unreadable, dresses nothing and tells the host so.
  FakeHost_Reset();
  FakeAvatar_SetHostData(0, reinterpret_cast<const unsigned char*>("\xff\xff\xff"), 3);
  Request("AvatarLiveAudience");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_TRUE(RunUntil([] { return !fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate").empty(); }));
  EXPECT_TRUE(log.Contains("LoadCurrentHostAvatarCustomizationFromNative Error"));
  EXPECT_GE(log.Count(LogType::Exception), 1u);  // the initializer's own fetch of the slot
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  EXPECT_EQ(fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate"), std::vector<std::string>{"0"});
  EXPECT_EQ(GameObject::Find("AvatarRoot/Avatar_Host0"), nullptr);
}

// ---- refused names, aborts, newer tasks, broken steps ------------------------------------------

TEST_F(AvatarSceneTest, AnUnregisteredNameIsAbortedAndReportedFailedOnceAndTheQueueMovesOn) {
  const std::string longName(5000, 'x');
  const std::string notUtf8 = "Avatar\xff\xfeShow";
  struct Case {
    const char* name;
    std::function<void()> request;
    std::string scene;
  } cases[] = {
      {"unknown, by message", [] { trevik_send_message("NativeBridge", "LoadScene", "AvatarNowhere"); }, "AvatarNowhere"},
      {"empty, by the scene bridge", [] { FakeSceneBridge_FireLoadAvatarScene(""); }, ""},
      {"very long", [&] { FakeSceneBridge_FireLoadAvatarScene(longName.c_str()); }, longName},
      {"not UTF-8", [&] { FakeSceneBridge_FireLoadAvatarScene(notUtf8.c_str()); }, notUtf8},
      {"a registered name in another case", [] { FakeSceneBridge_FireLoadAvatarScene("avatarliveshow"); }, "avatarliveshow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost_Reset();
    log.lines.clear();
    c.request();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(log.Contains("Unregistered scene: " + c.scene + ", fail to start loading"));
    EXPECT_TRUE(log.Contains("Task completed with abortion"));
    EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
    EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
    EXPECT_FALSE(log.Contains("__warning:DownloadDefaultResourcesError"));
  }
  // The queue was not stopped: a registered scene loads.
  FakeHost_Reset();
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
}

TEST_F(AvatarSceneTest, ANewerRequestAbortsTheLoadOrSupersedesItsDelayedReport) {
  // Aborted while its bundles download: it ends without a report of its own.
  server->HoldAfter(BundlePath(0xA7, "templates"), 10);
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(1)); }));
  Request("AvatarCustomize");
  server->Resume();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("State changed, progress report exited"));
  EXPECT_EQ(log.CountContaining("Task completed with abortion"), 1u);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);  // the second load's
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AvatarCustomize");

  // Done, and a newer request within 500 ms: the first task's report is not sent.
  FakeHost_Reset();
  log.lines.clear();
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AvatarLoaderTaskImpl Done"); }));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.CountContaining("ThisSceneLoadTask != last"), 1u);
  EXPECT_EQ(log.CountContaining("-- all step completed"), 1u);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
}

// The host hears of each load once: a load aborted by a newer request while its scene bundle
// downloads tells the host nothing however its work then ends, here with the activation that
// throws its cancelled scene away breaking (its handles released as the routine announces it),
// and the newer load runs.
TEST_F(AvatarSceneTest, AnAbortedLoadWhoseSceneActivationThenBreaksTellsTheHostNothing) {
  server->HoldAfter(BundlePath(0xA7, "scenes"), 10);
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(1)); }));
  ASSERT_TRUE(log.Contains("-- step 3: load avatar scene for scene: AvatarLiveShow"));
  Connection breaker = Log::messageReceived().Connect([](const std::string& text, const std::string&, LogType) {
    if (text.find("AvatarSceneHandle Scene activation cancelled, releasing") != std::string::npos) {
      SceneLoaderUtils::ReleaseSceneHandles();
    }
  });
  Request("AvatarCustomize");
  server->Resume();
  ASSERT_TRUE(RunUntilIdle());
  breaker.Disconnect();
  EXPECT_TRUE(log.Contains("AvatarLoaderTaskImpl  Exception:"));  // the activation broke
  EXPECT_EQ(log.CountContaining("AvatarLoaderTaskImpl Task completed with abortion"), 1u);
  EXPECT_FALSE(log.Contains("Scheduler stopping"));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 0);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);  // the newer load's
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AvatarCustomize");
}

TEST_F(AvatarSceneTest, TheCompletionIsReportedHalfASecondAfterTheTaskIsDone) {
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AvatarLoaderTaskImpl Done"); }));
  // The queue moved on at once; the host hears 500 ms later.
  EXPECT_EQ(SceneLoaderManager::scheduler()->CurrentTask(), nullptr);
  for (int i = 0; i < 13; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
  for (int i = 0; i < 4; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  EXPECT_TRUE(log.Contains("-- all step completed"));
}

}  // namespace
