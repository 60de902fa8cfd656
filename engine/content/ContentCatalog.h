#pragma once
// The content catalog format and the registered catalogs (resource locators).
//
// A catalog is JSON:
//   { "format": 1, "id": "ludo",
//     "bundles": [ { "name": "ludo_scenes", "url": "ludo_scenes_3f2a.bundle",
//                    "size": 1234, "hash": "<sha-256 hex>" } ],
//     "entries": [ { "address": "LudoMain", "labels": ["entry"], "type": "scene",
//                    "bundle": "ludo_scenes", "asset": "scenes/LudoMain.json",
//                    "dependencies": ["ludo_shared"] } ] }
// A bundle's url is absolute or relative to the catalog's URL. An entry's asset is the member
// path inside its bundle; its dependencies are the other bundles it needs. Types: "scene",
// "json", "text", "bytes", "template", "texture". Beside "<name>.json" lies "<name>.hash",
// whose text is the SHA-256 (hex) of the catalog file; a changed hash means an update.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ResourceLocation.h"

namespace engine {

struct CatalogBundle {
  std::string name;
  std::string url;
  int64_t size = 0;
  std::string hash;
};

struct CatalogEntry {
  std::string address;
  std::vector<std::string> labels;
  ResourceType type = ResourceType::Bytes;
  std::string bundle;
  std::string asset;
  std::vector<std::string> dependencies;
};

struct ContentCatalog {
  static constexpr int kFormat = 1;
  std::string id;
  std::vector<CatalogBundle> bundles;
  std::vector<CatalogEntry> entries;

  // Checks everything a runtime relies on (names, member paths, sizes, hashes, references).
  // Throws ContentException naming the fault.
  static ContentCatalog Parse(std::string_view text);
  nlohmann::ordered_json ToJson() const;
};

// A catalog id or bundle name: 1 to 128 of [A-Za-z0-9_.-], not "." or "..".
bool IsValidContentName(std::string_view name);
// A relative path that stays inside its folder: '/'-separated, no empty, "." or ".."
// segments, no backslash, no drive or leading slash, no control characters.
bool IsSafeMemberPath(std::string_view path);
// `reference` resolved against `base` (both URLs); throws ContentException when either is
// not a URL.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// The .hash URL beside a catalog URL ending in ".json" (query dropped); empty otherwise.
std::string CatalogHashUrl(const std::string& catalogUrl);

// A registered catalog.
class ResourceLocator {
 public:
  ResourceLocator(std::string id, std::string catalogUrl, std::string providerSuffix,
                  std::string catalogHash, ContentCatalog catalog);

  const std::string& LocatorId() const { return id_; }
  const std::string& catalogUrl() const { return catalogUrl_; }
  const std::string& hashUrl() const { return hashUrl_; }
  const std::string& providerSuffix() const { return providerSuffix_; }
  // The hash the catalog was loaded with (empty when its hash file could not be read).
  const std::string& catalogHash() const { return catalogHash_; }
  const ContentCatalog& catalog() const { return catalog_; }

  // Addresses and labels.
  std::vector<std::string> Keys() const;
  // Appends the locations of every entry with this address or label (of `type` when given);
  // true when there was one.
  bool Locate(std::string_view key, std::optional<ResourceType> type,
              std::vector<ResourceLocation>& locations) const;

 private:
  ResourceLocation EntryLocation(const CatalogEntry& entry) const;

  std::string id_;
  std::string catalogUrl_;
  std::string hashUrl_;
  std::string providerSuffix_;
  std::string catalogHash_;
  ContentCatalog catalog_;
  std::map<std::string, ResourceLocation, std::less<>> bundleLocations_;
  std::unordered_map<std::string, std::vector<size_t>> keys_;
  std::vector<std::string> keyOrder_;
};

}  // namespace engine
