// Connects the loader's address transform and locator listing to the content system.

#include "engine/content/ContentSystem.h"
#include "host/AddressableFunction.h"

namespace Lumo {
namespace {

ContentLocation ToLocation(const engine::ResourceLocation& location) {
  ContentLocation out;
  out.internalId = location.internalId;
  out.primaryKey = location.primaryKey;
  out.isCatalogData = location.resourceType == engine::ResourceType::CatalogData;
  out.isMainCatalogRemoteHash = location.primaryKey == engine::ContentSystem::kMainCatalogHashKey;
  return out;
}

[[maybe_unused]] const bool g_bound = [] {
  AddressableFunction::InstallHook() = [](std::function<std::string(const ContentLocation&)> transform) {
    engine::ContentSystem::SetInternalIdTransform(
        [transform = std::move(transform)](const engine::ResourceLocation& location) {
          return transform(ToLocation(location));
        });
  };
  AddressableFunction::LocatorIdsHook() = [] {
    std::vector<std::string> ids;
    for (const auto& locator : engine::ContentSystem::ResourceLocators()) ids.push_back(locator->LocatorId());
    return ids;
  };
  return true;
}();

}  // namespace
}  // namespace Lumo
