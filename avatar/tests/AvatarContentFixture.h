#pragma once
// The module with its avatar content: the stand-in host libraries ask and hear, mkcontent
// builds the avatar catalogs of two resource versions (0000A7 and 0000A8), the loopback
// server serves them on the second content-delivery base (the first is a closed port).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "avatar/scene/AvatarSceneTaskImpl.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/tests/AvatarTemplates.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "host/AddressableFunction.h"
#include "host/NativeBridge.h"
#include "host/SceneLoaderManager.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "tests/support/Loopback.h"

namespace avatar_test {

using namespace engine;
using namespace Lumo;
using engine::test::LoopbackHttpServer;
using engine::test::WriteText;
using nlohmann::json;
namespace fs = std::filesystem;

// The bytes are binary and may contain zeros, so the setters below pass the length along and do
// not rely on a terminator.
inline std::string Wire(const Norbrix::AvatarCustomizationData& data) { return data.SerializeAsString(); }

// Sets gender and height only; the other fields stay at the message's defaults.
inline Norbrix::AvatarCustomizationData Data(Norbrix::Gender gender, float height = 1.0f) {
  Norbrix::AvatarCustomizationData d;
  d.set_gender(gender);
  d.set_height(height);
  return d;
}

inline const auto kFemale = Norbrix::Gender::Female;
inline const auto kMale = Norbrix::Gender::Male;

// The version as six hex digits and an extension follow, as CatalogFile adds them.
inline constexpr const char* kCatalogPath = "/avatar/catalog/android/catalog_android_";

class AvatarContentTest : public ::testing::Test {
 protected:
  // The order matters: the catalogs exist before the server starts, the host's record is cleared
  // before the module can make its first call, and the static settings are written after
  // trevik_start so that they are the ones in force.
  void SetUp() override {
    root = engine::test::FreshFolder("avatar-scene");
    Publish(0xA7, "live_v7");
    Publish(0xA8, "live_v8");
    server = std::make_unique<LoopbackHttpServer>(root / "site");
    closedBase = "http://127.0.0.1:" + std::to_string(closed.port());  // it refuses
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    // Inside the test's own folder, so cached bundles go with it and every test starts with an
    // empty cache.
    ContentSystem::settings().cacheFolder = root / "cache/content";
    // With the refusing base in front, a load that walks this list from the start has to get past
    // a failure before it reaches the server.
    AddressableFunction::ResourcesList() = {closedBase, server->Url()};
    // The avatar base of the first load: the second one (as a load over it leaves it).
    AddressableFunction::SetResourcesDomain(server->Url());
    // The stand-in host keeps its data across tests.
    FakeAvatar_SetOthersData(nullptr, 0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) FakeAvatar_SetHostData(slot, nullptr, 0);
    // The height 1.1 differs from the default of Data (1.0) and from both templates (1.5 and 1.7),
    // so a test can tell where an avatar's height came from.
    SetUser(Data(kFemale, 1.1f));
  }
  void TearDown() override {
    // The captured log is printed only for a failed test and only when the variable is set, each
    // line cut to 300 characters.
    if (HasFailure() && std::getenv("AVATAR_SCENE_LOG")) {
      for (const auto& l : log.lines) std::fprintf(stderr, "  | %s\n", l.text.substr(0, 300).c_str());
    }
    // The module quits while the server still answers, the template references follow because they
    // are static and outlive it, and the files go last, once nothing serves or reads them.
    trevik_quit();
    PrepareResources::FemaleTemplate().ReleaseAsset();
    PrepareResources::MaleTemplate().ReleaseAsset();
    server->Stop();
    fs::remove_all(root);
  }

