// The default avatar resources against real content: mkcontent builds an avatar catalog, the
// loopback server serves it (its access log tells what was fetched), the stand-in host hears
// the warnings. Data assets by key, the shared default configuration, PrepareResources and its
// catalog events, and an avatar that starts and goes with content of its own.
#include <algorithm>
#include <stdexcept>

#include "avatar/component/DataAssets.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/scene/AvatarSceneTaskImpl.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/routine/Awaitables.h"
#include "engine/scene/SceneManager.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"

namespace engine::test {
namespace {

using namespace Lumo;
using nlohmann::json;

// The template key is derived from the name, so "f_hair" names "f_hair_tmpl". The catalog written
// below has no such address: these tests load the item's own document and never its model.
json WearableDocument(const std::string& name, const char* type) {
  return {{"kind", "WearableItemConfig"}, {"name", name}, {"Type", type}, {"Template", name + "_tmpl"},
          {"Gender", "Female"}, {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
}

// Both genders wear "shared_top" by default.
json ConfigDocument(const std::string& liveScene = "live_default") {
  // Starts from the shared document and replaces just the members the tests look at. The order of
  // the pairs matters: the download asks for female wearables, female makeups, male wearables,
  // then male makeups, each in document order, and the tests compare that list as exact text.
  json doc = avatar_test::DefaultConfigDocument();
  doc["FemaleConfig"]["DefaultWearables"] = json::parse(R"([["Hair", "f_hair"], ["UpperCloth", "shared_top"]])");
  doc["FemaleConfig"]["DefaultFaceMakeups"] = json::parse(R"([["Eyebrow", "f_brow"]])");
  // The shared item stands first here but second for the female, so the expected list
  // "f_hair,shared_top,f_brow,shared_top,m_hair,m_brow" shows both the order within a list and
  // that a key named twice is asked for twice.
  doc["MaleConfig"]["DefaultWearables"] = json::parse(R"([["UpperCloth", "shared_top"], ["Hair", "m_hair"]])");
  doc["MaleConfig"]["DefaultFaceMakeups"] = json::parse(R"([["Eyebrow", "m_brow"]])");
  doc["DefaultLiveScene"] = liveScene;
  return doc;
}

class DefaultResourcesTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    FakeHost_Reset();
  }
  void TearDown() override {
    // The downloader is static state, so it goes back before the next test. Moving it out is fine
    // here because this is the last use of the member.
    PrepareResources::SetDownloader(std::move(realDownloader));
    // The template references and the configuration are static and would carry their loads into
    // the next test. They are let go before ContentSystem::Shutdown, while the system that issued
    // their handles is still up.
    PrepareResources::FemaleTemplate().ReleaseAsset();
    PrepareResources::MaleTemplate().ReleaseAsset();
    DefaultAvatarConfig::Release();
    ContentSystem::Shutdown();
    ContentFixture::TearDown();
  }

  // The avatar catalog: the configuration (null: none), the default items in a bundle per
  // gender and one they share, and the two avatar templates.
  void WriteAvatarContent(const json& config) {
    // The split into bundles is what lets Fetches tell the genders and the shared item apart. The
    // templates sit in a bundle that no default key touches, so a default download must not bring
    // it in.
    json manifest = {
        {"id", "avatar"},
        {"bundles",
         json::array(
             {{{"name", "female_items"},
               {"assets", json::array({{{"address", "f_hair"}, {"file", "f_hair.json"}},
                                       {{"address", "f_brow"}, {"file", "f_brow.json"}}})}},
              {{"name", "male_items"},
               {"assets", json::array({{{"address", "m_hair"}, {"file", "m_hair.json"}},
                                       {{"address", "m_brow"}, {"file", "m_brow.json"}}})}},
              {{"name", "shared_items"}, {"assets", json::array({{{"address", "shared_top"}, {"file", "shared_top.json"}}})}},
              {{"name", "templates"},
               {"assets", json::array({{{"address", PrepareResources::kFemaleTemplateKey}, {"file", "female.prefab.json"}},
                                       {{"address", PrepareResources::kMaleTemplateKey}, {"file", "male.prefab.json"}}})}}})}};
    // A null configuration leaves the address out of the manifest altogether, so a load fails
    // because the key is unknown and not because a document is bad.
    if (!config.is_null()) {
      manifest["bundles"].push_back(
          {{"name", "avatar_config"},
           {"assets", json::array({{{"address", "DefaultAvatarConfig"}, {"file", "DefaultAvatarConfig.json"}}})}});
      WriteText(assets / "avatar_config" / "DefaultAvatarConfig.json", config.dump());
    }
    WriteText(assets / "content.json", manifest.dump());
    WriteText(assets / "female_items" / "f_hair.json", WearableDocument("f_hair", "Hair").dump());
    // This document has no "Type", so the bundle downloads normally but loading the asset is
    // refused. The tests use that both as a failed load and as a failed handle that still has to
    // be released.
    WriteText(assets / "female_items" / "f_brow.json", R"({ "kind": "FaceMakeup", "name": "f_brow" })");
    WriteText(assets / "male_items" / "m_hair.json", WearableDocument("m_hair", "Hair").dump());
    WriteText(assets / "male_items" / "m_brow.json", R"({ "kind": "FaceMakeup", "name": "m_brow" })");
    WriteText(assets / "shared_items" / "shared_top.json", WearableDocument("shared_top", "UpperCloth").dump());
    WriteText(assets / "templates" / "female.prefab.json", avatar_test::AvatarDocument().dump());
    json male = avatar_test::AvatarDocument();
    // Index 1 must be the avatar component of the shared document. If the order there changes,
    // this line writes "Gender" into another component without any error.
    male["components"][1]["fields"]["Gender"] = "Male";
    WriteText(assets / "templates" / "male.prefab.json", male.dump());
  }

  // Builds, serves and loads the avatar catalog.
  void Publish(const json& config, const std::string& folder = "avatar") {
    // May be called more than once in a test. Without a folder name the second call rebuilds
    // "avatar" in place; with one, such as "avatar1", the earlier catalog stays beside it on the
    // same server.
    WriteAvatarContent(config);
    Build(folder);
    // One server lasts for the whole test, so its access log keeps growing over several calls.
    if (!server) Serve();
    auto handle = ContentSystem::LoadContentCatalogAsync(server->Url("/" + folder + "/catalog.json"));
    // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    // Ends the load operation, not the catalog: the tests resolve keys from it afterwards.
    ContentSystem::Release(handle);
  }

  // Counts exact matches of the path of the latest build, such as "/avatar/" plus the bundle's
  // file name. After a second Publish with changed content, requests for the earlier bundle file
  // are therefore not counted.
  size_t Fetches(const std::string& bundle) const {
    auto requests = server->AccessLog();
    std::string path = "/" + builtFolder.filename().string() + "/" + BundleFile(bundle);
    return static_cast<size_t>(std::count(requests.begin(), requests.end(), path));
  }

  // Runs frames until the task is done and returns its value. The task is taken by value, so a
  // named one has to be moved in and must not be used afterwards.
  template <class T>
  static T Await(Task<T> task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }

  // Runs while the fixture is constructed, ahead of SetUp: it takes the downloader out and keeps
  // what was installed. A test that gets as far as downloading has to install one itself.
  PrepareResources::Downloader realDownloader = PrepareResources::SetDownloader(nullptr);
  // Passes a copy, so that TearDown still has the downloader to put back.
  void UseRealDownloader() { PrepareResources::SetDownloader(realDownloader); }
};

// ---- data assets ------------------------------------------------------------------------------

TEST_F(DefaultResourcesTest, DataAssetsLoadByKeyAsTheKindAskedForOrAsAnyKind) {
  Publish(ConfigDocument());
  // All four loads are started before any is waited for, so they are under way together.
  auto top = DataAssets::Load<WearableItemConfig>("shared_top");
  auto anyKind = DataAssets::LoadAny("f_brow");
  auto wrongKind = DataAssets::Load<DefaultAvatarConfig>("f_hair");
  auto missing = DataAssets::Load<WearableItemConfig>("no_such_item");
  for (auto* handle : {&top.ContentHandle(), &anyKind.ContentHandle(), &wrongKind.ContentHandle(),
                       &missing.ContentHandle()}) {
    // Finish waits for the end of a load, good or bad, and is true for the refused and missing
    // ones too. The outcome is read from Status.
    ASSERT_TRUE(Finish(*handle));
  }
  ASSERT_EQ(top.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(top.Result()->name, "shared_top");
  EXPECT_EQ(top.Result()->Type, WearableItemType::UpperCloth);
  // A document its kind cannot read is refused, like one of another kind than asked for.
  EXPECT_EQ(anyKind.Status(), AsyncOperationStatus::Failed);
  EXPECT_TRUE(log.Contains("'f_brow' is refused: the member 'Type' is missing"));
  EXPECT_EQ(wrongKind.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(wrongKind.Result(), nullptr);
  EXPECT_TRUE(log.Contains("'f_hair' is refused: it is a WearableItemConfig, not a DefaultAvatarConfig"));
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(missing.OperationException(), nullptr);
  EXPECT_TRUE(log.Contains("'no_such_item' did not load"));
  // The same load as any kind.
  EXPECT_EQ(top.As<AvatarDataAsset>().Result(), top.Result());
  // The loop releases copies, two of them seen as another type, and yet `top` itself turns invalid
  // below: copies and As views share one load, so one release ends it for every holder.
  for (auto handle : {top.As<AvatarDataAsset>(), anyKind, wrongKind.As<AvatarDataAsset>()}) DataAssets::Release(handle);
  EXPECT_FALSE(top.IsValid());
  EXPECT_EQ(top.Status(), AsyncOperationStatus::None);
  DataAssets::Release(top);  // released twice: left alone, quietly
  EXPECT_FALSE(log.Contains("not valid"));
}

// ---- the shared configuration -------------------------------------------------------------------

TEST_F(DefaultResourcesTest, CallersInOneFrameAndWhileItLoadsShareOneLoad) {
  Publish(ConfigDocument());
  // The server holds back the bundle until Resume. Without this the load could be finished before
  // the late caller arrives, and the test would prove nothing about joining a load under way.
  server->HoldAfter("/avatar/" + BundleFile("avatar_config"), 10);
  Task<DefaultAvatarConfig::Ptr> first = DefaultAvatarConfig::GetInstanceAsync();
  // No frame runs between the two calls, so the second one has to find the load the first has just
  // begun.
  Task<DefaultAvatarConfig::Ptr> second = DefaultAvatarConfig::GetInstanceAsync();
  auto loading = DefaultAvatarConfig::defaultAvatarConfigLoading();
  ASSERT_TRUE(loading.IsValid());
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  // Gives the waiting tasks frames in which they could wrongly complete.
  RunFrames(3);
  ASSERT_FALSE(first.IsCompleted());
  Task<DefaultAvatarConfig::Ptr> late = DefaultAvatarConfig::GetInstanceAsync();
  // The handle is unchanged, so the late caller joined the pending load and did not replace it.
  EXPECT_EQ(DefaultAvatarConfig::defaultAvatarConfigLoading(), loading);
  server->Resume();
  auto config = Await(std::move(first));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(Await(std::move(second)), config);
  EXPECT_EQ(Await(std::move(late)), config);
  EXPECT_EQ(DefaultAvatarConfig::GetInstance(), config);
  EXPECT_EQ(DefaultAvatarConfig::Instance(), config);
  // Equal results could also come from two loads of one cached bundle; the handle check above and
  // this single request together rule out a second load.
  EXPECT_EQ(Fetches("avatar_config"), 1u);
  EXPECT_EQ(config->DefaultLiveScene, "live_default");
}

TEST_F(DefaultResourcesTest, AfterAReleaseTheNextCallerLoadsItFromTheUpdatedCatalog) {
  Publish(ConfigDocument("live_v1"));
  auto before = Await(DefaultAvatarConfig::GetInstanceAsync());
  ASSERT_NE(before, nullptr);
  // A copy kept from before the release. It must turn invalid as well, which shows that the load
  // was really released and the static handle not merely cleared.
  auto firstLoad = DefaultAvatarConfig::defaultAvatarConfigLoading();
  std::string firstBundle = BundleFile("avatar_config");

  DefaultAvatarConfig::Release();
  EXPECT_EQ(DefaultAvatarConfig::Instance(), nullptr);
  EXPECT_FALSE(DefaultAvatarConfig::defaultAvatarConfigLoading().IsValid());
  EXPECT_FALSE(firstLoad.IsValid());
  DefaultAvatarConfig::Release();  // again: nothing to release, nothing said
  EXPECT_FALSE(log.Contains("not valid"));

  Publish(ConfigDocument("live_v2"));
  // Changed content gives the bundle another file name, so the old cached file cannot answer for
  // the new one. If the names were equal, the count at the end would include the first fetch.
  ASSERT_NE(BundleFile("avatar_config"), firstBundle);
  auto after = Await(DefaultAvatarConfig::GetInstanceAsync());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->DefaultLiveScene, "live_v2");
  EXPECT_EQ(Fetches("avatar_config"), 1u);  // the new bundle, fetched now
}

TEST_F(DefaultResourcesTest, AConfigurationThatCannotBeHadGivesNullToBothGetters) {
  // A valid document of the wrong kind, placed at the configuration's address.
  json wrongKind = WearableDocument("DefaultAvatarConfig", "Hair");
  json missingMember = ConfigDocument();
  missingMember["MaleConfig"].erase("DefaultSkinColor");
  // Three points of failure: the key lookup, the kind check and the reading of members. The null
  // pointer becomes a null json, which Publish takes as "no configuration".
  const std::pair<const char*, json> cases[] = {
      {"not in the catalog", nullptr},
      {"of another kind", wrongKind},
      {"with a member missing", missingMember},
  };
  int round = 0;
  for (const auto& [what, config] : cases) {
    SCOPED_TRACE(what);
    // Makes the count of 2 hold for each round alone. It also means that the check after the loop
    // sees the lines of the last round, the one with the missing member.
    log.lines.clear();
    Publish(config, "avatar" + std::to_string(round++));
    EXPECT_EQ(Await(DefaultAvatarConfig::GetInstanceAsync()), nullptr);
    // The failed result of the first getter must not be remembered: this call has to try again,
    // which is why two log lines are expected.
    EXPECT_EQ(DefaultAvatarConfig::GetInstance(), nullptr);
    // Each getter tried and said why.
    EXPECT_EQ(log.CountContaining("The avatar data asset 'DefaultAvatarConfig' "), 2u);
    // The next round needs a system without the configuration or catalog of this one, or a key
    // could still resolve from the earlier folder.
    DefaultAvatarConfig::Release();
    ContentSystem::Shutdown();
  }
  EXPECT_TRUE(log.Contains("MaleConfig.DefaultSkinColor' is missing"));
}

TEST_F(DefaultResourcesTest, TheBlockingGetterWaitsInPlaceAlsoInsideATask) {
  Publish(ConfigDocument());
  auto config = DefaultAvatarConfig::GetInstance();  // no frames run meanwhile
  ASSERT_NE(config, nullptr);
  // Without this the getter inside the task would return the configuration already loaded and
  // never have to wait.
  DefaultAvatarConfig::Release();

  auto inTask = []() -> Task<DefaultAvatarConfig::Ptr> {
    // Moves the rest of the body into a later frame, so the blocking getter is called from inside
    // a running frame and not directly from the test.
    co_await NextFrame{};
    co_return DefaultAvatarConfig::GetInstance();
  };
  auto task = inTask();
  engine::test::RunFrames(3);  // the getter waits in place: the task needs no frames of its own
  ASSERT_TRUE(task.IsCompleted());
  ASSERT_NE(task.Result(), nullptr);
  EXPECT_EQ(task.Result()->DefaultLiveScene, "live_default");
}

// ---- default resources -------------------------------------------------------------------------

TEST_F(DefaultResourcesTest, DefaultResourcesDownloadAsOneUnionOfBothGendersKeys) {
  Publish(ConfigDocument());
  UseRealDownloader();
  auto run = PrepareResources::DownloadDefaultResources();
  ASSERT_TRUE(RunUntil([&] { return run.IsCompleted(); }));
  EXPECT_TRUE(log.Contains("Start DownloadDefaultResources f_hair,shared_top,f_brow,shared_top,m_hair,m_brow"));
  EXPECT_TRUE(log.Contains("Finish DownloadDefaultResources"));
  // The shared item is in the list twice, yet its bundle is requested once.
  for (const char* bundle : {"female_items", "male_items", "shared_items"}) EXPECT_EQ(Fetches(bundle), 1u) << bundle;
  // Three item bundles and the one of the configuration. A fifth would mean that the templates
  // were downloaded as well.
  EXPECT_EQ(CachedBundles(), 4u);  // with the configuration's own
  EXPECT_TRUE(fakehost::ArgumentsOf("OnLogPrint").empty());
  RunFrames(1);
  // The configuration's bundle stays because DefaultAvatarConfig still holds its load; the item
  // bundles are cached on disk but no longer loaded.
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ::testing::ElementsAre("avatar_config"));  // released at once
}

TEST_F(DefaultResourcesTest, ADownloadThatThrowsWarnsTheHostAndStillFinishes) {
  Publish(ConfigDocument());
  std::vector<std::string> asked;
  // Throws before there is a handle, so this is the path of an exception; the next test covers a
  // handle that ends as failed. The lambda refers to the local `asked`, which outlives the run
  // because the test waits for it.
  PrepareResources::SetDownloader([&](std::vector<std::string> keys) -> AsyncOperationHandle<> {
    asked = keys;
    throw std::runtime_error("the download could not start");
  });
  auto run = PrepareResources::DownloadDefaultResources();
  ASSERT_TRUE(RunUntil([&] { return run.IsCompleted(); }));
  EXPECT_EQ(asked, (std::vector<std::string>{"f_hair", "shared_top", "f_brow", "shared_top", "m_hair", "m_brow"}));
  EXPECT_TRUE(log.Contains("the download could not start"));
  // The host gets one fixed text, while the exception's own message goes to the log.
  EXPECT_EQ(fakehost::ArgumentsOf("OnLogPrint"), std::vector<std::string>{"__warning:DownloadDefaultResourcesError"});
  // Guards the next line: back() on an empty list is undefined.
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "Finish DownloadDefaultResources");
}

TEST_F(DefaultResourcesTest, AFailedDownloadFinishesQuietlyAndNoConfigurationEndsTheRun) {
  // The configuration itself is valid, so the run gets as far as the download. The makeup lists
  // are emptied to leave exactly "gone_1,gone_2" to ask for.
  json unknownKeys = ConfigDocument();
  unknownKeys["FemaleConfig"]["DefaultWearables"] = json::parse(R"([["Hair", "gone_1"]])");
  unknownKeys["FemaleConfig"]["DefaultFaceMakeups"] = json::array();
  unknownKeys["MaleConfig"]["DefaultWearables"] = json::parse(R"([["Hair", "gone_2"]])");
  unknownKeys["MaleConfig"]["DefaultFaceMakeups"] = json::array();
  Publish(unknownKeys);
  UseRealDownloader();
  auto run = PrepareResources::DownloadDefaultResources();
  ASSERT_TRUE(RunUntil([&] { return run.IsCompleted(); }));
  EXPECT_TRUE(log.Contains("Start DownloadDefaultResources gone_1,gone_2"));
  EXPECT_TRUE(log.Contains("Finish DownloadDefaultResources"));
  // A download that fails through its handle does not warn the host, unlike one that throws.
  EXPECT_TRUE(fakehost::ArgumentsOf("OnLogPrint").empty());

  // The second half needs a system that holds neither the configuration nor its catalog.
  DefaultAvatarConfig::Release();
  ContentSystem::Shutdown();
  log.lines.clear();
  Publish(nullptr, "bare");
  auto bare = PrepareResources::DownloadDefaultResources();
  ASSERT_TRUE(RunUntil([&] { return bare.IsCompleted(); }));
  EXPECT_FALSE(bare.IsFaulted());
  // Not even the "Start" line appears: the run ends before it has keys to ask for, and without a
  // fault.
  EXPECT_FALSE(log.Contains("DownloadDefaultResources"));
  EXPECT_TRUE(fakehost::ArgumentsOf("OnLogPrint").empty());
}

TEST_F(DefaultResourcesTest, AnUpdateStartLetsGoOfTheTemplatesLoadedThroughTheirReferencesAndTheConfiguration) {
  Publish(ConfigDocument());
  ASSERT_NE(Await(DefaultAvatarConfig::GetInstanceAsync()), nullptr);
  auto female = PrepareResources::FemaleTemplate().LoadAssetAsync<json>();
  ASSERT_TRUE(Finish(female));
  ASSERT_TRUE(PrepareResources::FemaleTemplate().IsValid());
  // No frame runs between this line and the update start, so this load is sure to be pending when
  // the references are looked at.
  auto male = PrepareResources::MaleTemplate().LoadAssetAsync<json>();  // still loading
  PrepareResources::NativeBridge_OnContentCatalogUpdateStart();
  EXPECT_FALSE(female.IsValid());
  EXPECT_FALSE(PrepareResources::FemaleTemplate().IsValid());
  EXPECT_TRUE(PrepareResources::MaleTemplate().IsValid());  // not done: kept
  EXPECT_EQ(DefaultAvatarConfig::Instance(), nullptr);
  EXPECT_FALSE(DefaultAvatarConfig::defaultAvatarConfigLoading().IsValid());
  // The load that was kept must still be able to finish. TearDown releases it through the
  // reference.
  ASSERT_TRUE(Finish(male));
}

// ---- an avatar with content of its own -------------------------------------------------------------

TEST_F(DefaultResourcesTest, AnAvatarStartsWithTheConfigurationAndReleasesWhatItHoldsWhenItGoes) {
  Publish(ConfigDocument());
  auto instance = PrepareResources::FemaleTemplate().InstantiateAsync();
  ASSERT_TRUE(Finish(instance));
  ASSERT_EQ(instance.Status(), AsyncOperationStatus::Succeeded) << Why(instance);
  GameObject* object = instance.Result().get();
  auto* avatar = object->GetComponent<LuAvatar>();
  // Hands the avatar the handle of its own instance, so that destroying the object can release it.
  // The test checks this below and never releases it itself.
  avatar->Handle = instance;
  auto impl = std::dynamic_pointer_cast<LuAvatarImplementation>(avatar->implementation);
  // The configuration arrives some frames after the avatar starts, so it has to be waited for.
  ASSERT_TRUE(RunUntil([&] { return impl->defaultAvatarConfig != nullptr; }));
  EXPECT_EQ(impl->defaultAvatarConfig, DefaultAvatarConfig::Instance());
  EXPECT_EQ(fakehost::ArgumentsOf("OnAvatarLoaded"), std::vector<std::string>{"1|2"});

  auto top = DataAssets::Load<WearableItemConfig>("shared_top");
  // This load ends as failed, since the document has no "Type". Its handle is still held and must
  // still be released, which is why the makeup entry below has a null asset next to a real handle.
  auto brow = DataAssets::LoadAny("f_brow").As<FaceMakeup>();
  ASSERT_TRUE(Finish(top.ContentHandle()));
  ASSERT_TRUE(Finish(brow.ContentHandle()));
  GameObject* worn = GameObject::Create("Top", avatar->WearableItemRoot.get());
  // Puts the entries in by hand instead of dressing the avatar. From here the handles are the
  // avatar's to release; the test keeps copies only to watch them turn invalid.
  impl->m_currentWearings.Set(WearableItemType::UpperCloth, {"shared_top", top.Result(), worn->AddComponent<StaticItem>(), top});
  impl->m_currentMakeup.Set(FaceMakeup::FaceMakeupType::Eyebrow, {"f_brow", nullptr, brow});
  World::Destroy(object);
  RunFrames(1);
  EXPECT_FALSE(top.IsValid());
  EXPECT_FALSE(brow.IsValid());
  EXPECT_FALSE(instance.IsValid());
  EXPECT_EQ(GameObject::Find("Top"), nullptr);
  // The handles are gone after one frame; the bundles behind them are checked a frame later. The
  // configuration's bundle stays, as DefaultAvatarConfig holds it and not the avatar.
  RunFrames(1);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ::testing::ElementsAre("avatar_config"));
}

