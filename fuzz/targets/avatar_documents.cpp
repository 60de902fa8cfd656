// The avatar's data-asset documents as its content catalog delivers them: a wearable item, a
// face makeup, a face preset, an item animation, a backdrop (AvatarScene, AvatarScene3D) or
// the default configuration, read by the kind it names and put to work on a dressed avatar.
//
// Input: one document (JSON text). It goes into the shipped sample avatar content
// (tools/hostsim/demo/games/avatar) under the key "fuzz_doc", a DefaultAvatarConfig also in
// the place of the sample's own configuration, and an object without a kind (an object
// template) in the place of the templates of the sample's items and backdrops; mkcontent
// builds that content for every input and a loopback server serves it. Then, in a fresh headless world with a fresh content
// system, the sample live show's scene is loaded: its initializer dresses the local user's
// avatar (whose data wears "fuzz_doc" in a wearable and a makeup slot, beside the
// configuration's defaults) and its backdrop manager shows the default backdrop. Then the
// avatar uses "fuzz_doc" as the host's "Use" does (wear, makeup or preset, by its kind), plays
// it as an item animation, and the backdrop manager shows it; a configuration also returns
// every slot to its default. The world runs frames after each step until its loads have
// settled, rendering included (the face is composited from its makeup layers).
//
// What must hold after each step (Invariants.h): what the avatar keeps (its worn items, its
// makeup layers, the item objects under its item root) and the loads the content system has
// queued are within the row limit, and the step settles within the frame bound.
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "avatar/backdrop/AvatarSceneItemManager.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "fuzz/Loopback.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHost.h"
#include "tools/mkcontent/ContentBuilder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kKey = "fuzz_doc";
// Long enough for the loopback loads of a sanitizer build on a busy machine, and well inside
// the fuzz check's time-out for one input.
constexpr std::chrono::milliseconds kSettleLimit{5000};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The sample content copied into the target's folder, its manifest holding one bundle more
// for the input, and the server of what mkcontent builds from it.
struct Content {
  const fs::path root = fuzz::ScratchFolder("avatar_documents");
  const fs::path assets = root / "assets";
  const fs::path site = root / "site";
  const std::string sampleConfig;
  // The sample's item and backdrop templates, by file.
  const std::vector<std::pair<fs::path, std::string>> sampleTemplates;
  const json scene;
  engine::test::LoopbackHttpServer server{site};
  int built = 0;

  Content()
      : sampleConfig(ReadFile(fs::path(TREVIK_AVATAR_SAMPLE) / "config/DefaultAvatarConfig.json")),
        sampleTemplates([] {
          std::vector<std::pair<fs::path, std::string>> files;
          for (const char* file : {"items/item.prefab.json", "backdrops/scene_studio.prefab.json",
                                   "backdrops/scene_beach.prefab.json"}) {
            files.emplace_back(file, ReadFile(fs::path(TREVIK_AVATAR_SAMPLE) / file));
          }
          return files;
        }()),
        scene(json::parse(ReadFile(fs::path(TREVIK_AVATAR_SAMPLE) / "scenes/AvatarLiveShow.json"))) {
    fs::copy(TREVIK_AVATAR_SAMPLE, assets, fs::copy_options::recursive);
    json manifest = json::parse(ReadFile(assets / "content.json"));
    manifest["bundles"].push_back(
        {{"name", "fuzz"}, {"dependencies", {"textures"}}, {"assets", {{{"address", kKey}, {"file", "doc.json"}}}}});
    WriteFile(assets / "content.json", manifest.dump());
  }

  // The catalog's URL, or empty when mkcontent refuses the document.
  std::string Build(const std::string& document, bool isConfig, bool isTemplate) {
    WriteFile(assets / "fuzz/doc.json", document);
    WriteFile(assets / "config/DefaultAvatarConfig.json", isConfig ? document : sampleConfig);
    for (const auto& [file, text] : sampleTemplates) WriteFile(assets / file, isTemplate ? document : text);
    const std::string folder = std::to_string(++built);
    fs::remove_all(site);
    server.ClearLog();
    try {
      mkcontent::Build({assets, site / folder, "catalog", ""});
    } catch (const mkcontent::BuildError&) {
      return {};
    }
    return server.Url("/" + folder + "/catalog.json");
  }
};

Content& SampleContent() {
  static Content content;
  return content;
}

// Frames, three at least, until no load of the content system is pending and nothing waits
// for the main thread; false when that does not come within the limit.
bool Settle() {
  int frames = 0;
  return engine::test::FramesUntil(
      [&] {
        return ++frames > 2 && engine::ContentSystem::PendingOperations() == 0 && engine::MainThread::Pending() == 0;
      },
      1.0 / 30.0, kSettleLimit);
}

