// Content catalogs as a content server or the cache serves them: parsed and checked, then
// registered as a locator (bundle URLs resolved against the catalog's) and asked for every key.
#include <vector>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentException.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::ContentCatalog catalog = engine::ContentCatalog::Parse(fuzz::Text(data, size));
    catalog.ToJson().dump();
    engine::ResourceLocator locator(catalog.id, "https://content.example.com/games/x/catalog.json", catalog.id,
                                    "", std::move(catalog));
    std::vector<engine::ResourceLocation> locations;
    for (const auto& key : locator.Keys()) locator.Locate(key, std::nullopt, locations);
  } catch (const engine::ContentException&) {
  }
  return 0;
}