  // One resource version of the avatar catalog: the configuration (female defaults none, male
  // a hair), the two templates (the female one with a box collider, switched off), the male
  // hair, and every registered scene; "AvatarLiveShow" carries an initializer of the local
  // user and "AvatarLiveAudience" one of the main host. `maleTemplate`, when given, is the
  // male template's document.
  void Publish(uint32_t version, const std::string& liveScene, const json& maleTemplate = nullptr) {
    // The folder name uses the decimal number, so 0xA7 gives "assets167". It only has to differ
    // between versions; the catalog name further down is the one in hex.
    fs::path assets = root / ("assets" + std::to_string(version));
    json config = avatar_test::DefaultConfigDocument();
    config["FemaleConfig"]["DefaultWearables"] = json::array();
    config["FemaleConfig"]["DefaultFaceMakeups"] = json::array();
    config["MaleConfig"]["DefaultWearables"] = json::parse(R"([["Hair", "m_hair"]])");
    config["MaleConfig"]["DefaultFaceMakeups"] = json::array();
    config["DefaultAvatarSceneItems"] = json::array();
    config["DefaultLiveScene"] = liveScene;
    json scenes = json::array();
    // Every registered scene gets an address, so a request for any of them can be resolved. Those
    // without an initializer hold just the "Stage" object.
    for (const auto& name : AvatarSceneTaskImpl::AvailableScenes()) {
      json objects = json::array({{{"name", "Stage"}}});
      // `live` sets both flags together; no scene here has one without the other.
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
      WriteText(assets / "scenes" / (name + ".json"), json{{"name", name}, {"objects", objects}}.dump());
      scenes.push_back({{"address", name}, {"file", name + ".json"}, {"type", "scene"}});
    }
    json female = avatar_test::AvatarDocument();
    // Index 1 has to be the avatar component of the shared document. The collider is appended
    // below, which leaves that index as it is.
    female["components"][1]["fields"]["BodyHeight"] = 1.5;
    female["components"].push_back({{"type", "BoxCollider"}, {"enabled", false}});
    json male = avatar_test::AvatarDocument();
    male["components"][1]["fields"]["Gender"] = "Male";
    male["components"][1]["fields"]["BodyHeight"] = 1.7;
    json hair = {{"kind", "WearableItemConfig"}, {"name", "m_hair"}, {"Type", "Hair"}, {"Template", "m_hair_tmpl"},
                 {"Gender", "Male"}, {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
    WriteText(assets / "config" / "DefaultAvatarConfig.json", config.dump());
    WriteText(assets / "templates" / "female.prefab.json", female.dump());
    // A document passed in is used as it stands: the gender and height set on `male` above are not
    // applied to it.
    WriteText(assets / "templates" / "male.prefab.json", (maleTemplate.is_null() ? male : maleTemplate).dump());
    WriteText(assets / "items" / "m_hair.json", hair.dump());
    WriteText(assets / "items" / "m_hair_tmpl.prefab.json", R"({ "name": "HairModel" })");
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
    // Pads to six digits: 0xA7 gives "catalog_android_0000A7", 22 characters, which fits the
    // buffer.
    std::snprintf(name, sizeof name, "catalog_android_%06X", version);
    std::string output;
    // Both versions are written to one output folder, so the catalog name is what keeps them
    // apart.
    ASSERT_EQ(engine::test::RunMkcontent("--catalog " + std::string(name) + " " + assets.string() + " " +
                                             (root / "site/avatar/catalog/android").string(),
                                         &output),
              0)
        << output;
  }

  static void SetUser(const Norbrix::AvatarCustomizationData& d) {
    std::string b = Wire(d);
    FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  static void SetOthers(const Norbrix::AvatarCustomizationData& d) {
    std::string b = Wire(d);
    FakeAvatar_SetOthersData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  // `slot` runs from 0 to NativeBridge::kHostSlots - 1, the range that SetUp clears.
  static void SetHost(int slot, const Norbrix::AvatarCustomizationData& d) {
    std::string b = Wire(d);
    FakeAvatar_SetHostData(slot, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }

  // Takes the same way in as a message from the host. The load needs frames to proceed, so follow
  // it with RunUntilIdle or RunUntil.
  void Request(const std::string& scene) { trevik_send_message("NativeBridge", "LoadScene", scene.c_str()); }
  // Loads a scene that carries an initializer and waits until its avatar is dressed.
  void LoadDressed(const std::string& scene) {
    // Counted before the request, because the update may arrive while RunUntilIdle is still
    // running frames. Comparing with the old count also makes a second load in one test wait for
    // its own update.
    const int before = FakeHost_CallCount("OnAvatarCustomizationDataUpdate");
    Request(scene);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(RunUntil([&] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > before; }));
  }

  // Frames, at least one, until the queue is idle, and `more` frames after that (the delayed
  // report).
  bool RunUntilIdle(int more = 20) {
    // Right after a request the queue may still be empty and would pass for idle; this frame gives
    // the scheduler a chance to take the request up.
    trevik_frame(1.0 / 30);
    const bool idle = RunUntil([] {
      auto* q = SceneLoaderManager::scheduler();
      // With no scheduler the answer is "not idle", so a module without its loader is not taken
      // for one that has finished.
      return q && !q->CurrentTask() && q->Tasks().empty();
    });
    // Skipped when the wait failed. The usual 20 frames of 1/30 second make about 0.67 seconds of
    // frame time.
    for (int k = 0; idle && k < more; ++k) trevik_frame(1.0 / 30);
    return idle;
  }
  // Frames of the module until `done` holds (the content server and the loads take real time).
  static bool RunUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [] { trevik_frame(1.0 / 30); });
  }

  static std::vector<std::string> SceneCalls() {
    std::vector<std::string> out;
    for (auto& c : fakehost::CallsWithoutLog()) {
      // rfind with position 0 tests for a prefix. Progress reports also begin with "Scene" and are
      // left out here; Progress returns them as numbers.
      if (c.rfind("Scene", 0) == 0 && c.rfind("SceneLoadProgress", 0) != 0) out.push_back(c);
    }
    return out;
  }
  static std::vector<float> Progress() {
    std::vector<float> out;
    for (auto& a : fakehost::ArgumentsOf("SceneLoadProgress")) out.push_back(std::stof(a));
    return out;
  }
  // Counts exact matches of the full path, as BundlePath and CatalogFile return it.
  size_t Requests(const std::string& path) const {
    auto all = server->AccessLog();
    return static_cast<size_t>(std::count(all.begin(), all.end(), path));
  }
  // For example, 0xA7 with ".json" gives "/avatar/catalog/android/catalog_android_0000A7.json".
  static std::string CatalogFile(uint32_t version, const char* ext) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06X", version);
    return kCatalogPath + std::string(hex) + ext;
  }
  // The path the server sees for a bundle of a version's catalog.
  std::string BundlePath(uint32_t version, const std::string& bundle) const {
    // The bundle's file name is decided by the build, so it is read from the published catalog.
    // substr(1) drops the leading slash: joining a filesystem path with an absolute one would
    // discard `root / "site"`.
    auto catalog = json::parse(engine::test::ReadText(root / "site" / CatalogFile(version, ".json").substr(1)));
    for (const auto& b : catalog["bundles"]) {
      if (b["name"] == bundle) return "/avatar/catalog/android/" + b["url"].get<std::string>();
    }
    // An unknown bundle fails the test but does not stop it; the empty path returned matches no
    // bundle request.
    ADD_FAILURE() << "no bundle " << bundle;
    return {};
  }
  // Null as long as no main catalog is loaded. The result is shared, so a test can hold on to a
  // locator and compare it with the one after an update.
  static std::shared_ptr<const ResourceLocator> MainLocator() {
    for (const auto& l : ContentSystem::ResourceLocators()) {
      if (l->LocatorId() == ContentSystem::kMainCatalogId) return l;
    }
    return nullptr;
  }

  fs::path root;
  std::unique_ptr<LoopbackHttpServer> server;
  // Held for the whole life of the fixture, so that its port keeps refusing connections throughout
  // the test.
  trevik::test::RefusingPort closed;
  std::string closedBase;
  test::LogCapture log;
};

}  // namespace avatar_test
