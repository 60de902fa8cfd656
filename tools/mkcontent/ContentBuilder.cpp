/*
 * Turns an input folder with a content.json manifest into hashed zip bundles and a catalog that
 * points at them. Build first reads the manifest and loads the assets into memory, then checks
 * names, dependencies and addresses across bundles, and only after that touches the output folder.
 * Writing a bundle fills in its file name, size and hash, which the catalog step needs, so bundles
 * are written before the catalog is assembled. The catalog's own hash file is written last. A
 * refused input ends the build with a BuildError whose message names the bundle or member at
 * fault.
 */
#include "tools/mkcontent/ContentBuilder.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentHash.h"
#include "engine/core/Json.h"

namespace mkcontent {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Every member gets this time stamp (2000-01-01 00:00) so that a build is reproducible.
constexpr zip_uint16_t kDosDate = (20 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

// Because it never returns, callers can use a value straight after checking it, with no else
// branch or return.
[[noreturn]] void Fail(const std::string& message) { throw BuildError(message); }

// Whether deflating saves anything worth the unpacking at every load: images, archives and
// random data are stored as they are.
bool WorthCompressing(const std::string& bytes) {
  // The headers around deflated data eat up what such tiny members could save.
  if (bytes.size() < 64) return false;
  // A sample from the start, the middle and the end tells for large files.
  constexpr size_t kSample = 256 * 1024;
  std::string sample;
  // Up to 768 KiB the whole content is the sample; above that, three pieces of 256 KiB are. A file
  // of 1,000,000 bytes is sampled from offsets 0, 500,000 and 737,856, and the pieces cannot
  // overlap because the file is longer than all three together.
  if (bytes.size() <= 3 * kSample) {
    sample = bytes;
  } else {
    sample = bytes.substr(0, kSample) + bytes.substr(bytes.size() / 2, kSample) + bytes.substr(bytes.size() - kSample);
  }
  // compress2 reads packed as the room in the output buffer and overwrites it with the length
  // produced. Starting from compressBound means incompressible data, which grows a little, still
  // fits.
  uLongf packed = compressBound(static_cast<uLong>(sample.size()));
  std::string out(packed, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(sample.data()),
                static_cast<uLong>(sample.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    // A failed trial only loses the estimate, so the member is deflated, which is valid for any
    // content.
    return true;
  }
  // For a sample of 1000 bytes the result must be below 950; exactly 950 is stored.
  return packed < sample.size() - sample.size() / 20;  // at least 5 % smaller
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes beside the target and renames over it, so the target is never filled in place. The
// temporary file shares the target's folder because a rename cannot cross file systems. The inner
// scope matters: it closes the stream, and so flushes it, before the rename.
void WriteFileAtomically(const fs::path& target, const std::string& bytes) {
  fs::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + temp.string());
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) Fail("cannot write " + target.string() + ": " + ec.message());
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test must come first: the sizes are unsigned, and the subtraction would wrap for a
  // string shorter than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The name is taken by value to be lower-cased, so "Menu.Scene.JSON" counts as a scene. The
// compound endings are tested before plain ".json", which would otherwise claim them. An unknown
// ending gives Bytes rather than an error.
engine::ResourceType TypeFromFileName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (EndsWith(name, ".scene.json")) return engine::ResourceType::Scene;
  if (EndsWith(name, ".prefab.json")) return engine::ResourceType::Template;
  if (EndsWith(name, ".spritesheet.json")) return engine::ResourceType::SpriteSheet;
  if (EndsWith(name, ".json")) return engine::ResourceType::Json;
  if (EndsWith(name, ".txt")) return engine::ResourceType::Text;
  if (EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) return engine::ResourceType::Texture;
  return engine::ResourceType::Bytes;
}

// The fallback applies only when the key is absent and required is false. A key that is present
// with another type, null included, fails even when it is optional.
std::string StringField(const json& object, const char* key, const std::string& where, const std::string& fallback = {},
                        bool required = true) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(where + ": \"" + key + "\" is missing");
    return fallback;
  }
  if (!it->is_string()) Fail(where + ": \"" + key + "\" must be a string");
  return it->get<std::string>();
}

// An absent key means an empty list, while a single element that is not a string refuses the whole
// list.
std::vector<std::string> StringList(const json& object, const char* key, const std::string& where) {
  std::vector<std::string> out;
  auto it = object.find(key);
  if (it == object.end()) return out;
  if (!it->is_array()) Fail(where + ": \"" + key + "\" must be an array of strings");
  for (const auto& v : *it) {
    if (!v.is_string()) Fail(where + ": \"" + key + "\" must be an array of strings");
    out.push_back(v.get<std::string>());
  }
  return out;
}

