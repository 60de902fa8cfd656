/*
 * Keeps templates, texts and textures in one table for the whole process, keyed by path, and
 * serves them by lookup. RegisterFolder reads files whole and passes them to RegisterFile, which
 * picks the kind by extension and fills the matching map. Instantiate builds an object from a
 * stored template and notes it with its path; TemplateOf searches those notes. No lock guards the
 * table, so its users must share one thread.
 */
#include "engine/core/BuiltinResources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace engine {
namespace {

struct Table {
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, nlohmann::json, std::less<>> templates;
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
  // The objects Instantiate made, with their template's path; the destroyed ones are dropped
  // as new ones are made.
  std::vector<std::pair<Ref<GameObject>, std::string>> made;
};

Table& table() {
  // Built on first use, so a registration made during static initialisation finds it ready.
  static Table t;
  return t;
}

bool IsPicture(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Lower-casing makes "A.PNG" count as a picture; tolower is undefined for negative char values,
  // hence the unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

void BuiltinResources::RegisterTemplate(std::string path, nlohmann::json document) {
  table().templates.insert_or_assign(std::move(path), std::move(document));
}

void BuiltinResources::RegisterText(std::string path, std::string text) {
  table().texts.insert_or_assign(std::move(path), std::move(text));
}

void BuiltinResources::RegisterTexture(std::string path, std::shared_ptr<const Texture> texture) {
  table().textures.insert_or_assign(std::move(path), std::move(texture));
}

std::size_t BuiltinResources::RegisterFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Log::Error("BuiltinResources: no folder " + folder);
    return 0;
  }
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps picture bytes and line endings as they are on disk.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // With the folder "res", "res/a/b.json" is passed on as "a/b.json", with forward slashes on
    // every platform. A file that is left out does not stop the walk and is not counted.
    if (RegisterFile(entry.path().lexically_relative(folder).generic_string(), bytes.str())) ++count;
  }
  return count;
}

bool BuiltinResources::RegisterFile(std::string_view relativePath, std::string_view bytes) {
  std::filesystem::path relative(relativePath);
  if (IsPicture(relative)) {
    // Drops only the last extension: "card.v2.png" becomes "card.v2". "a.png" and "a.jpg" share
    // the path "a", so the later one replaces the earlier.
    const std::string path = relative.replace_extension().generic_string();
    std::shared_ptr<const Texture> texture;
    try {
      texture = Assets::Make<const Texture>(path, Bytes(bytes.begin(), bytes.end()));
    } catch (const std::exception& e) {
      Log::Error("BuiltinResources: " + std::string(relativePath) + " is left out (" + e.what() + ")");
      return false;
    }
    if (texture->width <= 0 || texture->height <= 0) {
      Log::Error("BuiltinResources: " + std::string(relativePath) + " is not a picture whose size can be read");
      return false;
    }
    RegisterTexture(path, std::move(texture));
    return true;
  }
  if (relative.extension() != ".json") {
    // A text keeps its extension in its path, unlike the other two kinds.
    RegisterText(relative.generic_string(), std::string(bytes));
    return true;
  }
  std::string why;
  std::optional<nlohmann::json> doc = ParseJson(bytes, &why);
  if (!doc) {
    Log::Error("BuiltinResources: " + relative.generic_string() + " is not a JSON document (" + why + ")");
    return false;
  }
  RegisterTemplate(relative.replace_extension().generic_string(), std::move(*doc));
  return true;
}

// Points into the table. Map entries do not move, so other registrations leave the pointer valid;
// registering the same path again changes the document behind it, and Clear ends it.
const nlohmann::json* BuiltinResources::Template(std::string_view path) {
  const auto& t = table().templates;
  const auto it = t.find(path);
  return it == t.end() ? nullptr : &it->second;
}

// Returns a copy, which outlasts a replacement or Clear.
std::optional<std::string> BuiltinResources::Text(std::string_view path) {
  const auto& t = table().texts;
  const auto it = t.find(path);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<const Texture> BuiltinResources::GetTexture(std::string_view path) {
  const auto& t = table().textures;
  const auto it = t.find(path);
  return it == t.end() ? nullptr : it->second;
}

GameObject* BuiltinResources::Instantiate(std::string_view path, GameObject* parent) {
  const nlohmann::json* doc = Template(path);
  if (!doc) {
    Log::Warning("BuiltinResources: no template " + std::string(path));
    return nullptr;
  }
  // Qualified because the member of the same name hides the free function here.
  GameObject* object = engine::Instantiate(*doc, parent);
  auto& made = table().made;
  // Dropping the destroyed objects on each call keeps the list from growing with everything ever
  // made.
  std::erase_if(made, [](const auto& entry) { return !entry.first; });
  if (object) made.emplace_back(object, std::string(path));
  return object;
}

std::optional<std::string> BuiltinResources::TemplateOf(const GameObject* object) {
  // A destroyed object's entry holds an empty reference, which a null argument would otherwise
  // match.
  if (!object) return std::nullopt;
  for (const auto& [ref, path] : table().made) {
    if (ref.get() == object) return path;
  }
  return std::nullopt;
}

void BuiltinResources::Clear() {
  table().templates.clear();
  table().texts.clear();
  table().textures.clear();
  // From here on TemplateOf finds nothing, even for objects that are still alive.
  table().made.clear();
}

}  // namespace engine