std::shared_ptr<Norbrix::AvatarCustomizationData> UserData() {
  auto data = std::make_shared<Norbrix::AvatarCustomizationData>();
  data->set_gender(Norbrix::Gender::Female);
  data->set_height(1.0f);
  Norbrix::WearableInfo worn;
  worn.set_key(kKey);
  worn.set_type(Norbrix::WearableType::UpperCloth);
  (*data->mutable_wearableitems())[static_cast<int32_t>(Norbrix::WearableType::UpperCloth)] = worn;
  Norbrix::FaceMakeupInfo makeup;
  makeup.set_key(kKey);
  makeup.set_type(Norbrix::FaceMakeupType::Eyebrow);
  (*data->mutable_facemakup())[static_cast<int32_t>(Norbrix::FaceMakeupType::Eyebrow)] = makeup;
  return data;
}

// What the avatar keeps after a step, within the row limit.
void CheckKept(const Lumo::LuAvatar* avatar, const fuzz::Message& step) {
  if (avatar) {
    if (auto* implementation = dynamic_cast<Lumo::LuAvatarImplementation*>(avatar->implementation.get())) {
      fuzz::ListWithin("the worn items", implementation->m_currentWearings.size(), step);
      fuzz::ListWithin("the makeup layers", implementation->m_currentMakeup.size(), step);
    }
    if (avatar->WearableItemRoot) fuzz::ListWithin("the item objects", avatar->WearableItemRoot->children().size(), step);
  }
  fuzz::ListWithin("the queued loads", engine::ContentSystem::PendingOperations(), step);
}

// One step of the document's use: `run` and the frames until its loads have settled, then what
// must hold after it.
template <class Step>
void Settled(const char* name, const std::string& document, Step run) {
  const std::string text = std::string(name) + ": " + document;
  const fuzz::Message step(text, std::set<std::string>{});
  run();
  Settle();
  CheckKept(engine::World::FindObjectOfType<Lumo::LuAvatar>(), step);
  step.End();
}

void Run(const std::string& catalogUrl, const std::string& document, bool isConfig) {
  auto catalog = engine::ContentSystem::LoadContentCatalogAsync(catalogUrl);
  engine::test::FramesUntil([&] { return catalog.IsDone(); }, 1.0 / 30.0, kSettleLimit);
  const bool loaded = catalog.Status() == engine::AsyncOperationStatus::Succeeded;
  if (catalog.IsValid()) engine::ContentSystem::Release(catalog);
  if (!loaded) return;

  std::shared_ptr<engine::SceneLoadOperation> show;
  Settled("the live show's scene", document, [&] {
    show = engine::SceneManager::LoadSceneAsync("AvatarLiveShow", SampleContent().scene, engine::LoadSceneMode::Additive);
  });
  auto* avatar = engine::World::FindObjectOfType<Lumo::LuAvatar>();
  auto* backdrops = engine::World::FindObjectOfType<Lumo::AvatarSceneItemManager>();
  if (avatar) {
    Settled("used", document, [&] { (void)avatar->Use(kKey); });
    Settled("played", document, [&] { (void)avatar->PlayAnimation(kKey); });
    engine::test::RunFrames(10);  // the animation plays
    if (isConfig && avatar->implementation) {
      Settled("every slot back to its default", document, [&] {
        auto* implementation = dynamic_cast<Lumo::LuAvatarImplementation*>(avatar->implementation.get());
        for (int type = 0; implementation && type < Lumo::WearableItemConfig::kTypeCount; ++type) {
          implementation->StripWearable(static_cast<Lumo::WearableItemType>(type));
        }
        for (int type = 0; implementation && type < Lumo::FaceMakeup::kTypeCount; ++type) {
          implementation->StripFaceMakeup(static_cast<Lumo::FaceMakeup::FaceMakeupType>(type));
        }
      });
    }
  }
  if (backdrops) Settled("shown as the backdrop", document, [&] { (void)backdrops->SetAvatarScene(kKey); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngineAndHooks();
  const std::string text(fuzz::Text(data, size));
  // Text that is no JSON never reaches a reader: the content system refuses it (json_text
  // takes the parser).
  std::optional<json> document = engine::ParseJson(text);
  if (!document) return 0;
  const bool isConfig = document->is_object() && document->value("kind", json()) == Lumo::DefaultAvatarConfig::kKind;
  const bool isTemplate = document->is_object() && !document->contains("kind");
  Content& content = SampleContent();
  const std::string catalogUrl = content.Build(text, isConfig, isTemplate);
  if (catalogUrl.empty()) return 0;

  engine::test::ResetEngine();
  engine::SceneManager::Reset();
  engine::Settings::application().persistentDataPath = (content.root / "data").string();
  engine::Settings::application().temporaryCachePath = (content.root / "cache").string();
  engine::ContentSystem::Shutdown();
  engine::ContentSystem::settings() = engine::ContentSettings{};
  engine::ContentSystem::settings().cacheFolder = content.root / "cache/content";
  FakeHost_Reset();
  Lumo::NativeBridge::UserCustomizationData() = UserData();

  Run(catalogUrl, text, isConfig);

  engine::World::DestroyAll();
  engine::test::RunFrames(1);
  Lumo::DefaultAvatarConfig::Release();
  Lumo::PrepareResources::FemaleTemplate().ReleaseAsset();
  Lumo::PrepareResources::MaleTemplate().ReleaseAsset();
  engine::ContentSystem::Shutdown();
  Lumo::NativeBridge::UserCustomizationData() = nullptr;
  return 0;
}