// One member with its content in memory. The bytes have to live until the bundle's archive is
// closed, since libzip is given a pointer to them and not a copy.
struct Asset {
  std::string address;
  std::string member;  // path inside the bundle (and inside the bundle's folder)
  engine::ResourceType type;
  std::vector<std::string> labels;
  std::string bytes;
};

struct Bundle {
  std::string name;
  fs::path folder;
  std::vector<std::string> dependencies;
  std::vector<Asset> assets;
  // file, hash and size stay empty until WriteBundle has produced the archive they describe.
  std::string file;
  std::string hash;
  int64_t size = 0;
};

// Checks only the document types; text, textures and raw bytes pass unread. The type comes from
// the asset and not from its file name, so a manifest entry that sets a type is checked against
// that type.
void CheckDocument(const Asset& asset, const std::string& where) {
  using engine::ResourceType;
  if (asset.type != ResourceType::Json && asset.type != ResourceType::Scene && asset.type != ResourceType::Template &&
      asset.type != ResourceType::SpriteSheet) {
    return;
  }
  // Parsed as the runtime parses it, so that content the module would refuse is never built.
  std::string why;
  std::optional<json> parsed = engine::ParseJson(asset.bytes, &why);
  if (!parsed) Fail(where + " is not valid JSON: " + why);
  const json& doc = *parsed;
  if (asset.type == ResourceType::Scene) {
    // doc is const, and operator[] on a const json must not be given a missing key, so each lookup
    // is guarded by contains. Both keys may be absent, but if present they must have the right
    // type.
    if (!doc.is_object() || (doc.contains("objects") && !doc["objects"].is_array()) ||
        (doc.contains("name") && !doc["name"].is_string())) {
      Fail(where + " is not a scene document (an object with an \"objects\" array)");
    }
  }
  if (asset.type == ResourceType::Template && !doc.is_object()) Fail(where + " is not an object document");
  if (asset.type == ResourceType::SpriteSheet) {
    // Stays null when the document is not an object or has no texture, so the test below covers
    // both cases.
    const json* texture = doc.is_object() && doc.contains("texture") ? &doc["texture"] : nullptr;
    if (!texture || !texture->is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
      Fail(where + " is not a sprite-sheet document (a \"texture\" and a \"sprites\" array)");
    }
    for (const auto& sprite : doc["sprites"]) {
      if (!sprite.is_object() || !sprite.contains("name") || !sprite["name"].is_string()) {
        Fail(where + ": every sprite needs a \"name\"");
      }
    }
  }
}

Asset ReadAsset(const Bundle& bundle, const std::string& member, engine::ResourceType type, std::string address,
                std::vector<std::string> labels) {
  std::string where = "bundle " + bundle.name + ": " + member;
  // The path is checked before it is joined to the folder, so that something like "../x" never
  // reaches the file system.
  if (!engine::IsSafeMemberPath(member) || member.back() == '/') Fail(where + ": the path leaves the bundle's folder");
  fs::path file = bundle.folder / member;
  std::error_code ec;
  // symlink_status does not follow a link, so a link is seen as one and refused below instead of
  // its target being packed.
  auto status = fs::symlink_status(file, ec);
  if (ec || !fs::exists(status)) Fail(where + ": no such file");
  if (fs::is_symlink(status)) Fail(where + " is a link");
  if (!fs::is_regular_file(status)) Fail(where + " is not a file");
  Asset asset{std::move(address), member, type, std::move(labels), ReadFile(file)};
  CheckDocument(asset, where);
  return asset;
}

// Used when the manifest lists no assets: each regular file below the folder becomes an asset
// whose address is its relative path, with a type from its name and no labels.
void CollectFolder(Bundle& bundle) {
  std::vector<std::string> members;
  std::error_code ec;
  fs::recursive_directory_iterator it(bundle.folder, ec), end;
  if (ec) Fail("bundle " + bundle.name + ": cannot list " + bundle.folder.string());
  for (; it != end; it.increment(ec)) {
    if (ec) Fail("bundle " + bundle.name + ": cannot list " + bundle.folder.string());
    auto status = it->symlink_status();
    // The generic form uses forward slashes on every platform, which keeps addresses and archive
    // paths the same wherever the build runs.
    std::string member = fs::relative(it->path(), bundle.folder).generic_string();
    if (fs::is_symlink(status)) Fail("bundle " + bundle.name + ": " + member + " is a link");
    if (fs::is_regular_file(status)) members.push_back(member);
  }
  // Directory iteration has no defined order; without the sort the catalog's entries could change
  // places between builds of the same input.
  std::sort(members.begin(), members.end());
  for (const auto& member : members) {
    bundle.assets.push_back(ReadAsset(bundle, member, TypeFromFileName(member), member, {}));
  }
}

