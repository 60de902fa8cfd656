#pragma once
// Where a piece of content lives. Every fetch the content system makes is described by a
// location; the internal-id transform (ContentSystem::SetInternalIdTransform) turns a
// location into the id (URL) that is really fetched.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ResourceType {
  CatalogData,  // a content catalog (JSON)
  CatalogHash,  // the .hash file beside a catalog
  Bundle,       // a content bundle (zip archive)
  Scene,        // a scene document (JSON)
  Json,         // a JSON document
  Text,         // a text document
  Bytes,        // raw bytes
  Template,     // an object template (JSON object document, see Prefab.h)
  Texture,      // an image file
  SpriteSheet,  // a sprite-sheet document (JSON, see engine/render/Sprite.h)
};

// "scene", "json", ... as written in catalogs; nullopt for a name that is not an asset type.
std::optional<ResourceType> AssetTypeFromName(std::string_view name);
const char* ResourceTypeName(ResourceType type);

struct ResourceLocation {
  // What to fetch: for catalogs, hash files and bundles an absolute URL; for an asset the
  // path of its member inside its bundle.
  std::string internalId;
  // The key the location was found by: an address, a bundle name, a catalog URL, or one of
  // ContentSystem::kMainCatalogId / kMainCatalogHashKey for the main catalog.
  std::string primaryKey;
  ResourceType resourceType = ResourceType::Bytes;
  // An asset's bundles: the first holds the asset, the others are needed with it.
  std::vector<ResourceLocation> dependencies;
  // Bundles only: the size in bytes and the SHA-256 (hex) the download must have.
  int64_t size = 0;
  std::string hash;
};

// Turns a location into the id to fetch. Runs on the main thread before each fetch.
using InternalIdTransform = std::function<std::string(const ResourceLocation&)>;

}  // namespace engine
