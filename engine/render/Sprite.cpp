/*
 * Makes immutable sprites and reads them from JSON documents. All the ways in end at Create, which
 * checks the rectangle and pivot against the texture's size before it constructs anything: the two
 * pivot-fraction makers convert to pixels first, and the document readers fill in defaults first.
 * Static initializers at namespace scope register the sprite and sprite-sheet asset kinds, whose
 * loaders call FromDocument and SheetFromDocument.
 */
#include "engine/render/Sprite.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonGlm.h"
#include "engine/render/Image.h"
#include "engine/core/Json.h"

namespace engine {

// Texture assets are read here.
[[maybe_unused]] static const bool kTextureKindLinked = RegisterTextureKind();

namespace {

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(glm::vec4 v) { return Finite(glm::vec2(v.x, v.y)) && Finite(glm::vec2(v.z, v.w)); }

std::string Describe(glm::vec4 r) {
  auto n = [](float f) { return WriteJson(nlohmann::json(f)); };
  return "(" + n(r.x) + ", " + n(r.y) + ", " + n(r.z) + ", " + n(r.w) + ")";
}

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
  throw std::invalid_argument("sprite '" + name + "': " + why);
}

// The texture's size; refused when there is no texture or its size is not known.
glm::ivec2 SizeOf(const std::string& name, const Sprite::Source& texture) {
  // Both kinds of texture pass through one generic lambda, and a null pointer of either kind is
  // refused before it is dereferenced. The if constexpr is needed because Texture has its size in
  // fields and Texture2D in methods, so each branch compiles for its own type only.
  glm::ivec2 size = std::visit(
      [&](const auto& t) -> glm::ivec2 {
        if (!t) Refuse(name, "it has no texture");
        using T = std::decay_t<decltype(*t)>;
        if constexpr (std::is_same_v<T, Texture>) {
          return {t->width, t->height};
        } else {
          return {t->width(), t->height()};
        }
      },
      texture);
  // A Texture2D made with a zero or negative side has size 0 there, so it is refused here as well.
  if (size.x <= 0 || size.y <= 0) Refuse(name, "the size of its texture is not known");
  return size;
}

}  // namespace

Sprite::Sprite(Key, std::string name, Source texture, glm::ivec2 textureSize, glm::vec4 rect, glm::vec2 pivot)
    : name_(std::move(name)), texture_(std::move(texture)), textureSize_(textureSize), rect_(rect), pivot_(pivot) {}

std::shared_ptr<const Sprite> Sprite::Create(std::string name, Source texture, glm::vec4 rect, glm::vec2 pivot) {
  glm::ivec2 size = SizeOf(name, texture);
  // This must come before the range checks: comparisons with NaN are false, so a NaN rectangle
  // would pass all of them.
  if (!Finite(rect)) Refuse(name, "its rectangle is not a number");
  if (rect.z <= 0 || rect.w <= 0) Refuse(name, "its rectangle " + Describe(rect) + " is empty");
  // The edges may touch the texture's. On a 256 wide texture, x 64 with width 192 ends at 256 and
  // is accepted, while width 193 is refused.
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.z > static_cast<float>(size.x) ||
      rect.y + rect.w > static_cast<float>(size.y)) {
    Refuse(name, "its rectangle " + Describe(rect) + " leaves its " + std::to_string(size.x) + " x " +
                     std::to_string(size.y) + " texture");
  }
  if (!Finite(pivot)) Refuse(name, "its pivot is not a number");
  // make_shared needs a public constructor, but Key is private, so outside code cannot name it and
  // has to come through Create and its checks.
  return std::make_shared<const Sprite>(Key(), std::move(name), std::move(texture), size, rect, pivot);
}

std::shared_ptr<const Sprite> Sprite::CreateWithPivotFraction(std::string name, Source texture, glm::vec4 rect,
                                                              glm::vec2 pivotFraction) {
  // A rectangle of 64 x 32 with fraction (0.5, 0.5) gives the pivot (32, 16). A bad rectangle is
  // still reported as such, since Create checks it before the pivot.
  return Create(std::move(name), std::move(texture), rect, pivotFraction * glm::vec2(rect.z, rect.w));
}

std::shared_ptr<const Sprite> Sprite::Whole(std::string name, Source texture, glm::vec2 pivotFraction) {
  // The size is needed here to build the rectangle, so a missing texture is already refused at
  // this point, before Create looks again.
  glm::vec2 size(SizeOf(name, texture));
  return Create(std::move(name), std::move(texture), {0, 0, size.x, size.y}, pivotFraction * size);
}

