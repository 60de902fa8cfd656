#pragma once
// The application's built-in resources: object templates, pictures and text assets that ship
// with the module itself rather than in a content catalog, each under a path ("3DModels/
// chicken/chicken_wing"). They are registered once at start-up (one by one, or every file of
// a folder of shipped documents) and loaded synchronously:
//
//   BuiltinResources::RegisterFolder(shippedFolder);    // "a/b.json" -> template "a/b"
//   GameObject* wing = BuiltinResources::Instantiate("3DModels/chicken/chicken_wing", chick);
//   BuiltinResources::TemplateOf(wing);                 // "3DModels/chicken/chicken_wing"
//   auto bg = BuiltinResources::GetTexture("3DModels/card_res/card_bg2");   // from card_bg2.png
//
// A picture file (".png", ".jpg" or ".jpeg") becomes a texture asset made by the registered
// "texture" asset kind (engine/render/Image.h, which reads its size from its header), named by
// its path without the extension. A missing path gives none. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

namespace engine {

class GameObject;

class BuiltinResources {
 public:
  // A later registration of a path replaces the earlier one.
  static void RegisterTemplate(std::string path, nlohmann::json document);
  static void RegisterText(std::string path, std::string text);
  static void RegisterTexture(std::string path, std::shared_ptr<const Texture> texture);
  // A shipped file by its relative path: a ".json" file as a template and a picture file as
  // a texture, each under its path without the extension; any other file as a text under its
  // path. False (logged) for a document that does not parse or a picture whose size cannot
  // be read (or without the texture kind), which is left out.
  static bool RegisterFile(std::string_view relativePath, std::string_view bytes);
  // Registers every regular file below `folder` as RegisterFile does. The count registered;
  // 0 (logged) for a folder that does not exist.
  static std::size_t RegisterFolder(const std::string& folder);

  // The template's document, or null.
  static const nlohmann::json* Template(std::string_view path);
  static std::optional<std::string> Text(std::string_view path);
  static std::shared_ptr<const Texture> GetTexture(std::string_view path);
  // An object made from the template under `parent` (its placement local to the parent), or
  // null for a path that names no template.
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
  // The path of the template that Instantiate made the object from; none for any other
  // object, and once the object is destroyed.
  static std::optional<std::string> TemplateOf(const GameObject* object);

  // Forgets every registration (tests).
  static void Clear();
};

}  // namespace engine
