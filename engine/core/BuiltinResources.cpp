#include "engine/core/BuiltinResources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

namespace engine {
namespace {

struct Table {
  std::map<std::string, nlohmann::json, std::less<>> templates;
  std::map<std::string, std::string, std::less<>> texts;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

void BuiltinResources::RegisterTemplate(std::string path, nlohmann::json document) {
  table().templates.insert_or_assign(std::move(path), std::move(document));
}

void BuiltinResources::RegisterText(std::string path, std::string text) {
  table().texts.insert_or_assign(std::move(path), std::move(text));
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
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (RegisterFile(entry.path().lexically_relative(folder).generic_string(), bytes.str())) ++count;
  }
  return count;
}

bool BuiltinResources::RegisterFile(std::string_view relativePath, std::string_view bytes) {
  std::filesystem::path relative(relativePath);
  if (relative.extension() != ".json") {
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

const nlohmann::json* BuiltinResources::Template(std::string_view path) {
  const auto& t = table().templates;
  const auto it = t.find(path);
  return it == t.end() ? nullptr : &it->second;
}

std::optional<std::string> BuiltinResources::Text(std::string_view path) {
  const auto& t = table().texts;
  const auto it = t.find(path);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

GameObject* BuiltinResources::Instantiate(std::string_view path, GameObject* parent) {
  const nlohmann::json* doc = Template(path);
  if (!doc) {
    Log::Warning("BuiltinResources: no template " + std::string(path));
    return nullptr;
  }
  return engine::Instantiate(*doc, parent);
}

void BuiltinResources::Clear() {
  table().templates.clear();
  table().texts.clear();
}

}  // namespace engine
