/*
 * Turns catalog JSON into checked structures and answers lookups on them. ContentCatalog::Parse
 * reads the bundles first and the entries after them, because each entry must name bundles already
 * seen, and it throws at the first fault. ResourceLocator takes the parsed catalog, resolves each
 * bundle URL against the catalog's own, and indexes the entries by address and label. Locate then
 * builds locations whose dependencies begin with the bundle that holds the asset; it relies on the
 * references that Parse has checked and does not check them again.
 */
#include "engine/content/ContentCatalog.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "engine/content/ContentException.h"
#include "engine/content/ContentHash.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

struct TypeName {
  ResourceType type;
  const char* name;
};
// Read both ways: name to type while parsing, type to name when writing. Catalog and bundle types
// are left out, so no entry can claim them.
constexpr TypeName kAssetTypes[] = {
    {ResourceType::Scene, "scene"},       {ResourceType::Json, "json"},
    {ResourceType::Text, "text"},         {ResourceType::Bytes, "bytes"},
    {ResourceType::Template, "template"}, {ResourceType::Texture, "texture"},
    {ResourceType::SpriteSheet, "spritesheet"},
};

// Marked noreturn so that the helpers below can go on after a call to it as if the check had
// passed.
[[noreturn]] void Invalid(const std::string& detail) { throw ContentException("invalid catalog: " + detail); }

// The reference points into `object`, so it is good only while the parsed document lives.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) Invalid(where + " has no \"" + key + "\"");
  return *it;
}

std::string StringMember(const nlohmann::json& object, const char* key, const std::string& where) {
  const auto& v = Member(object, key, where);
  if (!v.is_string()) Invalid(where + ": \"" + std::string(key) + "\" must be a string");
  return v.get<std::string>();
}