// Sets just one member of the binding, asset or pixels, depending on which kind of texture the
// sprite holds.
TextureBinding Sprite::texture() const {
  TextureBinding binding;
  if (auto* asset = std::get_if<std::shared_ptr<const Texture>>(&texture_)) {
    binding.asset = *asset;
  } else {
    binding.pixels = std::get<std::shared_ptr<const Texture2D>>(texture_);
  }
  return binding;
}

namespace {

std::shared_ptr<const Texture> TextureOf(const nlohmann::json& doc, const char* what) {
  if (!doc.is_object()) throw std::invalid_argument(std::string("a ") + what + " document must be an object");
  auto texture = doc.find("texture");
  if (texture == doc.end() || texture->is_null()) {
    throw std::invalid_argument(std::string("a ") + what + " document needs a \"texture\"");
  }
  return Assets::FromField<const Texture>(*texture);
}

// The name passed in is the fallback, used when the document has none. JSON errors caught while
// reading "rect" and "pivot" are rethrown as std::invalid_argument with the sprite's name, which
// is therefore settled first.
std::shared_ptr<const Sprite> SpriteOver(const nlohmann::json& doc, std::shared_ptr<const Texture> image,
                                         std::string name) {
  if (auto n = doc.find("name"); n != doc.end()) {
    if (!n->is_string()) throw std::invalid_argument("\"name\" must be a string");
    name = n->get<std::string>();
  }
  // If the image's size is 0, this rectangle is empty too, but Create asks for the texture's size
  // first and so reports that as the cause.
  glm::vec4 rect(0, 0, static_cast<float>(image->width), static_cast<float>(image->height));
  try {
    if (auto r = doc.find("rect"); r != doc.end()) rect = r->get<glm::vec4>();
  } catch (const nlohmann::json::exception&) {
    throw std::invalid_argument("sprite '" + name + "': \"rect\" must be [x, y, width, height]");
  }
  // Computed after "rect" was read, so the default is the centre of the cut and not of the
  // texture: [64, 32, 64, 32] without a "pivot" gives (32, 16).
  glm::vec2 pivot(rect.z / 2, rect.w / 2);
  try {
    if (auto p = doc.find("pivot"); p != doc.end()) pivot = p->get<glm::vec2>();
  } catch (const nlohmann::json::exception&) {
    throw std::invalid_argument("sprite '" + name + "': \"pivot\" must be [x, y] in pixels");
  }
  return Sprite::Create(std::move(name), std::move(image), rect, pivot);
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::FromDocument(const nlohmann::json& doc) {
  std::shared_ptr<const Texture> image = TextureOf(doc, "sprite");
  // Copied in a statement of its own: within the call below, the move of image could take place
  // before its name is read.
  std::string name = image->name;
  return SpriteOver(doc, std::move(image), std::move(name));
}

SpriteSheet Sprite::SheetFromDocument(const nlohmann::json& doc) {
  std::shared_ptr<const Texture> image = TextureOf(doc, "sprite-sheet");
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_array()) {
    throw std::invalid_argument("a sprite-sheet document needs a \"sprites\" array");
  }
  SpriteSheet sheet;
  sheet.reserve(sprites->size());
  for (const auto& entry : *sprites) {
    auto name = entry.is_object() ? entry.find("name") : entry.end();
    // The object test comes first because only an object can be searched for a name. One sprite is
    // pushed per entry, so sheet.size() in the message is the index, from 0, of the entry at
    // fault. A single bad entry throws and no sheet is returned.
    if (!entry.is_object() || name == entry.end() || !name->is_string()) {
      throw std::invalid_argument("sprite " + std::to_string(sheet.size()) + " of the sheet over '" + image->name +
                                  "' needs a \"name\"");
    }
    // The image is passed by copy, not moved, since the following entries cut from the same
    // texture.
    sheet.push_back(SpriteOver(entry, image, name->get<std::string>()));
  }
  return sheet;
}

// Sprite assets: sprite documents, shared by every user of their key.
[[maybe_unused]] static const bool kSpriteKind =
    (Assets::RegisterDocumentKind<const Sprite>("sprite", [](const nlohmann::json& doc) { return Sprite::FromDocument(doc); }),
     true);
// The comma expression exists to run the registration during static initialization.
// SheetFromDocument returns the list by value, so the loader wraps it in a shared pointer.
[[maybe_unused]] static const bool kSpriteSheetKind =
    (Assets::RegisterDocumentKind<const SpriteSheet>(
         "spritesheet", [](const nlohmann::json& doc) { return std::make_shared<const SpriteSheet>(Sprite::SheetFromDocument(doc)); }),
     true);

}  // namespace engine
