/*
 * Keeps named shader values in one map per kind of value and builds them from JSON material
 * documents. Names are separate per kind, so one name can hold a colour and a float at once.
 * Material::FromDocument lets PropertySet::FromDocument read the values first, then adds the
 * shader and the name. A member of the wrong form throws, while a texture that fails to load is
 * only logged.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

namespace engine {

// Texture assets are read here.
[[maybe_unused]] static const bool kTextureKindLinked = RegisterTextureKind();

namespace {

// The maps compare with std::less<>, so the lookup works on the string_view itself; a std::string
// key is built only when the name is new.
template <class Map, class V>
void Put(Map& map, std::string_view name, V value) {
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

// A missing name gives a value-initialised result. The lookup does not insert, so reading a
// property never makes its Has method true.
template <class Map>
typename Map::mapped_type Get(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// nullptr stands for an absent member and for JSON null alike; the caller then leaves that kind of
// value empty.
const nlohmann::json* Member(const nlohmann::json& doc, const char* member) {
  auto it = doc.find(member);
  if (it == doc.end() || it->is_null()) return nullptr;
  if (!it->is_object()) throw std::invalid_argument(std::string("\"") + member + "\" must be an object of named values");
  return &*it;
}

float Number(const nlohmann::json& value, const std::string& where) {
  // The type test comes first because get<double>() on a string would throw the JSON library's own
  // error instead of one that names the member.
  if (!value.is_number() || !std::isfinite(value.get<double>())) throw std::invalid_argument(where + " must be a number");
  return value.get<float>();
}

glm::vec4 Four(const nlohmann::json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 4) throw std::invalid_argument(where + " must be an array of 4 numbers");
  glm::vec4 v;
  for (int i = 0; i < 4; ++i) v[i] = Number(value[static_cast<size_t>(i)], where);
  return v;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
  static std::map<std::string, int> ids;
  // The size is read before the insertion: the first name gets 0 + 1 = 1, the next new one 2.
  // try_emplace leaves a known name's id as it is.
  const auto [it, added] = ids.try_emplace(name, static_cast<int>(ids.size()) + 1);
  return it->second;
}

const Shader* Shader::Find(const std::string& name) {
  // The map owns the shaders through unique_ptr, so returned pointers stay valid as it grows, and
  // materials can compare shaders by address.
  static std::map<std::string, std::unique_ptr<Shader>> shaders;
  if (name.empty()) return nullptr;
  auto& slot = shaders[name];
  if (!slot) slot = std::make_unique<Shader>(name);
  return slot.get();
}

void PropertySet::SetColor(std::string_view name, const glm::vec4& color) { Put(colors_, name, color); }
void PropertySet::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
void PropertySet::SetVector(std::string_view name, const glm::vec4& value) { Put(vectors_, name, value); }
void PropertySet::SetTexture(std::string_view name, TextureBinding texture) { Put(textures_, name, std::move(texture)); }
// This overload and the next fill one member of the binding and leave the others null. A null
// texture still stores an entry: HasTexture is then true although the binding is empty.
void PropertySet::SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
  SetTexture(name, TextureBinding{std::move(texture), nullptr, nullptr});
}
// The render texture is held by raw pointer, so its owner must keep it alive for as long as this
// set, or a copy of it, may be read.
void PropertySet::SetTexture(std::string_view name, const RenderTexture* texture) {
  SetTexture(name, TextureBinding{nullptr, texture, nullptr});
}

glm::vec4 PropertySet::GetColor(std::string_view name) const { return Get(colors_, name); }
float PropertySet::GetFloat(std::string_view name) const { return Get(floats_, name); }
glm::vec4 PropertySet::GetVector(std::string_view name) const { return Get(vectors_, name); }
TextureBinding PropertySet::GetTexture(std::string_view name) const { return Get(textures_, name); }

// Entries count, not their values: a float set to 0 makes the set non-empty.
bool PropertySet::empty() const { return colors_.empty() && floats_.empty() && vectors_.empty() && textures_.empty(); }

void PropertySet::Clear() {
  colors_.clear();
  floats_.clear();
  vectors_.clear();
  textures_.clear();
}

PropertySet PropertySet::FromDocument(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("a material document must be an object");
  PropertySet set;
  if (const auto* colors = Member(doc, "colors")) {
    for (const auto& [name, value] : colors->items()) set.SetColor(name, Four(value, "\"colors\".\"" + name + "\""));
  }
  if (const auto* floats = Member(doc, "floats")) {
    for (const auto& [name, value] : floats->items()) set.SetFloat(name, Number(value, "\"floats\".\"" + name + "\""));
  }
  if (const auto* vectors = Member(doc, "vectors")) {
    for (const auto& [name, value] : vectors->items()) set.SetVector(name, Four(value, "\"vectors\".\"" + name + "\""));
  }
  if (const auto* textures = Member(doc, "textures")) {
    for (const auto& [name, value] : textures->items()) {
      // A null texture leaves no entry at all, so HasTexture stays false for it.
      if (value.is_null()) continue;
      // A value without a key is an error in the document and throws outside the try block below,
      // so it is not merely logged.
      if (Assets::KeyOf(value).empty()) {
        throw std::invalid_argument("\"textures\".\"" + name + "\" must be {\"asset\": key}");
      }
      try {
        set.SetTexture(name, Assets::FromField<const Texture>(value));
      } catch (const std::exception& e) {
        Log::Error("material texture \"" + name + "\": " + e.what() + "; left unset");
      }
    }
  }
  return set;
}

std::shared_ptr<Material> Material::FromDocument(const nlohmann::json& doc) {
  PropertySet values = PropertySet::FromDocument(doc);
  auto material = std::make_shared<Material>();
  // Only the PropertySet part is assigned; the shader and name of the new material are filled in
  // afterwards.
  static_cast<PropertySet&>(*material) = std::move(values);
  // Unlike the value groups, a "shader" or "name" that is present but null is refused. An empty
  // shader name gives nullptr, the same as no "shader" at all.
  if (doc.contains("shader")) {
    if (!doc["shader"].is_string()) throw std::invalid_argument("\"shader\" must be a shader name");
    material->SetShader(Shader::Find(doc["shader"].get<std::string>()));
  }
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) throw std::invalid_argument("\"name\" must be a string");
    material->name = doc["name"].get<std::string>();
  }
  return material;
}

// Material assets: material documents, shared (and changed) by every user of their key.
[[maybe_unused]] static const bool kMaterialKind =
    (Assets::RegisterDocumentKind<Material>("material", [](const nlohmann::json& doc) { return Material::FromDocument(doc); }),
     true);

}  // namespace engine
