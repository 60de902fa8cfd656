// Scene and template documents as a bundle delivers them: parsed as the content system parses
// them, loaded as an additive scene through the player loop and run for some frames, and
// instantiated as a template and run the same.
// The target holds the module's libraries whole, so a document builds any component type of
// the engine and of the games, and the module's start-up hooks have run once, as in the module.
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngineAndHooks();
  engine::test::ResetEngine();
  engine::SceneManager::Reset();
  // What a game's component writes stays in the target's own folder.
  const std::string folder = fuzz::ScratchFolder("scene_document").string();
  engine::Settings::application().persistentDataPath = folder;
  engine::Settings::application().temporaryCachePath = folder;

  std::optional<nlohmann::json> document = engine::ParseJson(fuzz::Text(data, size));
  if (!document) return 0;
  try {
    auto load = engine::SceneManager::LoadSceneAsync("Fuzz", *document, engine::LoadSceneMode::Additive);
    for (int frame = 0; frame < 3 && !load->isDone(); ++frame) engine::test::RunFrames(1);
    if (load->isDone() && !load->failed()) engine::test::RunFrames(3);  // the scene runs
  } catch (const std::exception&) {
    // A document that is no scene: the load is refused (the content system reports it).
  }
  try {
    engine::Ref<engine::GameObject> made(engine::Instantiate(*document));
    engine::test::RunFrames(3);  // the template runs (and may destroy itself)
    if (made) engine::World::DestroyImmediate(made.get());
  } catch (const std::exception&) {
    // A document that is no template: the instantiation fails with the reason.
  }
  engine::test::RunFrames(1);
  return 0;
}
