// Avatar scenes from the host's request to a dressed avatar, through the module: the stand-in
// host libraries ask and hear, mkcontent builds the avatar catalogs of two resource versions,
// the loopback server serves them on the second content-delivery base (the first is a closed
// port), and the scene loads through the loader's queue.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "avatar/AvatarInitializer.h"
#include "avatar/AvatarSceneTaskImpl.h"
#include "avatar/LuAvatar.h"
#include "avatar/MultiHostLiveCameraController.h"
#include "avatar/PrepareResources.h"
#include "avatar/tests/AvatarTemplates.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "host/AddressableFunction.h"
#include "host/LuAvatarResources.h"
#include "host/NativeBridge.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderUtils.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"

namespace {

using namespace engine;
using namespace Lumo;
using engine::test::LoopbackHttpServer;
using engine::test::WriteText;
using nlohmann::json;
namespace fs = std::filesystem;

// A loopback port that nothing listens on.
std::string ClosedBase() {
  // The socket is never put into the listening state, so a connection to its port is refused
  // rather than answered.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero from this value initialisation, which makes bind pick a free port instead
  // of a fixed one that may be taken.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // bind does not write the chosen port back into addr; getsockname does, and before that call
  // sin_port is still zero. The length goes in as the buffer size and comes out as the size used.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string Bytes(const Norbrix::AvatarCustomizationData& data) { return data.SerializeAsString(); }

// Sets gender and height and leaves the rest at the protobuf defaults, so the data names no
// wearables. What a load then needs follows from the gender's template and the defaults in the
// published configuration.
Norbrix::AvatarCustomizationData Data(Norbrix::Gender gender, float height = 1.0f) {
  Norbrix::AvatarCustomizationData d;
  d.set_gender(gender);
  d.set_height(height);
  return d;
}

const auto kFemale = Norbrix::Gender::Female;
const auto kMale = Norbrix::Gender::Male;

// Common start of the catalog paths as the server logs them, with the leading slash. CatalogFile
// adds the version and the extension.
constexpr const char* kCatalogPath = "/avatar/catalog/android/catalog_android_";

class AvatarSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("avatar-scene");
    // The two versions name different live scenes in their configuration. That name appears in the
    // log line of resources to download, so a test can tell which catalog was in use.
    Publish(0xA7, "live_v7");
    Publish(0xA8, "live_v8");
    server = std::make_unique<LoopbackHttpServer>(root / "site");
    closedBase = ClosedBase();
    FakeHost_Reset();
    // An assertion that fails here skips the test body but not TearDown. The server is created
    // before this line, so TearDown can stop it even then.
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    ContentSystem::settings().cacheFolder = root / "cache/content";
    // The order matters: the closed base comes first, so an update check has to fail there and
    // move on before the server is asked.
    AddressableFunction::ResourcesList() = {closedBase, server->Url()};
    // The avatar base of the first load: the second one (as a load over it leaves it).
    AddressableFunction::SetResourcesDomain(server->Url());
    // The stand-in host keeps its data across tests.
    FakeAvatar_SetOthersData(nullptr, 0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) FakeAvatar_SetHostData(slot, nullptr, 0);
    // Default for the tests that set no user data: a female local user, whose template is the one
    // with the switched-off collider.
    SetUser(Data(kFemale, 1.1f));
  }
  void TearDown() override {
    // The log is printed just for a failed test, and just when the environment variable is set.
    // Lines are cut at 300 bytes because some tests log names thousands of characters long.
    if (HasFailure() && std::getenv("AVATAR_SCENE_LOG")) {
      for (const auto& l : log.lines) std::fprintf(stderr, "  | %s\n", l.text.substr(0, 300).c_str());
    }
    // The module quits first, while the server and its folders still exist, so that it does not
    // lose them while running. The templates are held by PrepareResources and not by the fixture,
    // so they are released by hand before the next test starts.
    trevik_quit();
    PrepareResources::FemaleTemplate().ReleaseAsset();
    PrepareResources::MaleTemplate().ReleaseAsset();
    server->Stop();
    fs::remove_all(root);
  }

