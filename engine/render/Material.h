#pragma once
// Materials, headless: a shader by name and a bag of named shader properties (colours,
// floats, 4-vectors, textures). Nothing is drawn; the values are state that code and tests
// read. A PropertySet is the same bag without a shader: a renderer keeps one as overrides
// of its materials' values, and a full-screen draw takes one (RenderPipeline.h).
//
//   auto skin = std::make_shared<Material>(Shader::Find("Lit"));
//   skin->SetColor("BaseColor", {1, 0.8f, 0.7f, 1});
//   skin->SetTexture("_MainTex", Assets::Load<const Texture>("avatar/skin.png"));
//
// A material document (a template's inline material, or a material asset):
//   { "name": "Skin", "shader": "Lit", "colors": { "BaseColor": [1, 0.8, 0.7, 1] },
//     "floats": { "_Cutoff": 0.5 }, "vectors": { "_UVScale": [0, 0, 1, 1] },
//     "textures": { "_MainTex": { "asset": "avatar/skin.png" } } }

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Assets.h"

namespace engine {

class RenderTexture;
class Texture2D;

// Shaders belong to the content; headless, every named shader is there.
class Shader {
 public:
  // The shader of that name (the same object for every call); nullptr for an empty name.
  static const Shader* Find(const std::string& name);
  // The process-wide id of a property or temporary texture name (the same for every call).
  static int PropertyToID(const std::string& name);
  const std::string& name() const { return name_; }
  explicit Shader(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

// What a texture property holds: a texture asset from the content, a render texture, or a
// texture made in code (its pixels, Texture2D.h). One of them at most.
struct TextureBinding {
  std::shared_ptr<const Texture> asset;
  const RenderTexture* renderTexture = nullptr;
  std::shared_ptr<const Texture2D> pixels;

  bool empty() const { return !asset && !renderTexture && !pixels; }
  bool operator==(const TextureBinding&) const = default;
  bool operator==(const RenderTexture* texture) const { return !asset && !pixels && renderTexture == texture; }
};

class PropertySet {
 public:
  // Colours and 4-vectors are RGBA / xyzw floats. Getters give zeros (an empty binding) for
  // a property that is not set.
  void SetColor(std::string_view name, const glm::vec4& color);
  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, const glm::vec4& value);
  void SetTexture(std::string_view name, TextureBinding texture);
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture);
  void SetTexture(std::string_view name, const RenderTexture* texture);

  // The main texture: the texture property "_MainTex" that a shader draws its picture from.
  static constexpr std::string_view kMainTexture = "_MainTex";
  TextureBinding mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(TextureBinding texture) { SetTexture(kMainTexture, std::move(texture)); }

  glm::vec4 GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  glm::vec4 GetVector(std::string_view name) const;
  TextureBinding GetTexture(std::string_view name) const;

  bool HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }
  bool HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
  bool HasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }
  bool HasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }

  const std::map<std::string, glm::vec4, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, TextureBinding, std::less<>>& textures() const { return textures_; }

  bool empty() const;
  void Clear();
  bool operator==(const PropertySet&) const = default;

  // The members "colors", "floats", "vectors" and "textures" of a material document.
  // Throws std::invalid_argument naming the member that is wrong.
  static PropertySet FromDocument(const nlohmann::json& document);

 private:
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, TextureBinding, std::less<>> textures_;
};

// A shader and its property values. Copying a material copies its values; renderers share
// materials through std::shared_ptr and make their own copies when one is changed for them
// alone (Renderable::MaterialAt).
class Material : public PropertySet {
 public:
  explicit Material(const Shader* shader = nullptr) : shader_(shader) {}
  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader) { shader_ = shader; }
  std::string name;

  bool operator==(const Material& o) const {
    return shader_ == o.shader_ && name == o.name && PropertySet::operator==(o);
  }

  // A material document (see above). Throws std::invalid_argument naming a member of the
  // wrong form; a texture asset that cannot be had is logged and left unset.
  static std::shared_ptr<Material> FromDocument(const nlohmann::json& document);

 private:
  const Shader* shader_;
};

}  // namespace engine