// ---- PrepareResources in the module ------------------------------------------------------------------

class PrepareResourcesTest : public DefaultResourcesTest {
 protected:
  // Starts the whole module, which brings up the "NativeBridge" object with its PrepareResources.
  // Tests that leave this out run with the scene loader off.
  void StartModule() {
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "tmp").c_str()), 0);
    // Set after the start and before any content is loaded, so that bundles land in the fixture's
    // own cache folder.
    ContentSystem::settings().cacheFolder = cache;
    started = true;
    trevik_frame(1.0 / 30);
  }
  void TearDown() override {
    // The module quits first, while the content system and the static references it may use still
    // exist; the base class then takes those down. `started` stays false when the start failed or
    // was never asked for.
    if (started) trevik_quit();
    DefaultResourcesTest::TearDown();
  }
  bool started = false;
};

TEST_F(PrepareResourcesTest, TheNativeBridgesCopyIsTheOneAndFollowsTheCatalogUpdates) {
  StartModule();
  PrepareResources* first = PrepareResources::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject(), GameObject::Find("NativeBridge"));

  GameObject* second = GameObject::Create("SecondResources");
  // A second copy must give way: it goes together with its object, and Instance keeps pointing to
  // the first.
  second->AddComponent<PrepareResources>();
  trevik_frame(1.0 / 30);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(GameObject::Find("SecondResources"), nullptr);
  EXPECT_EQ(PrepareResources::Instance(), first);
  // A scene change must not take the instance with it.
  SceneManager::LoadScene("Bootstrap");
  trevik_frame(1.0 / 30);
  EXPECT_EQ(PrepareResources::Instance(), first);

  Publish(ConfigDocument());
  UseRealDownloader();
  ASSERT_NE(Await(DefaultAvatarConfig::GetInstanceAsync()), nullptr);
  AvatarSceneTaskImpl::UpdateStart().Raise();
  // No frame has run since Raise, so the handler did its work inside the call.
  EXPECT_EQ(DefaultAvatarConfig::Instance(), nullptr);
  AvatarSceneTaskImpl::UpdateCompleted().Raise();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Finish DownloadDefaultResources"); }));
  EXPECT_TRUE(log.Contains("Start DownloadDefaultResources f_hair,shared_top,f_brow,shared_top,m_hair,m_brow"));
  EXPECT_NE(DefaultAvatarConfig::Instance(), nullptr);  // loaded again by the download
}

TEST_F(PrepareResourcesTest, WithTheLoaderOffCatalogUpdatesChangeNothing) {
  GameObject* holder = GameObject::Create("Resources");
  holder->AddComponent<PrepareResources>();
  // One frame lets the component start, become the instance and move to the scene that survives
  // loads.
  RunFrames(1);
  ASSERT_EQ(PrepareResources::Instance(), holder->GetComponent<PrepareResources>());
  EXPECT_EQ(holder->scene(), World::DontDestroyOnLoadScene());

  Publish(ConfigDocument());
  UseRealDownloader();
  auto config = Await(DefaultAvatarConfig::GetInstanceAsync());
  ASSERT_NE(config, nullptr);
  AvatarSceneTaskImpl::UpdateStart().Raise();
  AvatarSceneTaskImpl::UpdateCompleted().Raise();
  // Time for a download to start and log its first line, if the events had wrongly set one off.
  RunFrames(5);
  EXPECT_EQ(DefaultAvatarConfig::Instance(), config);
  EXPECT_FALSE(log.Contains("DownloadDefaultResources"));
}

}  // namespace
}  // namespace engine::test