  // One resource version of the avatar catalog: the configuration (female defaults none, male
  // a hair), the two templates (the female one with a box collider, switched off), the male
  // hair, and every registered scene; "AvatarLiveShow" carries an initializer of the local
  // user and "AvatarLiveAudience" one of the main host.
  void Publish(uint32_t version, const std::string& liveScene) {
    // The folder name carries the version in decimal: 0xA7 gives "assets167" and 0xA8 gives
    // "assets168". The catalog name below uses hexadecimal.
    fs::path assets = root / ("assets" + std::to_string(version));
    json config = avatar_test::DefaultConfigDocument();
    config["FemaleConfig"]["DefaultWearables"] = json::array();
    config["FemaleConfig"]["DefaultFaceMakeups"] = json::array();
    config["MaleConfig"]["DefaultWearables"] = json::parse(R"([["Hair", "m_hair"]])");
    config["MaleConfig"]["DefaultFaceMakeups"] = json::array();
    config["DefaultAvatarSceneItems"] = json::array();
    // This value is the sole difference in content between the versions. It changes the config
    // bundle, and with it there is something for the catalog update to find.
    config["DefaultLiveScene"] = liveScene;
    json scenes = json::array();
    for (const auto& name : AvatarSceneTaskImpl::AvailableScenes()) {
      // Every scene has a Stage object. A scene without an initializer dresses no avatar, so its
      // load can be awaited with RunUntilIdle but not with LoadDressed.
      json objects = json::array({{{"name", "Stage"}}});
      auto initializer = [](const char* source, bool live) {
        return json{{"name", "AvatarRoot"},
                    {"position", {0, 0.5, 0}},
                    {"components", json::array({{{"type", "Lumo.AvatarInitializer"},
                                                 {"fields", {{"customizationSource", source},
                                                             {"IsLiving", live},
                                                             {"IsLiveScene", live}}}}})}};
      };
      if (name == "AvatarLiveShow") objects.push_back(initializer("LocalUser", true));
      if (name == "AvatarLiveAudience") objects.push_back(initializer("Host", false));
      // The file name, the scene's own name and the catalog address are all the registered name,
      // so the name in a request is also the address that is loaded.
      WriteText(assets / "scenes" / (name + ".json"), json{{"name", name}, {"objects", objects}}.dump());
      scenes.push_back({{"address", name}, {"file", name + ".json"}, {"type", "scene"}});
    }
    json female = avatar_test::AvatarDocument();
    // The collider starts disabled so that finding it enabled after a live scene has loaded proves
    // that the load switched it on.
    female["components"].push_back({{"type", "BoxCollider"}, {"enabled", false}});
    json male = avatar_test::AvatarDocument();
    // Relies on the second component of the shared avatar document being the one that carries
    // Gender. A change in that document's component order has to be followed here.
    male["components"][1]["fields"]["Gender"] = "Male";
    // The item points to its model through Template, which is an address of its own in the same
    // bundle. Both entries are needed for the male default hair to resolve.
    json hair = {{"kind", "WearableItemConfig"}, {"name", "m_hair"}, {"Type", "Hair"}, {"Template", "m_hair_tmpl"},
                 {"Gender", "Male"}, {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
    WriteText(assets / "config" / "DefaultAvatarConfig.json", config.dump());
    WriteText(assets / "templates" / "female.prefab.json", female.dump());
    WriteText(assets / "templates" / "male.prefab.json", male.dump());
    WriteText(assets / "items" / "m_hair.json", hair.dump());
    WriteText(assets / "items" / "m_hair_tmpl.prefab.json", R"({ "name": "HairModel" })");
    // The bundle names are referred to elsewhere: BundlePath looks a bundle up by name, and one
    // test holds the download of "templates" midway. Renaming a bundle here means changing those
    // tests.
    json manifest = {
        {"id", "avatar"},
        {"bundles",
         json::array({{{"name", "config"},
                       {"assets", json::array({{{"address", "DefaultAvatarConfig"}, {"file", "DefaultAvatarConfig.json"}}})}},
                      {{"name", "templates"},
                       {"assets", json::array({{{"address", PrepareResources::kFemaleTemplateKey}, {"file", "female.prefab.json"}},
                                               {{"address", PrepareResources::kMaleTemplateKey}, {"file", "male.prefab.json"}}})}},
                      {{"name", "items"},
                       {"assets", json::array({{{"address", "m_hair"}, {"file", "m_hair.json"}},
                                               {{"address", "m_hair_tmpl"}, {"file", "m_hair_tmpl.prefab.json"}}})}},
                      {{"name", "scenes"}, {"assets", scenes}}})}};
    WriteText(assets / "content.json", manifest.dump());
    char name[32];
    // Six upper-case digits padded with zeros, so 0xA7 becomes catalog_android_0000A7. The longest
    // result is 16 characters, 8 digits and the terminator, which fits in 32.
    std::snprintf(name, sizeof name, "catalog_android_%06X", version);
    std::string output;
    // Both versions are written to the same output folder, so their catalogs sit side by side
    // under one URL path and differ in file name. A failure shows the tool's output and, being
    // fatal, keeps the test body from running.
    ASSERT_EQ(engine::test::RunMkcontent("--catalog " + std::string(name) + " " + assets.string() + " " +
                                             (root / "site/avatar/catalog/android").string(),
                                         &output),
              0)
        << output;
  }

  static void SetUser(const Norbrix::AvatarCustomizationData& d) {
    // The length travels with the pointer because serialized protobuf data may contain zero bytes
    // and cannot be treated as a C string.
    std::string b = Bytes(d);
    FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  static void SetOthers(const Norbrix::AvatarCustomizationData& d) {
    std::string b = Bytes(d);
    FakeAvatar_SetOthersData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  // Slots run from 0 to NativeBridge::kHostSlots - 1, the same range that SetUp clears.
  static void SetHost(int slot, const Norbrix::AvatarCustomizationData& d) {
    std::string b = Bytes(d);
    FakeAvatar_SetHostData(slot, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }

  // Takes the same message entry that a host uses. The tests follow it with RunUntilIdle or
  // RunUntil, since the load needs frames to proceed.
  void Request(const std::string& scene) { trevik_send_message("NativeBridge", "LoadScene", scene.c_str()); }
  // Loads a scene that carries an initializer and waits until its avatar is dressed.
  void LoadDressed(const std::string& scene) {
    // The count is compared with its value before the request, not with zero, so the helper also
    // works when earlier loads have already reported a dressed avatar.
    const int before = FakeHost_CallCount("OnAvatarCustomizationDataUpdate");
    Request(scene);
    ASSERT_TRUE(RunUntilIdle());
    // The queue can be idle before the initializer has finished dressing its avatar, so this
    // second wait is needed. A test that resets the host record after this helper then finds no
    // late report from the first scene in it.
    ASSERT_TRUE(RunUntil([&] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > before; }));
  }

  // Frames until the queue is idle and `more` frames after that (the delayed report).
  bool RunUntilIdle(int more = 20, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      // A frame runs before the queue is looked at, so a message sent just before the call has had
      // a frame to reach the queue. Checking first could find the queue idle with the request not
      // yet in it.
      trevik_frame(1.0 / 30);
      auto* q = SceneLoaderManager::scheduler();
      // A scheduler that does not exist yet counts as not idle. Both conditions are needed: a
      // running task may leave the list empty, and a waiting one may have no current task beside
      // it.
      if (q && !q->CurrentTask() && q->Tasks().empty()) {
        // The default of 20 frames at 1/30 s is about 0.67 s of frame time, enough for the report
        // that follows a task by 0.5 s. Callers that expect no such report pass 0 or 2.
        for (int k = 0; k < more; ++k) trevik_frame(1.0 / 30);
        return true;
      }
      // Frame time is passed in by hand and does not follow the clock, so downloads on the
      // loopback connection need real time as well. Over 3000 rounds these waits add up to about 6
      // s.
      MainThread::WaitForWork(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      // Unlike RunUntilIdle, the condition is tested before the frame, so one that already holds
      // returns without advancing time. The test after the loop covers what the last frame brought
      // about.
      if (done()) return true;
      trevik_frame(1.0 / 30);
      MainThread::WaitForWork(std::chrono::milliseconds(2));
    }
    return done();
  }

  static std::vector<std::string> SceneCalls() {
    std::vector<std::string> out;
    for (auto& c : fakehost::CallsWithoutLog()) {
      // rfind with position 0 is a test for a prefix. Progress calls are left out because their
      // number and values vary from run to run, while the remaining scene calls can be compared as
      // an exact sequence.
      if (c.rfind("Scene", 0) == 0 && c.rfind("SceneLoadProgress", 0) != 0) out.push_back(c);
    }
    return out;
  }
  static std::vector<float> Progress() {
    std::vector<float> out;
    // The host record keeps arguments as text. stof throws on text that is not a number, which
    // fails the test.
    for (auto& a : fakehost::ArgumentsOf("SceneLoadProgress")) out.push_back(std::stof(a));
    return out;
  }
  size_t Requests(const std::string& path) const {
    auto all = server->AccessLog();
    // Counts exact matches since the log was last cleared. Requests to the closed base never reach
    // this server and so are never counted.
    return static_cast<size_t>(std::count(all.begin(), all.end(), path));
  }
  static std::string CatalogFile(uint32_t version, const char* ext) {
    char hex[16];
    // For example, version 0xA7 with ".json" gives
    // "/avatar/catalog/android/catalog_android_0000A7.json".
    std::snprintf(hex, sizeof hex, "%06X", version);
    return kCatalogPath + std::string(hex) + ext;
  }
  // The path the server sees for a bundle of a version's catalog.
  std::string BundlePath(uint32_t version, const std::string& bundle) const {
    // substr(1) drops the leading slash. With it the path would be absolute, and joining an
    // absolute path with operator/ discards root and "site".
    auto catalog = json::parse(engine::test::ReadText(root / "site" / CatalogFile(version, ".json").substr(1)));
    for (const auto& b : catalog["bundles"]) {
      // The url in the catalog is relative to the catalog's folder, so the folder is put in front
      // to match the access log.
      if (b["name"] == bundle) return "/avatar/catalog/android/" + b["url"].get<std::string>();
    }
    // ASSERT macros need a function that returns void, so the failure is recorded by hand and an
    // empty path returned.
    ADD_FAILURE() << "no bundle " << bundle;
    return {};
  }
  // Finds the locator by its id and not by position. Null means that no main catalog is
  // registered, and callers check for it.
  static std::shared_ptr<const ResourceLocator> MainLocator() {
    for (const auto& l : ContentSystem::ResourceLocators()) {
      if (l->LocatorId() == ContentSystem::kMainCatalogId) return l;
    }
    return nullptr;
  }

  fs::path root;
  std::unique_ptr<LoopbackHttpServer> server;
  std::string closedBase;
  // Built with the fixture, before SetUp runs, so it is already in place when the module starts.
  test::LogCapture log;
};

// ---- the first load ---------------------------------------------------------------------------

TEST_F(AvatarSceneTest, AFirstLoadRegistersTheAvatarCatalogAndShowsTheDressedAvatarWithItsReports) {
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntilIdle());

  // The catalog of the version in use is the main catalog, loaded from the avatar base.
  auto main = MainLocator();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->catalogUrl(), server->Url(CatalogFile(0xA7, ".json")));
  // Exactly one request each: the first load fetches hash and catalog without a separate update
  // check.
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".hash")), 1u);
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".json")), 1u);
  EXPECT_FALSE(log.Contains("Check for update"));  // nothing announced

  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AvatarLiveShow");
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneLoadCompleted()"}));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 0);
  // The list is just the female template and the live scene, because the published female defaults
  // are empty and the user's data names no items.
  EXPECT_TRUE(log.Contains("Avatar customize resources to download: " + std::string(PrepareResources::kFemaleTemplateKey) +
                           ", live_v7"));
  EXPECT_TRUE(log.Contains("AvatarLoaderTaskImpl Task started"));

  // Progress: a first value, then only moves above 0.001, ending with 1.
  auto progress = Progress();
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back(), 1.0f);
  // The last value is left out of this check: the closing 1 is sent even if it lies closer than
  // 0.001 to the value before it. With four values the loop compares the second and the third with
  // their predecessors.
  for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GT(std::fabs(progress[i] - progress[i - 1]), 0.001f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(log.CountContaining("Download complete, progress report exited"), 1u);
  EXPECT_FALSE(log.Contains("State changed, progress report exited"));
  // No pass runs once the task has ended.
  const size_t reports = progress.size();
  for (int i = 0; i < 10; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(Progress().size(), reports);

  // The initializer of the local user dressed its avatar under itself, pickable in a live scene.
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }, 300));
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
  // Two extra frames are enough, since an unload has no delayed completion report to wait for.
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
  // The log still holds the first load's lines, but that load had bundles to fetch, so a size of 0
  // comes from the second one.
  EXPECT_TRUE(log.Contains("Get avatar customize dependency size: 0"));
  EXPECT_TRUE(log.Contains("Nothing to load, Avatar customize dependencies load completed"));
  EXPECT_EQ(SceneLoaderUtils::CachedSceneHandleCount(), 1u);  // the scene only
  auto progress = Progress();
  ASSERT_FALSE(progress.empty());
  // The bundle share is complete from the start, so no value may fall between 0 and 0.8; anything
  // in between would mean that a download was being counted.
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
  // No extra frames: the message is only processed here. The flag checked next shows that
  // announcing a version marks an update as due and loads nothing yet.
  ASSERT_TRUE(RunUntilIdle(0));
  ASSERT_TRUE(LuAvatarResources::update());
  // Cleared after the announcement and before the request, so the indexed entries below begin with
  // the update check.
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
  // Success clears the flag, so a later load does not check again until another version is
  // announced. Compare the failed check, which leaves it set.
  EXPECT_FALSE(LuAvatarResources::update());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completions, 1);
  // The answering base stays the avatar base.
  EXPECT_EQ(LuAvatarResources::ResoucesDomain(), server->Url());
  EXPECT_EQ(LuAvatarResources::ContentCatalogUrl(), server->Url(CatalogFile(0xA8, ".json")));
  // The first entry is already the second base's check, because the attempt on the closed base
  // never arrives here. The hash is then fetched again by the update itself, followed by the new
  // catalog.
  auto requests = server->AccessLog();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0], CatalogFile(0xA8, ".hash"));  // the check
  EXPECT_EQ(requests[1], CatalogFile(0xA8, ".hash"));  // the update
  EXPECT_EQ(requests[2], CatalogFile(0xA8, ".json"));
  // The old catalog is not downloaded again on the way to the new one.
  EXPECT_EQ(Requests(CatalogFile(0xA7, ".json")), 0u);
  // The new catalog's content serves the scene.
  EXPECT_TRUE(log.Contains("Avatar customize resources to download: " + std::string(PrepareResources::kFemaleTemplateKey) +
                           ", live_v8"));
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneUnloaded()", "SceneLoadCompleted()"}));
}