void WriteBundle(Bundle& bundle, const fs::path& output) {
  fs::path temp = output / (bundle.name + ".bundle.tmp");
  std::error_code ec;
  fs::remove(temp, ec);
  int code = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) Fail("cannot create " + temp.string());
  // Pointers are sorted, not the assets, so the archive's order does not depend on the manifest
  // while the catalog keeps the manifest's order.
  std::vector<const Asset*> order;
  for (const auto& a : bundle.assets) order.push_back(&a);
  std::sort(order.begin(), order.end(), [](const Asset* x, const Asset* y) { return x->member < y->member; });
  for (const Asset* asset : order) {
    // The final 0 leaves the buffer owned by the asset. libzip reads it as late as zip_close.
    zip_source_t* source = zip_source_buffer(za, asset->bytes.data(), asset->bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(za, asset->member.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive takes over the source only when zip_file_add succeeds, so after a failure it
      // has to be freed here.
      if (source) zip_source_free(source);
      // The message belongs to the archive, so it is copied before zip_discard frees it.
      std::string why = zip_strerror(za);
      zip_discard(za);
      Fail("bundle " + bundle.name + ": cannot add " + asset->member + ": " + why);
    }
    auto i = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(za, i, WorthCompressing(asset->bytes) ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_dostime(za, i, kDosTime, kDosDate, 0);
    // Unix mode sits in the upper 16 bits: a regular file, 0644. Fixing it keeps the permissions
    // of the input files out of the archive and thus out of its hash.
    zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16);
  }
  if (zip_close(za) != 0) {
    std::string why = zip_strerror(za);
    zip_discard(za);
    Fail("bundle " + bundle.name + ": cannot write " + temp.string() + ": " + why);
  }
  // Possible only after zip_close, which is what writes the archive.
  bundle.hash = engine::Sha256::HexOfFile(temp);
  bundle.size = static_cast<int64_t>(fs::file_size(temp));
  // The first 16 hex digits of the hash go into the name, so changed content gets a new file name
  // and unchanged content the same one.
  bundle.file = bundle.name + "_" + bundle.hash.substr(0, 16) + ".bundle";
  fs::rename(temp, output / bundle.file, ec);
  if (ec) Fail("cannot write " + (output / bundle.file).string() + ": " + ec.message());
}

// The bundle's dependencies and theirs, in the order first met, without the bundle itself.
std::vector<std::string> Closure(const std::map<std::string, const Bundle*>& byName, const Bundle& start) {
  std::vector<std::string> out;
  // Starting with its own name keeps the bundle out of its result, and the set also ends the walk
  // when dependencies form a circle.
  std::set<std::string> seen{start.name};
  std::vector<const Bundle*> stack{&start};
  while (!stack.empty()) {
    // The bundle pushed last is expanded first. If a needs b and c, b needs d and c needs e, the
    // result is b, c, e, d.
    const Bundle* b = stack.back();
    stack.pop_back();
    for (const auto& dep : b->dependencies) {
      if (seen.insert(dep).second) {
        out.push_back(dep);
        // at throws for an unknown name, so Build checks the dependencies before calling this.
        stack.push_back(byName.at(dep));
      }
    }
  }
  return out;
}

}  // namespace

