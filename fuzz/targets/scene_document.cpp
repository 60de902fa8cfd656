// Scene and template documents as a bundle delivers them: parsed as the content system parses
// them, loaded as an additive scene through the player loop, and instantiated as a template.
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetStderrSink(false), true);
  (void)quiet;
  engine::test::ResetEngine();
  engine::SceneManager::Reset();

  std::optional<nlohmann::json> document = engine::ParseJson(fuzz::Text(data, size));
  if (!document) return 0;
  try {
    auto load = engine::SceneManager::LoadSceneAsync("Fuzz", *document, engine::LoadSceneMode::Additive);
    for (int frame = 0; frame < 3 && !load->isDone(); ++frame) engine::test::RunFrames(1);
  } catch (const std::exception&) {
    // A document that is no scene: the load is refused (the content system reports it).
  }
  try {
    engine::World::DestroyImmediate(engine::Instantiate(*document));
  } catch (const std::exception&) {
    // A document that is no template: the instantiation fails with the reason.
  }
  engine::test::RunFrames(1);
  return 0;
}