TEST_F(AvatarSceneTest, AnUnchangedCatalogEndsTheUpdateWithNothingToDo) {
  LoadDressed("AvatarLiveShow");
  // The version announced is the one in use: its hash has not changed.
  LuAvatarResources::update() = true;
  int completions = 0;
  Connection b = AvatarSceneTaskImpl::UpdateCompleted().Connect([&] { ++completions; });
  FakeHost_Reset();
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("No catalog to update, completed"));
  EXPECT_FALSE(log.Contains("Catalog update start for"));
  EXPECT_FALSE(LuAvatarResources::update());
  // The completion signal fires even though nothing was updated, so a listener hears the end of
  // the check in both outcomes.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"SceneUnloaded()", "SceneLoadCompleted()"}));
}

TEST_F(AvatarSceneTest, ACheckThatFailsOnEveryBaseFailsTheTaskTellsTheHostFirstAndKeepsTheFlag) {
  LoadDressed("AvatarLiveShow");
  trevik_send_message("NativeBridge", "SetContentCatalogUrl", "A8");
  ASSERT_TRUE(RunUntilIdle(0));
  // With the server stopped, both bases refuse the connection. It has to stay up until the first
  // scene is dressed, or that load would fail instead.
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
    // Yields the index of the first call containing the fragment, or calls.size() if there is
    // none. The comparisons with calls.size() below therefore catch an absent entry, and an absent
    // "SceneLoadFailed()" fails the check that it precedes the end.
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
  // The genders are chosen so that the template in the log shows whose data was used: female for
  // the user, male for the other user and for host slot 0, female again for slot 1.
  SetUser(Data(kFemale));
  SetOthers(Data(kMale));
  SetHost(0, Data(kMale));
  SetHost(1, Data(kFemale));
  const std::string female = PrepareResources::kFemaleTemplateKey;
  const std::string male = PrepareResources::kMaleTemplateKey;
  struct Case {
    const char* scene;
    // Expected pulls in order, with repeats in a row counted once. The multi-host scene asks for
    // the user's data and then the hosts', and ends up with the male template of slot 0.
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
    // The cases share one module run, so both records are emptied; otherwise an earlier scene's
    // line could satisfy a later check.
    log.lines.clear();
    Request(c.scene);
    ASSERT_TRUE(RunUntilIdle());
    // The pulls the task made before the scene loaded (initializers pull again afterwards).
    std::vector<std::string> pulls;
    for (auto& call : fakehost::CallsWithoutLog()) {
      // The first dressed avatar marks the end of the stretch that is examined.
      if (call.rfind("OnAvatarCustomizationDataUpdate", 0) == 0) break;
      if (call.find("CustomizationData(") != std::string::npos && call.rfind("Get", 0) == 0) {
        std::string name = call.substr(0, call.find('('));
        // Consecutive calls with the same name collapse into one entry, so asking for several host
        // slots still gives a single GetHostAvatarCustomizationData.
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
  // The cases run in this order on one module, each arranging its data on top of the previous
  // ones. The first needs no arranging because SetUp has already cleared the other user's data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost_Reset();
    c.arrange();
    Request(c.scene);
    ASSERT_TRUE(RunUntilIdle());
    for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
    EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
    // None of the failed loads replaced the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  }
  // Host data that parses after all: the audience loads.
  FakeHost_Reset();
  // Slot 0 now gets valid bytes in place of the ones that did not parse. The load also shows that
  // the failures before it left the queue working.
  SetHost(0, Data(kMale));
  Request("AvatarLiveAudience");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  ASSERT_NE(GameObject::Find("AvatarRoot/Avatar_Host0"), nullptr);
}

// ---- refused names, aborts, newer tasks, broken steps ------------------------------------------

TEST_F(AvatarSceneTest, AnUnregisteredNameIsAbortedAndReportedFailedOnceAndTheQueueMovesOn) {
  const std::string longName(5000, 'x');
  // The bytes FF and FE never occur in UTF-8. The second escape ends before the S, which is not a
  // hexadecimal digit.
  const std::string notUtf8 = "Avatar\xff\xfeShow";
  struct Case {
    const char* name;
    // The lambdas refer to the two strings above by reference, which hold for the whole test.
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
    // The name is expected back unchanged and uncut, including the 5000-character one and the
    // bytes that are not UTF-8.
    EXPECT_TRUE(log.Contains("Unregistered scene: " + c.scene + ", fail to start loading"));
    EXPECT_TRUE(log.Contains("Task completed with abortion"));
    EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
    EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
    // This warning goes with failures in checking or fetching resources; a refused name ends
    // before any of that and reports just SceneLoadFailed.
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
  // Frames have to keep running for the download to start, so the server is polled for 1 ms at a
  // time from inside RunUntil instead of being waited for in one go.
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(1)); }));
  // The newer request is sent while the transfer is held and the server resumes only afterwards,
  // so the first load is certain to be still downloading when it is superseded.
  Request("AvatarCustomize");
  server->Resume();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("State changed, progress report exited"));
  EXPECT_EQ(log.CountContaining("Task completed with abortion"), 1u);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);  // the second load's
  // Superseded is not failed: unlike a refused name, the aborted load sends the host neither a
  // completion nor a failure.
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AvatarCustomize");

  // Done, and a newer request within 500 ms: the first task's report is not sent.
  FakeHost_Reset();
  log.lines.clear();
  Request("AvatarLiveShow");
  // Stops at the log line and not with RunUntilIdle, whose extra frames would run past the 500 ms
  // and let the first report out.
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AvatarLoaderTaskImpl Done"); }));
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.CountContaining("ThisSceneLoadTask != last"), 1u);
  // Only the second task gets as far as its final report; the first stops at the comparison with
  // the last task.
  EXPECT_EQ(log.CountContaining("-- all step completed"), 1u);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
}

TEST_F(AvatarSceneTest, TheCompletionIsReportedHalfASecondAfterTheTaskIsDone) {
  Request("AvatarLiveShow");
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AvatarLoaderTaskImpl Done"); }));
  // The queue moved on at once; the host hears 500 ms later.
  EXPECT_EQ(SceneLoaderManager::scheduler()->CurrentTask(), nullptr);
  // 13 frames at 1/30 s are about 0.43 s, still short of the delay. The 4 frames below bring the
  // total to 17, about 0.57 s, which is past it. Staying clear of frame 15, exactly 0.5 s, keeps
  // rounding from deciding the result.
  for (int i = 0; i < 13; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 0);
  for (int i = 0; i < 4; ++i) trevik_frame(1.0 / 30);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadCompleted"), 1);
  EXPECT_TRUE(log.Contains("-- all step completed"));
}

}  // namespace