BuildResult Build(const BuildOptions& options) {
  if (!engine::IsValidContentName(options.catalogName)) Fail("bad catalog name \"" + options.catalogName + "\"");
  fs::path manifestPath = options.input / "content.json";
  // With exceptions switched off, a syntax error yields a discarded value, which the next line
  // reports together with a root that is not an object.
  json manifest = json::parse(ReadFile(manifestPath), nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) Fail(manifestPath.string() + " is not a JSON object");

  engine::ContentCatalog catalog;
  catalog.id = StringField(manifest, "id", "content.json");
  if (!engine::IsValidContentName(catalog.id)) Fail("content.json: bad id \"" + catalog.id + "\"");
  auto bundlesIt = manifest.find("bundles");
  if (bundlesIt == manifest.end() || !bundlesIt->is_array()) Fail("content.json: \"bundles\" must be an array");

  std::vector<Bundle> bundles;
  for (const auto& b : *bundlesIt) {
    if (!b.is_object()) Fail("content.json: a bundle must be an object");
    Bundle bundle;
    bundle.name = StringField(b, "name", "content.json: bundle");
    std::string where = "bundle " + bundle.name;
    if (!engine::IsValidContentName(bundle.name)) Fail("content.json: bad bundle name \"" + bundle.name + "\"");
    std::string folder = StringField(b, "folder", where, bundle.name, false);
    if (!engine::IsSafeMemberPath(folder)) Fail(where + ": the folder \"" + folder + "\" leaves the input folder");
    bundle.folder = options.input / folder;
    if (!fs::is_directory(bundle.folder)) Fail(where + ": no folder " + bundle.folder.string());
    bundle.dependencies = StringList(b, "dependencies", where);
    auto assets = b.find("assets");
    if (assets == b.end()) {
      CollectFolder(bundle);
    } else {
      if (!assets->is_array()) Fail(where + ": \"assets\" must be an array");
      for (const auto& a : *assets) {
        if (!a.is_object()) Fail(where + ": an asset must be an object");
        std::string file = StringField(a, "file", where + ": asset");
        std::string address = StringField(a, "address", where + ": " + file, file, false);
        engine::ResourceType type = TypeFromFileName(file);
        if (a.contains("type")) {
          std::string name = StringField(a, "type", where + ": " + file);
          auto t = engine::AssetTypeFromName(name);
          if (!t) Fail(where + ": " + file + ": unknown type \"" + name + "\"");
          // An explicit type overrides the one guessed from the file name.
          type = *t;
        }
        bundle.assets.push_back(ReadAsset(bundle, file, type, address, StringList(a, "labels", where + ": " + file)));
      }
    }
    for (const auto& existing : bundles) {
      if (existing.name == bundle.name) Fail("content.json: the bundle " + bundle.name + " is listed twice");
    }
    bundles.push_back(std::move(bundle));
  }

  // These pointers lead into the vector, so they are taken only once it has stopped growing;
  // another push_back could move the bundles.
  std::map<std::string, const Bundle*> byName;
  for (const auto& b : bundles) byName[b.name] = &b;
  // Addresses must be unique across the whole catalog, members only within their bundle, which is
  // why just the members are cleared for each one.
  std::set<std::string> addresses;
  std::set<std::string> members;
  for (const auto& b : bundles) {
    for (const auto& dep : b.dependencies) {
      if (!byName.count(dep)) Fail("bundle " + b.name + ": unknown dependency \"" + dep + "\"");
    }
    members.clear();
    for (const auto& a : b.assets) {
      if (a.address.empty()) Fail("bundle " + b.name + ": " + a.member + ": empty address");
      if (!addresses.insert(a.address).second) Fail("the address \"" + a.address + "\" is used twice");
      if (!members.insert(a.member).second) Fail("bundle " + b.name + ": " + a.member + " is listed twice");
    }
  }

  // The checks above come before this point, so a manifest they refuse leaves the output folder
  // untouched.
  fs::create_directories(options.output);
  for (auto& b : bundles) WriteBundle(b, options.output);

  for (const auto& b : bundles) {
    // The base URL is joined as it stands: "data/" gives "data/ui_...", while "data" would run
    // into the file name.
    catalog.bundles.push_back({b.name, options.baseUrl + b.file, b.size, b.hash});
    // Computed once for each bundle, as its entries share the same list.
    std::vector<std::string> deps = Closure(byName, b);
    for (const auto& a : b.assets) {
      catalog.entries.push_back({a.address, a.labels, a.type, b.name, a.member, deps});
    }
  }

  std::string text = catalog.ToJson().dump(2) + "\n";
  engine::ContentCatalog::Parse(text);  // what the runtime will read
  BuildResult result;
  result.catalog = options.output / (options.catalogName + ".json");
  // Covers the exact text written, final newline included. The newline added to the hash file
  // itself is not part of the hash.
  result.catalogHash = engine::Sha256::Hex(text);
  result.bundles = bundles.size();
  result.entries = catalog.entries.size();
  // The hash goes last: a reader that sees the new hash finds the new catalog.
  WriteFileAtomically(result.catalog, text);
  WriteFileAtomically(options.output / (options.catalogName + ".hash"), result.catalogHash + "\n");
  return result;
}

}  // namespace mkcontent