std::vector<std::string> StringList(const nlohmann::json& object, const char* key, const std::string& where) {
  std::vector<std::string> out;
  auto it = object.find(key);
  // A missing list is the same as an empty one; a value that is there must be an array of strings.
  if (it == object.end()) return out;
  if (!it->is_array()) Invalid(where + ": \"" + std::string(key) + "\" must be an array of strings");
  for (const auto& v : *it) {
    if (!v.is_string()) Invalid(where + ": \"" + std::string(key) + "\" must be an array of strings");
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Owns the URL handle for the length of ResolveUrl, so it is freed on the throwing paths too.
struct UrlHandle {
  UrlHandle() : h(curl_url()) {}
  ~UrlHandle() { curl_url_cleanup(h); }
  CURLU* h;
};

}  // namespace

std::optional<ResourceType> AssetTypeFromName(std::string_view name) {
  for (const auto& t : kAssetTypes) {
    if (name == t.name) return t.type;
  }
  return std::nullopt;
}

const char* ResourceTypeName(ResourceType type) {
  // These three stand for whole files rather than assets and have no row in the table, so they are
  // named here.
  switch (type) {
    case ResourceType::CatalogData: return "catalog";
    case ResourceType::CatalogHash: return "catalog hash";
    case ResourceType::Bundle: return "bundle";
    default: break;
  }
  for (const auto& t : kAssetTypes) {
    if (t.type == type) return t.name;
  }
  return "unknown";
}

bool IsValidContentName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // Plain ASCII ranges, so the locale has no say in what counts as a letter.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

bool IsSafeMemberPath(std::string_view path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
  for (char c : path) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and fall below 0x20.
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return false;
  }
  if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
  // Walks the segments between slashes. "a/b/" gives "a", "b" and an empty last one that starts at
  // the path's end, which is accepted; "a//b" gives an empty segment in the middle, which is
  // refused. The loop runs while start <= size, so that this empty tail is looked at too.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    // A trailing slash (a folder entry) leaves one empty last segment.
    bool last = end == path.size();
    if (segment.empty() && !(last && start == path.size() && start > 0)) return false;
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  UrlHandle url;
  if (!url.h) throw ContentException("out of memory");
  if (curl_url_set(url.h, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
    throw ContentException("not a URL: " + base);
  }
  // Setting a URL on a handle that already holds one resolves it against that one: with a base
  // path of /content/main.json, the reference a.bundle becomes /content/a.bundle, and an absolute
  // reference replaces the base.
  if (curl_url_set(url.h, CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
    throw ContentException("not a URL relative to " + base + ": " + reference);
  }
  char* text = nullptr;
  if (curl_url_get(url.h, CURLUPART_URL, &text, 0) != CURLUE_OK || !text) {
    throw ContentException("not a URL: " + reference);
  }
  // Copied before the buffer goes back to libcurl, which allocated it.
  std::string out = text;
  curl_free(text);
  return out;
}

std::string CatalogHashUrl(const std::string& catalogUrl) {
  std::string path = catalogUrl.substr(0, catalogUrl.find_first_of("?#"));
  constexpr std::string_view kJson = ".json";
  // "ludo.json?v=2" is cut to "ludo.json" and becomes "ludo.hash". A path that is only ".json"
  // gives an empty result, and so does an ending in other letter case.
  if (path.size() <= kJson.size() || path.compare(path.size() - kJson.size(), kJson.size(), kJson) != 0) {
    return {};
  }
  return path.substr(0, path.size() - kJson.size()) + ".hash";
}

ContentCatalog ContentCatalog::Parse(std::string_view text) {
  std::string why;
  std::optional<nlohmann::json> parsed = ParseJson(text, &why);
  if (!parsed) Invalid("not JSON: " + why);
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) Invalid("not a JSON object");
  const auto& format = Member(doc, "format", "catalog");
  // The integer test comes first, so a format written as 1.0 is refused, as is a number given as a
  // string.
  if (!format.is_number_integer() || JsonInteger<int>(format) != kFormat) {
    Invalid("unsupported format " + WriteJson(format) + " (expected " + std::to_string(kFormat) + ")");
  }
  ContentCatalog catalog;
  catalog.id = StringMember(doc, "id", "catalog");
  if (!IsValidContentName(catalog.id)) Invalid("bad id \"" + catalog.id + "\"");

  const auto& bundles = Member(doc, "bundles", "catalog");
  if (!bundles.is_array()) Invalid("\"bundles\" must be an array");
  std::set<std::string, std::less<>> bundleNames;
  for (const auto& b : bundles) {
    if (!b.is_object()) Invalid("a bundle must be an object");
    CatalogBundle bundle;
    bundle.name = StringMember(b, "name", "bundle");
    std::string where = "bundle \"" + bundle.name + "\"";
    if (!IsValidContentName(bundle.name)) Invalid("bad bundle name \"" + bundle.name + "\"");
    // Entries refer to bundles by name alone, so a name must stand for one bundle.
    if (!bundleNames.insert(bundle.name).second) Invalid(where + " is listed twice");
    bundle.url = StringMember(b, "url", where);
    if (bundle.url.empty()) Invalid(where + " has an empty url");
    const auto& size = Member(b, "size", where);
    // A fraction, a string or a number that does not fit gives no value and is reported as a bad
    // size; zero passes.
    std::optional<int64_t> bytes = size.is_number_integer() ? JsonInteger<int64_t>(size) : std::nullopt;
    if (!bytes || *bytes < 0) Invalid(where + ": bad size");
    bundle.size = *bytes;
    bundle.hash = StringMember(b, "hash", where);
    // Lower-cased before the check, because digests made by Sha256 are lower case and the hash is
    // later compared as text and used as a file name.
    std::transform(bundle.hash.begin(), bundle.hash.end(), bundle.hash.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsSha256Hex(bundle.hash)) Invalid(where + ": hash must be 64 hex digits");
    catalog.bundles.push_back(std::move(bundle));
  }

  const auto& entries = Member(doc, "entries", "catalog");
  if (!entries.is_array()) Invalid("\"entries\" must be an array");
  std::set<std::string, std::less<>> addresses;
  for (const auto& e : entries) {
    if (!e.is_object()) Invalid("an entry must be an object");
    CatalogEntry entry;
    entry.address = StringMember(e, "address", "entry");
    std::string where = "entry \"" + entry.address + "\"";
    if (entry.address.empty() || entry.address.size() > 1024) Invalid("bad address \"" + entry.address + "\"");
    // Only addresses must be unique among themselves; a label may repeat across entries or equal
    // another entry's address.
    if (!addresses.insert(entry.address).second) Invalid(where + " is listed twice");
    entry.labels = StringList(e, "labels", where);
    std::string type = StringMember(e, "type", where);
    auto t = AssetTypeFromName(type);
    if (!t) Invalid(where + ": unknown type \"" + type + "\"");
    entry.type = *t;
    entry.bundle = StringMember(e, "bundle", where);
    if (!bundleNames.count(entry.bundle)) Invalid(where + ": unknown bundle \"" + entry.bundle + "\"");
    entry.asset = StringMember(e, "asset", where);
    // IsSafeMemberPath accepts a trailing slash for folder entries, but an asset must be a file.
    // It refuses an empty path, so back() has a character to read.
    if (!IsSafeMemberPath(entry.asset) || entry.asset.back() == '/') {
      Invalid(where + ": asset path \"" + entry.asset + "\" leaves its bundle");
    }
    // Each dependency once, in the order listed (looked up, so that a long list reads in
    // time near its length).
    std::set<std::string> listed{entry.bundle};
    for (auto& dep : StringList(e, "dependencies", where)) {
      if (!bundleNames.count(dep)) Invalid(where + ": unknown dependency \"" + dep + "\"");
      // The set starts with the entry's own bundle: for an entry in "ludo", the list "shared",
      // "ludo", "shared" is kept as just "shared".
      if (listed.insert(dep).second) entry.dependencies.push_back(dep);
    }
    catalog.entries.push_back(std::move(entry));
  }
  return catalog;
}

// Empty lists are left out, which Parse reads back as empty; the ordered JSON type keeps the
// members in the order written here.
nlohmann::ordered_json ContentCatalog::ToJson() const {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["format"] = kFormat;
  doc["id"] = id;
  doc["bundles"] = nlohmann::ordered_json::array();
  for (const auto& b : bundles) {
    doc["bundles"].push_back({{"name", b.name}, {"url", b.url}, {"size", b.size}, {"hash", b.hash}});
  }
  doc["entries"] = nlohmann::ordered_json::array();
  for (const auto& e : entries) {
    nlohmann::ordered_json entry = {{"address", e.address}, {"type", ResourceTypeName(e.type)},
                            {"bundle", e.bundle},   {"asset", e.asset}};
    if (!e.labels.empty()) entry["labels"] = e.labels;
    if (!e.dependencies.empty()) entry["dependencies"] = e.dependencies;
    doc["entries"].push_back(std::move(entry));
  }
  return doc;
}

ResourceLocator::ResourceLocator(std::string id, std::string catalogUrl, std::string providerSuffix,
                                 std::string catalogHash, ContentCatalog catalog)
    : id_(std::move(id)),
      catalogUrl_(std::move(catalogUrl)),
      hashUrl_(CatalogHashUrl(catalogUrl_)),
      providerSuffix_(std::move(providerSuffix)),
      catalogHash_(std::move(catalogHash)),
      catalog_(std::move(catalog)) {
  // Resolving here means that a bundle URL that cannot be resolved stops the locator from being
  // made, rather than failing at the first load.
  for (const auto& b : catalog_.bundles) {
    ResourceLocation loc;
    loc.internalId = ResolveUrl(catalogUrl_, b.url);
    loc.primaryKey = b.name;
    loc.resourceType = ResourceType::Bundle;
    loc.size = b.size;
    loc.hash = b.hash;
    bundleLocations_.emplace(b.name, std::move(loc));
  }
  for (size_t i = 0; i < catalog_.entries.size(); ++i) {
    const auto& e = catalog_.entries[i];
    auto add = [&](const std::string& key) {
      auto& list = keys_[key];
      // The map has no order of its own, so the first sight of each key is noted for Keys().
      if (list.empty()) keyOrder_.push_back(key);
      // Indexes only rise, so looking at the last one is enough to list an entry once per key.
      // Entry 3 with address "a" and labels "a", "x", "x" is listed as 3 once under "a" and once
      // under "x".
      if (list.empty() || list.back() != i) list.push_back(i);
    };
    add(e.address);
    for (const auto& label : e.labels) add(label);
  }
}

std::vector<std::string> ResourceLocator::Keys() const { return keyOrder_; }

ResourceLocation ResourceLocator::EntryLocation(const CatalogEntry& entry) const {
  ResourceLocation loc;
  loc.internalId = entry.asset;
  loc.primaryKey = entry.address;
  loc.resourceType = entry.type;
  // The holding bundle must come first: the content system takes the front dependency as the one
  // to read the asset from. The lookups go unchecked because Parse accepts only entries whose
  // bundles are listed.
  loc.dependencies.push_back(bundleLocations_.find(entry.bundle)->second);
  for (const auto& dep : entry.dependencies) loc.dependencies.push_back(bundleLocations_.find(dep)->second);
  return loc;
}

bool ResourceLocator::Locate(std::string_view key, std::optional<ResourceType> type,
                             std::vector<ResourceLocation>& locations) const {
  // Adds to `locations` without clearing it, so results from several catalogs can gather in one
  // list. A key that is known but has no entry of the asked type gives false as well.
  auto it = keys_.find(std::string(key));
  if (it == keys_.end()) return false;
  bool found = false;
  for (size_t index : it->second) {
    const auto& entry = catalog_.entries[index];
    if (type && entry.type != *type) continue;
    locations.push_back(EntryLocation(entry));
    found = true;
  }
  return found;
}

}  // namespace engine
